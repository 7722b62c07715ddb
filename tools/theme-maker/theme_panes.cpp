// Makes the remaining pictures of the default theme (dist/Theme/Default/):
// the PTZ pad and its buttons, the record player's buttons, the colour
// page's row icons, the camera pane's grounds and tabs, the launcher's
// buttons, the login editions' pictures and the other faces the windows
// load. Buttons whose window draws a caption over them get a plain face
// wide enough for it; buttons without a caption carry an icon. Run once by
// hand; the results are kept in the repository. Not part of the build.
//
//   g++ -std=c++20 -O2 theme_panes.cpp $(wx-config --cxxflags --libs) -o theme_panes
//   ./theme_panes <repo>/dist/Theme/Default/
#include "theme_paint.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>
#include <wx/init.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

using theme_paint::Disc;
using theme_paint::Fill;
using theme_paint::FillGradient;
using theme_paint::Minus;
using theme_paint::Rect;
using theme_paint::Rgb;
using theme_paint::Ring;
using theme_paint::RoundRect;
using theme_paint::SaveJpeg;
using theme_paint::Shape;
using theme_paint::Stroke;
using theme_paint::Triangle;

// The gradient runs from top to bottom and rim is the one-pixel border. Plate reads just these
// three; ink matters only where a face goes through IconButton, so a bare Plate ignores it.
struct Face {
    Rgb top, bottom, rim, ink;
};
// The pads and players: dark grey at rest, lighter under the mouse.
const Face kDark{{78, 80, 84}, {52, 54, 58}, {32, 32, 32}, {222, 224, 228}};
const Face kDarkOver{{104, 108, 114}, {74, 78, 84}, {32, 32, 32}, {255, 255, 255}};
// Captioned faces on light windows (the caption is drawn in dark ink).
const Face kLight{{252, 252, 252}, {226, 226, 226}, {150, 150, 150}, {60, 60, 60}};
const Face kLightOver{{233, 243, 253}, {190, 218, 246}, {15, 76, 139}, {15, 76, 139}};
// Used for disabled faces. They go straight to Plate, so the ink given here does not show in the
// pictures.
const Face kLightOff{{244, 244, 244}, {236, 236, 236}, {196, 196, 196}, {170, 170, 170}};
// Blue faces under white captions.
const Face kBlue{{72, 140, 204}, {38, 98, 160}, {24, 62, 104}, {255, 255, 255}};
const Face kBlueOver{{98, 166, 228}, {56, 122, 188}, {24, 62, 104}, {255, 255, 255}};
const Face kBlueOff{{150, 170, 190}, {130, 150, 170}, {110, 120, 130}, {230, 230, 230}};

using Icon = std::function<void(wxImage&, Rgb ink, double cx, double cy)>;

// Builds a face from three layers, each covering part of the one before: white ground, rim,
// gradient. Every captioned face and every icon button starts here.
wxImage Plate(int w, int h, const Face& face, double radius = 3)
{
    wxImage image(w, h);
    // A new wxImage is black, and the rounded rim leaves the corners uncovered. Without this fill
    // the corners would come out black on light windows.
    Fill(image, Rgb{255, 255, 255}, Rect(0, 0, w, h));
    Fill(image, face.rim, RoundRect(0, 0, w, h, radius));
    // The inner shape is inset by one pixel on each side, and what it leaves uncovered is the rim.
    // Its radius is one less so the two curves stay parallel: 3 outside gives 2 inside. The max
    // keeps the radius from going negative when a caller asks for less than 1.
    FillGradient(image, face.top, face.bottom, 1, h - 1, RoundRect(1, 1, w - 1, h - 1, std::max(0.0, radius - 1)));
    return image;
}

wxImage IconButton(int w, int h, const Face& face, const Icon& icon)
{
    wxImage image = Plate(w, h, face);
    // An empty std::function throws when called, so a face without an icon has to be skipped here.
    if (icon)
        icon(image, face.ink, w / 2.0, h / 2.0);
    return image;
}

// A vertical gradient with a lighter line along the top.
wxImage Ground(int w, int h, Rgb top, Rgb bottom)
{
    wxImage image(w, h);
    FillGradient(image, top, bottom, 0, h, Rect(0, 0, w, h));
    // Painted after the gradient because it replaces the gradient's first row. A top colour of
    // (64, 70, 78) gives a line of (88, 94, 102).
    Fill(image, Rgb{top.r + 24, top.g + 24, top.b + 24}, Rect(0, 0, w, 1));
    return image;
}

// ------------------------------------------------------------ icons

