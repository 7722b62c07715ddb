// The connections of the live-video views: the preview pane's host, the
// hosts of the other windows' views, the colour page's way to the focus cell
// and the offline-device tip.
#include "tarvenor/app/wiring/wire_preview.h"

#include "controls/window/messaging.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/static_object.h"
#include "platform/local_clock.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/wiring/main_window_setting_target.h"
#include "tarvenor/app/wiring/wiring.h"
#include "tarvenor/app/work_area/dlg_main.h"
#include "tarvenor/app/work_area/dlg_pane_cam.h"
#include "tarvenor/app/work_area/video_color_forward.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/panes/event_info.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/video/polling/dlg_polling.h"

#include <algorithm>
#include <vector>

#include <wx/weakref.h>

namespace wiring {

namespace {

constexpr int kViewTipSeconds = 5;
constexpr int kOfflineTipSeconds = 5;

// The main window whose preview the process-wide ways lead to.
wxWeakRef<CMelbrantDlg> g_previewOwner;
const CMelbrantDlg* g_previewOwnerAddress = nullptr;

bool IsFullScreen() { return CStaticObject<CLayoutMgr>::GetInstance()->IsFullScreen() != 0; }

CMelbrantDlg* MainWindowOf(const wxWeakRef<CDlgMain>& workArea)
{
    return workArea ? dynamic_cast<CMelbrantDlg*>(wxGetTopLevelParent(workArea.get())) : nullptr;
}

// The voice page talks to a vehicle's talk device.
int TalkDeviceOf(int vehicleId)
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    const long device = vehicle ? COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_LAST_MOUDLE0) : 0;
    return device ? COMMONDEV_GetDevInt(device, DEV_INT_ID) : 0;
}

void SetVoiceHooks(CDlgPanePreview::Host& host, const wxWeakRef<CDlgMain>& workArea)
{
    const auto cam = [workArea]() -> CDlgPaneCam* { return workArea ? workArea->GetPaneCam() : nullptr; };
    host.confirmEndVoipCall = [cam] {
        CDlgPaneCam* pane = cam();
        return !pane || pane->ConfirmEndVoipCall() != 0;
    };
    host.startVoipCall = [cam](int vehicleId, int mode, int channel) {
        const int device = TalkDeviceOf(vehicleId);
        if (CDlgPaneCam* pane = cam(); pane && device)
            pane->StartVoipCall(device, mode, channel);
    };
    host.hangUpVoipCall = [cam](int) {
        if (CDlgPaneCam* pane = cam())
            pane->HangUpVoipCall();
    };
    host.endVoipCall = [cam] {
        CDlgPaneCam* pane = cam();
        if (!pane || !pane->IsVoipInCall())
            return false;
        pane->EndVoipCall();
        return true;
    };
    host.monitorFromCell = [cam](int vehicleId, int mode, int channel) {
        const int device = TalkDeviceOf(vehicleId);
        if (CDlgPaneCam* pane = cam(); pane && device)
            pane->MonitorFromCell(device, mode, channel);
    };
}

// The colour page's record to the preview of the connected main window; the
// page is answered (0x402) once the record was dealt with.
void SendColourToPreview(const video_color_rules::VideoColor& colour, wnd::TargetId answerTo)
{
    auto answer = [answerTo] { wnd::Post(answerTo, video_color_forward::kMsgColorAnswered, 0, 0); };
    CDlgPanePreview* preview = g_previewOwner ? g_previewOwner->GetPanePreview() : nullptr;
    if (!preview) {
        answer();
        return;
    }
    preview->SetVideoColor(colour, answer);
}

void ShowOfflineTip(const std::wstring& title, const std::wstring& text)
{
    if (CMelbrantDlg* main = g_previewOwner.get())
        main->ShowPopupTip(text, title, true, kOfflineTipSeconds);
}

