/*
 * Paints a child page white and feeds its mouse events to a drag helper, so that a press on the
 * page can act on the top-level window around it. m_drag carries the state from press to release;
 * moves and releases also pass it that window, looked up each time.
 */
#include "controls/dialogs/dlg_child_base.h"

#include <wx/dcclient.h>

CDlgChildBase::CDlgChildBase(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : CMessageWindowT<wxPanel>(parent, id, pos, size, style)
{
    // Static texts draw no background of their own, so they show the white
    // of the page.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(*wxWHITE);
    Bind(wxEVT_PAINT, &CDlgChildBase::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CDlgChildBase::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CDlgChildBase::OnMouseMove, this);
    Bind(wxEVT_LEFT_UP, &CDlgChildBase::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CDlgChildBase::OnCaptureLost, this);
}

void CDlgChildBase::OnPaint(wxPaintEvent&)
{
    // With the paint background style nothing is erased beforehand, so this handler must fill the
    // whole area.
    wxPaintDC dc(this);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
}

void CDlgChildBase::OnLeftDown(wxMouseEvent& event)
{
    m_drag.OnButtonDown(this, event);
    event.Skip();
}

void CDlgChildBase::OnMouseMove(wxMouseEvent& event)
{
    m_drag.OnMouseMove(this, FindTopLevelOf(this), event);
    event.Skip();
}

void CDlgChildBase::OnLeftUp(wxMouseEvent& event)
{
    m_drag.OnButtonUp(this, FindTopLevelOf(this), event);
    event.Skip();
}

void CDlgChildBase::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The toolkit demands that a window which captures the mouse handles this event; the drag ends
    // without a button release.
    m_drag.OnCaptureLost();
}
