#pragma once
// Timers of one window by the system's timer ids: one wxTimer per id, ticks
// on the main thread. Used by CMessageWindow; all calls on the main thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace wnd {

class CWindowTimers {
public:
    // Called for every tick with the timer's id.
    explicit CWindowTimers(std::function<void(uint32_t id)> onTick);
    ~CWindowTimers(); // stops every timer
    CWindowTimers(const CWindowTimers&) = delete;
    CWindowTimers& operator=(const CWindowTimers&) = delete;

    // Starts the timer, or restarts it with the new period when it runs.
    // ms 0 counts as 1. False off the main thread.
    bool Set(uint32_t id, uint32_t ms);
    // Stops it; false when it was not running (or off the main thread).
    bool Kill(uint32_t id);
    void KillAll();
    bool IsRunning(uint32_t id) const;

private:
    class Timer;
    static void Retire(std::unique_ptr<Timer> timer);
    std::function<void(uint32_t)> m_onTick;
    std::map<uint32_t, std::unique_ptr<Timer>> m_timers;
};

} // namespace wnd
