// The fuzz targets of one corpus-replay program: each target's entry point is
// compiled under its own name and registers itself here at start-up.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvenor::fuzz {

using ReplayEntry = int (*)(const uint8_t* data, size_t size);

// Returns true so that a namespace-scope constant can call it at start-up.
bool RegisterReplayTarget(const char* name, ReplayEntry entry);

}  // namespace tarvenor::fuzz
