#pragma once
// The device status block (2/11) that a fleet device reports: firmware
// version, machine type, network modules, disks and channel states, made
// from the device's place in the fleet so each device differs.
#include "base/devadmin_records.h"

namespace sim {

struct FleetDevice;

_tagDevStatusInfo DemoDeviceStatus(const FleetDevice& device);

} // namespace sim
