#pragma once
// Where the main window opens the file sending and upgrade windows: each is
// made on first use and kept; the device pane's commands reset it and hand
// it their target {kind, id}. The equipment upgrade window is not reset for
// other devices while its upload or a session runs.
#include <wx/weakref.h>
#include <wx/window.h>

#include <string>
#include <vector>

class CDlgSendFileToDev;
class CDlgEquipmentPromote;
class CDlgDevUpgrade;

namespace file_windows {

class COpeners {
public:
    // True when window names one of the three windows ("CDlgSendFileToDev",
    // "CDlgEquipmentPromote", "CDlgDevUpgrade"; values {kind, id}) or the
    // modal Wi-Fi area window ("CDlgSendWifiAreaConf", no values).
    bool Request(wxWindow* parent, const std::string& window, const std::vector<long>& values);

    CDlgSendFileToDev* SendFile() const;
    CDlgEquipmentPromote* Promote() const;
    CDlgDevUpgrade* DevUpgrade() const;
    // Hides the three windows that exist (the main window hides everything
    // on its way out).
    void HideAll();

private:
    wxWeakRef<wxWindow> m_sendFile;
    wxWeakRef<wxWindow> m_promote;
    wxWeakRef<wxWindow> m_devUpgrade;
};

} // namespace file_windows
