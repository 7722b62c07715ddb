#pragma once
// Where the work area puts its panes: the left column, the preview pane, the
// map container, the event pane and the settings page for each layout type,
// with full screen and the second monitor; the navigation container's split
// between device pane and camera pane; the event pane's drag. No window here.
#include <wx/gdicmn.h>

#include <optional>
#include <vector>

namespace work_area_layout {

// ------------------------------------------------------------ work area

struct Inputs {
    wxRect client;           // the work area's client rectangle
    int layoutType = 0;      // CLayoutMgr::GetCurLayoutType
    bool fullScreen = false; // CLayoutMgr::IsFullScreen
    bool edition12 = false;
    bool edition18 = false;
    bool showRealVideo = true; // CLayoutMgr::IsShowRealVideo
    int leftWidth = 245;       // setting 69
    bool showRealRun = true;   // setting 114
    int eventPercent = 25;     // setting 139 as the work area holds it
    bool multiScreen = true;   // setting 90
    int deflate[4] = {0, 0, 0, 0}; // settings 109..112: left, top, right, bottom
    // Monitor rectangles in enumeration order, and which one is primary.
    std::vector<wxRect> monitors;
    int primaryMonitor = 0;
    // Which slots are filled.
    bool hasControl = true;
    bool hasMap = true;
    bool hasPreview = true;
    bool hasEvent = true;
    bool hasSetup = true;
};

enum class Content { None, Preview, Map, Setup };

// What to do with one pane: leave it, hide it, or place it (in the work
// area's client coordinates, or in screen coordinates when it goes to the
// second monitor as a top-level window) and show it.
struct Slot {
    enum class Action { Keep, Hide, Place };
    Action action = Action::Keep;
    wxRect rect;
    bool topLevel = false; // on the second monitor
    bool operator==(const Slot&) const = default;
};

struct Result {
    bool placed = false; // false: nothing was done (no map container)
    Slot control, preview, map, event, setup;
    Content main = Content::None;
    Content secondary = Content::None;
    // The event pane's drag limits: client height / 4 .. / 2.
    int eventMinHeight = 0;
    int eventMaxHeight = 0;
    // Video cells to view mode 0 or 1 (-1: unchanged).
    int viewMode = -1;
    bool expandDevPane = false;  // edition 18 settings page
    bool restoreCamPane = false; // edition 18, every layout
};

int LeftWidth(const Inputs& in);
int ContentLeft(const Inputs& in);
int EventHeight(const Inputs& in);
int SideWidth(const Inputs& in);
Result Layout(const Inputs& in);

// The second monitor's rectangle: the first monitor that is not primary,
// deflated by the four settings, or undeflated when that leaves nothing.
// Nothing with one monitor.
std::optional<wxRect> SecondMonitorRect(const std::vector<wxRect>& monitors, int primary, const int deflate[4]);

// ------------------------------------------------------- event-pane drag

struct DragInputs {
    int eventHeight = 0;     // the event pane's client height after the drag
    int clientHeight = 0;    // the work area's client height
    int eventPercent = 25;   // the stored percentage
    int layoutType = 0;
    bool edition18 = false;
    bool inLayout = false;
    bool hasEvent = true;
};

struct DragResult {
    bool resize = false;       // the main content is resized
    Content content = Content::None;
    int contentHeight = 0;     // client height minus event height
    int eventPercent = 25;     // stored percentage after the drag
};

DragResult EventPaneDrag(const DragInputs& in);

// ------------------------------------------------ navigation container

struct NavInputs {
    wxRect client;
    bool expanded = true; // CLayoutMgr::IsShowPaneNav
    bool devStatus = false, ptz = false, colour = false, voice = false;
    bool edition3 = false, edition11 = false, edition12 = false, edition18 = false;
};

struct NavResult {
    wxRect dev;
    wxRect cam;
    bool showCam = false; // expanded: the camera pane is shown; collapsed: unchanged
};

NavResult NavLayout(const NavInputs& in);

} // namespace work_area_layout
