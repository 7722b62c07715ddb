#pragma once
// The rounded corners of a cell's title strip (top) and view (bottom).
// Child windows have no window shape here, so a window paints, over its own
// picture, its pixels outside its rounded rectangle in the colour of the
// page behind it.
#include <functional>

#include <wx/colour.h>
#include <wx/gdicmn.h>

class wxDC;

namespace cells {

constexpr int kCornerEllipse = 5;

// Every pixel of a window of size outside the rectangle whose corners are
// cut by ellipses of kCornerEllipse, row by row; only the window's edges
// and corners are looked at.
void ForEachOutsidePixel(const wxSize& size, const wxRect& rounded, const std::function<void(int x, int y)>& pixel);
void PaintCorners(wxDC& dc, const wxSize& size, const wxRect& rounded, const wxColour& behind);

// The title strip's rectangle: 1 pixel in from the left and the top, 5
// below the bottom (only its top corners round); the view's: 1 pixel in from
// the left, 5 above the top (only its bottom corners round).
wxRect TitleRoundedRect(const wxSize& size);
wxRect ViewRoundedRect(const wxSize& size);

} // namespace cells
