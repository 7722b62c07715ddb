// The password change window.
#include "tarvenor/shell/dialogs/dlg_modify_password.h"

#include "base/text_helpers.h"
#include "controls/skin/cx_text_button.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/helpers/text_helpers.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libsvrlink/svrlink.h"
#include "tarvenor/shell/login/login_text.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <vector>

namespace {

// Asks for the old and the new password, checks them locally and sends the change as a request
// that is answered later. OnOK queues the request and keeps its handle in m_handle; ResultCallback
// turns the answer into a posted message, and OnPasswordResult shows the outcome and closes the
// dialog or opens the inputs again. A non-null m_handle means that a request is pending: it blocks
// a second one, and an answer that finds it null is released and ignored.
constexpr int kPwdWidth = 380;
constexpr int kPwdHeight = 260;
constexpr int kPwdLabelX = 20;
constexpr int kPwdEditX = 130;
constexpr int kPwdEditWidth = 140;
constexpr int kPwdHintX = 280;
constexpr int kPwdRowHeight = 24;
constexpr int kPwdFirstRowY = 46;
constexpr int kPwdRowStep = 36;
constexpr int kResultOldPasswordWrong = 72;

// Row 0 is the user line and rows 1 to 3 the password fields; row 2 starts at 46 + 2 * 36 = 118.
wxPoint PwdRowPos(int row, int x) { return wxPoint(x, kPwdFirstRowY + row * kPwdRowStep); }

wxString FormatLimits(int textId)
{
    return COMMON_AfxFormatStringInt2(LoginText(textId).wc_str(), static_cast<int>(password_rules::kMinChars),
                                      static_cast<int>(password_rules::kMaxChars));
}

// Converts through a 256-byte buffer; a conversion that returns 0 gives an empty string. The
// buffer is overwritten before the return, and the caller overwrites the returned string once it
// has been used.
std::string ToSystemPassword(const wxString& text)
{
    std::vector<char> buffer(256, '\0');
    if (WideToAnsi(text.wc_str(), buffer.data(), static_cast<int>(buffer.size())) == 0)
        buffer[0] = '\0';
    std::string out(buffer.data());
    std::fill(buffer.begin(), buffer.end(), '\0');
    return out;
}

} // namespace

namespace password_rules {

// Tests run in a fixed order: empty fields, then lengths, then the match. An empty new password
// thus gets its own text rather than the one about limits. The last number in each result is the
// index in m_fields that gets the focus: 0 old, 1 new, 2 confirmation.
Check CheckPasswords(const std::wstring& oldPassword, const std::wstring& newPassword,
                     const std::wstring& confirmation)
{
    if (oldPassword.empty())
        return {33045, false, 0};
    if (newPassword.empty())
        return {33043, false, 1};
    if (confirmation.empty())
        return {33044, false, 2};
    auto outside = [](const std::wstring& text) { return text.size() < kMinChars || text.size() > kMaxChars; };
    if (outside(oldPassword))
        return {33046, true, 0};
    if (outside(newPassword))
        return {33047, true, 1};
    if (outside(confirmation))
        return {33048, true, 2};
    if (newPassword != confirmation)
        return {33038, false, 2};
    return {};
}

} // namespace password_rules

