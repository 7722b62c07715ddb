// The connections of the settings windows and the customisation tool: the
// alarm and oil pages of the work area's settings page, the pages' reach
// into the main window above them, and the edition hooks' picture frame
// and downloads.
#include "tarvenor/app/wiring/wire_settings.h"

#include "controls/trees/dg_tree_ctrl.h"
#include "controls/window/messaging.h"
#include "tarvenor/alarm/linkage/dlg_linkage_alarm.h"
#include "tarvenor/alarm/shield/dlg_alarm_shiled_set.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/wiring/custom_style_color_refresh.h"
#include "tarvenor/app/wiring/main_window_setting_target.h"
#include "tarvenor/app/wiring/wiring.h"
#include "tarvenor/app/work_area/dlg_bottom.h"
#include "tarvenor/app/work_area/dlg_main.h"
#include "tarvenor/app/work_area/dlg_other_set.h"
#include "tarvenor/app/work_area/dlg_top_tag.h"
#include "tarvenor/devices/settings/dlg_oil_resistance.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/device_pane/pane_dev_messages.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/mapobj/map_marker_list_data.h"
#include "tarvenor/shell/services/edition_hooks.h"
#include "tarvenor/shell/settings/settings_main_window.h"
#include "tarvenor/shell/settings/settings_pages.h"
#include "tarvenor/track/page/dlg_pane_track_new.h"
#include "tarvenor/video/cells/pv_frame_wnd.h"
#include "tarvenor/video/records/search_page/dlg_rec_search.h"
#include "tarvenor/video/snapshots/file_downloads.h"

#include <map>
#include <memory>

namespace wiring {

namespace {

using settings_main::TopBarWindow;

// Fills the process-wide settings hooks while at least one CSettingsLinks lives: the makers of the
// alarm and oil pages, the settings pages' way into the main window, and the edition's picture
// frame and downloader. A settings page passes itself to the one shared interface object, and each
// call climbs from that page to its main window before acting. ConnectSettings keeps one holder
// per main window; the first holder installs the hooks and the last one removes them. The holder
// count and the map are plain globals with no lock, so holders must be made and dropped on one
// thread.
constexpr int kPictureFileType = 1; // the whole-file download's picture kind

CMelbrantDlg* MainAbove(wxWindow* page) { return CMainWindowSettingTarget::MainWindowOf(page); }

uint32_t TopBarMessage(TopBarWindow window)
{
    // There is no default case, so a new TopBarWindow value falls through to 0 below until it gets
    // its own message here.
    switch (window) {
    case TopBarWindow::ChangePassword: return CDlgTopTag::UM_CHANGE_PASSWORD;
    case TopBarWindow::DeviceConfig: return CDlgTopTag::UM_DEVICE_CONFIG;
    case TopBarWindow::About: return CDlgTopTag::UM_SHOW_ABOUT;
    }
    return 0;
}

// Each call finds the main window above the page it is given, as the pages
// did themselves; a page in none changes nothing there.
class CMainSettingsWindow final : public settings_main::ISettingsMainWindow {
public:
    std::unique_ptr<changed_setting::ITarget> SettingTargetFor(wxWindow* page) override
    {
        // The caller owns the returned target. A null result means the page sits in no main
        // window, so callers must test it.
        CMelbrantDlg* main = MainAbove(page);
        return main ? std::make_unique<CMainWindowSettingTarget>(main) : nullptr;
    }

    std::unique_ptr<custom_style_color::IRefreshTarget> ColorRefreshFor(wxWindow* page) override
    {
        CMelbrantDlg* main = MainAbove(page);
        return main ? std::make_unique<CStyleColorMainRefresh>(*main) : nullptr;
    }

    void OpenTopBarWindow(wxWindow* page, TopBarWindow window) override
    {
        CMelbrantDlg* main = MainAbove(page);
        // The main window and its top bar may each be missing; either way the request is dropped.
        if (CDlgTopTag* bar = main ? main->GetTopTag() : nullptr)
            wnd::Send(bar->GetTargetId(), TopBarMessage(window));
    }

