// The program's answers to the alarm store's dispatch: the vehicle picker
// and the main window's dispatch window, put in mode 1 for the alarm.
#include "tarvenor/alarm/linkage/linkage_window_support.h"
#include "tarvenor/alarm/store/alarm_store_records.h"
#include "tarvenor/app/wiring/program_store_links.h"
#include "tarvenor/devices/send/dlg_send_cmd.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "platform/code_page.h"

#include <wx/textctrl.h>

#include <cstring>

namespace store_dispatch {

// The alarm's id as a terminated text (the record's field may fill all 36 bytes).
std::string AlarmIdText(const AlarmIdKey& alarmId)
{
    return std::string(alarmId.bytes.data(), strnlen(alarmId.bytes.data(), alarmId.bytes.size()));
}

} // namespace store_dispatch

bool CProgramStoreLinks::PickVehicles(std::vector<int>& vehicleIds)
{
    return linkage_support::PickVehicles(vehicleIds);
}

bool CProgramStoreLinks::SetDispatchAlarm(const AlarmIdKey& alarmId)
{
    CDlgSendCMD* dialog = m_main ? m_main->GetSendCmdDlg() : nullptr;
    if (!dialog)
        return true; // nothing to show
    dialog->SetMode(1);
    dialog->SetRelatedAlarm(store_dispatch::AlarmIdText(alarmId).c_str());
    return dialog->IsVisible();
}

void CProgramStoreLinks::ShowDispatch(const AlarmDispatchTargets& targets)
{
    CDlgSendCMD* dialog = m_main ? m_main->GetSendCmdDlg() : nullptr;
    if (!dialog || dialog->IsVisible())
        return;
    std::vector<mapcontainer::SendCmdTarget> rows;
    rows.reserve(targets.vehicles.size());
    for (const AlarmDispatchTargets::Vehicle& vehicle : targets.vehicles) {
        mapcontainer::SendCmdTarget row;
        row.vehicleId = vehicle.id;
        mapcontainer::PutTargetName(row, platform::WideToUtf16(vehicle.name));
        rows.push_back(row);
    }
    dialog->SetTargetPosition(targets.longitude, targets.latitude);
    dialog->FillDeviceList(rows);
    dialog->CentreAndShow();
    if (wxTextCtrl* input = dialog->InputCtrl())
        input->SetFocus();
}
