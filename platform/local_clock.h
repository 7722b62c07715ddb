#pragma once
// The local wall clock. Rules that compare a record's time with "now" (lost
// devices, fee periods) read it through here, so tests can set the time.
#include "platform/win_types.h"

#include <cstdint>
#include <ctime>

namespace platform {

// Seconds since 1970-01-01 00:00 UTC.
time_t NowTimeT();

// Now as local time, day of week included, milliseconds 0.
SYSTEMTIME GetLocalTime();

// t as local time, day of week included, milliseconds 0. False (out
// untouched) when the conversion fails or the year is outside 1601-30827,
// which a SYSTEMTIME cannot hold.
bool LocalSystemTime(time_t t, SYSTEMTIME& out);
// The same as UTC.
bool UtcSystemTime(time_t t, SYSTEMTIME& out);

// Test clock: while one exists, NowTimeT returns its value.
class ScopedManualTime {
public:
    explicit ScopedManualTime(time_t now);
    ~ScopedManualTime();
    ScopedManualTime(const ScopedManualTime&) = delete;
    ScopedManualTime& operator=(const ScopedManualTime&) = delete;

    void Set(time_t now);
    void Advance(int64_t seconds);
};

} // namespace platform
