// Box shrinking: each pixel the mean of its block in all three planes,
// blocks past the edges repeating the edge pixels, parts of a picture
// taken where they lie; and the factor chosen for a size.
#include "components/libvideodraw/box_shrink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace box_shrink_test {

using videodraw::BoxShrink;
using videodraw::PicturePlanes;
using videodraw::Rect;

// A picture whose planes are ramps: every block mean differs.
struct RampPicture {
    RampPicture(int width, int height) : width(width), height(height)
    {
        const int chromaWidth = (width + 1) / 2;
        const int chromaHeight = (height + 1) / 2;
        y.resize(static_cast<size_t>(width) * height);
        u.resize(static_cast<size_t>(chromaWidth) * chromaHeight);
        v.resize(u.size());
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < width; ++x)
                y[static_cast<size_t>(row) * width + x] = static_cast<uint8_t>((3 * x + 7 * row) % 251);
        for (int row = 0; row < chromaHeight; ++row)
            for (int x = 0; x < chromaWidth; ++x) {
                u[static_cast<size_t>(row) * chromaWidth + x] = static_cast<uint8_t>((5 * x + 2 * row) % 241);
                v[static_cast<size_t>(row) * chromaWidth + x] = static_cast<uint8_t>(200 - (x + 3 * row) % 199);
            }
    }

    PicturePlanes Planes() const
    {
        PicturePlanes planes;
        planes.planes[0] = y.data();
        planes.planes[1] = u.data();
        planes.planes[2] = v.data();
        planes.strides[0] = width;
        planes.strides[1] = planes.strides[2] = (width + 1) / 2;
        planes.width = width;
        planes.height = height;
        return planes;
    }

    int width;
    int height;
    std::vector<uint8_t> y, u, v;
};

// The mean of block (bx, by) of a plane part, rounded, with coordinates past
// the part's edges taken at the edge.
int BlockMean(const uint8_t* plane, int stride, const Rect& part, int factor, int bx, int by)
{
    double sum = 0;
    for (int dy = 0; dy < factor; ++dy)
        for (int dx = 0; dx < factor; ++dx) {
            const int x = std::min(bx * factor + dx, part.width - 1);
            const int y = std::min(by * factor + dy, part.height - 1);
            sum += plane[static_cast<ptrdiff_t>(part.y + y) * stride + part.x + x];
        }
    return static_cast<int>(std::floor(sum / (factor * factor) + 0.5));
}

TEST(BoxShrinkTest, EachPixelIsTheMeanOfItsBlockInEveryPlane)
{
    struct Case {
        int width, height;
        Rect source;
        int factor;
        int shrunkWidth, shrunkHeight;
    } const cases[] = {
        {40, 20, {0, 0, 40, 20}, 2, 20, 10}, // sixteen columns at once and a tail
        {40, 20, {0, 0, 40, 20}, 3, 13, 6},  // the column and rows short of a block left out
        {38, 22, {4, 2, 30, 18}, 4, 7, 4},   // a part away from the corner: an odd chroma column repeated
        {96, 54, {0, 0, 96, 54}, 6, 16, 9},  // a whole picture shown six times smaller
        {10, 6, {2, 2, 6, 4}, 64, 1, 1},     // a factor past the part: one block of the shorter side
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " by " << c.factor);
        const RampPicture picture(c.width, c.height);
        const PicturePlanes in = picture.Planes();
        BoxShrink shrink;
        const PicturePlanes out = shrink.Shrink(in, c.source, c.factor);
        ASSERT_EQ(out.width, c.shrunkWidth);
        ASSERT_EQ(out.height, c.shrunkHeight);
        const int factor = std::min({c.factor, c.source.width, c.source.height});
        const Rect chroma{c.source.x / 2, c.source.y / 2, (c.source.width + 1) / 2, (c.source.height + 1) / 2};
        for (int plane = 0; plane < 3; ++plane) {
            const Rect& part = plane == 0 ? c.source : chroma;
            const int width = plane == 0 ? out.width : (out.width + 1) / 2;
            const int height = plane == 0 ? out.height : (out.height + 1) / 2;
            for (int by = 0; by < height; ++by)
                for (int bx = 0; bx < width; ++bx)
                    ASSERT_EQ(out.planes[plane][static_cast<ptrdiff_t>(by) * out.strides[plane] + bx],
                              BlockMean(in.planes[plane], in.strides[plane], part, factor, bx, by))
                        << "plane " << plane << " at " << bx << "," << by;
        }
    }
}

TEST(BoxShrinkTest, StatedMeansOfASmallPlane)
{
    // 5 x 2 luma by 2: blocks {10 20 / 30 40} and {50 60 / 70 80}; the last column makes no block.
    const uint8_t y[] = {10, 20, 50, 60, 90, 30, 40, 70, 80, 100};
    const uint8_t u[] = {0, 100, 200};
    const uint8_t v[] = {9, 9, 9};
    PicturePlanes in;
    in.planes[0] = y;
    in.planes[1] = u;
    in.planes[2] = v;
    in.strides[0] = 5;
    in.strides[1] = in.strides[2] = 3;
    in.width = 5;
    in.height = 2;
    BoxShrink shrink;
    const PicturePlanes out = shrink.Shrink(in, Rect{0, 0, 5, 2}, 2);
    ASSERT_EQ(out.width, 2);
    ASSERT_EQ(out.height, 1);
    EXPECT_EQ(out.planes[0][0], 25);
    EXPECT_EQ(out.planes[0][1], 65);
    // Chroma 3 x 1 by 2: one block {0 100}, its missing row the same one.
    EXPECT_EQ(out.planes[1][0], 50);
    EXPECT_EQ(out.planes[2][0], 9);
}

TEST(BoxShrinkTest, FactorIsEvenAndKeepsThePartAtLeastTheSizeAsked)
{
    struct Case {
        Rect source;
        int width, height;
        int factor;
    } const cases[] = {
        {{0, 0, 1920, 1080}, 320, 180, 6}, {{0, 0, 1920, 1080}, 300, 169, 6}, // the tighter side decides
        {{0, 0, 1920, 1080}, 321, 180, 4}, {{0, 0, 1920, 1080}, 640, 360, 2}, // even factors only
        {{0, 0, 704, 576}, 240, 180, 2},   {{0, 0, 8000, 8000}, 10, 10, 64},  // at most 64
        {{0, 0, 640, 480}, 640, 480, 1},   {{0, 0, 64, 48}, 160, 160, 1},     // same size or larger
        {{0, 0, 640, 480}, 400, 100, 1},   {{0, 0, 64, 48}, 0, 10, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(videodraw::ShrinkFactor(c.source, c.width, c.height), c.factor)
            << c.source.width << "x" << c.source.height << " to " << c.width << "x" << c.height;
}

} // namespace box_shrink_test
