#pragma once
// Dragging a window with the left button: the shared state of the title bar
// (drags its dialog) and of child pages (drag their top-level window).
#include <wx/event.h>
#include <wx/gdicmn.h>

class wxWindow;
class wxMouseEvent;

// True when the left button is the only button or modifier held (Ctrl,
// Shift or another button make a move do nothing).
bool IsOnlyLeftButton(const wxMouseEvent& event);

// The first window, starting at the window itself and following the parents,
// that is not a child window; null for null.
wxWindow* FindTopLevelOf(wxWindow* window);

class CWindowDrag {
public:
    // onlyLeftButton: moves need the left button alone (a bar or a page);
    // otherwise the left button held is enough (dragging a dialog's body,
    // as the system drags a caption).
    explicit CWindowDrag(bool onlyLeftButton = true) : m_onlyLeft(onlyLeftButton) {}

    // Button down on `self`: capture the mouse and remember the cursor.
    void OnButtonDown(wxWindow* self, const wxMouseEvent& event);
    // Mouse move on `self`: moves `target` by the cursor's movement when the
    // left button alone is held.
    void OnMouseMove(wxWindow* self, wxWindow* target, const wxMouseEvent& event);
    // Button up: one last move, end of the drag, capture released, focus to
    // `self`.
    void OnButtonUp(wxWindow* self, wxWindow* target, const wxMouseEvent& event);
    // A lost capture keeps the flag set until the next button up.
    void OnCaptureLost() {}

    bool IsDragging() const { return m_dragging; }

private:
    void MoveBy(wxWindow* target, const wxPoint& cursor);

    // Screen position of a client point: the origin is taken at button down
    // and follows the moves made since (the window moves with its target),
    // so a window manager that applies moves late does not make it jump.
    wxPoint ToScreen(const wxMouseEvent& event) const { return m_origin + event.GetPosition(); }

    bool m_onlyLeft;
    bool m_dragging = false;
    wxPoint m_origin; // screen position of the client origin of `self`
    wxPoint m_last;   // screen coordinates
};
