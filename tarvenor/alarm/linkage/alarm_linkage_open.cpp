// Opening the alarm linkage settings window.
#include "tarvenor/alarm/linkage/alarm_linkage_open.h"

#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "tarvenor/alarm/linkage/dlg_alarm_setup.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/alarm/store/alarm_store_records.h"

// Runs the linkage window from the stack, handing over vehicle and type before the modal run
// because its initialisation reads them. The row variant takes both from the alarm record.
void OpenAlarmSetup(wxWindow* parent, int vehicleId, int alarmTypeKey)
{
    CDlgAlarmSetup dialog(parent);
    dialog.SetDevice(vehicleId, alarmTypeKey);
    RunModal(dialog);
}

void OpenAlarmSetupForRow(CAlarmDataManager& alarms, int row, wxWindow* parent)
{
    _tagGPSVehicleAlarm record{};
    if (row < 0 || !alarms.CopyAlarm(row, record)) {
        OpenAlarmSetup(parent, -1, -1);
        return;
    }
    const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(AlarmDeviceNumber(record).c_str());
    // A device without a known vehicle gives -1, but the alarm type is still passed on.
    OpenAlarmSetup(parent, vehicle ? COMMONVEHICLE_GetDevInt(vehicle, 1) : -1, AlarmTypeKey(record));
}
