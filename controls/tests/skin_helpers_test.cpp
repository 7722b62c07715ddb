// Pure helpers: the resize hit test and the bottom row arithmetic.
#include "controls/skin/hit_test.h"
#include "controls/skin/layout_helpers.h"

#include <gtest/gtest.h>

TEST(SkinHitTestBorder, Zones)
{
    // The right and bottom edges are exclusive: x 99 is the last column inside and 100 is outside.
    // With a border of 6 the left zone is 0 to 5 and the right zone 94 to 99.
    const wxRect r(0, 0, 100, 100);
    // A corner needs both axes to be in a zone; a border of 0 on one axis switches its zones off,
    // so the corner becomes a plain side. In the 8-pixel-wide rectangle x 4 lies in both side
    // zones, and left wins.
    struct Case {
        wxRect rect;
        wxPoint point;
        wxSize border;
        int expected;
    } cases[] = {
        {r, {5, 50}, {6, 6}, HTLEFT},
        {r, {6, 50}, {6, 6}, HTCLIENT},
        {r, {94, 50}, {6, 6}, HTRIGHT},
        {r, {93, 50}, {6, 6}, HTCLIENT},
        {r, {2, 2}, {6, 6}, HTTOPLEFT},
        {r, {97, 2}, {6, 6}, HTTOPRIGHT},
        {r, {50, 5}, {6, 6}, HTTOP},
        {r, {2, 97}, {6, 6}, HTBOTTOMLEFT},
        {r, {97, 97}, {6, 6}, HTBOTTOMRIGHT},
        {r, {50, 94}, {6, 6}, HTBOTTOM},
        {r, {50, 93}, {6, 6}, HTCLIENT},
        {r, {100, 50}, {6, 6}, kHitOutside},
        {r, {50, 100}, {6, 6}, kHitOutside},
        {r, {-1, 50}, {6, 6}, kHitOutside},
        // narrow: in both the left and the right zone
        {wxRect(0, 0, 8, 100), {4, 50}, {6, 6}, HTLEFT},
        // one axis only
        {r, {2, 2}, {6, 0}, HTLEFT},
        {r, {97, 2}, {6, 0}, HTRIGHT},
        {r, {50, 2}, {6, 0}, HTCLIENT},
        {r, {2, 2}, {0, 6}, HTTOP},
        {r, {2, 97}, {0, 6}, HTBOTTOM},
        {r, {2, 2}, {0, 0}, HTCLIENT},
        {wxRect(10, 20, 50, 50), {10, 20}, {3, 3}, HTTOPLEFT},
        {wxRect(10, 20, 50, 50), {9, 20}, {3, 3}, kHitOutside},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HitTestBorder(c.rect, c.point, c.border), c.expected)
            << "point (" << c.point.x << "," << c.point.y << ") border (" << c.border.x << ","
            << c.border.y << ")";
    }
}

TEST(SkinBottomRow, Positions)
{
    // Two 75-pixel buttons in 300 pixels: gap 30, at 60 and 165.
    auto two = BottomRowPositions({{75, 23}, {75, 23}}, {300, 200}, 12);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], wxPoint(60, 200 - 12 - 23));
    EXPECT_EQ(two[1], wxPoint(165, 165));

    // Three: gap 15; one: gap irrelevant; four: gap 5.
    auto three = BottomRowPositions({{50, 20}, {60, 30}, {50, 20}}, {301, 100}, 10);
    ASSERT_EQ(three.size(), 3u);
    // The row is 50 + 60 + 50 plus two gaps of 15, 190 in all, and the halved rest of 111 drops to
    // 55. Buttons line up at the bottom: the 30-pixel-high one starts at 60, the others at 70.
    EXPECT_EQ(three[0], wxPoint((301 - 190) / 2, 70));
    EXPECT_EQ(three[1], wxPoint(55 + 65, 60));
    EXPECT_EQ(three[2], wxPoint(55 + 65 + 75, 70));

    auto four = BottomRowPositions({{10, 10}, {10, 10}, {10, 10}, {10, 10}}, {100, 50}, 0);
    ASSERT_EQ(four.size(), 4u);
    // Four buttons of 10 with three gaps of 5 take 55, so the row starts at 22 and the last button
    // at 22 + 3 * 15 = 67.
    EXPECT_EQ(four[0].x, (100 - 55) / 2);
    EXPECT_EQ(four[3].x, 22 + 45);
}

TEST(SkinBottomRow, RowThatDoesNotFitMovesNothing)
{
    // The row needs 200 + 200 + 30 = 430 of 300 pixels. The empty result tells the caller to leave
    // its controls where they are.
    EXPECT_TRUE(BottomRowPositions({{200, 20}, {200, 20}}, {300, 100}, 12).empty());
    // exactly fitting: offset 0 is not above 0
    EXPECT_TRUE(BottomRowPositions({{135, 20}, {135, 20}}, {300, 100}, 12).empty());
    // 134 + 134 + 30 = 298 leaves an offset of 1, the smallest that still places the row.
    EXPECT_TRUE(BottomRowPositions({{134, 20}, {134, 20}}, {300, 100}, 12).size() == 2);
}
