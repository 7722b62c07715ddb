#pragma once
// Motion-detection settings kept per device channel, so that a read returns
// what was set: the 44-byte motion parameters (2/19 read, 2/21 set) and the
// 48-byte cell block in a transparent configuration of type 8 (2/46). A
// type-8 write carries no channel: it goes to the channel the device was
// last read for (0 before any read). A channel never set reads as zeros.
// Thread-safe.
#include "tools/platform-sim/command_peer.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sim {

class MotionStore {
public:
    // The answer to a motion request, or nothing for any other datagram
    // (the peer then answers it as usual).
    std::optional<CommandAnswer> Serve(const _tagNetHead& head, const std::vector<uint8_t>& payload);

    // What is stored now (zeros when nothing was).
    std::vector<uint8_t> Param(const std::string& device, int32_t channel) const;
    std::vector<uint8_t> Cells(const std::string& device, int32_t channel) const;
    // A device's own cell block (its grid size among it), as if it had it.
    void PutCells(const std::string& device, int32_t channel, const std::vector<uint8_t>& block);

private:
    using Key = std::pair<std::string, int32_t>;
    CommandAnswer ReadParam(const std::vector<uint8_t>& payload);
    CommandAnswer SetParam(const std::vector<uint8_t>& payload);
    std::optional<CommandAnswer> Config(const std::vector<uint8_t>& payload);

    mutable std::mutex m_lock;
    std::map<Key, std::vector<uint8_t>> m_params;
    std::map<Key, std::vector<uint8_t>> m_cells;
    std::map<std::string, int32_t> m_lastChannel; // of the type-8 reads
};

} // namespace sim
