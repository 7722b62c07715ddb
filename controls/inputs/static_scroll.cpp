/*
 * Runs a marquee from a repeating timer and paints it over a gradient. Each tick measures the new
 * text, lets CScrollMarquee take it over and advance, then asks for a repaint. PaintTo draws the
 * text last taken over by a tick, so a text just set is not painted before it has been measured.
 */
#include "controls/inputs/static_scroll.h"

#include "controls/skin/draw_helpers.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>

CStaticScroll::CStaticScroll(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                             long style)
    : CMessageWindowT(parent, id, pos, size, style | wxBORDER_NONE, wxDefaultValidator, "CStaticScroll")
{
    // OnPaint fills the whole area itself, and wxAutoBufferedPaintDC requires this style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CStaticScroll::OnPaint, this);
    SetTimer(kScrollTimer, kScrollPeriodMs);
}

void CStaticScroll::OnTimerTick(uint32_t id)
{
    if (id == kScrollTimer)
        ScrollTick();
}

void CStaticScroll::ScrollTick()
{
    // Measured and painted in the same font, so the repeat lines up.
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    const int textWidth = dc.GetTextExtent(m_marquee.GetNewText()).x;
    m_marquee.Tick(textWidth, GetClientSize().x);
    Refresh();
}

void CStaticScroll::PaintTo(wxDC& dc)
{
    const wxRect client(GetClientSize());
    FillGradientV(dc, client, kTopColor, kBottomColor);
    const wxString& text = m_marquee.GetShownText();
    if (text.empty())
        return;
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(ToWxColour(kTextColor));
    const wxSize extent = dc.GetTextExtent(text);
    const int y = (client.height - extent.y) / 2 + client.y;
    // GetRight is the last pixel inside, so + 1 gives the exclusive right edge that TextPositions
    // compares with.
    for (int x : m_marquee.TextPositions(client.x, client.GetRight() + 1, extent.x))
        dc.DrawText(text, x, y);
}

void CStaticScroll::OnPaint(wxPaintEvent& /*event*/)
{
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc);
}
