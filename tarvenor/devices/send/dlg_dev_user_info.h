#pragma once
// The device user prompt (template 184): the terminal user name and
// password of a vehicle, checked on OK and, when "save" is checked and a
// text changed, remembered through CDevUserInfo. Its decisions live in
// dev_user_rules.
#include "controls/dialogs/dlg_popup_base.h"

#include <string>

class CCxButton;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

class CDlgDevUserInfo : public CDlgPopupBase {
public:
    enum {
        kTemplateId = 184,
        IDC_USER = 1012,
        IDC_PASSWORD = 1013,
        IDC_PASSWORD_LABEL = 1109,
        IDC_USER_LABEL = 1110,
        IDC_SAVE = 1111,
        IDC_APPLY_TO_OTHERS = 1112,
    };

    explicit CDlgDevUserInfo(wxWindow* parent);
    ~CDlgDevUserInfo() override;

    // Before DoModal: the vehicle and its remembered pair (an empty user name
    // becomes the default device user name of the settings).
    void SetUserInfo(int vehicleId, const std::wstring& user, const std::wstring& password);
    ModalResult DoModal() { return RunModal(*this); }

    std::wstring GetUserName() const { return m_user; }
    std::wstring GetPassword() const { return m_password; }

    int m_bSaveUserInfo = 0;
    int m_bApplyToOthers = 0;
    int m_bShowApplyToOthers = 0;

    // For tests.
    wxTextCtrl* UserCtrl() const { return m_userEdit; }
    wxTextCtrl* PasswordCtrl() const { return m_passwordEdit; }
    wxCheckBox* SaveCheck() const { return m_save; }
    wxCheckBox* ApplyCheck() const { return m_apply; }
    CCxButton* OkButton() const { return m_ok; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::wstring m_password;
    std::wstring m_user;
    int m_vehicleId = 0;
    std::wstring m_initialUser;
    std::wstring m_initialPassword;

    wxStaticText* m_userLabel = nullptr;
    wxStaticText* m_passwordLabel = nullptr;
    wxTextCtrl* m_userEdit = nullptr;
    wxTextCtrl* m_passwordEdit = nullptr;
    wxCheckBox* m_save = nullptr;
    wxCheckBox* m_apply = nullptr;
    CCxButton* m_ok = nullptr;
    CCxButton* m_cancel = nullptr;
};
