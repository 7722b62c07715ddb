#pragma once
// The password change window: old password, new password twice (4 to 16
// characters, masked), sent through the command manager; OK when the
// password was changed to a different one.
#include "controls/dialogs/dlg_popup_base.h"

#include <cstdint>
#include <string>

class wxTextCtrl;
class CCxTextButton;
class wxStaticText;
struct _tagMngCmdMsg;

namespace password_rules {
constexpr size_t kMinChars = 4;
constexpr size_t kMaxChars = 16;
// The first failing check: its text id (0 when all pass), whether the text
// takes the two limits, and the field (0 old, 1 new, 2 confirmation) that
// gets the focus.
struct Check {
    int textId = 0;
    bool formatLimits = false;
    int focusField = -1;
};
Check CheckPasswords(const std::wstring& oldPassword, const std::wstring& newPassword,
                     const std::wstring& confirmation);
} // namespace password_rules

class CDlgModifyUsrPsw : public CDlgPopupBase {
public:
    enum { kTemplateId = 213 };
    enum {
        IDC_USER = 1192,
        IDC_OLD = 1000,
        IDC_NEW = 1001,
        IDC_CONFIRM = 1002,
        IDC_LABEL_OLD = 1188,
        IDC_LABEL_NEW = 1189,
        IDC_LABEL_CONFIRM = 1190,
        IDC_LABEL_USER = 1191,
        IDC_HINT_OLD = 1268,
        IDC_HINT_NEW = 1269,
        IDC_HINT_CONFIRM = 1270,
    };
    enum : uint32_t { UM_PASSWORD_RESULT = 0x2501 };

    // user: the logged-in operator; userType: the account kind (2 cannot
    // change its password).
    CDlgModifyUsrPsw(wxWindow* parent, const wxString& user, int userType);
    ~CDlgModifyUsrPsw() override;

    wxTextCtrl* GetField(int id) const;
    bool IsPending() const { return m_handle != nullptr; }
    // The text of the last message shown (tests read it; never a password).
    const wxString& GetLastMessage() const { return m_lastMessage; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool PreTranslateKeyDown(const wxKeyEvent& event) override;

private:
    void ShowMessage(const wxString& text);
    void EnableInputs(bool enable);
    void ReleaseHandle();
    LRESULT OnPasswordResult(void* message);
    static void ResultCallback(_tagMngCmdMsg* message, void* user);

    wxString m_user;
    int m_userType = 0;
    wxTextCtrl* m_fields[3] = {nullptr, nullptr, nullptr};
    CCxTextButton* m_ok = nullptr;
    CCxTextButton* m_cancel = nullptr;
    void* m_handle = nullptr; // the pending change's command handle
    bool m_changedToSame = false;
    wxString m_lastMessage;
};
