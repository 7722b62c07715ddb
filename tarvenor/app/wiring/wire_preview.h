#pragma once
// What the root gives the live-video views where they are made: the preview
// pane's pages reach the main window's full screen, popup tips and event
// rows and the camera pane's voice page; the views of the polling and record
// playback windows reach the same main window (voice aside), and an aspect
// or play priority chosen in any of them reaches every cell of all three.
// The colour page and the offline-device check reach the preview pane and
// the main window through process-wide ways that ConnectPreview fills.
#include "tarvenor/video/grid/dlg_pane_view.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"

class CDlgMain;
class CMelbrantDlg;

namespace wiring {

// The preview pane of a work area; the main window is the work area's
// top-level parent, looked up on each call (none: nothing happens).
CDlgPanePreview::Host PreviewPaneHost(CDlgMain& workArea);

// A view page of another window of the main window (polling, record playback).
CDlgPaneView::Host MainWindowViewHost(CMelbrantDlg& main);

} // namespace wiring
