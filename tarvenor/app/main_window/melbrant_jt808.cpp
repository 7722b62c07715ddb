// The main window's openings of the JT808 panel host: the device pane's
// pages and roll call, and the event pane's alarm handling report.
#include "base/log_writer.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"

#include <cstring>
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/devices/params/jt808_openers.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/push_data/platform_message.h"
#include "tarvenor/fleet/push_data/platform_message_text.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"

// Opens the JT808 windows that the device pane and event pane ask for. RequestJt808Panel returns
// true once the name matches and enough values came, even if the roll call then fails; false means
// the request was not taken. The two alarm openers work from an alarm record and find the vehicle
// through the record's device number.
bool CMelbrantDlg::RequestJt808Panel(const std::string& window, const std::vector<long>& values)
{
    if (window == "CDlgDB" && values.size() >= 2) {
        jt808_host::RunVehiclePanel(this, static_cast<int>(values[0]), static_cast<int>(values[1]));
        return true;
    }
    if (window == "DLL808_CallName" && !values.empty()) {
        if (!jt808_host::RollCall(COMMONMGRDEV_FindDvsDeviceByID(static_cast<int>(values[0]))))
            CLogWriter::Write(CLogWriter::GetInstance(), 2, "Roll call of device %ld: no running state", values[0]);
        return true;
    }
    return false;
}

void CMelbrantDlg::OpenAlarmHandleReport(int row)
{
    _tagGPSVehicleAlarm record{};
    if (row < 0 || !CAlarmDataManager::GetInstance()->CopyAlarm(row, record))
        return;
    // strnlen stops at the field's size, so a number that fills szDevIDNO without a terminating
    // zero is still read within bounds. A device without a vehicle gives vehicle id 0, and the
    // report opens all the same.
    const std::string device(record.szDevIDNO, strnlen(record.szDevIDNO, sizeof record.szDevIDNO));
    const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(device.c_str());
    const int vehicleId = vehicle ? COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID) : 0;
    jt808_host::RunAlarmReport(this, record, vehicleId);
}

// Subtypes outside the first and last platform message, both included, are ignored. The others are
// written to the event pane if it exists, and 29 alone also opens a window.
void CMelbrantDlg::ShowPlatformRequest(const _tagGPSVehicleAlarm& record)
{
    const int subType = record.sSubType;
    if (subType < pushdata::kPlatformMessageFirst || subType > pushdata::kPlatformMessageLast)
        return;
    if (CDlgPaneEvent* events = GetPaneEvent())
        FormatPlatformMessage(subType, record, *events);
    if (subType != 29)
        return;
    const std::string device(record.szDevIDNO, strnlen(record.szDevIDNO, sizeof record.szDevIDNO));
    const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(device.c_str());
    const int vehicleId = vehicle ? COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID) : 0;
    jt808_host::RunPlatformMessage(this, record, vehicleId);
}
