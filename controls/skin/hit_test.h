#pragma once
// Resize hit test of resizable popups. Pure: no window needed.
#include <wx/gdicmn.h>

// Hit codes, the system's numbers.
enum HitCode : int {
    kHitOutside = -2,
    HTCLIENT = 1,
    HTLEFT = 10,
    HTRIGHT = 11,
    HTTOP = 12,
    HTTOPLEFT = 13,
    HTTOPRIGHT = 14,
    HTBOTTOM = 15,
    HTBOTTOMLEFT = 16,
    HTBOTTOMRIGHT = 17,
};

// rect's right and bottom edges are exclusive (x + width, y + height).
// -2 outside the rectangle; otherwise the border zone the point is in: the
// left and top zones are border.x / border.y pixels wide, the right and bottom
// zones one pixel wider; corners first, then top, left, bottom, right.
int HitTestBorder(const wxRect& rect, const wxPoint& point, const wxSize& border);
