// The effects of changed settings on the main window's panes, pages and bars.
#include "tarvenor/app/wiring/main_window_setting_target.h"

#include "controls/skin/cx_button.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/work_area/dlg_bottom.h"
#include "tarvenor/app/work_area/dlg_main.h"
#include "tarvenor/app/work_area/dlg_pane_cam.h"
#include "tarvenor/app/work_area/dlg_pane_nav.h"
#include "tarvenor/app/work_area/dlg_top_tag.h"
#include "tarvenor/devices/status/dlg_dev_status.h"
#include "tarvenor/fleet/areas/dlg_dev_search_fence_multi.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/track/control/dlg_pane_track_back_control.h"
#include "tarvenor/track/page/dlg_pane_track_new.h"
#include "tarvenor/video/grid/dlg_pane_view.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"
#include "tarvenor/video/records/search_page/dlg_rec_search.h"
#include "tarvenor/video/records/search_page/dlg_rec_search_condition.h"
#include "tarvenor/video/snapshots/dlg_snapshot.h"
#include "tarvenor/video/snapshots/snapshot_windows.h"

#include <wx/checkbox.h>

using changed_setting::Effect;

namespace {

// Goes down through the child windows and stops at each video page, so a page nested inside
// another would not be listed. window must not be null; VideoPagesOf checks that.
void CollectVideoPages(wxWindow* window, std::vector<CDlgPaneView*>& pages)
{
    for (wxWindow* child : window->GetChildren()) {
        if (auto* page = dynamic_cast<CDlgPaneView*>(child))
            pages.push_back(page);
        else
            CollectVideoPages(child, pages);
    }
}

// Setting 97 shows the step buttons, 93 ticks the printed notes.
bool ApplySnapshotSettings(Effect effect)
{
    CDlgSnapshot* snapshot = snapshot_windows::GetSnapshotWindow();
    if (!snapshot)
        return false;
    // The effect says only what to update, not the new value, which is read from the settings
    // here. The store must therefore hold the new value before the effect is applied.
    CConfigPelquinINI& store = *CStaticObject<CConfigPelquinINI>::GetInstance();
    if (effect == Effect::SnapshotCtrlButtons) {
        // One value drives the tick and both buttons, so they stay in step.
        const bool steps = store.ReadIniInt(INI_ID_SNAPSHOT_CTRL_BTN) != 0;
        snapshot->GetStepCheck()->SetValue(steps);
        snapshot->GetPreviousButton()->Show(steps);
        snapshot->GetNextButton()->Show(steps);
    } else {
        // Apply sends only two effects here, so this branch is SnapshotNotes.
        snapshot->GetPrintNotesCheck()->SetValue(store.ReadIniInt(INI_ID_PRINT_NOTES) != 0);
    }
    snapshot->Refresh();
    return true;
}

} // namespace

// The list borrows the pages from their parent windows, so it should be used at once and not kept.
// A null main window gives an empty list.
std::vector<CDlgPaneView*> CMainWindowSettingTarget::VideoPagesOf(wxWindow* main)
{
    std::vector<CDlgPaneView*> pages;
    if (main)
        CollectVideoPages(main, pages);
    return pages;
}

// The search starts with window itself. A dialog's GetParent() is its owner, so the climb goes on
// from a dialog to the window it belongs to.
CMelbrantDlg* CMainWindowSettingTarget::MainWindowOf(wxWindow* window)
{
    for (; window; window = window->GetParent())
        if (auto* main = dynamic_cast<CMelbrantDlg*>(window))
            return main;
    return nullptr;
}

bool CMainWindowSettingTarget::RefreshDevStatusRows(CDlgPaneCam* cam)
{
    // The cast gives null for a missing page as well as for one of another type, so a single test
    // covers both, and a missing camera pane too.
    auto* status = cam ? dynamic_cast<CDlgDevStatus*>(cam->GetPage(camera_tabs_rules::kStatus)) : nullptr;
    if (!status)
        return false;
    status->RefreshRowCount();
    return true;
}

