#pragma once
// The alarm action settings of a media-list entry's alarm: the alarm
// plug-ins are asked for the vehicle's action link of that alarm type.
#include "base/alarm_plugin_records.h"

#include <cstdint>

struct _tagGPSVehicleAlarm;

namespace capture_alarm_action {

// The alarm body and link that ask the plug-ins for a vehicle's action
// (device id of the vehicle's main device, type, sub-type).
void BuildQuery(int vehicleId, int alarmType, int alarmSubType, _tagGPSVehicleAlarm& record, _tagArmActionLink& link);

// Asks the plug-ins; when one fills the link, the settings window would take
// it. That window is not part of the program yet: logged. True when a
// plug-in filled the link.
bool Open(int vehicleId, int alarmType, int alarmSubType);

} // namespace capture_alarm_action
