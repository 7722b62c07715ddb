#pragma once
// A rectangle of the screen, in root-window pixels.
#include <ostream>

namespace journey {

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    constexpr int CentreX() const { return x + width / 2; }
    constexpr int CentreY() const { return y + height / 2; }
    constexpr int Right() const { return x + width; }
    constexpr int Bottom() const { return y + height; }
    constexpr bool Empty() const { return width <= 0 || height <= 0; }
    constexpr bool Contains(int px, int py) const { return px >= x && py >= y && px < Right() && py < Bottom(); }
    // The part that lies inside other.
    ScreenRect Within(const ScreenRect& other) const;
};

std::ostream& operator<<(std::ostream& out, const ScreenRect& rect);

} // namespace journey
