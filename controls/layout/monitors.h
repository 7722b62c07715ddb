#pragma once
// The display's monitors, read in one place. A virtual display server for
// tests offers one output only, so tests can set the list the program sees.
#include <vector>

#include <wx/gdicmn.h>

struct MonitorInfo {
    wxRect geometry;   // screen coordinates
    wxRect workArea;   // without panels and task bars
    bool primary = false;
    bool operator==(const MonitorInfo&) const = default;
};

// In enumeration order.
std::vector<MonitorInfo> ListMonitors();

// Index of the monitor that contains point, else -1.
int MonitorFromPoint(const std::vector<MonitorInfo>& monitors, const wxPoint& point);
// Index of the monitor that shares the most area with rect, else the one
// nearest to it; -1 without monitors.
int MonitorNearest(const std::vector<MonitorInfo>& monitors, const wxRect& rect);
int MonitorNearest(const std::vector<wxRect>& monitors, const wxRect& rect);

// Replaces the display's list until called with an empty list.
void SetMonitorsForTesting(std::vector<MonitorInfo> monitors);
