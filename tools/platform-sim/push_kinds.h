#pragma once
// The records the alarm subscription pushes, by kind, with the fields the
// client reads of each:
//   type 131      1420 bytes: the alarm record, then the 672-byte
//                 device-information change of the device's vehicle at 748
//   type 132      1180 bytes: the alarm record and a tail of 432 bytes
//   type 113      748 bytes; sub-types 22 to 32 are the supervision
//                 platform's messages (plate colour at 148, values at 152,
//                 156 and 160, texts at 164 and 428, a time at 424)
//   other types   the 748-byte alarm record (116 and 113 with sub-types
//                 15-20 and 41 among them)
// Tests cut a record shorter than its kind with the length argument.
#include "base/status_records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

class Fleet;

constexpr size_t kPushAlarmBytes = sizeof(_tagGPSVehicleAlarm); // 748
constexpr size_t kPushVehicleChangeBytes = 1420;                // type 131
constexpr size_t kPushRecord132Bytes = 1180;                     // type 132

struct PushKind {
    int16_t type = 0;
    int16_t subType = 0;
};

// The full length of a record of this type.
size_t PushRecordLength(int16_t type);

// The record of alarm's kind; length 0 gives its full length, another
// length cuts it there (or pads it with zeros).
std::vector<uint8_t> BuildPushRecord(const Fleet& fleet, const _tagGPSVehicleAlarm& alarm, size_t length = 0);
// The same for a fresh alarm of the device's current position.
std::vector<uint8_t> BuildPushRecord(const Fleet& fleet, const std::string& deviceId, int16_t type,
                                     int16_t subType, size_t length = 0);

// The kinds the demo's alarms go through in turn when they are mixed:
// ordinary alarms, the vehicle change (131), type 132, the custom alarms of
// sub-types 15-20 and 41, type 116 and the platform's messages 22 to 32.
const std::vector<PushKind>& MixedPushKinds();

} // namespace sim
