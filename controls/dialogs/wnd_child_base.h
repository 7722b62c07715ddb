#pragma once
// A small child window that drags its parent window with the left button
// (the base of the popup title bar).
#include <wx/window.h>

#include "controls/dialogs/window_drag.h"

class CWndChildBase : public wxWindow {
public:
    CWndChildBase() = default;
    CWndChildBase(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style = 0);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style = 0);

    bool IsDragging() const { return m_drag.IsDragging(); }

protected:
    void OnLeftDown(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

private:
    CWindowDrag m_drag;
};
