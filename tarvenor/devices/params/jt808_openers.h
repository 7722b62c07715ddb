#pragma once
// Where the program opens the JT808 panel host: the device pane's pages and
// roll call, the check-post answer, the alarm handling form and the event
// pane's alarm handling report; and the panel's start-up.
#include "base/status_records.h"

#include <string>

class wxWindow;

namespace jt808_host {

// Start-up: the panel's language path, and the check-post answer window and
// the alarm handling form installed in their seams.
void StartUp();
void InstallOpeners();
void RemoveOpeners();
// The folder of the panel's language files for the current language.
std::string LangPath();

// The device pane's pages: the host of a kind for a vehicle, modally.
int RunVehiclePanel(wxWindow* parent, int kind, int vehicleId);
// Alarm handling (kind 11) of records; the state the panel reported.
int RunAlarmHandling(wxWindow* parent, const _tagGPSVehicleAlarm* records, int count);
// The alarm handling report (kind 35) of one alarm and its vehicle.
int RunAlarmReport(wxWindow* parent, const _tagGPSVehicleAlarm& record, int vehicleId);
// A platform message of sub-type 29 (kind 34) with its alarm record.
int RunPlatformMessage(wxWindow* parent, const _tagGPSVehicleAlarm& record, int vehicleId);
// Roll call of a device (handle): false when it has no running state.
bool RollCall(long device);
// Roll-call replies the panel gave so far (the last device id text).
int RollCallReplies();
std::string LastRollCallDevice();

} // namespace jt808_host
