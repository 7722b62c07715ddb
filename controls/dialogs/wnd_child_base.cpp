/*
 * Turns left-button drags on this child into moves of its parent, by handing the mouse events to
 * m_drag and then skipping them so that other handlers still see them.
 */
#include "controls/dialogs/wnd_child_base.h"

CWndChildBase::CWndChildBase(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    Create(parent, id, pos, size, style);
}

bool CWndChildBase::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    // Handlers are bound only after the window exists; a failed creation binds nothing.
    if (!wxWindow::Create(parent, id, pos, size, style))
        return false;
    Bind(wxEVT_LEFT_DOWN, &CWndChildBase::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CWndChildBase::OnMouseMove, this);
    Bind(wxEVT_LEFT_UP, &CWndChildBase::OnLeftUp, this);
    // wxWidgets expects a window that captures the mouse to handle losing it, and asserts
    // otherwise.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CWndChildBase::OnCaptureLost, this);
    return true;
}

void CWndChildBase::OnLeftDown(wxMouseEvent& event)
{
    m_drag.OnButtonDown(this, event);
    event.Skip();
}

void CWndChildBase::OnMouseMove(wxMouseEvent& event)
{
    m_drag.OnMouseMove(this, GetParent(), event);
    event.Skip();
}

void CWndChildBase::OnLeftUp(wxMouseEvent& event)
{
    m_drag.OnButtonUp(this, GetParent(), event);
    event.Skip();
}

void CWndChildBase::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    m_drag.OnCaptureLost();
}
