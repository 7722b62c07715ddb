// The alarm list and the region tab of the event pane: a pushed alarm shown
// and handled, the demo's regions and the vehicles inside one.
#include "tarvenor/tests/journey/journey_steps.h"
#include "testsupport/eventually.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <optional>
#include <string>

namespace {

using namespace journey;
using namespace std::chrono_literals;

class AlarmsJourney : public JourneyTest {};

// The event pane's lists under its tabs.
constexpr ScreenRect kPaneList{246, 870, 1256, 190};

// The in-area search window, centred over the map: its title and its list.
constexpr ScreenRect kSearchTitle{470, 290, 1000, 30};
constexpr ScreenRect kSearchList{840, 320, 600, 420};

// The tree's label of a device's vehicle in the demo fleet (device 10002:
// "V10002").
std::string VehicleOf(const Json::Value& line) { return "V" + line["device"].asString(); }

TEST_F(AlarmsJourney, PushedAlarmIsListedAndItsHandlingWindowConfirmsIt)
{
    ASSERT_TRUE(StartDemo({"--alarm-every", "5000"}));
    OperatorScreen screen(*this);
    ASSERT_TRUE(screen.ClickText("Alarms", kBottomTabs));

    // The first alarm the client was sent, in its row; it is looked for just
    // after the next one came, so that the rows stay until the click.
    const auto first = Record().WaitFor(Kind("alarm-push"), 30s);
    ASSERT_TRUE(first) << Record().Tail();
    const std::string vehicle = VehicleOf(*first);
    ASSERT_TRUE(WaitForText(vehicle, kPaneList)) << "no row of " << vehicle << "'s alarm";
    const auto second = Record().WaitFor(Kind("alarm-push"), 30s, 2);
    ASSERT_TRUE(second && WaitForText(VehicleOf(*second), kPaneList)) << "the second alarm's row";
    const auto row = WaitForText(vehicle, kPaneList);
    ASSERT_TRUE(row);

    // Its handling window, opened from the row.
    ASSERT_TRUE(screen.ChooseFromMenu(row->x + 4, row->CentreY(), "Handle the alarm"));
    const std::string shown = "Vehicle:" + vehicle;
    ASSERT_TRUE(WaitForText(shown)) << "the handling window shows another alarm";

    // Newer alarms come in above it; the window stays on its alarm.
    const size_t pushed = Record().Count(Kind("alarm-push"));
    const auto newer = Record().WaitFor(Kind("alarm-push"), 30s, pushed + 2);
    ASSERT_TRUE(newer) << Record().Tail();
    ASSERT_TRUE(WaitForText(VehicleOf(*newer), kPaneList)) << "the newer alarm's row";
    EXPECT_TRUE(WaitForText(shown, {}, 5s)) << "the handling window left its alarm";

    // The confirmation names that alarm to the server.
    ASSERT_TRUE(screen.ClickText("Confirm the alarm"));
    const auto confirm = Record().WaitFor(Kind("http-command", {{"command", 33283}}));
    ASSERT_TRUE(confirm) << Record().Tail();
    EXPECT_EQ((*confirm)["device"].asString(), (*first)["device"].asString());
    Json::Value body;
    ASSERT_TRUE(Json::Reader().parse((*confirm)["body"].asString(), body)) << (*confirm)["body"];
    EXPECT_EQ(body["AlarmID"].asString(), (*first)["id"].asString());
    ASSERT_TRUE(WaitForText("Succeeded")) << "the confirmation's result";
    Input().Key("Return");
    EXPECT_TRUE(WaitForText("handled,Confirmed")) << "the window marks the alarm confirmed";
}

TEST_F(AlarmsJourney, RegionTabListsTheDemoRegionsAndTheVehiclesInOne)
{
    ASSERT_TRUE(StartServer());
    // The regions in English, as the demo has them.
    ASSERT_TRUE(SetIniValue(ProgramProcess::UserFolder() + "/config.ini", "CONFIG", "AdministrativeregionShow", "1"));
    ASSERT_TRUE(StartProgram());
    OperatorScreen screen(*this);
    ASSERT_TRUE(screen.ClickText("Administrative Regions", kBottomTabs));
    const auto south = WaitForText("South City", kPaneList);
    ASSERT_TRUE(south) << "the demo's regions";
    EXPECT_TRUE(WaitForText("North City", kPaneList));

    // The row's tip shows at the pointer: it rests on the menu that opened.
    Input().RightClick(south->CentreX(), south->CentreY());
    Input().MoveTo(south->CentreX() + 60, south->CentreY() + 6);
    ASSERT_TRUE(screen.ClickText("Vehicles in the area", {south->x, south->y - 300, 600, 400}));
    // The in-area search of that city, its vehicles listed: the demo fleet
    // drives inside it.
    EXPECT_TRUE(WaitForText("Regions(South City)", kSearchTitle)) << "the search's region";
    EXPECT_TRUE(WaitForText(kFirstVehicle, kSearchList)) << "the vehicles inside";
}

} // namespace
