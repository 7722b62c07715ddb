#pragma once
// The running status panel of one device and one position record (an HTML
// fragment of labelled lines, shown as the vehicle's tooltip) and the
// one-line other-status text beside it. Texts of servers and devices in the
// panel are escaped. Handle 0 (or no live device) gives an empty text.
#include "base/status_records.h"
#include "libdeskbase/deskbase_api.h"

#include <string>

// trackPoint: the record is a point of a stored track, with the distance
// travelled along it (km), whether only that distance is shown, and the
// point's address; otherwise it is the vehicle's current state.
DESKBASE_API std::wstring COMMON_GetVehicleRunningStaus(const _tagGPSVehicleGps& gps, long device, int trackPoint,
                                                         float distanceKm, int distanceOnly,
                                                         const std::wstring& address);
DESKBASE_API std::wstring COMMON_FormatDevOtherStatus(long device, const _tagGPSVehicleGps& gps);
