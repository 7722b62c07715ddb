// The monitor list: the display's, or the one a test set.
#include "controls/layout/monitors.h"

#include <climits>
#include <mutex>

#include <wx/display.h>

namespace {

// Supplies the monitor list and answers which monitor a point or rectangle belongs to.
// ListMonitors prefers the test list while it is not empty and asks the display otherwise; the
// mutex guards that shared list alone. The lookups work on a list passed in and return an index
// into it, so the caller must keep using that same list.
std::mutex g_testMonitorsLock;
std::vector<MonitorInfo> g_testMonitors;

long long DistanceSquared(const wxRect& a, const wxRect& b)
{
    // Distance between two spans on one axis, 0 when they touch or overlap: 0..100 against a span
    // starting at 150 gives 50.
    const auto gap = [](int from, int length, int otherFrom, int otherLength) -> long long {
        if (from + length <= otherFrom)
            return otherFrom - (from + length);
        if (from >= otherFrom + otherLength)
            return from - (otherFrom + otherLength);
        return 0;
    };
    const long long dx = gap(a.x, a.width, b.x, b.width);
    const long long dy = gap(a.y, a.height, b.y, b.height);
    // Squared distances order the same way as real ones, so no root is needed.
    return dx * dx + dy * dy;
}

} // namespace

std::vector<MonitorInfo> ListMonitors()
{
    {
        std::lock_guard<std::mutex> lock(g_testMonitorsLock);
        if (!g_testMonitors.empty())
            return g_testMonitors;
    }
    std::vector<MonitorInfo> monitors;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxDisplay display(i);
        monitors.push_back({display.GetGeometry(), display.GetClientArea(), display.IsPrimary()});
    }
    return monitors;
}

int MonitorFromPoint(const std::vector<MonitorInfo>& monitors, const wxPoint& point)
{
    for (size_t i = 0; i < monitors.size(); ++i) {
        // Where monitors overlap, the first in the list wins.
        if (monitors[i].geometry.Contains(point))
            return static_cast<int>(i);
    }
    return -1;
}

int MonitorNearest(const std::vector<MonitorInfo>& monitors, const wxRect& rect)
{
    std::vector<wxRect> rects;
    for (const MonitorInfo& monitor : monitors)
        rects.push_back(monitor.geometry);
    return MonitorNearest(rects, rect);
}

int MonitorNearest(const std::vector<wxRect>& monitors, const wxRect& rect)
{
    int best = -1;
    long long bestArea = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const wxRect common = monitors[i].Intersect(rect);
        const long long area = common.IsEmpty() ? 0 : static_cast<long long>(common.width) * common.height;
        // Strictly greater, so a tie keeps the earlier monitor and an area of 0 is never chosen. A
        // 200 by 100 rectangle at x 1860, across a border at 1920, shares 6000 pixels with the
        // left monitor and 14000 with the right, which wins.
        if (area > bestArea) {
            bestArea = area;
            best = static_cast<int>(i);
        }
    }
    if (best >= 0)
        return best;
    // Reached when nothing overlaps; with an empty list best stays -1.
    long long nearest = LLONG_MAX;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const long long distance = DistanceSquared(rect, monitors[i]);
        if (distance < nearest) {
            nearest = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void SetMonitorsForTesting(std::vector<MonitorInfo> monitors)
{
    std::lock_guard<std::mutex> lock(g_testMonitorsLock);
    g_testMonitors = std::move(monitors);
}
