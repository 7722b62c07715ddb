// The local wall clock and its test clock.
#include "platform/local_clock.h"

#include <ctime>

#include <gtest/gtest.h>

namespace {

// st is the local time of t.
void ExpectSameTime(time_t t, const SYSTEMTIME& st)
{
    // An ASSERT in a void helper ends only the helper, so the calling test goes on after a failed
    // conversion.
    tm local{};
    ASSERT_NE(nullptr, localtime_r(&t, &local));
    // tm counts years from 1900 and months from 0, while SYSTEMTIME holds the full year and months
    // from 1: 126 and 11 stand for 2026 and 12.
    EXPECT_EQ(local.tm_year + 1900, st.wYear);
    EXPECT_EQ(local.tm_mon + 1, st.wMonth);
    EXPECT_EQ(local.tm_wday, st.wDayOfWeek);
    EXPECT_EQ(local.tm_mday, st.wDay);
    EXPECT_EQ(local.tm_hour, st.wHour);
    EXPECT_EQ(local.tm_min, st.wMinute);
    EXPECT_EQ(local.tm_sec, st.wSecond);
    // A time_t has whole seconds only, so no milliseconds may appear.
    EXPECT_EQ(0, st.wMilliseconds);
}

void ExpectLocalTimeOf(time_t t) { ExpectSameTime(t, platform::GetLocalTime()); }

TEST(LocalClockTest, ManualClockIsUsedWhileItLives)
{
    const time_t start = 1797062703; // 2026-12-12 08:05:03 UTC
    {
        platform::ScopedManualTime clock(start);
        EXPECT_EQ(start, platform::NowTimeT());
        ExpectLocalTimeOf(start);

        // One day plus 1 h 1 min 1 s, so day, hour, minute and second all change: 2026-12-13
        // 09:06:04 UTC.
        clock.Advance(86400 + 3661);
        EXPECT_EQ(start + 86400 + 3661, platform::NowTimeT());
        ExpectLocalTimeOf(start + 86400 + 3661);

        // A negative step goes back: +1 day and -2 days leave -1 day, and the 3661 seconds stay.
        clock.Advance(-2 * 86400);
        EXPECT_EQ(start - 86400 + 3661, platform::NowTimeT());

        clock.Set(86400 * 3); // early January 1970
        EXPECT_EQ(86400 * 3, platform::NowTimeT());
        ExpectLocalTimeOf(86400 * 3);
    }
    // Back on the system clock.
    const time_t before = time(nullptr);
    const time_t now = platform::NowTimeT();
    const time_t after = time(nullptr);
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

TEST(LocalClockTest, SystemLocalTimeMatchesLocaltime)
{
    // Retry when a second boundary falls between the two readings.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const time_t before = time(nullptr);
        const SYSTEMTIME st = platform::GetLocalTime();
        const time_t after = time(nullptr);
        // Equal readings on both sides place the middle one in the same second.
        if (before != after)
            continue;
        ExpectSameTime(before, st);
        return;
    }
    ADD_FAILURE() << "the second changed during every reading";
}

} // namespace
