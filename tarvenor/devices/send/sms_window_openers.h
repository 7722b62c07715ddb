#pragma once
// Where the main window opens the SMS windows: the SMS command window and
// the SMS sending window are made on first use and kept, the number and
// state dialog runs modally. Requests by name:
//   "CDlgDevSendMessage" {type}: the command type selected, shown in front;
//   "SmsTargetChanged" {kind, value}: the command window takes a target;
//   "CDlgDevSendMsgModNum" {mode, vehicle id}: the dialog, modally;
//   "CDlgSendSMS" {vehicle id}: the vehicle added, shown when hidden.
// Both kept windows reach the main window's device pane through the link
// the composition root gives the openers.
#include "tarvenor/devices/send/sms_pane_link.h"

#include <wx/weakref.h>
#include <wx/window.h>

#include <string>
#include <utility>
#include <vector>

class CDlgDevSendMessage;
class CDlgSendSMS;

namespace sms_windows {

class COpeners {
public:
    // The device pane of the main window that keeps these windows; windows
    // made later take it (empty: they work without a pane).
    void SetPaneLink(SmsPaneLink link) { m_paneLink = std::move(link); }

    // True when window names one of the requests above (handled or not).
    bool Request(wxWindow* parent, const std::string& window, const std::vector<long>& values);

    // Made on first use with the main window as parent; null when it cannot be made.
    CDlgDevSendMessage* DevSendMessage(wxWindow* parent);
    CDlgSendSMS* SendSms(wxWindow* parent);

    // The map pane's SMS command: the vehicle added to the SMS sending
    // window, which shows when hidden.
    void AddSmsVehicle(wxWindow* parent, int vehicleId);
    // The device pane's SMS commands: a vehicle added with its pair, and
    // whether the command window lists it.
    void AddVehicle(wxWindow* parent, int vehicleId, const std::wstring& user, const std::wstring& password);
    bool HoldsVehicle(int vehicleId) const;
    // The number (mode 0) or state (mode 1) dialog for a vehicle, modally.
    static int ShowNumberDialog(wxWindow* parent, int mode, int vehicleId, const std::wstring& user,
                                const std::wstring& password);
    // Hides both kept windows that exist; their rows and texts stay.
    void HideAll();

private:
    SmsPaneLink m_paneLink;
    wxWeakRef<wxWindow> m_sendMessage;
    wxWeakRef<wxWindow> m_sendSms;
};

} // namespace sms_windows
