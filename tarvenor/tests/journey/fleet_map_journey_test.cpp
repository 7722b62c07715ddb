// The real-time map and its areas: the fleet on the map at its first show,
// a search area drawn on it, a marker drawn on it and saved.
#include "tarvenor/tests/journey/journey_steps.h"
#include "testsupport/eventually.h"
#include "testsupport/journey/program_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fleet_map_journey {

using namespace journey;
using namespace std::chrono_literals;

class FleetMapJourney : public JourneyTest {};

// The real-time layout after the login: the map right of the tree and above
// the event pane, its status strip above the event pane's tabs.
constexpr ScreenRect kMapArea{260, 80, 1230, 720};
constexpr ScreenRect kStatusStrip{246, 816, 900, 22};
constexpr ScreenRect kEventRows = kEventPaneRows;
// The work area's grey, seen where no map is drawn.
constexpr Rgb kWorkAreaGrey{160, 156, 156};
constexpr size_t kFleet = 20;

// The first demo vehicle: it drives the south-west square of the fleet's
// two rows of ten (the eleventh drives the one north of it, 94 pixels up at
// the demo's zoom; the second the one east, 87 pixels on).
std::optional<ScreenRect> FirstVehicleIcon(const std::vector<ScreenRect>& icons)
{
    if (icons.empty())
        return std::nullopt;
    const int west = std::min_element(icons.begin(), icons.end(), [](const ScreenRect& a, const ScreenRect& b) {
                         return a.CentreX() < b.CentreX();
                     })->CentreX();
    std::optional<ScreenRect> first;
    for (const ScreenRect& icon : icons)
        if (icon.CentreX() <= west + 40 && (!first || icon.CentreY() > first->CentreY()))
            first = icon;
    return first;
}

// With the map following the list (setting IsEnableMapGroup), every ticked
// vehicle goes onto the real-time map.
bool FollowListOnMap()
{
    return SetIniValue(ProgramProcess::UserFolder() + "/config.ini", "CONFIG", "IsEnableMapGroup", "1");
}

TEST_F(FleetMapJourney, TickedFleetShowsOnTheMapAtItsFirstShowMovesAndOpensAVehiclesWindow)
{
    ASSERT_TRUE(FollowListOnMap());
    ASSERT_TRUE(OperatorTicksVehiclesHimself());
    ASSERT_TRUE(StartDemo({"--map-view", "fleet"}));
    OperatorScreen screen(*this);
    // The first show of the real-time layout draws the map over the whole area.
    ASSERT_TRUE(Eventually([&] { return ShareOf(Shot(kMapArea), kWorkAreaGrey) < 0.01; }, 30s))
        << "the map shows no tiles";

    ASSERT_TRUE(screen.TickTreeItem("All vehicles"));
    size_t icons = 0;
    Eventually([&] { return (icons = VehicleIcons(Shot(kMapArea)).size()) == kFleet; }, 30s);
    EXPECT_EQ(icons, kFleet) << "the vehicles drawn on the map";

    // They drive: the map changes under them, its tiles staying.
    const ScreenImage before = Shot(kMapArea);
    EXPECT_TRUE(Eventually([&] { return Shot(kMapArea).ChangedShare(before) > 0.0005; }, 20s))
        << "no vehicle moved";

    // The event pane's vehicle list counts and lists them.
    EXPECT_TRUE(WaitForText("Total:20", kStatusStrip)) << "the status strip";
    EXPECT_TRUE(WaitForText(kFirstVehicle, kEventRows)) << "the vehicle list";

    // A right click beside the icon (24 pixels square) is the vehicle's: its
    // device entry opens the vehicle information window.
    ASSERT_TRUE(ChooseOnMovingVehicle(*this, screen, kMapArea, FirstVehicleIcon, 13, {"Device", "Vehicle information"}))
        << "the first vehicle's menu";
    EXPECT_TRUE(WaitForTextInDialogs("Vehicle information")) << "the window's title";
}

// The real-time map's search tool (top right of the map, the first of its
// four tools) and the in-area search window it opens.
constexpr int kSearchToolX = 1385;
constexpr int kSearchToolY = 90;
// The in-area search window's close button, right of its title's first word.
constexpr int kSearchCloseFromTitle = 950;
// The track page's multi-area panel on the right, its add buttons right of
// the area kinds, and its list of areas.
constexpr ScreenRect kAreaPanel{1582, 70, 338, 980};
constexpr int kAreaAddButtonX = 1868;
constexpr ScreenRect kAreaRows{1586, 290, 330, 260};

