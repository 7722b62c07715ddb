// The connections of the video windows.
#include "tarvenor/app/wiring/wire_video.h"

#include "controls/window/messaging.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/wiring/wire_preview.h"
#include "tarvenor/app/wiring/wiring.h"
#include "tarvenor/app/work_area/dlg_top_tag.h"
#include "tarvenor/video/grid/dlg_pane_view.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"

#include <wx/weakref.h>

namespace wiring {

namespace {

// The main window that contains a window, while both live.
CMelbrantDlg* ContainingMainWindow(const wxWeakRef<wxWindow>& window)
{
    return window ? dynamic_cast<CMelbrantDlg*>(wxGetTopLevelParent(window.get())) : nullptr;
}

CDlgPanePreview* ContainingPreviewPane(const wxWeakRef<wxWindow>& window)
{
    CMelbrantDlg* main = ContainingMainWindow(window);
    return main ? main->GetPanePreview() : nullptr;
}

class CContainingPtzPadHost : public IPtzPadHost {
public:
    explicit CContainingPtzPadHost(wxWindow& within) : m_within(&within) {}

    int SendPtzCommand(int code, int parameter, int speed) override
    {
        CMelbrantDlg* main = ContainingMainWindow(m_within);
        return main ? main->SendPtzCommand(code, parameter, speed) : 0;
    }
    int PictureControl(int code, int value) override
    {
        CMelbrantDlg* main = ContainingMainWindow(m_within);
        return main ? main->PictureControl(code, value, 0) : 0;
    }

private:
    wxWeakRef<wxWindow> m_within;
};

} // namespace

CDlgRecSearch::Environment RecordPageEnvironment(CMelbrantDlg& main)
{
    CDlgRecSearch::Environment env = CDlgRecSearch::DefaultEnvironment();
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
        return preview && preview->IsPreviewSoundOn();
    };
    env.previewSoundOff = [pane] {
        if (CDlgPanePreview* preview = ContainingPreviewPane(pane))
            if (CDlgPaneView* view = preview->GetCurPaneView())
                view->OnSoundButton();
    };
    env.muteAllPreviewCells = [pane] {
        if (CDlgPanePreview* preview = ContainingPreviewPane(pane))
            preview->MuteAll();
    };
    env.audioVolume = [] { return CMelbrantDlg::GetAudioVolume(); };
    return env;
}

void ConnectVideo(CMelbrantDlg& /*main*/) {}

void DisconnectVideo(CMelbrantDlg& /*main*/) {}

} // namespace wiring
