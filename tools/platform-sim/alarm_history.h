#pragma once
// The fleet's alarm history for the alarm queries of the 28-byte type form
// (command 32): per device one alarm at half past every hour, its kind by the
// hour (hour % 3: type 2, type 11, custom type 113 with sub-type 7) and
// handled at odd hours (flags bit 0, handling information "operator|time|note").
// A query gets the history of its devices (none: every device) inside its
// time range that matches any of its type items (-1 = any type, sub-type or
// handling state), ordered by time and device, the page [first row, first
// row + row count) of it, and a count record {total, first row, row count}.
#include "base/status_records.h"
#include "platform/win_types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

class Fleet;
struct QueryScript;

// The history of one device from begin to end (inclusive, at most 31 days).
std::vector<_tagGPSVehicleAlarm> AlarmHistory(const Fleet& fleet, const std::string& deviceId,
                                              const SYSTEMTIME& begin, const SYSTEMTIME& end);

// The 28-byte type item of a query (seven int32, -1 = any).
struct AlarmTypeFilter {
    int32_t type = -1;
    int32_t subType = -1;
    int32_t state = -1;
};
bool AlarmMatches(const _tagGPSVehicleAlarm& record, const std::vector<AlarmTypeFilter>& filters);

// The whole answer to a command-32 request.
QueryScript AlarmHistoryAnswer(const Fleet& fleet, const std::vector<uint8_t>& payload);

} // namespace sim
