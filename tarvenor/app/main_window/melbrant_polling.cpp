// The main window's polling window: made on the first polling command and
// kept (closing only hides it), shown in front on every later one.
#include "tarvenor/app/main_window/melbrant_dlg.h"

#include "tarvenor/shell/services/child_windows.h"
#include "tarvenor/video/polling/dlg_polling.h"

namespace {
constexpr int kPollingViewTipSeconds = 5;
} // namespace

CDlgPolling* CMelbrantDlg::GetPollingDlg() const
{
    return dynamic_cast<CDlgPolling*>(wxWindow::FindWindowById(CDlgPolling::kTemplateId, this));
}

CDlgPolling* CMelbrantDlg::ShowPollingDlg()
{
    CDlgPolling* polling = GetPollingDlg();
    if (!polling) {
        // The polling view's notices (no video for PTZ or colour) are the
        // main window's popup tips, as the preview pages' are.
        CDlgPaneView::Host host;
        host.showPopupTip = [this](const std::wstring& text, const std::wstring& title) {
            ShowPopupTip(text, title, false, kPollingViewTipSeconds);
        };
        polling = new CDlgPolling(this, std::move(host));
    }
    main_children::ShowDialogForeground(polling, false);
    return polling;
}
