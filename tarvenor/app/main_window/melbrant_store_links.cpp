// The main window installs the alarm store's links for the session.
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/app/wiring/program_store_links.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"

IAlarmStoreLinks* CMelbrantDlg::GetStoreLinks() const { return m_storeLinks.get(); }

// Installing again reuses the links object already held, and uninstalling without one leaves the
// store alone.
void CMelbrantDlg::InstallStoreLinks(bool install)
{
    CAlarmDataManager* store = CAlarmDataManager::GetInstance();
    if (install) {
        if (!m_storeLinks)
            m_storeLinks = std::make_unique<CProgramStoreLinks>(this);
        store->SetLinks(m_storeLinks.get());
        return;
    }
    if (m_storeLinks) {
        // The store holds a raw pointer to the links, so it is cleared before the object is
        // deleted.
        store->SetLinks(nullptr);
        m_storeLinks.reset();
    }
}
