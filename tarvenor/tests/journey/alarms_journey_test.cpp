// The alarm list and the region tab of the event pane: a pushed alarm shown
// in its row and on the map and handled, the demo's regions and the vehicles inside one.
#include "tarvenor/tests/journey/journey_steps.h"
#include "testsupport/eventually.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace journey;
using namespace std::chrono_literals;

class AlarmsJourney : public JourneyTest {};

// The map above the event pane.
constexpr ScreenRect kAlarmMapArea{260, 70, 1240, 740};
// The event pane's lists under its tabs.
constexpr ScreenRect kEventPaneList{246, 870, 1256, 190};

// The in-area search window, centred over the map: its title and its list.
constexpr ScreenRect kAreaSearchTitle{470, 290, 1000, 30};
constexpr ScreenRect kAreaSearchList{840, 320, 600, 420};

// The tree's label of a device's vehicle in the demo fleet (device 10002:
// "V10002").
std::string VehicleOf(const Json::Value& line) { return "V" + line["device"].asString(); }

// A marker's name on the map: the map is read in overlapping blocks, in
// which its short name stands out better than among the whole map's words.
bool MarkerNameOnMap(JourneyTest& journey, const std::string& name)
{
    constexpr int kBlockWidth = 660, kBlockHeight = 400, kOverlap = 80;
    return Eventually(
        [&] {
            const ScreenImage map = journey.Shot(kAlarmMapArea);
            for (int top = 0; top < map.Height(); top += kBlockHeight - kOverlap)
                for (int left = 0; left < map.Width(); left += kBlockWidth - kOverlap) {
                    const int width = std::min(kBlockWidth, map.Width() - left);
                    const int height = std::min(kBlockHeight, map.Height() - top);
                    if (journey.Text().Find(map.Crop({left, top, width, height}), name))
                        return true;
                }
            return false;
        },
        30s);
}

// The vehicle whose alarm the handling window shows ("Vehicle:V10002(10002)").
std::optional<std::string> ShownVehicle(JourneyTest& journey)
{
    std::optional<std::string> vehicle;
    Eventually(
        [&] {
            for (const ScreenWord& word : journey.Text().Read(journey.Shot(kAlarmMapArea)))
                if (word.text.rfind("Vehicle:V", 0) == 0) {
                    vehicle = word.text.substr(8, word.text.find('(') - 8);
                    return true;
                }
            return false;
        },
        30s);
    return vehicle;
}

TEST_F(AlarmsJourney, PushedAlarmIsListedAndItsHandlingWindowConfirmsIt)
{
    // Alarms of a type that the map marks (36, device offline).
    ASSERT_TRUE(StartDemo({"--alarm-every", "4000", "--alarm-type", "36"}));
    OperatorScreen screen(*this);
    ASSERT_TRUE(screen.ClickText("Alarms", kBottomTabs));

    // The first alarm the client was sent, in its row and on the map.
    const auto first = Record().WaitFor(Kind("alarm-push"), 30s);
    ASSERT_TRUE(first) << Record().Tail();
    ASSERT_TRUE(WaitForText(VehicleOf(*first), kEventPaneList)) << "no row of the first alarm";
    EXPECT_TRUE(MarkerNameOnMap(*this, "Alarm")) << "no alarm marker on the map";

    // The alarm to handle: the latest so far, looked for once a newer one
    // came in above it.
    const std::vector<Json::Value> sent = Record().Matching(Kind("alarm-push"));
    const std::string vehicle = VehicleOf(sent.back());
    const auto next = Record().WaitFor(Kind("alarm-push"), 30s, sent.size() + 1);
    ASSERT_TRUE(next && WaitForText(VehicleOf(*next), kEventPaneList)) << "the next alarm's row";
    const size_t beforeLook = Record().Count(Kind("alarm-push"));
    const auto row = WaitForText(vehicle, kEventPaneList);
    ASSERT_TRUE(row) << "no row of " << vehicle << "'s alarm";

    // Its handling window, opened from the row's menu.
    Input().RightClick(row->x + 4, row->CentreY());
    // An alarm that came between the look and the click moved the rows: the
    // click took the alarm that was then under the pointer.
    const bool rowsStayed = Record().Count(Kind("alarm-push")) == beforeLook;
    ASSERT_TRUE(screen.ClickText("Handle the alarm", {row->x, row->y - 500, 700, 560}));
    const auto shownVehicle = ShownVehicle(*this);
    ASSERT_TRUE(shownVehicle) << "the handling window shows no alarm";
    if (rowsStayed)
        EXPECT_EQ(*shownVehicle, vehicle) << "the handling window shows another alarm than its row's";
    const std::vector<Json::Value> pushed = Record().Matching(Kind("alarm-push"));
    const auto handled = std::find_if(pushed.rbegin(), pushed.rend(),
                                      [&](const Json::Value& line) { return VehicleOf(line) == *shownVehicle; });
    ASSERT_NE(handled, pushed.rend()) << *shownVehicle << " had no alarm";
    const Json::Value target = *handled;
    const std::string shown = "Vehicle:" + *shownVehicle;

    // Newer alarms come in above it; the window stays on its alarm.
    const auto newer = Record().WaitFor(Kind("alarm-push"), 30s, pushed.size() + 2);
    ASSERT_TRUE(newer) << Record().Tail();
    ASSERT_TRUE(WaitForText(VehicleOf(*newer), kEventPaneList)) << "the newer alarm's row";
    EXPECT_TRUE(WaitForText(shown, {}, 5s)) << "the handling window left its alarm";

    // The confirmation names that alarm to the server.
    ASSERT_TRUE(screen.ClickText("Confirm the alarm"));
    const auto confirm = Record().WaitFor(Kind("http-command", {{"command", 33283}}));
    ASSERT_TRUE(confirm) << Record().Tail();
    EXPECT_EQ((*confirm)["device"].asString(), target["device"].asString());
    Json::Value body;
    ASSERT_TRUE(Json::Reader().parse((*confirm)["body"].asString(), body)) << (*confirm)["body"];
    EXPECT_EQ(body["AlarmID"].asString(), target["id"].asString());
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
    const auto south = WaitForText("South City", kEventPaneList);
    ASSERT_TRUE(south) << "the demo's regions";
    EXPECT_TRUE(WaitForText("North City", kEventPaneList));

    // The row's tip shows at the pointer: it rests on the menu that opened.
    Input().RightClick(south->CentreX(), south->CentreY());
    Input().MoveTo(south->CentreX() + 60, south->CentreY() + 6);
    ASSERT_TRUE(screen.ClickText("Vehicles in the area", {south->x, south->y - 300, 600, 400}));
    // The in-area search of that city, its vehicles listed: the demo fleet
    // drives inside it.
    EXPECT_TRUE(WaitForText("Regions(South City)", kAreaSearchTitle)) << "the search's region";
    EXPECT_TRUE(WaitForText(kFirstVehicle, kAreaSearchList)) << "the vehicles inside";
}

} // namespace

