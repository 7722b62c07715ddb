#pragma once
// One printed line per pushed record:
//   position <device id> <longitude> <latitude>
//   alarm <device id> type <alarm type> sub <sub type> <longitude> <latitude>
// Coordinates are degrees with six decimals, from the records' millionths.
#include "base/status_records.h"

#include <cstdint>
#include <string>

namespace cli {

// Millionths of a degree as "[-]D.DDDDDD".
std::string FormatDegrees(int32_t millionths);
// The record's device id, up to its first zero, non-printable bytes as '?'.
std::string DeviceText(const char (&id)[32]);

std::string PositionLine(const _GPSVehicleState& record);
std::string AlarmLine(const _tagGPSVehicleAlarm& record);

} // namespace cli
