// A vehicle that joins the fleet after the login: the device tree lists it,
// and its alarms reach the alarm list.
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

// The event pane's rows under its tabs.
constexpr ScreenRect kJoinAlarmRows{246, 876, 1256, 200};
// platform-sim's joined vehicle: its device, and its number as the tree and
// the event rows name it on a generation-7 server.
const std::string kJoinedDevice = "X10001";
const std::string kJoinedVehicle = "VX10001";

TEST_F(VehicleJoinJourney, AVehicleThatJoinsAfterTheLoginShowsInTheTreeAndItsAlarmInTheAlarmList)
{
    // Late enough that the program is logged in when it joins, so that the
    // server tells it of the change.
    ASSERT_TRUE(StartDemo({"--add-vehicle-after", "30", "--alarm-every", "3000"}));
    OperatorScreen screen(*this);
    ASSERT_TRUE(screen.ClickTextInStrips("Alarms", kBottomTabs));
    if (Server().LogTail(200).find("added vehicle") == std::string::npos) {
        EXPECT_FALSE(Text().Find(Shot(kTreeArea), kJoinedVehicle)) << "listed before it joined";
    }

    ASSERT_TRUE(Eventually([&] {
        return Server().LogTail(200).find("added vehicle with device " + kJoinedDevice + ", client told") !=
               std::string::npos;
    }, 90s)) << "the vehicle did not join while the program was logged in";
    EXPECT_TRUE(screen.TreeItem(kJoinedVehicle)) << "the tree does not list the joined vehicle";
    // Its alarms reach the program only once the alarm link follows its
    // device too.
    EXPECT_TRUE(WaitForText(kJoinedVehicle, kJoinAlarmRows, 60s)) << "no alarm row of the joined vehicle";
}

} // namespace
