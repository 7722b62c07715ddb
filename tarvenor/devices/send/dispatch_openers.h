#pragma once
// The map pane's openings of the dispatch window: its vehicle command (mode
// 0, the vehicle's running position, that vehicle) and the alarm-marker
// menu's dispatch of the newest alarm (mode 1 through the alarm store).
#include "tarvenor/fleet/map_pane/map_container_rules.h"

#include <optional>
#include <vector>

class CDlgSendCMD;

namespace dispatch_open {

// The alarm-marker menu's entry that dispatches the newest alarm.
inline constexpr int kAlarmMarkerDispatchItem = 3;

// The vehicle's running position, converted to the map's coordinates, in
// millionths of a degree, and the vehicle as the one target when its main
// device may take the command; nothing for an unknown vehicle.
struct VehicleDispatch {
    int32_t longitude = 0;
    int32_t latitude = 0;
    std::vector<mapcontainer::SendCmdTarget> targets;
};
std::optional<VehicleDispatch> VehicleDispatchOf(int vehicleId);

// The main window's dispatch window (null: nothing): nothing while it is
// visible; else mode 0, the position and the vehicle, then the window
// centred, its text focused and shown.
void OpenForVehicle(CDlgSendCMD* dialog, int vehicleId);

// The alarm store's dispatch of its newest alarm; nothing without alarms.
void DispatchNewestAlarm();

} // namespace dispatch_open
