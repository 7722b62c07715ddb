// The arithmetic of the picture controls: the cell grid and its selections,
// and the zoom viewer's fit, wheel and pan rules.
#include "controls/pictures/picture_grid.h"
#include "controls/pictures/zoom_geometry.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

PictureGrid DefaultPictureGrid()
{
    return MakePictureGrid(0, 0, 330, 270, 9, 11);
}

} // namespace

TEST(PictureGrid, DefaultGridIn330x270HasCellsOf30AndLinesOnlyAroundInnerCells)
{
    const PictureGrid g = DefaultPictureGrid();
    EXPECT_EQ(g.cellWidth, 30);
    EXPECT_EQ(g.cellHeight, 30);
    const std::vector<wxRect> bands = GridLineBands(g);
    ASSERT_EQ(bands.size(), 8u + 10u);
    // Horizontal lines span the inner columns only, vertical ones the inner rows.
    EXPECT_EQ(bands.front(), wxRect(30, 29, 270, 2));
    EXPECT_EQ(bands[7], wxRect(30, 239, 270, 2));
    EXPECT_EQ(bands[8], wxRect(29, 30, 2, 210));
    EXPECT_EQ(bands.back(), wxRect(299, 30, 2, 210));

    EXPECT_TRUE(IsPointInGridArea(g, {30, 30}));
    EXPECT_TRUE(IsPointInGridArea(g, {300, 240}));
    EXPECT_FALSE(IsPointInGridArea(g, {29, 100}));
    EXPECT_FALSE(IsPointInGridArea(g, {301, 100}));
    EXPECT_FALSE(IsPointInGridArea(g, {100, 241}));
}

TEST(PictureGrid, CountsOutside3To63DrawNoLinesAndZeroCountsSelectNothing)
{
    for (auto [rows, columns] : {std::pair{2, 11}, {9, 2}, {64, 11}, {9, 64}}) {
        const PictureGrid g = MakePictureGrid(0, 0, 330, 270, rows, columns);
        EXPECT_TRUE(GridLineBands(g).empty()) << rows << "x" << columns;
        EXPECT_EQ(g.cellWidth, 330 / columns);
        EXPECT_EQ(g.cellHeight, 270 / rows);
    }
    const PictureGrid none = MakePictureGrid(0, 0, 330, 270, 0, 0);
    EXPECT_EQ(none.cellWidth, 0);
    EXPECT_FALSE(IsPointInGridArea(none, {0, 0}));
    EXPECT_FALSE(IsPointInGridArea(none, {100, 100}));
    const GridCellRange range = SelectedCellRange(none, {10, 10}, {100, 100});
    EXPECT_TRUE(CellRangeRect(none, range).IsEmpty());
    EXPECT_EQ(SelectionCellRect(none, {10, 10}, {100, 100}), GridCellRect());
}

