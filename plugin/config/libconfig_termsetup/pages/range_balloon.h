#pragma once
// The balloon of a range hint under an edit: warning icon, title and text.
// It takes neither the focus nor the pointer (typing and clicking go on
// around it), and goes after a few seconds, on the next balloon or with its
// page.
#include <wx/defs.h>
#include <wx/popupwin.h>
#include <wx/timer.h>

class CRangeBalloon : public wxPopupWindow {
public:
    enum { kShowMs = 4000 };

    explicit CRangeBalloon(wxWindow* parent);

    // icon: wxICON_WARNING, wxICON_INFORMATION or wxICON_ERROR.
    void ShowFor(wxWindow* anchor, const wxString& title, const wxString& text, int icon = wxICON_WARNING);
    const wxString& GetTitle() const { return m_title; }
    const wxString& GetText() const { return m_text; }

private:
    void OnPaint(wxPaintEvent& event);

    wxString m_title;
    wxString m_text;
    int m_icon = wxICON_WARNING;
    wxTimer m_hideTimer;
};
