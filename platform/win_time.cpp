/*
 * Converts between calendar fields and a count of 100-nanosecond ticks by way of a day number. The
 * date helpers count days from 1970, and both public functions shift that by a fixed number of
 * days to start at 1601. The time of day is handled apart, as the remainder within a day.
 */
#include "platform/win_time.h"

namespace platform {
namespace {

constexpr uint64_t kTicksPerSecond = 10000000;
constexpr uint64_t kTicksPerDay = kTicksPerSecond * 86400;
constexpr int64_t kDaysFrom1601To1970 = 134774;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, so the leap day comes last and January and February belong to
    // the year before.
    y -= m <= 2;
    // Rounds down for negative years too, which keeps yoe within 0..399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // For January and February 9 is added, else 3 taken off, giving March = 0. 1970-01-01 becomes
    // month 10 of 1969: doy 306, doe 135080, era 4, and 584388 + 135080 - 719468 = 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing. The last day of an era, 146096, gives (146096 - 100
    // + 4 - 1) / 365 = 399, not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

} // namespace

bool SystemTimeToFileTime(const SYSTEMTIME& t, uint64_t& fileTime)
{
    // The month is checked before DaysInMonth uses it as an index. wDayOfWeek is not looked at.
    if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
        t.wDay > DaysInMonth(t.wYear, t.wMonth) || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 ||
        t.wMilliseconds > 999)
        return false;
    const int64_t days = DaysFromCivil(t.wYear, t.wMonth, t.wDay) + kDaysFrom1601To1970;
    fileTime = static_cast<uint64_t>(days) * kTicksPerDay +
               (static_cast<uint64_t>(t.wHour) * 3600 + t.wMinute * 60u + t.wSecond) * kTicksPerSecond +
               static_cast<uint64_t>(t.wMilliseconds) * 10000;
    return true;
}

void FileTimeToSystemTime(uint64_t fileTime, SYSTEMTIME& t)
{
    const int64_t days = static_cast<int64_t>(fileTime / kTicksPerDay);
    uint64_t rest = fileTime % kTicksPerDay;
    int64_t y = 0;
    unsigned m = 0;
    unsigned d = 0;
    CivilFromDays(days - kDaysFrom1601To1970, y, m, d);
    t.wYear = static_cast<uint16_t>(y);
    t.wMonth = static_cast<uint16_t>(m);
    t.wDay = static_cast<uint16_t>(d);
    t.wDayOfWeek = static_cast<uint16_t>((days + 1) % 7); // 1601-01-01 was a Monday
    const uint64_t seconds = rest / kTicksPerSecond;
    t.wHour = static_cast<uint16_t>(seconds / 3600);
    t.wMinute = static_cast<uint16_t>(seconds / 60 % 60);
    t.wSecond = static_cast<uint16_t>(seconds % 60);
    // What is left below a millisecond is cut off, not rounded.
    t.wMilliseconds = static_cast<uint16_t>(rest % kTicksPerSecond / 10000);
}

} // namespace platform
