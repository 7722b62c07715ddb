// Makes the pictures of the default theme (dist/Theme/Default/). Run once by
// hand; the results are kept in the repository. Not part of the build.
//
//   g++ -std=c++20 -O2 theme_maker.cpp $(wx-config --cxxflags --libs) -o theme_maker
//   ./theme_maker <repo>/dist/Theme/Default/
#include <wx/anidecod.h>
#include "theme_paint.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/imaggif.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>
#include <wx/init.h>
#include <wx/palette.h>
#include <wx/quantize.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

using theme_paint::SaveJpeg;

using theme_paint::Coverage;
using theme_paint::Mix;
using theme_paint::Put;
using theme_paint::Rgb;
using theme_paint::Shape;

// Clamping finds the nearest point of the inner rectangle whose corners are the arc centres, and
// the point is inside when it lies within radius of it. No separate bounds test is needed, since a
// point beyond a side is farther than radius from that rectangle. With 80 x 26 and radius 3,
// (0.125, 0.125) clamps to (3, 3) and has squared distance 16.5 > 9, so it is outside. w and h
// must be at least twice radius, or std::clamp gets its limits in the wrong order.
bool InRoundRect(double x, double y, double w, double h, double radius)
{
    const double cx = std::clamp(x, radius, w - radius);
    const double cy = std::clamp(y, radius, h - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// A button face: rounded rectangle with a border and a vertical gradient,
// on the white body colour of the popups.
wxImage Button(int w, int h, Rgb top, Rgb bottom, Rgb border)
{
    wxImage image(w, h);
    const Rgb white{255, 255, 255};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double outer = Coverage(x, y, [&](double fx, double fy) {
                return InRoundRect(fx, fy, w, h, 3.0);
            });
            // The same shape moved in by one pixel with a radius one smaller, which leaves an even
            // one-pixel border between the two.
            const double inner = Coverage(x, y, [&](double fx, double fy) {
                return fx >= 1 && fy >= 1 && InRoundRect(fx - 1, fy - 1, w - 2, h - 2, 2.0);
            });
            // Dividing by h - 1 puts the exact end colours on the first and last rows; a picture
            // one row high would divide by zero.
            const Rgb face = Mix(top, bottom, h > 1 ? static_cast<double>(y) / (h - 1) : 0);
            // The order matters: border over white, then face over border. Where outer is 1 and
            // inner is 0, the pure border colour stays.
            Rgb c = Mix(white, border, outer);
            c = Mix(c, face, inner);
            Put(image, x, y, c);
        }
    }
    return image;
}

// The close button of a title bar: a diagonal cross on a plain ground.
wxImage CloseButton(int w, int h, Rgb ground, Rgb cross)
{
    wxImage image(w, h);
    const double cx = w / 2.0, cy = h / 2.0, arm = 4.5, half = 0.8;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double cover = Coverage(x, y, [&](double fx, double fy) {
                const double dx = fx - cx, dy = fy - cy;
                if (std::fabs(dx) > arm || std::fabs(dy) > arm)
                    return false;
                // The distance from a point to a diagonal is |dx - dy| / sqrt(2), or with a plus
                // for the other one, so each stroke is 1.6 pixels wide. An offset of (3, 2) gives
                // 0.71 and is inside; (3, 1.5) gives 1.06 and is not.
                return std::fabs(dx - dy) / std::sqrt(2.0) <= half ||
                       std::fabs(dx + dy) / std::sqrt(2.0) <= half;
            });
            Put(image, x, y, Mix(ground, cross, cover));
        }
    }
    return image;
}

// Information icon: a blue disc with a white "i", transparent around it.
wxImage InfoIcon(int size)
{
    wxImage image(size, size);
    // The alpha channel must exist before SetAlpha can write to it.
    image.InitAlpha();
    const double c = size / 2.0, radius = size / 2.0 - 1.0;
    const Rgb blue{37, 120, 205}, white{255, 255, 255};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double disc = Coverage(x, y, [&](double fx, double fy) {
                return (fx - c) * (fx - c) + (fy - c) * (fy - c) <= radius * radius;
            });
            // The letter scales with the icon: at size 40 the dot has radius 3 around y = 11.6,
            // and the stem is 4.8 wide from y = 16.4 to 30.4.
            const double letter = Coverage(x, y, [&](double fx, double fy) {
                const double dot = (fx - c) * (fx - c) + (fy - size * 0.29) * (fy - size * 0.29);
                const bool stem = std::fabs(fx - c) <= size * 0.06 && fy >= size * 0.41 &&
                                  fy <= size * 0.76;
                return dot <= (size * 0.075) * (size * 0.075) || stem;
            });
            // The colour ignores the disc's coverage, which goes into alpha alone; mixing it in
            // here too would fade the rim twice.
            Put(image, x, y, Mix(blue, white, letter));
            image.SetAlpha(x, y, static_cast<unsigned char>(disc * 255 + 0.5));
        }
    }
    return image;
}

