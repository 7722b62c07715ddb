#pragma once
// A second base for custom-drawn controls that must look transparent on a
// picture background. The background under the control is painted by the
// parent (a parent that implements CParentBackground paints the area, any
// other parent gives its background colour) into a copy kept for the life of
// the control; it is not refreshed when the parent repaints, or when the
// control moves or is resized.
#include <wx/bitmap.h>
#include <wx/gdicmn.h>

class wxDC;
class wxWindow;

// Implemented by a window that paints a picture background under its
// transparent controls.
class CParentBackground {
public:
    virtual ~CParentBackground() = default;
    // Paints the part `area` of the window's background (client
    // coordinates) into dc, with the area's top-left corner at (0, 0).
    virtual void PaintBackgroundArea(wxDC& dc, const wxRect& area) = 0;
};

class CTransparentWnd {
public:
    virtual ~CTransparentWnd();

    // The control has drawn its content into `content` (a bitmap of its
    // client size, no longer selected into a device context) at its client
    // coordinates. Where the content is pure white the control's white
    // stays; everywhere else the parent's background shows. The control
    // then copies the bitmap to the screen in one step.
    void DrawTransparent(wxWindow* control, wxBitmap& content);

    bool HasCachedBackground() const { return m_background.IsOk(); }

private:
    void CacheBackground(wxWindow* control, const wxSize& size);

    wxBitmap m_background;
};
