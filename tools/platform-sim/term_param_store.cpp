// JT/T 808 terminal parameters kept per device.
#include "tools/platform-sim/term_param_store.h"

#include "base/command_records.h"
#include "base/net_head.h"
#include "tools/platform-sim/sim_wire.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace simtermparam {

// Checks parameter commands, applies them to a per-device map of raw value bytes and builds the
// answer block. Serve tests type, command, size and value before it takes the lock, so a datagram
// it declines changes nothing. The block opens with a length word in host byte order while the ids
// inside the list are big-endian, which is why one is copied with memcpy and the others go through
// BigEndian32. DeviceParams creates a device's entry, on a served datagram or on Set; the const
// getters fall back to defaults or zero and add nothing.
constexpr uint16_t kTransConfig = 46;
constexpr uint16_t kTransConfigEx = 83;
constexpr int32_t kRead = 0;
constexpr int32_t kWrite = 1;

uint32_t BigEndian32(const uint8_t* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void PutBigEndian32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// Keeps the low bytes of value, high byte first: Number(6608, 4) gives 00 00 19 D0, and Number(1,
// 1) gives the single byte 01.
std::vector<uint8_t> Number(uint32_t value, int bytes)
{
    std::vector<uint8_t> out;
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
    return out;
}

// The answer block: length word, then the list, zero-padded to the block.
CommandAnswer BlockAnswer(const std::vector<uint8_t>& list, size_t blockBytes)
{
    CommandAnswer answer;
    answer.defaultPayload = false;
    answer.payload.assign(blockBytes, 0);
    // The length word takes 4 bytes of the block, so a longer list is cut to what remains;
    // blockBytes must be at least 4 or the subtraction wraps.
    const size_t data = std::min(list.size(), blockBytes - 4);
    const int32_t length = static_cast<int32_t>(data);
    std::memcpy(answer.payload.data(), &length, 4);
    std::memcpy(answer.payload.data() + 4, list.data(), data);
    return answer;
}

} // namespace simtermparam

TermParamStore::Params TermParamStore::DefaultParams()
{
    using simtermparam::Number;
    Params params;
    params[0x0001] = Number(30, 4);   // heartbeat interval, s
    params[0x0002] = Number(10, 4);   // TCP answer timeout, s
    params[0x0003] = Number(3, 4);    // TCP retries
    params[0x0013] = {'1', '2', '7', '.', '0', '.', '0', '.', '1'}; // main server
    params[0x0018] = Number(6608, 4); // server TCP port
    params[0x0029] = Number(30, 4);   // default report interval, s
    params[0x0055] = Number(100, 4);  // top speed, km/h
    params[0x0056] = Number(10, 4);   // overspeed duration, s
    params[0x0080] = Number(12345, 4); // odometer, 1/10 km
    params[0x0084] = Number(1, 1);    // plate colour
    return params;
}

// The caller must hold m_lock. The reference stays good while other devices are added, since
// std::map does not move its elements.
TermParamStore::Params& TermParamStore::DeviceParams(const std::string& device)
{
    auto it = m_devices.find(device);
    if (it == m_devices.end())
        it = m_devices.emplace(device, DefaultParams()).first;
    return it->second;
}

