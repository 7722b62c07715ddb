#pragma once
// The process-wide 32-bit millisecond tick counter. Every timing rule reads
// it through here, so tests can move time by hand.
#include <cstdint>

namespace platform {

using TickSource = uint32_t (*)();

// Milliseconds of a monotonic clock, truncated to 32 bits (wraps after ~49.7 days).
uint32_t GetTickCount();

// Replaces the clock; nullptr restores the real one.
void SetTickSource(TickSource source);

// Test clock: while one exists, GetTickCount returns its value.
class ScopedManualTicks {
public:
    explicit ScopedManualTicks(uint32_t start = 0);
    ~ScopedManualTicks();
    ScopedManualTicks(const ScopedManualTicks&) = delete;
    ScopedManualTicks& operator=(const ScopedManualTicks&) = delete;

    void Set(uint32_t ticks);
    void Advance(uint32_t ms);
};

} // namespace platform
