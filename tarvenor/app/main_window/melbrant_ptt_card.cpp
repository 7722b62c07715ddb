// The main window's push-to-talk window (made on first use, then brought to
// the front) and its kept decoder-card settings page, shown in a popup.
#include "tarvenor/app/main_window/melbrant_dlg.h"

#include "tarvenor/devices/popups/dlg_popup_contain.h"
#include "tarvenor/shell/services/child_windows.h"
#include "tarvenor/video/decoder_card/dlg_kt5500rw_set.h"
#include "tarvenor/video/voice/ptt/dlg_halvik_talk_back.h"

CDlgHalvikTalkBack* CMelbrantDlg::GetHalvikTalkBackDlg() const
{
    return dynamic_cast<CDlgHalvikTalkBack*>(m_pHalvikTalkBack.get());
}

CDlgHalvikTalkBack* CMelbrantDlg::ShowHalvikTalkBackDlg()
{
    wxWindow* window = main_children::CreateOnDemand(m_pHalvikTalkBack, this, false, true, [](wxWindow* parent) {
        return static_cast<wxWindow*>(new CDlgHalvikTalkBack(parent));
    });
    main_children::ShowDialogForeground(window, true);
    return GetHalvikTalkBackDlg();
}

CDlgKT5500RWSet* CMelbrantDlg::GetKT5500RWSetPage() const
{
    return dynamic_cast<CDlgKT5500RWSet*>(m_pKT5500RWSet.get());
}

int CMelbrantDlg::ShowKT5500RWSetDlg()
{
    wxWindow* page = main_children::CreateOnDemand(
        m_pKT5500RWSet, this, false, false, [](wxWindow* parent) -> wxWindow* { return new CDlgKT5500RWSet(parent); });
    if (!page)
        return 0;
    CDlgPopupContain container;
    container.SetPage(page);
    return container.DoModal().Code();
}

bool CMelbrantDlg::RequestPttCardWindow(const std::string& window, const std::vector<long>&)
{
    // The device tree and the voice page ask with the device; the window
    // itself is not tied to one.
    if (window == "ShowHalvikTalkBackDlg") {
        ShowHalvikTalkBackDlg();
        return true;
    }
    return false;
}
