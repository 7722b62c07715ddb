// The hot-key setting window.
#include "tarvenor/shell/menus/dlg_hotkey_set.h"

#include "controls/base/language.h"
#include "controls/skin/cx_text_button.h"
#include "tarvenor/shell/menus/dlg_hotkey_set_rules.h"
#include "tarvenor/shell/menus/hot_key_ctrl.h"

#include <wx/checkbox.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

constexpr int kHotKeySetWidth = 340;
constexpr int kHotKeySetHeight = 210;
constexpr int kHotKeySetLeft = 20;
constexpr int kHotKeySetRowY = 50;
constexpr int kHotKeySetCheckWidth = 90;
constexpr int kHotKeySetRowHeight = 24;
constexpr int kHotKeySetNoteY = 90;
constexpr int kHotKeySetNoteHeight = 40;
constexpr int kHotKeySetButtonsFromBottom = 50;
const wxSize kHotKeySetButtonSize(100, 28);

wxString HotKeySetText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

} // namespace

CDlgHotkeySet::CDlgHotkeySet(wxWindow* parent)
{
    Create(parent, wxSize(kHotKeySetWidth, kHotKeySetHeight));
    m_check = new wxCheckBox(this, IDC_CHECK_SNAPSHOT, wxString::FromUTF8("\xE6\x8A\x93\xE6\x8B\x8D"),
                             wxPoint(kHotKeySetLeft, kHotKeySetRowY), wxSize(kHotKeySetCheckWidth, kHotKeySetRowHeight));
    // The key field takes what the check box leaves: it starts at 20 + 90 + 10 = 120 and is 340 -
    // 120 - 20 = 200 wide, which keeps the left margin on the right as well.
    const int controlX = kHotKeySetLeft + kHotKeySetCheckWidth + 10;
    m_hotKey = new CHotKeyCtrl(this, IDC_HOTKEY, wxPoint(controlX, kHotKeySetRowY),
                               wxSize(kHotKeySetWidth - controlX - kHotKeySetLeft, kHotKeySetRowHeight));
    new wxStaticText(this, IDC_NOTE, wxString(), wxPoint(kHotKeySetLeft, kHotKeySetNoteY),
                     wxSize(kHotKeySetWidth - 2 * kHotKeySetLeft, kHotKeySetNoteHeight));
    const int buttonY = kHotKeySetHeight - kHotKeySetButtonsFromBottom;
    // The buttons stand 10 pixels either side of the middle: OK at 170 - 100 - 10 = 60, Cancel at
    // 180. The captions given here hold only until OnInitDialog sets the language texts.
    m_ok = new CCxTextButton(this, IDOK, "OK", wxPoint(kHotKeySetWidth / 2 - kHotKeySetButtonSize.x - 10, buttonY),
                             kHotKeySetButtonSize);
    m_cancel = new CCxTextButton(this, IDCANCEL, "Cancel", wxPoint(kHotKeySetWidth / 2 + 10, buttonY), kHotKeySetButtonSize);
    for (CCxTextButton* button : {m_ok, m_cancel}) {
        button->SetImages();
        // A button left narrower than 4 pixels after SetImages gets the 100 by 28 size back.
        if (button->GetSize().x < 4)
            button->SetSize(kHotKeySetButtonSize);
    }
    // Fires on the user's clicks only; SetValue sends no such event, so OnInitDialog sets the key
    // field's state itself.
    m_check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_hotKey->Enable(m_check->GetValue()); });
}

bool CDlgHotkeySet::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    SetTitleText(HotKeySetText(84603));
    if (auto* note = wxDynamicCast(FindWindow(IDC_NOTE), wxStaticText)) {
        // Wrapped to its width, as tall as its lines as far as the buttons.
        const int width = note->GetSize().x;
        // The width was read first because a new label can resize the static text to fit.
        note->SetLabel(HotKeySetText(84704));
        note->Wrap(width);
        // With the constructor's positions room is 160 - 90 - 4 = 66, so the note is at least 40
        // high and at most 66.
        const int room = m_ok->GetPosition().y - note->GetPosition().y - 4;
        note->SetSize(width, std::min(std::max(note->GetBestSize().y, kHotKeySetNoteHeight), room));
    }
    m_ok->SetButtonText(HotKeySetText(10001));
    m_cancel->SetButtonText(HotKeySetText(10003));
    m_check->SetLabel(HotKeySetText(10033));
    const hot_key_set_rules::Shown shown =
        hot_key_set_rules::Initial(CHotKeyMgr::GetInstance()->FindItem(hot_key_set_rules::kSnapshotHotKey));
    m_hotKey->SetHotKey(shown.value.key, shown.value.flags);
    m_check->SetValue(shown.checked);
    m_hotKey->Enable(shown.controlEnabled);
    return true;
}

void CDlgHotkeySet::OnOK()
{
    // Apply's result is not used: an empty key field changes nothing, not even the on/off state,
    // and the base class still gets the OK.
    hot_key_set_rules::Apply(*CHotKeyMgr::GetInstance(), m_check->GetValue(), m_hotKey->GetHotKey());
    CDlgPopupBase::OnOK();
}
