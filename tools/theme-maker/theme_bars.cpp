// Makes the pictures of the main window's top and bottom bars for the default
// theme (dist/Theme/Default/): module buttons with their icons, the window
// buttons, the menu buttons, the bottom bar's pane toggles and the two
// pictures of edition 18's bar. Each button's ground repeats the rows of the
// bar gradient it sits on, so the flat faces blend into the bar. Run once by
// hand; the results are kept in the repository. Not part of the build.
//
//   g++ -std=c++20 -O2 theme_bars.cpp $(wx-config --cxxflags --libs) -o theme_bars
//   ./theme_bars <repo>/dist/Theme/Default/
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

using theme_paint::Coverage;
using theme_paint::Mix;
using theme_paint::Put;
using theme_paint::Rgb;
using theme_paint::Shape;
using theme_paint::Disc;
using theme_paint::Fill;
using theme_paint::FillGradient;
using theme_paint::Minus;
using theme_paint::Rect;
using theme_paint::Ring;
using theme_paint::RoundRect;
using theme_paint::Stroke;
using theme_paint::Triangle;

// ------------------------------------------------------------ grounds

// The bar's vertical gradient, as the bar paints it: row 0 top, last row bottom.
struct BarGround {
    Rgb top, bottom;
    int height;
    Rgb At(int row) const { return Mix(top, bottom, height > 1 ? double(row) / (height - 1) : 0.0); }
};

// The default theme's top bar (68 high) and bottom bar (22 high, a line on top).
const BarGround kTopBar{{230, 230, 230}, {177, 177, 177}, 68};
const BarGround kBottomBar{{227, 227, 227}, {177, 177, 177}, 22};

// A picture of the bar's own ground for a button placed at row `top`.
wxImage Ground(int w, int h, const BarGround& bar, int top)
{
    wxImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Put(image, x, y, bar.At(top + y));
    return image;
}

const Rgb kWhite{255, 255, 255};
const Rgb kInk{70, 70, 70};            // the bar's caption grey
const Rgb kInkOver{22, 111, 167};      // the bar's hover caption blue
const Rgb kOverTop{246, 250, 254}, kOverBottom{200, 223, 245}, kOverRim{96, 150, 200};
const Rgb kMenuTop{72, 142, 210}, kMenuBottom{34, 100, 168}, kMenuRim{22, 80, 140};
const Rgb kRed{218, 50, 50};

// The raised face of a hovered or chosen button.
void OverFace(wxImage& image)
{
    const double w = image.GetWidth(), h = image.GetHeight();
    Fill(image, kOverRim, RoundRect(0, 0, w, h, 4));
    FillGradient(image, kOverTop, kOverBottom, 1, h - 1, RoundRect(1, 1, w - 1, h - 1, 3));
}

// ------------------------------------------------------------ module buttons

// Icons of the module buttons, drawn in a 36 x 36 box at (ox, oy).
void IconMap(wxImage& image, double ox, double oy, bool over)
{
    // A folded map sheet with a pin standing on it.
    const Rgb paper = over ? Rgb{236, 244, 226} : Rgb{226, 236, 214};
    const Rgb fold{150, 170, 130};
    Fill(image, fold, [=](double x, double y) {
        return Triangle(ox + 3, oy + 22, ox + 33, oy + 22, ox + 18, oy + 34)(x, y) ||
               Triangle(ox + 3, oy + 22, ox + 33, oy + 22, ox + 18, oy + 14)(x, y);
    });
    Fill(image, paper, [=](double x, double y) {
        return Triangle(ox + 5, oy + 22, ox + 31, oy + 22, ox + 18, oy + 32.5)(x, y) ||
               Triangle(ox + 5, oy + 22, ox + 31, oy + 22, ox + 18, oy + 15.5)(x, y);
    });
    Fill(image, Rgb{120, 170, 215}, Stroke(ox + 9, oy + 23, ox + 26, oy + 20, 0.8));
    const Rgb pin = over ? Rgb{236, 72, 52} : Rgb{214, 58, 42};
    const double cx = ox + 18, cy = oy + 11;
    Fill(image, Rgb{150, 35, 25}, [=](double x, double y) {
        return Disc(cx, cy, 8.2)(x, y) || Triangle(cx - 7.1, cy + 4.2, cx + 7.1, cy + 4.2, cx, cy + 17.2)(x, y);
    });
    Fill(image, pin, [=](double x, double y) {
        return Disc(cx, cy, 7)(x, y) || Triangle(cx - 6, cy + 3.8, cx + 6, cy + 3.8, cx, cy + 15.5)(x, y);
    });
    Fill(image, kWhite, Disc(cx, cy, 2.8));
}

