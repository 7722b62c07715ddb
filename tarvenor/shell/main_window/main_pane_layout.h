#pragma once
// Where the main window puts its panes until the work area holds them: the
// event pane along the bottom, the device pane in a left column above it and
// the map container in the rest.
#include <wx/gdicmn.h>

// The device pane's column until the navigation container sets it.
constexpr int kDevicePaneWidth = 260;

struct MainPaneRects {
    wxRect left;   // device pane
    wxRect centre; // map container
    wxRect bottom; // event pane
};

// Each size is cut to what the client area has; nothing is negative.
MainPaneRects PlaceMainPanes(const wxSize& client, int leftWidth, int bottomHeight);
