#pragma once
// The notification popup's geometry: its items laid out from the measured
// text, and its place near the cursor.
#include <wx/gdicmn.h>

#include <string>

namespace popup_tip {

// The rectangle the text item is laid out and measured in.
constexpr int kTextLeft = 8;
constexpr int kTextTop = 20;
constexpr int kTextRight = 500;
constexpr int kTextBottom = 130;

// One tab per started 4 characters by which the title is longer than the text.
std::wstring PadTextForTitle(const std::wstring& text, const std::wstring& title);

struct TipGeometry {
    wxRect closeButton; // (w + 2, 6)-(w + 18, 22)
    wxRect title;       // (0, 2)-(w, max(h, 16))
    wxSize size;        // w + 20 by h + 30
};

// textSize: the measured width and height of the text item.
TipGeometry LayoutTip(const wxSize& textSize);

// Near the cursor: x + 25 when x + w + 30 lies inside the screen, else x;
// y + h + 30 when that lies inside the screen, else y.
wxPoint PlaceNearCursor(const wxSize& textSize, const wxPoint& cursor, const wxRect& screen);

} // namespace popup_tip
