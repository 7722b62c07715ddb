#include "controls/sliders/picture_slider_geometry.h"

#include <algorithm>
#include <cmath>

namespace picture_slider {

Layout LayoutIn(const wxRect& client, const Settings& settings, int pos)
{
    Layout layout;
    const int trackRight = client.GetRight() + 1 - settings.rightMargin;

    const int grooveLeft = client.GetLeft() + settings.leftMargin;
    const int grooveTop = client.GetTop() + 6;
    layout.groove = wxRect(grooveLeft, grooveTop, trackRight - grooveLeft, settings.grooveHeight);

    // A maximum of 0 has no scale: clicks and drags are then ignored.
    if (settings.maxPos > 0)
        layout.pixelsPerUnit =
            static_cast<double>(trackRight - settings.leftMargin - client.GetLeft()) / settings.maxPos;

    // The position is stored unchecked: work in double and bring the thumb
    // into the client before it becomes an int, so no value can overflow.
    const double wanted = std::trunc(layout.pixelsPerUnit * pos) - settings.thumbWidth / 2 + settings.leftMargin;
    int left = static_cast<int>(std::clamp(wanted, static_cast<double>(client.GetLeft()),
                                           static_cast<double>(std::max(client.GetLeft(), trackRight))));
    if (left < client.GetLeft())
        left = client.GetLeft();
    int right = left + settings.thumbWidth;
    if (right > trackRight) {
        right = trackRight;
        left = right - settings.thumbWidth;
    }
    const int top = client.GetTop() + 2;
    const int bottom = client.GetTop() + 14;
    layout.thumb = wxRect(left, top, right - left, bottom - top);
    return layout;
}

int PosFromX(int x, const Settings& settings, double pixelsPerUnit)
{
    if (!(pixelsPerUnit > 0))
        return -1;
    const double v = (x - settings.leftMargin) / pixelsPerUnit;
    long long pos = static_cast<long long>(std::trunc(v));
    if (static_cast<long long>(std::trunc(v * 10)) % 10 >= 5)
        ++pos;
    return static_cast<int>(std::clamp<long long>(pos, 0, std::max(settings.maxPos, 0)));
}

} // namespace picture_slider
