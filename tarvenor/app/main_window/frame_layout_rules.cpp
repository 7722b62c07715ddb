/*
 * Computes window geometry from plain values and keeps no state. The chosen layout feeds
 * TopBarHeight, whose result goes to PlaceFrame along with the work rectangle. HitTestBorder is
 * independent of the layout and yields the edge codes that resizing uses.
 */
#include "tarvenor/app/main_window/frame_layout_rules.h"

namespace frame_layout {

Layout ChooseLayout(bool edition12, bool edition18)
{
    if (edition12)
        return Layout::B;
    return edition18 ? Layout::C : Layout::A;
}

int TopBarHeight(Layout layout, bool edition3, bool edition25, bool subEdition0)
{
    // PlaceFrame has its own literal 80 for layout B and ignores the height passed in, so the two
    // must change together.
    if (layout == Layout::B)
        return 80;
    if (layout == Layout::C)
        return subEdition0 ? 48 : 96;
    if (edition3)
        return 56;
    return edition25 ? 54 : 68;
}

bool CanRelayout(bool running, bool minimised, const wxRect& client)
{
    return !running && !minimised && !client.IsEmpty();
}

FramePlacement PlaceFrame(Layout layout, const wxRect& work, bool fullScreen, int topBarHeight)
{
    const int x = work.x;
    const int y = work.y;
    const int w = work.width;
    const int bottom = work.y + work.height;
    FramePlacement place;
    if (fullScreen) {
        place.topBar.show = Show::Hidden;
        place.bottomBar.show = Show::Hidden;
        place.realBottomBar.show = Show::Hidden;
        place.pages = wxRect(x, y, w, bottom - y);
        return place;
    }
    // Bars and pages stack without gaps inside a one-pixel margin. For a work area of 1000 x 700
    // at 0,0 the bars start at 1 and 81, the pages run from 105 to 670 and the bottom bar ends at
    // 699.
    if (layout == Layout::B) {
        place.topBar = {Show::Shown, wxRect(x + 1, y + 1, w - 2, 80)};
        place.realBottomBar = {Show::Shown, wxRect(x + 1, y + 81, w - 2, 24)};
        place.pages = wxRect(x + 1, y + 105, w - 2, bottom - (y + 105) - 30);
        place.bottomBar = {Show::Shown, wxRect(x + 1, bottom - 30, w - 2, 29)};
        return place;
    }
    // Layouts A and C leave realBottomBar at Show::Unchanged.
    const int h = topBarHeight;
    place.topBar = {Show::Shown, wxRect(x + 1, y + 1, w - 2, h)};
    place.pages = wxRect(x + 1, y + 1 + h, w - 2, bottom - (y + 1 + h) - 23);
    place.bottomBar = {Show::Shown, wxRect(x + 1, bottom - 23, w - 2, 22)};
    return place;
}

namespace {

bool Near(int value, int edge) { return value > edge - 20 && value < edge + 20; }

} // namespace

int HitTestBorder(const wxRect& client, const wxPoint& point)
{
    const int left = client.x;
    const int top = client.y;
    const int right = client.x + client.width;
    const int bottom = client.y + client.height;
    const bool nearLeft = Near(point.x, left);
    const bool nearRight = Near(point.x, right);
    const bool nearTop = Near(point.y, top);
    const bool nearBottom = Near(point.y, bottom);
    // Left is tested before right and top before bottom, so in a window so small that both zones
    // overlap, left and top win.
    if (nearLeft) {
        if (nearTop)
            return kHitTopLeft;
        return nearBottom ? kHitBottomLeft : kHitLeft;
    }
    if (nearRight) {
        if (nearTop)
            return kHitTopRight;
        return nearBottom ? kHitBottomRight : kHitRight;
    }
    if (nearTop)
        return kHitTop;
    return nearBottom ? kHitBottom : kHitNone;
}

} // namespace frame_layout
