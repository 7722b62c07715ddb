#pragma once
// The painting helpers the theme makers share: colours mixed in doubles,
// anti-aliased coverage of a shape, clamped pixel writes, and the shapes
// and fills the button pictures are drawn with.
#include <wx/image.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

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

inline Rgb Get(const wxImage& image, int x, int y)
{
    return {double(image.GetRed(x, y)), double(image.GetGreen(x, y)), double(image.GetBlue(x, y))};
}

// Paints a shape in one colour over what is there, anti-aliased.
inline void Fill(wxImage& image, Rgb colour, const Shape& shape)
{
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (const double cover = Coverage(x, y, shape); cover > 0)
                Put(image, x, y, Mix(Get(image, x, y), colour, cover));
}

// Paints a shape with a colour that runs from top to bottom between y0 and y1.
inline void FillGradient(wxImage& image, Rgb top, Rgb bottom, double y0, double y1, const Shape& shape)
{
    for (int y = 0; y < image.GetHeight(); ++y) {
        const Rgb c = Mix(top, bottom, std::clamp((y + 0.5 - y0) / std::max(1.0, y1 - y0), 0.0, 1.0));
        for (int x = 0; x < image.GetWidth(); ++x)
            if (const double cover = Coverage(x, y, shape); cover > 0)
                Put(image, x, y, Mix(Get(image, x, y), c, cover));
    }
}

// ------------------------------------------------------------ shapes

inline bool InRoundRect(double x, double y, double x0, double y0, double x1, double y1, double radius)
{
    if (x < x0 || x > x1 || y < y0 || y > y1)
        return false;
    const double cx = std::clamp(x, x0 + radius, x1 - radius);
    const double cy = std::clamp(y, y0 + radius, y1 - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

inline Shape RoundRect(double x0, double y0, double x1, double y1, double radius)
{
    return [=](double x, double y) { return InRoundRect(x, y, x0, y0, x1, y1, radius); };
}

inline Shape Rect(double x0, double y0, double x1, double y1)
{
    return [=](double x, double y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
}

inline Shape Disc(double cx, double cy, double r)
{
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

inline Shape Ring(double cx, double cy, double inner, double outer)
{
    return [=](double x, double y) {
        const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d <= outer * outer && d >= inner * inner;
    };
}

// A line from a to b, half as thick as `half`, with round ends.
inline Shape Stroke(double ax, double ay, double bx, double by, double half)
{
    return [=](double x, double y) {
        const double dx = bx - ax, dy = by - ay;
        const double len2 = dx * dx + dy * dy;
        const double t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0.0;
        const double px = ax + t * dx - x, py = ay + t * dy - y;
        return px * px + py * py <= half * half;
    };
}

// The triangle a, b, c (either winding).
inline Shape Triangle(double ax, double ay, double bx, double by, double cx, double cy)
{
    return [=](double x, double y) {
        const double d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by);
        const double d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy);
        const double d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay);
        const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        return !(neg && pos);
    };
}

inline Shape Minus(Shape a, Shape b)
{
    return [=](double x, double y) { return a(x, y) && !b(x, y); };
}

// A picture as a JPEG of quality 95 (the theme's pictures).
inline bool SaveJpeg(wxImage image, const std::string& path)
{
    image.SetOption(wxIMAGE_OPTION_QUALITY, 95);
    const bool ok = image.SaveFile(path, wxBITMAP_TYPE_JPEG);
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}

} // namespace theme_paint
