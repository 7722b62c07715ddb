#pragma once
// Whether a position record shows an alarm for a device: the alarm-only run
// of the status texts (status_compose.h), which stops at the first fragment
// that writes the alarm text.
#include "base/status_records.h"

class CDevBase;

namespace deskbase {

// False for a null device.
bool IsAlarmStatus(const _tagGPSVehicleGps& gps, CDevBase* device);

} // namespace deskbase
