// The device pane's process-wide slot.
#include "tarvenor/fleet/panes/device_pane_link.h"

#include "tarvenor/fleet/panes/pane_slot.h"

namespace {

CPaneSlot<IDevicePaneLink>& DevicePaneSlot()
{
    // Never destroyed: a reader on another thread at exit finds it still there.
    static auto* slot = new CPaneSlot<IDevicePaneLink>();
    return *slot;
}

} // namespace

std::shared_ptr<IDevicePaneLink> GetCurrentDevicePane() { return DevicePaneSlot().Get(); }

void SetCurrentDevicePane(std::shared_ptr<IDevicePaneLink> pane) { DevicePaneSlot().Set(std::move(pane)); }
