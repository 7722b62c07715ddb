#pragma once
// SYSTEMTIME and the 100-nanosecond file time (since 1601-01-01), as the
// Windows conversions define them.
#include "platform/win_types.h"

#include <cstdint>

namespace platform {

// False for a date or time out of range (month 0, day 32, hour 24, ...).
bool SystemTimeToFileTime(const SYSTEMTIME& time, uint64_t& fileTime);
// Fills every field, the day of the week (0 = Sunday) included.
void FileTimeToSystemTime(uint64_t fileTime, SYSTEMTIME& time);

} // namespace platform
