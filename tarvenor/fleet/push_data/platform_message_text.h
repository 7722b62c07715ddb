#pragma once
// The event line of a platform message of the JT/T 809 supervision platform:
// an alarm record whose sub-type (22 to 32) says what the platform reports.
// Texts come from the module's language table (labels, titles, results),
// the device model (vehicle name, plate colour, warning names) and the
// record; the record's narrow texts are in the system code page and are
// read only as far as the record goes, terminated or not.
#include "base/status_records.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace pushdata {

constexpr int kPlatformMessageFirst = 22;
constexpr int kPlatformMessageLast = 32;

struct PlatformMessageLine {
    std::wstring text;
    int32_t warn = 0; // 1: the event pane marks the line (sub-types 29 to 31)
};

// The line of a platform message of this sub-type; an empty text for a
// sub-type outside 22 to 32.
PlatformMessageLine FormatPlatformMessageText(int subType, const _tagGPSVehicleAlarm& record);

// The narrow text at offset of the record, up to its terminator or the
// record's end, converted from the system code page.
std::wstring RecordText(const _tagGPSVehicleAlarm& record, std::size_t offset);

// Cuts text at its first ';' and the rest at its first ';'; parts without a
// ';' before them stay empty.
void SplitThreeParts(const std::wstring& text, std::wstring& first, std::wstring& second, std::wstring& third);

// A packed device time as "%d-%02d-%02d %02d:%02d:%02d" with the full year.
std::wstring FormatFullYearTime(_tagGPSTime time);

} // namespace pushdata
