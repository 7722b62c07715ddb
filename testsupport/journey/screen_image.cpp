/*
 * Takes pictures of the root window and does the pixel arithmetic on them. Grab turns the X
 * server's pixel format into Rgb once, so the other methods work on m_pixels alone, row by row
 * from the top. The share and mean methods go by brightness, while PixelHash covers the exact
 * bytes. Crop and Mirrored return new pictures whose m_origin still tells which part of the screen
 * they came from.
 */
#include "testsupport/journey/screen_image.h"

#include "testsupport/journey/x_display.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace journey {

namespace {

// The weights add up to 1000, so the result stays within 0..255: pure red gives 76, green 149,
// blue 29.
int Brightness(Rgb c)
{
    return (c.r * 299 + c.g * 587 + c.b * 114) / 1000;
}

// The lowest set bit's place and the width of a channel mask.
int Shift(unsigned long mask)
{
    int shift = 0;
    // The test for a zero mask ends the loop, which would otherwise never find a set bit; 0xFF00
    // gives 8.
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Spreads a channel of any width over 0..255: with the mask 0xF800, top is 31 and a value of 16
// becomes 16 * 255 / 31 = 131. A zero mask gives 0 instead of a division by zero.
uint8_t Channel(unsigned long pixel, unsigned long mask)
{
    const unsigned long value = (pixel & mask) >> Shift(mask);
    const unsigned long top = mask >> Shift(mask);
    return static_cast<uint8_t>(top ? value * 255 / top : 0);
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

ScreenImage::ScreenImage(int width, int height)
    : m_width(width), m_height(height), m_origin{0, 0, width, height},
      m_pixels(static_cast<size_t>(width) * height)
{
}

ScreenImage ScreenImage::Grab(const XDisplay& display, const ScreenRect& rect)
{
    const ScreenRect screen = display.Screen();
    // XGetImage fails with an X error when the area reaches beyond the root window, so it is cut
    // to the screen first. A rect wholly outside leaves an empty area and an empty picture.
    const ScreenRect area = rect.Empty() ? screen : rect.Within(screen);
    if (area.Empty() || !display.IsOpen())
        return {};
    XImage* image = XGetImage(display.Get(), display.Root(), area.x, area.y, static_cast<unsigned>(area.width),
                              static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (!image)
        return {};
    ScreenImage out(area.width, area.height);
    out.m_origin = area;
    // The usual 24-bit display keeps a pixel in 32 bits, blue in the lowest
    // byte: read straight from the rows. Others go through XGetPixel.
    const bool plain = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xFF0000 &&
                       image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
    for (int y = 0; y < area.height; ++y) {
        // Rows are stepped by bytes_per_line, as they may be padded beyond their pixels.
        const auto* row = reinterpret_cast<const uint8_t*>(image->data) + static_cast<size_t>(y) * image->bytes_per_line;
        for (int x = 0; x < area.width; ++x) {
            if (plain) {
                // The pixel 0x00112233 lies in memory as 33 22 11 00, so red is p[2] and blue
                // p[0].
                const uint8_t* p = row + static_cast<size_t>(x) * 4;
                out.Set(x, y, {p[2], p[1], p[0]});
                continue;
            }
            const unsigned long pixel = XGetPixel(image, x, y);
            out.Set(x, y, {Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                           Channel(pixel, image->blue_mask)});
        }
    }
    // This frees the pixel data along with the image, so it must follow the last read of a row.
    XDestroyImage(image);
    return out;
}

ScreenImage ScreenImage::Crop(const ScreenRect& rect) const
{
    // Unlike in Grab, an empty rect gives an empty picture here, not the whole.
    const ScreenRect area = rect.Within({0, 0, m_width, m_height});
    ScreenImage out(area.width, area.height);
    // The origin is carried over to the screen: a crop at (10,5) of a picture taken at (100,50)
    // has its origin at (110,55).
    out.m_origin = {m_origin.x + area.x, m_origin.y + area.y, area.width, area.height};
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x)
            out.Set(x, y, At(area.x + x, area.y + y));
    return out;
}

ScreenImage ScreenImage::Mirrored() const
{
    ScreenImage out(m_width, m_height);
    out.m_origin = m_origin;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            out.Set(x, y, At(m_width - 1 - x, y));
    return out;
}

double ScreenImage::MeanBrightness() const
{
    if (m_pixels.empty())
        return 0;
    double sum = 0;
    for (const Rgb& c : m_pixels)
        sum += Brightness(c);
    return sum / static_cast<double>(m_pixels.size());
}

double ScreenImage::ChangedShare(const ScreenImage& other, int threshold) const
{
    // Also keeps the loop inside the other picture's pixels and the division off zero; two empty
    // pictures therefore count as wholly changed.
    if (other.m_width != m_width || other.m_height != m_height || m_pixels.empty())
        return 1;
    size_t changed = 0;
    for (size_t i = 0; i < m_pixels.size(); ++i)
        if (std::abs(Brightness(m_pixels[i]) - Brightness(other.m_pixels[i])) > threshold)
            ++changed;
    return static_cast<double>(changed) / static_cast<double>(m_pixels.size());
}

double ScreenImage::NonFlatShare(int threshold) const
{
    if (m_pixels.empty())
        return 0;
    // Colours are told apart by brightness alone, so two of equal brightness count as one. With 6
    // pixels at 200, 3 at 210 and 1 at 20, the common value is 200 and, at threshold 24, the share
    // is 0.1.
    std::map<int, size_t> counts;
    for (const Rgb& c : m_pixels)
        ++counts[Brightness(c)];
    int common = 0;
    size_t most = 0;
    for (const auto& [value, count] : counts)
        if (count > most) {
            most = count;
            common = value;
        }
    size_t other = 0;
    for (const Rgb& c : m_pixels)
        if (std::abs(Brightness(c) - common) > threshold)
            ++other;
    return static_cast<double>(other) / static_cast<double>(m_pixels.size());
}

uint64_t ScreenImage::PixelHash() const
{
    // FNV-1a over the size and the pixels' bytes, eight at a time: a wait
    // hashes a whole screen per look.
    uint64_t hash = 1469598103934665603ull;
    // Mixing whole words gives other values than FNV-1a byte by byte, so these hashes compare only
    // with each other. Equal hashes do not prove equal pictures, which is why ScreenText::Read
    // checks SamePixels too.
    const auto mix = [&hash](uint64_t word) {
        hash ^= word;
        hash *= 1099511628211ull;
    };
    // The size goes in first, so a 2x3 and a 3x2 picture with the same bytes start from different
    // states.
    mix((uint64_t{static_cast<uint32_t>(m_width)} << 32) | static_cast<uint32_t>(m_height));
    const auto* bytes = reinterpret_cast<const uint8_t*>(m_pixels.data());
    const size_t size = m_pixels.size() * sizeof(Rgb);
    size_t at = 0;
    // Ten pixels are 30 bytes: three words here, then the last 6 bytes one by one below.
    for (; at + sizeof(uint64_t) <= size; at += sizeof(uint64_t)) {
        uint64_t word;
        std::memcpy(&word, bytes + at, sizeof word);
        mix(word);
    }
    for (; at < size; ++at)
        mix(bytes[at]);
    return hash;
}

bool ScreenImage::SavePpm(const std::string& path) const
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    std::fprintf(file.get(), "P6\n%d %d\n255\n", m_width, m_height);
    for (const Rgb& c : m_pixels) {
        const uint8_t bytes[3] = {c.r, c.g, c.b};
        std::fwrite(bytes, 1, 3, file.get());
    }
    return std::ferror(file.get()) == 0;
}

std::vector<uint8_t> ScreenImage::GreyScaled(int factor) const
{
    // A factor below 1 would leave no room in the buffer for the row written below.
    factor = std::max(factor, 1);
    const size_t rowBytes = static_cast<size_t>(m_width) * factor;
    std::vector<uint8_t> grey(rowBytes * m_height * factor);
    uint8_t* out = grey.data();
    for (int y = 0; y < m_height; ++y) {
        uint8_t* row = out;
        for (int x = 0; x < m_width; ++x)
            for (int k = 0; k < factor; ++k)
                *out++ = static_cast<uint8_t>(Brightness(At(x, y)));
        // The widened row is copied factor - 1 times: at factor 3, a row of 100 pixels becomes
        // three rows of 300 bytes. They are not padded, so OCR can take the scaled width as its
        // bytes per line.
        for (int k = 1; k < factor; ++k, out += rowBytes)
            std::copy(row, row + rowBytes, out);
    }
    return grey;
}

} // namespace journey
