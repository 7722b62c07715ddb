#pragma once
// The numbered toolbars as a row of buttons in the map's top right corner,
// and the zoom buttons in its bottom left corner: where each shown tool
// lies, which tool a point hits, and how they are drawn.
#include "components/libmapview/model/map_state.h"

#include <vector>

#include <wx/dc.h>
#include <wx/gdicmn.h>

namespace mapview {

constexpr int kToolButtonSize = 28;
constexpr int kZoomInButton = -1;   // not numbered toolbars: the zoom buttons
constexpr int kZoomOutButton = -2;

struct ToolButton {
    int number = 0;
    wxRect rect;
};

// Whether a toolbar number holds a tool (1 to 10; 11 to 18 hold none).
bool HasTool(int number);
// Drawing tools start a shape of the event of their number.
bool IsDrawingTool(int number);
bool ToolEnabled(const MapState& state, int number);

// The shown tools and the two zoom buttons laid out in a client area.
std::vector<ToolButton> LayoutTools(const MapState& state, wxSize client);
// The tool number (or zoom button) under the point, 0 for none.
int ToolAt(const std::vector<ToolButton>& buttons, wxPoint point);
wxString ToolTipText(int number);

// activeDrawing: the event kind being drawn (its tool shows pressed).
void DrawTools(wxDC& dc, const std::vector<ToolButton>& buttons, const MapState& state, int activeDrawing);

} // namespace mapview
