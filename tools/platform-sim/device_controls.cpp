/*
 * Decodes control datagrams into records, answers them from scripted results and stored colours,
 * and logs what was really sent. The two entry points for the command peer share one decoder, so
 * they agree on which datagrams belong here. Answering only reads the state; noting the sent
 * answer is what stores colours, appends to the log and wakes waiting tests. One mutex guards the
 * results, colours and log together.
 */
#include "tools/platform-sim/device_controls.h"

#include "tools/platform-sim/sim_wire.h"

#include <cstddef>
#include <cstring>

namespace sim {

namespace {

constexpr uint8_t kControlType = 2;
constexpr uint16_t kControlPtz = 9;
constexpr uint16_t kControlSetColor = 50;
constexpr uint16_t kControlGetColor = 52;
// Colours are copied as raw bytes between the array and the wire block, so both must have the same
// size.
static_assert(sizeof(VideoColors) == kMngCmdVideoColorBytes);
// The log keeps at most this many records (a long demo run would otherwise
// grow it without end); the older half goes first.
constexpr size_t kMaxControlLog = 100000;

// A payload shorter than the record is refused; extra bytes after it are ignored. Copying avoids
// reading the byte buffer through a misaligned record pointer.
template <typename Record>
bool ReadControlBody(const std::vector<uint8_t>& payload, Record& record)
{
    if (payload.size() < sizeof(Record))
        return false;
    std::memcpy(&record, payload.data(), sizeof(Record));
    return true;
}

} // namespace

void DeviceControls::SetResult(Kind kind, const std::string& device, int channel, uint8_t result)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_results[{kind, device, channel}] = result;
}

void DeviceControls::SetColors(const std::string& device, int channel, const VideoColors& colors)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_colors[{device, channel}] = colors;
}

VideoColors DeviceControls::Colors(const std::string& device, int channel) const
{
    std::lock_guard<std::mutex> g(m_lock);
    // ColorsFor expects the lock to be held, and the mutex is not recursive, so the public method
    // locks and the private one must not.
    return ColorsFor(device, channel);
}

void DeviceControls::Reset()
{
    std::lock_guard<std::mutex> g(m_lock);
    m_results.clear();
    m_colors.clear();
    m_log.clear();
}

std::vector<DeviceControlRecord> DeviceControls::Log() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_log;
}

bool DeviceControls::WaitFor(CFunctionRef<bool(const DeviceControlRecord&)> predicate,
                             std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_lock);
    // The predicate runs with m_lock held, so it must not call back into this object. The log is
    // scanned from its start on each wake-up, which is how records from before the call count too.
    return m_changed.wait_for(lock, timeout, [&] {
        for (const DeviceControlRecord& record : m_log)
            if (predicate(record))
                return true;
        return false;
    });
}

// Yields nothing for another header type, an unknown command or a body that is too short. It uses
// no member state, so callers run it before taking the lock.
std::optional<DeviceControlRecord> DeviceControls::Decode(const _tagNetHead& head, const std::vector<uint8_t>& payload)
{
    if (head.ucType != kControlType)
        return std::nullopt;
    DeviceControlRecord record;
    switch (head.usCommand) {
    case kControlPtz: {
        _tagMngCmdFourValues body{};
        if (!ReadControlBody(payload, body))
            return std::nullopt;
        record.kind = Kind::Ptz;
        record.device = FieldText(body.szDevIDNO, sizeof(body.szDevIDNO));
        // The four values are, in order, channel, command, speed and parameter.
        record.channel = body.nValue[0];
        record.command = body.nValue[1];
        record.speed = body.nValue[2];
        record.parameter = body.nValue[3];
        return record;
    }
    case kControlSetColor: {
        _tagMngCmdSetVideoColor body{};
        if (!ReadControlBody(payload, body))
            return std::nullopt;
        record.kind = Kind::SetColor;
        record.device = FieldText(body.szDevIDNO, sizeof(body.szDevIDNO));
        record.channel = body.nChannel;
        std::memcpy(record.colors.data(), body.nColor, sizeof(body.nColor));
        return record;
    }
    case kControlGetColor: {
        _tagMngCmdDevValue body{};
        if (!ReadControlBody(payload, body))
            return std::nullopt;
        record.kind = Kind::GetColor;
        record.device = FieldText(body.szDevIDNO, sizeof(body.szDevIDNO));
        record.channel = body.nValue;
        return record;
    }
    default:
        return std::nullopt;
    }
}

