// SMS and device control as the terminals take them.
#include "tools/platform-sim/device_sms.h"

#include "base/command_records.h"
#include "tools/platform-sim/sim_wire.h"

#include <cstring>
#include <strings.h>

namespace sim {

namespace {

constexpr uint8_t kDeviceSmsType = 2;
constexpr uint16_t kDeviceSmsCommands[] = {DeviceSms::kSms, DeviceSms::kSmsEx, DeviceSms::kControl};

// A payload shorter than its struct returns a record with just the command set, so Serve still
// logs the request. Bytes beyond the struct are ignored. The bytes are copied into a local struct
// because the payload gives no alignment guarantee for it.
DeviceSmsRecord DecodeDeviceSms(uint16_t command, const std::vector<uint8_t>& payload)
{
    DeviceSmsRecord out;
    out.command = command;
    if (command == DeviceSms::kControl) {
        _tagMngCmdCtrl body{};
        if (payload.size() < sizeof body)
            return out;
        std::memcpy(&body, payload.data(), sizeof body);
        out.device = FieldText(body.szDevIDNO, sizeof body.szDevIDNO);
        out.value = body.nValue;
        out.text = FieldText(body.szText, sizeof body.szText);
        out.phone = FieldText(body.szPwdMd5, sizeof body.szPwdMd5); // compared below, then dropped
        return out;
    }
    _tagMngCmdSMS body{};
    if (payload.size() < sizeof body)
        return out;
    std::memcpy(&body, payload.data(), sizeof body);
    out.device = FieldText(body.szDevIDNO, sizeof body.szDevIDNO);
    out.phone = FieldText(body.szPhone, sizeof body.szPhone);
    out.text = FieldText(body.szText, sizeof body.szText);
    out.value = static_cast<int32_t>(body.uiReserved);
    return out;
}

} // namespace

DeviceSms::DeviceSms(CommandPeer& peer, std::function<std::string()> operatorDigest)
    : m_peer(peer), m_operatorDigest(std::move(operatorDigest))
{
    for (uint16_t command : kDeviceSmsCommands)
        m_peer.SetProvider(kDeviceSmsType, command,
                           [this, command](const _tagNetHead&, const std::vector<uint8_t>& payload, int attempt) {
                               return Serve(command, payload, attempt);
                           });
}

DeviceSms::~DeviceSms()
{
    // The registered lambdas capture this, so empty providers must replace them before the object
    // goes.
    for (uint16_t command : kDeviceSmsCommands)
        m_peer.SetProvider(kDeviceSmsType, command, CommandProvider());
}

std::vector<DeviceSmsRecord> DeviceSms::Log() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_log;
}

// The condition is tested before waiting, so a count already reached returns at once; false means
// the time ran out first.
bool DeviceSms::WaitForCount(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> guard(m_lock);
    return m_changed.wait_for(guard, timeout, [&] { return m_log.size() >= count; });
}

CommandAnswer DeviceSms::Serve(uint16_t command, const std::vector<uint8_t>& payload, int attempt)
{
    // A control cut short decodes to an empty digest and ends up refused like a wrong password.
    DeviceSmsRecord record = DecodeDeviceSms(command, payload);
    CommandAnswer answer;
    if (command == kControl) {
        const std::string expected = m_operatorDigest ? m_operatorDigest() : std::string();
        // With no digest source, or an empty digest from it, each control is refused. The
        // comparison ignores case because hex text may come in either.
        record.passwordRight = !expected.empty() && strcasecmp(expected.c_str(), record.phone.c_str()) == 0;
        // Decoding parked the digest in the phone field; it is cleared here so that Log() does not
        // hand it out.
        record.phone.clear();
        if (!record.passwordRight)
            record.result = answer.result = kWrongPassword;
    }
    // A resend is decoded and answered again but logged once, so WaitForCount counts requests, not
    // attempts.
    if (attempt == 1) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_log.push_back(std::move(record));
        m_changed.notify_all();
    }
    return answer;
}

} // namespace sim
