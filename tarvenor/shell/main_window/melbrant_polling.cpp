// The main window's polling window: made on the first polling command and
// kept (closing only hides it), shown in front on every later one.
#include "tarvenor/shell/main_window/melbrant_dlg.h"

#include "tarvenor/shell/main_window/child_windows.h"
#include "tarvenor/video/polling/dlg_polling.h"

CDlgPolling* CMelbrantDlg::GetPollingDlg() const
{
    return dynamic_cast<CDlgPolling*>(wxWindow::FindWindowById(CDlgPolling::kTemplateId, this));
}

CDlgPolling* CMelbrantDlg::ShowPollingDlg()
{
    CDlgPolling* polling = GetPollingDlg();
    if (!polling)
        polling = new CDlgPolling(this);
    main_children::ShowDialogForeground(polling, false);
    return polling;
}
