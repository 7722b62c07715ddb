// The track page as the operator uses it: the vehicle chosen with the
// picker above the device tree, a search of today's track, and its playback.
#include "tarvenor/tests/journey/journey_steps.h"
#include "testsupport/eventually.h"

#include <gtest/gtest.h>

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
constexpr ScreenRect kTrackControls{0, 70, 246, 620};
constexpr ScreenRect kTrackPointRows{330, 704, 1240, 350};
// The list's row of the point the playback stands on: its ground, looked
// for in a column of the "No." cells right of their numbers.
constexpr Rgb kCurrentRowGround{222, 242, 255};
constexpr int kNumberColumn = 70;
constexpr int kNumberWidth = 80;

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

    // The playback starts with the points and moves on along them.
    std::optional<int> first;
    ASSERT_TRUE(Eventually([&] { return (first = CurrentPoint(*this)).has_value(); }, 30s))
        << "no point of the list is the playback's";
    EXPECT_TRUE(Eventually([&] {
        const std::optional<int> now = CurrentPoint(*this);
        return now && *now > *first;
    }, 30s)) << "the playback stays at point " << *first;
}

} // namespace
