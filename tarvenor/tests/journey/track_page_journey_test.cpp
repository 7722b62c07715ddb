// The track page as the operator uses it: the vehicle chosen with the
// picker above the device tree, a search of today's track, and its playback
// drawn on the page's map.
#include "tarvenor/tests/journey/journey_steps.h"
#include "testsupport/eventually.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

using namespace journey;
using namespace std::chrono_literals;

class TrackPageJourney : public JourneyTest {};

// The picker above the device tree, and the list it drops below itself.
constexpr ScreenRect kTreePicker{0, 70, 220, 22};
constexpr ScreenRect kTreePickerList{0, 86, 300, 60};
constexpr int kPickerRowHeight = 24;
// The track page's left column, and the rows of its track point list.
constexpr ScreenRect kTrackControls{0, 70, 246, 580};
constexpr ScreenRect kTrackPointRows{330, 704, 1240, 350};
// The list's row of the point the playback stands on: its ground, looked
// for in a column of the "No." cells right of their numbers.
constexpr Rgb kCurrentRowGround{222, 242, 255};
constexpr int kNumberColumn = 70;
constexpr int kNumberWidth = 80;
// The page's map and the colour of a track line on it. The map opens on the
// whole world, where a day's track is a dot.
constexpr ScreenRect kTrackMap{250, 75, 1320, 600};
constexpr Rgb kTrackLine{0x1E, 0x64, 0xFF};
// The playback speed slider, whose slowest end (Home) plays a point a second.
constexpr int kSlowestSpeedX = 84;
constexpr int kSlowestSpeedY = 516;
// A line along the route: this many pixels of the line's colour at least,
// reaching this far across the map.
constexpr int kLinePixels = 150;
constexpr int kLineReach = 50;
// A marker's icon and name moved: this share of the map's pixels changed
// (the icon alone covers some 600 of its 790 000).
constexpr double kMarkerMoveShare = 0.0008;

// Whether the map shows a drawn line of the track's colour.
bool TrackLineDrawn(const ScreenImage& map)
{
    int count = 0;
    int left = map.Width(), right = -1, top = map.Height(), bottom = -1;
    for (int y = 0; y < map.Height(); ++y)
        for (int x = 0; x < map.Width(); ++x)
            if (map.At(x, y) == kTrackLine) {
                ++count;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return count >= kLinePixels && std::max(right - left, bottom - top) >= kLineReach;
}

std::string Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// The number of the point the playback stands on, read from the list's
// highlighted row.
std::optional<int> CurrentPoint(JourneyTest& journey)
{
    const ScreenImage rows = journey.Shot(kTrackPointRows);
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < rows.Height(); ++y) {
        if (rows.At(kNumberColumn, y) == kCurrentRowGround) {
            top = top < 0 ? y : top;
            bottom = y + 1;
        } else if (top >= 0) {
            break;
        }
    }
    if (top < 0)
        return std::nullopt;
    const std::string text = journey.Text().Text(rows.Crop({0, top, kNumberWidth, bottom - top}));
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str())
        return std::nullopt;
    return static_cast<int>(number);
}

TEST_F(TrackPageJourney, AVehiclePickedAboveTheTreeHasItsTrackOfTodayFoundAndPlayed)
{
    // A point every ten minutes: today's track is a short list.
    ASSERT_TRUE(StartDemo({"--track-interval", "600"}));
    OperatorScreen screen(*this);

    // The picker above the tree lists the vehicles whose names hold what was
    // typed; the row clicked is the track page's vehicle too.
    Input().Click(kTreePicker.CentreX(), kTreePicker.CentreY());
    Input().Type("V10003");
    // The list is refilled at every key; the vehicle heads it once the whole
    // name was typed.
    // The list's "V" over its white ground reads as other letters at times;
    // the numbers identify the row.
    std::optional<ScreenRect> row;
    ASSERT_TRUE(Eventually([&] {
        for (const ScreenWord& word : Text().Read(Shot(kTreePickerList)))
            if (word.text.find("10003(10003)") != std::string::npos &&
                word.rect.y < kTreePickerList.y + kPickerRowHeight)
                row = word.rect;
        return row.has_value();
    }, 20s)) << "the picker lists no V10003 first";
    Input().Click(row->CentreX(), row->CentreY());
    ASSERT_TRUE(screen.OpenPage("Track"));
    ASSERT_TRUE(WaitForText("V10003(10003)", kTrackControls, 20s)) << "the track page's vehicle is not the one picked";

    // Today (the page's default range): the list fills with today's points.
    ASSERT_TRUE(screen.ClickText("Apply", kTrackControls));
    ASSERT_TRUE(WaitForText(Today(), kTrackPointRows, 30s)) << "no track point of today";
    // The operator slows the playback down (the speed slider's slowest end)
    // and turns the wheel over the map until the track's line shows: the map
    // keeps the moving marker of the playback in view.
    Input().Click(kSlowestSpeedX, kSlowestSpeedY);
    Input().Key("Home");
    EXPECT_TRUE(Eventually([&] {
        if (TrackLineDrawn(Shot(kTrackMap)))
            return true;
        Input().Click(kTrackMap.CentreX(), kTrackMap.CentreY(), kWheelForward);
        return false;
    }, 60s)) << "no track line on the map";
    // Once the map has drawn what it has, the moving marker is what changes
    // on it: its icon and name leave their place for the next point's (after
    // a stop, which the playback stands still at, a point a second).
    const std::optional<ScreenImage> drawn = SteadyMap(*this, kTrackMap);
    ASSERT_TRUE(drawn) << "the map does not settle";
    EXPECT_TRUE(Eventually([&] { return Shot(kTrackMap).ChangedShare(*drawn) >= kMarkerMoveShare; }, 60s))
        << "the vehicle's marker stays where it was";

    // The list follows the playback along the points.
    std::optional<int> first;
    ASSERT_TRUE(Eventually([&] { return (first = CurrentPoint(*this)).has_value(); }, 30s))
        << "no point of the list is the playback's";
    EXPECT_TRUE(Eventually([&] {
        const std::optional<int> now = CurrentPoint(*this);
        return now && *now > *first;
    }, 30s)) << "the playback stays at point " << *first;
}

} // namespace
