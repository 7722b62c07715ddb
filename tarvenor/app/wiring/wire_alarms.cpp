// The connections of the alarm windows: the linkage window's listen button
// plays through the main window's alarm sound, and the alarm query's batch
// handling runs the JT808 alarm-handling host.
#include "tarvenor/alarm/linkage/dlg_alarm_setup.h"
#include "tarvenor/alarm/query/dlg_alarm_query.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/wiring/wiring.h"
#include "tarvenor/devices/params/jt808_openers.h"

#include <wx/weakref.h>

namespace wiring {

namespace {

// The main window whose connections are in place; only it takes them away.
const CMelbrantDlg* g_alarmsOwner = nullptr;

} // namespace

void ConnectAlarms(CMelbrantDlg& main)
{
    g_alarmsOwner = &main;
    CDlgAlarmSetup::SetSoundPlayer([weak = wxWeakRef<CMelbrantDlg>(&main)](const std::wstring& file, int count) {
        if (weak)
            weak->PlayAlarmSound(file, count);
    });
    CDlgAlarmQuery::SetBatchHandler([](wxWindow* parent, const std::vector<_tagGPSVehicleAlarm>& records) {
        return jt808_host::RunAlarmHandling(parent, records.data(), static_cast<int>(records.size()));
    });
}

void DisconnectAlarms(CMelbrantDlg& main)
{
    if (g_alarmsOwner != &main)
        return;
    CDlgAlarmQuery::SetBatchHandler(nullptr);
    CDlgAlarmSetup::SetSoundPlayer(nullptr);
    g_alarmsOwner = nullptr;
}

} // namespace wiring
