// The bitmap slider's arithmetic: range, clamping, travel, pixel <-> position,
// drags, keys and the transparent colour of its pictures.
#include "controls/sliders/bitmap_slider_model.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using bitmap_slider::Key;
using bitmap_slider::Model;

// 120 wide, margins 4 and 4, a thumb 12 wide: 100 pixels of travel, the
// thumb centre from 10 to 110.
Model Horizontal(int min = 0, int max = 100)
{
    Model m;
    m.SetControlSize(120, 16);
    m.SetMargins(4, 2, 4, 0);
    m.SetThumbSize(12, 10);
    m.SetRange(min, max);
    return m;
}

TEST(BitmapSliderModel, DefaultsAndClamping)
{
    Model m;
    EXPECT_EQ(m.GetRangeMin(), 0);
    EXPECT_EQ(m.GetRangeMax(), 100);
    EXPECT_EQ(m.GetPos(), 0);
    EXPECT_EQ(m.SetPageSize(10), 20);
    EXPECT_EQ(m.SetPageSize(5), 10);

    struct Case {
        int min, max, pos, expected;
    } cases[] = {
        {0, 100, 30, 30},     {0, 100, 150, 100}, {0, 100, -5, 0},
        {-20, 20, -21, -20},  {7, 7, 100, 7},     {7, 7, 0, 7},
        {10, 5, 7, 10},  // inverted: the minimum is applied last
    };
    for (const Case& c : cases) {
        m.SetRange(c.min, c.max);
        m.SetPos(c.pos);
        EXPECT_EQ(m.GetPos(), c.expected) << c.min << ".." << c.max << " " << c.pos;
    }

    // A new range pulls the position inside it.
    m.SetRange(0, 100);
    m.SetPos(80);
    m.SetRange(0, 50);
    EXPECT_EQ(m.GetPos(), 50);
}

TEST(BitmapSliderModel, PixelAndPositionHorizontal)
{
    struct Case {
        int min, max, pos, pixel;
    } cases[] = {
        {0, 100, 0, 10},   {0, 100, 30, 40},     {0, 100, 100, 110},
        {0, 1000, 333, 43}, {-50, 50, 0, 60},     {0, 3, 1, 43},
        // A range the width of int: no overflow on the way.
        {INT_MIN, INT_MAX, 0, 60}, {INT_MIN, INT_MAX, INT_MAX, 110},
    };
    for (const Case& c : cases) {
        const Model m = Horizontal(c.min, c.max);
        EXPECT_EQ(m.Travel(), 100);
        EXPECT_EQ(m.Pos2Pixel(c.pos), c.pixel) << c.min << ".." << c.max << " " << c.pos;
    }

    struct Back {
        int min, max, pixel, pos;
    } backs[] = {
        {0, 100, 10, 0},   {0, 100, 40, 30},  {0, 100, 110, 100},
        {0, 1000, 43, 330}, {0, 3, 43, 0},     {0, 3, 44, 1},   // truncated
        {-50, 50, 60, 0},   {0, 100, 9, -1},   {0, 100, 8, -2}, // outside: SetPos clamps later
    };
    for (const Back& b : backs)
        EXPECT_EQ(Horizontal(b.min, b.max).Pixel2Pos(b.pixel), b.pos)
            << b.min << ".." << b.max << " " << b.pixel;
}

TEST(BitmapSliderModel, VerticalUsesHeightTopAndBottom)
{
    Model m;
    m.SetVertical(true);
    m.SetControlSize(16, 60);
    m.SetMargins(3, 5, 99, 5);  // the right margin plays no part
    m.SetThumbSize(8, 10);
    m.SetRange(-20, 20);
    EXPECT_EQ(m.Travel(), 40);
    EXPECT_EQ(m.Pos2Pixel(0), 30);
    EXPECT_EQ(m.Pixel2Pos(29), -1);
    EXPECT_EQ(m.Pixel2Pos(12), -18);
    m.SetPos(20);
    EXPECT_EQ(m.ThumbOrigin(), wxPoint(3, 45));

    Model h = Horizontal();
    h.SetPos(30);
    EXPECT_EQ(h.ThumbOrigin(), wxPoint(34, 2));
}

TEST(BitmapSliderModel, NoScaleKeepsTheThumbAtTheStart)
{
    // An empty range, no travel or a negative one: no division, the thumb
    // at the start and every pixel the minimum.
    struct Case {
        const char* what;
        int width, min, max;
    } cases[] = {
        {"empty range", 120, 40, 40},
        {"zero travel", 20, 0, 100},
        {"negative travel", 6, 0, 100},
        {"no size yet", 0, 0, 100},
    };
    for (const Case& c : cases) {
        Model m = Horizontal(c.min, c.max);
        m.SetControlSize(c.width, 16);
        m.SetPos(c.max);
        EXPECT_EQ(m.Pos2Pixel(m.GetPos()), 10) << c.what;
        EXPECT_EQ(m.ThumbOrigin(), wxPoint(4, 2)) << c.what;
        for (int pixel : {INT_MIN, 0, 10, 60, 500, INT_MAX})
            EXPECT_EQ(m.Pixel2Pos(pixel), c.min) << c.what << " " << pixel;
        m.DragTo(100, 0);
        EXPECT_EQ(m.Pos2Pixel(m.GetPos()), 10) << c.what;
    }
}

