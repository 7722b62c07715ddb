// The overlay canvas: rectangles in picture pixels land where the picture
// shows them, solid or dotted, clipped to the picture; texts ink their box
// and nothing outside it, Chinese texts too.
#include "components/libvideodraw/canvas.h"
#include "components/libvideodraw/text_font.h"

#include <gtest/gtest.h>

namespace canvas_test {

using videodraw::BackBuffer;
using videodraw::PictureView;
using videodraw::Rect;

constexpr uint32_t kPicture = 0x00202020;
constexpr uint32_t kBar = 0x00000000;
constexpr uint32_t kYellow = 0x0000FFFF;

// A 64 x 48 picture shown in a window: the box painted kPicture, bars kBar.
class CanvasTest : public ::testing::Test {
protected:
    VIDEODRAW_CANVAS* Canvas(const PictureView& view, int windowWidth, int windowHeight)
    {
        m_buffer.Resize(windowWidth, windowHeight);
        m_buffer.Fill(kBar);
        m_canvas.buffer = &m_buffer;
        m_canvas.placement = videodraw::PlacePicture(view, windowWidth, windowHeight);
        const Rect& box = m_canvas.placement.box;
        for (int y = box.y; y < box.y + box.height; ++y)
            for (int x = box.x; x < box.x + box.width; ++x)
                m_buffer.SetPixel(x, y, kPicture);
        return &m_canvas;
    }

    // Pixels in area that differ from what was painted there.
    int Changed(const Rect& area) const
    {
        const Rect& box = m_canvas.placement.box;
        int changed = 0;
        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x) {
                const bool inBox = x >= box.x && y >= box.y && x < box.x + box.width && y < box.y + box.height;
                if (m_buffer.Pixel(x, y) != (inBox ? kPicture : kBar))
                    ++changed;
            }
        return changed;
    }

    BackBuffer m_buffer;
    VIDEODRAW_CANVAS m_canvas;
};

PictureView View(int mirror, int zoomX = 0, int zoomY = 0, int percent = 100)
{
    return PictureView{64, 48, mirror, zoomX, zoomY, percent, 0, 0};
}

TEST_F(CanvasTest, ASolidRectangleIsDrawnWhereThePictureShowsIt)
{
    // Scaled twice: picture (8, 8)-(24, 24) is window (16, 16)-(48, 48).
    VIDEODRAW_CANVAS* canvas = Canvas(View(0), 128, 96);
    ASSERT_EQ(VIDEODRAW_CanvasRect(canvas, 8, 8, 24, 24, kYellow, 0), 0);
    for (int i = 16; i < 48; ++i) {
        EXPECT_EQ(m_buffer.Pixel(i, 16), kYellow) << i;
        EXPECT_EQ(m_buffer.Pixel(i, 47), kYellow) << i;
        EXPECT_EQ(m_buffer.Pixel(16, i), kYellow) << i;
        EXPECT_EQ(m_buffer.Pixel(47, i), kYellow) << i;
    }
    EXPECT_EQ(m_buffer.Pixel(48, 20), kPicture) << "right edge exclusive";
    EXPECT_EQ(m_buffer.Pixel(20, 48), kPicture) << "bottom edge exclusive";
    EXPECT_EQ(m_buffer.Pixel(30, 30), kPicture) << "an outline only";
    EXPECT_EQ(Changed({0, 0, 128, 96}), 4 * 31);
}

TEST_F(CanvasTest, TheFocusStyleDrawsEveryOtherPixel)
{
    VIDEODRAW_CANVAS* canvas = Canvas(View(0), 64, 48);
    ASSERT_EQ(VIDEODRAW_CanvasRect(canvas, 10, 10, 30, 20, kYellow, 1), 0);
    for (int x = 10; x < 30; ++x)
        EXPECT_EQ(m_buffer.Pixel(x, 10), (x % 2 == 0) ? kYellow : kPicture) << x;
    EXPECT_EQ(Changed({0, 0, 64, 48}), (20 + 20 + 8 + 8) / 2);
}

