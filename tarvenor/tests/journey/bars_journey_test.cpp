// The bottom bar's toggles as the operator uses them: on the track page the
// event button hides and shows the track information panel. The pages on the
// way are laid out with room for every control: the toolkit warns of none,
// and the program prints nothing on its terminal.
#include "tarvenor/tests/journey/journey_steps.h"
#include "testsupport/eventually.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace journey;
using namespace std::chrono_literals;

class BarsJourney : public JourneyTest {};

// The bottom bar along the screen's foot; its event button stands 360 pixels
// left of the bar's right end.
constexpr ScreenRect kEventButtonReach{1500, 1060, 160, 18};
// The track page's information panel: its tabs and list under the map.
constexpr ScreenRect kTrackInfo{246, 670, 1340, 60};
// The record page's search button under its condition groups.
constexpr ScreenRect kRecordSearchButton{0, 440, 246, 260};

std::string LinesText(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

// The button's picture: the dark arrow on the light bar, and a few pixels
// round it.
std::optional<ScreenRect> EventButton(JourneyTest& journey)
{
    constexpr int kDark = 300; // r + g + b
    constexpr int kMargin = 4;
    const ScreenImage image = journey.Shot(kEventButtonReach);
    int left = -1, right = -1;
    for (int x = 0; x < image.Width(); ++x)
        for (int y = 0; y < image.Height(); ++y) {
            const Rgb c = image.At(x, y);
            if (c.r + c.g + c.b < kDark) {
                left = left < 0 ? x : left;
                right = x;
                break;
            }
        }
    if (left < 0)
        return std::nullopt;
    return ScreenRect{kEventButtonReach.x + left - kMargin, kEventButtonReach.y, right - left + 1 + 2 * kMargin,
                      kEventButtonReach.height};
}

// The tip the button shows while the pointer rests on it: beside the
// pointer, above the bar's foot.
bool ButtonTipReads(JourneyTest& journey, const ScreenRect& button, const std::string& words)
{
    OperatorScreen screen(journey);
    journey.Input().MoveTo(button.CentreX() - 2, button.CentreY() - 2);
    journey.Input().MoveTo(button.CentreX(), button.CentreY());
    const bool read = screen.TipInAreaReads({button.CentreX(), button.y - 20, 360, 30}, words);
    if (!read)
        journey.Keep(journey.Shot(), "tip-not-read");
    // The pointer leaves, the tip goes.
    journey.Input().MoveTo(960, 540);
    return read;
}

TEST_F(BarsJourney, OnTheTrackPageTheEventButtonHidesAndShowsTheTrackInformation)
{
    ASSERT_TRUE(StartDemo());
    OperatorScreen screen(*this);
    ASSERT_TRUE(screen.OpenPage("Playback"));
    ASSERT_TRUE(WaitForText("Apply", kRecordSearchButton)) << "the record page shows its conditions";
    ASSERT_TRUE(screen.OpenPage("Track"));
    ASSERT_TRUE(WaitForText("Track points", kTrackInfo)) << "the track page opens with its information panel";
    const std::optional<ScreenRect> button = EventButton(*this);
    ASSERT_TRUE(button) << "no event button on the bottom bar";
    ASSERT_TRUE(ButtonTipReads(*this, *button, "Hide the event pane"))
        << button->x << "," << button->y << " " << button->width << "x" << button->height;

    // Hidden: the panel's tabs and headings are gone.
    Input().Click(button->CentreX(), button->CentreY());
    ASSERT_TRUE(Eventually([&] {
        const ScreenImage strip = Shot(kTrackInfo);
        return !Text().Find(strip, "Track points") && !Text().Find(strip, "Time");
    }, 10s)) << "the information panel stays";
    EXPECT_TRUE(ButtonTipReads(*this, *button, "Show the event pane"));

    // Shown again by the same button.
    Input().Click(button->CentreX(), button->CentreY());
    EXPECT_TRUE(WaitForText("Track points", kTrackInfo, 10s)) << "the information panel does not come back";
    EXPECT_TRUE(ButtonTipReads(*this, *button, "Hide the event pane"));

    const std::vector<std::string> warnings = ProgramProcess::ToolkitWarnings();
    EXPECT_TRUE(warnings.empty()) << LinesText(warnings);
    const std::vector<std::string> printed = Program().Printed();
    EXPECT_TRUE(printed.empty()) << LinesText(printed);
}

} // namespace
