#pragma once
// Polls a condition until it holds or the time-out passes; true when it held.
#include <algorithm>
#include <chrono>
#include <thread>

template <typename Pred>
bool Eventually(Pred pred, std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The same for a costly look (a screen read by OCR): after a look that did
// not see the state it rests at least as long as that look took, so looking
// takes at most about half of the wait. The last look falls at the time-out.
template <typename Pred>
bool EventuallyPaced(Pred pred, std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + timeout;
    for (;;) {
        const auto start = Clock::now();
        if (pred())
            return true;
        const auto now = Clock::now();
        if (now > end)
            return false;
        const Clock::duration rest = std::max<Clock::duration>(std::chrono::milliseconds(10), now - start);
        std::this_thread::sleep_for(std::min<Clock::duration>(rest, end - now));
    }
}
