// A portion of the real-time list worker, applied on the main thread.
#include "tarvenor/fleet/realtime/real_portion.h"

#include "tarvenor/fleet/panes/device_pane_link.h"
#include "tarvenor/fleet/panes/event_pane_link.h"

namespace realtime {

// Applies one portion to the panes that exist at this moment: vehicles to the event pane first,
// then the check scope to the device pane, so ticks are recomputed after the list changed. Without
// a pane, its part is dropped.
void ApplyRealPortion(const RealPortion& portion)
{
    if (const auto pane = GetCurrentEventPane()) {
        if (!portion.additions.empty())
            pane->AddRealVehicles(portion.additions.data(), static_cast<int>(portion.additions.size()));
        if (!portion.removals.empty())
            pane->RemoveRealVehicles(portion.removals.data(), static_cast<int>(portion.removals.size()));
    }
    if (portion.check.scope >= 1 && portion.check.scope <= 4)
        if (const auto devices = GetCurrentDevicePane())
            devices->RecalcCheckScope(portion.check.scope, portion.check.id);
}

} // namespace realtime
