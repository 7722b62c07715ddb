// The device pane's process-wide slot.
#include "tarvenor/fleet/panes/device_pane_link.h"

#include "tarvenor/fleet/panes/pane_slot.h"

namespace {

CPaneSlot<IDevicePaneLink>& DevicePaneSlot()
{
    static CPaneSlot<IDevicePaneLink> slot;
    return slot;
}

} // namespace

std::shared_ptr<IDevicePaneLink> GetCurrentDevicePane() { return DevicePaneSlot().Get(); }

void SetCurrentDevicePane(std::shared_ptr<IDevicePaneLink> pane) { DevicePaneSlot().Set(std::move(pane)); }
