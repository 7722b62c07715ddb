#pragma once
// The password prompt before a control command (template 250): its title
// names the command and the device; OK with a non-empty password (the
// operator's login password) closes it, Enter anywhere runs OK. It sends
// nothing itself. Its decisions live in ctrl_set_rules.
#include "controls/dialogs/dlg_popup_base.h"

#include <string>

class CCxButton;
class wxStaticText;
class wxTextCtrl;

class CDlgSendCtrlSet : public CDlgPopupBase {
public:
    enum { kTemplateId = 250, IDC_PASSWORD = 1013, IDC_HINT = 1019, IDC_PASSWORD_LABEL = 1109 };

    explicit CDlgSendCtrlSet(wxWindow* parent);
    ~CDlgSendCtrlSet() override;

    void SetControl(int kind, int value);
    ModalResult DoModal() { return RunModal(*this); }
    std::wstring GetText() const { return m_password; }

    int m_nDevID = -1;

    // For tests.
    wxTextCtrl* PasswordCtrl() const { return m_edit; }
    CCxButton* OkButton() const { return m_ok; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool PreTranslateKeyDown(const wxKeyEvent& event) override;

private:
    std::wstring m_password;
    int m_kind = -1;
    int m_value = 0;
    wxStaticText* m_label = nullptr;
    wxStaticText* m_hint = nullptr;
    wxTextCtrl* m_edit = nullptr;
    CCxButton* m_ok = nullptr;
    CCxButton* m_cancel = nullptr;
};