// An arrow pointing at angle (radians; 0 = right, counter-clockwise).
Icon Arrow(double angle)
{
    // The sine is negated because y grows downwards in an image while the angle counts
    // counter-clockwise. For 90 degrees c is 0 and s is -1, so the tip lands at (cx, cy - 6),
    // which is up.
    return [angle](wxImage& image, Rgb ink, double cx, double cy) {
        const double c = std::cos(angle), s = -std::sin(angle), r = 6;
        // Turns a point given along and across the arrow's direction into image coordinates. The
        // tip lies 6 ahead of the centre; the two base corners lie 3.6 behind it and 4.8 to either
        // side.
        auto at = [&](double along, double across) {
            return std::pair{cx + along * c - across * s, cy + along * s + across * c};
        };
        const auto [tx, ty] = at(r, 0);
        const auto [ax, ay] = at(-r * 0.6, r * 0.8);
        const auto [bx, by] = at(-r * 0.6, -r * 0.8);
        Fill(image, ink, Triangle(tx, ty, ax, ay, bx, by));
    };
}

Shape Plus(double cx, double cy, double arm)
{
    // Captured by value because the returned shape is evaluated after this call has ended and its
    // parameters are gone.
    return [=](double x, double y) {
        // Two crossing bars, each 2 pixels thick and twice arm long. A point in either bar counts,
        // so the overlap in the middle needs no special case.
        return (std::fabs(x - cx) <= arm && std::fabs(y - cy) <= 1.0) ||
               (std::fabs(y - cy) <= arm && std::fabs(x - cx) <= 1.0);
    };
}

// Has the same length and thickness as the horizontal bar of Plus, so the add and minus buttons of
// a row match when both get the same arm.
Shape Dash(double cx, double cy, double arm) { return Rect(cx - arm, cy - 1.0, cx + arm, cy + 1.0); }

// A sign (+ or -) right of a mark that names the row (focus, iris, zoom).
Icon Signed(bool plus, const std::function<void(wxImage&, Rgb, double, double)>& mark)
{
    // The mark is copied into the closure. Callers pass a plain function, which becomes a
    // temporary std::function that dies at the end of the call, so a captured reference would
    // dangle.
    return [plus, mark](wxImage& image, Rgb ink, double cx, double cy) {
        // The shifts of 5 left and 6 right keep mark and sign apart. On a 28 pixel wide button the
        // centre is 14, so the mark sits at 9 and the sign spans 16.5 to 23.5.
        mark(image, ink, cx - 5, cy);
        Fill(image, ink, plus ? Plus(cx + 6, cy, 3.5) : Dash(cx + 6, cy, 3.5));
    };
}

void MarkFocus(wxImage& image, Rgb ink, double x, double y)
{
    Fill(image, ink, Ring(x, y, 3.2, 4.6));
    Fill(image, ink, Disc(x, y, 1.4));
}

void MarkIris(wxImage& image, Rgb ink, double x, double y)
{
    Fill(image, ink, Disc(x, y, 2.4));
    // Eight rays, 45 degrees apart. They start at 3.6 from the centre while the disc ends at 2.4,
    // and that gap keeps them readable as separate rays at this size.
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        Fill(image, ink, Stroke(x + 3.6 * std::cos(a), y + 3.6 * std::sin(a), x + 5.2 * std::cos(a),
                                y + 5.2 * std::sin(a), 0.55));
    }
}

void MarkZoom(wxImage& image, Rgb ink, double x, double y)
{
    // The lens is moved up and left by 1 to leave room for the handle. The handle starts at (1.8,
    // 1.8), about 3.96 from the lens centre, so it begins right at the outer radius of 3.9.
    Fill(image, ink, Ring(x - 1, y - 1, 2.6, 3.9));
    Fill(image, ink, Stroke(x + 1.8, y + 1.8, x + 4.2, y + 4.2, 0.9));
}

void IconBulb(wxImage& image, Rgb ink, double cx, double cy)
{
    Fill(image, ink, Ring(cx, cy - 2, 3.2, 4.6));
    Fill(image, ink, Rect(cx - 2.2, cy + 3, cx + 2.2, cy + 4.2));
    Fill(image, ink, Rect(cx - 1.6, cy + 5, cx + 1.6, cy + 6));
}

void IconWiper(wxImage& image, Rgb ink, double cx, double cy)
{
    // The rectangle cuts away everything below the pivot at cy + 5, leaving the upper half of the
    // ring as the swept arc. It must stay wider and deeper than the outer radius of 9, or ends of
    // the ring would remain.
    Fill(image, ink, Minus(Ring(cx, cy + 5, 7.5, 9), Rect(cx - 10, cy + 5, cx + 10, cy + 20)));
    Fill(image, ink, Stroke(cx, cy + 5, cx + 5, cy - 3, 0.9));
    Fill(image, ink, Disc(cx, cy + 5, 1.4));
}

