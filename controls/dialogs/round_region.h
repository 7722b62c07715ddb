#pragma once
// A rounded-rectangle region as the system makes it: the rectangle
// (right and bottom exclusive) with corners cut by ellipses of the given
// width and height.
#include <wx/region.h>

wxRegion MakeRoundRectRegion(const wxRect& rect, int ellipseWidth, int ellipseHeight);
