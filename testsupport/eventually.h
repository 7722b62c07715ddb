#pragma once
// Polls a condition until it holds or the time-out passes; true when it held.
// A condition that costs much per look (a screen grab) takes a longer period.
#include "base/function_ref.h"

#include <chrono>
#include <thread>

inline bool Eventually(CFunctionRef<bool()> pred, std::chrono::milliseconds timeout = std::chrono::seconds(20),
                       std::chrono::milliseconds period = std::chrono::milliseconds(10))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(period);
    }
    return true;
}
