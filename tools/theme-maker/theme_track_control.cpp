// Makes the pictures of the track control pane for the default theme
// (dist/Theme/Default/): the five player buttons in their normal and "_over"
// forms (play and pause share the play button) and the small logo of the
// header strips. The faces fill the whole picture, so they look the same on
// any ground. Run once by hand; the results are kept in the repository. Not
// part of the build.
//
//   g++ -std=c++20 -O2 theme_track_control.cpp $(wx-config --cxxflags --libs) -o theme_track_control
//   ./theme_track_control <repo>/dist/Theme/Default/
#include "theme_paint.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>
#include <wx/init.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

using theme_paint::SaveJpeg;

using theme_paint::Disc;
using theme_paint::Fill;
using theme_paint::FillGradient;
using theme_paint::Rect;
using theme_paint::Rgb;
using theme_paint::RoundRect;
using theme_paint::Stroke;
using theme_paint::Triangle;

constexpr int kWidth = 30, kHeight = 26;

struct Face {
    Rgb top, bottom, rim, ink;
};
// Grey at rest, the hover blue of the bars when the mouse is over it.
const Face kNormal{{250, 250, 250}, {212, 214, 218}, {140, 144, 150}, {62, 66, 72}};
const Face kOver{{246, 250, 254}, {196, 221, 245}, {96, 150, 200}, {22, 111, 167}};

using Icon = std::function<void(wxImage&, Rgb ink)>;

wxImage Button(const Face& face, const Icon& icon)
{
    wxImage image(kWidth, kHeight);
    const double w = kWidth, h = kHeight;
    Fill(image, face.rim, Rect(0, 0, w, h));
    FillGradient(image, face.top, face.bottom, 1, h - 1, RoundRect(1, 1, w - 1, h - 1, 2));
    icon(image, face.ink);
    return image;
}

// Icons, centred on (15, 13).
void IconPlay(wxImage& image, Rgb ink) { Fill(image, ink, Triangle(11, 6.5, 11, 19.5, 21, 13)); }

void IconPause(wxImage& image, Rgb ink)
{
    Fill(image, ink, Rect(10, 7, 13.5, 19));
    Fill(image, ink, Rect(16.5, 7, 20, 19));
}

void IconStop(wxImage& image, Rgb ink) { Fill(image, ink, RoundRect(9.5, 7.5, 20.5, 18.5, 1.5)); }

// Clearing: a cross.
void IconDelete(wxImage& image, Rgb ink)
{
    Fill(image, ink, Stroke(10, 8, 20, 18, 1.5));
    Fill(image, ink, Stroke(20, 8, 10, 18, 1.5));
}

// Exporting the list: an arrow down into a tray.
void IconExport(wxImage& image, Rgb ink)
{
    Fill(image, ink, Stroke(15, 5.5, 15, 13.5, 1.3));
    Fill(image, ink, Triangle(10.5, 12, 19.5, 12, 15, 17));
    Fill(image, ink, Stroke(8, 16, 8, 20, 1.1));
    Fill(image, ink, Stroke(8, 20, 22, 20, 1.1));
    Fill(image, ink, Stroke(22, 20, 22, 16, 1.1));
}

// Keeping the track as a map line: a polyline through three points.
void IconMapLine(wxImage& image, Rgb ink)
{
    Fill(image, ink, Stroke(8.5, 18, 13.5, 9, 1.1));
    Fill(image, ink, Stroke(13.5, 9, 17, 15, 1.1));
    Fill(image, ink, Stroke(17, 15, 21.5, 7.5, 1.1));
    for (const auto& [x, y] : {std::pair{8.5, 18.0}, {13.5, 9.0}, {17.0, 15.0}, {21.5, 7.5}})
        Fill(image, ink, Disc(x, y, 2.0));
}

// The header strips' logo: a blue disc with a white track arrow, on a clear ground.
wxImage Logo()
{
    const int size = 16;
    wxImage image(size, size);
    image.SetAlpha();
    wxImage cover(size, size);
    Fill(cover, Rgb{255, 255, 255}, Disc(8, 8, 7.2));
    FillGradient(image, Rgb{86, 160, 226}, Rgb{28, 96, 170}, 1, 15, Disc(8, 8, 7.2));
    Fill(image, Rgb{255, 255, 255}, Triangle(6, 4.5, 6, 11.5, 11.5, 8));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.SetAlpha(x, y, cover.GetRed(x, y));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: theme_track_control <output folder ending in />\n");
        return 2;
    }
    wxInitializer init;
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxPNGHandler);
    const std::string out = argv[1];

    // The names as the pane asks for them, in their own case.
    const struct {
        const char* name;
        Icon icon;
    } buttons[] = {
        {"track_control_play", IconPlay},       {"track_control_pause", IconPause},
        {"track_control_stop", IconStop},       {"Track_control_del", IconDelete},
        {"Track_control_export", IconExport},   {"Track_control_save", IconMapLine},
    };
    bool ok = true;
    for (const auto& button : buttons) {
        ok &= SaveJpeg(Button(kNormal, button.icon), out + button.name + ".jpg");
        ok &= SaveJpeg(Button(kOver, button.icon), out + button.name + "_over.jpg");
    }
    ok &= Logo().SaveFile(out + "track_control_static_logo.png", wxBITMAP_TYPE_PNG);
    if (!ok) {
        std::fprintf(stderr, "theme_track_control: a picture could not be written\n");
        return 1;
    }
    return 0;
}
