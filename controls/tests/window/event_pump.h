#pragma once
// Pumping the toolkit's events in window tests: for a while, or until a
// condition holds within a generous time-out.
#include "base/function_ref.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>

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
        // Windows destroyed with Destroy() go at the next idle time, which
        // a hidden window's end does not bring by itself.
        if (!wxPendingDelete.IsEmpty())
            wxTheApp->ProcessIdle();
        // Waits for the next event (input, a timer, a repaint), at most
        // 15 ms. No yield: a yield sends an idle event to every window, and
        // the main window has hundreds; the toolkit sends them itself once
        // events came, as in the program.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        loop->DispatchTimeout(static_cast<unsigned long>(std::clamp<long long>(left, 1, 15)));
    }
}

// False when the condition still fails after ms.
inline bool WaitUntil(CFunctionRef<bool()> done, int ms = 20000)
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