std::optional<CommandAnswer> TermParamStore::Serve(const _tagNetHead& head, const std::vector<uint8_t>& payload)
{
    if (head.ucType != 2 || (head.usCommand != simtermparam::kTransConfig && head.usCommand != simtermparam::kTransConfigEx))
        return std::nullopt;
    const size_t blockBytes =
        head.usCommand == simtermparam::kTransConfig ? kMngCmdTransConfigBytes : kMngCmdTransConfigExBytes;
    constexpr size_t kHead = offsetof(_tagMngCmdTransConfig, ucBlock);
    // The whole block must be present, even for a short list, because the reads below rely on it.
    if (payload.size() < kHead + blockBytes)
        return std::nullopt;
    int32_t value = 0;
    std::memcpy(&value, payload.data() + offsetof(_tagMngCmdTransConfig, nValue), 4);
    if (value != simtermparam::kRead && value != simtermparam::kWrite)
        return std::nullopt;
    const std::string device = FieldText(reinterpret_cast<const char*>(payload.data()), 32);
    const uint8_t* block = payload.data() + kHead;
    int32_t length = 0;
    std::memcpy(&length, block, 4);
    // The length comes from the sender and may be negative or too large. Clamping keeps list reads
    // inside the block: -1 becomes 0 and is refused below, and 5000 in a 1024-byte block becomes
    // 1020.
    const size_t used = static_cast<size_t>(std::clamp<int64_t>(length, 0, static_cast<int64_t>(blockBytes - 4)));
    const uint8_t* list = block + 4;

    std::lock_guard<std::mutex> g(m_lock);
    Params& params = DeviceParams(device);
    // Noted before the empty-list check, so a refused command changes LastCommand but neither
    // Reads nor Writes.
    m_lastCommand[device] = head.usCommand;
    if (used < 1) {
        CommandAnswer refused;
        refused.result = 1;
        return refused;
    }
    const size_t count = list[0];
    if (value == simtermparam::kRead) {
        ++m_reads[device];
        std::vector<uint8_t> answer{0};
        size_t found = 0;
        // Stops at the count or at the last complete id: with used = 9 two ids fit (1 + 4 * 2 =
        // 9), and a third would need 13.
        for (size_t i = 0; i < count && 1 + 4 * (i + 1) <= used; ++i) {
            const uint32_t id = simtermparam::BigEndian32(list + 1 + 4 * i);
            const auto it = params.find(id);
            if (it == params.end())
                continue;
            // An item costs 4 id bytes, 1 length byte and its value. The first one that does not
            // fit ends the answer, so no item is ever cut in half.
            if (answer.size() + 5 + it->second.size() > blockBytes - 4 || found == 255)
                break;
            simtermparam::PutBigEndian32(answer, id);
            answer.push_back(static_cast<uint8_t>(it->second.size()));
            answer.insert(answer.end(), it->second.begin(), it->second.end());
            ++found;
        }
        // The count byte was reserved as 0 and is filled in now, since ids the device lacks were
        // skipped.
        answer[0] = static_cast<uint8_t>(found);
        return simtermparam::BlockAnswer(answer, blockBytes);
    }
    ++m_writes[device];
    size_t at = 1;
    for (size_t i = 0; i < count && at + 5 <= used; ++i) {
        const uint32_t id = simtermparam::BigEndian32(list + at);
        const size_t valueLength = list[at + 4];
        // A value running past the list ends the write; items before it are already stored. One
        // 4-byte item has used = 10: at goes from 1 to 10 and the loop ends.
        if (at + 5 + valueLength > used)
            break;
        params[id].assign(list + at + 5, list + at + 5 + valueLength);
        at += 5 + valueLength;
    }
    return simtermparam::BlockAnswer({0}, blockBytes);
}

TermParamStore::Params TermParamStore::Get(const std::string& device) const
{
    std::lock_guard<std::mutex> g(m_lock);
    const auto it = m_devices.find(device);
    return it != m_devices.end() ? it->second : DefaultParams();
}

std::vector<uint8_t> TermParamStore::Param(const std::string& device, uint32_t id) const
{
    // Get takes the lock itself, so locking here as well would deadlock on the non-recursive
    // mutex. An absent id and a stored empty value both return an empty vector.
    const Params params = Get(device);
    const auto it = params.find(id);
    return it != params.end() ? it->second : std::vector<uint8_t>{};
}

void TermParamStore::Set(const std::string& device, uint32_t id, std::vector<uint8_t> value)
{
    std::lock_guard<std::mutex> g(m_lock);
    // A device first touched here gets the default set too, with this one id replaced or added.
    DeviceParams(device)[id] = std::move(value);
}

int TermParamStore::Reads(const std::string& device) const
{
    std::lock_guard<std::mutex> g(m_lock);
    const auto it = m_reads.find(device);
    return it != m_reads.end() ? it->second : 0;
}

int TermParamStore::Writes(const std::string& device) const
{
    std::lock_guard<std::mutex> g(m_lock);
    const auto it = m_writes.find(device);
    return it != m_writes.end() ? it->second : 0;
}

int TermParamStore::LastCommand(const std::string& device) const
{
    std::lock_guard<std::mutex> g(m_lock);
    const auto it = m_lastCommand.find(device);
    return it != m_lastCommand.end() ? it->second : 0;
}

} // namespace sim
