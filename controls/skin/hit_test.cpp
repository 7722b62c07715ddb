/*
 * Turns a point into a resize zone code by measuring its distance to the four edges, then testing
 * corners before the sides they touch.
 */
#include "controls/skin/hit_test.h"

int HitTestBorder(const wxRect& rect, const wxPoint& point, const wxSize& border)
{
    const int left = rect.x, top = rect.y;
    const int right = rect.x + rect.width, bottom = rect.y + rect.height;
    if (point.x < left || point.x >= right || point.y < top || point.y >= bottom)
        return kHitOutside;
    const int cx = border.x, cy = border.y;
    const bool l = point.x - left < cx;
    // The right edge is exclusive, so distances start at 1 and the test is inclusive. For left 0,
    // right 100 and cx 4, x 0 to 3 is left and x 96 to 99 is right.
    const bool r = right - point.x <= cx;
    const bool t = point.y - top < cy;
    const bool b = bottom - point.y <= cy;
    // Corners need a border on both axes; with one axis at zero just the other axis's two sides
    // remain.
    if (cx > 0 && cy > 0) {
        if (t && l)
            return HTTOPLEFT;
        if (t && r)
            return HTTOPRIGHT;
        if (t)
            return HTTOP;
        if (l && b)
            return HTBOTTOMLEFT;
        if (l)
            return HTLEFT;
        if (b && r)
            return HTBOTTOMRIGHT;
        if (b)
            return HTBOTTOM;
        if (r)
            return HTRIGHT;
        return HTCLIENT;
    }
    if (cx > 0) {
        if (l)
            return HTLEFT;
        if (r)
            return HTRIGHT;
        return HTCLIENT;
    }
    if (cy > 0) {
        if (t)
            return HTTOP;
        if (b)
            return HTBOTTOM;
        return HTCLIENT;
    }
    return HTCLIENT;
}
