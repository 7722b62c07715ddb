#pragma once
// What the root gives the video windows where it makes them: the parts
// that reach windows above the video floor (the top bar, the track page,
// the main window's preview pane and PTZ commands).
#include "tarvenor/video/ptz/ptz_pad_host.h"
#include "tarvenor/video/records/search_page/dlg_rec_search.h"
#include "tarvenor/video/voice/page/dlg_voip.h"

#include <memory>

class CMelbrantDlg;
class wxWindow;

namespace wiring {

// The record page of a main window: its band and demo press the main
// window's top-bar buttons, its rows play their range on its track page.
CDlgRecSearch::Environment RecordPageEnvironment(CMelbrantDlg& main);

// The pages of a camera pane reach the main window that contains the pane,
// looked up on each call; without one they do nothing.
std::unique_ptr<IPtzPadHost> PtzPadHostWithin(wxWindow& cameraPane);
CDlgVoIP::Environment VoicePageEnvironment(wxWindow& cameraPane);

} // namespace wiring