void IconVideo(wxImage& image, double ox, double oy, bool over)
{
    // A video camera: body, lens ring and the viewing cone at the right.
    const Rgb body = over ? Rgb{60, 110, 170} : Rgb{78, 88, 102};
    Fill(image, body, RoundRect(ox + 1, oy + 10, ox + 24, oy + 29, 3));
    Fill(image, body, Triangle(ox + 23, oy + 19.5, ox + 35, oy + 11, ox + 35, oy + 28));
    Fill(image, Rgb{30, 34, 40}, Disc(ox + 12.5, oy + 19.5, 6.5));
    Fill(image, Rgb{110, 170, 230}, Disc(ox + 12.5, oy + 19.5, 4.2));
    Fill(image, kWhite, Disc(ox + 11, oy + 18, 1.4));
    Fill(image, Rgb{230, 60, 50}, Disc(ox + 20.5, oy + 13, 1.6));
}

void IconRecord(wxImage& image, double ox, double oy, bool over)
{
    // A film strip with a red record dot on it.
    const Rgb film = over ? Rgb{50, 60, 76} : Rgb{62, 66, 74};
    Fill(image, film, RoundRect(ox + 3, oy + 4, ox + 33, oy + 32, 2));
    for (int i = 0; i < 5; ++i) {
        const double y = oy + 6 + i * 5.4;
        Fill(image, Rgb{235, 235, 235}, Rect(ox + 5, y, ox + 8, y + 2.6));
        Fill(image, Rgb{235, 235, 235}, Rect(ox + 28, y, ox + 31, y + 2.6));
    }
    Fill(image, Rgb{200, 214, 228}, Rect(ox + 10, oy + 7, ox + 26, oy + 29));
    Fill(image, over ? Rgb{240, 50, 40} : Rgb{212, 44, 36}, Disc(ox + 18, oy + 18, 5.5));
}

void IconTrack(wxImage& image, double ox, double oy, bool over)
{
    // A driven route: a winding line from a green start to a red end.
    const Rgb line = over ? Rgb{30, 120, 200} : Rgb{48, 102, 160};
    const double pts[][2] = {{5, 29}, {12, 21}, {20, 26}, {25, 15}, {31, 7}};
    for (int i = 0; i + 1 < 5; ++i)
        Fill(image, line, Stroke(ox + pts[i][0], oy + pts[i][1], ox + pts[i + 1][0], oy + pts[i + 1][1], 1.7));
    Fill(image, kWhite, Disc(ox + 5, oy + 29, 4));
    Fill(image, Rgb{50, 160, 70}, Disc(ox + 5, oy + 29, 3));
    Fill(image, kWhite, Disc(ox + 31, oy + 7, 4));
    Fill(image, Rgb{214, 58, 42}, Disc(ox + 31, oy + 7, 3));
    for (int i = 1; i < 4; ++i)
        Fill(image, kWhite, Disc(ox + pts[i][0], oy + pts[i][1], 1.1));
}

Shape Gear(double cx, double cy, double outer, double inner, double hole, int teeth)
{
    return [=](double x, double y) {
        const double dx = x - cx, dy = y - cy;
        const double r = std::sqrt(dx * dx + dy * dy);
        if (r < hole)
            return false;
        if (r <= inner)
            return true;
        if (r > outer)
            return false;
        // Teeth: a band of angles around each tooth's centre line.
        const double a = std::atan2(dy, dx) + M_PI;
        const double step = 2 * M_PI / teeth;
        const double off = std::fmod(a, step) - step / 2;
        return std::fabs(off * r) <= 2.6;
    };
}

void IconOther(wxImage& image, double ox, double oy, bool over)
{
    // A gear.
    const Rgb metal = over ? Rgb{70, 120, 175} : Rgb{96, 104, 114};
    Fill(image, metal, Gear(ox + 18, oy + 18, 15, 11.5, 5, 8));
}

