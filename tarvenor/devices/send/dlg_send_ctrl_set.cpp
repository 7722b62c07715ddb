// The control command password prompt.
#include "tarvenor/devices/send/dlg_send_ctrl_set.h"

#include "controls/base/language.h"
#include "controls/layout/ctrl_row.h"
#include "controls/skin/cx_button.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/devices/send/ctrl_set_rules.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace ctrl_set_window {

// Prompts for a password before a control command and keeps it in m_password for the caller. The
// caller sets the device id and calls SetControl before the dialog runs, because OnInitDialog
// builds the title from them. Both the OK button and Enter end in OnOK, which closes the prompt
// only when ctrl_set::Refusal has no objection.
constexpr int kMargin = 14;
constexpr int kLabelWidth = 60;
constexpr int kRowHeight = 24;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kWidth = 330;
constexpr int kHeight = 150;
// The one-row buttons of edition 12.
constexpr int kCtrlSetRowBottom = 10;
constexpr int kCtrlSetRowGap = 5;
constexpr int kCtrlSetRowMargin = 60;

wxString CtrlText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

} // namespace ctrl_set_window

CDlgSendCtrlSet::CDlgSendCtrlSet(wxWindow* parent)
{
    using namespace ctrl_set_window;
    Create(parent, wxSize(kWidth, kHeight), kTemplateId);
    const int top = kTitleHeight + kMargin;
    // The captions given here are replaced in OnInitDialog by the texts of the current language.
    m_label = new wxStaticText(this, IDC_PASSWORD_LABEL, L"密码", wxPoint(kMargin, top + 4), wxSize(kLabelWidth, -1));
    m_edit = new wxTextCtrl(this, IDC_PASSWORD, wxString(), wxPoint(kMargin + kLabelWidth, top),
                            wxSize(kWidth - 2 * kMargin - kLabelWidth, kRowHeight), wxTE_PASSWORD);
    m_edit->SetMaxLength(ctrl_set::kMaxChars);
    m_hint = new wxStaticText(this, IDC_HINT, L"(OVX登录密码)", wxPoint(kMargin + kLabelWidth, top + kRowHeight + 6),
                              wxSize(kWidth - 2 * kMargin - kLabelWidth, -1));
    m_ok = new CCxButton(this, IDOK);
    m_cancel = new CCxButton(this, IDCANCEL);
    const int buttonTop = kHeight - kMargin - kButtonHeight;
    m_cancel->SetSize(kWidth - kMargin - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);
    // OK starts at 330 - 28 - 160 + 7 = 149 and ends at 229, half a margin before Cancel at 236.
    m_ok->SetSize(kWidth - 2 * kMargin - 2 * kButtonWidth + kMargin / 2, buttonTop, kButtonWidth, kButtonHeight);
}

// Closes the BeginModalPopup of OnInitDialog.
CDlgSendCtrlSet::~CDlgSendCtrlSet() { CAppUiContext::GetInstance()->EndModalPopup(this); }

void CDlgSendCtrlSet::SetControl(int kind, int value)
{
    m_kind = kind;
    m_value = value;
}

bool CDlgSendCtrlSet::OnInitDialog()
{
    using namespace ctrl_set_window;
    CDlgPopupBase::OnInitDialog();
    std::wstring device;
    // A negative device id skips the lookup. Then, as with a device that belongs to no known
    // vehicle, the name stays empty and the title is built without it.
    if (const long vehicle = m_nDevID >= 0 ? COMMONMGRVEHI_FindVechicleFromDevID(m_nDevID) : 0) {
        const long handle = COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_BY_ID, m_nDevID);
        device = COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME_DEV_IDNO, handle);
    }
    // The title rules receive the text lookup as a function, so they can choose the ids from the
    // kind and value themselves.
    SetTitleText(wxString(ctrl_set::Title(m_kind, m_value, [](int id) { return CtrlText(id).ToStdWstring(); }, device)));
    m_label->SetLabel(CtrlText(ctrl_set::kTextPassword));
    m_hint->SetLabel(CtrlText(ctrl_set::kTextHint));
    for (CCxButton* button : {m_ok, m_cancel}) {
        // SetImages may change the size, so the constructor's place is saved and restored around
        // it.
        const wxRect place = button->GetRect();
        button->SetImages();
        button->SetSize(place);
    }
    m_ok->SetButtonText(CtrlText(10001));
    m_cancel->SetButtonText(CtrlText(10003));
    // This must follow the loop above, which would otherwise put the buttons back in their old
    // places.
    if (CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(12))
        ArrangeCtrlsInRow(this, 2, kRowAlignRight, kCtrlSetRowBottom, kCtrlSetRowGap, kCtrlSetRowMargin, m_ok,
                          m_cancel);
    m_edit->SetFocus();
    CAppUiContext::GetInstance()->BeginModalPopup(this, true, true);
    return false;
}

bool CDlgSendCtrlSet::PreTranslateKeyDown(const wxKeyEvent& event)
{
    // Enter confirms whichever control has the focus; other keys go to the base class.
    if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
        OnOK();
        return true;
    }
    return CDlgPopupBase::PreTranslateKeyDown(event);
}

void CDlgSendCtrlSet::OnOK()
{
    const std::wstring password = m_edit->GetValue().ToStdWstring();
    // On a refusal the prompt stays open with the typed text and the focus back in the edit, and
    // m_password keeps its earlier value.
    if (const std::optional<int> refusal = ctrl_set::Refusal(password)) {
        ShowMsgTipById(*refusal, L"", kMsgTipNotice);
        m_edit->SetFocus();
        return;
    }
    m_password = password;
    EndDialog(IDOK);
}
