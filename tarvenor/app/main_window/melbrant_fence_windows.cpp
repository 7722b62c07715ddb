// The main window's device fence windows.
#include "tarvenor/fleet/fences/dlg_dev_fence.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"

// Opens the device fence window, made on the first call and kept in m_pDevFenceDlg so that later
// calls raise it again.
CDlgDevFence* CMelbrantDlg::ShowDevFenceDlg()
{
    auto* dlg = static_cast<CDlgDevFence*>(m_pDevFenceDlg.get());
    if (dlg == nullptr) {
        dlg = new CDlgDevFence(this);
        m_pDevFenceDlg = dlg;
        dlg->CentreOnParent();
    }
    dlg->Show();
    dlg->Raise();
    return dlg;
}
