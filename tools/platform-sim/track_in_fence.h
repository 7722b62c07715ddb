#pragma once
// The in-fence track query's answer from the fleet's routes: each asked
// vehicle is followed along its square, one route step a minute, over the
// time range (at most two days of it), and every stretch inside the area
// becomes a 60-byte passage (entry time and place; exit time and place, or
// a zero exit when the range ends inside). Circle (kind 1: first numbers
// and radius in metres) or polygon (two points: the rectangle).
#include "base/fence_records.h"
#include "platform/win_types.h"
#include "tools/platform-sim/query_server.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

class Fleet;

// Record kind the passages are sent with.
constexpr uint32_t kQueryKindTrackInFence = 6;
// Seconds between two route steps of the answer.
constexpr int64_t kPassageStepSeconds = 60;

// Where the vehicle of that index is at that step of its route (millionths).
void RoutePointAt(const Fleet& fleet, size_t vehicle, int64_t step, int32_t& longitude, int32_t& latitude);

// The passages of the request (body and vehicle ids as sent).
std::vector<_tagGPSTrackInFence> TrackInFencePassages(const Fleet& fleet, const std::vector<uint8_t>& payload);

// The query's script: the passages, then the end frame.
QueryScript TrackInFenceScript(const Fleet& fleet, const std::vector<uint8_t>& payload);

} // namespace sim
