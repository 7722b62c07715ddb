// The main window's alarm class window: made once, closing only hides it.
#include "tarvenor/alarm/classify/dlg_alarm_classify.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"

// Looks the window up in its slot, and showing fills an empty slot first, unless the main window
// is closing.
CDlgAlarmClassify* CMelbrantDlg::FindAlarmClassify() const
{
    return static_cast<CDlgAlarmClassify*>(m_pAlarmClassify.get());
}

void CMelbrantDlg::ShowAlarmClassify()
{
    if (!m_pAlarmClassify) {
        if (IsClosing())
            return;
        m_pAlarmClassify = new CDlgAlarmClassify(this);
    }
    CDlgAlarmClassify* classes = FindAlarmClassify();
    // While the main window is minimised the window may be made, but it is not shown.
    if (IsIconized())
        return;
    if (!classes->IsShown())
        classes->CentreOnParent();
    classes->Show(true);
    classes->Raise();
}