    int HiddenMapKinds() override { return CMapMarkerListData::GetInstance()->GetHiddenKinds(); }

    void SetHiddenMapKinds(wxWindow* page, int mask) override
    {
        // The mask goes into the process-wide list before the page is looked up, so it is kept
        // even when no main window is found, and the list already holds it when the event pane
        // refreshes its markers.
        CMapMarkerListData::GetInstance()->SetHiddenKinds(mask);
        CMelbrantDlg* main = MainAbove(page);
        if (CDlgPaneEvent* events = main ? main->GetPaneEvent() : nullptr)
            events->RefreshMarkerList();
    }

    void ClearDeviceTree(wxWindow* page) override
    {
        CMelbrantDlg* main = MainAbove(page);
        CDlgPaneDev* pane = main ? main->GetPaneDev() : nullptr;
        // Reached only when the main window, its device pane and the pane's tree all exist; the
        // chain stops at the first null.
        if (CDGTreeCtrl* tree = pane ? pane->GetTree() : nullptr)
            tree->DeleteAllItems();
    }

    void ReloadDeviceTree(wxWindow* page) override
    {
        CMelbrantDlg* main = MainAbove(page);
        if (CDlgPaneDev* pane = main ? main->GetPaneDev() : nullptr)
            wnd::Post(pane->GetTargetId(), panedev::UM_DEVICES_RELOADED, 0, 0);
    }

    void RestartLayout(wxWindow* page) override
    {
        // Each part below is tested separately, so a missing one is skipped without stopping the
        // rest.
        CMelbrantDlg* main = MainAbove(page);
        if (!main)
            return;
        if (CDlgMain* area = main->GetWorkArea())
            area->Start();
        if (CDlgTopTag* top = main->GetTopTag())
            top->RefreshAfterLogin();
        if (CDlgBottom* bottom = main->GetBottom())
            bottom->RefreshAfterLogin();
        if (CDlgOtherSet* launcher = main->GetOtherSet())
            launcher->ApplyPrivileges();
        // GetRecSearch does not return this concrete type, so the cast picks it out; a null page
        // or one of another class gives null and is skipped.
        if (auto* records = dynamic_cast<CDlgRecSearch*>(main->GetRecSearch()))
            records->Start();
        if (CDlgPaneTrackNew* track = main->GetTrackPage())
            track->Start();
    }

