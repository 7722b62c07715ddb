// The main window's two command and text sending windows (text and
// transparent data), made on first use and shown with the targets the
// device pane asks for.
#include "tarvenor/app/main_window/melbrant_dlg.h"

#include "controls/trees/dg_tree_ctrl.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tarvenor/devices/send/dlg_cmd_send.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/shell/services/child_windows.h"

// Keeps one window for text and one for data, both of the same class and told apart by their
// slots. ShowCmdSendDlg does the main work: it makes the window if needed, sets it up once, passes
// on the target and brings it forward. RequestCmdSend translates window names into modes for it,
// and ShowUploadedText uses it to add a received line. GetCmdSendDlg only looks, so
// ReloadTtsTimeOption has no effect before the text window exists.
CDlgCmdSend* CMelbrantDlg::GetCmdSendDlg(int mode) const
{
    const wxWeakRef<wxWindow>& slot = mode == cmd_send::kModeData ? m_pCmdSendData : m_pCmdSendText;
    return dynamic_cast<CDlgCmdSend*>(slot.get());
}

CDlgCmdSend* CMelbrantDlg::ShowCmdSendDlg(int mode, int kind, int value)
{
    wxWeakRef<wxWindow>& slot = mode == cmd_send::kModeData ? m_pCmdSendData : m_pCmdSendText;
    // Must be read before CreateOnDemand fills the slot; afterwards a new window could not be told
    // from an old one.
    const bool made = !slot;
    wxWindow* window = main_children::CreateOnDemand(slot, this, false, false, [](wxWindow* parent) {
        return static_cast<wxWindow*>(new CDlgCmdSend(parent));
    });
    auto* dialog = dynamic_cast<CDlgCmdSend*>(window);
    if (!dialog)
        return nullptr;
    if (made) {
        dialog->SetSendMode(mode);
        wxWeakRef<CMelbrantDlg> self(this);
        // The check is set on the class, not on one window, so making the second window replaces
        // it with an equal one.
        CDlgCmdSend::SetTreeCheck([self](int vehicleId) {
            CDlgPaneDev* pane = self ? self->GetPaneDev() : nullptr;
            CDGTreeCtrl* tree = pane ? pane->GetTree() : nullptr;
            // With no main window, pane or tree, a vehicle counts as not checked.
            if (!tree)
                return false;
            HTREEITEM item = CDevCtrlMgr::GetInstance()->FindVehicleItem(tree, vehicleId);
            return item && tree->IsItemChecked(item);
        });
    }
    dialog->OnTargetChanged(kind, value);
    main_children::ShowDialogForeground(dialog, !dialog->IsShown());
    return dialog;
}

bool CMelbrantDlg::RequestCmdSend(const std::string& window, const std::vector<long>& values)
{
    const bool text = window == "CDlgCmdSend";
    if (!text && window != "CDlgCmdSendTransparent")
        return false;
    // Fewer than two values mean no target: {3, 57} gives kind 3 and value 57, while {3} gives 0
    // and 0.
    const int kind = values.size() >= 2 ? static_cast<int>(values[0]) : 0;
    const int value = values.size() >= 2 ? static_cast<int>(values[1]) : 0;
    ShowCmdSendDlg(text ? cmd_send::kModeText : cmd_send::kModeData, kind, value);
    // True means the name was recognised, even if no window could be made.
    return true;
}

void CMelbrantDlg::ShowUploadedText(long vehicle, const std::wstring& text)
{
    CDlgCmdSend* dialog = ShowCmdSendDlg(cmd_send::kModeText, 0, 0);
    // For vehicle 0 the window still opens, but the text is not added.
    if (dialog && vehicle)
        dialog->AppendResultLine(L"[" + COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME) + L"] " + text);
}

void CMelbrantDlg::ReloadTtsTimeOption()
{
    if (CDlgCmdSend* dialog = GetCmdSendDlg(cmd_send::kModeText))
        dialog->LoadTtsTimeOption();
}
