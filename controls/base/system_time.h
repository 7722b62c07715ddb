#pragma once
// SYSTEMTIME helpers on local calendar times (no time zone conversion).
#include "platform/win_types.h"

#include <cstdint>
#include <ctime>
#include <string>

// "YYYY-MM-DD hh:mm:ss" ("%4d-%02d-%02d %02d:%02d:%02d").
std::string FormatSystemTimeA(const SYSTEMTIME& time);

// out = time + seconds (negative goes back), through the 100-ns file time;
// milliseconds stay, the day of the week is recomputed. False, with out
// unchanged, when time is not a valid date or the result leaves 1601..30827.
bool AddSecondsToSystemTime(SYSTEMTIME& out, const SYSTEMTIME& time, int64_t seconds);

// (a - b) in whole seconds, truncated toward zero; 0 when either is not a valid date.
int64_t DiffSystemTimeSeconds(const SYSTEMTIME& a, const SYSTEMTIME& b);

// mktime of the broken-down local time with daylight saving off.
time_t SystemTimeToMkTime(const SYSTEMTIME& time);
time_t SystemTimeToTimeT(const SYSTEMTIME& time);

// -1, 0 or 1. When either year is 0: 1 when b's year is below a's, else -1
// (two zero times compare as -1 both ways). Otherwise the sign of
// DiffSystemTimeSeconds(a, b).
int CompareSystemTime(const SYSTEMTIME& a, const SYSTEMTIME& b);
