#pragma once
// The media server's answer to a snapshot or a transparent query: the item
// (picture or answer text) in type-16 frames with the 8-byte item sub-head,
// shaped by the connection's script (piece size, order, a faulty piece,
// closing mid-transfer), then the closing frames.
#include "tools/platform-sim/media_server.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

struct ItemAnswer {
    std::vector<std::vector<uint8_t>> frames; // in sending order
    size_t closeAfterFrames = SIZE_MAX;       // close once this many frames went (SIZE_MAX: never)
    int pieces = 0;                           // item pieces among the frames (before any close)
};

// itemKind: 3 picture data, 23 query answer.
ItemAnswer MakeItemAnswer(const MediaConnScript& script, uint32_t itemKind, const std::vector<uint8_t>& item);

// The default answer of a transparent query: "type=<type>;param=<parameter>".
std::vector<uint8_t> DefaultQueryAnswer(uint32_t type, const std::string& parameter);

} // namespace sim
