#pragma once
// Pumping the toolkit's events in window tests: for a while, or until a
// condition holds within a generous time-out.
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace window_test {

inline void Pump(int ms)
{
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    wxEventLoopBase* const active = wxEventLoopBase::GetActive();
    wxGUIEventLoop own;
    wxEventLoopBase* const loop = active ? active : &own;
    while (Clock::now() < end) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        // Then waits for the next event (input, a timer, a repaint), at most
        // 15 ms: each yield also sends an idle event to every window, and
        // the main window has hundreds, so yielding on a fixed short beat
        // spent a good part of a test's CPU on that alone.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left > 0)
            loop->DispatchTimeout(static_cast<unsigned long>(std::min<long long>(left, 15)));
    }
}

// False when the condition still fails after ms.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 20000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        Pump(10);
    }
    return true;
}

} // namespace window_test
