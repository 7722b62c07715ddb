#pragma once
// Polls a condition until it holds or the time-out passes; true when it held.
#include "base/function_ref.h"

#include <chrono>
#include <thread>

inline bool Eventually(CFunctionRef<bool()> pred, std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
