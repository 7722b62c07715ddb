#pragma once
// The target devices of the command and text sending window taken from the
// model: all vehicles, a group, one device or a custom list of the device
// tree. Vehicles of a wider choice must be online and checked in the
// device tree; in text mode only devices with capability bit 3 qualify.
#include "tarvenor/devices/send/cmd_send_rules.h"

#include <functional>

namespace cmd_send {

// Whether the vehicle is checked in the device pane's tree.
using TreeCheck = std::function<bool(int vehicleId)>;

// Adds the device when it qualifies; treeCheck asks that its vehicle be
// checked in the tree. True when it was added.
bool AddTargetDevice(CTargetSet& targets, int mode, int deviceId, bool treeCheck, const TreeCheck& treeChecked);
// Adds the targets of a kind and value (1 all, 2 group, 3 device, 4 custom
// list; any other adds nothing).
void AddTargetsOf(CTargetSet& targets, int mode, int kind, int value, const TreeCheck& treeChecked);

} // namespace cmd_send
