// The event pane's refresh and address rules.
#include "tarvenor/fleet/event_pane/refresh_rules.h"


namespace event_pane {

bool IsVehicleRefreshDue(uint32_t intervalMs, uint32_t lastTick, uint32_t now)
{
    return intervalMs != 0 && now - lastTick >= intervalMs;
}

bool ShouldRequestAddress(const AddressFacts& facts)
{
    if (facts.parsing)
        return false;
    return !(facts.samePosition && facts.parsedOk);
}

} // namespace event_pane
