#pragma once
// Where the program's windows stand for an operator on the journeys'
// 1920x1080 display, found on the screen: the top bar's pages, the device
// tree's items, the video page's cells, a popup menu's entries.
#include "testsupport/journey/journey_test.h"

#include <optional>
#include <string>
#include <vector>

namespace journey {

// The device tree on the left, the top bar, the video page's view area
// (its toolbar and cells) and the camera pane under the tree.
constexpr ScreenRect kTreeArea{0, 90, 330, 740};
constexpr ScreenRect kTopBar{500, 0, 1000, 70};
constexpr ScreenRect kViewArea{246, 96, 1256, 714};
constexpr ScreenRect kCameraPane{0, 840, 246, 240};
constexpr ScreenRect kBottomTabs{246, 836, 1256, 40};
// The event pane's rows under those tabs, down to the status bar: its
// running time changes every second, and each change would have a read
// region read again.
constexpr ScreenRect kEventPaneRows{246, 876, 1256, 180};
// The camera pane's row of tabs ("Status", "PTZ", "Colour", "Voice").
constexpr ScreenRect kCameraTabs{0, 840, 246, 50};

// The dark pictures of empty cells inside area, left to right, top to
// bottom: the areas dark across half of its width and height at least.
std::vector<ScreenRect> FindEmptyCells(const ScreenImage& area);

class OperatorScreen {
public:
    explicit OperatorScreen(JourneyTest& journey) : m_journey(journey) {}

    // Clicks a page of the top bar ("Map", "Video", "Track", "Playback").
    bool OpenPage(const std::string& name);
    // The item's label in the device tree, waited for.
    std::optional<ScreenRect> TreeItem(const std::string& label);
    // Opens a vehicle's branch (a click on its label, then the Right key).
    bool ExpandVehicle(const std::string& vehicle);
    // The empty cells' pictures of the video page (the program's first
    // layout: nine), left to right, top to bottom, found by their black
    // areas; read once, before any plays.
    const std::vector<ScreenRect>& Cells();
    // A right click at the point, then a click on the entry whose words show
    // in the menu that opened; false when the entry did not show.
    bool ChooseFromMenu(int x, int y, const std::string& entry);
    // A right click at the point, then the entries in turn: each but the
    // last opens its submenu (the pointer rests on it), the last is clicked;
    // false when one did not show. The menu is looked for below and right of
    // the point, where it opens away from the screen's edges, each submenu
    // right of its entry.
    bool ChooseFromMenuPath(int x, int y, const std::vector<std::string>& entries);
    // Ticks the item's check box in the device tree (left of its icon).
    bool TickTreeItem(const std::string& label);
    // A click on words shown in region.
    bool ClickText(const std::string& words, const ScreenRect& region = {});
    // Where words show in region, read strip by strip: captions framed by
    // lines (tabs, buttons) read better alone than in a whole pane; waited for.
    std::optional<ScreenRect> TextInStrips(const std::string& words, const ScreenRect& region);
    bool ClickTextInStrips(const std::string& words, const ScreenRect& region);
    // The video page's toolbar button whose tooltip reads tip: the buttons
    // (pictures without words) are found on the toolbar and hovered in turn.
    std::optional<ScreenRect> ViewToolbarButton(const std::string& tip);
    // Whether a tooltip (light words on a dark ground) shows in area, waited
    // for, and reads words.
    bool TipInAreaReads(const ScreenRect& area, const std::string& words);

private:
    JourneyTest& m_journey;
    std::vector<ScreenRect> m_cells;
};

} // namespace journey
