// The text entry prompt.
#include "tarvenor/devices/send/dlg_tts_text.h"

#include "controls/base/language.h"
#include "controls/skin/cx_button.h"
#include "tarvenor/devices/send/preset_text_rules.h"
#include "tarvenor/devices/send/text_limit.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/textctrl.h>

namespace tts_text_window {

constexpr int kTtsMargin = 10;
constexpr int kTtsButtonWidth = 80;
constexpr int kTtsButtonHeight = 26;

wxString TtsText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

} // namespace tts_text_window

CDlgTTSText::CDlgTTSText(wxWindow* parent)
{
    using namespace tts_text_window;
    Create(parent, wxSize(360, 220), kTemplateId);
    m_edit = new wxTextCtrl(this, IDC_TEXT, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    // The limit is given as a function, here with a constant answer of kEntryChars.
    send_text::KeepTextWithin(m_edit, [] { return static_cast<size_t>(preset_text::kEntryChars); });
    m_ok = new CCxButton(this, IDOK);
    m_cancel = new CCxButton(this, IDCANCEL);
    const wxSize client = GetClientSize();
    const int buttonTop = client.y - kTtsMargin - kTtsButtonHeight;
    m_edit->SetSize(kTtsMargin, kTitleHeight + kTtsMargin, client.x - 2 * kTtsMargin,
                    buttonTop - kTtsMargin - kTitleHeight - kTtsMargin);
    m_cancel->SetSize(client.x - kTtsMargin - kTtsButtonWidth, buttonTop, kTtsButtonWidth, kTtsButtonHeight);
    // Counts back from the right edge: with a client width of 360, Cancel starts at 270 and OK at
    // 180.
    m_ok->SetSize(client.x - 2 * (kTtsMargin + kTtsButtonWidth), buttonTop, kTtsButtonWidth, kTtsButtonHeight);
}

// Matches BeginModalPopup in OnInitDialog. It sits in the destructor so that OK, Cancel and any
// other way out all pass it.
CDlgTTSText::~CDlgTTSText() { CAppUiContext::GetInstance()->EndModalPopup(this); }

// Copies m_title and m_text into the controls, so both must be set before the dialog runs; later
// changes to them are not shown.
bool CDlgTTSText::OnInitDialog()
{
    using namespace tts_text_window;
    CDlgPopupBase::OnInitDialog();
    SetTitleText(wxString(m_title));
    for (CCxButton* button : {m_ok, m_cancel}) {
        const wxRect place = button->GetRect();
        button->SetImages();
        button->SetSize(place);
    }
    m_ok->SetButtonText(TtsText(preset_text::kTextOk));
    m_cancel->SetButtonText(TtsText(preset_text::kTextCancel));
    m_edit->ChangeValue(wxString(m_text));
    // Puts the caret after the existing text, so typing extends it instead of going in front.
    m_edit->SetInsertionPointEnd();
    m_edit->SetFocus();
    CAppUiContext::GetInstance()->BeginModalPopup(this, true, true);
    return true;
}

// With m_validate set, an empty text brings a notice and the prompt stays open with the focus back
// in the field. Only the empty string is refused; blanks pass.
void CDlgTTSText::OnOK()
{
    const std::wstring text = m_edit->GetValue().ToStdWstring();
    if (m_validate && text.empty()) {
        ShowMsgTipById(preset_text::kTextEmptyEntry, L"", kMsgTipNotice);
        m_edit->SetFocus();
        return;
    }
    // m_text changes only here, so after Cancel GetText still returns the text that was passed in.
    m_text = text;
    EndDialog(IDOK);
}