// The ring is interrupted at two opposite places, and an arrowhead is set at each of them.
void IconCruise(wxImage& image, Rgb ink, double cx, double cy)
{
    // Two arcs chasing each other round the centre.
    const Shape arcs = [=](double x, double y) {
        const double d = std::hypot(x - cx, y - cy);
        if (d < 7 || d > 9.4)
            return false;
        const double a = std::atan2(y - cy, x - cx);
        // Adding a full turn makes the angle positive, since fmod keeps the sign of its first
        // argument. Taking the rest by half a turn makes both halves alike, so one test opens two
        // gaps. For a = -3.0 the sum is 3.28, the rest is 0.14, and the point falls in the left
        // gap.
        return std::fmod(a + 2 * M_PI, M_PI) > 0.5;
    };
    Fill(image, ink, arcs);
    // The tip is at 8.2 from the centre, the middle of the 7 to 9.4 band. The second triangle is
    // the first one turned by half a turn, so a change to one needs the same change with opposite
    // signs in the other.
    Fill(image, ink, Triangle(cx + 8.2, cy - 4, cx + 12, cy + 1.5, cx + 4.6, cy + 1.5));
    Fill(image, ink, Triangle(cx - 8.2, cy + 4, cx - 12, cy - 1.5, cx - 4.6, cy - 1.5));
}

void IconPlay(wxImage& image, Rgb ink, double cx, double cy) { Fill(image, ink, Triangle(cx - 4, cy - 6, cx - 4, cy + 6, cx + 6, cy)); }

void IconPause(wxImage& image, Rgb ink, double cx, double cy)
{
    Fill(image, ink, Rect(cx - 5, cy - 6, cx - 1.5, cy + 6));
    Fill(image, ink, Rect(cx + 1.5, cy - 6, cx + 5, cy + 6));
}

void IconStop(wxImage& image, Rgb ink, double cx, double cy) { Fill(image, ink, RoundRect(cx - 5.5, cy - 5.5, cx + 5.5, cy + 5.5, 1.2)); }

// Key frames only: a bold "I" between two frame edges.
void IconKeyFrame(wxImage& image, Rgb ink, double cx, double cy)
{
    Fill(image, ink, Rect(cx - 1.2, cy - 5, cx + 1.2, cy + 5));
    Fill(image, ink, Rect(cx - 3.5, cy - 6, cx + 3.5, cy - 4.2));
    Fill(image, ink, Rect(cx - 3.5, cy + 4.2, cx + 3.5, cy + 6));
    // Subtracting the smaller rectangle leaves an outline 1.2 wide. It has to be hollow, because
    // the bars are already painted and a solid shape would cover them.
    Fill(image, ink, Minus(RoundRect(cx - 9, cy - 7, cx + 9, cy + 7, 1.5), RoundRect(cx - 7.8, cy - 5.8, cx + 7.8, cy + 5.8, 1)));
}

void IconCamera(wxImage& image, Rgb ink, double cx, double cy)
{
    // The lens is a hole in the body rather than a painted disc, so the ground shows through. That
    // lets the same icon work on button gradients, on the coloured login discs and in the empty
    // cell.
    Fill(image, ink, Minus(RoundRect(cx - 7, cy - 4, cx + 7, cy + 6, 1.5), Disc(cx, cy + 1, 3.6)));
    Fill(image, ink, Disc(cx, cy + 1, 2));
    Fill(image, ink, Rect(cx - 3, cy - 6, cx + 2, cy - 4));
}

void IconSpeaker(wxImage& image, Rgb ink, double cx, double cy, bool on)
{
    Fill(image, ink, Rect(cx - 7, cy - 2.5, cx - 4, cy + 2.5));
    // The cone has four corners and is put together from two triangles sharing the diagonal from
    // the upper left to the lower right. It starts at cx - 4.5, half a pixel inside the box, so no
    // seam shows between them.
    Fill(image, ink, Triangle(cx - 4.5, cy - 2.5, cx + 0.5, cy - 6.5, cx + 0.5, cy + 6.5));
    Fill(image, ink, Triangle(cx - 4.5, cy - 2.5, cx - 4.5, cy + 2.5, cx + 0.5, cy + 6.5));
    if (on) {
        const Shape waves = [=](double x, double y) {
            const double d = std::hypot(x - cx, y - cy);
            // Two bands around the centre, at 4 to 5.3 and 7 to 8.3, cut to a wedge opening about
            // 50 degrees above and below the horizontal. The point 4 right and 2 down has d = 4.47
            // and 2 < 4.8, so it belongs to the inner wave.
            return x > cx + 2 && ((d > 4 && d < 5.3) || (d > 7 && d < 8.3)) && std::fabs(y - cy) < (x - cx) * 1.2;
        };
        Fill(image, ink, waves);
    } else {
        Fill(image, ink, Stroke(cx + 3, cy - 3, cx + 8, cy + 3, 0.8));
        Fill(image, ink, Stroke(cx + 3, cy + 3, cx + 8, cy - 3, 0.8));
    }
}

