// What a playing cell offers: recording and capture into the media list,
// the channel's colour on the device, the picture's orientation.
#include "tarvenor/tests/journey/journey_steps.h"
#include "testsupport/eventually.h"
#include "testsupport/journey/program_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// The media list under the bottom tabs.
constexpr ScreenRect kMediaList{246, 870, 1256, 200};

// The text of the media list's row that shows kind in its type column,
// without blanks (OCR may split a path at an underscore).
std::string MediaListRow(JourneyTest& journey, const std::string& kind)
{
    const auto found = journey.WaitForText(kind, kMediaList);
    if (!found)
        return {};
    std::string row = journey.Text().Text(journey.Shot({kMediaList.x, found->y - 4, kMediaList.width, found->height + 8}));
    std::erase(row, ' ');
    return row;
}

TEST_F(CellMenuJourney, RecordingAndCaptureShowInTheMediaList)
{
    OperatorScreen screen(*this);
    OpenFirstChannelInFirstCell(*this, screen);
    const ScreenRect cell = screen.Cells()[0];
    ASSERT_TRUE(screen.ChooseFromMenu(cell.CentreX(), cell.CentreY(), "Start recording"));

    // A recording file appears below the recordings folder and grows.
    std::map<std::string, uintmax_t> before;
    ASSERT_TRUE(Eventually([&] {
        before = UserFiles(".zrec");
        return !before.empty() && before.begin()->second > 0;
    }));
    const std::string recording = before.begin()->first;
    EXPECT_TRUE(Eventually([&] { return UserFiles(".zrec")[recording] > before[recording]; })) << recording;
    ASSERT_TRUE(screen.ClickText("Media list", kBottomTabs));
    // The file column shows the path from its start: the recordings folder
    // (OCR may misread the device's digits after it).
    const std::string folder = "/RecFile/";
    ASSERT_NE(recording.find(folder), std::string::npos) << recording;
    std::string row;
    EXPECT_TRUE(Eventually([&] {
        row = MediaListRow(*this, "Recording");
        return row.find(folder) != std::string::npos;
    })) << "listed: " << row << "\nwritten: " << recording;

    // The toolbar's CAP button (its tooltip: "Pictures") copies the focused
    // cell's picture as a bitmap into the captures folder below HOME.
    const std::map<std::string, uintmax_t> earlier = UserFiles(".BMP");
    const auto capture = screen.ViewToolbarButton("Pictures");
    ASSERT_TRUE(capture) << "no toolbar button shows the tip Pictures";
    Input().Click(capture->CentreX(), capture->CentreY());
    std::string picture;
    ASSERT_TRUE(Eventually([&] {
        for (const auto& [file, size] : UserFiles(".BMP"))
            if (!earlier.count(file) && size > 0)
                picture = file;
        return !picture.empty();
    }));
    std::ifstream in(picture, std::ios::binary);
    char magic[2] = {};
    in.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "BM") << picture;
    const fs::path home = std::getenv("HOME");
    const std::string captures = "/" + fs::relative(picture, home).begin()->string() + "/";
    EXPECT_TRUE(Eventually([&] {
        row = MediaListRow(*this, "Pictures");
        return row.find(captures) != std::string::npos;
    })) << "listed: " << row << "\nwritten: " << picture;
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