TEST(PictureGrid, SelectionsCoverTouchedCellsClampedToTheInnerCells)
{
    const PictureGrid g = DefaultPictureGrid();
    struct Case {
        const char* what;
        wxPoint s, e;
        GridCellRange range;  // first row, first column, last row, last column
    } cases[] = {
        {"click in a cell", {95, 95}, {95, 95}, {3, 3, 3, 3}},
        {"click on a vertical line", {90, 95}, {90, 95}, {3, 2, 3, 3}},
        {"click on a crossing", {90, 90}, {90, 90}, {2, 2, 3, 3}},
        {"drag up-left", {160, 130}, {95, 65}, {2, 3, 4, 5}},
        {"from the outer ring in", {5, 5}, {100, 100}, {1, 1, 3, 3}},
        {"down into the bottom ring", {100, 100}, {100, 265}, {3, 3, 7, 3}},
        {"out to the right ring", {100, 100}, {325, 100}, {3, 3, 3, 9}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectedCellRange(g, c.s, c.e), c.range) << c.what;

    EXPECT_EQ(CellRangeRect(g, {1, 1, 7, 9}), wxRect(30, 30, 270, 210));
    EXPECT_EQ(CellRangeRect(g, {3, 3, 3, 3}), wxRect(90, 90, 30, 30));
}

TEST(PictureGrid, HandOverRectIsPointsDividedByCellSize)
{
    const PictureGrid g = DefaultPictureGrid();
    EXPECT_EQ(SelectionCellRect(g, {95, 65}, {200, 150}), (GridCellRect{3, 2, 6, 5}));
    // Start and end keep their order.
    EXPECT_EQ(SelectionCellRect(g, {200, 150}, {95, 65}), (GridCellRect{6, 5, 3, 2}));
}

TEST(PictureZoom, FitReducesLargePicturesAndCentresSmallOnes)
{
    const wxRect client(0, 0, 400, 300);
    struct Case {
        int pw, ph;
        wxRect fit;
    } cases[] = {
        {100, 50, {150, 125, 100, 50}},    // own size, centred
        {400, 300, {0, 0, 400, 300}},      // exactly the window
        {1600, 800, {0, 50, 400, 200}},    // too wide: full width
        {300, 600, {125, 0, 150, 300}},    // too high: full height
        {500, 200, {0, 70, 400, 160}},     // wider only
        {0, 50, {}},                       // no picture
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZoomFitRect(client, c.pw, c.ph), c.fit) << c.pw << "x" << c.ph;
}

TEST(PictureZoom, WheelZoomsPerWhole120)
{
    struct Case {
        int delta;
        double zoom;
    } cases[] = {
        {120, 1.2}, {240, 1.44}, {119, 1.0}, {-119, 1.0}, {-120, 1.0 / 1.2}, {-360, 1.0 / 1.728}, {0, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ZoomAfterWheel(1.0, c.delta), c.zoom, 1e-9) << c.delta;
}

TEST(PictureZoom, WheelStopsAtTheLargestZoom)
{
    EXPECT_DOUBLE_EQ(ZoomAfterWheel(0.25, 20 * 120), kMaxZoom);
    EXPECT_DOUBLE_EQ(ZoomAfterWheel(kMaxZoom, 120), kMaxZoom);
    EXPECT_NEAR(ZoomAfterWheel(kMaxZoom, -120), kMaxZoom / 1.2, 1e-9);
    EXPECT_NEAR(ZoomAfterWheel(5.0, 120), 6.0, 1e-9); // below the cap nothing changes
}

TEST(PictureZoom, HugeDrawnSizesDoNotOverflow)
{
    // A picture whose zoomed size passes the int range: a positive size, and
    // a place that still covers the window and follows the pan rules.
    const wxSize client(400, 300);
    int panX = 0, panY = 0;
    const wxRect rect = ZoomPlacePicture(client, 1 << 30, 1 << 29, 8.0, panX, panY);
    EXPECT_GT(rect.width, 400);
    EXPECT_GT(rect.height, 300);
    EXPECT_LE(rect.x, 0);
    EXPECT_LE(rect.y, 0);
    EXPECT_GE(static_cast<long long>(rect.x) + rect.width, 400);
    EXPECT_GE(static_cast<long long>(rect.y) + rect.height, 300);
    // Panned far past the left edge: pinned to it.
    panX = INT_MAX;
    EXPECT_EQ(ZoomPlacePicture(client, 1 << 30, 1 << 29, 8.0, panX, panY).x, 0);
    EXPECT_GT(panX, 0);
    // A zoom above the largest counts as the largest.
    panX = panY = 0;
    EXPECT_EQ(ZoomPlacePicture(client, 1600, 800, 50.0, panX, panY).GetSize(), wxSize(12800, 6400));
}

TEST(PictureZoom, PanStopsAtThePictureEdgesAndSmallPicturesStayCentred)
{
    const wxSize client(400, 300);
    // Smaller than the window: centred, the pan offset untouched.
    int panX = 50, panY = -20;
    EXPECT_EQ(ZoomPlacePicture(client, 100, 50, 2.0, panX, panY), wxRect(100, 100, 200, 100));
    EXPECT_EQ(panX, 50);
    EXPECT_EQ(panY, -20);

    // 1600 x 800 at zoom 1: gaps -600 and -250.
    panX = 30;
    panY = -10;
    EXPECT_EQ(ZoomPlacePicture(client, 1600, 800, 1.0, panX, panY), wxRect(-570, -260, 1600, 800));
    // Past the left and top edges: pinned there.
    panX = 700;
    panY = 300;
    EXPECT_EQ(ZoomPlacePicture(client, 1600, 800, 1.0, panX, panY), wxRect(0, 0, 1600, 800));
    EXPECT_EQ(panX, 600);
    EXPECT_EQ(panY, 250);
    // Past the right and bottom edges: pinned there.
    panX = -700;
    panY = -300;
    EXPECT_EQ(ZoomPlacePicture(client, 1600, 800, 1.0, panX, panY), wxRect(-1200, -500, 1600, 800));
    EXPECT_EQ(panX, -600);
    EXPECT_EQ(panY, -250);

    // Drawn size truncates.
    panX = panY = 0;
    EXPECT_EQ(ZoomPlacePicture(client, 1600, 800, 0.25, panX, panY).GetSize(), wxSize(400, 200));
    EXPECT_TRUE(ZoomPlacePicture(client, 0, 0, 1.0, panX, panY).IsEmpty());
}
