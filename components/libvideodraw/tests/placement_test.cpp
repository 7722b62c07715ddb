// Where a picture lands: the shown part after zoom and pan, the box after the
// turn and the aspect, and picture points mapped into the window.
#include "components/libvideodraw/placement.h"

#include <gtest/gtest.h>

#include <ostream>

namespace videodraw {

// GoogleTest finds this printer by argument-dependent lookup, so it has to sit in Rect's own
// namespace; inside the unnamed namespace below it would not be found and a failed comparison
// would no longer show the four numbers this way.
void PrintTo(const Rect& r, std::ostream* out)
{
    *out << "{" << r.x << "," << r.y << "," << r.width << "," << r.height << "}";
}

namespace {

// One row of the table: source is the expected shown part in picture pixels, box the expected
// place in window pixels, both as x, y, width, height.
struct PlaceCase {
    const char* what;
    PictureView view;
    int windowWidth, windowHeight;
    Rect source;
    Rect box;
};

// Pans count in thousandths of the shown part: at zoom 200 that part is 160 wide, so a pan of 250
// moves it by 40, from x 80 to 40.
PictureView View(int mirror, int zoomX = 0, int zoomY = 0, int percent = 100, int panX = 0, int panY = 0)
{
    return PictureView{320, 240, mirror, zoomX, zoomY, percent, panX, panY};
}

// The boxes follow from the tighter side. In a 400 x 150 window the height limits a 4:3 picture to
// 150 * 4 / 3 = 200 wide, which leaves bars of (400 - 200) / 2 = 100. Pans are given as seen in
// the window, so under a quarter turn a pan right moves the source along y: 250 thousandths of 120
// is 30, hence 60 becomes 90. In the even-pixel row the top would be 77 - 40 = 37 and comes out as
// 36.
const PlaceCase kPlaceCases[] = {
    {"4:3 in a wide window: bars left and right", View(0), 640, 240, {0, 0, 320, 240}, {160, 0, 320, 240}},
    {"4:3 in a tall window: bars above and below", View(0), 320, 480, {0, 0, 320, 240}, {0, 120, 320, 240}},
    {"4:3 scaled down into a wide window", View(0), 400, 150, {0, 0, 320, 240}, {100, 0, 200, 150}},
    {"stretch fills the window", View(0x20), 640, 240, {0, 0, 320, 240}, {0, 0, 640, 240}},
    {"a quarter turn makes it 3:4", View(0x04), 400, 400, {0, 0, 320, 240}, {50, 0, 300, 400}},
    {"three quarter turns too", View(0x08), 400, 400, {0, 0, 320, 240}, {50, 0, 300, 400}},
    {"a half turn keeps the aspect", View(0x02), 400, 400, {0, 0, 320, 240}, {0, 50, 400, 300}},
    {"a turned picture stretched still fills", View(0x24), 500, 100, {0, 0, 320, 240}, {0, 0, 500, 100}},
    {"zoom 200 at the centre", View(0, 160, 120, 200), 320, 240, {80, 60, 160, 120}, {0, 0, 320, 240}},
    {"zoom 200 at the top-left corner stays inside", View(0, 0, 0, 200), 320, 240, {0, 0, 160, 120},
     {0, 0, 320, 240}},
    {"zoom 200 at the far corner stays inside", View(0, 320, 240, 200), 320, 240, {160, 120, 160, 120},
     {0, 0, 320, 240}},
    {"a pan to the right shows what lies left", View(0, 160, 120, 200, 250, 0), 320, 240, {40, 60, 160, 120},
     {0, 0, 320, 240}},
    {"a pan down shows what lies above", View(0, 160, 120, 200, 0, 250), 320, 240, {80, 30, 160, 120},
     {0, 0, 320, 240}},
    {"a pan past the edge stops there", View(0, 160, 120, 200, 1000, 0), 320, 240, {0, 60, 160, 120},
     {0, 0, 320, 240}},
    {"a pan right on a picture turned a quarter moves down it", View(0x04, 160, 120, 200, 250, 0), 240, 320,
     {80, 90, 160, 120}, {0, 0, 240, 320}},
    {"a pan right on a picture flipped left-right moves right in it", View(0x01, 160, 120, 200, 250, 0), 320, 240,
     {120, 60, 160, 120}, {0, 0, 320, 240}},
    {"the shown part starts on even pixels", View(0, 101, 77, 300), 320, 240, {48, 36, 107, 80}, {0, 0, 320, 240}},
    {"a zoom below 100 shows the whole picture", View(0, 50, 50, 1), 320, 240, {0, 0, 320, 240}, {0, 0, 320, 240}},
    {"an empty window gets no box", View(0), 0, 240, {0, 0, 320, 240}, {}},
    {"an empty picture gets nothing", PictureView{0, 0, 0, 0, 0, 100, 0, 0}, 320, 240, {}, {}},
};

class PlacementCases : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlacementCases, SourceAndBox)
{
    const PlaceCase& c = GetParam();
    const Placement placement = PlacePicture(c.view, c.windowWidth, c.windowHeight);
    EXPECT_EQ(placement.source, c.source);
    EXPECT_EQ(placement.box, c.box);
}

// Each row becomes a test of its own, numbered by its position in the table, so inserting a row
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Table, PlacementCases, ::testing::ValuesIn(kPlaceCases));

