#pragma once
// Where the picture grid puts its sixteen windows, how a picture fits a
// window in each view mode, and where the snapshot window draws and prints
// its picture.
#include <array>

#include <wx/gdicmn.h>

namespace picture_grid_rules {

constexpr int kWindowCount = 16;
constexpr int kTopBand = 24;
// View modes.
constexpr int kViewStretch = 0;
constexpr int kViewProportion = 3;
// Grid modes.
constexpr int kInitialGridMode = 2;
constexpr int kInitialPreviousMode = 0;

struct Layout {
    std::array<wxRect, kWindowCount> rects{};
    std::array<bool, kWindowCount> shown{};
    int shownCount = 0;
};

// Rows and columns of a grid mode (layout type 2: always 4 by 1).
wxSize GridShape(int layoutType, int gridMode);
// The windows' places in a client area of the given size.
Layout LayOut(int layoutType, int gridMode, int selected, const wxSize& client);

// The rectangle a picture of the given size is drawn in: mode 0 fills area;
// mode 3 keeps the picture's ratio, centred (an empty picture fills area).
wxRect FitPicture(int viewMode, const wxSize& picture, const wxRect& area);

// The snapshot window's drawing rectangle: mode 0 the picture area; mode 3
// the ratio compared with that of reference (the window's client area):
// wider spans the area's width, centred vertically, else its height,
// centred horizontally.
wxRect SnapshotRect(int viewMode, const wxSize& picture, const wxRect& area, const wxSize& reference);

// The printed page: the picture's rectangle below the title and the first
// note line's top, for a page, the printer's scale factors, the title's
// height and the drawing rectangle on screen.
struct PrintPlacement {
    wxRect picture;
    int titleTop = 0;
    int notesLeft = 0;
    int firstNoteTop = 0;
    int noteStep = 0;
};
PrintPlacement PlacePrint(const wxRect& page, double h, double v, int titleHeight, const wxRect& onScreen);

} // namespace picture_grid_rules
