/*
 * Splits the client area into three panes: the bottom strip is clamped first, the left column
 * stands above it, and 800x600 with 260 and 150 leaves a 540x450 centre.
 */
#include "tarvenor/shell/main_window/main_pane_layout.h"

#include <algorithm>

MainPaneRects PlaceMainPanes(const wxSize& client, int leftWidth, int bottomHeight)
{
    const int width = std::max(0, client.x);
    const int height = std::max(0, client.y);
    const int bottom = std::clamp(bottomHeight, 0, height);
    const int left = std::clamp(leftWidth, 0, width);
    MainPaneRects rects;
    rects.bottom = wxRect(0, height - bottom, width, bottom);
    rects.left = wxRect(0, 0, left, height - bottom);
    rects.centre = wxRect(left, 0, width - left, height - bottom);
    return rects;
}