// True means the window concerned was there and was updated; false means there was nothing to act
// on. Panes are looked up afresh on each call, so one that is created or closed in between is
// handled.
bool CMainWindowSettingTarget::Apply(Effect effect)
{
    if (!m_main)
        return false;
    switch (effect) {
    case Effect::WorkAreaLayout:
        if (CDlgMain* work = m_main->GetWorkArea()) {
            work->RecalcLayout();
            return true;
        }
        return false;
    case Effect::WorkAreaEventHeight:
        if (CDlgMain* work = m_main->GetWorkArea()) {
            // The size is read before the layout is worked out, so that the layout can use the new
            // height.
            work->ReadEventPaneSize();
            work->RecalcLayout();
            return true;
        }
        return false;
    case Effect::EventVehicleListRefresh:
        if (CDlgPaneEvent* pane = m_main->GetPaneEvent()) {
            pane->MarkVehicleListDirty();
            return true;
        }
        return false;
    case Effect::TopBarPlatform:
        if (CDlgTopTag* bar = m_main->GetTopTag()) {
            bar->UpdatePlatformButton();
            return true;
        }
        return false;
    case Effect::NavCameraPaneTwice:
        if (CDlgPaneNav* nav = m_main->GetPaneNav()) {
            // Two toggles leave the pane as it was, open or closed; a single one would flip it.
            nav->ToggleCamPane();
            nav->ToggleCamPane();
            return true;
        }
        return false;
    case Effect::BottomBarButtons:
        if (CDlgBottom* bottom = m_main->GetBottom()) {
            bottom->UpdateButtons();
            return true;
        }
        return false;
    case Effect::BottomBarLayoutButtons:
        if (CDlgBottom* bottom = m_main->GetBottom()) {
            bottom->UpdateLayoutButtons();
            return true;
        }
        return false;
    case Effect::TtsSendTime:
        // The dialog is fetched only to see whether it exists; the reload itself goes through the
        // main window.
        if (m_main->GetCmdSendDlg(1)) {
            m_main->ReloadTtsTimeOption();
            return true;
        }
        return false;
    case Effect::DevStatusRows: {
        CDlgPaneNav* nav = m_main->GetPaneNav();
        return nav && RefreshDevStatusRows(nav->GetPaneCam());
    }
    case Effect::VideoTitleBars:
    // Both effects share the loop. VideoTitleBars applies only the title setting, while
    // VideoDisplaySettings first applies play priority and aspect to each page. Without any page
    // the result is false.
    case Effect::VideoDisplaySettings: {
        const std::vector<CDlgPaneView*> pages = VideoPagesOf(m_main);
        for (CDlgPaneView* page : pages) {
            if (effect == Effect::VideoDisplaySettings) {
                page->ApplyPlayPriority();
                page->ApplyAspect();
            }
            page->ApplyTitleSetting();
        }
        return !pages.empty();
    }
    case Effect::PreviewPageCount:
        if (CDlgPanePreview* preview = m_main->GetPanePreview()) {
            preview->ApplyPageCount();
            return true;
        }
        return false;
    case Effect::PreviewCellsLayout: {
        CDlgPanePreview* preview = m_main->GetPanePreview();
        if (!preview)
            return false;
        // A page slot may be empty and is then skipped. The result is true as soon as the preview
        // exists, even if no slot held a page.
        for (int i = 0; i < CDlgPanePreview::kMaxPages; ++i)
            if (CDlgPaneView* page = preview->GetPaneView(i))
                page->RecalcLayout();
        return true;
    }
    case Effect::RecordLocationChoices:
        // The cast also gives null when there is no record search, so that case falls through to
        // false.
        if (auto* records = dynamic_cast<CDlgRecSearch*>(m_main->GetRecSearch())) {
            records->GetCondition()->FillLocationList();
            return true;
        }
        return false;
    case Effect::RecordSearchLayout:
        if (auto* records = dynamic_cast<CDlgRecSearch*>(m_main->GetRecSearch())) {
            records->LayoutPanes();
            return true;
        }
        return false;
    case Effect::TrackPageLayout:
        if (CDlgPaneTrackNew* track = m_main->GetTrackPage()) {
            track->LayoutPanes();
            return true;
        }
        return false;
    case Effect::EventPaneExtraTab:
        // Before its first build the pane has no tabs; the build plans the tab itself.
        if (CDlgPaneEvent* pane = m_main->GetPaneEvent()) {
            pane->EnsureExtraTab();
            return true;
        }
        return false;
    case Effect::SnapshotCtrlButtons:
    case Effect::SnapshotNotes: return ApplySnapshotSettings(effect);
    case Effect::FenceTimeSearchLayout: {
        // The track page's panel, and the same panel in its own frame when that is open.
        bool laidOut = false;
        CDlgPaneTrackNew* track = m_main->GetTrackPage();
        // Either panel may be missing, and both are laid out when both exist. The track page is
        // tested first because its panel can only be asked for through it.
        for (CDlgDevSearchFenceMulti* search : {track ? track->GetSearchPanel() : nullptr,
                                                m_main->GetDevSearchFenceMulti()}) {
            if (search) {
                // Sends a size event although the size has not changed, which makes the panel lay
                // itself out again.
                search->SendSizeEvent();
                laidOut = true;
            }
        }
        return laidOut;
    }
    case Effect::TrackSpeedUnit:
        if (CDlgPaneTrackNew* track = m_main->GetTrackPage(); track && track->GetPaneControl()) {
            // The control bar is handed the unit as stored, read only once the bar is known to
            // exist.
            const int unit = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_SPEEDUNIT);
            track->GetPaneControl()->SetSpeedUnit(unit);
            return true;
        }
        return false;
    }
    // Each case above returns by itself, so this is reached only by an effect that has no case
    // here.
    return false;
}
