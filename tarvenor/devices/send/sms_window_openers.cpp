// Where the main window opens the SMS windows.
#include "tarvenor/devices/send/sms_window_openers.h"

#include "tarvenor/devices/send/dlg_dev_send_message.h"
#include "tarvenor/devices/send/dlg_dev_send_msg_mod_num.h"
#include "tarvenor/devices/send/dlg_send_sms.h"
#include "tarvenor/shell/services/child_windows.h"

namespace sms_windows {

// Opens the SMS windows and passes vehicles and named requests on to them. The command and sending
// windows are held by weak references, which turn null when a window is destroyed, and are fetched
// through CreateOnDemand with a function that builds the dialog. That function hands over the pane
// link, so the link has to be set before a window is first made. The number dialog is built anew
// for each call instead.
CDlgDevSendMessage* COpeners::DevSendMessage(wxWindow* parent)
{
    wxWindow* window = main_children::CreateOnDemand(m_sendMessage, parent, false, false, [this](wxWindow* p) {
        auto* dialog = new CDlgDevSendMessage(p);
        dialog->SetPaneLink(m_paneLink);
        return static_cast<wxWindow*>(dialog);
    });
    return dynamic_cast<CDlgDevSendMessage*>(window);
}

void COpeners::HideAll()
{
    // The references are read directly, so hiding doesn't create a window.
    for (wxWindow* window : {m_sendMessage.get(), m_sendSms.get()})
        if (window)
            window->Hide();
}

CDlgSendSMS* COpeners::SendSms(wxWindow* parent)
{
    wxWindow* window = main_children::CreateOnDemand(m_sendSms, parent, false, false, [this](wxWindow* p) {
        auto* dialog = new CDlgSendSMS(p);
        dialog->SetPaneLink(m_paneLink);
        return static_cast<wxWindow*>(dialog);
    });
    // The reference holds a plain wxWindow, so the cast brings back the dialog type; null stays
    // null, and callers test for it.
    return dynamic_cast<CDlgSendSMS*>(window);
}

void COpeners::AddVehicle(wxWindow* parent, int vehicleId, const std::wstring& user, const std::wstring& password)
{
    if (CDlgDevSendMessage* dialog = DevSendMessage(parent)) {
        // The pair goes in before the vehicle, because the target change carries only the id and
        // the window supplies the pair it holds.
        dialog->SetUserInfo(vehicleId, user, password);
        dialog->OnTargetChanged(3, vehicleId);
    }
}

void COpeners::AddSmsVehicle(wxWindow* parent, int vehicleId)
{
    CDlgSendSMS* dialog = SendSms(parent);
    if (!dialog)
        return;
    dialog->AddRow(vehicleId);
    // A window already on screen gets the row without being brought to the front.
    if (!dialog->IsShown())
        main_children::ShowDialogForeground(dialog, true);
}

bool COpeners::HoldsVehicle(int vehicleId) const
{
    // Asks the reference rather than DevSendMessage, which would create the window just to answer;
    // without a window the answer is false.
    const auto* dialog = dynamic_cast<const CDlgDevSendMessage*>(m_sendMessage.get());
    return dialog && dialog->HoldsVehicle(vehicleId);
}

int COpeners::ShowNumberDialog(wxWindow* parent, int mode, int vehicleId, const std::wstring& user,
                               const std::wstring& password)
{
    CDlgDevSendMsgModNum dialog(parent);
    // Mode and target must be set before DoModal, which returns only once the dialog is closed.
    dialog.m_nMode = mode;
    dialog.SetTarget(vehicleId, user, password);
    return dialog.DoModal().Code();
}

bool COpeners::Request(wxWindow* parent, const std::string& window, const std::vector<long>& values)
{
    if (window == "CDlgDevSendMessage") {
        CDlgDevSendMessage* dialog = DevSendMessage(parent);
        // True even without a dialog: the result says that the name was recognised, not that
        // anything opened.
        if (!dialog)
            return true;
        if (!values.empty())
            dialog->SetCommandType(static_cast<int>(values[0]));
        main_children::ShowDialogForeground(dialog, !dialog->IsShown());
        return true;
    }
    if (window == "SmsTargetChanged") {
        // Any other number of values does nothing, yet the request still counts as recognised.
        if (values.size() == 2)
            if (CDlgDevSendMessage* dialog = DevSendMessage(parent))
                dialog->OnTargetChanged(static_cast<int>(values[0]), static_cast<int>(values[1]));
        return true;
    }
    if (window == "SmsAddVehicle") {
        // Without a pair: the one the window holds.
        if (values.size() == 1)
            if (CDlgDevSendMessage* dialog = DevSendMessage(parent))
                dialog->OnTargetChanged(3, static_cast<int>(values[0]));
        return true;
    }
    if (window == "CDlgDevSendMsgModNum") {
        // The request carries no user or password, so the dialog starts with an empty pair.
        if (values.size() == 2)
            ShowNumberDialog(parent, static_cast<int>(values[0]), static_cast<int>(values[1]), L"", L"");
        return true;
    }
    if (window == "CDlgSendSMS") {
        // With an id the vehicle is added and the window shown if hidden; without one the window
        // is only shown.
        if (!values.empty())
            AddSmsVehicle(parent, static_cast<int>(values[0]));
        else if (CDlgSendSMS* dialog = SendSms(parent); dialog && !dialog->IsShown())
            main_children::ShowDialogForeground(dialog, true);
        return true;
    }
    return false;
}

} // namespace sms_windows