CDlgModifyUsrPsw::CDlgModifyUsrPsw(wxWindow* parent, const wxString& user, int userType)
    : m_user(user), m_userType(userType)
{
    Create(parent, wxSize(kPwdWidth, kPwdHeight));
    const int labelIds[4] = {IDC_LABEL_USER, IDC_LABEL_OLD, IDC_LABEL_NEW, IDC_LABEL_CONFIRM};
    for (int i = 0; i < 4; ++i)
        new wxStaticText(this, labelIds[i], wxString(), PwdRowPos(i, kPwdLabelX) + wxPoint(0, 4),
                         wxSize(kPwdEditX - kPwdLabelX - 6, kPwdRowHeight));
    auto* userEdit = new wxTextCtrl(this, IDC_USER, user, PwdRowPos(0, kPwdEditX), wxSize(kPwdEditWidth, kPwdRowHeight));
    userEdit->Enable(false);
    const int fieldIds[3] = {IDC_OLD, IDC_NEW, IDC_CONFIRM};
    const int hintIds[3] = {IDC_HINT_OLD, IDC_HINT_NEW, IDC_HINT_CONFIRM};
    for (int i = 0; i < 3; ++i) {
        m_fields[i] = new wxTextCtrl(this, fieldIds[i], wxString(), PwdRowPos(i + 1, kPwdEditX),
                                     wxSize(kPwdEditWidth, kPwdRowHeight), wxTE_PASSWORD);
        m_fields[i]->SetMaxLength(password_rules::kMaxChars);
        new wxStaticText(this, hintIds[i], wxString(), PwdRowPos(i + 1, kPwdHintX) + wxPoint(0, 4),
                         wxSize(kPwdWidth - kPwdHintX - 6, kPwdRowHeight));
    }
    m_ok = new CCxTextButton(this, IDOK, "OK", wxPoint(kPwdWidth / 2 - 110, kPwdHeight - 50));
    m_ok->SetImages();
    m_cancel = new CCxTextButton(this, IDCANCEL, "Cancel", wxPoint(kPwdWidth / 2 + 10, kPwdHeight - 50));
    m_cancel->SetImages();
    for (CCxTextButton* button : {m_ok, m_cancel}) {
        if (button->GetSize().x < 4)
            button->SetSize(wxSize(100, 28));
    }
    OnMessage(UM_PASSWORD_RESULT, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        return OnPasswordResult(payload.TakeHandle());
    });
}

CDlgModifyUsrPsw::~CDlgModifyUsrPsw()
{
    // Detaching comes first so that no answer is handled while the handle is being released.
    DetachMessages();
    ReleaseHandle();
    CAppUiContext::GetInstance()->EndModalPopup(this);
}

wxTextCtrl* CDlgModifyUsrPsw::GetField(int id) const
{
    for (wxTextCtrl* field : m_fields) {
        if (field != nullptr && field->GetId() == id)
            return field;
    }
    return nullptr;
}

bool CDlgModifyUsrPsw::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    const std::pair<int, int> texts[] = {{IDC_LABEL_OLD, 33039}, {IDC_LABEL_NEW, 33040},
                                         {IDC_LABEL_CONFIRM, 33041}, {IDC_LABEL_USER, 10101}};
    for (const auto& [id, textId] : texts) {
        if (wxWindow* label = FindWindow(id))
            label->SetLabel(LoginText(textId));
    }
    for (int id : {IDC_HINT_OLD, IDC_HINT_NEW, IDC_HINT_CONFIRM}) {
        if (wxWindow* hint = FindWindow(id))
            hint->SetLabel(FormatLimits(33049));
    }
    m_ok->SetButtonText(LoginText(10001));
    m_cancel->SetButtonText(LoginText(10003));
    SetTitleText(LoginText(33042));
    m_fields[0]->SetFocus();
    CAppUiContext::GetInstance()->BeginModalPopup(this, true, true);
    return true;
}

bool CDlgModifyUsrPsw::PreTranslateKeyDown(const wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    wxWindow* focus = wxWindow::FindFocus();
    int index = -1;
    // index stays -1 when the focus is outside the three fields; Esc then clears nothing but is
    // still swallowed, and Enter is left to the normal handling.
    for (int i = 0; i < 3; ++i) {
        if (focus == m_fields[i])
            index = i;
    }
    if (key == WXK_ESCAPE) {
        if (index >= 0)
            m_fields[index]->Clear();
        return true; // never closes on Esc
    }
    if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || index < 0)
        return false;
    // Enter moves on from a field that holds enough characters; in the
    // last one it acts as OK.
    while (index >= 0) {
        // One Enter runs past fields that are long enough and stops at the first short one. From
        // the old field, with a new password filled in and no confirmation, the focus ends on the
        // confirmation; with all three long enough, false is returned and the key goes on as OK.
        if (m_fields[index]->GetValue().length() < password_rules::kMinChars)
            return true;
        if (index == 2)
            return false;
        ++index;
        m_fields[index]->SetFocus();
    }
    return true;
}

void CDlgModifyUsrPsw::ShowMessage(const wxString& text)
{
    m_lastMessage = text;
    ShowMsgTip(text.ToStdWstring(), std::wstring(), kMsgTipNotice);
}

void CDlgModifyUsrPsw::EnableInputs(bool enable)
{
    for (wxTextCtrl* field : m_fields)
        field->Enable(enable);
    m_ok->Enable(enable);
}

