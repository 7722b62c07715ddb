// The connections of the video windows.
#include "tarvenor/app/wiring/wire_video.h"

#include "controls/window/messaging.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/wiring/wire_preview.h"
#include "tarvenor/app/wiring/wiring.h"
#include "tarvenor/app/work_area/dlg_pane_nav.h"
#include "tarvenor/app/work_area/dlg_top_tag.h"
#include "tarvenor/video/grid/dlg_pane_view.h"
#include "tarvenor/video/grid/view_page_links.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"

#include <wx/weakref.h>

namespace wiring {

namespace {

// The main window that contains a window, while both live.
CMelbrantDlg* ContainingMainWindow(const wxWeakRef<wxWindow>& window)
{
    // The weak reference turns null when the window is destroyed. The climb stops at the nearest
    // top-level window, so a pane inside a separate dialog yields that dialog, the cast fails and
    // the result is null.
    return window ? dynamic_cast<CMelbrantDlg*>(wxGetTopLevelParent(window.get())) : nullptr;
}

CDlgPanePreview* ContainingPreviewPane(const wxWeakRef<wxWindow>& window)
{
    CMelbrantDlg* main = ContainingMainWindow(window);
    return main ? main->GetPanePreview() : nullptr;
}

class CContainingPtzPadHost : public IPtzPadHost {
public:
    // Only the pane is remembered. The main window is looked up for each command, so the host
    // follows a pane that moves to another parent.
    explicit CContainingPtzPadHost(wxWindow& within) : m_within(&within) {}

    int SendPtzCommand(int code, int parameter, int speed) override
    {
        CMelbrantDlg* main = ContainingMainWindow(m_within);
        // Without a main window the command is dropped and 0 is returned.
        return main ? main->SendPtzCommand(code, parameter, speed) : 0;
    }
    int PictureControl(int code, int value) override
    {
        CMelbrantDlg* main = ContainingMainWindow(m_within);
        return main ? main->PictureControl(code, value, 0) : 0;
    }

private:
    // Weak, because the pad that owns this host could outlive the pane it was made for.
    wxWeakRef<wxWindow> m_within;
};

// The view pages' links to one main window, while it lives.
class CMainViewPageLinks : public IViewPageLinks {
public:
    explicit CMainViewPageLinks(CMelbrantDlg& main) : m_main(&main) {}

    void QueueSnapshot(int vehicleId, int channel) override
    {
        if (m_main)
            m_main->QueueChannelSnapshot(vehicleId, channel);
    }
    void SetPtzStatus(int light, int wiper) override
    {
        if (CDlgPaneNav* nav = m_main ? m_main->GetPaneNav() : nullptr)
            nav->SetPtzStatus(light, wiper, 0);
    }

    // Null once the main window is destroyed, so DisconnectVideo must be called while that window
    // still exists for its comparison to match.
    const CMelbrantDlg* Owner() const { return m_main.get(); }

private:
    wxWeakRef<CMelbrantDlg> m_main;
};

// There is one set for the whole process: the main window that connected last has it.
std::unique_ptr<CMainViewPageLinks> g_viewPageLinks;

} // namespace

CDlgRecSearch::Environment RecordPageEnvironment(CMelbrantDlg& main)
{
    // Starts from the default environment and replaces only the entries that reach the main
    // window.
    CDlgRecSearch::Environment env = CDlgRecSearch::DefaultEnvironment();
    // The lambdas below copy this weak reference, so a call made after the main window has gone
    // does nothing.
    const wxWeakRef<CMelbrantDlg> owner(&main);
    env.topBarCommand = [owner](int command) {
        if (CDlgTopTag* bar = owner ? owner->GetTopTag() : nullptr)
            wnd::Post(bar->GetTargetId(), CDlgTopTag::WM_COMMAND_MSG, static_cast<WPARAM>(command), 0);
    };
    env.playbackView = MainWindowViewHost(main);
    env.info.trackPlayback = [owner](const std::wstring& vehicle, const SYSTEMTIME& begin, const SYSTEMTIME& end) {
        if (owner)
            owner->TrackPlaybackOfRange(vehicle, begin, end);
    };
    return env;
}

std::unique_ptr<IPtzPadHost> PtzPadHostWithin(wxWindow& cameraPane)
{
    return std::make_unique<CContainingPtzPadHost>(cameraPane);
}

CDlgVoIP::Environment VoicePageEnvironment(wxWindow& cameraPane)
{
    CDlgVoIP::Environment env = CDlgVoIP::DefaultEnvironment();
    const wxWeakRef<wxWindow> pane(&cameraPane);
    env.previewSoundOn = [pane] {
        CDlgPanePreview* preview = ContainingPreviewPane(pane);
        // Without a preview pane the sound counts as off.
        return preview && preview->IsPreviewSoundOn();
    };
    env.previewSoundOff = [pane] {
        // Works through the sound button of the pane's current view; with no current view nothing
        // happens.
        if (CDlgPanePreview* preview = ContainingPreviewPane(pane))
            if (CDlgPaneView* view = preview->GetCurPaneView())
                view->OnSoundButton();
    };
    env.muteAllPreviewCells = [pane] {
        if (CDlgPanePreview* preview = ContainingPreviewPane(pane))
            preview->MuteAll();
    };
    // The volume comes from a static function, so this entry needs neither the pane nor a main
    // window.
    env.audioVolume = [] { return CMelbrantDlg::GetAudioVolume(); };
    return env;
}

void ConnectVideo(CMelbrantDlg& main)
{
    // The two steps belong together: the assignment frees any earlier links, and the registered
    // raw pointer must be replaced before a view page uses it.
    g_viewPageLinks = std::make_unique<CMainViewPageLinks>(main);
    SetViewPageLinks(g_viewPageLinks.get());
}

void DisconnectVideo(CMelbrantDlg& main)
{
    // Only the main window that connected takes its links away.
    if (!g_viewPageLinks || g_viewPageLinks->Owner() != &main)
        return;
    // Links registered by someone else stay. Our own are unregistered before the object is freed,
    // so the registered pointer does not dangle.
    if (GetViewPageLinks() == g_viewPageLinks.get())
        SetViewPageLinks(nullptr);
    g_viewPageLinks.reset();
}

} // namespace wiring