// Tries device and channel, then the device on every channel, then the channel on every device,
// then the full wildcard. With 7 for d1 on every channel and 5 for channel 3 of every device, d1
// channel 3 gets 7 and d2 channel 3 gets 5. A stored 0 also ends the search, so one channel can
// succeed under a broader refusal.
uint8_t DeviceControls::ResultFor(Kind kind, const std::string& device, int channel) const
{
    for (const auto& key : {std::make_tuple(kind, device, channel), std::make_tuple(kind, device, kAnyControlChannel),
                            std::make_tuple(kind, std::string(), channel),
                            std::make_tuple(kind, std::string(), kAnyControlChannel)}) {
        if (const auto it = m_results.find(key); it != m_results.end())
            return it->second;
    }
    return 0;
}

// Colours have no wildcards, unlike results: a channel without its own entry reads as all zeros.
VideoColors DeviceControls::ColorsFor(const std::string& device, int channel) const
{
    const auto it = m_colors.find({device, channel});
    return it == m_colors.end() ? VideoColors{} : it->second;
}

// Works out the answer without recording it; the log entry and any colour change come from Note.
// An empty optional tells the caller that the datagram is not a control command.
std::optional<CommandAnswer> DeviceControls::Answer(const _tagNetHead& head, const std::vector<uint8_t>& payload) const
{
    const std::optional<DeviceControlRecord> record = Decode(head, payload);
    if (!record)
        return std::nullopt;
    std::lock_guard<std::mutex> g(m_lock);
    CommandAnswer answer;
    answer.result = ResultFor(record->kind, record->device, record->channel);
    if (record->kind == Kind::GetColor) {
        // A refused read carries no block.
        answer.defaultPayload = false;
        if (answer.result == 0) {
            const VideoColors colors = ColorsFor(record->device, record->channel);
            answer.payload.resize(kMngCmdVideoColorBytes);
            std::memcpy(answer.payload.data(), colors.data(), kMngCmdVideoColorBytes);
        }
    }
    return answer;
}

// Takes the answer as sent rather than working it out again, because that answer need not have
// come from Answer.
void DeviceControls::Note(const _tagNetHead& head, const std::vector<uint8_t>& payload, const CommandAnswer& sent)
{
    std::optional<DeviceControlRecord> record = Decode(head, payload);
    if (!record)
        return;
    record->result = sent.drop ? -1 : sent.result;
    {
        std::lock_guard<std::mutex> g(m_lock);
        // A dropped set has result -1 and a refused one a non-zero result, so neither changes what
        // a later get returns.
        if (record->kind == Kind::SetColor && record->result == 0)
            m_colors[{record->device, record->channel}] = record->colors;
        if (record->kind == Kind::GetColor && !sent.drop) {
            // The colours that went out, whichever script answered.
            const std::vector<uint8_t>& block =
                sent.defaultPayload ? std::vector<uint8_t>(kMngCmdVideoColorBytes, 0) : sent.payload;
            // A refused get has an empty block, so its logged colours stay at zero.
            if (block.size() >= kMngCmdVideoColorBytes)
                std::memcpy(record->colors.data(), block.data(), kMngCmdVideoColorBytes);
        }
        // Dropping half at once keeps the costly front erase rare: at 100000 records 50000 go, and
        // the log holds 50001 after the append below.
        if (m_log.size() >= kMaxControlLog)
            m_log.erase(m_log.begin(), m_log.begin() + static_cast<std::ptrdiff_t>(kMaxControlLog / 2));
        m_log.push_back(std::move(*record));
    }
    // Notifying after the lock is released lets a woken waiter take the mutex at once.
    m_changed.notify_all();
}

} // namespace sim