Icon Speaker(bool on)
{
    // Binds the on flag so that the five-argument painter fits the Icon signature.
    return [on](wxImage& image, Rgb ink, double cx, double cy) { IconSpeaker(image, ink, cx, cy, on); };
}

// ------------------------------------------------------------ colour rows

wxImage RowIcon(const std::function<void(wxImage&)>& paint)
{
    // The painters below use fixed coordinates around (10, 10), so this size cannot change without
    // changing them too.
    wxImage image(20, 20);
    Fill(image, Rgb{255, 255, 255}, Rect(0, 0, 20, 20));
    paint(image);
    return image;
}

wxImage Brightness()
{
    return RowIcon([](wxImage& image) { MarkIris(image, Rgb{226, 160, 20}, 10, 10); });
}

wxImage Contrast()
{
    return RowIcon([](wxImage& image) {
        Fill(image, Rgb{40, 40, 40}, Ring(10, 10, 6.2, 7.5));
        // The filled half reaches 6.3 while the ring starts at 6.2. The small overlap closes the
        // edge between them.
        Fill(image, Rgb{40, 40, 40}, [](double x, double y) { return x >= 10 && std::hypot(x - 10, y - 10) <= 6.3; });
    });
}

wxImage Saturation()
{
    return RowIcon([](wxImage& image) {
        Fill(image, Rgb{30, 110, 210}, Disc(10, 12, 5));
        // The triangle forms the tip of a drop. At y 10 the disc is 4.58 wide on each side and the
        // triangle's base 4.4, so the base hides inside the disc and the outline runs on without a
        // step.
        Fill(image, Rgb{30, 110, 210}, Triangle(10, 2, 5.6, 10, 14.4, 10));
    });
}

wxImage Hue()
{
    return RowIcon([](wxImage& image) {
        const Rgb colours[6] = {{220, 40, 40}, {230, 190, 30}, {60, 180, 60}, {40, 190, 200}, {40, 80, 220}, {190, 50, 200}};
        for (int i = 0; i < 6; ++i) {
            const double a0 = i * M_PI / 3, a1 = (i + 1) * M_PI / 3;
            Fill(image, colours[i], [=](double x, double y) {
                const double d = std::hypot(x - 10, y - 10);
                double a = std::atan2(y - 10, x - 10);
                // atan2 gives negative angles for the upper half of the picture, while the sectors
                // count from 0 to a full turn. Straight up is -1.57, becomes 4.71 and falls in the
                // fifth sector, from 4.19 to 5.24.
                if (a < 0)
                    a += 2 * M_PI;
                // The lower bound is included and the upper one is not, so a point on a border
                // belongs to one colour only.
                return d <= 7.5 && a >= a0 && a < a1;
            });
        }
    });
}

wxImage Exposure()
{
    return RowIcon([](wxImage& image) {
        Fill(image, Rgb{60, 60, 60}, Minus(RoundRect(2.5, 2.5, 17.5, 17.5, 1.5), RoundRect(4, 4, 16, 16, 1)));
        // Darkens the half below the rising diagonal, where x + y is at least 20. It must come
        // before the white dash, which lies wholly inside it; the dark plus stays in the light
        // half.
        Fill(image, Rgb{60, 60, 60}, Triangle(4, 16, 16, 4, 16, 16));
        Fill(image, Rgb{60, 60, 60}, Plus(7.5, 7.5, 2.5));
        Fill(image, Rgb{255, 255, 255}, Dash(12.5, 12.5, 2.5));
    });
}

// ------------------------------------------------------------ launcher

// A launcher button: its icon in the upper part, room for the caption the
// window draws at y 66 below it.
wxImage LauncherButton(bool over, const std::function<void(wxImage&, Rgb, double, double)>& icon)
{
    const Face face = over ? kLightOver : kLight;
    wxImage image = Plate(90, 90, face, 6);
    // The icon colour is given here and not taken from the face, whose resting ink is a neutral
    // grey. With the centre at y 33, an icon reaching 16 down ends at y 49, well above the
    // caption.
    icon(image, over ? Rgb{15, 76, 139} : Rgb{52, 96, 150}, 45, 33);
    return image;
}

void BigBell(wxImage& image, Rgb ink, double cx, double cy)
{
    // The body widens in a straight line from 5 on each side at the top to 14.9 at the bottom, 22
    // lower. The brim painted below is 16 on each side and so sticks out a little.
    Fill(image, ink, [=](double x, double y) {
        const double dy = y - (cy - 14);
        return dy >= 0 && dy <= 22 && std::fabs(x - cx) <= 5 + dy * 0.45;
    });
    Fill(image, ink, Disc(cx, cy - 15, 3));
    Fill(image, ink, Disc(cx, cy + 11, 3.4));
    Fill(image, ink, Rect(cx - 16, cy + 7, cx + 16, cy + 9));
}

