/*
 * Computes the popup's text padding, item rectangles and position from plain sizes and points,
 * without needing a window.
 */
#include "tarvenor/app/main_window/popup_tip_rules.h"

#include <algorithm>

namespace popup_tip {

std::wstring PadTextForTitle(const std::wstring& text, const std::wstring& title)
{
    if (title.size() <= text.size())
        return text;
    const std::size_t difference = title.size() - text.size();
    // The division rounds up: a title of 10 characters over a text of 4 adds 2 tabs.
    return text + std::wstring((difference + 3) / 4, L'\t');
}

TipGeometry LayoutTip(const wxSize& textSize)
{
    const int w = textSize.x;
    const int h = textSize.y;
    TipGeometry geometry;
    // A wxRect made from two points includes both corners, hence the - 1: for w = 100 the button
    // covers x 102 to 117, 16 pixels.
    geometry.closeButton = wxRect(wxPoint(w + 2, 6), wxPoint(w + 18 - 1, 22 - 1));
    geometry.title = wxRect(wxPoint(0, 2), wxPoint(w - 1, std::max(h, 16) - 1));
    geometry.size = wxSize(w + 20, h + 30);
    return geometry;
}

wxPoint PlaceNearCursor(const wxSize& textSize, const wxPoint& cursor, const wxRect& screen)
{
    const auto inside = [](int value, int from, int length) { return value >= from && value < from + length; };
    // On a 1920-wide screen at 0, cursor x 1800 with text width 200 tests 2030, which is outside,
    // so x stays 1800.
    const int x = inside(cursor.x + textSize.x + 30, screen.x, screen.width) ? cursor.x + 25 : cursor.x;
    const int below = cursor.y + textSize.y + 30;
    const int y = inside(below, screen.y, screen.height) ? below : cursor.y;
    return wxPoint(x, y);
}

} // namespace popup_tip
