#pragma once
// What the night driving page decides, apart from its window: the values of
// the night speed limit (0xF001) and night movement (0xF002) parameters.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace termsetup {

inline constexpr uint32_t kParamNightSpeed = 0xF001;
inline constexpr uint32_t kParamNightMovement = 0xF002;
inline constexpr size_t kNightSpeedBytes = 8;
inline constexpr size_t kNightMovementBytes = 7;

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const TimeOfDay&) const = default;
};

struct NightRule {
    int switchPos = 0;          // 0 off, 1 on
    std::wstring percent;       // speed rule only: the edit's text
    TimeOfDay start;
    TimeOfDay end;
};

// Fields that an answer item sets; a field left empty keeps what the page shows.
struct NightAnswer {
    std::optional<int> switchPos;
    std::optional<std::wstring> percent;
    std::optional<TimeOfDay> start;
    std::optional<TimeOfDay> end;
};

// Reads a 0xF001 or 0xF002 value; none for another id or a value shorter than
// its layout.
std::optional<NightAnswer> ReadNightValue(uint32_t id, std::span<const uint8_t> value);

std::vector<uint8_t> BuildNightSpeed(const NightRule& rule);
std::vector<uint8_t> BuildNightMovement(const NightRule& rule);

// The page's read through the extended callback: each answer item of the
// two ids goes to its rule's answer. 1 when the callback succeeded; 0 also
// when the host gave no extended callback.
int ReadNightRules(NightAnswer& speed, NightAnswer& movement);
int WriteNightRules(const NightRule& speed, const NightRule& movement);

// The percentage edit's rule on every change: below 0 becomes "0", above 100
// "100"; none when the text stays.
std::optional<std::wstring> ClampPercentText(const std::wstring& text);

} // namespace termsetup