TEST_F(FleetMapJourney, ASearchAreaDrawnOnTheMapListsTheVehiclesInsideAndTheMultiAreaEditOpensTheEditor)
{
    ASSERT_TRUE(FollowListOnMap());
    ASSERT_TRUE(OperatorTicksVehiclesHimself());
    ASSERT_TRUE(StartDemo({"--map-view", "fleet"}));
    OperatorScreen screen(*this);
    ASSERT_TRUE(screen.TickTreeItem("All vehicles"));
    std::optional<ScreenRect> first;
    ASSERT_TRUE(Eventually(
        [&] {
            const std::vector<ScreenRect> icons = VehicleIcons(Shot(kMapArea));
            first = FirstVehicleIcon(icons);
            return icons.size() == kFleet;
        },
        30s))
        << "the fleet is not on the map";

    // A square round the first vehicle's route (0.02 degrees, 58 pixels at
    // the demo's zoom; the tenth vehicle drives 0.27 degrees further east).
    const int x = first->CentreX();
    const int y = first->CentreY();
    ASSERT_TRUE(PressMapTool(*this, kSearchToolX, kSearchToolY)) << "the search tool";
    Input().Drag(x - 70, y - 70, x + 70, y + 70);
    const auto title = WaitForText("Vehicles in the area", kMapArea, 40s);
    ASSERT_TRUE(title) << "no in-area search opened";
    const ScreenRect rows{title->x - 40, title->Bottom(), 760, 480};
    EXPECT_TRUE(WaitForText(kFirstVehicle, rows)) << "the vehicle inside is not listed";
    EXPECT_FALSE(Text().Find(Shot(rows), "V10010")) << "a vehicle outside is listed";

    // The window stays open until closed (Esc is not its key): its close
    // button at the right end of its title bar.
    Input().Click(title->x + kSearchCloseFromTitle, title->CentreY());
    ASSERT_TRUE(Eventually([&] { return !Text().Find(Shot(kMapArea), "Vehicles in the area"); }, 20s))
        << "the in-area search did not close";

    // The track page's multi-area panel: an area added and drawn on the
    // track map, then its row's edit entry opens the search area editor.
    ASSERT_TRUE(screen.OpenPage("Track"));
    const auto passThrough = WaitForText("Pass-through", kAreaPanel);
    ASSERT_TRUE(passThrough) << "the multi-area panel is not on the track page";
    Input().Click(kAreaAddButtonX, passThrough->CentreY());
    Input().Drag(700, 400, 820, 480);
    const auto row = WaitForText("Pass", kAreaRows);
    ASSERT_TRUE(row) << "the drawn area is not listed";
    // The row's menu; its first entry (edit) taken by the keys, the row's
    // tip standing over the menu's top where the pointer rests.
    Input().RightClick(row->CentreX(), row->CentreY());
    ASSERT_TRUE(WaitForText("Clear areas", kAreaPanel)) << "the area menu did not open";
    Input().Key("Down");
    Input().Key("Return");
    EXPECT_TRUE(WaitForTextInDialogs("Longitudes")) << "the search area editor did not open";
}

// The real-time map's rectangle tool: the second of its tools.
constexpr int kRectangleToolX = 1261;
constexpr int kRectangleToolY = 90;

TEST_F(FleetMapJourney, AMarkerDrawnOnTheMapIsSavedAsDrawnAndListedInTheMarkerTab)
{
    ASSERT_TRUE(OperatorTicksVehiclesHimself());
    ASSERT_TRUE(StartDemo({"--map-view", "fleet"}));
    OperatorScreen screen(*this);
    // The map settled, its tools shown.
    ASSERT_TRUE(SteadyMap(*this, kMapArea)) << "the map did not settle";

    // A rectangle drawn with the map's tool opens the marker editor.
    ASSERT_TRUE(PressMapTool(*this, kRectangleToolX, kRectangleToolY)) << "the rectangle tool";
    Input().Drag(560, 300, 700, 400);
    ASSERT_TRUE(WaitForTextInDialogs("New rectangle", 30s)) << "the marker editor did not open";
    const std::string name = "Yard";
    Input().Type(name);
    Input().Key("Return");
    const auto saved = Record().WaitFor(Kind("command", {{"type", 6}, {"name", name}}));
    ASSERT_TRUE(saved) << Record().Tail();
    EXPECT_EQ((*saved)["marker-kind"].asInt(), 2) << "a rectangle";
    // Two corners, as the map handed them over: west before east, the
    // corners apart.
    const auto numbers = [](const std::string& list) {
        std::vector<double> out;
        for (size_t at = 0; at <= list.size();) {
            const size_t comma = std::min(list.find(',', at), list.size());
            out.push_back(std::stod(list.substr(at, comma - at)));
            at = comma + 1;
        }
        return out;
    };
    const std::vector<double> longitudes = numbers((*saved)["longitudes"].asString());
    const std::vector<double> latitudes = numbers((*saved)["latitudes"].asString());
    ASSERT_EQ(longitudes.size(), 2u) << (*saved)["longitudes"].asString();
    ASSERT_EQ(latitudes.size(), 2u) << (*saved)["latitudes"].asString();
    EXPECT_LT(longitudes[0], longitudes[1]);
    EXPECT_NE(latitudes[0], latitudes[1]);
    EXPECT_EQ((*saved)["result"].asInt(), 0);
    ASSERT_TRUE(WaitForTextInDialogs("Saved.")) << "the editor did not say the marker is saved";
    Input().Key("Return");

    // The marker tab lists it under its name.
    ASSERT_TRUE(screen.ClickTextInStrips("selected vehicle", kBottomTabs)) << "no marker tab";
    EXPECT_TRUE(WaitForText(name, kEventRows)) << "the marker tab does not list the new marker";
}

} // namespace fleet_map_journey
