// The ASCII-only edit.
#include "plugin/config/libconfig_termsetup/pages/edit_check.h"

#include "controls/window/messaging.h"

#include <wx/clipbrd.h>

CEditCheck::CEditCheck(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxTextCtrl(parent, id, wxString(), pos, size, style)
{
    Bind(wxEVT_CHAR, &CEditCheck::OnChar, this);
    Bind(wxEVT_TEXT_PASTE, &CEditCheck::OnTextPasted, this);
    // Input methods commit text without key events: what they bring in
    // beyond ASCII is taken out again and told like their characters.
    Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        event.Skip();
        const wxString value = GetValue();
        wxString kept;
        for (wxUniChar c : value) {
            if (c.GetValue() < 128)
                kept += c;
        }
        if (kept.length() != value.length()) {
            ChangeValue(kept);
            SetInsertionPointEnd();
            Notify();
        }
    });
}

wxString CEditCheck::FilterPasted(const wxString& text, bool& refused)
{
    refused = false;
    for (wxUniChar c : text) {
        if (c.GetValue() >= 128) {
            refused = true;
            return wxString();
        }
    }
    return text;
}

void CEditCheck::OnChar(wxKeyEvent& event)
{
    const wxChar c = event.GetUnicodeKey();
    if (c != WXK_NONE && static_cast<unsigned>(c) >= 128)
        return; // dropped
    event.Skip();
}

void CEditCheck::OnTextPasted(wxClipboardTextEvent& event)
{
    // The default paste first, then the rule on the whole text.
    wxString pasted;
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data))
            pasted = data.GetText();
        wxTheClipboard->Close();
    }
    long from = 0;
    long to = 0;
    GetSelection(&from, &to);
    wxString text = GetValue();
    text.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), pasted);
    bool refused = false;
    const wxString result = FilterPasted(text, refused);
    ChangeValue(result);
    SetInsertionPointEnd();
    if (refused)
        Notify();
    (void)event; // handled here: not skipped
}

void CEditCheck::Notify()
{
    if (m_pNotifyWnd)
        wnd::Post(m_pNotifyWnd->GetTargetId(), m_nNotifyMsg, 0, reinterpret_cast<LPARAM>(this));
}