TEST(BitmapSliderModel, PressAndDrag)
{
    Model m = Horizontal();
    m.SetPos(30);  // thumb centre 40, half a thumb 6
    struct Case {
        int press, offset;
    } presses[] = {{40, 0}, {46, 6}, {34, -6}, {47, 0}, {33, 0}, {100, 0}};
    for (const Case& c : presses)
        EXPECT_EQ(m.PressOffset(c.press), c.offset) << c.press;

    // A grab 5 pixels right of the centre keeps those 5 pixels.
    const int offset = m.PressOffset(45);
    EXPECT_FALSE(m.DragTo(45, offset));  // no move yet
    EXPECT_TRUE(m.DragTo(65, offset));
    EXPECT_EQ(m.GetPos(), 50);
    // Beyond the ends the thumb stops at the last pixel of its travel.
    EXPECT_TRUE(m.DragTo(500, offset));
    EXPECT_EQ(m.GetPos(), 100);
    EXPECT_FALSE(m.DragTo(600, offset));
    EXPECT_TRUE(m.DragTo(-300, offset));
    EXPECT_EQ(m.GetPos(), 0);
    // A far click: the thumb jumps under the mouse.
    EXPECT_TRUE(m.DragTo(90, m.PressOffset(90)));
    EXPECT_EQ(m.GetPos(), 80);
}

TEST(BitmapSliderModel, Keys)
{
    struct Case {
        Key key;
        int from, expected;
    } cases[] = {
        {Key::PageUp, 30, 10},   {Key::PageUp, 5, 0},     {Key::PageDown, 30, 50},
        {Key::PageDown, 95, 100}, {Key::Home, 30, 0},     {Key::End, 30, 100},
        {Key::Forward, 30, 31},   {Key::Forward, 100, 100}, {Key::Back, 30, 29},
        {Key::Back, 0, 0},
    };
    for (const Case& c : cases) {
        Model m = Horizontal();
        m.SetPos(c.from);
        EXPECT_EQ(m.ApplyKey(c.key), c.expected) << static_cast<int>(c.key) << " from " << c.from;
        EXPECT_EQ(m.GetPos(), c.expected);
    }
    Model huge = Horizontal(INT_MIN, INT_MAX);
    huge.SetPageSize(INT_MAX);
    huge.SetPos(INT_MAX - 1);
    EXPECT_EQ(huge.ApplyKey(Key::PageDown), INT_MAX);
    huge.SetPos(INT_MIN + 1);
    EXPECT_EQ(huge.ApplyKey(Key::PageUp), INT_MIN);
}

TEST(BitmapSliderModel, TransparentColour)
{
    wxImage image(3, 2);
    image.SetRGB(wxRect(0, 0, 3, 2), 10, 20, 30);
    image.SetRGB(2, 1, 200, 0, 100);
    using bitmap_slider::kColourFromPixel;
    using bitmap_slider::TransparentColour;
    EXPECT_EQ(TransparentColour(image, MakeColorRef(1, 2, 3), 9, 9), MakeColorRef(1, 2, 3));
    EXPECT_EQ(TransparentColour(image, kColourFromPixel, 0, 0), MakeColorRef(10, 20, 30));
    EXPECT_EQ(TransparentColour(image, kColourFromPixel, 2, 1), MakeColorRef(200, 0, 100));
    EXPECT_FALSE(TransparentColour(image, kColourFromPixel, 3, 0));
    EXPECT_FALSE(TransparentColour(image, kColourFromPixel, 0, -1));

    wxImage masked = image.Copy();
    ASSERT_TRUE(bitmap_slider::ApplyTransparency(masked, kColourFromPixel, 2, 1));
    ASSERT_TRUE(masked.HasMask());
    EXPECT_EQ(masked.GetMaskRed(), 200);
    EXPECT_EQ(masked.GetMaskGreen(), 0);
    EXPECT_EQ(masked.GetMaskBlue(), 100);
    EXPECT_TRUE(masked.IsTransparent(2, 1));
    EXPECT_FALSE(masked.IsTransparent(0, 0));

    wxImage untouched = image.Copy();
    EXPECT_FALSE(bitmap_slider::ApplyTransparency(untouched, kColourFromPixel, 5, 5));
    EXPECT_FALSE(untouched.HasMask());
}

} // namespace
