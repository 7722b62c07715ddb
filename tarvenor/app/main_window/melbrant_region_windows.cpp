// The main window's accessors of the administrative region picker.
#include "tarvenor/app/main_window/melbrant_dlg.h"

#include "libdeskbase/model/regions/admin_region.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/mapobj/dlg_administrative_region.h"

wxWindow* CMelbrantDlg::GetAdministrativeRegionDlg() const
{
    return wxWindow::FindWindowById(CDlgAdministrativeRegion::kTemplateId, this);
}

wxWindow* CMelbrantDlg::ShowAdministrativeRegionDlg()
{
    wxWindow* open = GetAdministrativeRegionDlg();
    if (open && open->IsShown()) {
        open->Raise();
        return open;
    }
    // A closed picker only hides: a new one shows the selection as it is now.
    if (open) {
        open->SetId(wxID_ANY); // its deletion may wait; the new one takes the id
        open->Destroy();
    }
    CDlgPaneEvent* events = GetPaneEvent();
    auto* picker = new CDlgAdministrativeRegion(this, CStaticObject<CAdministrativeRegion>::GetInstance(),
                                                events ? events->GetTargetId() : wnd::kNoTarget);
    picker->SetId(CDlgAdministrativeRegion::kTemplateId);
    picker->CentreOnParent();
    picker->Show();
    picker->Raise();
    return picker;
}
