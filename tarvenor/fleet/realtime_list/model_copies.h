#pragma once
// Reads of the device and vehicle model that the fleet view makes from
// several threads: running records are copied under the model's locks
// instead of read through the record's address, so a push or a reload
// meanwhile tears nothing.
#include "base/status_records.h"

#include <functional>

namespace fleet {

// The vehicle's running record (the representative device's); false when
// the handle is no live vehicle.
bool CopyVehicleRunning(long vehicle, _GPSVehicleState& out);
// A device's running record; the device must be a vehicle's (its handle
// from COMMONVEHICLE_GetDevInfo and the like). False when it is no live device.
bool CopyDeviceRunning(long device, _GPSVehicleState& out);
// Runs work with the vehicle manager's lock held shared: handles of
// vehicles and of their devices found inside stay valid until it returns.
void WithVehicles(const std::function<void()>& work);

} // namespace fleet
