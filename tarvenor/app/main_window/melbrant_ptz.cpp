// The main window's PTZ and picture commands, which the preview pane
// carries to its focus cell, and the capture plan window.
#include "tarvenor/app/main_window/melbrant_dlg.h"

#include "base/log_writer.h"
#include "controls/base/language.h"
#include "tarvenor/shell/services/child_windows.h"
#include "tarvenor/app/work_area/dlg_main.h"
#include "tarvenor/video/capture_plan/dlg_capture_plan.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"

namespace {

constexpr int kNoVideoTextId = 37031;
constexpr int kNoVideoTitleId = 31066;
constexpr int kNoVideoSeconds = 5;

} // namespace

CDlgPanePreview* CMelbrantDlg::GetPanePreview() const { return CDlgMain::GetPanePreview(GetWorkArea()); }

int CMelbrantDlg::SendPtzCommand(int command, int parameter, int speed)
{
    // The current preview page sends to its focus cell's device and tells
    // the operator itself when that cell shows no video.
    if (CDlgPanePreview* preview = GetPanePreview())
        return preview->SendPtzCommand(command, parameter, speed);
    CLogWriter::Write(CLogWriter::GetInstance(), 2,
                      "CMelbrantDlg::SendPtzCommand no video: command %d, parameter %d, speed %d", command, parameter,
                      speed);
    if (m_ptzNotice.Allow()) {
        CLanguage* language = CLanguage::GetInstance();
        ShowPopupTip(language->GetString(kNoVideoTextId), language->GetString(kNoVideoTitleId), false,
                     kNoVideoSeconds);
    }
    return 0;
}

int CMelbrantDlg::DigitalPtz(int command)
{
    CDlgPanePreview* preview = GetPanePreview();
    if (!preview || !preview->GetCurPaneView()) {
        CLogWriter::Write(CLogWriter::GetInstance(), 2, "CMelbrantDlg::DigitalPtz no preview pane: command %d",
                          command);
        return 0;
    }
    // What the focus cell did: 0 for an idle cell or a code without a step.
    return preview->DigitalPtz(command);
}

int CMelbrantDlg::PictureControl(int code, int value, int unused)
{
    // The picture pad moves the focus cell's picture, not the camera: its
    // codes are the digital pan, zoom and turn codes; the others (a
    // release's 19, light, presets) have no picture step and do nothing.
    (void)value;
    (void)unused;
    return DigitalPtz(code);
}

wxWindow* CMelbrantDlg::ShowCapturePlan()
{
    wxWindow* window = main_children::CreateOnDemand(m_pCapturePlan, this, false, false, [](wxWindow* parent) -> wxWindow* {
        return new CDlgCapturePlan(parent);
    });
    main_children::ShowDialogForeground(window, true);
    return window;
}
