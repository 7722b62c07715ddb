// What a playing cell offers: recording and capture into the media list,
// the channel's colour on the device, the picture's orientation.
#include "tarvenor/tests/journey/journey_steps.h"
#include "testsupport/eventually.h"
#include "testsupport/journey/program_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace {

using namespace journey;
namespace fs = std::filesystem;

class CellMenuJourney : public JourneyTest {};

// Files below the user's folders (HOME and the XDG ones) with that extension, and their sizes.
std::map<std::string, uintmax_t> UserFiles(const std::string& extension)
{
    std::map<std::string, uintmax_t> files;
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
        const char* folder = std::getenv(variable);
        std::error_code error;
        if (!folder || !fs::is_directory(folder, error))
            continue;
        for (auto it = fs::recursive_directory_iterator(folder, error); it != fs::recursive_directory_iterator();
             it.increment(error))
            if (it->is_regular_file(error) && it->path().extension() == extension)
                files[it->path().string()] = it->file_size(error);
    }
    return files;
}

// A channel of the first vehicle playing in the first cell.
void OpenFirstChannelInFirstCell(JourneyTest& journey, OperatorScreen& screen)
{
    ASSERT_TRUE(journey.StartDemo());
    ASSERT_TRUE(DragChannelOntoCell(journey, screen, "CH1", 0));
    ASSERT_TRUE(journey.Record().WaitFor(LiveOpen(journey.Server().FirstDevice(), 0)));
    ASSERT_TRUE(journey.WaitForMovingPictures(screen.Cells()[0]));
}

// Waits for the cell menu's recording entry and the capture button to
// reach the recorder and the captures folder, and for pictures on screen.
TEST_F(CellMenuJourney, DISABLED_RecordingAndCaptureShowInTheMediaList)
{
    OperatorScreen screen(*this);
    OpenFirstChannelInFirstCell(*this, screen);
    const ScreenRect cell = screen.Cells()[0];
    ASSERT_TRUE(screen.ChooseFromMenu(cell.CentreX(), cell.CentreY(), "Start recording"));

    // A recording file appears in the user's folders and grows.
    std::map<std::string, uintmax_t> before;
    ASSERT_TRUE(Eventually([&] {
        before = UserFiles(".grec");
        return !before.empty() && before.begin()->second > 0;
    }));
    const std::string recording = before.begin()->first;
    EXPECT_TRUE(Eventually([&] { return UserFiles(".grec")[recording] > before[recording]; })) << recording;
    ASSERT_TRUE(screen.ClickText("Media list", kBottomTabs));
    EXPECT_TRUE(WaitForText(fs::path(recording).filename().string(), {246, 870, 1256, 200}));

    // The capture button writes a picture of the focused cell.
    const size_t pictures = UserFiles(".jpg").size();
    ASSERT_TRUE(screen.ClickText("CAP", {kViewArea.x, kViewArea.y, kViewArea.width, 34}));
    ASSERT_TRUE(Eventually([&] { return UserFiles(".jpg").size() > pictures; }));
    EXPECT_TRUE(WaitForText("jpg", {246, 870, 1256, 200})) << "the capture in the media list";
}

// Waits for the colour page's records to reach the focused cell's device.
TEST_F(CellMenuJourney, DISABLED_ColourSliderSetsTheChannelsColourOnTheDevice)
{
    OperatorScreen screen(*this);
    OpenFirstChannelInFirstCell(*this, screen);
    ASSERT_TRUE(screen.ClickText("Colour", kCameraPane));
    // The first row: brightness, its slider left of its number.
    const auto number = WaitForText("128", kCameraPane);
    ASSERT_TRUE(number);
    const int row = number->CentreY();
    const int sliderLeft = kCameraPane.x + 40;
    const int sliderRight = number->x - 14;
    Input().Drag((sliderLeft + sliderRight) / 2, row, sliderLeft + (sliderRight - sliderLeft) * 9 / 10, row);
    // The number the page shows now is what the device gets.
    std::string shown;
    ASSERT_TRUE(Eventually([&] {
        shown = Text().Text(Shot({number->x - 4, number->y - 4, number->width + 24, number->height + 8}));
        return !shown.empty() && shown != "128";
    }));
    const auto sent = Record().WaitFor(Kind("command", {{"type", 2}, {"command", 50},
                                                        {"device", Server().FirstDevice()}, {"channel", 0}}));
    ASSERT_TRUE(sent) << Record().Tail();
    EXPECT_EQ((*sent)["colors"][0].asInt(), std::atoi(shown.c_str()));
}

// Waits for the cell's orientation entries and for pictures on screen.
TEST_F(CellMenuJourney, DISABLED_MirrorTurnsThePictureLeftToRight)
{
    OperatorScreen screen(*this);
    OpenFirstChannelInFirstCell(*this, screen);
    const ScreenRect cell = screen.Cells()[0];
    const ScreenImage before = Shot(cell);
    ASSERT_TRUE(screen.ChooseFromMenu(cell.CentreX(), cell.CentreY(), "Mirror horizontally"));
    // The test pattern's bars stand still: the mirrored picture matches the
    // earlier one turned over far better than the earlier one itself.
    ASSERT_TRUE(Eventually([&] {
        const ScreenImage now = Shot(cell);
        return now.ChangedShare(before.Mirrored()) < 0.25 && now.ChangedShare(before) > 0.4;
    }));
}

} // namespace
