#pragma once
// The event pane's sizing rule and the places of its status strip and tab
// control. No window here.

#include "controls/layout/plain_rect.h"

namespace event_pane {

// The pane's and its parts' rectangles.
using PaneRect = PlainRect;

// The edge being dragged, numbered as the system numbers them.
enum class SizingEdge : int {
    Left = 1, Right = 2, Top = 3, TopLeft = 4, TopRight = 5, Bottom = 6, BottomLeft = 7, BottomRight = 8,
};

constexpr int kDefaultMinHeight = 180;
constexpr int kDefaultMaxHeight = 500;
// The band at the top of the pane that drags its top edge.
constexpr int kTopGripHeight = 12;

// Only the top edge moves, and the height stays within the limits; a drag of
// any other edge puts the pane back to its last width and height.
PaneRect ApplySizingRule(SizingEdge edge, const PaneRect& proposed, const PaneRect& last, int minHeight,
                         int maxHeight);

struct PaneLayout {
    bool hasStrip = false;
    PaneRect strip; // client coordinates
    PaneRect tabs;
};

// withStrip: the layout shows the real-time map and the strip is allowed.
PaneLayout LayoutPane(int clientWidth, int clientHeight, bool withStrip);

} // namespace event_pane
