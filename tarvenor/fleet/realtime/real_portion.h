#pragma once
// One portion of the real-time list worker: the vehicles to add and to
// remove (at most 100 each) and, with the last portion of a run, the check
// scope to recompute. The worker posts it as a heap copy to the portion
// receiver, which applies it on the main thread.
#include "tarvenor/fleet/realtime/real_request.h"

#include <cstdint>
#include <vector>

namespace realtime {

constexpr int kPortionMax = 100;
constexpr int kPassMs = 20;
// The receiver's message (its own target: the number is ours).
constexpr uint32_t kRealPortionMsg = 0x1421;

struct RealPortion {
    std::vector<int> additions; // vehicle ids, ascending
    std::vector<int> removals;
    CheckScope check;           // scope 0: nothing to recompute
};

// Main thread: hands the vehicles to the event pane (when there is one),
// then the check scope to the device pane (when there is one).
void ApplyRealPortion(const RealPortion& portion);

} // namespace realtime
