// The business time dialog as the business-time chooser.
#include "tarvenor/fleet/device_pane/business_time_dialog_chooser.h"

#include "tarvenor/shell/dialogs/dlg_business_time.h"

bool CBusinessTimeDialogChooser::ChooseBusinessTime(SYSTEMTIME& begin, SYSTEMTIME& end)
{
    CDlgBusinessTime dialog(m_parent);
    if (RunModal(dialog) != IDOK)
        return false;
    begin = dialog.GetBeginTime();
    end = dialog.GetEndTime();
    return true;
}
