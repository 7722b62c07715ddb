// The timer service thread: fires due countdowns and watches the operator's idle time.
#include "tarvenor/shell/services/timer_manager.h"

#include "base/tick.h"
#include "libdeskbase/settings/config_ini.h"
#include "platform/tick_clock.h"

#include <atomic>
#include <vector>

namespace {

constexpr int kServicePeriodMs = 1000;

// Atomic because the stamp is written and read without m_lock, and the service thread reads it
// while others may stamp.
std::atomic<uint32_t> g_lastInputTick{0};

int32_t ReadIdleSetting(int settingId)
{
    return CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(settingId);
}

// Due once the current tick has reached it; a due tick up to half the counter
// ahead counts as still to come, so the comparison survives the wrap.
bool IsDue(uint32_t now, uint32_t due)
{
    // Across the wrap, now 5 and due 0xFFFFFFF0 differ by 21, so it is due; now 10 and due 20 give
    // -10, so it is not.
    return static_cast<int32_t>(now - due) >= 0;
}

} // namespace

CTimerManager* CTimerManager::GetInstance()
{
    static CTimerManager instance;
    return &instance;
}

CTimerManager::CTimerManager() = default;

CTimerManager::~CTimerManager()
{
    // The thread must be gone before the members that Tick uses are destroyed.
    Stop();
}

void CTimerManager::Start()
{
    // A thread that has run to its end does not count as running, so Start can begin a new one.
    if (IsThreadRunning() && !IsThreadFinished())
        return;
    StartThread();
}

void CTimerManager::Stop()
{
    StopThread(-1);
}

void CTimerManager::SetExpireCallback(ExpireCallback callback, intptr_t user)
{
    // Callback and user value change under one lock, so Tick cannot pair a new callback with the
    // old user value.
    CAutoLock guard(&m_lock);
    m_expire = callback;
    m_expireUser = user;
}

void CTimerManager::SetVideoIdleCallback(IdleCallback callback, intptr_t user)
{
    CAutoLock guard(&m_lock);
    m_videoIdle = callback;
    m_videoIdleUser = user;
}

void CTimerManager::SetLogoutIdleCallback(IdleCallback callback, intptr_t user)
{
    CAutoLock guard(&m_lock);
    m_logoutIdle = callback;
    m_logoutIdleUser = user;
}

int CTimerManager::AddTimer(const std::wstring& name, uint32_t ms)
{
    const uint32_t now = platform::GetTickCount();
    CAutoLock guard(&m_lock);
    auto found = m_countdowns.find(name);
    if (found == m_countdowns.end()) {
        m_countdowns.emplace(name, Countdown{now + ms, ms});
        return 1;
    }
    const uint32_t due = now + ms;
    // The length stays the span from the first adding to the due tick. Added at 5000 with 1000 ms
    // it is due at 6000; added again at 5400 with 1000 it is due at 6400 with length 1400, and
    // with 200 at 5600 with length 600.
    found->second.length += due - found->second.due; // modular: a shorter countdown subtracts
    found->second.due = due;
    return 0;
}

int CTimerManager::ExpireTimer(const std::wstring& name)
{
    const uint32_t now = platform::GetTickCount();
    CAutoLock guard(&m_lock);
    auto found = m_countdowns.find(name);
    if (found == m_countdowns.end())
        return 0;
    found->second.length += now - found->second.due;
    // Due now, but it is left for the next Tick, so the callback does not run on the caller's
    // thread. A 1000 ms countdown from 5000, expired at 5300, reports length 300.
    found->second.due = now;
    return 1;
}

int CTimerManager::HasTimer(const std::wstring& name)
{
    CAutoLock guard(&m_lock);
    return m_countdowns.count(name) ? 1 : 0;
}

void CTimerManager::SetLastInputReader(LastInputReader reader)
{
    CAutoLock guard(&m_lock);
    m_lastInput = reader;
}

void CTimerManager::SetIdleSecondsReader(IdleSecondsReader reader)
{
    CAutoLock guard(&m_lock);
    m_idleSeconds = reader;
}

void CTimerManager::StampLastInput()
{
    g_lastInputTick.store(platform::GetTickCount());
}

void CTimerManager::SetLastInputTick(uint32_t tick)
{
    g_lastInputTick.store(tick);
}

uint32_t CTimerManager::GetLastInputTick()
{
    return g_lastInputTick.load();
}

void CTimerManager::Tick()
{
    struct Fired {
        std::wstring name;
        uint32_t length;
    };
    std::vector<Fired> fired;
    ExpireCallback expire;
    intptr_t expireUser;
    IdleCallback videoIdle, logoutIdle;
    intptr_t videoIdleUser, logoutIdleUser;
    LastInputReader lastInputReader;
    IdleSecondsReader secondsReader;
    {
        // Only collect under the lock: a callback may send a window message
        // whose handler calls back into this service.
        CAutoLock guard(&m_lock);
        const uint32_t now = platform::GetTickCount();
        for (auto it = m_countdowns.begin(); it != m_countdowns.end();) {
            if (IsDue(now, it->second.due)) {
                fired.push_back({it->first, it->second.length});
                // Removed before the callback runs, so a callback that adds the same name starts a
                // new countdown.
                it = m_countdowns.erase(it);
            } else {
                ++it;
            }
        }
        // The calls below use these copies, so a callback replaced during a pass may still be
        // called once with its old user value, which must remain valid that long.
        expire = m_expire;
        expireUser = m_expireUser;
        videoIdle = m_videoIdle;
        videoIdleUser = m_videoIdleUser;
        logoutIdle = m_logoutIdle;
        logoutIdleUser = m_logoutIdleUser;
        lastInputReader = m_lastInput;
        secondsReader = m_idleSeconds ? m_idleSeconds : &ReadIdleSetting;
    }
    // Without an expire callback the due countdowns are still removed, and nobody is told.
    if (expire) {
        for (const Fired& item : fired)
            expire(expireUser, item.name.c_str(), &item.length);
    }

    const uint32_t lastInput = lastInputReader ? lastInputReader() : GetLastInputTick();
    // Seconds become milliseconds, 300 giving 300000; a setting of 0 turns the check off.
    const uint32_t videoMs = static_cast<uint32_t>(secondsReader(kSettingVideoAutoClose)) * 1000u;
    // Nothing records that the callback has run, so it is called again on each pass while the
    // operator stays idle.
    if (videoMs != 0 && IsTimeElapsed(lastInput, videoMs) && videoIdle)
        videoIdle(videoIdleUser);
    const uint32_t logoutMs = static_cast<uint32_t>(secondsReader(kSettingTimeLogout)) * 1000u;
    // Unlike closing the video, logging out needs a first input: a last-input tick of 0 never
    // triggers it.
    if (logoutMs != 0 && lastInput != 0 && IsTimeElapsed(lastInput, logoutMs) && logoutIdle)
        logoutIdle(logoutIdleUser);
}

uint32_t CTimerManager::Run()
{
    while (!IsStopRequested()) {
        Tick();
        // The wait follows the pass, so time spent in callbacks adds to the period, and a stop
        // request ends the wait early.
        if (WaitStop(kServicePeriodMs))
            break;
    }
    return 0;
}
