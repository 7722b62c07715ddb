/*
 * Builds the popup completely in its constructor: the text is measured first, and the layout rules
 * derive the title, the close button and the frame size from that measurement. The frame is then
 * placed, its timer started and the window shown. From there it lives on its own until the timer
 * or the close button destroys it, whichever comes first.
 */
#include "tarvenor/app/main_window/popup_tip.h"

#include "tarvenor/app/main_window/popup_tip_rules.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>


CPopupTip::CPopupTip(wxWindow* owner, const std::wstring& text, const std::wstring& title, bool nearCursor,
                     int seconds)
    : wxFrame(owner, wxID_ANY, wxString(title), wxDefaultPosition, wxDefaultSize,
              wxBORDER_SIMPLE | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP | (owner ? wxFRAME_FLOAT_ON_PARENT : 0)),
      m_timer(this)
{
    SetBackgroundColour(wxColour(255, 255, 225));
    // The title gets only the measured text's width, so a longer title is given room by widening
    // the text with tabs.
    const wxString shown(popup_tip::PadTextForTitle(text, title));
    m_text = new wxStaticText(this, wxID_ANY, shown, wxPoint(popup_tip::kTextLeft, popup_tip::kTextTop));
    // Measured inside the text rectangle.
    wxClientDC dc(m_text);
    // The extent is computed with the font set in the device context, so it must be the item's own
    // font.
    dc.SetFont(m_text->GetFont());
    wxCoord w = 0, h = 0;
    dc.GetMultiLineTextExtent(shown, &w, &h);
    // The size is capped at 492 by 110, the text rectangle's width and height.
    const wxSize measured(std::min<int>(w, popup_tip::kTextRight - popup_tip::kTextLeft), std::min<int>(h, popup_tip::kTextBottom - popup_tip::kTextTop));
    m_text->SetSize(measured);
    const popup_tip::TipGeometry geometry = popup_tip::LayoutTip(measured);
    m_title = new wxStaticText(this, wxID_ANY, wxString(title), geometry.title.GetPosition(), geometry.title.GetSize(),
                               wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    wxFont bold = m_title->GetFont();
    bold.MakeBold();
    m_title->SetFont(bold);
    m_close = new wxButton(this, wxID_CLOSE, wxString::FromUTF8("\xC3\x97"), geometry.closeButton.GetPosition(),
                           geometry.closeButton.GetSize(), wxBU_EXACTFIT | wxBORDER_NONE);
    // Destroy defers the deletion of a top-level window, so the button's handler can return before
    // the button is gone.
    m_close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Destroy(); });
    SetClientSize(geometry.size);
    int index = wxNOT_FOUND;
    wxPoint position;
    if (nearCursor) {
        const wxPoint cursor = wxGetMousePosition();
        index = wxDisplay::GetFromPoint(cursor);
        // A cursor that lies on no display falls back to the first one.
        const wxRect screen = wxDisplay(static_cast<unsigned>(index == wxNOT_FOUND ? 0 : index)).GetGeometry();
        position = popup_tip::PlaceNearCursor(measured, cursor, screen);
    } else {
        // The default place: the bottom right of the main display's work area.
        const wxRect work = wxDisplay(0u).GetClientArea();
        // GetSize includes the border and is final only after SetClientSize above. The popup keeps
        // a gap of 8 pixels from both edges.
        position = wxPoint(work.GetRight() - GetSize().x - 8, work.GetBottom() - GetSize().y - 8);
    }
    Move(position);
    Bind(wxEVT_TIMER, &CPopupTip::OnTimer, this);
    // Zero or negative seconds still show the popup for one second.
    m_timer.StartOnce(std::max(1, seconds) * 1000);
    // The keyboard focus stays with the window the user is working in.
    ShowWithoutActivating();
}

void CPopupTip::OnTimer(wxTimerEvent&)
{
    Destroy();
}
