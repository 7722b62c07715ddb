// The colour picker's rules without a window: cell colours and positions,
// where the palette opens, the colour text and the pipette's planes.
#include "controls/pickers/color_palette_rules.h"

#include <gtest/gtest.h>

using namespace color_palette;

TEST(ColourPaletteRules, CellColours)
{
    struct Case {
        int column, row;
        COLORREF color;
    } cases[] = {
        {0, 0, MakeColorRef(255, 255, 255)}, {0, 9, MakeColorRef(48, 48, 48)},
        {0, 10, MakeColorRef(23, 23, 23)},   {0, 11, MakeColorRef(0, 0, 0)},
        {1, 0, MakeColorRef(0, 0, 0)},       {6, 0, MakeColorRef(0, 255, 0)},
        {7, 0, MakeColorRef(51, 0, 0)},      {18, 5, MakeColorRef(102, 255, 255)},
        {1, 6, MakeColorRef(153, 0, 0)},     {18, 11, MakeColorRef(255, 255, 255)},
        {9, 8, MakeColorRef(204, 102, 102)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellColor(c.column, c.row), c.color) << c.column << "," << c.row;
}

TEST(ColourPaletteRules, CellUnderWindowPoint)
{
    EXPECT_EQ(CellIndexAt(5, 5), 0);
    EXPECT_EQ(CellIndexAt(10, 5), -1);  // grid line
    EXPECT_EQ(CellIndexAt(15, 20), -1);
    EXPECT_EQ(CellIndexAt(0, 5), -1);   // the frame
    EXPECT_EQ(CellIndexAt(35, 45), 3 + 19 * 4);
    EXPECT_EQ(CellIndexAt(189, 119), 18 + 19 * 11);
    EXPECT_EQ(CellFocusRect(3 + 19 * 4), wxRect(30, 40, 10, 10));
}

TEST(ColourPaletteRules, PalettePosition)
{
    const wxSize screen(1920, 1080);
    // Under the button, one pixel up.
    EXPECT_EQ(PalettePosition(wxRect(100, 200, 40, 20), screen), wxPoint(100, 219));
    // 20 pixels from the right edge: moved left to fit.
    EXPECT_EQ(PalettePosition(wxRect(1900, 200, 20, 20), screen), wxPoint(1920 - 191, 219));
    // Left of the screen: at 0.
    EXPECT_EQ(PalettePosition(wxRect(-30, 200, 40, 20), screen), wxPoint(0, 219));
    // At the bottom: over the button.
    EXPECT_EQ(PalettePosition(wxRect(100, 1060, 40, 20), screen), wxPoint(100, 1080 - 151));
}

TEST(ColourPaletteRules, HexTextAndPointParams)
{
    EXPECT_EQ(ColorRefHexText(0x0000FF), "FF0000");
    EXPECT_EQ(ColorRefHexText(MakeColorRef(0x12, 0xAB, 0x0C)), "12AB0C");
    const LPARAM l = MakePointParam(-5, 1200);
    EXPECT_EQ(PointParamX(l), -5);
    EXPECT_EQ(PointParamY(l), 1200);
}

TEST(ColourPaletteRules, PipettePlanes)
{
    EXPECT_TRUE(BuildPipettePlanes(15, 32).andPlane.empty());
    EXPECT_TRUE(BuildPipettePlanes(32, 100).andPlane.empty());
    const PipettePlanes p = BuildPipettePlanes(32, 32);
    ASSERT_EQ(p.andPlane.size(), 128u);
    ASSERT_EQ(p.xorPlane.size(), 128u);
    // Row 1 starts at byte 4: AND 0xFFE0, XOR 0x000C.
    EXPECT_EQ(p.andPlane[4], 0xFF);
    EXPECT_EQ(p.andPlane[5], 0xE0);
    EXPECT_EQ(p.xorPlane[5], 0x0C);
    // Row 14 (the tip): AND 0x0FFF, XOR 0x4000.
    EXPECT_EQ(p.andPlane[56], 0x0F);
    EXPECT_EQ(p.xorPlane[56], 0x40);
    // Past the 16 x 16 picture: transparent.
    EXPECT_EQ(p.andPlane[2], 0xFF);
    EXPECT_EQ(p.xorPlane[2], 0x00);
    EXPECT_EQ(p.andPlane[127], 0xFF);
}
