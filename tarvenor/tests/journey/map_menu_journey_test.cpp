// The map's vehicle menu: video and talk.
#include "tarvenor/tests/journey/journey_steps.h"

#include <gtest/gtest.h>

namespace {

using namespace journey;

class MapMenuJourney : public JourneyTest {};

// The map page's area, right of the tree.
constexpr ScreenRect kMapArea{260, 70, 1240, 740};

// Waits for the map's vehicle menu to be connected to video and voice.
TEST_F(MapMenuJourney, DISABLED_VehicleMenuPlaysVideoAndStartsATalk)
{
    ASSERT_TRUE(StartDemo());
    OperatorScreen screen(*this);
    ASSERT_TRUE(screen.OpenPage("Map"));
    // A click on the vehicle in the tree shows it on the map, named.
    const auto item = screen.TreeItem(kFirstVehicle);
    ASSERT_TRUE(item);
    Input().Click(item->CentreX(), item->CentreY());
    const auto onMap = WaitForText(kFirstVehicle, kMapArea);
    ASSERT_TRUE(onMap);
    const int x = onMap->CentreX();
    const int y = onMap->y - 12; // its icon, above the name

    ASSERT_TRUE(screen.ChooseFromMenu(x, y, "Video"));
    ASSERT_TRUE(Record().WaitFor(Kind("live-open", {{"device", Server().FirstDevice()}}))) << Record().Tail();
    ASSERT_TRUE(screen.ChooseFromMenu(x, y, "Talk"));
    EXPECT_TRUE(Record().WaitFor(Kind("talkback-open", {{"device", Server().FirstDevice()}}))) << Record().Tail();
}

} // namespace
