// The event pane's sizing rule and layout.
#include "tarvenor/fleet/event_pane/pane_geometry.h"

#include <algorithm>

namespace event_pane {

PaneRect ApplySizingRule(SizingEdge edge, const PaneRect& proposed, const PaneRect& last, int minHeight,
                         int maxHeight)
{
    PaneRect result = proposed;
    switch (edge) {
    case SizingEdge::Top:
    case SizingEdge::TopLeft:
    case SizingEdge::TopRight: {
        // Raising the upper bound to at least minHeight keeps std::clamp's bounds in order, which
        // it requires. With a maximum below the minimum, the minimum wins.
        const int height = std::clamp(proposed.Height(), minHeight, std::max(minHeight, maxHeight));
        result.left = last.left;
        result.right = last.right;
        // The dragged edge absorbs the clamping: bottom 700 and a proposed height of 620 with
        // limits 180 to 500 give top 200.
        result.top = proposed.bottom - height;
        break;
    }
    default:
        result.left = last.left;
        result.right = last.right;
        result.bottom = proposed.top + last.Height();
        break;
    }
    return result;
}

PaneLayout LayoutPane(int clientWidth, int clientHeight, bool withStrip)
{
    PaneLayout layout;
    layout.hasStrip = withStrip;
    // The tab control reaches one pixel past each side, hiding its own border.
    const int tabsTop = withStrip ? 28 : 6;
    // The bottom never rises above tabsTop, so a client area shorter than the strip gives an empty
    // rectangle, not an inverted one.
    layout.tabs = {-1, tabsTop, clientWidth + 1, std::max(tabsTop, clientHeight)};
    if (withStrip)
        layout.strip = {3, 8, std::max(3, clientWidth - 10), 24};
    return layout;
}

} // namespace event_pane
