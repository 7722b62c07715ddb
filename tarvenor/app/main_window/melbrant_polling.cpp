// The main window's polling window: made on the first polling command and
// kept (closing only hides it), shown in front on every later one.
#include "tarvenor/app/main_window/melbrant_dlg.h"

#include "tarvenor/app/wiring/wire_preview.h"
#include "tarvenor/shell/services/child_windows.h"
#include "tarvenor/video/polling/dlg_polling.h"

CDlgPolling* CMelbrantDlg::GetPollingDlg() const
{
    return dynamic_cast<CDlgPolling*>(wxWindow::FindWindowById(CDlgPolling::kTemplateId, this));
}

CDlgPolling* CMelbrantDlg::ShowPollingDlg()
{
    CDlgPolling* polling = GetPollingDlg();
    if (!polling) {
        // The polling view's notices, stream failures and full screen reach
        // this window, as the preview pages' do.
        polling = new CDlgPolling(this, wiring::MainWindowViewHost(*this));
    }
    main_children::ShowDialogForeground(polling, false);
    return polling;
}
