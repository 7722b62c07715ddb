#pragma once
// How a pushed alarm record goes to the main window: the kind of
// UM_DEVICE_NOTIFY it is posted with and the heap copy it carries.
//
//   kind   records                                      copy
//   0x1402 every alarm not below                        the first 748 bytes
//   0x1407 type 131, at least 1420 bytes                724 bytes: the 672-byte vehicle block at 748, then zeros
//   0x1411 type 132, at least 1180 bytes                1180 bytes, the whole record
//   0x1412 type 113 sub-type 15-18, 20 or 41; type 116  the first 748 bytes
//
// Shorter records of a kind, and records shorter than 748 bytes, are dropped.
#include "tarvenor/shell/messages/main_messages.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace pushdata {

constexpr std::size_t kAlarmRecordBytes = 748;
constexpr std::size_t kVehicleBlockOffset = 748;
constexpr std::size_t kVehicleBlockBytes = 672;
constexpr std::size_t kVehicleRecordMinBytes = kVehicleBlockOffset + kVehicleBlockBytes; // 1420
constexpr std::size_t kVehicleCopyBytes = 724;
constexpr std::size_t kAlarm132Bytes = 1180;

constexpr int16_t kAlarmTypeVehicleChange = 131;
constexpr int16_t kAlarmTypeRecord132 = 132;
constexpr int16_t kAlarmTypeCustom = 113;
constexpr int16_t kAlarmTypeNotice116 = 116;

// The notify kind of a record of this type and sub-type (its length aside).
uint32_t AlarmNoticeKind(int16_t type, int16_t subType);

// The copy to post for a record of length bytes; nothing for a record that
// is null or too short for its kind. Throws std::bad_alloc.
std::optional<mainmsg::RecordCopy> SortAlarmRecord(const void* record, int length);

} // namespace pushdata
