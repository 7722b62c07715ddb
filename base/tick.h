#pragma once
#include "platform/tick_clock.h"

#include <cstdint>

// True when at least ms milliseconds of the 32-bit tick counter have passed
// since stored, across the counter's wrap-around. stored is not changed.
inline bool IsTimeElapsed(const uint32_t& stored, uint32_t ms)
{
    return static_cast<uint32_t>(platform::GetTickCount() - stored) >= ms;
}
