#pragma once
// The IDNO of a vehicle's main device, the id offline tasks are kept under.

// Null when the vehicle or its main device is unknown.
const char* MainDeviceIdno(long vehicle);
