/*
 * Computes where a picture goes in a window, either fitted or zoomed and panned. ZoomPlacePicture
 * takes each drawn size from ZoomedExtent, then PlaceZoomAxis centres or limits each axis on its
 * own and writes a corrected pan offset back to the caller.
 */
#include "controls/pictures/zoom_geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

wxRect ZoomFitRect(const wxRect& c, int pw, int ph)
{
    if (pw <= 0 || ph <= 0)
        return wxRect();
    const int w = c.width;
    const int h = c.height;
    if (ph <= h && pw <= w) {
        const int top = c.y + (h - ph) / 2;
        const int left = (w - pw) / 2;
        return wxRect(left, top, pw, ph);
    }
    // Width at full client height: a 400 x 300 picture in 200 x 100 gives 100 * 400 / 300 = 133,
    // which fits, so it is drawn 133 x 100 and starts 33 in from the left.
    const int64_t byHeight = static_cast<int64_t>(h) * pw / ph;
    if (ph > h && byHeight <= w) {
        const int width = static_cast<int>(byHeight);
        return wxRect(c.x + (w - width) / 2, c.y, width, h);
    }
    const int height = static_cast<int>(static_cast<int64_t>(w) * ph / pw);
    return wxRect(c.x, c.y + (h - height) / 2, w, height);
}

double ZoomAfterWheel(double zoom, int delta)
{
    // The division cuts toward zero, so 119 gives 0 steps and -240 gives -2; at most one of the
    // two loops runs.
    const int steps = static_cast<int16_t>(delta) / 120;
    for (int i = 0; i < steps && zoom < kMaxZoom; ++i)
        zoom *= 1.2;
    for (int i = 0; i < -steps; ++i)
        zoom /= 1.2;
    // The last step up may overshoot, as 7.5 * 1.2 = 9 does, and is cut back to 8 here.
    return std::min(zoom, kMaxZoom);
}

namespace {

// One axis: the picture's start for a drawn size in a client extent. 64-bit
// inside, so no pan offset or drawn size can overflow.
int PlaceZoomAxis(int extent, int drawn, int& pan)
{
    const int64_t gap = (static_cast<int64_t>(extent) - drawn) / 2;
    if (gap >= 0)
        return static_cast<int>(gap);
    // Here gap is negative and the pan may run from gap to -gap. With extent 100 and drawn 300 gap
    // is -100: a pan of 150 would start at 50, so the start becomes 0 and the pan 100.
    int64_t start = static_cast<int64_t>(pan) + gap;
    if (start >= 0) {
        start = 0;
        pan = static_cast<int>(-gap);
    } else if (start + drawn < extent) {
        start = static_cast<int64_t>(extent) - drawn;
        pan = static_cast<int>(gap);
    }
    return static_cast<int>(start);
}

// A drawn size, truncated as the zoom gives it and kept well inside the int range.
int ZoomedExtent(int size, double zoom)
{
    const double drawn = std::trunc(size * std::clamp(zoom, 0.0, kMaxZoom));
    return static_cast<int>(std::min(drawn, static_cast<double>(INT_MAX / 4)));
}

} // namespace

wxRect ZoomPlacePicture(const wxSize& clientSize, int pw, int ph, double zoom, int& panX, int& panY)
{
    if (pw <= 0 || ph <= 0)
        return wxRect();
    const int width = ZoomedExtent(pw, zoom);
    const int height = ZoomedExtent(ph, zoom);
    const int left = PlaceZoomAxis(clientSize.x, width, panX);
    const int top = PlaceZoomAxis(clientSize.y, height, panY);
    return wxRect(left, top, width, height);
}
