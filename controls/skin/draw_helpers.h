#pragma once
// Solid and gradient fills, lines and rounded window shapes. No state kept.
#include <wx/region.h>
#include "controls/skin/colorref.h"

#include <wx/gdicmn.h>

class wxDC;
class wxWindow;

// Solid fill of the rectangle.
void FillRectColor(wxDC& dc, const wxRect& rect, COLORREF color);
// One-pixel line from 'from' up to (not including) 'to'; the dc's pen is restored.
void DrawLineColor(wxDC& dc, const wxPoint& from, const wxPoint& to, COLORREF color);
// A one-pixel frame just inside the rectangle.
void FrameRectColor(wxDC& dc, const wxRect& rect, COLORREF color);
// The check box of lists, headers and trees: the box filled and framed.
void DrawCheckBoxColor(wxDC& dc, const wxRect& box, COLORREF fill, COLORREF frame);
// Their check mark: seven vertical strokes three pixels long, placed from the
// box's top-left corner.
void DrawCheckMarkColor(wxDC& dc, const wxRect& box, COLORREF color);
// FillRectColor over the window's client area; nothing for a null window.
void FillWndClientColor(wxDC& dc, const wxWindow* window, COLORREF color);
// Vertical gradient: top colour along the top edge, bottom colour along the
// bottom edge. Nothing for an empty rectangle.
void FillGradientV(wxDC& dc, const wxRect& rect, COLORREF top, COLORREF bottom);
// Gives a top-level window a rounded shape (client rectangle grown by one
// pixel, corners of 6 x 6 ellipses). False when the window is null, not a
// top-level window or the shape cannot be set.
bool SetRoundRectRegion(wxWindow* window);
// A rounded-rectangle region as the system makes it: the rectangle (right and
// bottom exclusive) with corners cut by ellipses of the given width and height.
wxRegion MakeRoundRectRegion(const wxRect& rect, int ellipseWidth, int ellipseHeight);
// Size of the window's text (label, or value of a text entry) in its own
// font; (0, 0) for a null window.
wxSize GetCtrlTextExtent(const wxWindow* window);
