#pragma once
// Opening the alarm linkage settings window: from the top bar and the
// launcher without a vehicle, from the alarm list with the row's vehicle and
// alarm type.
class CAlarmDataManager;
class wxWindow;

// Runs the window modally; vehicleId and alarmTypeKey -1 for none.
void OpenAlarmSetup(wxWindow* parent, int vehicleId, int alarmTypeKey);
// With the vehicle and alarm type of the alarm list's row.
void OpenAlarmSetupForRow(CAlarmDataManager& alarms, int row, wxWindow* parent);
