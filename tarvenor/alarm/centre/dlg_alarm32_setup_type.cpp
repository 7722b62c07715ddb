// The code dialog of the alarm-centre settings (add or edit a centre code)
// and the conversion dialog (a client alarm type's centre code).
#include "tarvenor/alarm/centre/dlg_alarm32_setup.h"

#include "controls/base/language.h"
#include "controls/skin/cx_text_button.h"
#include "tarvenor/alarm/centre/dlg_alarm32_setup_rules.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
std::wstring CodeDialogText(int id) { return CLanguage::GetInstance()->GetString(id); }
const wxSize kCodeDialogSize(320, 220);
const wxSize kCodeButtonSize(80, 26);
constexpr int kCodeMargin = 16;
constexpr int kCodeLabelWidth = 90;
} // namespace

// A negative code selects add mode and is stored as 0; any other code selects edit mode. Only the
// controls are built here; OnInitDialog fills in their values and places the buttons.
CDlgAlarm32SetupType::CDlgAlarm32SetupType(wxWindow* parent, const std::set<int>& codes, int code,
                                           const std::wstring& text, bool shielded)
    : m_codes(codes), m_add(code < 0), m_code(code < 0 ? 0 : code), m_text(text), m_shielded(shielded)
{
    Create(parent, kCodeDialogSize, kTemplateId);
    // Labels take the left column and the edits the rest: x is 16 + 90 = 106, and the width is 320
    // - 106 - 16 = 198.
    const int x = kCodeMargin + kCodeLabelWidth;
    const int width = kCodeDialogSize.x - x - kCodeMargin;
    int y = kTitleHeight + kCodeMargin;
    new wxStaticText(this, IDC_LABEL_CODE, CodeDialogText(30101), wxPoint(kCodeMargin, y + 4));
    m_codeEdit = new wxTextCtrl(this, IDC_CODE, wxString(), wxPoint(x, y), wxSize(width, -1));
    // Three characters cap a typed code at FFF, that is 4095. CheckCode tests the characters but
    // not the length, so this limit is what bounds the value.
    m_codeEdit->SetMaxLength(3);
    y += 34;
    new wxStaticText(this, IDC_LABEL_TEXT, CodeDialogText(30106), wxPoint(kCodeMargin, y + 4));
    m_textEdit = new wxTextCtrl(this, IDC_TEXT, wxString(), wxPoint(x, y), wxSize(width, -1));
    m_textEdit->SetMaxLength(64);
    y += 34;
    m_shieldBox = new wxCheckBox(this, IDC_SHIELD, CodeDialogText(30110), wxPoint(x, y));
    m_ok = new CCxTextButton(this, IDOK, "OK");
    m_cancel = new CCxTextButton(this, IDCANCEL, "Cancel");
}

bool CDlgAlarm32SetupType::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    SetTitleText(CodeDialogText(m_add ? 30114 : 30115));
    const std::pair<CCxTextButton*, int> buttons[] = {{m_ok, 10001}, {m_cancel, 10003}};
    const wxSize client = GetClientSize();
    int right = client.x - kCodeMargin;
    // Placed from the right edge inwards, hence the reverse walk. With a client width of 320,
    // right starts at 304, Cancel lands at 224 and, after the gap of 8, OK lands at 136.
    for (auto it = std::rbegin(buttons); it != std::rend(buttons); ++it) {
        it->first->SetImages();
        it->first->SetSize(kCodeButtonSize);
        it->first->SetButtonText(CodeDialogText(it->second));
        right -= kCodeButtonSize.x;
        it->first->Move(right, client.y - kCodeMargin - kCodeButtonSize.y);
        right -= 8;
    }
    if (m_add) {
        m_codeEdit->SetFocus();
    } else {
        // ChangeValue, unlike SetValue, sends no text-changed event while the dialog fills itself.
        m_codeEdit->ChangeValue(alarm32_setup_rules::Hex3(m_code));
        // The code is the entry's key and stays fixed while editing. OnOK still reads it back from
        // this disabled box, so the text must parse to the same number: 10 becomes 00A and then 10
        // again.
        m_codeEdit->Disable();
        m_textEdit->ChangeValue(m_text);
        m_shieldBox->SetValue(m_shielded);
        m_textEdit->SetFocus();
    }
    return true;
}