void IconOtherAlt(wxImage& image, double ox, double oy, bool over)
{
    // Three sliders: the settings of the edition with its own launcher.
    const Rgb rail = over ? Rgb{70, 120, 175} : Rgb{96, 104, 114};
    const Rgb knob = over ? Rgb{30, 120, 200} : Rgb{48, 102, 160};
    const double knobs[3] = {12, 24, 17};
    for (int i = 0; i < 3; ++i) {
        const double y = oy + 8 + i * 10;
        Fill(image, rail, Stroke(ox + 4, y, ox + 32, y, 1.3));
        Fill(image, Rgb{250, 250, 250}, Disc(ox + knobs[i], y, 4.3));
        Fill(image, knob, Disc(ox + knobs[i], y, 3.2));
    }
}

void IconSystem(wxImage& image, double ox, double oy, bool over)
{
    // A monitor with a small chart on its screen.
    const Rgb frame = over ? Rgb{50, 90, 140} : Rgb{70, 76, 86};
    Fill(image, frame, RoundRect(ox + 2, oy + 5, ox + 34, oy + 27, 2));
    Fill(image, Rgb{120, 180, 232}, Rect(ox + 4.5, oy + 7.5, ox + 31.5, oy + 24.5));
    Fill(image, frame, Rect(ox + 15, oy + 27, ox + 21, oy + 31));
    Fill(image, frame, RoundRect(ox + 10, oy + 30, ox + 26, oy + 33, 1));
    const double bars[4] = {8, 12, 6, 14};
    for (int i = 0; i < 4; ++i)
        Fill(image, kWhite, Rect(ox + 8 + i * 6, oy + 22.5 - bars[i], ox + 11.5 + i * 6, oy + 22.5));
}

void IconBus(wxImage& image, double ox, double oy, bool over)
{
    // A bus seen from the side.
    const Rgb body = over ? Rgb{236, 150, 30} : Rgb{220, 130, 24};
    Fill(image, body, RoundRect(ox + 1, oy + 8, ox + 35, oy + 27, 3));
    for (int i = 0; i < 4; ++i)
        Fill(image, Rgb{200, 228, 250}, Rect(ox + 4 + i * 7.5, oy + 11, ox + 9.5 + i * 7.5, oy + 17));
    Fill(image, Rgb{245, 245, 245}, Rect(ox + 1, oy + 20, ox + 35, oy + 21.5));
    for (double wx : {9.0, 27.0}) {
        Fill(image, Rgb{40, 40, 40}, Disc(ox + wx, oy + 28, 4.2));
        Fill(image, Rgb{200, 200, 200}, Disc(ox + wx, oy + 28, 1.6));
    }
}

// The module row starts at row 9 of the top bar; the caption begins at x = 50.
constexpr int kModuleWidth = 130;
constexpr int kModuleHeight = 50;
constexpr int kModuleRow = 9;

wxImage ModuleButton(const std::function<void(wxImage&, double, double, bool)>& icon, bool over)
{
    wxImage image = Ground(kModuleWidth, kModuleHeight, kTopBar, kModuleRow);
    if (over)
        OverFace(image);
    icon(image, 8, (kModuleHeight - 36) / 2.0, over);
    return image;
}

// ------------------------------------------------------------ window buttons

// 18 x 18 at row 4 of the top bar: symbol in the bar's grey, or white on a
// blue (exit: red) square when hovered.
constexpr int kWindowSize = 18;
constexpr int kWindowRow = 4;

wxImage WindowButton(const std::function<void(wxImage&, Rgb)>& symbol, bool over, bool exit = false,
                     const BarGround& bar = kTopBar, int row = kWindowRow, Rgb ink = kInk)
{
    wxImage image = Ground(kWindowSize, kWindowSize, bar, row);
    if (over)
        Fill(image, exit ? kRed : Rgb{46, 124, 196}, RoundRect(0, 0, kWindowSize, kWindowSize, 3));
    symbol(image, over ? kWhite : ink);
    return image;
}

