#pragma once
// The text a hot key is stored as in the settings, "%d_%d_%d_%d": active,
// system-wide, virtual key and the hot-key control's flags. No toolkit here:
// the fuzz target builds this file alone.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hot_key_setting {

// The hot-key control's modifier flags (not the record's).
enum ControlFlags : int32_t {
    kControlShift = 0x1,
    kControlCtrl = 0x2,
    kControlAlt = 0x4,
    kControlExtended = 0x8,
};

struct Value {
    bool active = false;
    bool systemWide = false;
    int32_t virtualKey = 0;   // 0..255
    int32_t controlFlags = 0; // 0..15

    bool operator==(const Value&) const = default;
};

// Four decimal numbers joined by '_' (surrounding blanks allowed). Anything
// else (missing or extra fields, signs on the flags, overflow, a key outside
// 0..255, flags outside 0..15, flags other than 0/1) is no value, so a damaged
// entry never yields a half-read key.
std::optional<Value> Parse(std::wstring_view text);
std::wstring Format(const Value& value);

} // namespace hot_key_setting
