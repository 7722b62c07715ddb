#pragma once
// The model properties and settings the alarm store and classes read, named once.
#include "libdeskbase/settings/config_ini.h"

namespace alarmreads {

// Device integer properties.
constexpr int kDeviceId = 1;
constexpr int kDeviceCanSnapshot = 56;
constexpr int kDeviceCanListen = 58;
constexpr int kDeviceCanText = 59;
// Vehicle integer and string properties.
constexpr int kVehicleId = 1;
constexpr int kVehicleName = 1;
constexpr int kVehicleInputName = 6;
constexpr int kVehiclePlateColour = 26;
// Vehicle device selector: the main device.
constexpr int kMainDevice = 1;

inline CConfigPelquinINI* Settings() { return CStaticObject<CConfigPelquinINI>::GetInstance(); }

} // namespace alarmreads
