// Makes the slider pictures of the default theme (dist/Theme/Default/): the
// PTZ pane's speed slider and the playback bar's volume slider (345/346, and
// 451/135 for sub-edition 0). Run once by hand; the results are kept in the
// repository. Not part of the build.
//
//   g++ -std=c++20 -O2 theme_sliders.cpp $(wx-config --cxxflags --libs) -o theme_sliders
//   ./theme_sliders <repo>/dist/Theme/Default/
#include "theme_paint.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/imagjpeg.h>
#include <wx/init.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

using theme_paint::SaveJpeg;

struct Rgb {
    double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double f)
{
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
}

void Put(wxImage& image, int x, int y, Rgb c)
{
    auto clamp = [](double v) { return static_cast<unsigned char>(std::clamp(v + 0.5, 0.0, 255.0)); };
    image.SetRGB(x, y, clamp(c.r), clamp(c.g), clamp(c.b));
}

// Every pixel from its position (fractions 0..1 across and down).
wxImage Paint(int w, int h, const std::function<Rgb(double fx, double fy, int x, int y)>& colour)
{
    wxImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Put(image, x, y, colour((x + 0.5) / w, (y + 0.5) / h, x, y));
    return image;
}

// The pane behind the slider: dark grey, a little lighter at the top.
wxImage Background()
{
    return Paint(160, 20, [](double, double fy, int, int) {
        return Mix(Rgb{58, 58, 60}, Rgb{40, 40, 42}, fy);
    });
}

// The groove: a sunken line, dark above, light below.
wxImage Channel()
{
    return Paint(100, 4, [](double, double, int, int y) {
        static const Rgb rows[] = {{18, 18, 20}, {72, 74, 78}, {96, 98, 104}, {132, 134, 140}};
        return rows[y];
    });
}

// The thumb: a rounded block with a vertical gradient and a darker rim.
wxImage Thumb(Rgb top, Rgb bottom, Rgb rim)
{
    const int w = 14, h = 24;
    return Paint(w, h, [&](double, double fy, int x, int y) {
        const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
        const bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
        if (corner)
            return Rgb{44, 44, 46};
        return edge ? rim : Mix(top, bottom, fy);
    });
}

// The volume groove on the playback bar's face (230, 230, 229): a sunken
// line across the middle, rising from left to right like a volume wedge.
wxImage VolumeChannel(Rgb low, Rgb high)
{
    const int w = 90, h = 20;
    const Rgb face{230, 230, 229};
    return Paint(w, h, [&](double fx, double, int x, int y) {
        const int top = 13 - static_cast<int>(fx * 7.0);
        if (y < top || y > 14 || x < 2 || x > w - 3)
            return face;
        if (y == top || x == 2 || x == w - 3)
            return Rgb{120, 122, 126};
        return Mix(low, high, fx);
    });
}

// The volume thumb: a small upright block with a rim.
wxImage VolumeThumb(Rgb top, Rgb bottom, Rgb rim)
{
    const int w = 10, h = 20;
    return Paint(w, h, [&](double, double fy, int x, int y) {
        const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
        if ((x == 0 || x == w - 1) && (y == 0 || y == h - 1))
            return Rgb{230, 230, 229};
        return edge ? rim : Mix(top, bottom, fy);
    });
}

bool SaveBmp(const wxImage& image, const std::string& path) { return image.SaveFile(path, wxBITMAP_TYPE_BMP); }

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: theme_sliders <output folder ending in />\n");
        return 2;
    }
    wxInitializer init;
    wxImage::AddHandler(new wxJPEGHandler);
    const std::string out = argv[1];

    bool ok = true;
    ok &= SaveJpeg(Background(), out + "ptz_slider_speed_bg.jpg");
    ok &= SaveJpeg(Channel(), out + "ptz_slider_speed_channel.jpg");
    ok &= SaveJpeg(Thumb({236, 236, 238}, {184, 186, 190}, {120, 122, 126}),
                   out + "ptz_slider_speed_thumb_normal.jpg");
    ok &= SaveJpeg(Thumb({150, 200, 250}, {60, 130, 210}, {20, 70, 140}),
                   out + "ptz_slider_speed_thumb_over.jpg");
    ok &= SaveBmp(VolumeChannel({150, 190, 235}, {40, 110, 200}), out + "345.bmp");
    ok &= SaveBmp(VolumeThumb({250, 250, 250}, {200, 202, 206}, {90, 92, 96}), out + "346.bmp");
    ok &= SaveBmp(VolumeChannel({190, 190, 190}, {110, 110, 110}), out + "451.bmp");
    ok &= SaveBmp(VolumeThumb({245, 245, 245}, {215, 215, 215}, {110, 110, 110}), out + "135.bmp");
    if (!ok) {
        std::fprintf(stderr, "theme_sliders: a picture could not be written\n");
        return 1;
    }
    return 0;
}
