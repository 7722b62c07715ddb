// What a playing cell offers: recording and capture into the media list,
// the channel's colour on the device, the picture's orientation.
#include "tarvenor/tests/journey/journey_steps.h"
#include "testsupport/eventually.h"
#include "testsupport/journey/program_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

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

// The media list under the bottom tabs, down to the status bar.
constexpr ScreenRect kMediaList{246, 870, 1256, kEventPaneRows.Bottom() - 870};

// The text of the media list's row that shows kind in its type column,
// without blanks and underscores (OCR may split a path at an underscore,
// or drop it).
std::string MediaListRow(JourneyTest& journey, const std::string& kind)
{
    const auto found = journey.WaitForText(kind, kMediaList);
    if (!found)
        return {};
    std::string row = journey.Text().Text(journey.Shot({kMediaList.x, found->y - 4, kMediaList.width, found->height + 8}));
    // OCR drops blanks and underscores or reads them as either.
    std::erase(row, ' ');
    std::erase(row, '_');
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
    std::string captures = "/" + fs::relative(picture, home).begin()->string() + "/";
    std::erase(captures, '_');
    EXPECT_TRUE(Eventually([&] {
        row = MediaListRow(*this, "Pictures");
        return row.find(captures) != std::string::npos;
    })) << "listed: " << row << "\nwritten: " << picture;
}

// The colour page sits behind the camera pane's "Colour" tab; its first
// row is brightness, which the device takes second (after exposure).
TEST_F(CellMenuJourney, ColourSliderSetsTheChannelsColourOnTheDevice)
{
    OperatorScreen screen(*this);
    OpenFirstChannelInFirstCell(*this, screen);
    ASSERT_TRUE(screen.ClickTextInStrips("Colour", kCameraTabs));
    // The first row: brightness, its slider left of its number.
    const auto number = screen.TextInStrips("128", kCameraPane);
    ASSERT_TRUE(number);
    const int row = number->CentreY();
    const int sliderLeft = kCameraPane.x + 40;
    const int sliderRight = number->x - 14;
    Input().Drag((sliderLeft + sliderRight) / 2, row, sliderLeft + (sliderRight - sliderLeft) * 9 / 10, row);

    // The number the page shows is what the device got last for the channel.
    const ScreenRect box{number->x - 6, number->y - 4, number->width + 24, number->height + 8};
    const RecordMatch colour = Kind("command", {{"type", 2}, {"command", 50},
                                               {"device", Server().FirstDevice()}, {"channel", 0}});
    std::string shown;
    int sent = -1;
    EXPECT_TRUE(Eventually([&] {
        shown = Text().Text(Shot(box));
        const std::vector<Json::Value> records = Record().Matching(colour);
        sent = records.empty() ? -1 : records.back()["colors"][1].asInt();
        return shown != "128" && shown == std::to_string(sent);
    })) << "shown " << shown << ", sent " << sent << "\n" << Record().Tail();
}

// The still parts of a moving picture: a pixel counts as still when shots
// over about a second agree on it.
struct StillPicture {
    ScreenImage picture;
    std::vector<bool> still;
    bool At(int x, int y) const { return still[static_cast<size_t>(y) * picture.Width() + x]; }
};

constexpr int kSameBrightness = 24;

int Brightness(Rgb c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; }

StillPicture WatchStillParts(JourneyTest& journey, const ScreenRect& region)
{
    StillPicture watched{journey.Shot(region), {}};
    const ScreenImage& first = watched.picture;
    watched.still.assign(static_cast<size_t>(first.Width()) * first.Height(), true);
    ScreenImage previous = first;
    for (int look = 0; look < 6; ++look) {
        // The next picture the video brings (or the same after a moment).
        ScreenImage now = previous;
        Eventually(
            [&] {
                now = journey.Shot(region);
                return now.ChangedShare(previous) > 0;
            },
            std::chrono::milliseconds(150));
        previous = now;
        for (int y = 0; y < first.Height(); ++y)
            for (int x = 0; x < first.Width(); ++x)
                if (std::abs(Brightness(now.At(x, y)) - Brightness(first.At(x, y))) > kSameBrightness)
                    watched.still[static_cast<size_t>(y) * first.Width() + x] = false;
    }
    return watched;
}

// Whether the picture shows at (x, y) what `was` held at column wasX, give
// or take two pixels where the cell's edges were found.
bool Shows(const ScreenImage& now, int x, int y, const ScreenImage& was, int wasX)
{
    for (int dx = -2; dx <= 2; ++dx) {
        const int at = wasX + dx;
        if (at >= 0 && at < was.Width() &&
            std::abs(Brightness(now.At(x, y)) - Brightness(was.At(at, y))) <= kSameBrightness)
            return true;
    }
    return false;
}

// Over the still pixels that a mirror would change: the share the picture
// shows turned over, and the share it shows as it was.
struct MirrorEvidence {
    double turned = 0;
    double asBefore = 0;
    size_t pixels = 0;
};

MirrorEvidence CompareWithMirror(const StillPicture& before, const ScreenImage& now)
{
    MirrorEvidence evidence;
    const ScreenImage& was = before.picture;
    if (now.Width() != was.Width() || now.Height() != was.Height())
        return evidence;
    size_t turned = 0, asBefore = 0;
    const int w = was.Width();
    for (int y = 0; y < was.Height(); ++y)
        for (int x = 0; x < w; ++x) {
            const int across = w - 1 - x;
            if (!before.At(x, y) || !before.At(across, y) ||
                std::abs(Brightness(was.At(x, y)) - Brightness(was.At(across, y))) <= 2 * kSameBrightness)
                continue;
            ++evidence.pixels;
            turned += Shows(now, x, y, was, across) ? 1 : 0;
            asBefore += Shows(now, x, y, was, x) ? 1 : 0;
        }
    if (evidence.pixels) {
        evidence.turned = static_cast<double>(turned) / static_cast<double>(evidence.pixels);
        evidence.asBefore = static_cast<double>(asBefore) / static_cast<double>(evidence.pixels);
    }
    return evidence;
}

// The orientation commands stand in the cell menu's "Play" submenu, under
// "Picture", where the installation switched them on.
TEST_F(CellMenuJourney, MirrorTurnsThePictureLeftToRight)
{
    ASSERT_TRUE(SetIniValue(ProgramProcess::UserFolder() + "/config.ini", "CONFIG", "MirrorEnable", "1"));
    OperatorScreen screen(*this);
    OpenFirstChannelInFirstCell(*this, screen);
    const ScreenRect cell = screen.Cells()[0];
    const StillPicture before = WatchStillParts(*this, cell);
    Keep(before.picture, "before-mirror");
    // The test pattern's bars stand still and are not symmetric.
    ASSERT_GT(CompareWithMirror(before, before.picture).pixels, static_cast<size_t>(cell.width * cell.height / 20));

    ASSERT_TRUE(screen.ChooseFromMenuPath(cell.CentreX(), cell.CentreY(), {"Play", "Picture", "Mirror horizontally"}));
    MirrorEvidence evidence;
    EXPECT_TRUE(Eventually([&] {
        evidence = CompareWithMirror(before, Shot(cell));
        return evidence.turned > 0.9 && evidence.asBefore < 0.5;
    })) << "turned " << evidence.turned << ", as before " << evidence.asBefore << " of " << evidence.pixels;
}

} // namespace
