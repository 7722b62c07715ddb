#pragma once
// A picture of the screen: the root window's pixels (XGetImage) as RGB,
// cropped, compared and saved as PPM for a failure's evidence.
#include "testsupport/journey/screen_rect.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace journey {

class XDisplay;

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
// Pictures are compared and hashed as bytes: no padding.
static_assert(sizeof(Rgb) == 3);

class ScreenImage {
public:
    ScreenImage() = default;
    ScreenImage(int width, int height);

    // The part of the root window inside rect (the whole screen when rect is empty).
    static ScreenImage Grab(const XDisplay& display, const ScreenRect& rect = {});

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_pixels.empty(); }
    // Where it was taken from, in screen pixels.
    ScreenRect Origin() const { return m_origin; }
    Rgb At(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }
    void Set(int x, int y, Rgb colour) { m_pixels[static_cast<size_t>(y) * m_width + x] = colour; }

    // The part inside rect, in this picture's own pixels.
    ScreenImage Crop(const ScreenRect& rect) const;
    // Left and right swapped.
    ScreenImage Mirrored() const;
    // The mean of the pixels' brightness (0..255).
    double MeanBrightness() const;
    // The share of pixels (0..1) whose brightness differs from the other
    // picture's by more than threshold; 1 when the sizes differ.
    double ChangedShare(const ScreenImage& other, int threshold = 24) const;
    // The share of distinct colours' worth: how many pixels differ from the
    // picture's most common colour (0 for a flat picture).
    double NonFlatShare(int threshold = 24) const;

    // Whether the other picture has the same size and pixels (where either
    // was taken from aside).
    bool SamePixels(const ScreenImage& other) const
    {
        // Byte by byte: a wait compares a region with the one it read before at every look.
        return m_width == other.m_width && m_height == other.m_height &&
               (m_pixels.empty() ||
                std::memcmp(m_pixels.data(), other.m_pixels.data(), m_pixels.size() * sizeof(Rgb)) == 0);
    }
    // A hash of the size and pixels, for finding pictures seen before.
    uint64_t PixelHash() const;

    // Saves a binary PPM (P6); false on failure.
    bool SavePpm(const std::string& path) const;
    // Its pixels grey, one byte each, row by row, scaled up by factor (at
    // least 1), for OCR.
    std::vector<uint8_t> GreyScaled(int factor) const;

private:
    int m_width = 0;
    int m_height = 0;
    ScreenRect m_origin;
    std::vector<Rgb> m_pixels;
};

} // namespace journey