void BigBellOff(wxImage& image, Rgb ink, double cx, double cy)
{
    BigBell(image, ink, cx, cy);
    // The bar is a fixed red whatever the ink is, and it has to follow the bell to lie over it.
    Fill(image, Rgb{200, 50, 50}, Stroke(cx - 16, cy - 16, cx + 16, cy + 16, 2.2));
}

void BigGear(wxImage& image, Rgb ink, double cx, double cy)
{
    Fill(image, ink, [=](double x, double y) {
        const double d = std::hypot(x - cx, y - cy);
        const double a = std::atan2(y - cy, x - cx);
        // The cosine of eight times the angle peaks eight times per turn, which gives eight teeth.
        // At 0 degrees it is 1 and the edge lies at 16; at 22.5 degrees it is -1 and the edge
        // drops to 12.5. A threshold above 0 makes the teeth narrower than the gaps.
        const double tooth = std::cos(a * 8) > 0.3 ? 16 : 12.5;
        return d <= tooth && d >= 5.5;
    });
}

void BigFilm(wxImage& image, Rgb ink, double cx, double cy)
{
    Fill(image, ink, Minus(RoundRect(cx - 17, cy - 13, cx + 17, cy + 13, 2), RoundRect(cx - 11, cy - 8, cx + 11, cy + 8, 1)));
    // Five holes down each side, 5 apart, within the 6 wide side borders. They are painted white
    // instead of being cut out, so the icon suits light faces such as the launcher's.
    for (int i = -2; i <= 2; ++i) {
        Fill(image, Rgb{255, 255, 255}, Rect(cx - 15.5, cy + i * 5 - 1.2, cx - 13, cy + i * 5 + 1.2));
        Fill(image, Rgb{255, 255, 255}, Rect(cx + 13, cy + i * 5 - 1.2, cx + 15.5, cy + i * 5 + 1.2));
    }
    Fill(image, ink, Triangle(cx - 4, cy - 5, cx - 4, cy + 5, cx + 5, cy));
}

void BigGlobe(wxImage& image, Rgb ink, double cx, double cy)
{
    Fill(image, ink, Ring(cx, cy, 14, 16));
    Fill(image, ink, Rect(cx - 15, cy - 0.8, cx + 15, cy + 0.8));
    Fill(image, ink, Rect(cx - 0.8, cy - 15, cx + 0.8, cy + 15));
    Fill(image, ink, [=](double x, double y) {
        // The squares 49 and 225 stand for half-axes of 7 and 15, so the ellipse ends inside the
        // outer ring at the poles. The line has uneven width: about 0.8 at the sides, where it
        // starts at 6.18, and about 1.75 at the poles.
        const double e = (x - cx) * (x - cx) / 49.0 + (y - cy) * (y - cy) / 225.0;
        return e <= 1.0 && e >= 0.78;
    });
}

// ------------------------------------------------------------ login

wxImage FeatureIcon(Rgb colour, const std::function<void(wxImage&, Rgb, double, double)>& icon)
{
    wxImage image(64, 64);
    // The alpha channel must exist before SetAlpha can write single pixels. It makes the square
    // picture appear as a disc.
    image.InitAlpha();
    Fill(image, colour, Rect(0, 0, 64, 64));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.SetAlpha(x, y, static_cast<unsigned char>(255 * theme_paint::Coverage(x, y, Disc(32, 32, 31))));
    // The icon is drawn on a separate opaque picture, and only its colours are copied back. The
    // disc's alpha set above therefore stays as it is, whatever the icon paints.
    wxImage ink(64, 64);
    Fill(ink, colour, Rect(0, 0, 64, 64));
    icon(ink, Rgb{255, 255, 255}, 32, 33);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.SetRGB(x, y, ink.GetRed(x, y), ink.GetGreen(x, y), ink.GetBlue(x, y));
    return image;
}

void SmallTruck(wxImage& image, Rgb ink, double cx, double cy)
{
    Fill(image, ink, Rect(cx - 16, cy - 10, cx + 4, cy + 6));
    Fill(image, ink, RoundRect(cx + 5, cy - 4, cx + 16, cy + 6, 2));
    Fill(image, ink, Disc(cx - 9, cy + 9, 3.5));
    Fill(image, ink, Disc(cx + 10, cy + 9, 3.5));
}

void Person(wxImage& image, Rgb ink, double cx, double cy)
{
    Fill(image, ink, Disc(cx, cy - 8, 6));
    // Dividing the horizontal distance by 1.3 stretches a circle of radius 12 to 15.6 on each
    // side. The shape reaches down to cy + 24; in the 34 pixel high user row, with cy at 15, that
    // is y 39, so only the upper part shows there.
    Fill(image, ink, [=](double x, double y) { return y >= cy && std::hypot((x - cx) / 1.3, y - (cy + 12)) <= 12; });
}

