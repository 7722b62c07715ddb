#pragma once
// The position and status record (_tagGPSVehicleGps, _GPSVehicleState and
// the packed time _tagGPSTime, declared with the wire records in
// base/status_records.h) and the small tests on it.
#include "base/status_records.h"
#include "libdeskbase/deskbase_api.h"

// 1 when the fix-valid bit (uiStatus1 bit 0) is set and longitude and
// latitude are both non-zero.
DESKBASE_API int IsValidGPS(const _tagGPSVehicleGps& gps);
// uiStatus2 bit 18: the coordinates are the last valid fix (0 or 1).
DESKBASE_API int IsValidLastGPS(const _tagGPSVehicleGps& gps);
// IsValidGPS and not the last valid fix. False for null.
DESKBASE_API bool IsValidCurrentGPS(const _tagGPSVehicleGps* gps);

// Parked with ACC on for more than 180 s at a current fix. 0 for null.
DESKBASE_API int COMMON_IsStopAndAccOn(const _tagGPSVehicleGps* gps);
// Parked with ACC off at a current fix. 0 for null.
DESKBASE_API int COMMON_IsStopAndAccOff(const _tagGPSVehicleGps* gps);

// State codes: 1 normal, 2 offline, 3 alarm, 4 idling.
enum EDevStateCode { DEV_STATE_NORMAL = 1, DEV_STATE_OFFLINE = 2, DEV_STATE_ALARM = 3, DEV_STATE_IDLING = 4 };
// 3 with an alarm; else 4 when ACC on, parked and nStateDuration > 180
// (no valid fix needed); else 1. A null record counts as all zero.
DESKBASE_API int COMMON_SGetDevStatusNoOnline(const _tagGPSVehicleGps* gps, int alarm);
// 0 for device handle 0 (or a handle that is no live device); 2 when the
// device is offline; else COMMON_SGetDevStatusNoOnline.
DESKBASE_API int COMMON_SGetDevStatus(const _tagGPSVehicleGps* gps, int alarm, long dev);

// Units of the record.
inline double GpsSpeedKmh(const _tagGPSVehicleGps& g) { return (g.uiSpeedFuel & 0x3FFFu) / 10.0; }
inline double GpsFuel(const _tagGPSVehicleGps& g) { return (g.uiSpeedFuel >> 14) / 100.0; }
inline double GpsMileageKm(const _tagGPSVehicleGps& g) { return g.uiMileage / 1000.0; }
inline int GpsHeading(const _tagGPSVehicleGps& g) { return static_cast<int>(g.uiDirection & 0x1FFu); }
inline double GpsSecondSpeedKmh(const _tagGPSVehicleGps& g) { return ((g.uiDirection >> 16) & 0x3FFFu) / 10.0; }
inline double GpsTemperature(const _tagGPSVehicleGps& g, int i) { return g.sTemperature[i & 3] / 10.0; }
