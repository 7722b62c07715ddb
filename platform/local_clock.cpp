#include "platform/local_clock.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<bool> g_manualTime{false};
std::atomic<int64_t> g_now{0};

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
    LocalSystemTime(NowTimeT(), st);
    return st;
}

bool LocalSystemTime(time_t t, SYSTEMTIME& out)
{
    tm local{};
    if (!localtime_r(&t, &local))
        return false;
    const long long year = static_cast<long long>(local.tm_year) + 1900;
    if (year < 1601 || year > 30827)
        return false;
    out.wYear = static_cast<uint16_t>(year);
    out.wMonth = static_cast<uint16_t>(local.tm_mon + 1);
    out.wDayOfWeek = static_cast<uint16_t>(local.tm_wday);
    out.wDay = static_cast<uint16_t>(local.tm_mday);
    out.wHour = static_cast<uint16_t>(local.tm_hour);
    out.wMinute = static_cast<uint16_t>(local.tm_min);
    out.wSecond = static_cast<uint16_t>(local.tm_sec);
    out.wMilliseconds = 0;
    return true;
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
