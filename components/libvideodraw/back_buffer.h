#pragma once
// A picture in memory as the window shows it: packed 8-bit RGB rows.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace videodraw {

class BackBuffer {
public:
    // Resizes (keeping the memory when it shrinks); the pixels are undefined.
    void Resize(int width, int height);
    // Colours are 0x00BBGGRR.
    void Fill(uint32_t colour);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Stride() const { return m_width * 3; }
    bool Empty() const { return m_width <= 0 || m_height <= 0; }
    uint8_t* Row(int y) { return m_pixels.data() + static_cast<size_t>(y) * Stride(); }
    const uint8_t* Row(int y) const { return m_pixels.data() + static_cast<size_t>(y) * Stride(); }
    uint8_t* Data() { return m_pixels.data(); }
    const uint8_t* Data() const { return m_pixels.data(); }
    // The colour at (x, y) as 0x00BBGGRR.
    uint32_t Pixel(int x, int y) const;
    void SetPixel(int x, int y, uint32_t colour);
    // Mixes colour into (x, y) by coverage (0 none, 255 all).
    void BlendPixel(int x, int y, uint32_t colour, uint8_t coverage);
    // The memory held, for the figures of the benchmark.
    size_t Capacity() const { return m_pixels.capacity(); }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
};

} // namespace videodraw
