// The real-time vehicle list under the map as the operator uses it: a click
// on a vehicle's row centres the map on the vehicle and selects it in the
// device tree.
#include "tarvenor/tests/journey/journey_steps.h"
#include "testsupport/eventually.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace {

using namespace journey;
using namespace std::chrono_literals;

class RealTimeListJourney : public JourneyTest {};

// The map page's map, right of the tree and above the event pane; the
// vehicle list's first row, its name cell, under the event pane's tabs.
constexpr ScreenRect kMapPane{248, 72, 1252, 740};
constexpr ScreenRect kFirstRowName{250, 894, 78, 14};
// The map's centre, where the clicked vehicle's icon (red, the only vehicle
// on the map) comes to stand.
constexpr ScreenRect kMapCentre{kMapPane.x + kMapPane.width / 2 - 20, kMapPane.y + kMapPane.height / 2 - 20, 40, 40};
constexpr int kIconPixels = 30;
constexpr int kNamePixels = 20;
// The tree's selection ground.
constexpr Rgb kSelected{49, 106, 197};
const std::string kClickedVehicle = "V10003";
const std::string kOtherVehicle = "V10007";

int RedPixels(const ScreenImage& image)
{
    int count = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const Rgb c = image.At(x, y);
            count += c.r > 180 && c.g < 90 && c.b < 90 ? 1 : 0;
        }
    return count;
}

// Pixels of writing on a light ground.
int InkPixels(const ScreenImage& image)
{
    int count = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const Rgb c = image.At(x, y);
            count += c.r + c.g + c.b < 500 ? 1 : 0;
        }
    return count;
}

TEST_F(RealTimeListJourney, AClickedRowCentresTheMapOnItsVehicleAndSelectsItInTheTree)
{
    ASSERT_TRUE(OperatorTicksVehiclesHimself());
    ASSERT_TRUE(StartDemo());
    OperatorScreen screen(*this);
    ASSERT_TRUE(screen.OpenPage("Map"));
    const std::optional<ScreenRect> item = screen.TreeItem(kClickedVehicle);
    ASSERT_TRUE(item);
    const auto selectedInTree = [&] { return ShareOf(Shot(*item), kSelected) > 0.3; };
    // Listed and on the map; the tree's selection then moves to another vehicle.
    ASSERT_TRUE(screen.TickTreeItem(kClickedVehicle));
    // The only row, the ticked vehicle's.
    ASSERT_TRUE(Eventually([&] { return InkPixels(Shot(kFirstRowName)) >= kNamePixels; }, 30s))
        << "the vehicle list does not list " << kClickedVehicle;
    const ScreenRect row = kFirstRowName;
    const std::optional<ScreenRect> other = screen.TreeItem(kOtherVehicle);
    ASSERT_TRUE(other);
    Input().Click(other->CentreX(), other->CentreY());
    ASSERT_TRUE(Eventually([&] { return !selectedInTree(); }, 10s));
    // The map loaded and drawn, so that where it starts is seen.
    ASSERT_TRUE(SteadyMap(*this, kMapPane)) << "the map does not show";
    EXPECT_LT(RedPixels(Shot(kMapCentre)), kIconPixels) << "the map starts centred elsewhere";

    // The screen the click met, kept with the one after it when the click
    // shows no effect: whether the row, a window over it or the map changed.
    const ScreenImage beforeClick = Shot();
    Input().Click(row.CentreX(), row.CentreY());
    EXPECT_TRUE(Eventually([&] { return RedPixels(Shot(kMapCentre)) >= kIconPixels; }, 15s))
        << "the map is not centred on " << kClickedVehicle;
    EXPECT_TRUE(Eventually(selectedInTree, 10s)) << "the tree does not select " << kClickedVehicle;
    if (HasFailure()) {
        Keep(beforeClick, "before-click");
        Keep(Shot(), "after-click");
    }
}

} // namespace
