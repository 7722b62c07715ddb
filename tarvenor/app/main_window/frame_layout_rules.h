#pragma once
// Where the main window puts its top bar, pages and bottom bars for a work
// rectangle, edition and full-screen state; the resize border's hit test of
// the borderless window. Plain rules without a display.
#include <wx/gdicmn.h>


namespace frame_layout {

enum class Layout { A, B, C };

// Edition 12 → B, else edition 18 → C, else A.
Layout ChooseLayout(bool edition12, bool edition18);

// The top bar's height in layouts A and C: 56 in edition 3, 54 in edition
// 25, else 68; in layout C 48 with sub-edition bit 0, else 96.
int TopBarHeight(Layout layout, bool edition3, bool edition25, bool subEdition0);

enum class Show { Unchanged, Hidden, Shown };

struct BarPlace {
    Show show = Show::Unchanged;
    wxRect rect; // meaningful when shown
};

struct FramePlacement {
    BarPlace topBar;
    BarPlace bottomBar;
    BarPlace realBottomBar;
    wxRect pages; // every page gets this rectangle
};

// A relayout runs only when none runs already, the window is not
// minimised and its client rectangle is not empty.
bool CanRelayout(bool running, bool minimised, const wxRect& client);

// work: the client area left over (x, y, right, bottom as a rectangle).
FramePlacement PlaceFrame(Layout layout, const wxRect& work, bool fullScreen, int topBarHeight);

// Hit-test results of the resize border.
enum HitTest : int {
    kHitNone = -2,
    kHitLeft = 10,
    kHitRight = 11,
    kHitTop = 12,
    kHitTopLeft = 13,
    kHitTopRight = 14,
    kHitBottom = 15,
    kHitBottomLeft = 16,
    kHitBottomRight = 17,
};

// The border zone of a client rectangle in screen coordinates: a coordinate
// is near an edge strictly between edge - 20 and edge + 20. kHitNone when
// the point is near no edge. right and bottom are the exclusive edges.
int HitTestBorder(const wxRect& client, const wxPoint& point);

} // namespace frame_layout
