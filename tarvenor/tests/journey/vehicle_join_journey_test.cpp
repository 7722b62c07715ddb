// A vehicle that joins the fleet after the login: the device tree lists it,
// and its alarms reach the alarm list and the map.
#include "tarvenor/tests/journey/journey_steps.h"
#include "testsupport/eventually.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace {

using namespace journey;
using namespace std::chrono_literals;

class VehicleJoinJourney : public JourneyTest {};

// The event pane's rows under its tabs, and their first columns, where the
// vehicle is named: a narrower strip reads quicker, before the next alarm
// moves the rows down.
constexpr ScreenRect kJoinAlarmRows = kEventPaneRows;
constexpr ScreenRect kJoinAlarmVehicles{kEventPaneRows.x, kEventPaneRows.y, 240, kEventPaneRows.height};
// The real-time map above the event pane, and its centre, where a located
// alarm's marker stands.
constexpr ScreenRect kJoinMapArea{260, 70, 1240, 740};
constexpr int kJoinMapCentreX = 874;
constexpr int kJoinMapCentreY = 440;
// The map opens on the whole world; this many wheel steps closer the
// fleet's routes lie apart.
constexpr int kJoinCloserSteps = 11;
// platform-sim's joined vehicle: its device, and its number as the tree and
// the event rows name it on a generation-7 server.
const std::string kJoinedDevice = "X10001";
const std::string kJoinedVehicle = "VX10001";

TEST_F(VehicleJoinJourney, AVehicleThatJoinsAfterTheLoginShowsInTheTreeAndItsAlarmInTheAlarmListAndOnTheMap)
{
    // The vehicle joins once the program is logged in and lists the fleet,
    // so that the server tells it of the change; alarms of a type the map
    // marks (36). Its own time comes long after the journey's end.
    ASSERT_TRUE(StartDemo({"--add-vehicle-after", "100000", "--alarm-every", "6000", "--alarm-type", "36"}));
    OperatorScreen screen(*this);
    ASSERT_TRUE(screen.ClickTextInStrips("Alarms", kBottomTabs));
    EXPECT_FALSE(Text().Find(Shot(kTreeArea), kJoinedVehicle)) << "listed before it joined";

    ASSERT_TRUE(Server().AddVehicle());
    ASSERT_TRUE(Eventually([&] {
        return Server().LogTail(200).find("added vehicle with device " + kJoinedDevice + ", client told") !=
               std::string::npos;
    }, 30s)) << "the vehicle did not join while the program was logged in";
    EXPECT_TRUE(screen.TreeItem(kJoinedVehicle)) << "the tree does not list the joined vehicle";
    // Its alarms reach the program only once the alarm link follows its
    // device too.
    const auto row = WaitForText(kJoinedVehicle, kJoinAlarmRows, 60s);
    ASSERT_TRUE(row) << "no alarm row of the joined vehicle";

    // A click on its row centres the map on that alarm's marker. Closer in,
    // the markers of the fleet's routes stand apart; a click on the marker
    // opens its popup, which names the alarm's vehicle. An alarm that came in
    // between the look at the rows and the click moved them: the click then
    // took another vehicle's alarm, and the operator clicks the row again.
    Input().Click(row->CentreX(), row->CentreY());
    for (int step = 0; step < kJoinCloserSteps; ++step)
        Input().Click(kJoinMapCentreX, kJoinMapCentreY, kWheelForward);
    const bool shown = Eventually([&] {
        const auto now = Text().Find(Shot(kJoinAlarmVehicles), kJoinedVehicle);
        if (!now)
            return false;
        Input().Click(now->CentreX(), now->CentreY());
        Input().Click(kJoinMapCentreX, kJoinMapCentreY);
        return WaitForText("Vehicle:" + kJoinedVehicle, kJoinMapArea, 10s).has_value();
    }, 90s);
    EXPECT_TRUE(shown) << "no marker of the joined vehicle's alarm on the map";
}

} // namespace
