// The main window's openings of the file sending and upgrade windows.
#include "tarvenor/devices/files/file_window_openers.h"

#include "tarvenor/devices/files/dlg_dev_upgrade.h"
#include "tarvenor/devices/files/dlg_equipment_promote.h"
#include "tarvenor/devices/files/dlg_send_file_to_dev.h"
#include "tarvenor/devices/files/dlg_send_wifi_area_conf.h"
#include "tarvenor/shell/services/child_windows.h"

namespace file_windows {

// Maps a window name to a dialog and brings it up for a target. The three kept dialogs are held by
// weak references, which turn null when a window is destroyed, so the accessors give null before
// first use and after destruction, and the next request makes a new window. A request runs in a
// fixed order: find or create, reset, hand over the target, show. Nothing of the previous target
// is thus left when the window comes forward.
CDlgSendFileToDev* COpeners::SendFile() const { return dynamic_cast<CDlgSendFileToDev*>(m_sendFile.get()); }

CDlgEquipmentPromote* COpeners::Promote() const { return dynamic_cast<CDlgEquipmentPromote*>(m_promote.get()); }

CDlgDevUpgrade* COpeners::DevUpgrade() const { return dynamic_cast<CDlgDevUpgrade*>(m_devUpgrade.get()); }

bool COpeners::Request(wxWindow* parent, const std::string& window, const std::vector<long>& values)
{
    // Fewer than two values count as kind 0 and id 0, so a short list is never indexed.
    const int kind = values.size() >= 2 ? static_cast<int>(values[0]) : 0;
    const int id = values.size() >= 2 ? static_cast<int>(values[1]) : 0;
    if (window == "CDlgSendFileToDev") {
        auto* dialog = dynamic_cast<CDlgSendFileToDev*>(main_children::CreateOnDemand(
            m_sendFile, parent, false, false,
            [](wxWindow* p) { return static_cast<wxWindow*>(new CDlgSendFileToDev(p)); }));
        // The name was recognised, so the request counts as handled even when no dialog came of
        // it; false is kept for unknown names.
        if (!dialog)
            return true;
        dialog->Reset();
        dialog->AddTargets(kind, id);
        main_children::ShowDialogForeground(dialog, !dialog->IsShown());
        return true;
    }
    if (window == "CDlgEquipmentPromote") {
        if (CDlgEquipmentPromote* running = Promote()) {
            // Asked before the reset below, which would otherwise clear the list under a run in
            // progress.
            if (running->WarnIfBusy())
                return true;
        }
        auto* dialog = dynamic_cast<CDlgEquipmentPromote*>(main_children::CreateOnDemand(
            m_promote, parent, false, false,
            [](wxWindow* p) { return static_cast<wxWindow*>(new CDlgEquipmentPromote(p)); }));
        if (!dialog)
            return true;
        dialog->ResetForShow();
        dialog->RefreshList(kind, id);
        main_children::ShowDialogForeground(dialog, !dialog->IsShown());
        return true;
    }
    if (window == "CDlgDevUpgrade") {
        auto* dialog = dynamic_cast<CDlgDevUpgrade*>(main_children::CreateOnDemand(
            m_devUpgrade, parent, false, false,
            [](wxWindow* p) { return static_cast<wxWindow*>(new CDlgDevUpgrade(p)); }));
        if (!dialog)
            return true;
        dialog->ResetForShow();
        dialog->RefreshList(kind, id);
        main_children::ShowDialogForeground(dialog, !dialog->IsShown());
        return true;
    }
    if (window == "CDlgSendWifiAreaConf") {
        // Modal and not stored: values are ignored here, and HideAll does not reach this window.
        CDlgSendWifiAreaConf::RunModal();
        return true;
    }
    return false;
}

void COpeners::HideAll()
{
    // Hidden, not destroyed: the references stay set and a later request reuses the same windows.
    for (wxWindow* window : {m_sendFile.get(), m_promote.get(), m_devUpgrade.get()})
        if (window)
            window->Hide();
}

} // namespace file_windows
