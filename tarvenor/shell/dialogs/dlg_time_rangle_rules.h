#pragma once
// What the time-of-day range picker decides: how seconds since midnight show,
// its notes, and whether a chosen start and end lie inside the given range.
#include <cstdint>
#include <string>

namespace time_range_rules {

constexpr uint32_t kLastSecondOfDay = 86399; // 23:59:59

// Language ids.
constexpr int kTextStartLabel = 84000;
constexpr int kTextEndLabel = 84001;
constexpr int kTextStartTooEarly = 80201;
constexpr int kTextEndTooLate = 80202;
constexpr int kTextEndNotAfterStart = 80203;

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The seconds clamped to 23:59:59, as hours, minutes and seconds.
TimeOfDay SplitSeconds(uint32_t seconds);
uint32_t ToSeconds(const TimeOfDay& time);
// "%02d:%02d:%02d" of the clamped seconds.
std::wstring FormatTimeOfDay(uint32_t seconds);
// "(>=hh:mm:ss)" and "(=<hh:mm:ss)" beside the pickers.
std::wstring StartNote(uint32_t start);
std::wstring EndNote(uint32_t end);

// Whether the picker closes at once with OK: the given range shows as one
// time of day.
bool ClosesAtOnce(uint32_t start, uint32_t end);

// The first failing check of a choice (b, e) against the given range, in
// this order: b below start (80201 and the start), e above end (80202 and
// the end), e not above b (80203). textId 0 when the choice is taken.
struct Check {
    int textId = 0;
    std::wstring suffix; // shown directly after the text
};
Check CheckChoice(uint32_t start, uint32_t end, uint32_t chosenStart, uint32_t chosenEnd);

} // namespace time_range_rules
