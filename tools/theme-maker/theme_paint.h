#pragma once
// The painting helpers the theme makers share: colours mixed in doubles,
// anti-aliased coverage of a shape, and clamped pixel writes.
#include <wx/image.h>

#include <algorithm>
#include <functional>

namespace theme_paint {

struct Rgb {
    double r, g, b;
};

inline Rgb Mix(Rgb a, Rgb b, double f)
{
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
}

using Shape = std::function<bool(double, double)>;

// Coverage of a shape sampled 4 x 4 times per pixel; shape(x, y) -> inside.
inline double Coverage(int px, int py, const Shape& shape)
{
    int hits = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
            hits += shape(px + (sx + 0.5) / 4.0, py + (sy + 0.5) / 4.0) ? 1 : 0;
    return hits / 16.0;
}

inline void Put(wxImage& image, int x, int y, Rgb c)
{
    auto clamp = [](double v) { return static_cast<unsigned char>(std::clamp(v + 0.5, 0.0, 255.0)); };
    image.SetRGB(x, y, clamp(c.r), clamp(c.g), clamp(c.b));
}

} // namespace theme_paint
