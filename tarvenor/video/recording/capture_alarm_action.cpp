// The media list's alarm action settings through the alarm plug-ins.
#include "tarvenor/video/recording/capture_alarm_action.h"

#include "base/log_writer.h"
#include "base/status_records.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "tarvenor/alarm/linkage/alarm_linkage_open.h"
#include "tarvenor/alarm/store/alarm_store_records.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"

#include <wx/app.h>

#include <algorithm>
#include <cstring>

namespace capture_alarm_action {

// Fills both records from scratch, so earlier contents of the caller's variables do not reach the
// plug-ins. An unknown vehicle, or one without a device id, leaves the device id empty.
void BuildQuery(int vehicleId, int alarmType, int alarmSubType, _tagGPSVehicleAlarm& record, _tagArmActionLink& link)
{
    record = _tagGPSVehicleAlarm{};
    link = _tagArmActionLink{};
    // Alarms name their device: the vehicle's main device stands for it.
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    // At most size - 1 bytes are copied; the zeroed record supplies the closing zero, even when a
    // long id is cut.
    if (const char* device = vehicle ? COMMONVEHICLE_GetMainDevIDNO(vehicle) : nullptr)
        std::memcpy(record.szDevIDNO, device, std::min(std::strlen(device), sizeof record.szDevIDNO - 1));
    // The record holds the type in 16 bits, while the link keeps the full value.
    record.sAlarmType = static_cast<int16_t>(alarmType);
    record.sSubType = static_cast<int16_t>(alarmSubType);
    link.nVehicleID = vehicleId;
    link.nAlarmType = alarmType;
}

// Only the answer 1 counts as a filled link; otherwise the types are logged and no window opens.
bool Open(int vehicleId, int alarmType, int alarmSubType)
{
    _tagGPSVehicleAlarm record;
    _tagArmActionLink link;
    BuildQuery(vehicleId, alarmType, alarmSubType, record, link);
    if (CAlarmPluginMgr::GetInstance()->GetDevAction(record, &link) != 1) {
        CLogWriter::Write(CLogWriter::GetInstance(), 2, "CCaptureRecordList::OpenAlarmAction no plug-in for %d/%d",
                          alarmType, alarmSubType);
        return false;
    }
    // Without an application object the settings window simply gets no parent.
    OpenAlarmSetup(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, vehicleId, AlarmTypeKey(record));
    return true;
}

} // namespace capture_alarm_action
