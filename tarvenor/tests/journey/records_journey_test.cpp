// From the device tree to a recording played on the record page.
#include "tarvenor/tests/journey/journey_steps.h"

#include <gtest/gtest.h>

namespace {

using namespace journey;

class RecordsJourney : public JourneyTest {};

// The record page: its conditions on the left, the files under the player.
constexpr ScreenRect kConditions{0, 40, 246, 400};
constexpr ScreenRect kPlayer{246, 60, 1020, 630};
constexpr ScreenRect kFileList{246, 740, 1674, 300};

// Waits for the tree's record playback to hand the vehicle to the record page
// and for pictures on screen.
TEST_F(RecordsJourney, DISABLED_TreeRecordPlaybackFindsAndPlaysTheVehiclesRecordings)
{
    ASSERT_TRUE(StartDemo());
    OperatorScreen screen(*this);
    const auto item = screen.TreeItem(kFirstVehicle);
    ASSERT_TRUE(item);
    ASSERT_TRUE(screen.ChooseFromMenu(item->CentreX(), item->CentreY(), "Play back recording"));
    // The record page has the vehicle.
    ASSERT_TRUE(WaitForText(kFirstVehicle, kConditions));
    ASSERT_TRUE(screen.ClickText("Apply", kConditions));
    const auto search = Record().WaitFor(Kind("record-search", {{"device", Server().FirstDevice()}}));
    ASSERT_TRUE(search) << Record().Tail();
    ASSERT_GT((*search)["files"].asInt(), 0);
    // The list shows the demo's files; the first plays.
    ASSERT_TRUE(screen.ClickText("Files", kFileList));
    const auto row = WaitForText("CH1", kFileList);
    ASSERT_TRUE(row) << "the demo's recordings listed";
    Input().DoubleClick(row->CentreX(), row->CentreY());
    EXPECT_TRUE(Record().WaitFor(Kind("playback-open", {{"device", Server().FirstDevice()}}))) << Record().Tail();
    EXPECT_TRUE(WaitForMovingPictures(kPlayer));
}

} // namespace
