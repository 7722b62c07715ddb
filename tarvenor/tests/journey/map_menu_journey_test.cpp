// The map's vehicle menu: video and talk.
#include "tarvenor/tests/journey/journey_steps.h"
#include "testsupport/eventually.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace journey;
using namespace std::chrono_literals;

class MapMenuJourney : public JourneyTest {};

// The map page: the map right of the tree and above the event pane, the
// preview's column of four cells right of the map.
constexpr ScreenRect kMapArea{260, 70, 1240, 740};
constexpr ScreenRect kPreviewColumn{1504, 120, 416, 940};

ScreenRect Padded(const ScreenRect& r, int by) { return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }

// The places where the picture changed from before (a picture of the same
// area): boxes around groups of neighbouring blocks in which enough pixels
// changed to be something drawn.
std::vector<ScreenRect> ChangedPlaces(const ScreenImage& before, const ScreenImage& after)
{
    constexpr int kBlock = 16;
    constexpr int kThreshold = 40;
    constexpr int kMinPixels = 6;
    const auto brightness = [](Rgb c) { return (c.r * 30 + c.g * 59 + c.b * 11) / 100; };
    const int columns = (after.Width() + kBlock - 1) / kBlock, rows = (after.Height() + kBlock - 1) / kBlock;
    std::vector<int> changed(static_cast<size_t>(columns * rows));
    for (int y = 0; y < after.Height(); ++y)
        for (int x = 0; x < after.Width(); ++x)
            if (std::abs(brightness(after.At(x, y)) - brightness(before.At(x, y))) > kThreshold)
                ++changed[static_cast<size_t>(y / kBlock * columns + x / kBlock)];
    std::vector<ScreenRect> places;
    std::vector<bool> seen(changed.size());
    const ScreenRect origin = after.Origin();
    for (int start = 0; start < columns * rows; ++start) {
        if (seen[static_cast<size_t>(start)] || changed[static_cast<size_t>(start)] < kMinPixels)
            continue;
        // The group: blocks that touch, sides or corners.
        int left = columns, top = rows, right = -1, bottom = -1;
        std::vector<int> open{start};
        seen[static_cast<size_t>(start)] = true;
        while (!open.empty()) {
            const int at = open.back();
            open.pop_back();
            const int bx = at % columns, by = at / columns;
            left = std::min(left, bx);
            right = std::max(right, bx);
            top = std::min(top, by);
            bottom = std::max(bottom, by);
            for (int ny = std::max(0, by - 1); ny <= std::min(rows - 1, by + 1); ++ny)
                for (int nx = std::max(0, bx - 1); nx <= std::min(columns - 1, bx + 1); ++nx) {
                    const size_t next = static_cast<size_t>(ny * columns + nx);
                    if (!seen[next] && changed[next] >= kMinPixels) {
                        seen[next] = true;
                        open.push_back(static_cast<int>(next));
                    }
                }
        }
        places.push_back({origin.x + left * kBlock, origin.y + top * kBlock, (right - left + 1) * kBlock,
                          (bottom - top + 1) * kBlock});
    }
    return places;
}

// The vehicle's name where something new was drawn on the map.
std::optional<ScreenRect> NameOnMap(JourneyTest& journey, const ScreenImage& before, const std::string& vehicle)
{
    std::optional<ScreenRect> name;
    Eventually(
        [&] {
            for (const ScreenRect& place : ChangedPlaces(before, journey.Shot(kMapArea)))
                if ((name = journey.Text().Find(journey.Shot(Padded(place, 24).Within(kMapArea)), vehicle)))
                    return true;
            return false;
        },
        30s);
    return name;
}

TEST_F(MapMenuJourney, VehicleMenuPlaysVideoAndStartsATalk)
{
    ASSERT_TRUE(OperatorTicksVehiclesHimself());
    // The map over the fleet: at the world's zoom the demo's areas and
    // points would stand on the vehicle's name.
    ASSERT_TRUE(StartDemo({"--map-view", "fleet"}));
    const std::string device = Server().FirstDevice();
    OperatorScreen screen(*this);
    ASSERT_TRUE(screen.OpenPage("Map"));
    const auto map = SteadyMap(*this, kMapArea);
    ASSERT_TRUE(map) << "the map page shows no map";
    const std::vector<ScreenRect> cells = FindEmptyCells(Shot(kPreviewColumn));
    ASSERT_EQ(cells.size(), 4u) << "the preview's cells beside the map";

    // A tick in the tree puts the vehicle on the map, named under its icon.
    ASSERT_TRUE(screen.TickTreeItem(kFirstVehicle));
    const auto name = NameOnMap(*this, *map, kFirstVehicle);
    ASSERT_TRUE(name) << "no " << kFirstVehicle << " came onto the map";
    // It drives, jumping from corner to corner of its square.
    const auto chooseOnVehicle = [&](const std::vector<std::string>& path) {
        const auto onlyIcon = [](const std::vector<ScreenRect>& icons) {
            return icons.size() == 1 ? std::optional<ScreenRect>(icons.front()) : std::nullopt;
        };
        return ChooseOnMovingVehicle(*this, screen, kMapArea, onlyIcon, 0, path);
    };

    // Video, its first channel: a live stream, playing in a cell of the preview.
    ASSERT_TRUE(chooseOnVehicle({"Video", "CH1"})) << "the vehicle's menu";
    const auto open = Record().WaitFor(LiveOpen(device, 0));
    ASSERT_TRUE(open) << Record().Tail();
    const auto title = WaitForText(kFirstVehicle, kPreviewColumn);
    ASSERT_TRUE(title) << "no cell took the channel";
    const auto cell = std::find_if(cells.begin(), cells.end(), [&](const ScreenRect& c) {
        return TitleStrip(c).Contains(title->CentreX(), title->CentreY());
    });
    ASSERT_NE(cell, cells.end()) << "the title at " << *title << " heads no cell";
    EXPECT_TRUE(WaitForMovingPictures(*cell)) << "the cell at " << *cell << " plays";
    EXPECT_EQ(Record().Count(Kind("live-open")), 1u) << "one stream, for the chosen channel";

    // Talk: a talkback session with the vehicle's device, shown on the voice page.
    ASSERT_TRUE(chooseOnVehicle({"Talk"})) << "the vehicle's menu";
    EXPECT_TRUE(Record().WaitFor(Kind("talkback-open", {{"device", device}}))) << Record().Tail();
    EXPECT_TRUE(WaitForText("Talking", kCameraPane)) << "the voice page shows the call";
}

} // namespace
