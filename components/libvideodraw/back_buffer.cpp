// A picture in memory as the window shows it.
#include "components/libvideodraw/back_buffer.h"

#include <algorithm>

namespace videodraw {

namespace {
constexpr size_t kSlack = 64;
}

void BackBuffer::Resize(int width, int height)
{
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    // A little slack after the last row: swscale's vector paths may store a
    // few bytes past the end of a row they write.
    m_pixels.resize(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 3 + kSlack);
}

void BackBuffer::Fill(uint32_t colour)
{
    if (Empty())
        return;
    const uint8_t rgb[3] = {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                            static_cast<uint8_t>(colour >> 16)};
    uint8_t* first = Row(0);
    for (int x = 0; x < m_width; ++x)
        std::copy(rgb, rgb + 3, first + x * 3);
    for (int y = 1; y < m_height; ++y)
        std::copy(first, first + Stride(), Row(y));
}

uint32_t BackBuffer::Pixel(int x, int y) const
{
    const uint8_t* p = Row(y) + x * 3;
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16);
}

void BackBuffer::SetPixel(int x, int y, uint32_t colour)
{
    uint8_t* p = Row(y) + x * 3;
    p[0] = static_cast<uint8_t>(colour);
    p[1] = static_cast<uint8_t>(colour >> 8);
    p[2] = static_cast<uint8_t>(colour >> 16);
}

void BackBuffer::BlendPixel(int x, int y, uint32_t colour, uint8_t coverage)
{
    if (coverage == 0)
        return;
    uint8_t* p = Row(y) + x * 3;
    const unsigned a = coverage;
    for (int i = 0; i < 3; ++i) {
        const unsigned source = (colour >> (8 * i)) & 0xFF;
        p[i] = static_cast<uint8_t>((source * a + p[i] * (255 - a) + 127) / 255);
    }
}

} // namespace videodraw
