/*
 * Moves a target window along with the cursor, from OnButtonDown through the mouse moves to
 * OnButtonUp. Each step moves the target by the difference between the current and the last cursor
 * position, both in screen coordinates.
 */
#include "controls/dialogs/window_drag.h"

#include <wx/event.h>
#include <wx/window.h>

bool IsOnlyLeftButton(const wxMouseEvent& event)
{
    return event.LeftIsDown() && !event.MiddleIsDown() && !event.RightIsDown() && !event.Aux1IsDown() &&
           !event.Aux2IsDown() && !event.ShiftDown() && !event.ControlDown();
}

wxWindow* FindTopLevelOf(wxWindow* window)
{
    while (window && !window->IsTopLevel())
        window = window->GetParent();
    return window;
}

void CWindowDrag::OnButtonDown(wxWindow* self, const wxMouseEvent& event)
{
    if (m_dragging)
        return;
    if (!self->HasCapture())
        self->CaptureMouse();
    m_dragging = true;
    m_origin = self->ClientToScreen(wxPoint(0, 0));
    m_last = ToScreen(event);
}

void CWindowDrag::MoveBy(wxWindow* target, const wxPoint& cursor)
{
    const wxPoint delta = cursor - m_last;
    if (target && (delta.x != 0 || delta.y != 0)) {
        target->Move(target->GetPosition() + delta);
        target->Refresh();
        // With the origin at (100, 100), a press at client (10, 5) is screen (110, 105). A move to
        // client (13, 5) shifts the window by 3 and the origin to (103, 100). The next event at
        // client (10, 5) then gives (113, 105), no movement; with the old origin it would pull the
        // window back by 3.
        m_origin += delta;
    }
    m_last = cursor;
}

void CWindowDrag::OnMouseMove(wxWindow*, wxWindow* target, const wxMouseEvent& event)
{
    if (!m_dragging || !(m_onlyLeft ? IsOnlyLeftButton(event) : event.LeftIsDown()))
        return;
    MoveBy(target, ToScreen(event));
}

void CWindowDrag::OnButtonUp(wxWindow* self, wxWindow* target, const wxMouseEvent& event)
{
    if (!m_dragging)
        return;
    // The last move follows the same rule as the moves before (a drag with
    // Ctrl held moves nothing, not even at the release).
    const bool clean = !event.MiddleIsDown() && !event.RightIsDown() && !event.Aux1IsDown() &&
                       !event.Aux2IsDown() && !event.ShiftDown() && !event.ControlDown();
    // The left button is already up here, so IsOnlyLeftButton would be false; only the other
    // buttons and modifiers are tested.
    if (clean || !m_onlyLeft)
        MoveBy(target, ToScreen(event));
    m_dragging = false;
    if (self->HasCapture())
        self->ReleaseMouse();
    self->SetFocus();
}
