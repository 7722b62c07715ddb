#pragma once
// The platform list's rows from the main window's device notices: a
// platform record of type 132, or an alarm record the server reports as a
// platform record. Reading the bytes is plain code; the pane fills the row.
#include "base/status_records.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace event_pane {

// A type-132 record (1180 bytes): the alarm record's device id, its GPS
// time and first parameter (the message number), and the narrow text from
// byte 164 to the record's end, terminated or not.
struct PlatformRecord132 {
    std::string deviceId;
    _tagGPSTime gpsTime{};
    int32_t number = 0;
    std::wstring text;
};

constexpr std::size_t kPlatformRecord132Bytes = 1180;
constexpr std::size_t kPlatformRecordTextOffset = offsetof(_tagGPSVehicleAlarm, szDesc);
static_assert(kPlatformRecordTextOffset == 164);

// Null for fewer than 1180 bytes.
std::optional<PlatformRecord132> ReadPlatformRecord132(const unsigned char* bytes, std::size_t size);

// The device number of an alarm record: its first 32 bytes, up to a zero.
std::string RecordDeviceNumber(const _tagGPSVehicleAlarm& record);

// "(%d)%s" of the number and the text.
std::wstring NumberedText(int32_t number, const std::wstring& text);

} // namespace event_pane
