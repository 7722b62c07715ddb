// Rounded corners painted over the cell's child windows.
#include "tarvenor/video/cells/cell_corners.h"

#include "controls/skin/draw_helpers.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/pen.h>
#include <wx/region.h>

namespace cells {

void ForEachOutsidePixel(const wxSize& size, const wxRect& rounded, const std::function<void(int x, int y)>& pixel)
{
    if (size.x <= 0 || size.y <= 0)
        return;
    const wxRegion region = MakeRoundRectRegion(rounded, kCornerEllipse, kCornerEllipse);
    const int left = rounded.x;
    const int right = rounded.x + rounded.width; // exclusive
    const int top = rounded.y;
    const int bottom = rounded.y + rounded.height; // exclusive
    // Asks the region pixel by pixel; it serves the spans where a curved corner may leave a pixel
    // on either side.
    const auto test = [&](int x, int y) {
        if (!region.Contains(x, y))
            pixel(x, y);
    };
    for (int y = 0; y < size.y; ++y) {
        // Rows wholly above or below the rectangle need no region test, as each of their pixels is
        // outside.
        if (y < top || y >= bottom) {
            for (int x = 0; x < size.x; ++x)
                pixel(x, y);
            continue;
        }
        // Rows of the rounded corners look as far in as the ellipse reaches.
        const bool cornerRow = y < top + kCornerEllipse || y >= bottom - kCornerEllipse;
        // With left at 1, a corner row tests columns 0 to 5, while a row between the corners tests
        // column 0 only.
        const int inLeft = cornerRow ? left + kCornerEllipse : left;
        const int inRight = cornerRow ? right - kCornerEllipse : right;
        for (int x = 0; x < std::min(inLeft, size.x); ++x)
            test(x, y);
        // Starting no earlier than inLeft keeps a narrow rectangle from reporting a pixel twice,
        // once from each side.
        for (int x = std::max(inRight, inLeft); x < size.x; ++x)
            test(x, y);
    }
}

void PaintCorners(wxDC& dc, const wxSize& size, const wxRect& rounded, const wxColour& behind)
{
    dc.SetPen(wxPen(behind));
    ForEachOutsidePixel(size, rounded, [&dc](int x, int y) { dc.DrawPoint(x, y); });
}

// For a strip 24 high the rectangle ends at row 29, so its lower corner rows begin at 24, just
// outside the window, and the bottom edge stays straight.
wxRect TitleRoundedRect(const wxSize& size) { return wxRect(1, 1, size.x - 1, size.y + 4); }

wxRect ViewRoundedRect(const wxSize& size) { return wxRect(1, -5, size.x - 1, size.y + 5); }

} // namespace cells
