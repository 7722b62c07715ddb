#pragma once
// What the fleet view asks of the device tree pane: ticks, selection and
// reveal of a vehicle's tree item, as one interface over the device pane
// that the composition root installs, and its process-wide slot.
//
// Calls come from the main thread and from the real-time list's worker; an
// implementation never touches a window off the main thread (it posts).
#include <memory>

class IDevicePaneLink {
public:
    virtual ~IDevicePaneLink() = default;

    // Sets the check state of the vehicle's tree item and of the items below it.
    virtual void CheckVehicleItem(int vehicleId, bool checked) = 0;
    // Selects the vehicle's tree item unless it is selected already.
    virtual void SelectVehicleItem(int vehicleId) = 0;
    // Locates the vehicle's tree item and queues it to be shown.
    virtual void RevealVehicle(int vehicleId) = 0;
    // Main thread, after the real-time list's last portion: recomputes the
    // tick states of the branch the scope names (realtime/check_scope_tree.h
    // does it on a tree). Scope 1 or 4 the whole tree, 2 group id, 3 the
    // group of vehicle id.
    virtual void RecalcCheckScope(int /*scope*/, int /*id*/) {}
};

std::shared_ptr<IDevicePaneLink> GetCurrentDevicePane();
void SetCurrentDevicePane(std::shared_ptr<IDevicePaneLink> pane);
