// The device user prompt.
#include "tarvenor/devices/send/dlg_dev_user_info.h"

#include "controls/base/language.h"
#include "controls/skin/cx_button.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/helpers/text_helpers.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/devices/send/dev_user_info.h"
#include "tarvenor/devices/send/dev_user_rules.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace dev_user_window {

// Asks for the user name and password of one vehicle's terminal and hands the accepted pair back
// to the caller. The caller runs SetUserInfo first, which also records the starting texts, and
// then DoModal, where OnInitDialog fills the controls from the members. OnOK reads the controls
// back, keeps the prompt open on a refused entry, and otherwise updates the members and stores the
// pair if the rules ask for it. The checks and the store decision come from dev_user; this code
// does the layout and the control flow.
constexpr int kMargin = 14;
constexpr int kLabelWidth = 80;
constexpr int kRowHeight = 24;
constexpr int kRowGap = 10;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kWidth = 300;
constexpr int kHeight = 230;

wxString UserText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

} // namespace dev_user_window

CDlgDevUserInfo::CDlgDevUserInfo(wxWindow* parent)
{
    using namespace dev_user_window;
    Create(parent, wxSize(kWidth, kHeight), kTemplateId);
    int top = kTitleHeight + kMargin;
    const int editLeft = kMargin + kLabelWidth;
    // The edits take what the label column leaves between the margins: 300 - 94 - 14 = 192 pixels.
    const int editWidth = kWidth - editLeft - kMargin;
    // OnInitDialog overwrites the captions given here with the texts of the current language.
    m_userLabel = new wxStaticText(this, IDC_USER_LABEL, L"用户名", wxPoint(kMargin, top + 4), wxSize(kLabelWidth, -1));
    m_userEdit = new wxTextCtrl(this, IDC_USER, wxString(), wxPoint(editLeft, top), wxSize(editWidth, kRowHeight));
    m_userEdit->SetMaxLength(dev_user::kUserEditChars);
    top += kRowHeight + kRowGap;
    m_passwordLabel =
        new wxStaticText(this, IDC_PASSWORD_LABEL, L"密码", wxPoint(kMargin, top + 4), wxSize(kLabelWidth, -1));
    m_passwordEdit = new wxTextCtrl(this, IDC_PASSWORD, wxString(), wxPoint(editLeft, top),
                                    wxSize(editWidth, kRowHeight), wxTE_PASSWORD);
    m_passwordEdit->SetMaxLength(dev_user::kMaxChars);
    top += kRowHeight + kRowGap;
    m_save = new wxCheckBox(this, IDC_SAVE, L"是否保存用户信息", wxPoint(kMargin, top), wxSize(kWidth - 2 * kMargin, -1));
    top += kRowHeight;
    m_apply = new wxCheckBox(this, IDC_APPLY_TO_OTHERS, L"是否将该用户信息运用到其他车辆", wxPoint(kMargin, top),
                             wxSize(kWidth - 2 * kMargin, -1));
    m_ok = new CCxButton(this, IDOK);
    m_cancel = new CCxButton(this, IDCANCEL);
    const int buttonTop = kHeight - kMargin - kButtonHeight;
    m_cancel->SetSize(kWidth - kMargin - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);
    // Half a margin separates the buttons: OK starts at 300 - 188 + 7 = 119 and ends at 199,
    // Cancel starts at 206.
    m_ok->SetSize(kWidth - 2 * (kMargin + kButtonWidth) + kMargin / 2, buttonTop, kButtonWidth, kButtonHeight);
}

// Pairs with BeginModalPopup in OnInitDialog, but runs for a prompt that was never shown as well.
CDlgDevUserInfo::~CDlgDevUserInfo() { CAppUiContext::GetInstance()->EndModalPopup(this); }

void CDlgDevUserInfo::SetUserInfo(int vehicleId, const std::wstring& user, const std::wstring& password)
{
    m_vehicleId = vehicleId;
    m_password = password;
    const std::wstring defaultUser =
        CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniStr(INI_ID_DEV_USER_DEFAULT);
    m_user = dev_user::InitialUser(user, defaultUser);
    // The snapshot is taken after the default name is filled in, so accepting that default
    // untouched does not count as a change when OnOK compares.
    m_initialUser = m_user;
    m_initialPassword = m_password;
}

bool CDlgDevUserInfo::OnInitDialog()
{
    using namespace dev_user_window;
    CDlgPopupBase::OnInitDialog();
    std::wstring name;
    // An unknown vehicle gives 0; the name then stays empty and the title is built without it.
    if (const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(m_vehicleId))
        name = COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME);
    SetTitleText(wxString(dev_user::Title(UserText(dev_user::kTextTitle).ToStdWstring(), name)));
    m_userLabel->SetLabel(UserText(dev_user::kTextUser));
    m_passwordLabel->SetLabel(UserText(dev_user::kTextPassword));
    m_save->SetLabel(UserText(dev_user::kTextSave));
    m_userEdit->ChangeValue(wxString(m_user));
    m_passwordEdit->ChangeValue(wxString(m_password));
    m_save->SetValue(dev_user::SaveInitiallyChecked(m_initialUser, m_initialPassword));
    m_apply->SetLabel(UserText(dev_user::kTextApplyToOthers));
    // The caller must set m_bShowApplyToOthers before DoModal, because it is read here once.
    m_apply->Show(m_bShowApplyToOthers != 0);
    for (CCxButton* button : {m_ok, m_cancel}) {
        // The place set in the constructor is saved and put back, so the layout holds whatever
        // size SetImages gives the button.
        const wxRect place = button->GetRect();
        button->SetImages();
        button->SetSize(place);
    }
    m_ok->SetButtonText(UserText(10001));
    m_cancel->SetButtonText(UserText(10003));
    m_userEdit->SetFocus();
    CAppUiContext::GetInstance()->BeginModalPopup(this, true, true);
    return true;
}

void CDlgDevUserInfo::OnOK()
{
    const std::wstring user = m_userEdit->GetValue().ToStdWstring();
    const std::wstring password = m_passwordEdit->GetValue().ToStdWstring();
    // Both flags are written before the check, so they change even when the entry is refused; the
    // user name and password do not.
    m_bSaveUserInfo = m_save->GetValue() ? 1 : 0;
    // A hidden box yields 0 whatever its check mark.
    m_bApplyToOthers = m_apply->IsShown() && m_apply->GetValue() ? 1 : 0;
    if (const std::optional<dev_user::Refusal> refusal = dev_user::CheckEntry(user, password)) {
        // A refusal with a limit names a text pattern that takes the number; one without is a
        // plain text id.
        if (refusal->limit) {
            const std::wstring pattern = dev_user_window::UserText(refusal->text).ToStdWstring();
            ShowMsgTip(COMMON_AfxFormatStringInt(pattern.c_str(), *refusal->limit), L"", kMsgTipNotice);
        } else {
            ShowMsgTipById(refusal->text, L"", kMsgTipNotice);
        }
        return;
    }
    m_user = user;
    m_password = password;
    // The comparison uses the pair from SetUserInfo, so the new texts must be in the members first
    // and the initial ones must stay untouched.
    if (dev_user::ShouldStore(m_bSaveUserInfo != 0, m_user, m_password, m_initialUser, m_initialPassword))
        CStaticObject<CDevUserInfo>::GetInstance()->SetDevUserInfo(m_vehicleId, m_user, m_password);
    EndDialog(IDOK);
}
