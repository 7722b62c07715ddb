// The main window's PTZ and picture commands, which the preview pane
// carries to its focus cell, and the capture plan window.
#include "tarvenor/shell/main_window/melbrant_dlg.h"

#include "base/log_writer.h"
#include "controls/base/language.h"
#include "tarvenor/shell/main_window/child_windows.h"
#include "tarvenor/video/capture_plan/dlg_capture_plan.h"

namespace {

constexpr int kNoVideoTextId = 37031;
constexpr int kNoVideoTitleId = 31066;
constexpr int kNoVideoSeconds = 5;

} // namespace

int CMelbrantDlg::SendPtzCommand(int command, int parameter, int speed)
{
    // The preview pane sends to its focus cell's device; until it exists no
    // cell shows video, which is what the operator is told.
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
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "CMelbrantDlg::DigitalPtz no preview pane: command %d", command);
    return 0;
}

int CMelbrantDlg::PictureControl(int code, int value, int unused)
{
    CLogWriter::Write(CLogWriter::GetInstance(), 2,
                      "CMelbrantDlg::PictureControl no preview pane: code %d, value %d, %d", code, value, unused);
    return 0;
}

wxWindow* CMelbrantDlg::ShowCapturePlan()
{
    wxWindow* window = main_children::CreateOnDemand(m_pCapturePlan, this, false, false, [](wxWindow* parent) -> wxWindow* {
        return new CDlgCapturePlan(parent);
    });
    main_children::ShowDialogForeground(window, true);
    return window;
}
