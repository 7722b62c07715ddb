#pragma once
// Moves the manual tick clock on in steps until a state is reached. Each step
// leaves the pools' turns a moment of real time to see it; the whole wait is
// bounded by real time.
#include "platform/tick_clock.h"
#include "testsupport/eventually.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace media_test {

// The milliseconds the clock was moved until pred held (0 when it held at
// once); nullopt when real time ran out first.
template <class Pred>
std::optional<uint32_t> AdvanceUntil(platform::ScopedManualTicks& clock, uint32_t stepMs, Pred pred,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    uint32_t moved = 0;
    for (;;) {
        if (Eventually(pred, std::chrono::milliseconds(30)))
            return moved;
        if (std::chrono::steady_clock::now() > end)
            return std::nullopt;
        clock.Advance(stepMs);
        moved += stepMs;
    }
}

} // namespace media_test