TEST_F(CanvasTest, RectanglesFollowTheTurnAndTheZoomAndStayOnThePicture)
{
    // Turned a quarter in a 96 x 128 window: the picture's top row is the
    // box's right column.
    VIDEODRAW_CANVAS* canvas = Canvas(View(0x04), 96, 128);
    ASSERT_EQ(m_canvas.placement.box, (Rect{0, 0, 96, 128}));
    ASSERT_EQ(VIDEODRAW_CanvasRect(canvas, 0, 0, 64, 1, kYellow, 0), 0);
    EXPECT_EQ(m_buffer.Pixel(94, 0), kYellow);
    EXPECT_EQ(m_buffer.Pixel(95, 127), kYellow);
    EXPECT_EQ(m_buffer.Pixel(0, 0), kPicture);

    // Zoomed 200 on the centre in a wide window: a rectangle round the whole
    // picture lies outside the shown part, and nothing reaches the bars.
    canvas = Canvas(View(0, 32, 24, 200), 200, 96);
    ASSERT_EQ(m_canvas.placement.box, (Rect{36, 0, 128, 96}));
    ASSERT_EQ(VIDEODRAW_CanvasRect(canvas, 0, 0, 64, 48, kYellow, 0), 0);
    EXPECT_EQ(Changed({0, 0, 200, 96}), 0);
    // Its middle quarter is the box's outline.
    ASSERT_EQ(VIDEODRAW_CanvasRect(canvas, 16, 12, 48, 36, kYellow, 0), 0);
    EXPECT_EQ(m_buffer.Pixel(36, 50), kYellow);
    EXPECT_EQ(m_buffer.Pixel(163, 50), kYellow);
    EXPECT_EQ(Changed({0, 0, 36, 96}) + Changed({164, 0, 36, 96}), 0);
}

TEST_F(CanvasTest, TextInksItsBoxAndNothingOutside)
{
    ASSERT_TRUE(videodraw::TextFont::Shared().Available()) << "no font found";
    VIDEODRAW_CANVAS* canvas = Canvas(View(0), 400, 200);
    ASSERT_EQ(m_canvas.placement.box, (Rect{66, 0, 267, 200}));
    for (const char* text : {"Video 1 - Camera", "\xE8\xA7\x86\xE9\xA2\x91\xE4\xB8\xA2\xE5\xA4\xB1"}) {
        SCOPED_TRACE(text);
        Canvas(View(0), 400, 200);
        int width = 0;
        int height = 0;
        ASSERT_EQ(VIDEODRAW_CanvasTextSize(canvas, text, &width, &height), 0);
        EXPECT_GT(width, 30);
        EXPECT_GE(height, videodraw::TextFont::kPixelSize);
        ASSERT_EQ(VIDEODRAW_CanvasText(canvas, 20, 30, text, kYellow), 0);
        const Rect inked{66 + 20, 30, width, height};
        EXPECT_GT(Changed(inked), width * height / 20) << "the text inks its box";
        EXPECT_EQ(Changed({0, 0, 400, 200}), Changed(inked)) << "and nothing else";
    }
    // Text past the picture's right edge is cut there, not drawn on the bar.
    Canvas(View(0), 400, 200);
    ASSERT_EQ(VIDEODRAW_CanvasText(canvas, 250, 40, "WWWWWWWW", kYellow), 0);
    EXPECT_GT(Changed({316, 40, 17, 20}), 0);
    EXPECT_EQ(Changed({333, 0, 67, 200}), 0);
    int width = 0;
    int height = 0;
    ASSERT_EQ(VIDEODRAW_CanvasSize(canvas, &width, &height), 0);
    EXPECT_EQ(width, 267);
    EXPECT_EQ(height, 200);
}

TEST_F(CanvasTest, CallsWithoutACanvasOrTextAreRefused)
{
    EXPECT_NE(VIDEODRAW_CanvasRect(nullptr, 0, 0, 1, 1, kYellow, 0), 0);
    EXPECT_NE(VIDEODRAW_CanvasText(nullptr, 0, 0, "x", kYellow), 0);
    VIDEODRAW_CANVAS* canvas = Canvas(View(0), 64, 48);
    EXPECT_NE(VIDEODRAW_CanvasText(canvas, 0, 0, nullptr, kYellow), 0);
    int width = 0;
    EXPECT_NE(VIDEODRAW_CanvasTextSize(canvas, "x", &width, nullptr), 0);
    EXPECT_EQ(Changed({0, 0, 64, 48}), 0);
}

} // namespace canvas_test
