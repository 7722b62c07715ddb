#pragma once
// A timer that calls its delegate on the main thread (timer id 1001).
#include "controls/window/window_timers.h"

#include <cstdint>
#include <functional>
#include <memory>

class xPUtilTimer {
public:
    static constexpr uint32_t kTimerId = 1001;
    using TimerDelegate = std::function<void(xPUtilTimer* timer)>;

    xPUtilTimer();
    ~xPUtilTimer();
    xPUtilTimer(const xPUtilTimer&) = delete;
    xPUtilTimer& operator=(const xPUtilTimer&) = delete;

    // On: starts it when not running (a changed period takes effect only
    // after a stop and a start). Off: stops it when running.
    void Enable(bool on);
    bool IsRunning() const { return m_bRunning; }
    // Stops it for good; the owner's destructor calls it.
    void DestroyWindow();

    uint32_t m_nInterval = 1000;
    TimerDelegate m_onTimer;

private:
    bool m_bRunning = false;
    std::unique_ptr<wnd::CWindowTimers> m_timers;
};
