#pragma once
// An edit for a decimal number. Typed characters other than digits and the
// backspace vanish without a sound; with the decimal flag one point may be
// typed too. Keys that are not characters (arrows, Delete, Home, End) and the
// dialog keys (Tab, Enter, Escape) pass. On losing the focus the text is
// tidied (num_text.h). The parent gets no change notices (wxEVT_TEXT).
#include <wx/textctrl.h>

class CNumEdit : public wxTextCtrl {
public:
    CNumEdit(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
             const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
             long style = 0);

    void SetDecimal(int decimal) { m_bDecimal = decimal; }

    // A point may be typed (once).
    int m_bDecimal = 0;

private:
    void HandleChar(wxKeyEvent& event);
    void HandleKillFocus(wxFocusEvent& event);
};
