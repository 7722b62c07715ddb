// Live video from the device tree: a double click on a vehicle, a channel
// dragged onto a chosen cell.
#include "tarvenor/tests/journey/journey_steps.h"
#include "testsupport/eventually.h"
#include "testsupport/journey/program_process.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace journey;

class TreeVideoJourney : public JourneyTest {};

// Of the four cells, only the chosen one holds the channel.
void ExpectTitleOnlyIn(JourneyTest& journey, const std::vector<ScreenRect>& cells, size_t chosen,
                       const std::string& channel)
{
    for (size_t i = 0; i < cells.size(); ++i) {
        const bool shown = journey.Text().Find(journey.Shot(TitleStrip(cells[i])), channel).has_value();
        EXPECT_EQ(shown, i == chosen) << "cell " << i << " and " << channel;
    }
}

TEST_F(TreeVideoJourney, ChannelDraggedOntoAChosenCellPlaysThere)
{
    ASSERT_TRUE(StartDemo());
    OperatorScreen screen(*this);
    ASSERT_TRUE(DragChannelOntoCell(*this, screen, "CH2", 4));
    // Setting 17 is off: the sub stream (1).
    const auto open = Record().WaitFor(LiveOpen(Server().FirstDevice(), 1));
    ASSERT_TRUE(open) << Record().Tail();
    EXPECT_EQ((*open)["stream"].asInt(), 1);
    const std::vector<ScreenRect> cells = screen.Cells();
    ASSERT_TRUE(WaitForText("CH2", TitleStrip(cells[4])));
    ExpectTitleOnlyIn(*this, cells, 4, "CH2");
    EXPECT_TRUE(WaitForMovingPictures(cells[4])) << "the chosen cell plays";
    for (const size_t idle : {0u, 3u, 5u})
        EXPECT_FALSE(ShowsMovingPictures(cells[idle])) << "cell " << idle << " stays empty";
    EXPECT_EQ(Record().Count(Kind("live-open")), 1u) << "one stream, for the dragged channel";
}

// The vehicle's double click opens each of its channels in a cell.
TEST_F(TreeVideoJourney, DoubleClickOnAVehicleOpensItsFourCellsAndClosingEndsTheirStreams)
{
    // Setting 17 on: video opened from the tree takes the main stream (0).
    ASSERT_TRUE(SetIniValue(ProgramProcess::UserFolder() + "/config.ini", "CONFIG", "DRAGMAINSTREAM", "1"));
    ASSERT_TRUE(StartDemo());
    OperatorScreen screen(*this);
    ASSERT_TRUE(screen.OpenPage("Video"));
    ASSERT_TRUE(Eventually([&] { return screen.Cells().size() >= 4; }));
    const auto vehicle = screen.TreeItem(kFirstVehicle);
    ASSERT_TRUE(vehicle);
    Input().DoubleClick(vehicle->CentreX(), vehicle->CentreY());

    const std::string device = Server().FirstDevice();
    ASSERT_EQ(Server().FirstDeviceChannels(), 4);
    for (int channel = 0; channel < 4; ++channel) {
        const auto open = Record().WaitFor(LiveOpen(device, channel));
        ASSERT_TRUE(open) << "channel " << channel << "\n" << Record().Tail();
        EXPECT_EQ((*open)["stream"].asInt(), 0) << "channel " << channel;
    }
    EXPECT_EQ(Record().Count(Kind("live-open")), 4u) << "one request per channel";
    const std::vector<ScreenRect> cells = screen.Cells();
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(WaitForMovingPictures(cells[i])) << "cell " << i;

    // A cell's menu closes every cell of the vehicle.
    ASSERT_TRUE(screen.ChooseFromMenu(cells[0].CentreX(), cells[0].CentreY(), "Close all channels"));
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_TRUE(Record().WaitFor(LiveClose(device, channel))) << "channel " << channel;
    EXPECT_EQ(Record().Count(Kind("live-close")), 4u) << "one end per channel";
}

} // namespace