// One frame of the spinner: eight dots on a ring, the lead dot darkest.
wxImage SpinnerFrame(int size, int lead)
{
    wxImage image(size, size);
    const Rgb white{255, 255, 255};
    const double c = size / 2.0, ring = size * 0.33, dot = size * 0.085;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Rgb colour = white;
            for (int i = 0; i < 8; ++i) {
                // Dot 0 is at the top and, as y grows downwards, higher numbers run clockwise.
                const double angle = i * M_PI / 4.0;
                const double dx = c + ring * std::sin(angle), dy = c - ring * std::cos(angle);
                const double cover = Coverage(x, y, [&](double fx, double fy) {
                    return (fx - dx) * (fx - dx) + (fy - dy) * (fy - dy) <= dot * dot;
                });
                if (cover == 0)
                    continue;
                // Adding 8 keeps the remainder from going negative: lead 0 and dot 1 give 7, the
                // palest. Shade then ends at 228, and its blue part at 253, still within a byte.
                const int age = (lead - i + 8) % 8;  // 0 = lead
                const double shade = 60 + age * 24;  // dark to light grey
                colour = Mix(colour, Rgb{shade, shade + 10, shade + 25}, cover);
            }
            Put(image, x, y, colour);
        }
    }
    return image;
}

// The voice page's ground: a blue vertical gradient with a lighter band
// along the top, under white radio captions.
wxImage VoicePageGround(int w, int h)
{
    wxImage image(w, h);
    const Rgb top{58, 96, 140}, bottom{30, 52, 82}, band{88, 128, 176};
    for (int y = 0; y < h; ++y) {
        const Rgb row = Mix(top, bottom, h > 1 ? static_cast<double>(y) / (h - 1) : 0);
        for (int x = 0; x < w; ++x)
            Put(image, x, y, y < 2 ? band : row);
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: theme_maker <output folder ending in />\n");
        return 2;
    }
    wxInitializer init;
    // wxImage takes ownership of the handlers, so they are not deleted here.
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxGIFHandler);
    // File names are appended directly, hence the required trailing slash.
    const std::string out = argv[1];

    const Rgb border{127, 127, 127}, borderOver{15, 76, 139}, borderOff{190, 190, 190};
    const Rgb faceTop{252, 252, 252}, faceBottom{226, 226, 226};
    const Rgb overTop{233, 243, 253}, overBottom{190, 218, 246};
    const Rgb offTop{244, 244, 244}, offBottom{236, 236, 236};
    // &= evaluates its right side even after a failure, so one bad picture does not stop the
    // others.
    bool ok = true;
    ok &= SaveJpeg(Button(80, 26, faceTop, faceBottom, border), out + "btn_bk.jpg");
    ok &= SaveJpeg(Button(80, 26, overTop, overBottom, borderOver), out + "btn_bk_over.jpg");
    ok &= SaveJpeg(Button(80, 26, offTop, offBottom, borderOff), out + "btn_bk_unenable.jpg");
    ok &= SaveJpeg(Button(120, 26, faceTop, faceBottom, border), out + "btn_long_bk.jpg");
    ok &= SaveJpeg(Button(120, 26, overTop, overBottom, borderOver), out + "btn_long_bk_over.jpg");
    ok &= SaveJpeg(Button(120, 26, offTop, offBottom, borderOff), out + "btn_long_bk_unenable.jpg");
    ok &= SaveJpeg(CloseButton(24, 20, Rgb{240, 240, 240}, Rgb{60, 60, 60}), out + "dlg_btn_exit.jpg");
    ok &= SaveJpeg(CloseButton(24, 20, Rgb{218, 50, 50}, Rgb{255, 255, 255}),
                   out + "dlg_btn_exit_over.jpg");
    // PNG keeps the icon's alpha, which JPEG cannot store.
    ok &= InfoIcon(40).SaveFile(out + "msg_tip.png", wxBITMAP_TYPE_PNG);
    ok &= VoicePageGround(240, 160).SaveFile(out + "pane_voip.png", wxBITMAP_TYPE_PNG);

    wxImageArray frames;
    // Each frame moves the lead on by one dot, so eight frames make a full turn and the last leads
    // back into the first.
    for (int i = 0; i < 8; ++i) {
        // GIF frames need a palette of their own.
        wxImage frame;
        wxPalette* palette = nullptr;
        ok &= wxQuantize::Quantize(SpinnerFrame(48, i), frame, &palette, 256, nullptr,
                                   wxQUANTIZE_FILL_DESTINATION_IMAGE);
        // Quantize allocates the palette and leaves it to the caller. SetPalette keeps its own
        // reference to the shared data, so the object can be deleted at once.
        if (palette) {
            frame.SetPalette(*palette);
            delete palette;
        }
        frames.Add(frame);
    }
    {
        wxFileOutputStream stream(out + "loading.gif");
        wxGIFHandler gif;
        // Nothing is written if the stream failed to open. The true is the verbose flag, not a
        // loop switch; 100 is the delay per frame in milliseconds, so a turn takes 0.8 seconds.
        ok &= stream.IsOk() && gif.SaveAnimation(frames, &stream, true, 100);
    }
    std::fprintf(stderr, ok ? "done\n" : "some pictures failed\n");
    return ok ? 0 : 1;
}
