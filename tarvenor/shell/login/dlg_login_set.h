#pragma once
// The login settings window: directory-server port, web port (hidden row),
// web-map address (edition 10 only) and the server address, which the login
// window passes in and takes back. OK when the settings were saved.
#include "controls/dialogs/dlg_popup_base.h"

#include <optional>
#include <string>

class CMRUComboBox;
class CCxTextButton;
class wxStaticText;
class wxTextCtrl;

namespace login_set_rules {
// Leading digits as a number ("12ab" -> 12; anything else 0).
long LeadingNumber(const std::wstring& text);
// The port when it lies in 1..65535.
std::optional<int> ValidPort(const std::wstring& text);
} // namespace login_set_rules

class CDlgLoginSet : public CDlgPopupBase {
public:
    enum { kTemplateId = 368 };
    enum {
        IDC_SERVER = 1578,
        IDC_PORT = 1001,
        IDC_WEB_PORT = 1002,
        IDC_WEB_GIS = 1000,
        IDC_LABEL_SERVER = 1464,
        IDC_LABEL_PORT = 1462,
        IDC_LABEL_WEB_PORT = 1465,
        IDC_LABEL_WEB_GIS = 1463,
    };

    explicit CDlgLoginSet(wxWindow* parent);
    ~CDlgLoginSet() override;

    void SetServerText(const wxString& text) { m_server = text; }
    const wxString& GetServerText() const { return m_server; }

    wxTextCtrl* GetPortEdit() const { return m_port; }
    wxTextCtrl* GetWebPortEdit() const { return m_webPort; }
    wxTextCtrl* GetWebGisEdit() const { return m_webGis; }
    CMRUComboBox* GetServerCombo() const { return m_serverCombo; }
    // The text of the last message shown.
    const wxString& GetLastMessage() const { return m_lastMessage; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ReadControls();

    wxString m_server;
    wxString m_lastMessage;
    CMRUComboBox* m_serverCombo = nullptr;
    wxTextCtrl* m_port = nullptr;
    wxTextCtrl* m_webPort = nullptr;
    wxTextCtrl* m_webGis = nullptr;
    wxStaticText* m_labels[4] = {nullptr, nullptr, nullptr, nullptr};
    CCxTextButton* m_ok = nullptr;
    CCxTextButton* m_cancel = nullptr;
};
