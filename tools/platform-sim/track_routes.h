#pragma once
// Track answers from the fleet's routes: every vehicle drives its square
// from 07:00 to 11:00 and from 13:00 to 17:00 of every day and stands the
// rest of it; an answer holds a point per interval of the asked range, with
// odometer, speed, fuel and the valid and parked bits. The key of a request
// of command 22 (a version-2 login) is the vehicle's name and its answer
// starts with the per-device count record; command 1 asks by device number.
// Options shape the answer for tests: long tracks, slow delivery, a refusal,
// a close mid-query, drift jumps, invalid runs, zero or falling odometers,
// unannounced devices, short and oversized records.
#include "base/query_records.h"
#include "base/track_query_records.h"
#include "tools/platform-sim/directory_server.h"
#include "tools/platform-sim/query_server.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

class Fleet;

enum class TrackOdometer { Rising, Zero, Falling };

struct TrackAnswerOptions {
    uint32_t intervalSeconds = 30;       // one point per interval of the range
    uint32_t points = 0;                 // > 0: this many points from the begin, whatever the end
    uint32_t maxPoints = 200000;         // a longer range is cut here
    std::chrono::milliseconds recordGap{0};
    uint8_t refuse = 0;                  // non-zero: the reply's result, nothing else
    int closeAfter = -1;                 // >= 0: the connection closes after that many positions
    uint32_t driftEvery = 0;             // every n-th point jumps about 50 km off the route
    uint32_t invalidEvery = 0;           // every n-th point starts a run of invalid points
    uint32_t invalidRun = 3;             // ... this long
    TrackOdometer odometer = TrackOdometer::Rising;
    // Devices whose positions come without being in the per-device counts
    // (command 22 only), one after every main-device point.
    std::vector<std::string> unannounced;
    bool devFlagsZero = false;           // every per-device entry with flag 0
    uint32_t devCountShortBy = 0;        // the per-device record announces this many entries more than it holds
    uint32_t shortEvery = 0;             // every n-th position record cut to 100 bytes
    uint32_t oversizedEvery = 0;         // every n-th position record with 64 bytes more
    bool devCountAlways = false;         // the per-device counts for command 1 too
};

// A track request as the server read it.
struct TrackRequest {
    uint16_t command = 0;
    std::string key;
    SYSTEMTIME begin{};
    SYSTEMTIME end{};
    int32_t value1 = 0;   // first parameter
    int32_t value2 = 0;   // distance filter, metres
    int32_t value3 = 0;   // parking interval, seconds
};

bool ReadTrackRequest(uint16_t command, const std::vector<uint8_t>& payload, TrackRequest& out);

// The track requests in a directory server's request log, in order.
std::vector<TrackRequest> TrackRequests(const std::vector<RequestRecord>& log);

// The route positions of a device of a vehicle from begin, one per interval
// up to end (or options.points of them).
std::vector<_tagVehiTrackRecord> TrackRoutePoints(const Fleet& fleet, size_t vehicle, const std::string& deviceId,
                                                  const SYSTEMTIME& begin, const SYSTEMTIME& end,
                                                  const TrackAnswerOptions& options);

// The whole answer to a request of command 1 or 22.
QueryScript TrackAnswer(const Fleet& fleet, uint16_t command, const std::vector<uint8_t>& payload,
                        const TrackAnswerOptions& options);

// Reads a track option of the command line into options: --track-script
// NAME (long, slow, refuse, cut, drift, invalid, zero-odometer,
// falling-odometer, unannounced, short, oversized; repeatable) and
// --track-interval S. False for any other option or a bad value.
bool ParseTrackOption(const std::string& arg, const char* value, TrackAnswerOptions& options);

// Makes the query server answer both track commands with these options.
void UseTrackAnswers(QueryServer& queries, const Fleet& fleet, const TrackAnswerOptions& options);

} // namespace sim
