#include "platform/local_clock.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<bool> g_manual{false};
std::atomic<int64_t> g_now{0};

} // namespace

time_t NowTimeT()
{
    if (g_manual.load())
        return static_cast<time_t>(g_now.load());
    return time(nullptr);
}

SYSTEMTIME GetLocalTime()
{
    SYSTEMTIME st{};
    const time_t now = NowTimeT();
    tm local{};
    if (!localtime_r(&now, &local))
        return st;
    st.wYear = static_cast<uint16_t>(local.tm_year + 1900);
    st.wMonth = static_cast<uint16_t>(local.tm_mon + 1);
    st.wDayOfWeek = static_cast<uint16_t>(local.tm_wday);
    st.wDay = static_cast<uint16_t>(local.tm_mday);
    st.wHour = static_cast<uint16_t>(local.tm_hour);
    st.wMinute = static_cast<uint16_t>(local.tm_min);
    st.wSecond = static_cast<uint16_t>(local.tm_sec);
    return st;
}

ScopedManualTime::ScopedManualTime(time_t now)
{
    g_now.store(now);
    g_manual.store(true);
}

ScopedManualTime::~ScopedManualTime() { g_manual.store(false); }

void ScopedManualTime::Set(time_t now) { g_now.store(now); }

void ScopedManualTime::Advance(int64_t seconds) { g_now.fetch_add(seconds); }

} // namespace platform
