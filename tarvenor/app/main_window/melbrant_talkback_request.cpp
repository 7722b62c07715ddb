// The main window's part in talkback requests: an arriving request is
// queued and the request window (made on first use, kept when closed) is
// brought to the front; the window starts calls, opens video and plays its
// prompt through the main window.
#include "tarvenor/app/main_window/melbrant_dlg.h"

#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/talkback/request_talkback_mgr.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "platform/code_page.h"
#include "tarvenor/shell/services/child_windows.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"
#include "tarvenor/video/voice/requests/dlg_request_tb.h"
#include "tarvenor/video/voice/requests/request_tb_rules.h"
#include "tarvenor/video/voice/sessions/voice_talkback.h"

// The cast gives null both when no window has the id and when the window found is of another
// class.
CDlgRequestTB* CMelbrantDlg::GetRequestTBDlg() const
{
    return dynamic_cast<CDlgRequestTB*>(wxWindow::FindWindowById(CDlgRequestTB::kTemplateId, this));
}

// An existing window is reused with the callbacks it was given at creation, so the host is filled
// in only when a new one is made.
CDlgRequestTB* CMelbrantDlg::ShowRequestTBDlg()
{
    CDlgRequestTB* window = GetRequestTBDlg();
    if (!window) {
        CDlgRequestTB::Host host;
        host.startVoip = [this](int deviceId) { PostStartVoipCall(deviceId); };
        // The preview pane is looked up at each call instead of being captured, so the request
        // does nothing while there is no pane.
        host.openVehicleVideo = [this](int vehicleId, int channel, int mainStreamFlag) {
            if (CDlgPanePreview* preview = GetPanePreview())
                preview->OpenDeviceVideo(vehicleId, channel, mainStreamFlag);
        };
        host.playPrompt = [this](const std::wstring& file) {
            PlayAlarmSound(CStaticObject<CMgrConfig>::GetInstance()->GetAlarmWavPath() + file, 1);
        };
        window = new CDlgRequestTB(this, std::move(host));
    }
    main_children::ShowDialogForeground(window, false);
    return window;
}

// The facts are gathered first and DecideArrival judges them. A request it does not take leaves
// the main window and the queue untouched.
void CMelbrantDlg::OnTalkbackRequest(const std::string& deviceIdno)
{
    const long device = COMMONMGRDEV_FindDvsDeviceByIDNO(deviceIdno.c_str());
    const std::wstring idno = platform::AnsiToWide(deviceIdno);
    const bool layoutShows = CStaticObject<CLayoutMgr>::GetInstance()->IsShowTalkback() != 0;
    // The order of the conditions matters: the talkback session is asked about the device only
    // when the layout shows talkback and the device is known.
    const bool inTalkback = layoutShows && device != 0 && CVoiceTalkback::GetInstance()->IsDevice(idno);
    const bool showWindow =
        CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_IS_PROC_DEV_REQUEST) != 0;
    const request_tb_rules::Arrival arrival =
        request_tb_rules::DecideArrival(layoutShows, device != 0, inTalkback, showWindow);
    if (!arrival.take)
        return;
    // A minimized main window is restored for every request taken, even when the request window is
    // not going to be shown.
    if (IsIconized())
        Iconize(false);
    // The request is queued under the device's numeric ID, before the window comes up, so it is
    // already in the queue when the window is shown.
    CStaticObject<CRequestTalkbackMgr>::GetInstance()->InsertRequest(COMMONDEV_GetDevInt(device, DEV_INT_ID));
    if (arrival.showWindow)
        ShowRequestTBDlg();
}