// A row of the main window's event pane, at the local time.
void AddEventRow(CMelbrantDlg* main, int kind, int flag, const std::wstring& text)
{
    CDlgPaneEvent* events = main ? main->GetPaneEvent() : nullptr;
    if (!events)
        return;
    _tagEventInfo* entry = EventPool().Alloc();
    *entry = _tagEventInfo{};
    entry->time = platform::GetLocalTime();
    entry->kind = static_cast<uint32_t>(kind);
    entry->warn = flag;
    entry->text = text;
    events->InsertEventRow(entry, 0);
}

// Settings 24 and 25 again in every cell of the main window's video pages:
// the preview pane's, the record playback's and the polling window's.
void ApplyToAllVideoPages(CMelbrantDlg* main, void (CDlgPaneView::*apply)())
{
    if (!main)
        return;
    std::vector<CDlgPaneView*> pages = CMainWindowSettingTarget::VideoPagesOf(main);
    CDlgPolling* polling = main->GetPollingDlg();
    CDlgPaneView* pollingView = polling ? polling->GetPaneView() : nullptr;
    if (pollingView && std::find(pages.begin(), pages.end(), pollingView) == pages.end())
        pages.push_back(pollingView);
    for (CDlgPaneView* page : pages)
        (page->*apply)();
}

template <typename HostT, typename MainOf>
void SetDisplaySettingHooks(HostT& host, MainOf mainOf)
{
    host.applyAspectToAllCells = [mainOf] { ApplyToAllVideoPages(mainOf(), &CDlgPaneView::ApplyAspect); };
    host.applyPlayPriorityToAllCells = [mainOf] {
        ApplyToAllVideoPages(mainOf(), &CDlgPaneView::ApplyPlayPriority);
    };
}

} // namespace

CDlgPanePreview::Host PreviewPaneHost(CDlgMain& workArea)
{
    const wxWeakRef<CDlgMain> area(&workArea);
    CDlgPanePreview::Host host;
    host.isFullScreen = &IsFullScreen;
    host.toggleFullScreen = [area] {
        if (CMelbrantDlg* main = MainWindowOf(area))
            main->ToggleFullScreen();
    };
    // The pages' notices (no video for PTZ, digital PTZ or colour).
    host.showPopupTip = [area](const std::wstring& text, const std::wstring& title) {
        if (CMelbrantDlg* main = MainWindowOf(area))
            main->ShowPopupTip(text, title, false, kViewTipSeconds);
    };
    // A cell's stream failures.
    host.addEvent = [area](int kind, int flag, const std::wstring& text) {
        AddEventRow(MainWindowOf(area), kind, flag, text);
    };
    SetVoiceHooks(host, area);
    SetDisplaySettingHooks(host, [area] { return MainWindowOf(area); });
    return host;
}

CDlgPaneView::Host MainWindowViewHost(CMelbrantDlg& main)
{
    const wxWeakRef<CMelbrantDlg> owner(&main);
    CDlgPaneView::Host host;
    host.toggleFullScreen = [owner] {
        if (owner)
            owner->ToggleFullScreen();
    };
    host.showPopupTip = [owner](const std::wstring& text, const std::wstring& title) {
        if (owner)
            owner->ShowPopupTip(text, title, false, kViewTipSeconds);
    };
    host.addEvent = [owner](int kind, int flag, const std::wstring& text) { AddEventRow(owner.get(), kind, flag, text); };
    SetDisplaySettingHooks(host, [owner] { return owner.get(); });
    return host;
}

void ConnectPreview(CMelbrantDlg& main)
{
    g_previewOwner = &main;
    g_previewOwnerAddress = &main;
    video_color_forward::SetHandler(&SendColourToPreview);
    SetPopupTipShower(&ShowOfflineTip);
}

void DisconnectPreview(CMelbrantDlg& main)
{
    // A later main window may have taken the ways over.
    if (g_previewOwnerAddress != &main)
        return;
    video_color_forward::SetHandler({});
    SetPopupTipShower(nullptr);
    g_previewOwner = nullptr;
    g_previewOwnerAddress = nullptr;
}

} // namespace wiring