void Report(wxImage& image, Rgb ink, double cx, double cy)
{
    Fill(image, ink, Minus(RoundRect(cx - 11, cy - 14, cx + 11, cy + 14, 2), RoundRect(cx - 9, cy - 12, cx + 9, cy + 12, 1)));
    // Four text lines, 1.5 thick and 5 apart. The last one ends at cy + 9.5, inside the sheet's
    // inner edge at cy + 12.
    for (int i = 0; i < 4; ++i)
        Fill(image, ink, Rect(cx - 6, cy - 7 + i * 5, cx + 6, cy - 5.5 + i * 5));
}

wxImage UserField()
{
    // The user row of the login panel: a light field with a person mark.
    wxImage image = Plate(260, 34, kLight, 4);
    Person(image, Rgb{120, 130, 140}, 18, 15);
    return image;
}

// ------------------------------------------------------------ pad

wxImage PadPicture()
{
    // The PTZ pad behind the direction buttons: a dark ring with a lighter
    // centre, on the pad page's ground.
    const int w = 124, h = 108;
    // These are the same two colours as in ptz_bg.jpg, which main makes; change them together so
    // that the pad keeps matching its page.
    wxImage image = Ground(w, h, Rgb{64, 70, 78}, Rgb{40, 44, 50});
    const double cx = 60, cy = 54;
    // The discs go from large to small, each leaving an edge of the one before: a dark rim 2 wide,
    // then a lighter band from 50 in to 30, then the dark middle.
    Fill(image, Rgb{26, 28, 32}, Disc(cx, cy, 52));
    FillGradient(image, Rgb{92, 98, 108}, Rgb{58, 62, 70}, cy - 50, cy + 50, Disc(cx, cy, 50));
    Fill(image, Rgb{36, 38, 44}, Disc(cx, cy, 30));
    return image;
}

wxImage StartPicture()
{
    // The start picture: the product's blue with a light band.
    wxImage image = Ground(480, 300, Rgb{36, 96, 164}, Rgb{16, 48, 96});
    // The gradient spans 130 to 170 but the band shows only 136 to 164, so its edges start 15
    // percent into the blend and are never pure end colours.
    FillGradient(image, Rgb{255, 255, 255}, Rgb{200, 220, 240}, 130, 170, Rect(0, 136, 480, 164));
    Fill(image, Rgb{36, 96, 164}, Disc(240, 150, 10));
    return image;
}

wxImage EmptyCell()
{
    wxImage image(64, 48);
    Fill(image, Rgb{24, 24, 24}, Rect(0, 0, 64, 48));
    IconCamera(image, Rgb{70, 70, 70}, 32, 24);
    return image;
}

// Set once in main before the first save. File names are appended directly, so the folder has to
// end in a slash.
std::string g_out;
// Only ever turns from true to false. One failed picture does not stop the others, but it decides
// the final message and the exit code.
bool g_ok = true;

// The &= operator always evaluates its right side, so the picture is still written after an
// earlier failure; a short-circuiting && with g_ok first would skip it.
void Jpeg(const wxImage& image, const char* name) { g_ok &= SaveJpeg(image, g_out + name); }