void SymbolRelogin(wxImage& image, Rgb ink)
{
    // A circular arrow: most of a ring, the gap at the top right, an arrow head.
    const double c = 9, r = 5.4;
    Fill(image, ink, [=](double x, double y) {
        const double a = std::atan2(y - c, x - c);
        return Ring(c, c, r - 1.2, r + 0.6)(x, y) && !(a < -0.35 && a > -1.45);
    });
    Fill(image, ink, Triangle(13.6, 2.5, 15.6, 7.8, 10.0, 7.0));
}

void SymbolMinimize(wxImage& image, Rgb ink) { Fill(image, ink, Rect(4.5, 11.5, 13.5, 13.5)); }

void SymbolMaximize(wxImage& image, Rgb ink)
{
    Fill(image, ink, Minus(Rect(4.5, 4.5, 13.5, 13.5), Rect(5.5, 7, 12.5, 12.5)));
}

void SymbolRestore(wxImage& image, Rgb ink)
{
    // Two overlapping windows.
    Fill(image, ink, Minus(Rect(6.5, 3.5, 14.5, 10.5), Rect(7.5, 5.5, 13.5, 9.5)));
    Fill(image, ink, Minus(Rect(3.5, 7.5, 11.5, 14.5), Rect(4.5, 9.5, 10.5, 13.5)));
}

void SymbolExit(wxImage& image, Rgb ink)
{
    Fill(image, ink, Stroke(5, 5, 13, 13, 1.0));
    Fill(image, ink, Stroke(13, 5, 5, 13, 1.0));
}

// ------------------------------------------------------------ menu buttons

// At row 4 next to the window buttons, 18 high; centred caption, a small drop
// arrow at the right. The hovered face is dark: its caption is white.
constexpr int kMenuWidth = 70;
constexpr int kMenuHeight = 18;

wxImage MenuButton(bool over)
{
    wxImage image = Ground(kMenuWidth, kMenuHeight, kTopBar, kWindowRow);
    if (over) {
        Fill(image, kMenuRim, RoundRect(0, 0, kMenuWidth, kMenuHeight, 3));
        FillGradient(image, kMenuTop, kMenuBottom, 1, kMenuHeight - 1,
                     RoundRect(1, 1, kMenuWidth - 1, kMenuHeight - 1, 2));
    }
    // Close to the edge, clear of a centred caption of up to 58 pixels.
    const double ax = kMenuWidth - 4.5, ay = kMenuHeight / 2.0;
    Fill(image, over ? kWhite : kInk, Triangle(ax - 2.5, ay - 1.2, ax + 2.5, ay - 1.2, ax, ay + 1.8));
    return image;
}

// ------------------------------------------------------------ bottom toggles

// 20 x 12 at row 5 of the bottom bar; `direction` 0 down, 1 up, 2 right, 3 left.
constexpr int kToggleWidth = 20;
constexpr int kToggleHeight = 12;
constexpr int kToggleRow = 5;

wxImage Toggle(int direction, bool over)
{
    wxImage image = Ground(kToggleWidth, kToggleHeight, kBottomBar, kToggleRow);
    if (over)
        OverFace(image);
    const double cx = kToggleWidth / 2.0, cy = kToggleHeight / 2.0;
    const Rgb ink = over ? kInkOver : kInk;
    switch (direction) {
    case 0: Fill(image, ink, Triangle(cx - 4.5, cy - 2.5, cx + 4.5, cy - 2.5, cx, cy + 2.5)); break;
    case 1: Fill(image, ink, Triangle(cx - 4.5, cy + 2.5, cx + 4.5, cy + 2.5, cx, cy - 2.5)); break;
    case 2: Fill(image, ink, Triangle(cx - 2.5, cy - 4.5, cx - 2.5, cy + 4.5, cx + 2.5, cy)); break;
    default: Fill(image, ink, Triangle(cx + 2.5, cy - 4.5, cx + 2.5, cy + 4.5, cx - 2.5, cy)); break;
    }
    return image;
}

// ------------------------------------------------------------ edition 18

// Edition 18's dark bar (50 -> 78 grey) and its blue lower band.
const BarGround kDarkBar{{50, 50, 50}, {78, 78, 78}, 68};