void CDlgModifyUsrPsw::OnOK()
{
    if (m_userType == 2) {
        ShowMessage(LoginText(33050));
        return;
    }
    std::wstring texts[3];
    for (int i = 0; i < 3; ++i)
        texts[i] = m_fields[i]->GetValue().ToStdWstring();
    const password_rules::Check check = password_rules::CheckPasswords(texts[0], texts[1], texts[2]);
    // Worked out before the copies are overwritten below, as it would otherwise compare zeros.
    // OnPasswordResult uses it to choose the closing result.
    m_changedToSame = texts[0] == texts[1];
    for (std::wstring& text : texts)
        std::fill(text.begin(), text.end(), L'\0');
    if (check.textId != 0) {
        ShowMessage(check.formatLimits ? FormatLimits(check.textId) : LoginText(check.textId));
        m_fields[check.focusField]->SetFocus();
        return;
    }
    // A request is still pending; m_handle is cleared again when its answer comes or the dialog is
    // cancelled.
    if (m_handle != nullptr)
        return;
    EnableInputs(false);
    std::string oldText = ToSystemPassword(m_fields[0]->GetValue());
    std::string newText = ToSystemPassword(m_fields[1]->GetValue());
    SVRLINK_MCHANDLE handle = nullptr;
    // The callback is given the window's target id rather than a pointer to the dialog, so an
    // answer that comes after the dialog has gone does not reach into a destroyed object.
    const int queued = SVRLINK_MCChangeUsrPwd(oldText.c_str(), newText.c_str(),
                                              reinterpret_cast<void*>(static_cast<intptr_t>(GetTargetId())),
                                              &CDlgModifyUsrPsw::ResultCallback, &handle);
    std::fill(oldText.begin(), oldText.end(), '\0');
    std::fill(newText.begin(), newText.end(), '\0');
    // Stored before the result is tested, so that ReleaseHandle also covers a handle given out by
    // a failed call.
    m_handle = handle;
    if (queued != 0) {
        ReleaseHandle();
        ShowMessage(LoginText(10525) + wxString(GETErrorString(queued)));
        EnableInputs(true);
        m_fields[0]->SetFocus();
    }
}

void CDlgModifyUsrPsw::ResultCallback(_tagMngCmdMsg* message, void* user)
{
    const auto target = static_cast<wnd::TargetId>(reinterpret_cast<intptr_t>(user));
    // The payload owns the message from here and carries the release function with it.
    wnd::MessagePayload payload = wnd::MessagePayload::Handle(
        message, [](void* handle) { SVRLINK_MCReleaseMsg(static_cast<_tagMngCmdMsg*>(handle)); });
    // On a refused post the payload stays here and releases the message.
    wnd::Post(target, UM_PASSWORD_RESULT, 0, 0, std::move(payload));
}

LRESULT CDlgModifyUsrPsw::OnPasswordResult(void* handle)
{
    auto* message = static_cast<_tagMngCmdMsg*>(handle);
    if (message == nullptr)
        return 0;
    // No handle means that the request was dropped meanwhile; the message still has to be
    // released.
    if (m_handle == nullptr) {
        SVRLINK_MCReleaseMsg(message);
        return 0;
    }
    ReleaseHandle();
    // nResult is copied out first because the message is released before the value is used.
    const int result = message->nResult;
    SVRLINK_MCReleaseMsg(message);
    if (result != 0) {
        const wxString reason =
            result == kResultOldPasswordWrong ? LoginText(33037) : wxString(GETErrorString(result));
        ShowMessage(LoginText(10525) + reason);
        EnableInputs(true);
        m_fields[0]->SetFocus();
        return 0;
    }
    ShowMessage(LoginText(33036));
    // A change to the same password succeeds but closes as cancelled, so IDOK tells the caller
    // that the new password is a different one.
    EndDialog(m_changedToSame ? IDCANCEL : IDOK);
    return 0;
}

void CDlgModifyUsrPsw::ReleaseHandle()
{
    if (m_handle != nullptr) {
        SVRLINK_MCReleaseHandle(m_handle);
        // Clearing the pointer makes a further call do nothing; after OnCancel the destructor
        // calls this again.
        m_handle = nullptr;
    }
}

void CDlgModifyUsrPsw::OnCancel()
{
    ReleaseHandle();
    EndDialog(IDCANCEL);
}
