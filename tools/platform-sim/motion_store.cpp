// Motion-detection settings kept per device channel.
#include "tools/platform-sim/motion_store.h"

#include "base/command_records.h"
#include "base/motion_records.h"
#include "base/net_head.h"
#include "tools/platform-sim/sim_wire.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace simmotion {

constexpr uint16_t kReadMotion = 19;
constexpr uint16_t kSetMotion = 21;
constexpr uint16_t kTransConfig = 46;

// Handlers below pass result 1 with an empty payload when they refuse a request, and leave the
// default 0 otherwise.
CommandAnswer PayloadAnswer(std::vector<uint8_t> payload, uint8_t result = 0)
{
    CommandAnswer answer;
    answer.result = result;
    answer.defaultPayload = false;
    answer.payload = std::move(payload);
    return answer;
}

// The type-8 buffer around a cell block, as long as the command's block.
std::vector<uint8_t> ConfigBuffer(const std::vector<uint8_t>& cells)
{
    // The copy below has no bound of its own, so cells must fit into ucData; Config passes blocks
    // of exactly sizeof(_tagMotionCellParam). What lies behind them stays zero.
    _tagMotionConfigBuffer buffer{};
    buffer.uiLength = static_cast<uint32_t>(cells.size());
    std::memcpy(buffer.ucData, cells.data(), cells.size());
    std::vector<uint8_t> out(sizeof buffer);
    std::memcpy(out.data(), &buffer, sizeof buffer);
    return out;
}

// Looks up with find and not with operator[], so reading an unknown channel adds no entry and
// works on the maps of a const store.
std::vector<uint8_t> StoredOrZeros(const std::map<std::pair<std::string, int32_t>, std::vector<uint8_t>>& map,
                                   const std::pair<std::string, int32_t>& key, size_t size)
{
    const auto it = map.find(key);
    return it != map.end() ? it->second : std::vector<uint8_t>(size, 0);
}

} // namespace simmotion

// The handlers take m_lock themselves; the mutex is not recursive, so it must not be held here.
std::optional<CommandAnswer> MotionStore::Serve(const _tagNetHead& head, const std::vector<uint8_t>& payload)
{
    if (head.ucType != 2)
        return std::nullopt;
    switch (head.usCommand) {
    case simmotion::kReadMotion: return ReadParam(payload);
    case simmotion::kSetMotion: return SetParam(payload);
    case simmotion::kTransConfig: return Config(payload);
    default: return std::nullopt;
    }
}

// A payload shorter than the record is refused with result 1; extra bytes behind the record are
// ignored.
CommandAnswer MotionStore::ReadParam(const std::vector<uint8_t>& payload)
{
    _tagMngCmdDevValue body{};
    if (payload.size() < sizeof body)
        return simmotion::PayloadAnswer({}, 1);
    std::memcpy(&body, payload.data(), sizeof body);
    const Key key{FieldText(body.szDevIDNO, sizeof body.szDevIDNO), body.nValue};
    std::lock_guard<std::mutex> g(m_lock);
    return simmotion::PayloadAnswer(simmotion::StoredOrZeros(m_params, key, sizeof(_tagMotionParam)));
}

// The motion bytes are stored as they came, without a look at their values, and replace what the
// channel had before.
CommandAnswer MotionStore::SetParam(const std::vector<uint8_t>& payload)
{
    _tagMngCmdSetMotion body{};
    if (payload.size() < sizeof body)
        return simmotion::PayloadAnswer({}, 1);
    std::memcpy(&body, payload.data(), sizeof body);
    const Key key{FieldText(body.szDevIDNO, sizeof body.szDevIDNO), body.nChannel};
    std::lock_guard<std::mutex> g(m_lock);
    m_params[key].assign(body.ucMotion, body.ucMotion + sizeof body.ucMotion);
    return simmotion::PayloadAnswer({});
}

std::optional<CommandAnswer> MotionStore::Config(const std::vector<uint8_t>& payload)
{
    _tagMngCmdTransConfig body{};
    // The length is counted only to the end of the block, which may be less than sizeof body; the
    // copy therefore takes the smaller of the two.
    if (payload.size() < offsetof(_tagMngCmdTransConfig, ucBlock) + kMngCmdTransConfigBytes)
        return std::nullopt;
    std::memcpy(&body, payload.data(), std::min(payload.size(), sizeof body));
    if (body.nValue != kMotionConfigType)
        return std::nullopt; // other configuration types are not kept
    const std::string device = FieldText(body.szDevIDNO, sizeof body.szDevIDNO);
    std::lock_guard<std::mutex> g(m_lock);
    // A read is tried first, and its channel is remembered even when nothing is stored for it. If
    // a device is read for channel 3 and then written, the write goes to the key of that device
    // and channel 3.
    if (const auto channel = DecodeMotionConfigRead(body.ucBlock, sizeof body.ucBlock)) {
        m_lastChannel[device] = *channel;
        return simmotion::PayloadAnswer(simmotion::ConfigBuffer(
            simmotion::StoredOrZeros(m_cells, {device, *channel}, sizeof(_tagMotionCellParam))));
    }
    // Only whether the block decodes matters here; the decoded value is not used.
    if (DecodeMotionConfigReply(body.ucBlock, sizeof body.ucBlock)) {
        const auto last = m_lastChannel.find(device);
        const Key key{device, last != m_lastChannel.end() ? last->second : 0};
        auto& stored = m_cells[key];
        // The four bytes in front of the cells are not stored; ConfigBuffer puts a length there
        // again when it builds the answer.
        stored.assign(body.ucBlock + 4, body.ucBlock + 4 + sizeof(_tagMotionCellParam));
        return simmotion::PayloadAnswer(simmotion::ConfigBuffer(stored));
    }
    return simmotion::PayloadAnswer({}, 1); // a type-8 buffer of neither length
}

std::vector<uint8_t> MotionStore::Param(const std::string& device, int32_t channel) const
{
    std::lock_guard<std::mutex> g(m_lock);
    return simmotion::StoredOrZeros(m_params, {device, channel}, sizeof(_tagMotionParam));
}

// Returns a copy made under the lock, so a later write does not change what the caller holds.
std::vector<uint8_t> MotionStore::Cells(const std::string& device, int32_t channel) const
{
    std::lock_guard<std::mutex> g(m_lock);
    return simmotion::StoredOrZeros(m_cells, {device, channel}, sizeof(_tagMotionCellParam));
}

// A short block is filled up with zeros and a long one is cut. Each entry of m_cells thus has the
// full size of the cell record, which ConfigBuffer relies on for its copy.
void MotionStore::PutCells(const std::string& device, int32_t channel, const std::vector<uint8_t>& block)
{
    std::lock_guard<std::mutex> g(m_lock);
    auto& stored = m_cells[{device, channel}];
    stored.assign(sizeof(_tagMotionCellParam), 0);
    std::memcpy(stored.data(), block.data(), std::min(block.size(), stored.size()));
}

} // namespace sim
