// The main window's accessors of the in-area vehicle search windows.
#include "tarvenor/app/main_window/melbrant_dlg.h"

#include "libdeskbase/model/mapobj/region_record.h"
#include "tarvenor/app/wiring/wire_fleet.h"
#include "tarvenor/fleet/areas/dlg_dev_search_fence.h"
#include "tarvenor/fleet/areas/dlg_dev_search_fence_multi.h"
#include "tarvenor/shell/services/child_windows.h"
#include "tarvenor/shell/services/msg_helpers.h"

// Serves two search windows, each kept in its own slot: a dialog that searches one area, and a
// frame around the multi-area panel. The dialog can be filled from a map marker or from an
// administrative region. Both ways first ask DevSearchFenceBusy, then get the dialog through
// OpenSearchWindow, bring it forward and hand over the area. The multi-area window is shown
// without the busy check.
CDlgDevSearchFence* CMelbrantDlg::GetDevSearchFenceDlg() const
{
    return static_cast<CDlgDevSearchFence*>(m_pDevSearchFence.get());
}

CDlgDevSearchFenceMulti* CMelbrantDlg::GetDevSearchFenceMulti() const
{
    // The slot holds the frame, while callers want the panel inside it; before the frame is made
    // they get null.
    auto* frame = static_cast<CFrameDevSearchFenceMulti*>(m_pDevSearchMultiFrame.get());
    return frame ? frame->GetPanel() : nullptr;
}

// True tells the caller to stop, and the user has then already been told why. A dialog that was
// never made counts as idle.
bool CMelbrantDlg::DevSearchFenceBusy()
{
    CDlgDevSearchFence* dialog = GetDevSearchFenceDlg();
    if (!dialog || !dialog->IsSearching())
        return false;
    ShowMsgTipById(kSearchTextBusy, std::wstring(), kMsgTipNotice);
    return true;
}

namespace {

// Marker and region searches pass the same slot, so they share one dialog, and a new area goes to
// the dialog that is already there. The result can be null, which both callers test.
CDlgDevSearchFence* OpenSearchWindow(wxWeakRef<wxWindow>& slot, wxWindow* parent)
{
    wxWindow* window = main_children::CreateOnDemand(slot, parent, false, true, [](wxWindow* owner) -> wxWindow* {
        return new CDlgDevSearchFence(owner, wiring::MakeFenceSearchHost(*owner));
    });
    return static_cast<CDlgDevSearchFence*>(window);
}

} // namespace

void CMelbrantDlg::ShowDevSearchFenceDlg(const _tagGPSMapMarker& marker, int onMap)
{
    if (DevSearchFenceBusy())
        return;
    if (CDlgDevSearchFence* dialog = OpenSearchWindow(m_pDevSearchFence, this)) {
        main_children::ShowDialogForeground(dialog, false);
        dialog->SetSearchMarker(marker, onMap);
    }
}

void CMelbrantDlg::ShowDevSearchRegionDlg(const _tagAdministrativeRegions* region)
{
    if (DevSearchFenceBusy())
        return;
    if (CDlgDevSearchFence* dialog = OpenSearchWindow(m_pDevSearchFence, this)) {
        main_children::ShowDialogForeground(dialog, false);
        dialog->SetSearchArea(region);
    }
}

void CMelbrantDlg::ShowDevSearchFenceMultiDlg()
{
    wxWindow* frame = main_children::CreateOnDemand(m_pDevSearchMultiFrame, this, false, true,
                                                    [](wxWindow* owner) -> wxWindow* {
                                                        return new CFrameDevSearchFenceMulti(owner);
                                                    });
    main_children::ShowDialogForeground(frame, false);
}
