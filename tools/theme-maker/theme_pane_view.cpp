// Makes the pictures of the video page's toolbar for the default theme
// (dist/Theme/Default/): every button in its normal, "light" (pressed or
// chosen) and "over" forms, at the size the toolbar gives it, so that the
// row reads on the page's dark ground without any text drawn over it. Run
// once by hand; the results are kept in the repository. Not part of the build.
//
//   g++ -std=c++20 -O2 theme_pane_view.cpp $(wx-config --cxxflags --libs) -o theme_pane_view
//   ./theme_pane_view <repo>/dist/Theme/Default/
#include "theme_paint.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/imagjpeg.h>
#include <wx/init.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using theme_paint::Disc;
using theme_paint::Fill;
using theme_paint::FillGradient;
using theme_paint::Rect;
using theme_paint::Rgb;
using theme_paint::Ring;
using theme_paint::RoundRect;
using theme_paint::SaveJpeg;
using theme_paint::Stroke;
using theme_paint::Triangle;

// The toolbar's widths (small, wide, drop-down, menu) and its height.
constexpr int kSmall = 20, kWide = 23, kDrop = 17, kMenu = 40, kHeight = 22;

struct Face {
    Rgb top, bottom, rim, ink;
};
// Dark grey at rest, lighter under the mouse, blue when pressed or chosen.
const Face kNormal{{78, 80, 84}, {52, 54, 58}, {32, 32, 32}, {222, 224, 228}};
const Face kOver{{104, 108, 114}, {74, 78, 84}, {32, 32, 32}, {255, 255, 255}};
const Face kLight{{48, 128, 196}, {26, 88, 150}, {20, 52, 90}, {255, 255, 255}};

// An icon drawn around the centre (cx, cy) of a picture.
using Icon = std::function<void(wxImage&, Rgb ink, double cx, double cy)>;

wxImage Button(int width, const Face& face, const Icon& icon)
{
    wxImage image(width, kHeight);
    const double w = width, h = kHeight;
    Fill(image, face.rim, Rect(0, 0, w, h));
    FillGradient(image, face.top, face.bottom, 1, h - 1, RoundRect(1, 1, w - 1, h - 1, 2));
    icon(image, face.ink, w / 2, h / 2);
    return image;
}

// ------------------------------------------------------------ digits

// Seven segments: a top, b top right, c bottom right, d bottom, e bottom
// left, f top left, g middle.
constexpr const char* kSegments[10] = {"abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"};
constexpr double kDigitHeight = 9;

void Digit(wxImage& image, Rgb ink, int digit, double left, double top, double digitWidth)
{
    const double r = left + digitWidth, b = top + kDigitHeight, m = top + kDigitHeight / 2;
    const double half = 0.62;
    if (digit == 1) { // a single stroke down the middle of its place
        Fill(image, ink, Stroke(left + digitWidth / 2, top, left + digitWidth / 2, b, half));
        Fill(image, ink, Stroke(left + digitWidth / 2, top, left + 0.6, top + 1.6, half));
        return;
    }
    for (const char* s = kSegments[digit]; *s; ++s) {
        switch (*s) {
        case 'a': Fill(image, ink, Stroke(left, top, r, top, half)); break;
        case 'b': Fill(image, ink, Stroke(r, top, r, m, half)); break;
        case 'c': Fill(image, ink, Stroke(r, m, r, b, half)); break;
        case 'd': Fill(image, ink, Stroke(left, b, r, b, half)); break;
        case 'e': Fill(image, ink, Stroke(left, m, left, b, half)); break;
        case 'f': Fill(image, ink, Stroke(left, top, left, m, half)); break;
        case 'g': Fill(image, ink, Stroke(left, m, r, m, half)); break;
        default: break;
        }
    }
}

Icon Number(int n)
{
    return [n](wxImage& image, Rgb ink, double cx, double cy) {
        const std::string text = std::to_string(n);
        // Three digits are drawn narrower to fit the small button.
        const double digitWidth = text.size() > 2 ? 3.2 : 4, gap = text.size() > 2 ? 1.6 : 2;
        const double width = text.size() * digitWidth + (text.size() - 1) * gap;
        double x = cx - width / 2;
        for (char c : text) {
            Digit(image, ink, c - '0', x, cy - kDigitHeight / 2, digitWidth);
            x += digitWidth + gap;
        }
    };
}

// ------------------------------------------------------------ icons

Icon Magnifier(bool plus)
{
    return [plus](wxImage& image, Rgb ink, double cx, double cy) {
        const double x = cx - 1.5, y = cy - 1.5;
        Fill(image, ink, Ring(x, y, 3.4, 4.8));
        Fill(image, ink, Stroke(x + 3.8, y + 3.8, x + 7, y + 7, 1.1));
        Fill(image, ink, Stroke(x - 2, y, x + 2, y, 0.6));
        if (plus)
            Fill(image, ink, Stroke(x, y - 2, x, y + 2, 0.6));
    };
}

