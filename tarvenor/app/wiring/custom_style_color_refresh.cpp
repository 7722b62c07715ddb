// The colour page's refreshes on the main window's panes and pages.
#include "tarvenor/app/wiring/custom_style_color_refresh.h"

#include "controls/trees/dg_tree_ctrl.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/app/work_area/dlg_bottom.h"
#include "tarvenor/app/work_area/dlg_pane_cam.h"
#include "tarvenor/app/work_area/dlg_top_tag.h"
#include "tarvenor/track/control/dlg_pane_track_back_control.h"
#include "tarvenor/track/page/dlg_pane_track_new.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"
#include "tarvenor/video/records/playback/dlg_rec_playback_control.h"

#include <vector>

namespace {

// Accepts null, so the getters' results can be passed straight in. Refresh() only marks the
// window; the painting follows later.
void RepaintStyleColorWindow(wxWindow* window)
{
    if (window)
        window->Refresh();
}

// Hidden and shown again, so that it lays out and paints with the new colours.
bool ReshowStyleColorWindow(wxWindow* window)
{
    // IsShownOnScreen() is also false when a parent is hidden. Without this test, Show() below
    // would bring up a window that was hidden. The false result lets the caller try another
    // window.
    if (!window || !window->IsShownOnScreen())
        return false;
    window->Hide();
    window->Show();
    return true;
}

// Searches the child windows in depth and does not look inside a control bar it has found. window
// must not be null.
void CollectPlaybackControls(wxWindow* window, std::vector<CDlgRecPlaybackControl*>& controls)
{
    for (wxWindow* child : window->GetChildren()) {
        if (auto* control = dynamic_cast<CDlgRecPlaybackControl*>(child))
            controls.push_back(control);
        else
            CollectPlaybackControls(child, controls);
    }
}

// Every record playback window's control bar the main window holds.
std::vector<CDlgRecPlaybackControl*> PlaybackControlsOf(wxWindow* main)
{
    std::vector<CDlgRecPlaybackControl*> controls;
    CollectPlaybackControls(main, controls);
    return controls;
}

} // namespace

// color is used only by the two tree cases; the others make the windows take up or repaint their
// colours without it.
void CStyleColorMainRefresh::RefreshFor(custom_style_color::Refresh what, COLORREF color)
{
    CMelbrantDlg* main = m_main;
    // Lists are refreshed through the UI context and need none of the main window's panes, so this
    // case returns before the switch.
    if (what == custom_style_color::Refresh::ListControls) {
        CAppUiContext::GetInstance()->RefreshListCtrlColors();
        return;
    }
    switch (what) {
    case custom_style_color::Refresh::TreeBackground:
    case custom_style_color::Refresh::TreeText:
        if (CDlgPaneDev* pane = main->GetPaneDev(); pane && pane->GetTree()) {
            if (what == custom_style_color::Refresh::TreeBackground)
                pane->GetTree()->SetBkColor(color);
            else
                pane->GetTree()->SetTextColor(color);
            pane->GetTree()->Refresh();
        }
        break;
    case custom_style_color::Refresh::TopBarButtons:
        // The bar takes over its colours before it is repainted; the TopBar case below only
        // repaints.
        if (CDlgTopTag* bar = main->GetTopTag())
            bar->ApplyThemeColours();
        RepaintStyleColorWindow(main->GetTopTag());
        break;
    case custom_style_color::Refresh::TopBar: RepaintStyleColorWindow(main->GetTopTag()); break;
    case custom_style_color::Refresh::CameraPane: RepaintStyleColorWindow(main->GetPaneCam()); break;
    case custom_style_color::Refresh::BottomBars: RepaintStyleColorWindow(main->GetBottom()); break;
    case custom_style_color::Refresh::EventPane: RepaintStyleColorWindow(main->GetPaneEvent()); break;
    case custom_style_color::Refresh::PreviewOrRecordSearch:
        // At most one of the two is shown again: the record search is tried only when the preview
        // is missing or not on screen.
        if (!ReshowStyleColorWindow(main->GetPanePreview()))
            ReshowStyleColorWindow(main->GetRecSearch());
        break;
    case custom_style_color::Refresh::PlaybackControls:
        // The control bars are recoloured first, including those not on screen, so the page shown
        // again afterwards paints with the new colours.
        for (CDlgRecPlaybackControl* control : PlaybackControlsOf(main))
            control->ApplyUiColours();
        // The track page's control bar is reached through its page, apart from the search above.
        if (CDlgPaneTrackNew* track = main->GetTrackPage(); track && track->GetPaneControl())
            track->GetPaneControl()->ApplyUiColours();
        if (!ReshowStyleColorWindow(main->GetRecSearch()))
            ReshowStyleColorWindow(main->GetPaneTrack());
        break;
    case custom_style_color::Refresh::PlaybackSlider:
        // The playback windows paint their ground from the scheme.
        for (CDlgRecPlaybackControl* control : PlaybackControlsOf(main)) {
            // The parent is repainted too, because the ground around the bar belongs to it.
            control->ApplyUiColours();
            RepaintStyleColorWindow(control->GetParent());
        }
        break;
    // ListControls has already returned above, and None asks for nothing.
    case custom_style_color::Refresh::ListControls:
    case custom_style_color::Refresh::None: break;
    }
}