    bool ShowCapturePlan(wxWindow* page) override
    {
        CMelbrantDlg* main = MainAbove(page);
        // False tells the caller that no main window was there to show the plan.
        if (!main)
            return false;
        main->ShowCapturePlan();
        return true;
    }
};

// This object has no state of its own, so one serves the pages of all main windows. Its address
// also lets RemoveLinks recognise its own registration.
CMainSettingsWindow g_mainSettingsWindow;
// Number of living CSettingsLinks. With two main windows and one separate holder it is 3, and the
// hooks stay until it is back at 0.
int g_linkHolders = 0;
// Never destroyed: a main window still connected at exit leaves its links alone.
std::map<const CMelbrantDlg*, std::unique_ptr<CSettingsLinks>>& MainWindowLinks()
{
    // A plain static map would destroy its remaining holders at exit and so run RemoveLinks, which
    // calls into singletons that may already be gone.
    static auto* links = new std::map<const CMelbrantDlg*, std::unique_ptr<CSettingsLinks>>();
    return *links;
}

// Edition 16: its picture frame is a preview cell of its own that shows each
// picture the queue downloaded (one picture file) under the picture's title;
// the queue downloads through the media library's whole-file download.
wxWindow* MakePictureFrame(wxWindow* parent, int id, const std::wstring& title)
{
    auto* frame = new CPVFrameWnd(parent, nullptr, 0, id);
    frame->SetTitleText(title);
    frame->OnMessage(CPictureDownQueue::UM_SHOW_PICTURE, [frame](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        // Take moves the picture into the local pointer, which frees it when the block ends. A
        // message without such a payload changes nothing.
        if (const std::unique_ptr<ShownPicture> shown = payload.Take<ShownPicture>()) {
            frame->OpenPictureFile(shown->path);
            // An untitled picture leaves the caption as it was: the title of the last titled
            // picture, or the one given at creation.
            if (!shown->title.empty())
                frame->SetTitleText(shown->title);
        }
        return LRESULT(0);
    });
    return frame;
}

void InstallEditionHooks()
{
    CVersionForUndefine* hooks = CVersionForUndefine::GetInstance();
    hooks->SetFrameMaker(&MakePictureFrame);
    // The factory makes a new downloader on each call, with the picture kind fixed here.
    hooks->SetDownloaderFactory([] { return snapshot_downloads::Make(kPictureFileType); });
    hooks->SetNames(CPictureDownQueue::ModelNames());
}

void RemoveEditionHooks()
{
    // Only the maker and the factory are emptied. The model names stay set, and the next install
    // sets them again.
    CVersionForUndefine* hooks = CVersionForUndefine::GetInstance();
    hooks->SetFrameMaker({});
    hooks->SetDownloaderFactory({});
}

void InstallLinks()
{
    InstallEditionHooks();
    // The second function of each pair runs on the page's first selection; the alarm pages leave
    // it empty because they need no such step.
    SetSettingsPageMaker(SettingsPageKind::AlarmLinkage,
                         {[](wxWindow* parent) { return new CDlgLinkageAlarm(parent); }, {}});
    SetSettingsPageMaker(SettingsPageKind::AlarmShield,
                         {[](wxWindow* parent) { return new CDlgAlarmShiledSet(parent); }, {}});
    // Its tables are fetched when the page is first selected.
    SetSettingsPageMaker(SettingsPageKind::OilSensor,
                         {[](wxWindow* parent) { return new CDlgOilResistance(parent, false); },
                          [](wxWindow* page) {
                              if (auto* oil = dynamic_cast<CDlgOilResistance*>(page))
                                  oil->StartQuery();
                          }});
    settings_main::SetSettingsMainWindow(&g_mainSettingsWindow);
}

void RemoveLinks()
{
    // An empty pair takes the maker away. This list must name the same kinds as InstallLinks, or a
    // maker would outlast the last holder.
    for (SettingsPageKind kind : {SettingsPageKind::AlarmLinkage, SettingsPageKind::AlarmShield,
                                  SettingsPageKind::OilSensor})
        SetSettingsPageMaker(kind, {});
    // Another interface may have been registered since the install; it is left in place.
    if (settings_main::GetSettingsMainWindow() == &g_mainSettingsWindow)
        settings_main::SetSettingsMainWindow(nullptr);
    RemoveEditionHooks();
}

} // namespace

CSettingsLinks::CSettingsLinks()
{
    // The test uses the count before the increment, so only the step from 0 to 1 installs.
    if (g_linkHolders++ == 0)
        InstallLinks();
}

CSettingsLinks::~CSettingsLinks()
{
    // The test uses the count after the decrement, so only the step from 1 to 0 removes.
    if (--g_linkHolders == 0)
        RemoveLinks();
}

void ConnectSettings(CMelbrantDlg& main)
{
    // The index operator adds an empty entry on the first connect. A repeated connect finds the
    // holder and leaves the count alone, so a single DisconnectSettings undoes both.
    std::unique_ptr<CSettingsLinks>& links = MainWindowLinks()[&main];
    if (!links)
        links = std::make_unique<CSettingsLinks>();
}

// The links stay while another main window or holder has them.
void DisconnectSettings(CMelbrantDlg& main) { MainWindowLinks().erase(&main); }

} // namespace wiring