Icon Arrow(bool up)
{
    return [up](wxImage& image, Rgb ink, double cx, double cy) {
        const double tip = up ? cy - 4 : cy + 4, base = up ? cy + 3 : cy - 3;
        Fill(image, ink, Triangle(cx - 5, base, cx + 5, base, cx, tip));
    };
}

// Picture ratio: a frame with a smaller picture inside.
void IconRatio(wxImage& image, Rgb ink, double cx, double cy)
{
    Fill(image, ink, Stroke(cx - 8, cy - 5, cx + 8, cy - 5, 0.6));
    Fill(image, ink, Stroke(cx - 8, cy + 5, cx + 8, cy + 5, 0.6));
    Fill(image, ink, Stroke(cx - 8, cy - 5, cx - 8, cy + 5, 0.6));
    Fill(image, ink, Stroke(cx + 8, cy - 5, cx + 8, cy + 5, 0.6));
    Fill(image, ink, Rect(cx - 4.5, cy - 2.5, cx + 4.5, cy + 2.5));
    Fill(image, ink, Triangle(cx + 11, cy - 1.5, cx + 15, cy - 1.5, cx + 13, cy + 1.5));
}

// Play priority: three bars rising, and the menu's mark.
void IconPriority(wxImage& image, Rgb ink, double cx, double cy)
{
    for (int i = 0; i < 3; ++i) {
        const double x = cx - 8 + i * 5;
        Fill(image, ink, Rect(x, cy + 5 - (i + 1) * 3.2, x + 3, cy + 5));
    }
    Fill(image, ink, Triangle(cx + 11, cy - 1.5, cx + 15, cy - 1.5, cx + 13, cy + 1.5));
}

void IconCamera(wxImage& image, Rgb ink, double cx, double cy)
{
    Fill(image, ink, RoundRect(cx - 7, cy - 3.5, cx + 7, cy + 5.5, 1.5));
    Fill(image, ink, Rect(cx - 2.5, cy - 6, cx + 2.5, cy - 3));
    Fill(image, Rgb{40, 40, 44}, Disc(cx, cy + 1, 2.8));
    Fill(image, ink, Disc(cx, cy + 1, 1.4));
}

void IconDrop(wxImage& image, Rgb ink, double cx, double cy)
{
    Fill(image, ink, Triangle(cx - 3.5, cy - 1.5, cx + 3.5, cy - 1.5, cx, cy + 2.5));
}

Icon Speaker(bool open)
{
    return [open](wxImage& image, Rgb ink, double cx, double cy) {
        const double x = cx - 3;
        Fill(image, ink, Rect(x - 4, cy - 2, x - 1, cy + 2));
        Fill(image, ink, Triangle(x - 1.5, cy - 2, x - 1.5, cy + 2, x + 3, cy - 6));
        Fill(image, ink, Triangle(x - 1.5, cy + 2, x + 3, cy + 6, x + 3, cy - 6));
        if (open) {
            Fill(image, ink, theme_paint::Minus(Ring(x + 3, cy, 3.4, 4.6), Rect(0, 0, x + 4.5, kHeight)));
            Fill(image, ink, theme_paint::Minus(Ring(x + 3, cy, 6.2, 7.4), Rect(0, 0, x + 6, kHeight)));
        } else {
            Fill(image, ink, Stroke(x + 5, cy - 3, x + 10, cy + 3, 0.8));
            Fill(image, ink, Stroke(x + 10, cy - 3, x + 5, cy + 3, 0.8));
        }
    };
}

void IconPlay(wxImage& image, Rgb ink, double cx, double cy)
{
    Fill(image, ink, Triangle(cx - 3.5, cy - 5.5, cx - 3.5, cy + 5.5, cx + 5, cy));
}

void IconStop(wxImage& image, Rgb ink, double cx, double cy)
{
    Fill(image, ink, RoundRect(cx - 4.5, cy - 4.5, cx + 4.5, cy + 4.5, 1));
}

// Left and right: two triangles facing apart across a line, and the menu's mark.
void IconFlip(wxImage& image, Rgb ink, double cx, double cy)
{
    const double x = cx - 3;
    Fill(image, ink, Stroke(x, cy - 7, x, cy + 7, 0.5));
    Fill(image, ink, Triangle(x - 2, cy - 5, x - 2, cy + 5, x - 9, cy + 5));
    Fill(image, ink, Triangle(x + 2, cy - 5, x + 2, cy + 5, x + 9, cy + 5));
    Fill(image, ink, Triangle(cx + 11, cy - 1.5, cx + 15, cy - 1.5, cx + 13, cy + 1.5));
}

