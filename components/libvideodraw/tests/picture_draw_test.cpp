// A known picture drawn into a back buffer: each turn and flip puts the
// quadrants where they belong, the bars keep the background, zoom and pan
// show the right part, and the colour settings change the pixels.
#include "components/libvideodraw/hue_rotation.h"
#include "components/libvideodraw/picture_draw.h"
#include "components/libvideodraw/tests/test_picture.h"

#include <gtest/gtest.h>

#include <string>

namespace picture_draw_test {

using videodraw::BackBuffer;
using videodraw::PictureView;
using videodraw::Placement;
using videodraw::Rect;
using videodraw_test::ColourName;
using videodraw_test::QuadrantPicture;

constexpr uint32_t kBackground = 0x00000000;

class PictureDrawTest : public ::testing::Test {
protected:
    // Draws the 64 x 48 quadrant picture into a window of the size given.
    Placement Draw(const PictureView& view, int windowWidth, int windowHeight,
                   const videodraw::ColourAdjust& colour = {})
    {
        m_buffer.Resize(windowWidth, windowHeight);
        m_buffer.Fill(kBackground);
        const Placement placement = videodraw::PlacePicture(view, windowWidth, windowHeight);
        EXPECT_TRUE(videodraw::DrawPicture(m_picture.Planes(), placement, colour, m_scaler, m_scratch, m_buffer));
        return placement;
    }

    // The colours at the centres of the box's four quadrants: "TL TR / BL BR".
    std::string Quadrants(const Rect& box) const
    {
        const auto at = [&](int qx, int qy) {
            return ColourName(m_buffer.Pixel(box.x + box.width * (2 * qx + 1) / 4, box.y + box.height * (2 * qy + 1) / 4));
        };
        return std::string{at(0, 0), at(1, 0), '/', at(0, 1), at(1, 1)};
    }

