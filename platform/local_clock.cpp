/*
 * Supplies the current time and breaks a time_t down into a SYSTEMTIME. GetLocalTime takes its
 * seconds from NowTimeT, so a manual time set by ScopedManualTime reaches it too, still converted
 * in the machine's own time zone. The manual time is shared by the whole process, not kept per
 * thread.
 */
#include "platform/local_clock.h"

#include <atomic>

namespace platform {
namespace {

// The constructor stores the value before it raises this flag, so a thread that sees the flag
// finds the value already set.
std::atomic<bool> g_manualTime{false};
std::atomic<int64_t> g_now{0};

// A broken-down time as a SYSTEMTIME; false when the year does not fit one.
bool FromTm(const tm& parts, SYSTEMTIME& out)
{
    // tm_year counts from 1900; widening first keeps the sum from overflowing int.
    const long long year = static_cast<long long>(parts.tm_year) + 1900;
    if (year < 1601 || year > 30827)
        return false;
    out.wYear = static_cast<uint16_t>(year);
    out.wMonth = static_cast<uint16_t>(parts.tm_mon + 1);
    out.wDayOfWeek = static_cast<uint16_t>(parts.tm_wday);
    out.wDay = static_cast<uint16_t>(parts.tm_mday);
    out.wHour = static_cast<uint16_t>(parts.tm_hour);
    out.wMinute = static_cast<uint16_t>(parts.tm_min);
    out.wSecond = static_cast<uint16_t>(parts.tm_sec);
    out.wMilliseconds = 0;
    return true;
}

} // namespace

time_t NowTimeT()
{
    if (g_manualTime.load())
        return static_cast<time_t>(g_now.load());
    return time(nullptr);
}

SYSTEMTIME GetLocalTime()
{
    SYSTEMTIME st{};
    // On failure st stays all zero, because FromTm checks the year before it writes.
    LocalSystemTime(NowTimeT(), st);
    return st;
}

bool LocalSystemTime(time_t t, SYSTEMTIME& out)
{
    tm local{};
    return localtime_r(&t, &local) && FromTm(local, out);
}

bool UtcSystemTime(time_t t, SYSTEMTIME& out)
{
    tm utc{};
    return gmtime_r(&t, &utc) && FromTm(utc, out);
}

ScopedManualTime::ScopedManualTime(time_t now)
{
    g_now.store(now);
    g_manualTime.store(true);
}

ScopedManualTime::~ScopedManualTime() { g_manualTime.store(false); }

void ScopedManualTime::Set(time_t now) { g_now.store(now); }

void ScopedManualTime::Advance(int64_t seconds) { g_now.fetch_add(seconds); }

} // namespace platform
