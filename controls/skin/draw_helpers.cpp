/*
 * Draws simple shapes into a device context and builds rounded regions for window shapes. Lines,
 * gradients and regions are all made of one-pixel-high rows, so the exact pixels are decided here
 * and not by a pen or a scaler. The check box and check mark build on the fill, frame and line
 * functions. Drawing uses the dc's logical coordinates, and empty rectangles are skipped before
 * the dc is touched.
 */
#include "controls/skin/draw_helpers.h"

#include <algorithm>
#include <cmath>

#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/nonownedwnd.h>
#include <wx/region.h>
#include <wx/textentry.h>
#include <wx/window.h>

void FillRectColor(wxDC& dc, const wxRect& rect, COLORREF color)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    const wxBrush oldBrush = dc.GetBrush();
    const wxPen oldPen = dc.GetPen();
    dc.SetBrush(wxBrush(ToWxColour(color)));
    // Without a pen the rectangle covers exactly rect; an outline would paint its border in
    // another colour.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    dc.SetPen(oldPen);
    dc.SetBrush(oldBrush);
}

void DrawLineColor(wxDC& dc, const wxPoint& from, const wxPoint& to, COLORREF color)
{
    // Whole pixels, as the system's pen draws them: Bresenham from 'from'
    // up to (not including) 'to', painted as 1-pixel-high spans.
    const wxBrush oldBrush = dc.GetBrush();
    const wxPen oldPen = dc.GetPen();
    dc.SetBrush(wxBrush(ToWxColour(color)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    int x = from.x, y = from.y;
    const int dx = std::abs(to.x - from.x), dy = -std::abs(to.y - from.y);
    const int sx = from.x < to.x ? 1 : -1, sy = from.y < to.y ? 1 : -1;
    // Sign convention: dx is kept positive and dy negative, so one error term serves all
    // directions. When both ends are equal the loop never runs and nothing is drawn.
    int error = dx + dy;
    int spanStart = x;
    while (x != to.x || y != to.y) {
        const int e2 = 2 * error;
        int nx = x, ny = y;
        if (e2 >= dy) {
            error += dy;
            nx += sx;
        }
        if (e2 <= dx) {
            error += dx;
            ny += sy;
        }
        // A span is painted when the row changes or the end is reached. From (0, 0) to (3, 1) this
        // gives x 0 to 1 on row 0, then x 2 on row 1; the end pixel (3, 1) stays out.
        if (ny != y || (nx == to.x && ny == to.y)) {
            // A line going left has spanStart to the right of x, so the smaller one is the
            // rectangle's edge.
            const int left = std::min(spanStart, x);
            dc.DrawRectangle(left, y, std::abs(x - spanStart) + 1, 1);
            spanStart = nx;
        }
        x = nx;
        y = ny;
    }
    dc.SetPen(oldPen);
    dc.SetBrush(oldBrush);
}

void FrameRectColor(wxDC& dc, const wxRect& rect, COLORREF color)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    dc.SetPen(wxPen(ToWxColour(color)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(rect);
}

void DrawCheckBoxColor(wxDC& dc, const wxRect& box, COLORREF fill, COLORREF frame)
{
    // The fill covers the whole box, edge included, so the frame has to come after it.
    FillRectColor(dc, box, fill);
    FrameRectColor(dc, box, frame);
}

void DrawCheckMarkColor(wxDC& dc, const wxRect& box, COLORREF color)
{
    // Offsets run from the tip of the long arm down to the bend at (5, 7) and up the short arm.
    // With three pixels per stroke the mark fills columns and rows 3 to 9, which centres it in a
    // 13-pixel box; it does not scale with the box.
    static const int strokes[7][2] = {{9, 3}, {8, 4}, {7, 5}, {6, 6}, {5, 7}, {4, 6}, {3, 5}};
    for (const auto& s : strokes) {
        const wxPoint from(box.x + s[0], box.y + s[1]);
        DrawLineColor(dc, from, wxPoint(from.x, from.y + 3), color);
    }
}

void FillWndClientColor(wxDC& dc, const wxWindow* window, COLORREF color)
{
    if (!window)
        return;
    FillRectColor(dc, wxRect(window->GetClientSize()), color);
}

void FillGradientV(wxDC& dc, const wxRect& rect, COLORREF top, COLORREF bottom)
{
    if (!dc.IsOk() || rect.width <= 0 || rect.height <= 0)
        return;
    // Row by row: row 0 has the top colour, the last row the bottom colour.
    const int rows = rect.height;
    const wxBrush oldBrush = dc.GetBrush();
    const wxPen oldPen = dc.GetPen();
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (int row = 0; row < rows; ++row) {
        // The last row divides by rows - 1 so that it reaches exactly 1; a single row takes the
        // top colour and avoids dividing by zero.
        const double f = rows > 1 ? static_cast<double>(row) / (rows - 1) : 0.0;
        auto mix = [f](unsigned a, unsigned b) {
            // The subtraction is done in double because b may be below a, which would wrap in
            // unsigned. From 10 to 20 over three rows gives 10, 15, 20.
            return static_cast<unsigned char>(a + (static_cast<double>(b) - a) * f + 0.5);
        };
        const wxColour c(mix(ColorRefRed(top), ColorRefRed(bottom)),
                         mix(ColorRefGreen(top), ColorRefGreen(bottom)),
                         mix(ColorRefBlue(top), ColorRefBlue(bottom)));
        dc.SetBrush(wxBrush(c));
        dc.DrawRectangle(rect.x, rect.y + row, rect.width, 1);
    }
    dc.SetPen(oldPen);
    dc.SetBrush(oldBrush);
}

bool SetRoundRectRegion(wxWindow* window)
{
    // The cast also yields null for a null window, so one test covers both cases.
    auto* top = dynamic_cast<wxNonOwnedWindow*>(window);
    if (!top)
        return false;
    const wxSize client = window->GetClientSize();
    if (client.x + 1 <= 0 || client.y + 1 <= 0)
        return false;
    const wxRegion region = MakeRoundRectRegion(wxRect(0, 0, client.x + 1, client.y + 1), 6, 6);
    const bool ok = top->SetShape(region);
    window->Refresh();
    return ok;
}

wxSize GetCtrlTextExtent(const wxWindow* window)
{
    if (!window)
        return wxSize(0, 0);
    wxString text;
    // A text entry is a separate base class beside wxWindow, hence the cast across; its typed text
    // is the value, not the label.
    if (const auto* entry = dynamic_cast<const wxTextEntry*>(window))
        text = entry->GetValue();
    else
        text = window->GetLabel();
    return window->GetTextExtent(text);
}

wxRegion MakeRoundRectRegion(const wxRect& rect, int ellipseWidth, int ellipseHeight)
{
    wxRegion region;
    if (rect.width <= 0 || rect.height <= 0)
        return region;
    // Radii are capped at half the rectangle, so opposite corners cannot overlap in a small one.
    const double rx = std::min(ellipseWidth, rect.width) / 2.0;
    const double ry = std::min(ellipseHeight, rect.height) / 2.0;
    for (int row = 0; row < rect.height; ++row) {
        // Distance of the row's centre from the corner ellipses' centre line.
        double dy = 0;
        if (row + 0.5 < ry)
            dy = ry - (row + 0.5);
        else if (rect.height - row - 0.5 < ry)
            dy = ry - (rect.height - row - 0.5);
        int inset = 0;
        if (dy > 0 && ry > 0) {
            const double t = dy / ry;
            // Ellipse equation solved for the row. With 6 x 6 ellipses, row 0 has dy 2.5 and an
            // inset of 1.34, rounded to 1; rows 1 and 2 round to 0.
            inset = static_cast<int>(std::lround(rx - rx * std::sqrt(std::max(0.0, 1.0 - t * t))));
        }
        const int width = rect.width - 2 * inset;
        if (width > 0)
            region.Union(rect.x + inset, rect.y + row, width, 1);
    }
    return region;
}
