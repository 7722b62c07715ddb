#pragma once
// Waits for a state of the screen, the program or the server, bounded by
// timeout; true when it came. A look is costly (a screenshot, OCR, a file
// read), so it looks every 10 ms only for the first fifth of a second and
// every 50 ms after that, which leaves the CPU to the program awaited.
#include <algorithm>
#include <chrono>
#include <thread>

namespace journey {

template <typename Pred>
bool LookUntil(Pred pred, std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    constexpr auto kFirstPause = std::chrono::milliseconds(10);
    constexpr auto kLaterPause = std::chrono::milliseconds(50);
    constexpr auto kBackOffAfter = std::chrono::milliseconds(200);
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + timeout;
    while (!pred()) {
        const auto now = std::chrono::steady_clock::now();
        if (now > end)
            return false;
        const std::chrono::steady_clock::duration pause = now - start < kBackOffAfter ? kFirstPause : kLaterPause;
        // The last look comes at the time-out, not a pause after it.
        std::this_thread::sleep_for(std::min(pause, end - now) + std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace journey
