#pragma once
// The alarm types that can carry actions on one vehicle, each with its
// display text, as the host's alarm-linkage editor lists them.
#include "plugin/alarm/libpluginalarm_standard/alarm_list_records.h"

#include <map>
#include <string>

// Alarm type -> display text, ascending type.
using AlarmLinkList = std::map<int, std::wstring>;

// The list of the vehicle (a model handle) against the registered types
// (the registry's item offsets): by its devices, the server generation,
// settings 61 and 77 and its IO inputs. A type is listed once, only when it
// is registered and its text is not empty.
AlarmLinkList BuildAlarmLinkList(long vehicle, const std::map<int, int>& registered);

// The host's record of one entry.
_tagAlarmLinkInfo MakeAlarmLinkInfo(int type, const std::wstring& text);

// The list of the vehicle with that id, through callback once per entry in
// ascending type; 1 (no call) when no vehicle has the id.
int GetAlarmLinkInfo(int vehicleId, void* user, AlarmLinkInfoCallback callback);