// The members take the new values only after the check has passed. On a bad or duplicate code the
// dialog shows the message and stays open with the members unchanged.
void CDlgAlarm32SetupType::OnOK()
{
    const alarm32_setup_rules::CodeCheck check =
        alarm32_setup_rules::CheckCode(m_codeEdit->GetValue().ToStdWstring(), m_add, m_codes);
    if (!check.code) {
        ShowMsgTipById(check.messageId, std::wstring(), kMsgTipNotice);
        return;
    }
    m_code = *check.code;
    m_text = m_textEdit->GetValue().ToStdWstring();
    m_shielded = m_shieldBox->GetValue();
    EndDialog(IDOK);
}

// m_code starts as the current conversion, so it still holds that value if the dialog is
// cancelled.
CDlgAlarm32SetupSend::CDlgAlarm32SetupSend(wxWindow* parent, const std::wstring& typeName,
                                           const std::set<int>& codes, const std::map<int, std::wstring>& texts,
                                           int current)
    : m_code(current)
{
    Create(parent, kCodeDialogSize, kTemplateId);
    const int width = kCodeDialogSize.x - 2 * kCodeMargin;
    int y = kTitleHeight + kCodeMargin;
    new wxStaticText(this, IDC_LABEL_TYPE, CodeDialogText(30002), wxPoint(kCodeMargin, y));
    new wxTextCtrl(this, IDC_TYPE, typeName, wxPoint(kCodeMargin, y + 18), wxSize(width, -1), wxTE_READONLY);
    y += 56;
    new wxStaticText(this, IDC_LABEL_CODE, CodeDialogText(30119), wxPoint(kCodeMargin, y));
    m_combo = new wxChoice(this, IDC_COMBO, wxPoint(kCodeMargin, y + 18), wxSize(width, -1));
    // m_itemCodes runs parallel to the combo's items. With codes 10 and 31 it holds -1, 10, 31,
    // and a current code of 31 selects index 2. A current code that matches no choice leaves the
    // combo without a selection.
    for (const alarm32_setup_rules::Choice& choice : alarm32_setup_rules::ConvertChoices(codes, texts)) {
        m_combo->Append(choice.label);
        // Pushed before the comparison, because the selection index is taken from the new size
        // minus one.
        m_itemCodes.push_back(choice.code);
        if (choice.code == current)
            m_combo->SetSelection(static_cast<int>(m_itemCodes.size()) - 1);
    }
    m_ok = new CCxTextButton(this, IDOK, "OK");
    m_cancel = new CCxTextButton(this, IDCANCEL, "Cancel");
}

bool CDlgAlarm32SetupSend::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    SetTitleText(CodeDialogText(30119));
    const std::pair<CCxTextButton*, int> buttons[] = {{m_ok, 10001}, {m_cancel, 10003}};
    const wxSize client = GetClientSize();
    int right = client.x - kCodeMargin;
    // Walks backwards so that Cancel ends up rightmost and OK to its left.
    for (auto it = std::rbegin(buttons); it != std::rend(buttons); ++it) {
        it->first->SetImages();
        it->first->SetSize(kCodeButtonSize);
        it->first->SetButtonText(CodeDialogText(it->second));
        right -= kCodeButtonSize.x;
        it->first->Move(right, client.y - kCodeMargin - kCodeButtonSize.y);
        right -= 8;
    }
    return true;
}

void CDlgAlarm32SetupSend::OnOK()
{
    const int selected = m_combo->GetSelection();
    // GetSelection gives -1 when nothing is selected. The old code then stays in m_code, and the
    // dialog still closes with OK.
    if (selected >= 0 && static_cast<size_t>(selected) < m_itemCodes.size())
        m_code = m_itemCodes[static_cast<size_t>(selected)];
    EndDialog(IDOK);
}