// Its own picture at the top left: an emblem of a wheel in a shield-blue disc
// with a road running off to the right.
wxImage EditionLogo()
{
    wxImage image = Ground(180, 44, kDarkBar, 0);
    Fill(image, Rgb{34, 97, 156}, Disc(22, 22, 19));
    Fill(image, Rgb{74, 138, 199}, Ring(22, 22, 16, 19));
    Fill(image, kWhite, Ring(22, 22, 8, 12));
    Fill(image, kWhite, Disc(22, 22, 3));
    for (int i = 0; i < 6; ++i) {
        const double a = i * M_PI / 3;
        Fill(image, kWhite, Stroke(22, 22, 22 + 9 * std::cos(a), 22 + 9 * std::sin(a), 1.0));
    }
    Fill(image, Rgb{96, 96, 96}, Triangle(48, 34, 176, 26, 176, 38));
    for (int i = 0; i < 5; ++i) {
        const double x = 60 + i * 24;
        Fill(image, Rgb{255, 200, 40}, Stroke(x, 32.6 - i * 0.2, x + 10, 32.2 - i * 0.2, 0.9));
    }
    return image;
}

// A person's head and shoulders on the lower band's colour, before the
// operator's name.
wxImage LoginIcon()
{
    wxImage image(18, 18);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x)
            Put(image, x, y, Rgb{74, 138, 199});
    Fill(image, kWhite, Disc(9, 6, 3.6));
    Fill(image, kWhite, [](double x, double y) {
        return y >= 11 && y <= 17 && (x - 9) * (x - 9) / 36.0 + (y - 17) * (y - 17) / 36.0 <= 1;
    });
    return image;
}

bool SavePair(const std::function<wxImage(bool)>& make, const std::string& normal, const std::string& over)
{
    return SaveJpeg(make(false), normal) & SaveJpeg(make(true), over);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: theme_bars <output folder ending in />\n");
        return 2;
    }
    wxInitializer init;
    wxImage::AddHandler(new wxJPEGHandler);
    const std::string out = argv[1];
    const std::string p = out + "top_tag_btn_";
    bool ok = true;

    const auto module = [&](auto icon, const std::string& name, const std::string& overName) {
        ok &= SavePair([&](bool over) { return ModuleButton(icon, over); }, p + name + ".jpg", p + overName + ".jpg");
    };
    module(IconMap, "map", "map_over");
    module(IconVideo, "video", "video_over");
    module(IconRecord, "record", "record_over");
    module(IconTrack, "track_back", "track_back_over");
    module(IconOther, "other", "other_over");
    module(IconOtherAlt, "other-1", "other_over-1");
    module(IconSystem, "system", "system_over");
    module(IconBus, "bus_mgr", "bus_mgr_over");

    const auto window = [&](auto symbol, const std::string& name, bool exit = false) {
        ok &= SavePair([&](bool over) { return WindowButton(symbol, over, exit); }, p + name + ".jpg",
                       p + name + "_over.jpg");
    };
    window(SymbolRelogin, "reboot");
    window(SymbolMinimize, "min");
    window(SymbolMaximize, "reposition_max");
    window(SymbolRestore, "reposition_normal");
    window(SymbolExit, "exit", true);
    // Edition 18's exit sits on its dark bar.
    ok &= SavePair([](bool over) { return WindowButton(SymbolExit, over, true, kDarkBar, 0, Rgb{220, 220, 220}); },
                   out + "top_tag_quib_btn_exit.jpg", out + "top_tag_quib_btn_exit_over.jpg");

    ok &= SavePair(MenuButton, p + "menu.jpg", p + "menu_over.jpg");

    const auto toggle = [&](int direction, const std::string& name) {
        ok &= SavePair([&](bool over) { return Toggle(direction, over); }, out + name + "_normal.jpg",
                       out + name + "_over.jpg");
    };
    toggle(0, "btn_hide_down");
    toggle(1, "btn_show_down");
    toggle(2, "btn_hide_right");
    toggle(3, "btn_show_right");

    ok &= SaveJpeg(EditionLogo(), out + "logo.jpg");
    ok &= SaveJpeg(LoginIcon(), out + "top_tag_static_login.jpg");

    std::fprintf(stderr, ok ? "done\n" : "some pictures failed\n");
    return ok ? 0 : 1;
}
