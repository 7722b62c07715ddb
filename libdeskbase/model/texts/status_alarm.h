#pragma once
// Whether a position and status record shows an alarm: the alarm-only run
// of the status texts in its least form, the alarm bits of status words 2
// and 4 (words 2 bits 15, 16 and 25-31; word 4 bits 3-31). Fragments that
// depend on settings, the device or the user's alarm shield (speed, network,
// fee, fence, disk, inputs) are not part of it.
#include "base/status_records.h"

class CDevBase;

namespace deskbase {

// The device is the one the record is shown for; the least form does not
// read it.
bool IsAlarmStatus(const _tagGPSVehicleGps& gps, CDevBase* device);

} // namespace deskbase
