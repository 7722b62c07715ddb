#pragma once
// What the business time dialog decides: its first times, how a date and a
// time of day make one begin or end, and whether the range is taken.
#include "platform/win_types.h"

namespace business_time_rules {

constexpr int kTextEndNotAfterBegin = 27029;

// The times of day the dialog opens with (on today's dates).
constexpr int kBeginHour = 0;
constexpr int kEndHour = 23;

// Year, month and day of date with hour, minute and second of time; the day
// of the week and the milliseconds are 0.
SYSTEMTIME Compose(const SYSTEMTIME& date, const SYSTEMTIME& time);

// Taken when end is later than begin by at least one second (as calendar
// times).
bool IsRangeTaken(const SYSTEMTIME& begin, const SYSTEMTIME& end);

} // namespace business_time_rules