    QuadrantPicture m_picture{64, 48};
    videodraw::PictureScaler m_scaler;
    std::vector<uint8_t> m_scratch;
    BackBuffer m_buffer;
};

PictureView View(int mirror, int zoomX = 0, int zoomY = 0, int percent = 100, int panX = 0, int panY = 0)
{
    return PictureView{64, 48, mirror, zoomX, zoomY, percent, panX, panY};
}

TEST_F(PictureDrawTest, EachTurnAndFlipPutsTheQuadrantsWhereTheyBelong)
{
    struct Case {
        int mirror;
        const char* quadrants;
    } const cases[] = {
        {0x00, "RG/BW"}, {0x01, "GR/WB"}, {0x10, "BW/RG"}, {0x04, "BR/WG"},
        {0x02, "WB/GR"}, {0x08, "GW/RB"}, {0x11, "WB/GR"}, {0x05, "WG/BR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mirror);
        const Placement placement = Draw(View(c.mirror), 160, 160);
        EXPECT_EQ(Quadrants(placement.box), c.quadrants);
    }
}

TEST_F(PictureDrawTest, BarsAroundABoxedPictureKeepTheBackground)
{
    const Placement placement = Draw(View(0), 200, 96);
    ASSERT_EQ(placement.box, (Rect{36, 0, 128, 96}));
    EXPECT_EQ(Quadrants(placement.box), "RG/BW");
    for (int y : {0, 47, 95}) {
        EXPECT_EQ(m_buffer.Pixel(0, y), kBackground);
        EXPECT_EQ(m_buffer.Pixel(35, y), kBackground);
        EXPECT_EQ(m_buffer.Pixel(164, y), kBackground);
        EXPECT_EQ(m_buffer.Pixel(199, y), kBackground);
        EXPECT_NE(m_buffer.Pixel(36, y), kBackground);
        EXPECT_NE(m_buffer.Pixel(163, y), kBackground);
    }
    // Turned a quarter, the same window has wider bars.
    const Placement turned = Draw(View(0x04), 200, 96);
    ASSERT_EQ(turned.box, (Rect{64, 0, 72, 96}));
    EXPECT_EQ(m_buffer.Pixel(63, 50), kBackground);
    EXPECT_EQ(m_buffer.Pixel(136, 50), kBackground);
}

TEST_F(PictureDrawTest, ZoomAndPanShowThePartAsked)
{
    // Zoomed 200 on the top-left quadrant's centre: all red.
    Placement placement = Draw(View(0, 16, 12, 200), 128, 96);
    EXPECT_EQ(Quadrants(placement.box), "RR/RR");
    // On the bottom-right corner: all white.
    placement = Draw(View(0, 64, 48, 200), 128, 96);
    EXPECT_EQ(Quadrants(placement.box), "WW/WW");
    // On the centre, panned half the shown part to the right: the left half.
    placement = Draw(View(0, 32, 24, 200, 500, 0), 128, 96);
    EXPECT_EQ(Quadrants(placement.box), "RR/BB");
    // The same pan on a picture flipped left-right shows its right half, on
    // the left as flipped.
    placement = Draw(View(0x01, 32, 24, 200, 500, 0), 128, 96);
    EXPECT_EQ(Quadrants(placement.box), "GG/WW");
}

TEST_F(PictureDrawTest, BrightnessAndContrastChangeThePixels)
{
    m_picture.FillAll({126, 128, 128});
    Draw(View(0), 64, 48);
    const uint32_t neutral = m_buffer.Pixel(32, 24);
    Draw(View(0), 64, 48, {112, 64, 64});
    const uint32_t brighter = m_buffer.Pixel(32, 24);
    Draw(View(0), 64, 48, {16, 64, 64});
    const uint32_t darker = m_buffer.Pixel(32, 24);
    EXPECT_GT(brighter & 0xFF, (neutral & 0xFF) + 20);
    EXPECT_LT(darker & 0xFF, (neutral & 0xFF) - 20);
    // Back to neutral, the same as before.
    Draw(View(0), 64, 48);
    EXPECT_EQ(m_buffer.Pixel(32, 24), neutral);
}

TEST_F(PictureDrawTest, HueTurnsTheColoursAboutTheGreyAxis)
{
    struct Case {
        int hue;
        const char* quadrants;
    } const cases[] = {
        {64, "RG/BW"},  // neutral
        {107, "GB/RW"}, // +121 degrees: red to green, green to blue, blue to red
        {21, "BR/GW"},  // -121 degrees
    };
    for (const Case& c : cases) {
        const Placement placement = Draw(View(0), 64, 48, {64, 64, 64, c.hue});
        EXPECT_EQ(Quadrants(placement.box), c.quadrants) << c.hue;
    }
    // A grey keeps its value under any turn; the ends of the range are the
    // same half turn.
    m_picture.FillAll({126, 128, 128});
    Draw(View(0), 64, 48);
    const uint32_t grey = m_buffer.Pixel(32, 24);
    for (int hue : {0, 30, 100, 128}) {
        Draw(View(0), 64, 48, {64, 64, 64, hue});
        EXPECT_EQ(m_buffer.Pixel(32, 24), grey) << hue;
    }
    EXPECT_EQ(videodraw::HueDegrees(0), -180.0);
    EXPECT_EQ(videodraw::HueDegrees(128), 180.0);
    EXPECT_EQ(videodraw::HueDegrees(500), 180.0) << "out of range is clamped";
}

TEST_F(PictureDrawTest, APictureManyTimesItsBoxKeepsItsPlaceAndAveragesFineDetail)
{
    struct Case {
        int width, height;
        int windowWidth, windowHeight;
        int mirror;
        const char* quadrants;
    } const cases[] = {
        {640, 480, 80, 60, 0x00, "RG/BW"},     // a whole factor
        {1920, 1080, 333, 187, 0x00, "RG/BW"}, // neither side a whole multiple of the window
        {1280, 720, 200, 160, 0x00, "RG/BW"},  // bars above and below
        {1280, 720, 100, 240, 0x04, "BR/WG"},  // turned a quarter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " in " << c.windowWidth << "x"
                                        << c.windowHeight);
        QuadrantPicture picture(c.width, c.height);
        const PictureView view{c.width, c.height, c.mirror, 0, 0, 100, 0, 0};
        m_buffer.Resize(c.windowWidth, c.windowHeight);
        m_buffer.Fill(kBackground);
        const Placement placement = videodraw::PlacePicture(view, c.windowWidth, c.windowHeight);
        ASSERT_TRUE(videodraw::DrawPicture(picture.Planes(), placement, {}, m_scaler, m_scratch, m_buffer));
        const Rect& box = placement.box;
        EXPECT_EQ(Quadrants(box), c.quadrants);
        // The halves meet in the middle of the box, give or take the two
        // pixels a colour edge spreads over at half the chroma resolution.
        const char left = c.quadrants[0];
        const char right = c.quadrants[1];
        EXPECT_EQ(ColourName(m_buffer.Pixel(box.x + box.width / 2 - 3, box.y + box.height / 4)), left);
        EXPECT_EQ(ColourName(m_buffer.Pixel(box.x + (box.width + 1) / 2 + 2, box.y + box.height / 4)), right);
        if (box.y > 0) {
            EXPECT_EQ(m_buffer.Pixel(box.x + 1, box.y - 1), kBackground);
            EXPECT_EQ(m_buffer.Pixel(box.x + 1, box.y + box.height), kBackground);
        }
        if (box.x > 0) {
            EXPECT_EQ(m_buffer.Pixel(box.x - 1, box.y + 1), kBackground);
            EXPECT_EQ(m_buffer.Pixel(box.x + box.width, box.y + 1), kBackground);
        }
        // Columns of one pixel, black and white, come out an even grey.
        picture.FillStripes(16, 235);
        ASSERT_TRUE(videodraw::DrawPicture(picture.Planes(), placement, {}, m_scaler, m_scratch, m_buffer));
        for (int y = box.y; y < box.y + box.height; y += 3)
            for (int x = box.x; x < box.x + box.width; ++x) {
                const uint32_t pixel = m_buffer.Pixel(x, y);
                for (int shift : {0, 8, 16}) {
                    const int level = static_cast<int>((pixel >> shift) & 0xFF);
                    ASSERT_TRUE(level > 112 && level < 144) << "level " << level << " at " << x << "," << y;
                }
            }
    }
}

TEST_F(PictureDrawTest, NothingIsDrawnWithoutABoxOrPlanes)
{
    m_buffer.Resize(32, 32);
    m_buffer.Fill(kBackground);
    const Placement none = videodraw::PlacePicture(View(0), 0, 0);
    EXPECT_FALSE(videodraw::DrawPicture(m_picture.Planes(), none, {}, m_scaler, m_scratch, m_buffer));
    videodraw::PicturePlanes missing = m_picture.Planes();
    missing.planes[2] = nullptr;
    EXPECT_FALSE(videodraw::DrawPicture(missing, videodraw::PlacePicture(View(0), 32, 32), {}, m_scaler, m_scratch,
                                        m_buffer));
    // A box larger than the buffer is refused rather than written past it.
    EXPECT_FALSE(videodraw::DrawPicture(m_picture.Planes(), videodraw::PlacePicture(View(0), 64, 64), {}, m_scaler,
                                        m_scratch, m_buffer));
    EXPECT_EQ(m_buffer.Pixel(16, 16), kBackground);
}

} // namespace picture_draw_test
