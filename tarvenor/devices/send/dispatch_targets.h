#pragma once
// The dispatch window's targets taken from the model: all vehicles, a group
// with its sub-groups, one vehicle or a custom list of the device tree.
#include "tarvenor/devices/send/dispatch_rules.h"

namespace dispatch {

// Appends the vehicle unless it is unknown, already listed or lacks
// capability 44; unchecked. True when appended.
bool AddVehicle(CDispatchRows& rows, int vehicleId);
// Adds the vehicles of a kind and id (1 all, 2 group, 3 vehicle, 4 custom
// list; any other adds nothing). The number appended.
size_t AddTargets(CDispatchRows& rows, int kind, int id);

} // namespace dispatch
