/*
 * Lays out, draws and hit-tests the map's buttons, keeping no state of its own. LayoutTools turns
 * the shown flags of the map state and the client size into numbered rectangles, and DrawTools and
 * ToolAt both work from such a list. A click therefore matches the picture only when both lists
 * come from the same state and size. Being disabled changes a button's glyph colour, not its place
 * or whether ToolAt finds it.
 */
#include "components/libmapview/view/toolbar_strip.h"

#include "components/libmapview/mapview_map.h"

#include <wx/brush.h>
#include <wx/pen.h>

namespace mapview {

namespace {

// Left to right: drawing tools, search area, save view, map type, menu,
// full screen.
constexpr int kToolOrder[] = {1, 2, 3, 9, 10, 4, 7, 8, 6, 5};
constexpr int kToolGap = 3;
constexpr int kToolMargin = 8;

// Uses the pen and brush that DrawTools has set. Several glyphs mix offsets from the rectangle
// with fixed ones such as x + 22, which fit a 28 pixel button; another kToolButtonSize would need
// them redrawn.
void DrawGlyph(wxDC& dc, int number, const wxRect& r, const MapState& state)
{
    const int x = r.x, y = r.y, s = r.width;
    const wxPoint c(x + s / 2, y + s / 2);
    switch (number) {
    case MAP_EVENT_POINT:
        dc.DrawCircle(c.x, c.y - 3, 5);
        dc.DrawLine(c.x, c.y + 2, c.x, c.y + 9);
        break;
    case MAP_EVENT_RECTANGLE:
        dc.DrawRectangle(x + 7, y + 9, s - 14, s - 18);
        break;
    case MAP_EVENT_POLYGON: {
        const wxPoint p[] = {{x + 7, y + 19}, {x + 11, y + 7}, {x + 21, y + 10}, {x + 20, y + 21}};
        dc.DrawPolygon(4, p);
        break;
    }
    case MAP_EVENT_LINE: {
        const wxPoint p[] = {{x + 6, y + 20}, {x + 12, y + 9}, {x + 17, y + 17}, {x + 22, y + 7}};
        dc.DrawLines(4, p);
        break;
    }
    case MAP_EVENT_CIRCLE:
        dc.DrawCircle(c, 8);
        break;
    case MAP_EVENT_SEARCH_AREA:
        dc.DrawCircle(c.x - 2, c.y - 2, 6);
        dc.DrawLine(c.x + 2, c.y + 2, c.x + 8, c.y + 8);
        break;
    case MAP_EVENT_SAVE_VIEW:
        dc.DrawRectangle(x + 7, y + 7, s - 14, s - 14);
        dc.DrawRectangle(x + 10, y + 7, s - 20, 5);
        break;
    case MAP_EVENT_MAP_TYPE: {
        const wxPoint top[] = {{c.x, y + 6}, {x + 22, c.y - 2}, {c.x, c.y + 2}, {x + 6, c.y - 2}};
        dc.DrawPolygon(4, top);
        dc.DrawLine(x + 6, c.y + 3, c.x, c.y + 7);
        dc.DrawLine(c.x, c.y + 7, x + 22, c.y + 3);
        break;
    }
    case MAP_EVENT_CONTEXT_MENU:
        for (int i = 0; i < 3; ++i)
            dc.DrawLine(x + 7, y + 9 + 5 * i, x + s - 7, y + 9 + 5 * i);
        break;
    case MAP_EVENT_FULL_SCREEN: {
        // Corners pointing out (enter) or in (leave).
        const bool enter = state.tools[MAP_EVENT_FULL_SCREEN].value != 0;
        // In a 28 pixel button, entering puts a corner at (6, 6) with arms to (11, 6) and (6, 11).
        // Leaving puts it at (10, 10) with arms back to (6, 10) and (10, 6). The second pair of
        // lines mirrors this at the bottom right.
        const int a = enter ? 6 : 10;
        dc.DrawLine(x + a, y + a, x + a + (enter ? 5 : -4), y + a);
        dc.DrawLine(x + a, y + a, x + a, y + a + (enter ? 5 : -4));
        dc.DrawLine(x + s - a, y + s - a, x + s - a - (enter ? 5 : -4), y + s - a);
        dc.DrawLine(x + s - a, y + s - a, x + s - a, y + s - a - (enter ? 5 : -4));
        break;
    }
    case kZoomInButton:
        dc.DrawLine(c.x - 6, c.y, c.x + 7, c.y);
        dc.DrawLine(c.x, c.y - 6, c.x, c.y + 7);
        break;
    case kZoomOutButton:
        dc.DrawLine(c.x - 6, c.y, c.x + 7, c.y);
        break;
    default:
        break;
    }
}

} // namespace

// kToolOrder lists each of these ten numbers once; a number accepted here but absent there would
// never be laid out.
bool HasTool(int number)
{
    return number >= 1 && number <= 10;
}

bool IsDrawingTool(int number)
{
    return number == MAP_EVENT_POINT || number == MAP_EVENT_RECTANGLE || number == MAP_EVENT_POLYGON ||
           number == MAP_EVENT_SEARCH_AREA || number == MAP_EVENT_LINE || number == MAP_EVENT_CIRCLE;
}

// Only the drawing tools and the menu depend on their value. For full screen the value picks the
// glyph instead, so it must not disable the button.
bool ToolEnabled(const MapState& state, int number)
{
    // The zoom buttons have negative numbers and must be let through before HasTool turns them
    // down.
    if (number < 0)
        return true;
    if (!HasTool(number))
        return false;
    if (IsDrawingTool(number) || number == MAP_EVENT_CONTEXT_MENU)
        return state.tools[number].value != 0;
    return true;
}

// The shown tools are counted first, because the row is aligned to the right and its start depends
// on its length.
std::vector<ToolButton> LayoutTools(const MapState& state, wxSize client)
{
    std::vector<ToolButton> buttons;
    int shown = 0;
    for (int number : kToolOrder)
        if (state.tools[number].shown)
            ++shown;
    // With a width of 800 and three tools, x starts at 800 - 8 - 84 - 6 = 702, and the last button
    // spans 764 to 792, leaving the margin of 8. In a client area too narrow for the row, x goes
    // negative and the leftmost buttons are cut off.
    int x = client.x - kToolMargin - shown * kToolButtonSize - std::max(0, shown - 1) * kToolGap;
    for (int number : kToolOrder) {
        if (!state.tools[number].shown)
            continue;
        buttons.push_back(ToolButton{number, wxRect(x, kToolMargin, kToolButtonSize, kToolButtonSize)});
        x += kToolButtonSize + kToolGap;
    }
    // The top of the upper button: at a height of 600 it is 533, and the lower one starts at 564
    // and ends at 592.
    const int zoomY = client.y - kToolMargin - 2 * kToolButtonSize - kToolGap;
    buttons.push_back(ToolButton{kZoomInButton, wxRect(kToolMargin, zoomY, kToolButtonSize, kToolButtonSize)});
    buttons.push_back(ToolButton{kZoomOutButton, wxRect(kToolMargin, zoomY + kToolButtonSize + kToolGap,
                                                        kToolButtonSize, kToolButtonSize)});
    return buttons;
}

// Zero can stand for a miss because no button has that number; the gaps between buttons are misses
// too.
int ToolAt(const std::vector<ToolButton>& buttons, wxPoint point)
{
    for (const ToolButton& b : buttons)
        if (b.rect.Contains(point))
            return b.number;
    return 0;
}

wxString ToolTipText(int number)
{
    switch (number) {
    case MAP_EVENT_POINT: return "Draw a point";
    case MAP_EVENT_RECTANGLE: return "Draw a rectangle";
    case MAP_EVENT_POLYGON: return "Draw a polygon (double-click ends it)";
    case MAP_EVENT_SEARCH_AREA: return "Search vehicles in an area";
    case MAP_EVENT_FULL_SCREEN: return "Full screen";
    case MAP_EVENT_CONTEXT_MENU: return "Menu";
    case MAP_EVENT_SAVE_VIEW: return "Save this view";
    case MAP_EVENT_MAP_TYPE: return "Map type";
    case MAP_EVENT_LINE: return "Draw a line (double-click ends it)";
    case MAP_EVENT_CIRCLE: return "Draw a circle";
    case kZoomInButton: return "Zoom in";
    case kZoomOutButton: return "Zoom out";
    default: return wxString();
    }
}

void DrawTools(wxDC& dc, const std::vector<ToolButton>& buttons, const MapState& state, int activeDrawing)
{
    for (const ToolButton& b : buttons) {
        const bool enabled = ToolEnabled(state, b.number);
        const bool pressed = b.number == activeDrawing;
        dc.SetPen(wxPen(wxColour(120, 128, 140)));
        dc.SetBrush(wxBrush(pressed ? wxColour(205, 222, 245) : wxColour(250, 250, 250)));
        dc.DrawRoundedRectangle(b.rect, 4);
        // Replaces the frame's pen, since DrawGlyph sets none of its own.
        dc.SetPen(wxPen(enabled ? wxColour(40, 48, 60) : wxColour(170, 170, 170), 2));
        // Lets the button's face show through closed glyphs.
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        DrawGlyph(dc, b.number, b.rect, state);
    }
}

} // namespace mapview
