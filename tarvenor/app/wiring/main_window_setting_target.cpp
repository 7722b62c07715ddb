#include "tarvenor/app/wiring/main_window_setting_target.h"

#include "tarvenor/devices/status/dlg_dev_status.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/work_area/dlg_bottom.h"
#include "tarvenor/app/work_area/dlg_main.h"
#include "tarvenor/app/work_area/dlg_pane_cam.h"
#include "tarvenor/app/work_area/dlg_pane_nav.h"
#include "tarvenor/app/work_area/dlg_top_tag.h"

using changed_setting::Effect;

CMelbrantDlg* CMainWindowSettingTarget::MainWindowOf(wxWindow* window)
{
    for (; window; window = window->GetParent())
        if (auto* main = dynamic_cast<CMelbrantDlg*>(window))
            return main;
    return nullptr;
}

bool CMainWindowSettingTarget::RefreshDevStatusRows(CDlgPaneCam* cam)
{
    auto* status = cam ? dynamic_cast<CDlgDevStatus*>(cam->GetPage(camera_tabs_rules::kStatus)) : nullptr;
    if (!status)
        return false;
    status->RefreshRowCount();
    return true;
}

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
        if (m_main->GetCmdSendDlg(1)) {
            m_main->ReloadTtsTimeOption();
            return true;
        }
        return false;
    case Effect::DevStatusRows: {
        CDlgPaneNav* nav = m_main->GetPaneNav();
        return nav && RefreshDevStatusRows(nav->GetPaneCam());
    }
    default:
        // The video, record, track, snapshot, preview and command windows
        // are not part of this program yet.
        return false;
    }
}
