// The connections of the device administration windows: the SMS windows
// reach the main window's device pane, the resource search's SMS button the
// main window's SMS sending window, the cost statistics its bottom bar.
#include "tarvenor/app/wiring/wire_devices.h"

#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/wiring/wiring.h"
#include "tarvenor/app/work_area/dlg_bottom.h"
#include "tarvenor/devices/send/sms_window_openers.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/res_search/dlg_res_search.h"

#include <wx/weakref.h>

namespace wiring {

namespace {

// Builds three callbacks that share one lookup from a weak window reference to the device pane,
// made anew at each call. Once the window or the pane is gone, the flag reads as 0 and setting or
// resetting does nothing.
SmsPaneLink DevicePaneLinkOf(CMelbrantDlg& main)
{
    auto pane = [weak = wxWeakRef<CMelbrantDlg>(&main)]() -> CDlgPaneDev* {
        return weak ? weak->GetPaneDev() : nullptr;
    };
    SmsPaneLink link;
    // Each callback captures its own copy of the lookup, so the link does not depend on this
    // function's locals.
    link.getFlag = [pane] {
        CDlgPaneDev* dev = pane();
        return dev ? dev->GetSendMsgFlag() : 0;
    };
    link.setFlag = [pane](int flag) {
        if (CDlgPaneDev* dev = pane())
            dev->SetSendMsgFlag(flag);
    };
    link.reset = [pane] {
        if (CDlgPaneDev* dev = pane())
            dev->ResetSendMsgState();
    };
    return link;
}

} // namespace

void ConnectDevices(CMelbrantDlg& main)
{
    main.SmsWindows().SetPaneLink(DevicePaneLinkOf(main));
    // This slot belongs to the whole program, not to one window, so it holds the main window
    // weakly and does nothing after its destruction.
    ressearch::ProgramSmsWindow() = [weak = wxWeakRef<CMelbrantDlg>(&main)](int vehicleId) {
        if (weak)
            weak->SmsWindows().AddSmsVehicle(weak.get(), vehicleId);
    };
}

void DisconnectDevices(CMelbrantDlg& main)
{
    ressearch::ProgramSmsWindow() = nullptr;
    // An empty link replaces the callbacks set in ConnectDevices.
    main.SmsWindows().SetPaneLink({});
}

dev_costs_open::ShowStatistics CostStatisticsOf(CMelbrantDlg& main)
{
    return [weak = wxWeakRef<CMelbrantDlg>(&main)](int page, const std::vector<long>& vehicles,
                                                  const std::wstring& caption) {
        // The bar is looked up when the statistics are shown, not when the function is handed out.
        if (CDlgBottom* bottom = weak ? weak->GetBottom() : nullptr)
            bottom->ForwardToRealBottom(page, vehicles, wxString(caption));
    };
}

} // namespace wiring
