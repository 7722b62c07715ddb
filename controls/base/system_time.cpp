/*
 * Formats, shifts, subtracts, converts and compares SYSTEMTIME values. Arithmetic goes through
 * file times, which count 100-ns ticks, so AddSecondsToSystemTime and DiffSystemTimeSeconds need
 * no month lengths of their own, and CompareSystemTime builds on the difference. The conversion to
 * time_t goes through mktime instead.
 */
#include "controls/base/system_time.h"

#include "controls/base/string_format.h"
#include "platform/win_time.h"

namespace {

constexpr int64_t kFileTicksPerSecond = 10000000;

} // namespace

std::string FormatSystemTimeA(const SYSTEMTIME& t)
{
    std::string text;
    StringFormatA(text, "%4d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    return text;
}

bool AddSecondsToSystemTime(SYSTEMTIME& out, const SYSTEMTIME& time, int64_t seconds)
{
    uint64_t fileTime = 0;
    if (!platform::SystemTimeToFileTime(time, fileTime))
        return false;
    // The result must stay within 1601-01-01 .. 30827-12-31 23:59:59.999.
    static const uint64_t kLast = [] {
        uint64_t last = 0;
        platform::SystemTimeToFileTime(SYSTEMTIME{30827, 12, 0, 31, 23, 59, 59, 999}, last);
        return last;
    }();
    const int64_t maxSeconds = static_cast<int64_t>(kLast / kFileTicksPerSecond);
    // Checked before the multiplication, so that seconds * kFileTicksPerSecond stays within kLast
    // in size.
    if (seconds < -maxSeconds || seconds > maxSeconds)
        return false;
    const int64_t moved = static_cast<int64_t>(fileTime) + seconds * kFileTicksPerSecond;
    if (moved < 0 || static_cast<uint64_t>(moved) > kLast)
        return false;
    SYSTEMTIME result{};
    platform::FileTimeToSystemTime(static_cast<uint64_t>(moved), result);
    out = result;
    return true;
}

int64_t DiffSystemTimeSeconds(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    uint64_t fa = 0;
    uint64_t fb = 0;
    if (!platform::SystemTimeToFileTime(a, fa) || !platform::SystemTimeToFileTime(b, fb))
        return 0;
    // Integer division drops the fraction: 19,000,000 ticks, or 1.9 seconds, give 1.
    return (static_cast<int64_t>(fa) - static_cast<int64_t>(fb)) / kFileTicksPerSecond;
}

time_t SystemTimeToMkTime(const SYSTEMTIME& t)
{
    std::tm tm{};
    // tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2. mktime ignores
    // the tm_wday passed in.
    tm.tm_year = t.wYear - 1900;
    tm.tm_mon = t.wMonth - 1;
    tm.tm_mday = t.wDay;
    tm.tm_hour = t.wHour;
    tm.tm_min = t.wMinute;
    tm.tm_sec = t.wSecond;
    tm.tm_wday = t.wDayOfWeek;
    tm.tm_isdst = 0;
    return std::mktime(&tm);
}

time_t SystemTimeToTimeT(const SYSTEMTIME& time) { return SystemTimeToMkTime(time); }

int CompareSystemTime(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    if (a.wYear == 0 || b.wYear == 0)
        return b.wYear < a.wYear ? 1 : -1;
    // Times less than a second apart compare as equal, and so does a pair in which either one is
    // not a valid date.
    const int64_t diff = DiffSystemTimeSeconds(a, b);
    return diff > 0 ? 1 : (diff < 0 ? -1 : 0);
}
