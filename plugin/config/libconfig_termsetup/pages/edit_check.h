#pragma once
// An edit that takes ASCII only: typed characters of code 128 and above are
// dropped; a paste holding any such character empties the edit. Input
// through an input method and refused pastes are told to m_pNotifyWnd with
// the numbered message m_nNotifyMsg (wParam 0, lParam this edit), posted.
#include "controls/window/message_window.h"

#include <cstdint>

#include <wx/textctrl.h>

class CEditCheck : public wxTextCtrl {
public:
    CEditCheck(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = 0);

    // Applies the paste rule to a text: the text itself, or empty when any
    // character is 128 or above (refused = true).
    static wxString FilterPasted(const wxString& text, bool& refused);

    wnd::CMessageWindow* m_pNotifyWnd = nullptr;
    uint32_t m_nNotifyMsg = 0;

private:
    void OnChar(wxKeyEvent& event);
    void OnTextPasted(wxClipboardTextEvent& event);
    void Notify();
};
