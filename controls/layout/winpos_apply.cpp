// Placing windows at the layout file's rectangles.
#include "controls/layout/winpos_apply.h"

#include "controls/layout/monitors.h"

#include <algorithm>
#include <climits>
#include <string>

#include <wx/window.h>

namespace {

// Reads stored rectangles, moves windows to them and pulls top-level windows back when they would
// lie off every monitor. Both pane passes walk the direct children, read a rectangle under the
// child's decimal id and hand it to MoveCtrlToWinPos, which checks the range before placing. They
// differ for a child without a usable entry: ApplyWinPosSection collapses it to an empty rectangle
// at the origin, while ApplyListedWinPos leaves it alone. The two helpers here measure the
// distance along one axis and test for overlap.
long long WinPosGapBetween(int from, int length, int areaFrom, int areaLength)
{
    if (from + length <= areaFrom)
        return areaFrom - (from + length);
    if (from >= areaFrom + areaLength)
        return from - (areaFrom + areaLength);
    return 0;
}

bool WinPosOverlaps(const wxRect& r, const wxRect& area)
{
    // A rectangle of no width or height still counts where its edge lies.
    const int w = std::max(r.width, 1), h = std::max(r.height, 1);
    // The comparisons are strict, so a rectangle that merely touches the area's edge is outside
    // it.
    return r.x < area.x + area.width && r.x + w > area.x && r.y < area.y + area.height && r.y + h > area.y;
}

} // namespace

std::vector<wxRect> MonitorRects()
{
    std::vector<wxRect> rects;
    for (const MonitorInfo& monitor : ListMonitors())
        rects.push_back(monitor.geometry);
    return rects;
}

wxRect KeepOnMonitors(const wxRect& screenRect, const std::vector<wxRect>& monitors)
{
    if (monitors.empty())
        return screenRect;
    const wxRect* nearest = nullptr;
    long long best = LLONG_MAX;
    for (const wxRect& monitor : monitors) {
        // Overlap of a single pixel is enough to leave the rectangle as it is, even if most of it
        // is off screen.
        if (WinPosOverlaps(screenRect, monitor))
            return screenRect;
        const long long dx = WinPosGapBetween(screenRect.x, screenRect.width, monitor.x, monitor.width);
        const long long dy = WinPosGapBetween(screenRect.y, screenRect.height, monitor.y, monitor.height);
        const long long distance = dx * dx + dy * dy;
        if (distance < best) {
            best = distance;
            nearest = &monitor;
        }
    }
    wxRect moved = screenRect;
    // The size is cut before the position is clamped; a window wider than the monitor would
    // otherwise put the upper bound below the lower one, which std::clamp does not allow.
    moved.width = std::min(moved.width, nearest->width);
    moved.height = std::min(moved.height, nearest->height);
    // On a monitor spanning 0 to 1920, a window 400 wide stored at x 2500 ends up at 1520.
    // Counting at least 1 pixel keeps an empty rectangle's corner on the monitor too.
    moved.x = std::clamp(moved.x, nearest->x, nearest->x + nearest->width - std::max(moved.width, 1));
    moved.y = std::clamp(moved.y, nearest->y, nearest->y + nearest->height - std::max(moved.height, 1));
    return moved;
}

void MoveCtrlToWinPos(wxWindow* window, const WinPosRect& stored)
{
    if (!window)
        return;
    const WinPosRect rect = IsUsableWinPosRect(stored) ? stored : WinPosRect{};
    wxRect target(rect.left, rect.top, rect.Width(), rect.Height());
    // Only a top-level window can be lost off every monitor; a control goes
    // where its pane's layout puts it, in the pane's coordinates.
    if (!rect.IsNull() && window->IsTopLevel())
        target = KeepOnMonitors(target, MonitorRects());
    // Without this flag wxWidgets takes a -1 as "keep the current value", yet -1 is a valid stored
    // coordinate.
    window->SetSize(target.x, target.y, target.width, target.height, wxSIZE_ALLOW_MINUS_ONE);
    window->Refresh();
}

void ApplyWinPosSection(wxWindow* pane, const std::wstring& section, const std::vector<int>& keepIds,
                        const std::string& path)
{
    if (!pane)
        return;
    // Copy first: moving a child must not disturb the walk.
    const std::vector<wxWindow*> children(pane->GetChildren().begin(), pane->GetChildren().end());
    for (wxWindow* child : children) {
        // Top-level children, such as dialogs owned by the pane, use screen coordinates and are no
        // part of its layout.
        if (child->IsTopLevel() || std::find(keepIds.begin(), keepIds.end(), child->GetId()) != keepIds.end())
            continue;
        MoveCtrlToWinPos(child, ReadWinPosRect(section, std::to_wstring(child->GetId()), path));
    }
}

void ApplyListedWinPos(wxWindow* pane, const std::wstring& section, const std::function<bool(int id)>& placed,
                       const std::string& path)
{
    if (!pane)
        return;
    const std::vector<wxWindow*> children(pane->GetChildren().begin(), pane->GetChildren().end());
    for (wxWindow* child : children) {
        // An empty placed function selects no child at all, and testing it first avoids calling
        // it.
        if (child->IsTopLevel() || !placed || !placed(child->GetId()))
            continue;
        const WinPosRect rect = ReadWinPosRect(section, std::to_wstring(child->GetId()), path);
        // Checked here as well because MoveCtrlToWinPos would turn an unusable rectangle into the
        // empty one and so collapse the control.
        if (!rect.IsNull() && IsUsableWinPosRect(rect))
            MoveCtrlToWinPos(child, rect);
    }
}
