#pragma once
// The timer service: named one-shot countdowns and the two operator-idle
// callbacks (close the video, log out), ticking about once a second on its
// own thread. Callbacks are always called with the service's lock released,
// so a callback may call back into the service (or wait for a window that does).
#include "base/mutex_lock.h"
#include "base/thread_base.h"

#include <cstdint>
#include <map>
#include <string>

class CTimerManager : private CThreadBase {
public:
    // callback(user, name, length in ms); the result is ignored.
    using ExpireCallback = int (*)(intptr_t user, const wchar_t* name, const uint32_t* length);
    using IdleCallback = void (*)(intptr_t user);
    // The operator's last-input tick (0: no input since the start).
    using LastInputReader = uint32_t (*)();
    // Settings 32 (close video) and 81 (log out), in seconds.
    using IdleSecondsReader = int32_t (*)(int settingId);

    static CTimerManager* GetInstance();

    CTimerManager();
    ~CTimerManager() override;
    CTimerManager(const CTimerManager&) = delete;
    CTimerManager& operator=(const CTimerManager&) = delete;

    void Start();
    void Stop();
    bool IsRunning() const { return IsThreadRunning(); }

    void SetExpireCallback(ExpireCallback callback, intptr_t user);
    void SetVideoIdleCallback(IdleCallback callback, intptr_t user);
    void SetLogoutIdleCallback(IdleCallback callback, intptr_t user);

    // 1 for a new name; 0 when the name existed (its countdown now ends ms from now).
    int AddTimer(const std::wstring& name, uint32_t ms);
    // 1 when the countdown exists (it fires at the next tick), else 0.
    int ExpireTimer(const std::wstring& name);
    int HasTimer(const std::wstring& name);

    // Where the last-input tick and the idle settings come from; null: the defaults
    // (the stamp below; settings 32 and 81 of the program's settings).
    void SetLastInputReader(LastInputReader reader);
    void SetIdleSecondsReader(IdleSecondsReader reader);
    // The default last-input stamp (the application stamps key and button releases).
    static void StampLastInput();
    static void SetLastInputTick(uint32_t tick);
    static uint32_t GetLastInputTick();

    // One pass of the service (the thread calls it about once a second).
    void Tick();

    static constexpr int kSettingVideoAutoClose = 32;
    static constexpr int kSettingTimeLogout = 81;

protected:
    uint32_t Run() override;

private:
    struct Countdown {
        uint32_t due;
        uint32_t length;
    };

    CMutexLock m_lock; // countdowns and callbacks
    std::map<std::wstring, Countdown> m_countdowns;
    ExpireCallback m_expire = nullptr;
    intptr_t m_expireUser = 0;
    IdleCallback m_videoIdle = nullptr;
    intptr_t m_videoIdleUser = 0;
    IdleCallback m_logoutIdle = nullptr;
    intptr_t m_logoutIdleUser = 0;
    LastInputReader m_lastInput = nullptr;
    IdleSecondsReader m_idleSeconds = nullptr;
};
