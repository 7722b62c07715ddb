#pragma once
// The arithmetic of the picture slider: groove, thumb and the position
// under a point. No window needed.
#include <wx/gdicmn.h>

namespace picture_slider {

struct Settings {
    int leftMargin = 0;
    int rightMargin = 0;
    int grooveHeight = 4;
    int thumbWidth = 7;
    int maxPos = 8;
};

struct Layout {
    wxRect groove;
    wxRect thumb;
    double pixelsPerUnit = 0;  // 0 when the maximum is not above 0
};

// The groove and thumb for a position in the client rectangle.
Layout LayoutIn(const wxRect& client, const Settings& settings, int pos);

// The position under x: rounded half up by the first decimal, clamped to
// 0 ... maximum. -1 when the slider has no scale (pixels per unit <= 0).
int PosFromX(int x, const Settings& settings, double pixelsPerUnit);

} // namespace picture_slider
