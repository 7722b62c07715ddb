/*
 * Checks ShiftSystemTime against a table of starting times, offsets in seconds and expected
 * results, then with a month that does not exist. The rows carry an offset over the end of a day,
 * a month and a year, forwards and backwards, with one leap and one common century year.
 */
#include "libmedialink/shift_time.h"
#include "platform/win_time.h"

#include <gtest/gtest.h>

namespace {
SYSTEMTIME At(int y, int mo, int d, int h, int mi, int s)
{
    // Zero-initialised, so wDayOfWeek stays 0 whatever the date; the table therefore gives the
    // expected weekday in a field of its own.
    SYSTEMTIME t{};
    t.wYear = static_cast<uint16_t>(y);
    t.wMonth = static_cast<uint16_t>(mo);
    t.wDay = static_cast<uint16_t>(d);
    t.wHour = static_cast<uint16_t>(h);
    t.wMinute = static_cast<uint16_t>(mi);
    t.wSecond = static_cast<uint16_t>(s);
    return t;
}
} // namespace

TEST(ShiftSystemTime, AcrossDaysMonthsYearsAndLeapDays)
{
    // Weekdays count from Sunday as 0. In the last row 2100 is no leap year, so one day before 1
    // March is 28 February, a Sunday.
    const struct {
        SYSTEMTIME in;
        int64_t seconds;
        SYSTEMTIME out;
        int dayOfWeek;
    } cases[] = {
        {At(2024, 1, 2, 10, 30, 0), 900, At(2024, 1, 2, 10, 45, 0), 2},
        {At(2024, 2, 28, 23, 59, 30), 60, At(2024, 2, 29, 0, 0, 30), 4},
        {At(2023, 12, 31, 23, 59, 59), 1, At(2024, 1, 1, 0, 0, 0), 1},
        {At(2024, 3, 1, 0, 0, 0), -1, At(2024, 2, 29, 23, 59, 59), 4},
        {At(2100, 3, 1, 12, 0, 0), -86400, At(2100, 2, 28, 12, 0, 0), 0},
    };
    for (const auto& c : cases) {
        SYSTEMTIME out{};
        ShiftSystemTime(out, c.in, c.seconds);
        EXPECT_EQ(out.wYear, c.out.wYear);
        EXPECT_EQ(out.wMonth, c.out.wMonth);
        EXPECT_EQ(out.wDay, c.out.wDay);
        EXPECT_EQ(out.wHour, c.out.wHour);
        EXPECT_EQ(out.wMinute, c.out.wMinute);
        EXPECT_EQ(out.wSecond, c.out.wSecond);
        EXPECT_EQ(out.wDayOfWeek, c.dayOfWeek) << c.out.wYear << "-" << c.out.wMonth << "-" << c.out.wDay;
    }
}

TEST(ShiftSystemTime, InvalidTimeIsCopied)
{
    SYSTEMTIME bad = At(2024, 13, 1, 0, 0, 0);
    SYSTEMTIME out{};
    ShiftSystemTime(out, bad, 10);
    EXPECT_EQ(out.wMonth, 13);
    uint64_t ft = 0;
    EXPECT_FALSE(platform::SystemTimeToFileTime(At(2023, 2, 29, 0, 0, 0), ft));
}
