#pragma once
// Pumping the toolkit's events in window tests: for a while, or until a
// condition holds within a generous time-out.
#include <wx/app.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <thread>

namespace window_test {

inline void Pump(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        // Each yield also sends an idle event to every window: with the
        // main window's hundreds of them, yielding every 5 ms spent about a
        // tenth of a test's CPU on that alone.
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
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
