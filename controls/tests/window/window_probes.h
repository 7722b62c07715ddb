#pragma once
// Driving and reading controls in window tests without the display server:
// mouse events handed straight to a window, and a control painted into a
// bitmap.
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/event.h>
#include <wx/image.h>
#include <wx/window.h>

namespace window_test {

// A mouse event of this type at (x, y) in the window's client area.
inline void SendMouse(wxWindow* window, wxEventType type, int x, int y, bool leftDown)
{
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.SetId(window->GetId());
    event.m_x = x;
    event.m_y = y;
    event.m_leftDown = leftDown;
    window->ProcessWindowEvent(event);
}

// What the control's PaintTo draws over its client size, as a 24-bit image.
template <class Control>
wxImage PaintedImage(Control* control)
{
    const wxSize size = control->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        control->PaintTo(dc);
    }
    return bitmap.ConvertToImage();
}

} // namespace window_test