void Png(const wxImage& image, const char* name)
{
    const bool ok = image.SaveFile(g_out + name, wxBITMAP_TYPE_PNG);
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", name);
    g_ok &= ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: theme_panes <output folder ending in />\n");
        return 2;
    }
    // Keeps wxWidgets initialised until main returns, so it must be created before the image
    // handlers are added.
    wxInitializer init;
    // wxImage takes ownership of the handlers, hence no delete. Without a handler for a format,
    // SaveFile cannot write it.
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    g_out = argv[1];

    // The PTZ pad: direction buttons with arrows, the cruise disc in the
    // middle, the lens rows as a mark and a sign, light and wiper, and the
    // preset face under its white caption.
    struct Direction {
        const char* name;
        // In degrees, counter-clockwise from the right; converted to radians when the arrow is
        // made.
        double angle;
    } directions[] = {{"up", 90}, {"down", 270}, {"left", 180}, {"right", 0},
                      {"left_up", 135}, {"right_up", 45}, {"left_down", 225}, {"right_down", 315}};
    for (const Direction& d : directions) {
        const Icon arrow = Arrow(d.angle * M_PI / 180);
        Jpeg(IconButton(24, 22, kDark, arrow), ("ptz_btn_" + std::string(d.name) + "_normal.jpg").c_str());
        Jpeg(IconButton(24, 22, kDarkOver, arrow), ("ptz_btn_" + std::string(d.name) + "_over.jpg").c_str());
    }
    Jpeg(IconButton(40, 40, kDark, IconCruise), "ptz_btn_cruise_normal.jpg");
    Jpeg(IconButton(40, 40, kBlue, IconCruise), "ptz_btn_cruise_over.jpg");
    const struct {
        const char* name;
        void (*mark)(wxImage&, Rgb, double, double);
    } lenses[] = {{"focus", MarkFocus}, {"light", MarkIris}, {"zoom", MarkZoom}};
    for (const auto& lens : lenses) {
        for (bool plus : {true, false}) {
            // The state suffix is added below, giving names such as ptz_btn_focus_add_normal.jpg.
            // The sign part keeps the light row apart from the plain ptz_btn_light pictures made
            // by the bulb.
            const std::string base = "ptz_btn_" + std::string(lens.name) + (plus ? "_add" : "_minus");
            Jpeg(IconButton(28, 22, kDark, Signed(plus, lens.mark)), (base + "_normal.jpg").c_str());
            Jpeg(IconButton(28, 22, kDarkOver, Signed(plus, lens.mark)), (base + "_over.jpg").c_str());
        }
    }
    // Light and wiper show their state: the "over" picture is the one that is on.
    Jpeg(IconButton(40, 22, kDark, IconBulb), "ptz_btn_light_normal.jpg");
    Jpeg(IconButton(40, 22, kBlue, IconBulb), "ptz_btn_light_over.jpg");
    Jpeg(IconButton(40, 22, kDark, IconWiper), "ptz_btn_wiper_normal.jpg");
    Jpeg(IconButton(40, 22, kBlue, IconWiper), "ptz_btn_wiper_over.jpg");
    Jpeg(Plate(40, 22, kBlue), "ptz_btn_preset_point.jpg");
    Jpeg(Plate(40, 22, kBlueOver), "ptz_btn_preset_point_over.jpg");
    Jpeg(PadPicture(), "ptz.jpg");
    Jpeg(Ground(230, 180, Rgb{64, 70, 78}, Rgb{40, 44, 50}), "ptz_bg.jpg");

    // The record player's buttons (their captions are tool tips).
    const struct {
        const char* name;
        // A std::function and not a plain function pointer, because Speaker returns a closure that
        // carries its flag.
        Icon icon;
        int width;
    } player[] = {{"playback_play", IconPlay, 40},       {"playback_pause", IconPause, 40},
                  {"playback_stop", IconStop, 40},       {"playback_i_fram", IconKeyFrame, 40},
                  {"playback_cap", IconCamera, 40},      {"playback_sound_open", Speaker(true), 28},
                  {"playback_sound_close", Speaker(false), 28}};
    for (const auto& button : player) {
        Jpeg(IconButton(button.width, 28, kDark, button.icon), (std::string(button.name) + ".jpg").c_str());
        Jpeg(IconButton(button.width, 28, kDarkOver, button.icon), (std::string(button.name) + "_over.jpg").c_str());
    }
    // Written out one by one because the small pictures put _small after _over, which the naming
    // in the loop above cannot produce.
    Jpeg(IconButton(30, 24, kDark, IconKeyFrame), "playback_i_fram_small.jpg");
    Jpeg(IconButton(30, 24, kDarkOver, IconKeyFrame), "playback_i_fram_over_small.jpg");
    Jpeg(IconButton(30, 24, kDark, IconCamera), "playback_cap_small.jpg");
    Jpeg(IconButton(30, 24, kDarkOver, IconCamera), "playback_cap_over_small.jpg");

    // The colour page's row icons.
    Png(Brightness(), "color_bri.png");
    Png(Contrast(), "color_con.png");
    Png(Saturation(), "color_sat.png");
    Png(Hue(), "color_hue.png");
    Png(Exposure(), "color_exp.png");

    // The camera pane: its ground, the centre strip under the tabs and the
    // tab faces of the editions (captions drawn over them).
    Png(Ground(240, 220, Rgb{238, 242, 247}, Rgb{214, 222, 232}), "pan_cam_bg.png");
    Jpeg(Ground(240, 6, Rgb{200, 210, 222}, Rgb{170, 182, 196}), "page_left_center1-5.jpg");
    Jpeg(Ground(240, 30, Rgb{226, 234, 243}, Rgb{196, 210, 226}), "page_left_top1-2.jpg");
    Jpeg(Ground(240, 30, Rgb{226, 234, 243}, Rgb{196, 210, 226}), "page_left_top1-4.jpg");
    Jpeg(Plate(64, 22, kLight, 2), "uinbut_system_normal.jpg");
    Jpeg(Plate(64, 22, kLightOver, 2), "uinbut_system_over.jpg");
    Jpeg(Plate(64, 22, kLight, 2), "tab4_on.jpg");
    Jpeg(Plate(64, 22, kLightOver, 2), "tab4_click.jpg");
    Jpeg(Plate(64, 22, kBlue, 2), "cam_ptz_btn.jpg");
    Jpeg(Plate(64, 22, kBlueOver, 2), "cam_ptz_btn_over.jpg");
    Jpeg(Plate(96, 24, kLight, 2), "uinbut_terminal_monitor_normal.jpg");
    Jpeg(Plate(96, 24, kLightOver, 2), "uinbut_terminal_monitor_over.jpg");

    // Captioned faces of the small pages, the map band and the settings tab.
    Jpeg(Plate(80, 24, kLight), "quib_btn_bk.jpg");
    Jpeg(Plate(80, 24, kLightOver), "quib_btn_bk_over.jpg");
    Jpeg(Plate(80, 24, kLightOff), "quib_btn_bk_unenable.jpg");
    Jpeg(Plate(100, 26, kLight), "btn_quib_track_res_normal.jpg");
    Jpeg(Plate(100, 26, kLightOver), "btn_quib_track_res_over.jpg");
    Jpeg(Plate(96, 26, kLight, 2), "playback_tab_config.jpg");
    Jpeg(Plate(96, 26, kLightOver, 2), "playback_tab_config_over.jpg");

    // The launcher: an icon above the caption the window draws.
    const struct {
        const char* name;
        void (*icon)(wxImage&, Rgb, double, double);
    } launcher[] = {{"dlg_other_btn_alarm", BigBell},
                    {"dlg_other_btn_dis_alarm", BigBellOff},
                    {"dlg_other_btn_sys", BigGear},
                    {"dlg_other_btn_record", BigFilm},
                    {"dlg_other_btn_web_client", BigGlobe}};
    for (const auto& button : launcher) {
        Jpeg(LauncherButton(false, button.icon), (std::string(button.name) + ".jpg").c_str());
        Jpeg(LauncherButton(true, button.icon), (std::string(button.name) + "_over.jpg").c_str());
    }

    // The login editions: the login buttons (captions drawn over them),
    // the settings button, the panel, the user row and the feature wall.
    Jpeg(Plate(120, 34, kBlue, 4), "dlg_login_btn_dl.jpg");
    Jpeg(Plate(120, 34, kBlueOver, 4), "dlg_login_btn_dl_over.jpg");
    Jpeg(Plate(120, 34, kBlueOff, 4), "dlg_login_btn_dl_unenable.jpg");
    // A radius of 16 on a height of 34 is almost half of it, so the ends come out nearly as half
    // circles.
    Jpeg(Plate(96, 34, kBlue, 16), "login_btn.jpg");
    Jpeg(Plate(96, 34, kBlueOver, 16), "login_btn_over.jpg");
    Jpeg(Plate(96, 30, kBlue, 3), "dl_buttom_on.jpg");
    Jpeg(Plate(96, 30, kBlueOver, 3), "dl_buttom_click.jpg");
    Jpeg(IconButton(24, 24, kBlue, [](wxImage& image, Rgb ink, double cx, double cy) {
        Fill(image, ink, Minus(Disc(cx, cy, 7), Disc(cx, cy, 3)));
    }), "config_btn.jpg");
    Jpeg(IconButton(24, 24, kBlueOver, [](wxImage& image, Rgb ink, double cx, double cy) {
        Fill(image, ink, Minus(Disc(cx, cy, 7), Disc(cx, cy, 3)));
    }), "config_btn_over.jpg");
    Png(Ground(600, 400, Rgb{46, 112, 182}, Rgb{18, 52, 100}), "login_bg.png");
    Png(Plate(320, 260, kLight, 8), "login_bk2.png");
    Png(UserField(), "login_username.png");
    const struct {
        const char* name;
        Rgb colour;
        // A plain function pointer is enough here, since lambdas without captures convert to one.
        // The speaker needs its lambda to supply the fifth argument.
        void (*icon)(wxImage&, Rgb, double, double);
    } features[] = {{"login_video.png", {52, 120, 196}, [](wxImage& i, Rgb k, double x, double y) { IconCamera(i, k, x, y); }},
                    {"login_speak.png", {46, 160, 120}, [](wxImage& i, Rgb k, double x, double y) { IconSpeaker(i, k, x, y, true); }},
                    {"login_GPS.png", {220, 120, 40}, [](wxImage& i, Rgb k, double x, double y) { MarkFocus(i, k, x, y); }},
                    {"login_SYS.png", {110, 110, 130}, BigGear},
                    {"login_alarm.png", {200, 60, 60}, BigBell},
                    {"login_drive.png", {80, 140, 60}, Person},
                    {"login_device.png", {60, 100, 170}, SmallTruck},
                    {"login_report.png", {140, 90, 170}, Report}};
    for (const auto& feature : features)
        Png(FeatureIcon(feature.colour, feature.icon), feature.name);

    Jpeg(StartPicture(), "start.jpg");
    Png(FeatureIcon(Rgb{36, 96, 164}, SmallTruck), "about_logo.png");
    Jpeg(EmptyCell(), "dlg_pane_view_bg.jpg");

    std::fprintf(stderr, g_ok ? "done\n" : "some pictures failed\n");
    // 0 means every picture was written and 1 that at least one failed; 2 is kept for a wrong
    // call.
    return g_ok ? 0 : 1;
}
