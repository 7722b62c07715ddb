/*
 * Pure geometry for dragging a window border. ResizedRect turns an edge code into the sides that
 * move and applies the pointer movement to those, while CursorFor maps the same codes to pointers.
 */
#include "tarvenor/app/main_window/border_resize.h"

#include "tarvenor/app/main_window/frame_layout_rules.h"

#include <algorithm>

namespace border_resize {

using namespace frame_layout;

wxRect ResizedRect(const wxRect& rect, int edge, const wxPoint& delta, const wxSize& minSize)
{
    // A minimum of zero or less becomes 1, so a moved side cannot cross the opposite one.
    const int minW = std::max(1, minSize.x);
    const int minH = std::max(1, minSize.y);
    int left = rect.x;
    int top = rect.y;
    int right = rect.x + rect.width;
    int bottom = rect.y + rect.height;
    const bool moveLeft = edge == kHitLeft || edge == kHitTopLeft || edge == kHitBottomLeft;
    const bool moveRight = edge == kHitRight || edge == kHitTopRight || edge == kHitBottomRight;
    const bool moveTop = edge == kHitTop || edge == kHitTopLeft || edge == kHitTopRight;
    const bool moveBottom = edge == kHitBottom || edge == kHitBottomLeft || edge == kHitBottomRight;
    // Limits the left side, not the width, so the right side stays put. With x 100, width 400,
    // minimum 200 and a movement of +350, left is min(450, 300) = 300 and the width 200.
    if (moveLeft)
        left = std::min(left + delta.x, right - minW);
    if (moveRight)
        right = std::max(right + delta.x, left + minW);
    if (moveTop)
        top = std::min(top + delta.y, bottom - minH);
    if (moveBottom)
        bottom = std::max(bottom + delta.y, top + minH);
    return wxRect(left, top, right - left, bottom - top);
}

wxStockCursor CursorFor(int edge)
{
    switch (edge) {
    case kHitLeft:
    case kHitRight:
        return wxCURSOR_SIZEWE;
    case kHitTop:
    case kHitBottom:
        return wxCURSOR_SIZENS;
    case kHitTopLeft:
    case kHitBottomRight:
        return wxCURSOR_SIZENWSE;
    case kHitTopRight:
    case kHitBottomLeft:
        return wxCURSOR_SIZENESW;
    default:
        return wxCURSOR_ARROW;
    }
}

} // namespace border_resize
