#pragma once
// When the event pane's periodic vehicle refresh runs, and whether a vehicle's
// address is asked of the geocoder. No window here.
#include <cstdint>

namespace event_pane {

// The refresh runs when the interval (setting 92, ms) is not 0 and has passed
// since the last refresh tick (wrap-safe).
bool IsVehicleRefreshDue(uint32_t intervalMs, uint32_t lastTick, uint32_t now);

struct AddressFacts {
    bool parsing = false;      // a lookup is running (vehicle int 36)
    bool parsedOk = false;     // the last lookup found an address (vehicle int 9)
    bool samePosition = false; // the position is the one last looked up
};

bool ShouldRequestAddress(const AddressFacts& facts);

} // namespace event_pane
