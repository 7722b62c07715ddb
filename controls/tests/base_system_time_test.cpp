/*
 * Checks the SYSTEMTIME helpers: adding seconds, difference, comparison, text form and conversion
 * to Unix time. Make builds the inputs, and results are mostly compared through FormatSystemTimeA,
 * which shows whole seconds only, so milliseconds and weekday need checks of their own. The
 * conversion tests fix the time zone first, because their results depend on it.
 */
#include "testsupport/scoped_env.h"
#include "controls/base/system_time.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The values are narrowed without a check, so impossible dates can be built for the refusal tests.
// wDayOfWeek stays 0.
SYSTEMTIME Make(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    SYSTEMTIME t{};
    t.wYear = static_cast<uint16_t>(y);
    t.wMonth = static_cast<uint16_t>(mo);
    t.wDay = static_cast<uint16_t>(d);
    t.wHour = static_cast<uint16_t>(h);
    t.wMinute = static_cast<uint16_t>(mi);
    t.wSecond = static_cast<uint16_t>(s);
    t.wMilliseconds = static_cast<uint16_t>(ms);
    return t;
}

} // namespace

TEST(SystemTime, AddSecondsCrossesDaysAndYears)
{
    struct Case {
        SYSTEMTIME from;
        int64_t seconds;
        const char* expect;
        int dayOfWeek;
    };
    // The rows cross a year's end, step back into a leap day (2016-02-29) and into a February
    // without one. The last adds nothing.
    const Case cases[] = {
        {Make(2015, 12, 31, 23, 59, 30, 250), 45, "2016-01-01 00:00:15", 5},
        {Make(2016, 3, 1, 12, 0, 0), -86400, "2016-02-29 12:00:00", 1},
        {Make(2015, 3, 1, 0, 0, 0), -1, "2015-02-28 23:59:59", 6},
        {Make(2026, 3, 5, 14, 7, 9), 0, "2026-03-05 14:07:09", 4},
    };
    for (const Case& c : cases) {
        SYSTEMTIME out{};
        ASSERT_TRUE(AddSecondsToSystemTime(out, c.from, c.seconds)) << c.expect;
        EXPECT_EQ(FormatSystemTimeA(out), c.expect);
        EXPECT_EQ(out.wMilliseconds, c.from.wMilliseconds) << c.expect;
        // Counted from Sunday as 0: 2016-01-01 is a Friday, 5. The inputs carry 0 and no row
        // expects 0, so the weekday has to be computed, not copied.
        EXPECT_EQ(out.wDayOfWeek, c.dayOfWeek) << c.expect;
    }
}

TEST(SystemTime, AddSecondsRefusesInvalidTimesAndLeavingTheCalendar)
{
    // Preloaded into the output to show that a refused call leaves it as it was.
    const SYSTEMTIME marker = Make(2000, 1, 1);
    const struct {
        SYSTEMTIME from;
        int64_t seconds;
    } cases[] = {
        {Make(2015, 2, 29), 0},        // no such day
        {Make(0, 0, 0), 10},           // empty time
        {Make(1601, 1, 1), -1},        // before the calendar
        {Make(30827, 12, 31, 23, 59, 59), 1},
        {Make(2000, 1, 1), INT64_MAX}, // would overflow
        {Make(2000, 1, 1), INT64_MIN},
    };
    for (const auto& c : cases) {
        SYSTEMTIME out = marker;
        EXPECT_FALSE(AddSecondsToSystemTime(out, c.from, c.seconds)) << c.from.wYear << " " << c.seconds;
        EXPECT_EQ(FormatSystemTimeA(out), FormatSystemTimeA(marker));
    }
}

TEST(SystemTime, DiffAndCompare)
{
    const SYSTEMTIME a = Make(2016, 1, 1, 0, 0, 15, 900);
    const SYSTEMTIME b = Make(2015, 12, 31, 23, 59, 30, 0);
    // The times are 45.9 s apart. Truncation gives 45 one way and -45 the other, where rounding
    // down would give -46.
    EXPECT_EQ(DiffSystemTimeSeconds(a, b), 45);
    EXPECT_EQ(DiffSystemTimeSeconds(b, a), -45);
    // Truncated toward zero: 0.9 s apart is 0.
    EXPECT_EQ(DiffSystemTimeSeconds(Make(2016, 1, 1, 0, 0, 0, 900), Make(2016, 1, 1)), 0);
    EXPECT_EQ(DiffSystemTimeSeconds(Make(2016, 1, 1), Make(2016, 1, 1, 0, 0, 0, 900)), 0);

    struct Case {
        SYSTEMTIME a;
        SYSTEMTIME b;
        int expect;
    };
    // An empty time on the left gives -1 even against another empty one, so 0 is not the answer
    // for two empty times and swapping the arguments does not flip the sign there.
    const SYSTEMTIME zero{};
    const Case cases[] = {
        {a, b, 1},
        {b, a, -1},
        {a, a, 0},
        {Make(2016, 1, 1, 0, 0, 0, 100), Make(2016, 1, 1, 0, 0, 0, 800), 0}, // whole seconds only
        {zero, zero, -1},
        {zero, a, -1},
        {a, zero, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareSystemTime(c.a, c.b), c.expect) << FormatSystemTimeA(c.a) << " vs " << FormatSystemTimeA(c.b);
}

TEST(SystemTime, FormatAndMkTime)
{
    // A year below 1000 is padded with a blank, not a zero, which keeps the text at 19 characters.
    EXPECT_EQ(FormatSystemTimeA(Make(999, 1, 2, 3, 4, 5)), " 999-01-02 03:04:05");
    const ScopedTimeZone utc("UTC0");
    EXPECT_EQ(SystemTimeToMkTime(Make(1970, 1, 2)), 86400);
    EXPECT_EQ(SystemTimeToTimeT(Make(2026, 3, 5, 14, 7, 9)), 1772719629);
    // Daylight saving is off: a summer time of a zone with DST reads as standard time.
    const ScopedTimeZone berlin("CET-1CEST,M3.5.0,M10.5.0/3");
    // January to June of 2026 have 31+28+31+30+31+30 = 181 days. With daylight saving applied, the
    // July value would be one hour smaller.
    EXPECT_EQ(SystemTimeToMkTime(Make(2026, 7, 1, 1, 0, 0)), SystemTimeToMkTime(Make(2026, 1, 1, 1, 0, 0)) + 181 * 86400);
}
