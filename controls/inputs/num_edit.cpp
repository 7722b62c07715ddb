/*
 * Filters typed characters and tidies the text when the focus leaves; the rules themselves are in
 * NumEditAcceptsChar and NormalizeNumText.
 */
#include "controls/inputs/num_edit.h"

#include "controls/inputs/num_text.h"

CNumEdit::CNumEdit(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                   const wxSize& size, long style)
    : wxTextCtrl(parent, id, value, pos, size, style)
{
    Bind(wxEVT_CHAR, &CNumEdit::HandleChar, this);
    Bind(wxEVT_KILL_FOCUS, &CNumEdit::HandleKillFocus, this);
    // Change notices stop here.
    Bind(wxEVT_TEXT, [](wxCommandEvent&) {});
}

void CNumEdit::HandleChar(wxKeyEvent& event)
{
    const int ch = static_cast<int>(event.GetUnicodeKey());
    const int key = event.GetKeyCode();
    // Delete can report 127 as its Unicode key, so it is recognised by its key code instead.
    const bool notACharacter = ch == WXK_NONE || key == WXK_DELETE;
    const bool dialogKey = key == WXK_TAB || key == WXK_RETURN || key == WXK_NUMPAD_ENTER ||
                           key == WXK_ESCAPE;
    // Skip passes the key on to the native edit; without it the key is dropped here.
    if (notACharacter || dialogKey || NumEditAcceptsChar(ch, m_bDecimal != 0, GetValue()))
        event.Skip();
}

void CNumEdit::HandleKillFocus(wxFocusEvent& event)
{
    event.Skip();
    const wxString text = GetValue();
    if (text.empty())
        return;
    // The whole text replaced in one step, caret at its end.
    Replace(0, GetLastPosition(), NormalizeNumText(text));
    ShowPosition(GetLastPosition());
}
