// The track info pane's decisions: curve axes, bars, scales, tips, tabs, menu.
#include "tarvenor/track/info/track_info_rules.h"

#include <gtest/gtest.h>

namespace track_info_rules_test {

using namespace track_info_rules;

// The height goes into both ends of the scale so that the span always divides by ten. Height 128
// leaves 103, whose remainder 3 moves y0 from 20 to 23; yb is 123, the span 100 and the step
// exactly 10. At height 25 both ends meet at 20 and the step is 0.
TEST(TrackInfoRulesTest, GeometryKeepsTheScaleAMultipleOfTen)
{
    struct Case {
        int height;
        int y0;
    };
    // y0 = top + 20 + (height - 25) mod 10; yb = bottom - 5.
    for (const Case& c : {Case{125, 20}, Case{128, 23}, Case{134, 29}, Case{25, 20}}) {
        const CurveGeometry g = ComputeGeometry(0, 0, 530, c.height);
        EXPECT_EQ(g.x0, 20) << c.height;
        EXPECT_EQ(g.y0, c.y0) << c.height;
        EXPECT_EQ(g.yb, c.height - 5) << c.height;
        EXPECT_EQ(g.w, 500) << c.height;
        EXPECT_EQ((g.yb - g.y0) % 10, 0) << c.height;
        EXPECT_EQ(g.step, (g.yb - g.y0) / 10) << c.height;
    }
    // Offsets carry over; a window too small for a plot draws no grid.
    const CurveGeometry moved = ComputeGeometry(10, 40, 110, 165);
    // The last two arguments are the right and bottom edges, not a width and height: 110 - 10 - 30
    // leaves w at 70, and the bottom edge 165 less 5 gives yb 160.
    EXPECT_EQ(moved.x0, 30);
    EXPECT_EQ(moved.y0, 60);
    EXPECT_EQ(moved.yb, 160);
    EXPECT_EQ(moved.w, 70);
    const CurveGeometry tiny = ComputeGeometry(0, 0, 20, 10);
    // 20 - 30 would be negative, so the width is held at 0. Step 0 is what tells the grid to
    // return no lines.
    EXPECT_EQ(tiny.w, 0);
    EXPECT_EQ(tiny.step, 0);
    EXPECT_TRUE(SpeedGrid(tiny).empty());
}

// Ten lines are spaced one step apart, and y0 itself gets none: the first stands at 20 + 10 = 30.
// Speed labels fall by 20 from 180, so y0 stands for 200. Fuel labels are multiples of the scale
// step, here from 9 x 7 = 63 down to 0.
TEST(TrackInfoRulesTest, GridLinesRunFromBelowTheTopToTheBaseWithTheirLabels)
{
    const CurveGeometry g = ComputeGeometry(0, 0, 530, 125); // y0 20, yb 120, step 10
    const std::vector<GridLine> speed = SpeedGrid(g);
    ASSERT_EQ(speed.size(), 10u);
    EXPECT_EQ(speed.front().y, 30);
    EXPECT_EQ(speed.front().label, 180);
    EXPECT_EQ(speed[1].label, 160);
    EXPECT_EQ(speed.back().y, 120);
    EXPECT_EQ(speed.back().label, 0);
    const std::vector<GridLine> fuel = FuelGrid(g, 7);
    ASSERT_EQ(fuel.size(), 10u);
    EXPECT_EQ(fuel.front().label, 63);
    EXPECT_EQ(fuel.back().label, 0);
}

// Bars are measured upwards from the base in pixels. With 200 pixels for a full speed scale of
// 200, one unit is one pixel, and negative speeds give no bar instead of one below the base.
TEST(TrackInfoRulesTest, BarHeightsFollowTheScales)
{
    const CurveGeometry g = ComputeGeometry(0, 0, 530, 225); // 200 pixels of scale
    EXPECT_EQ(SpeedBarHeight(100, g), 100);
    EXPECT_EQ(SpeedBarHeight(200, g), 200);
    EXPECT_EQ(SpeedBarHeight(0, g), 0);
    EXPECT_EQ(SpeedBarHeight(-5, g), 0);
    // m = highest / 900 rounded up; 16000 with none known.
    EXPECT_EQ(FuelScaleStep(0), 16000);
    EXPECT_EQ(FuelScaleStep(-1), 16000);
    EXPECT_EQ(FuelScaleStep(900), 1);
    EXPECT_EQ(FuelScaleStep(901), 2);
    EXPECT_EQ(FuelScaleStep(90000), 100);
    // y0 stands for 10m litres, 1000m hundredths: half of it is half the scale.
    EXPECT_EQ(FuelBarHeight(50000, g, 100), 100);
    EXPECT_EQ(FuelBarHeight(100000, g, 100), 200);
    // The largest fuel value the word can hold does not overflow.
    EXPECT_EQ(FuelScaleStep(FuelOf(0xFFFFFFFFu)), 292);
    // 262143 x 200 / 292000 is 179.55, cut down to 179. The step is rounded up, which keeps the
    // highest fuel value inside the scale.
    EXPECT_EQ(FuelBarHeight(FuelOf(0xFFFFFFFFu), g, 292), 179);
    // Fuel sits above the low 14 bits of the word. Those are all set here to show that they don't
    // leak into the value.
    EXPECT_EQ(FuelOf((1205u << 14) | 0x3FFF), 1205);
}

// Reading stops at the first character that is not a digit, so the fraction is dropped and not
// rounded. Text without leading digits counts as speed 0, and a leading blank is skipped.
TEST(TrackInfoRulesTest, SpeedValueIsTheIntegerPartOfTheText)
{
    EXPECT_EQ(IntegerPart(L"63.5 km/h"), 63);
    EXPECT_EQ(IntegerPart(L" 7km/h"), 7);
    EXPECT_EQ(IntegerPart(L"0.9"), 0);
    EXPECT_EQ(IntegerPart(L"km/h"), 0);
    EXPECT_EQ(IntegerPart(L""), 0);
}

// With fewer points than columns the spacing is w / n, here 500 / 5 = 100, so the last bar stands
// at 420 and not at the right edge. The third argument is a point index and is included: 2 gives
// points 0, 1 and 2.
TEST(TrackInfoRulesTest, FewPointsSpreadOverThePlot)
{
    const CurveGeometry g = ComputeGeometry(0, 0, 530, 125); // w 500
    const std::vector<Bar> bars = BarPositions(g, 5, 4);
    ASSERT_EQ(bars.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(bars[static_cast<size_t>(i)].x, 20 + 100 * i);
        EXPECT_EQ(bars[static_cast<size_t>(i)].point, i);
    }
    // Only up to the played position, never past the last point.
    EXPECT_EQ(BarPositions(g, 5, 2).size(), 3u);
    EXPECT_EQ(BarPositions(g, 5, 99).size(), 5u);
    EXPECT_TRUE(BarPositions(g, 0, 10).empty());
}

// Column c shows point c x n / w, here every tenth one. The last column, 499, shows 4990, so
// points 4991 to 4999 get no bar of their own.
TEST(TrackInfoRulesTest, ManyPointsGetOneBarPerColumnUpToThePlayedPoint)
{
    const CurveGeometry g = ComputeGeometry(0, 0, 530, 125); // w 500
    const std::vector<Bar> all = BarPositions(g, 5000, 4999);
    ASSERT_EQ(all.size(), 500u);
    EXPECT_EQ(all.front().x, 20);
    EXPECT_EQ(all.front().point, 0);
    EXPECT_EQ(all[1].point, 10);
    EXPECT_EQ(all.back().x, 519);
    EXPECT_EQ(all.back().point, 4990);
    // Column 25 shows point 250, the first beyond 249: drawing stops there.
    const std::vector<Bar> part = BarPositions(g, 5000, 249);
    ASSERT_EQ(part.size(), 25u);
    EXPECT_EQ(part.back().point, 240);
    // n == w counts as many: one point per column.
    EXPECT_EQ(BarPositions(g, 500, 499).size(), 500u);
}

// The bounds are strict: x must be above 20 and below 520, and y above 20. The index is not a
// plain rounding of x', since 7.3 gives 5 while 7.6 gives 7. An empty track has no tip anywhere.
TEST(TrackInfoRulesTest, TipPointOfTheMousePosition)
{
    const CurveGeometry g = ComputeGeometry(0, 0, 530, 125); // x0 20, w 500, y0 20
    // 10 points: one point per 50 pixels; x' = (x - 20) / 50.
    EXPECT_EQ(TipPoint(g, 10, 20 + 365, 60), std::optional<int>(5)); // 7.3
    EXPECT_EQ(TipPoint(g, 10, 20 + 380, 60), std::optional<int>(7)); // 7.6
    EXPECT_EQ(TipPoint(g, 10, 20 + 20, 60), std::optional<int>(0));  // 0.4 -> -2, never below 0
    EXPECT_EQ(TipPoint(g, 10, 20 + 499, 60), std::optional<int>(9)); // 9.98
    // Outside the plot: on the axis, past its right end, above y0.
    EXPECT_EQ(TipPoint(g, 10, 20, 60), std::nullopt);
    EXPECT_EQ(TipPoint(g, 10, 520, 60), std::nullopt);
    EXPECT_EQ(TipPoint(g, 10, 200, 20), std::nullopt);
    EXPECT_EQ(TipPoint(g, 0, 200, 60), std::nullopt);
}

// The tip's bottom edge is at the mouse, so y is 80 - 14 = 66. Touching the limit still fits: 280
// + 120 = 400 stays right, while 281 + 120 = 401 flips the tip to 281 - 120 = 161.
TEST(TrackInfoRulesTest, TipGoesRightWhenItFitsElseLeft)
{
    const TipPlace right = PlaceTip(100, 80, 120, 14, 400);
    EXPECT_EQ(right.x, 100);
    EXPECT_EQ(right.y, 66);
    const TipPlace edge = PlaceTip(280, 80, 120, 14, 400);
    EXPECT_EQ(edge.x, 280);
    const TipPlace left = PlaceTip(281, 80, 120, 14, 400);
    EXPECT_EQ(left.x, 161);
}

// The input is in hundredths of a litre. The fraction is padded to two digits, otherwise 7 would
// read as 0.7.
TEST(TrackInfoRulesTest, FuelLitresHaveTwoDecimals)
{
    EXPECT_EQ(FuelLitres(1205), L"12.05");
    EXPECT_EQ(FuelLitres(0), L"0.00");
    EXPECT_EQ(FuelLitres(7), L"0.07");
    EXPECT_EQ(FuelLitres(262143), L"2621.43");
}

// The gap tab needs both its flag and a number of at least 6. An index outside the known tabs
// counts as hidden, and a current tab that becomes hidden gives way to the points tab.
TEST(TrackInfoRulesTest, TabsShownAndChosen)
{
    EXPECT_FALSE(GapTabShown(false, 9));
    EXPECT_FALSE(GapTabShown(true, 5));
    EXPECT_TRUE(GapTabShown(true, 6));
    TabVisibility visible;
    EXPECT_TRUE(visible.Shown(kTabPoints));
    EXPECT_TRUE(visible.Shown(kTabSpeed));
    EXPECT_FALSE(visible.Shown(kTabFuel));
    EXPECT_FALSE(visible.Shown(kTabGaps));
    EXPECT_FALSE(visible.Shown(4));
    EXPECT_EQ(TabAfterVisibility(kTabFuel, visible), kTabPoints);
    EXPECT_EQ(TabAfterVisibility(kTabSpeed, visible), kTabSpeed);
    visible.fuel = true;
    EXPECT_EQ(TabAfterVisibility(kTabFuel, visible), kTabFuel);
}

// The stacking order is points, gaps, speed, fuel. Each shown button takes 26 + 1 pixels; a hidden
// one keeps an empty rectangle and takes no room, so speed moves up from 54 to 27 without the gaps
// tab. The content starts one pixel right of the buttons and takes the remaining 519.
TEST(TrackInfoRulesTest, TabButtonsStackOnePixelApart)
{
    TabVisibility all;
    all.fuel = all.gaps = true;
    const TabLayout full = LayoutTabs(all, 600, 200, 80, 26);
    EXPECT_EQ(full.buttons[kTabPoints], (Rect{0, 0, 80, 26}));
    EXPECT_EQ(full.buttons[kTabGaps], (Rect{0, 27, 80, 26}));
    EXPECT_EQ(full.buttons[kTabSpeed], (Rect{0, 54, 80, 26}));
    EXPECT_EQ(full.buttons[kTabFuel], (Rect{0, 81, 80, 26}));
    EXPECT_EQ(full.content, (Rect{81, 0, 519, 200}));
    const TabLayout plain = LayoutTabs(TabVisibility{}, 600, 200, 80, 26);
    EXPECT_EQ(plain.buttons[kTabSpeed], (Rect{0, 27, 80, 26}));
    EXPECT_EQ(plain.buttons[kTabGaps], Rect{});
    EXPECT_EQ(plain.buttons[kTabFuel], Rect{});
}

TEST(TrackInfoRulesTest, PointMenuAndExportName)
{
    EXPECT_TRUE(PointMenu(0, true, true).empty());
    const std::vector<MenuEntry> full = PointMenu(3, true, true);
    ASSERT_EQ(full.size(), 3u);
    EXPECT_EQ(full[0].command, 32862);
    EXPECT_EQ(full[0].textId, 27051);
    EXPECT_EQ(full[1].command, 0);
    EXPECT_EQ(full[2].command, 33291);
    EXPECT_EQ(full[2].textId, 35051);
    // Either condition missing removes the first command together with the entry of command 0 that
    // follows it, leaving the export command alone.
    for (auto [privilege, selected] : {std::pair{false, true}, std::pair{true, false}}) {
        const std::vector<MenuEntry> plain = PointMenu(3, privilege, selected);
        ASSERT_EQ(plain.size(), 1u);
        EXPECT_EQ(plain[0].command, 33291);
    }
    EXPECT_EQ(ExportName(L"bus 7-20261215.gps"), L"bus 7-20261215");
    EXPECT_EQ(ExportName(L"plain"), L"plain");
    // A name made of the extension alone becomes empty, so the result can't be assumed to hold
    // text.
    EXPECT_EQ(ExportName(L".gps"), L"");
}

} // namespace track_info_rules_test