TEST(PlacementOrientation, MirrorBitsAsOneOrientation)
{
    // The expected values are two flip flags and a count of quarter turns. Two flips fold into two
    // turns, which add to a turn bit: 0x15 is one turn plus both flips, so 1 + 2 = 3 turns and no
    // flip left. Of several turn bits 0x04 goes before 0x02, and 0x02 before 0x08.
    struct Case {
        int mirror;
        Orientation expected;
    } const cases[] = {
        {0x00, {false, false, 0}}, {0x01, {true, false, 0}}, {0x10, {false, true, 0}},
        {0x04, {false, false, 1}}, {0x02, {false, false, 2}}, {0x08, {false, false, 3}},
        {0x06, {false, false, 1}}, // the first turn bit set wins
        {0x0A, {false, false, 2}}, {0x11, {false, false, 2}}, // both flips are a half turn
        {0x15, {false, false, 3}}, {0x05, {true, false, 1}},  {0x20, {false, false, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mirror);
        EXPECT_EQ(OrientationOf(c.mirror), c.expected);
    }
    // Stretching hangs on bit 0x20 alone: 0x1F sets all the lower bits and still doesn't stretch.
    EXPECT_TRUE(StretchesOf(0x25));
    EXPECT_FALSE(StretchesOf(0x1F));
}

// Points are pixel edges, not centres, so the picture's far corner (320, 240) maps to the box's
// exclusive corner. For the scaled centre, x is 100 + 160 * 200 / 320 = 200 and y is 120 * 150 /
// 240 = 75.
TEST(PlacementMapping, PicturePointsLandWhereThePixelsAre)
{
    struct Case {
        const char* what;
        PictureView view;
        int windowWidth, windowHeight;
        double pictureX, pictureY;
        double windowX, windowY;
    } const cases[] = {
        {"top-left, boxed", View(0), 640, 240, 0, 0, 160, 0},
        {"bottom-right, boxed", View(0), 640, 240, 320, 240, 480, 240},
        {"centre, scaled", View(0), 400, 150, 160, 120, 200, 75},
        {"top-left flipped left-right", View(0x01), 640, 240, 0, 0, 480, 0},
        {"top-left flipped upside down", View(0x10), 640, 240, 0, 0, 160, 240},
        {"top-left turned a quarter goes top-right", View(0x04), 400, 400, 0, 0, 350, 0},
        {"top-right turned a quarter goes bottom-right", View(0x04), 400, 400, 320, 0, 350, 400},
        {"top-left turned three quarters goes bottom-left", View(0x08), 400, 400, 0, 0, 50, 400},
        {"top-left turned half goes bottom-right", View(0x02), 400, 300, 0, 0, 400, 300},
        {"zoomed: the shown part's corner is the window's", View(0, 160, 120, 200), 320, 240, 80, 60, 0, 0},
        {"zoomed: the picture's centre stays", View(0, 160, 120, 200), 320, 240, 160, 120, 160, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Placement placement = PlacePicture(c.view, c.windowWidth, c.windowHeight);
        const PointF p = placement.ToWindow(c.pictureX, c.pictureY);
        EXPECT_DOUBLE_EQ(p.x, c.windowX);
        EXPECT_DOUBLE_EQ(p.y, c.windowY);
    }
}

// The arguments are two opposite corners, not a corner and a size. A turn or flip can swap which
// one comes first, so the result has to be sorted to keep width and height positive.
TEST(PlacementMapping, RectanglesAreNormalisedAfterTheTurn)
{
    // The right half of the picture, turned a quarter, is the bottom half of the box.
    const Placement turned = PlacePicture(View(0x04), 300, 400);
    EXPECT_EQ(turned.RectToWindow(160, 0, 320, 240), (Rect{0, 200, 300, 200}));
    // Zoomed 200 at the centre: the middle quarter fills the window.
    const Placement zoomed = PlacePicture(View(0, 160, 120, 200), 320, 240);
    EXPECT_EQ(zoomed.RectToWindow(80, 60, 240, 180), (Rect{0, 0, 320, 240}));
    // Flipped left-right: the left quarter is the right quarter.
    const Placement flipped = PlacePicture(View(0x01), 320, 240);
    // Edge 0 lands on 320 and edge 80 on 240; sorted, that gives x 240 and width 80.
    EXPECT_EQ(flipped.RectToWindow(0, 0, 80, 240), (Rect{240, 0, 80, 240}));
}

} // namespace
} // namespace videodraw
