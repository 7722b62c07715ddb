/*
 * Builds the region as one-pixel-high strips, each inset on both sides by the corner ellipse at
 * the row's centre.
 */
#include "controls/dialogs/round_region.h"

#include <cmath>

wxRegion MakeRoundRectRegion(const wxRect& rect, int ellipseWidth, int ellipseHeight)
{
    wxRegion region;
    if (rect.width <= 0 || rect.height <= 0)
        return region;
    // Capping the ellipse at the rectangle's size keeps opposite corners from overlapping.
    const double rx = std::min(ellipseWidth, rect.width) / 2.0;
    const double ry = std::min(ellipseHeight, rect.height) / 2.0;
    for (int row = 0; row < rect.height; ++row) {
        // Distance of the row's centre from the corner ellipses' centre line.
        double dy = 0;
        if (row + 0.5 < ry)
            dy = ry - (row + 0.5);
        else if (rect.height - row - 0.5 < ry)
            dy = ry - (rect.height - row - 0.5);
        int inset = 0;
        if (dy > 0 && ry > 0) {
            const double t = dy / ry;
            // For a 10 by 10 ellipse, row 0 has dy 4.5 and t 0.9, giving 5 - 2.18 = 2.82, an inset
            // of 3.
            inset = static_cast<int>(std::lround(rx - rx * std::sqrt(std::max(0.0, 1.0 - t * t))));
        }
        const int width = rect.width - 2 * inset;
        if (width > 0)
            region.Union(rect.x + inset, rect.y + row, width, 1);
    }
    return region;
}
