// The range hint balloon.
#include "plugin/config/libconfig_termsetup/pages/range_balloon.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace {
constexpr int kBalloonPadding = 8;
constexpr int kBalloonIcon = 16;
} // namespace

// The timer is owned by this window, so its event reaches the handler bound below. That handler
// hides the balloon without destroying it, so one object can serve many hints.
CRangeBalloon::CRangeBalloon(wxWindow* parent) : wxPopupWindow(parent, wxBORDER_SIMPLE), m_hideTimer(this)
{
    // wxAutoBufferedPaintDC needs this style. The system then erases nothing, so OnPaint must fill
    // the whole background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CRangeBalloon::OnPaint, this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Hide(); });
}

void CRangeBalloon::ShowFor(wxWindow* anchor, const wxString& title, const wxString& text, int icon)
{
    m_icon = icon;
    m_title = title;
    m_text = text;
    wxClientDC dc(this);
    // Both lines are measured in the fonts OnPaint draws them with; a change to one place must be
    // made in the other, or the text no longer fits.
    wxFont bold = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    dc.SetFont(bold);
    const wxSize titleSize = dc.GetTextExtent(m_title);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const wxSize textSize = dc.GetTextExtent(m_text);
    // Padding stands left of the icon, between icon and text, and right of the text: a 100-pixel
    // title over a shorter text gives 24 + 16 + 100 = 140.
    const int width = kBalloonPadding * 3 + kBalloonIcon + std::max(titleSize.x, textSize.x);
    const int height = kBalloonPadding * 2 + titleSize.y + 4 + textSize.y;
    const wxRect at = anchor->GetScreenRect();
    SetSize(at.GetLeft() + at.GetWidth() / 2, at.GetBottom() + 2, width, height);
    Show();
    Refresh();
    // Starting a running timer restarts it, so a second hint gets its full time.
    m_hideTimer.StartOnce(kShowMs);
}

void CRangeBalloon::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxColour(255, 255, 225)));
    dc.Clear();
    // An icon value other than error or information is drawn as a warning.
    const wxBitmap icon = wxArtProvider::GetBitmap(m_icon == wxICON_ERROR ? wxART_ERROR : m_icon == wxICON_INFORMATION ? wxART_INFORMATION : wxART_WARNING, wxART_MESSAGE_BOX, wxSize(kBalloonIcon, kBalloonIcon));
    if (icon.IsOk())
        dc.DrawBitmap(icon, kBalloonPadding, kBalloonPadding, true);
    const int x = kBalloonPadding * 2 + kBalloonIcon;
    wxFont bold = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    dc.SetFont(bold);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(m_title, x, kBalloonPadding);
    const int titleHeight = dc.GetTextExtent(m_title).y;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.DrawText(m_text, x, kBalloonPadding + titleHeight + 4);
}
