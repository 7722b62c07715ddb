// Text messages and serial-port data as the terminals take them.
#include "tools/platform-sim/device_texts.h"

#include "base/command_records.h"
#include "tools/platform-sim/sim_wire.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {

constexpr uint8_t kDeviceTextType = 2;
constexpr uint16_t kDeviceTextCommands[] = {DeviceTexts::kText, DeviceTexts::kTextEx, DeviceTexts::kTextMore,
                                            DeviceTexts::kPortData};

// Copies the leading bytes into the record, or returns false and leaves it untouched when the
// payload is too short. Extra bytes at the end are accepted.
template <class Record>
bool ReadDeviceTextRecord(const std::vector<uint8_t>& payload, Record& record)
{
    if (payload.size() < sizeof(Record))
        return false;
    std::memcpy(&record, payload.data(), sizeof(Record));
    return true;
}

// Picks the struct by command; kText and kTextEx share the last branch. A payload too short for
// its struct gives a record with the command alone, which is still answered and logged.
DeviceTextRecord DecodeDeviceText(uint16_t command, const std::vector<uint8_t>& payload)
{
    DeviceTextRecord out;
    out.command = command;
    if (command == DeviceTexts::kTextMore) {
        _tagMngCmdTextMore body{};
        if (ReadDeviceTextRecord(payload, body)) {
            out.device = FieldText(body.szDevIDNO, sizeof body.szDevIDNO);
            out.bytes = FieldText(body.szText, sizeof body.szText);
            out.valueA = body.usValueA;
            out.valueB = body.usValueB;
        }
    } else if (command == DeviceTexts::kPortData) {
        _tagMngCmdTransparentData body{};
        if (ReadDeviceTextRecord(payload, body)) {
            out.device = FieldText(body.szDevIDNO, sizeof body.szDevIDNO);
            out.portValue = body.nValue;
            // The announced length is capped at the field's size, so a larger value cannot read
            // past the struct. Port data is taken by length and not as text, since it may hold
            // zero bytes.
            const size_t length = std::min<size_t>(body.uiLength, sizeof body.ucData);
            out.bytes.assign(reinterpret_cast<const char*>(body.ucData), length);
        }
    } else {
        _tagMngCmdText body{};
        if (ReadDeviceTextRecord(payload, body)) {
            out.device = FieldText(body.szDevIDNO, sizeof body.szDevIDNO);
            out.bytes = FieldText(body.szText, sizeof body.szText);
        }
    }
    return out;
}

} // namespace

DeviceTexts::DeviceTexts(CommandPeer& peer) : m_peer(peer)
{
    for (uint16_t command : kDeviceTextCommands)
        m_peer.SetProvider(kDeviceTextType, command,
                           [this, command](const _tagNetHead&, const std::vector<uint8_t>& payload, int attempt) {
                               return Serve(command, payload, attempt);
                           });
}

DeviceTexts::~DeviceTexts()
{
    // The providers hold this, so they are replaced with empty ones before the members are
    // destroyed.
    for (uint16_t command : kDeviceTextCommands)
        m_peer.SetProvider(kDeviceTextType, command, CommandProvider());
}

// Replaces an earlier answer for the same device and holds for each later request until it is set
// again.
void DeviceTexts::SetAnswer(const std::string& device, DeviceTextAnswer answer)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_answers[device] = answer;
}

std::vector<DeviceTextRecord> DeviceTexts::Log() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_log;
}

// Returns at once when the log is already long enough, since the condition is tested before the
// first wait.
bool DeviceTexts::WaitForCount(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> guard(m_lock);
    return m_changed.wait_for(guard, timeout, [&] { return m_log.size() >= count; });
}

CommandAnswer DeviceTexts::Serve(uint16_t command, const std::vector<uint8_t>& payload, int attempt)
{
    DeviceTextRecord record = DecodeDeviceText(command, payload);
    CommandAnswer answer;
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_answers.find(record.device);
    // The lookup goes from the device's own answer to the one stored under the empty name, then to
    // a default DeviceTextAnswer, which accepts without delay. A request too short to decode has
    // an empty device and so starts at the shared answer.
    if (it == m_answers.end())
        it = m_answers.find(std::string());
    const DeviceTextAnswer scripted = it == m_answers.end() ? DeviceTextAnswer{} : it->second;
    // The delay is passed on for all three kinds, before the kind is looked at.
    answer.delay = scripted.delay;
    switch (scripted.kind) {
    case DeviceTextAnswer::Kind::Accept: record.result = 0; break;
    case DeviceTextAnswer::Kind::Refuse: record.result = answer.result = scripted.result; break;
    // The request is logged although no answer goes out; -1 in the log tells it from an accepted
    // one, which has 0.
    case DeviceTextAnswer::Kind::Silent:
        answer.drop = true;
        record.result = -1;
        break;
    }
    // A resend of a request already logged is not a new request.
    if (attempt == 1) {
        m_log.push_back(std::move(record));
        m_changed.notify_all();
    }
    return answer;
}

} // namespace sim
