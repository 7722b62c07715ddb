// The polling window's spin arrows.
#include "tarvenor/video/polling/polling_spin.h"

#include <wx/dcbuffer.h>

// Draws a small two-arrow control and reports each left press as a step of 1 or -1 to the callback
// it was given. It holds no value; the owner applies the step and keeps the range.
CPollingSpin::CPollingSpin(wxWindow* parent, wxWindowID id, std::function<void(int)> onStep)
    : wxControl(parent, id, wxDefaultPosition, wxSize(16, 22), wxBORDER_NONE), m_onStep(std::move(onStep))
{
    // wxAutoBufferedPaintDC requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CPollingSpin::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CPollingSpin::OnLeftDown, this);
}

void CPollingSpin::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(wxColour(236, 239, 243)));
    dc.Clear();
    dc.SetPen(wxPen(wxColour(160, 166, 175)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.DrawLine(0, size.y / 2, size.x, size.y / 2);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(70, 76, 86)));
    const int cx = size.x / 2;
    // At 22 pixels high the quarter is 5, putting the up arrow at 3 to 7 and the down arrow at 14
    // to 18.
    const int quarter = size.y / 4;
    const wxPoint up[3] = {{cx - 3, quarter + 2}, {cx + 4, quarter + 2}, {cx, quarter - 2}};
    const wxPoint down[3] = {{cx - 3, 3 * quarter - 1}, {cx + 4, 3 * quarter - 1}, {cx, 3 * quarter + 3}};
    dc.DrawPolygon(3, up);
    dc.DrawPolygon(3, down);
}

void CPollingSpin::OnLeftDown(wxMouseEvent& event)
{
    if (m_onStep)
        m_onStep(event.GetY() < GetClientSize().y / 2 ? 1 : -1);
}
