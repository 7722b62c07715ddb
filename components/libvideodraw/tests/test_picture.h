#pragma once
// A known 4:2:0 picture for the drawing tests: four quadrants of four
// colours, and a way to tell those colours apart in RGB.
#include "components/libvideodraw/picture_scaler.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace videodraw_test {

// Limited-range BT.601 values of the four colours.
struct Yuv {
    uint8_t y, u, v;
};
constexpr Yuv kRed{81, 90, 240};
constexpr Yuv kGreen{145, 54, 34};
constexpr Yuv kBlue{41, 240, 110};
constexpr Yuv kWhite{235, 128, 128};

class QuadrantPicture {
public:
    // Top-left red, top-right green, bottom-left blue, bottom-right white.
    QuadrantPicture(int width, int height) : m_width(width), m_height(height)
    {
        m_y.resize(static_cast<size_t>(width) * height);
        m_u.resize(static_cast<size_t>(width / 2) * (height / 2));
        m_v.resize(m_u.size());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                m_y[static_cast<size_t>(y) * width + x] = At(x, y).y;
        for (int y = 0; y < height / 2; ++y)
            for (int x = 0; x < width / 2; ++x) {
                m_u[static_cast<size_t>(y) * (width / 2) + x] = At(2 * x, 2 * y).u;
                m_v[static_cast<size_t>(y) * (width / 2) + x] = At(2 * x, 2 * y).v;
            }
    }

    // Every pixel the same colour.
    void FillAll(const Yuv& colour)
    {
        std::fill(m_y.begin(), m_y.end(), colour.y);
        std::fill(m_u.begin(), m_u.end(), colour.u);
        std::fill(m_v.begin(), m_v.end(), colour.v);
    }

    // Columns of one pixel, grey levels y0 and y1 in turn.
    void FillStripes(uint8_t y0, uint8_t y1)
    {
        for (size_t i = 0; i < m_y.size(); ++i)
            m_y[i] = (i % static_cast<size_t>(m_width)) % 2 == 0 ? y0 : y1;
        std::fill(m_u.begin(), m_u.end(), 128);
        std::fill(m_v.begin(), m_v.end(), 128);
    }

    videodraw::PicturePlanes Planes() const
    {
        videodraw::PicturePlanes planes;
        planes.planes[0] = m_y.data();
        planes.planes[1] = m_u.data();
        planes.planes[2] = m_v.data();
        planes.strides[0] = m_width;
        planes.strides[1] = planes.strides[2] = m_width / 2;
        planes.width = m_width;
        planes.height = m_height;
        return planes;
    }

private:
    Yuv At(int x, int y) const
    {
        const bool right = x >= m_width / 2;
        const bool bottom = y >= m_height / 2;
        return bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
    }

    int m_width;
    int m_height;
    std::vector<uint8_t> m_y, m_u, m_v;
};

// 'R', 'G', 'B', 'W' for the four colours, 'K' for black, '?' otherwise.
inline char ColourName(uint32_t bgr)
{
    const int r = bgr & 0xFF;
    const int g = (bgr >> 8) & 0xFF;
    const int b = (bgr >> 16) & 0xFF;
    const auto high = [](int c) { return c > 200; };
    const auto low = [](int c) { return c < 60; };
    if (high(r) && low(g) && low(b))
        return 'R';
    if (low(r) && high(g) && low(b))
        return 'G';
    if (low(r) && low(g) && high(b))
        return 'B';
    if (high(r) && high(g) && high(b))
        return 'W';
    if (low(r) && low(g) && low(b))
        return 'K';
    return '?';
}

} // namespace videodraw_test