// Full screen: four corners pointing out; leaving it: four pointing in.
Icon Corners(bool out)
{
    return [out](wxImage& image, Rgb ink, double cx, double cy) {
        const double e = 6, l = 3.5;
        for (const double sx : {-1.0, 1.0})
            for (const double sy : {-1.0, 1.0}) {
                const double x = cx + sx * e, y = cy + sy * e;
                const double dx = out ? -sx * l : sx * l, dy = out ? -sy * l : sy * l;
                const double ax = out ? x : x - sx * l, ay = out ? y : y - sy * l;
                Fill(image, ink, Stroke(ax, ay, ax + (out ? dx : 0), ay + (out ? 0 : dy), 0.7));
                Fill(image, ink, Stroke(ax, ay, ax + (out ? 0 : dx), ay + (out ? dy : 0), 0.7));
            }
    };
}

struct Picture {
    std::string name;
    int width;
    Face face;
    Icon icon;
};

// A button's three forms: base.jpg, base_light.jpg and base_over.jpg.
void AddTriple(std::vector<Picture>& out, const std::string& base, int width, const Icon& icon)
{
    out.push_back({base + ".jpg", width, kNormal, icon});
    out.push_back({base + "_light.jpg", width, kLight, icon});
    out.push_back({base + "_over.jpg", width, kOver, icon});
}

std::vector<Picture> Pictures()
{
    std::vector<Picture> out;
    // The split buttons carry their caption: dlg_pane_view_N, _light_N, _over_N.
    for (int n : {1, 2, 4, 6, 8, 9, 16, 36, 64, 100}) {
        const std::string tail = std::to_string(n) + ".jpg";
        out.push_back({"dlg_pane_view_" + tail, kSmall, kNormal, Number(n)});
        out.push_back({"dlg_pane_view_light_" + tail, kSmall, kLight, Number(n)});
        out.push_back({"dlg_pane_view_over_" + tail, kSmall, kOver, Number(n)});
    }
    AddTriple(out, "dlg_pane_Amplification", kSmall, Magnifier(true));
    AddTriple(out, "dlg_pane_Shrink", kSmall, Magnifier(false));
    AddTriple(out, "dlg_pane_view_page_up", kSmall, Arrow(true));
    AddTriple(out, "dlg_pane_view_page_down", kSmall, Arrow(false));
    AddTriple(out, "dlg_pane_view_size", kMenu, IconRatio);
    AddTriple(out, "dlg_pane_view_mode", kMenu, IconPriority);
    AddTriple(out, "dlg_pane_view_drop", kDrop, IconDrop);
    AddTriple(out, "dlg_pane_view_start", kWide, IconPlay);
    AddTriple(out, "dlg_pane_view_stop", kWide, IconStop);
    AddTriple(out, "dlg_pane_flip", kMenu, IconFlip);
    AddTriple(out, "dlg_pane_full_screen", kSmall, Corners(true));
    // The names the page asks for where they do not follow the pattern.
    out.push_back({"dlg_pane_capture.jpg", kWide, kNormal, IconCamera});
    out.push_back({"dlg_pane_capture_light.jpg", kWide, kLight, IconCamera});
    out.push_back({"dlg_pane_view_capture_over.jpg", kWide, kOver, IconCamera});
    out.push_back({"dlg_pane_view_sound_close.jpg", kSmall, kNormal, Speaker(false)});
    out.push_back({"dlg_pane_view_sound_close_light.jpg", kSmall, kLight, Speaker(false)});
    out.push_back({"dlg_pane_view_sound_close_over.jpg", kSmall, kOver, Speaker(false)});
    out.push_back({"dlg_pane_view_sound_open_over.jpg", kSmall, kOver, Speaker(true)});
    out.push_back({"dlg_pane_view_sound_open_light.jpg", kSmall, kLight, Speaker(true)});
    out.push_back({"dlg_pane_exit_full_screen.jpg", kSmall, kNormal, Corners(false)});
    out.push_back({"dlg_pane_exit_full_screen_over.jpg", kSmall, kOver, Corners(false)});
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: theme_pane_view <output folder ending in />\n");
        return 2;
    }
    wxInitializer init;
    wxImage::AddHandler(new wxJPEGHandler);
    const std::string out = argv[1];
    bool ok = true;
    for (const Picture& picture : Pictures())
        ok &= SaveJpeg(Button(picture.width, picture.face, picture.icon), out + picture.name);
    if (!ok) {
        std::fprintf(stderr, "theme_pane_view: a picture could not be written\n");
        return 1;
    }
    return 0;
}
