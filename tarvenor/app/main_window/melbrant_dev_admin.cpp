// The main window's device administration windows that it keeps from first
// use until it closes: the dispatch command window and the device
// information window.
#include "tarvenor/app/main_window/melbrant_dlg.h"

#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "platform/code_page.h"
#include "tarvenor/devices/send/dlg_send_cmd.h"
#include "tarvenor/devices/status/dlg_dev_info.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/map_pane/map_container_services.h"
#include "tarvenor/shell/services/child_windows.h"

void CMelbrantDlg::LinkSendCmdWindow()
{
    // The map container and the resource search reach the same window; the
    // container copies its services when it is made, so this comes first.
    wxWeakRef<CMelbrantDlg> self(this);
    mapcontainer::DefaultMapContainerServices().sendCmdWindow = [self]() -> mapcontainer::ISendCmdWindow* {
        return self ? self->GetSendCmdDlg() : nullptr;
    };
}

CDlgSendCMD* CMelbrantDlg::GetSendCmdDlg()
{
    wxWindow* window = main_children::CreateOnDemand(m_pSendCmd, this, false, false, [](wxWindow* parent) {
        return static_cast<wxWindow*>(new CDlgSendCMD(parent));
    });
    return dynamic_cast<CDlgSendCMD*>(window);
}

CDlgDevInfo* CMelbrantDlg::ShowDevInfoDlg(int deviceId)
{
    wxWindow* window = main_children::CreateOnDemand(m_pDevInfo, this, false, false, [](wxWindow* parent) {
        return static_cast<wxWindow*>(new CDlgDevInfo(parent));
    });
    auto* dialog = dynamic_cast<CDlgDevInfo*>(window);
    if (!dialog)
        return nullptr;
    dialog->ShowDevice(deviceId);
    main_children::ShowDialogForeground(dialog, !dialog->IsShown());
    return dialog;
}

bool CMelbrantDlg::RequestDevAdmin(const std::string& window, const std::vector<long>& values)
{
    if (window == "CDlgDevInfo" && values.size() == 1) {
        ShowDevInfoDlg(static_cast<int>(values[0]));
        return true;
    }
    if (window == "ShowSendCmdForDevices") {
        CDlgSendCMD* dialog = GetSendCmdDlg();
        if (!dialog)
            return true;
        if (!dialog->IsShown()) {
            // The vehicle selected in the device tree, no position.
            std::vector<mapcontainer::SendCmdTarget> targets;
            CDlgPaneDev* pane = GetPaneDev();
            const int vehicleId = pane ? pane->GetLastSelectedVehicle() : 0;
            if (const long vehicle = vehicleId > 0 ? COMMONMGRVEHI_FindDvsDeviceByID(vehicleId) : 0) {
                mapcontainer::SendCmdTarget target;
                target.vehicleId = vehicleId;
                const std::u16string name =
                    platform::WideToUtf16(COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME)).substr(0, 31);
                std::copy(name.begin(), name.end(), target.name);
                targets.push_back(target);
            }
            dialog->SetTargetPosition(0, 0);
            dialog->FillDeviceList(targets);
        }
        main_children::ShowDialogForeground(dialog, !dialog->IsShown());
        return true;
    }
    return false;
}
