/*
 * Intersects rectangles by their edges and prints them as "(x,y WxH)".
 */
#include "testsupport/journey/screen_rect.h"

#include <algorithm>

namespace journey {

ScreenRect ScreenRect::Within(const ScreenRect& other) const
{
    const int left = std::max(x, other.x);
    const int top = std::max(y, other.y);
    const int right = std::min(Right(), other.Right());
    const int bottom = std::min(Bottom(), other.Bottom());
    // Rectangles that do not meet would give a negative size; held at 0, the result is Empty(),
    // which Grab tests.
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

std::ostream& operator<<(std::ostream& out, const ScreenRect& rect)
{
    return out << "(" << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height << ")";
}

} // namespace journey
