/*
 * Draws a map tile as palette indices and packs them into a PNG without a compression library.
 * MakeTilePng paints grid, routes and label in that order on a TileCanvas, with later ink covering
 * earlier, and hands the pixels to EncodePalettePng. That puts a filter byte before each row,
 * wraps the rows in a zlib stream of stored blocks and writes the chunks with their checksums.
 * MakeOversizedPng uses the same chunk helpers but skips the canvas. Apart from the constant CRC
 * table nothing is shared between calls.
 */
#include "tools/platform-sim/tile_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace sim {

namespace {

constexpr int kTileSide = 256;
constexpr int kTileGrid = 32;

// Palette indices.
enum TileInk : uint8_t { kInkBack, kInkGrid, kInkBorder, kInkText, kInkRoute };

uint32_t TileTint(int mapType)
{
    switch (mapType) {
    case 0: return 0xF7F0E2;   // beige
    case 1: return 0xE2F0E4;   // green
    case 2: return 0xE2EAF6;   // blue
    case 3: return 0xF0E4F0;   // lilac
    default: return 0xECECEC;  // grey
    }
}

// Each channel is lowered on its own and stops at 0, so a dark one cannot wrap round to a bright
// value. 0xF7F0E2 by 18 gives 0xE5DED0.
uint32_t Darker(uint32_t rgb, int by)
{
    const auto part = [&](int shift) { return static_cast<uint32_t>(std::max(0, static_cast<int>((rgb >> shift) & 0xFF) - by)); };
    return (part(16) << 16) | (part(8) << 8) | part(0);
}

uint32_t Crc32(const std::string& bytes, size_t from)
{
    // Built on first use and kept; initialisation of a local static is thread-safe, so connections
    // may draw tiles at the same time.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i)
        crc = table[(crc ^ static_cast<uint8_t>(bytes[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void PutBig32(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void AddChunk(std::string& png, const char* type, const std::string& data)
{
    PutBig32(png, static_cast<uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so it starts after the four
    // length bytes.
    const size_t start = png.size();
    png.append(type, 4);
    png += data;
    PutBig32(png, Crc32(png, start));
}

std::string Header(uint32_t width, uint32_t height)
{
    std::string ihdr;
    PutBig32(ihdr, width);
    PutBig32(ihdr, height);
    ihdr += '\x08'; // bit depth
    ihdr += '\x03'; // palette
    // Compression, filter method and interlace, all 0: the standard method, the standard filters
    // and no interlacing.
    ihdr += '\x00';
    ihdr += '\x00';
    ihdr += '\x00';
    return ihdr;
}

// zlib stream of stored blocks.
std::string StoredDeflate(const std::string& raw)
{
    std::string out = "\x78\x01";
    size_t pos = 0;
    // A stored block holds at most 65535 bytes. A tile's 256 rows of 257 bytes make 65792, so it
    // takes two blocks, 65535 and 257. The loop tests at its end so that empty input still gets
    // the one final block the stream needs.
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(n & 0xFF);
        out += static_cast<char>(n >> 8);
        // The length is repeated with its bits inverted, as the format demands: 257 goes out as 01
        // 01 FE FE.
        out += static_cast<char>(~n & 0xFF);
        out += static_cast<char>((~n >> 8) & 0xFF);
        out.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the uncompressed bytes closes the stream. Reducing at every byte keeps both sums
    // far below the 32-bit limit.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(out, (b << 16) | a);
    return out;
}

std::string PaletteChunk(const std::vector<uint32_t>& palette)
{
    std::string plte;
    for (uint32_t rgb : palette) {
        plte += static_cast<char>((rgb >> 16) & 0xFF);
        plte += static_cast<char>((rgb >> 8) & 0xFF);
        plte += static_cast<char>(rgb & 0xFF);
    }
    return plte;
}

// 3 x 5 digits, one row of bits per line (the top bit the left column).
const std::array<std::array<uint8_t, 5>, 10> kDigits = {{
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
}};
// The slash is 5 x 5, one pixel a row: a 3-wide one reads as a tick.
const std::array<uint8_t, 5> kSlash = {1, 2, 4, 8, 16};

class TileCanvas {
public:
    TileCanvas() : m_pixels(kTileSide * kTileSide, kInkBack) {}

    // Points off the tile are dropped, so Line and Text may run over the edge without checking.
    void Set(int x, int y, uint8_t ink)
    {
        if (x >= 0 && y >= 0 && x < kTileSide && y < kTileSide)
            m_pixels[static_cast<size_t>(y) * kTileSide + x] = ink;
    }

    void Line(double x0, double y0, double x1, double y1, uint8_t ink)
    {
        // Nothing of a segment that lies wholly off the tile.
        if ((x0 < -2 && x1 < -2) || (y0 < -2 && y1 < -2) || (x0 > kTileSide + 2 && x1 > kTileSide + 2) ||
            (y0 > kTileSide + 2 && y1 > kTileSide + 2))
            return;
        // One step per pixel along the longer axis: 10 across and 4 down gives 10 steps and 11
        // points. The cap of 4096 bounds the work at high zoom, where a route side can be far
        // longer than the tile.
        const double steps = std::min(4096.0, std::max(std::abs(x1 - x0), std::abs(y1 - y0)));
        for (int i = 0; i <= static_cast<int>(steps); ++i) {
            const double t = steps > 0 ? i / steps : 0;
            // floor, not a plain cast: a cast would pull -0.5 to 0 and draw a point that belongs
            // to the neighbouring tile.
            const int x = static_cast<int>(std::floor(x0 + (x1 - x0) * t));
            const int y = static_cast<int>(std::floor(y0 + (y1 - y0) * t));
            Set(x, y, ink);
            Set(x + 1, y, ink);
            Set(x, y + 1, ink);
        }
    }

    void Text(const std::string& text, int x, int y, int scale)
    {
        for (char c : text) {
            // Other characters are skipped and take up no room.
            const bool digit = c >= '0' && c <= '9';
            if (!digit && c != '/')
                continue;
            const std::array<uint8_t, 5>& rows = digit ? kDigits[static_cast<size_t>(c - '0')] : kSlash;
            const int width = digit ? 3 : 5;
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < width; ++col)
                    if (rows[static_cast<size_t>(row)] & (1 << (width - 1 - col)))
                        for (int dy = 0; dy < scale; ++dy)
                            for (int dx = 0; dx < scale; ++dx)
                                Set(x + col * scale + dx, y + row * scale + dy, kInkText);
            // One blank column follows each glyph: at scale 2 a digit advances 8 pixels and a
            // slash 12.
            x += (width + 1) * scale;
        }
    }

    const std::vector<uint8_t>& Pixels() const { return m_pixels; }

private:
    std::vector<uint8_t> m_pixels;
};

// Web Mercator: degrees to the tile's pixels.
void TilePixel(double lng, double lat, int z, int x, int y, double& px, double& py)
{
    const double scale = std::ldexp(1.0, z);
    // The projection runs to infinity at the poles; the clamp keeps the latitude within the square
    // Mercator world.
    const double phi = std::clamp(lat, -85.0511, 85.0511) * std::numbers::pi / 180.0;
    const double wx = (lng + 180.0) / 360.0;
    const double wy = 0.5 - std::log(std::tan(std::numbers::pi / 4 + phi / 2)) / (2 * std::numbers::pi);
    // The world spans 2^z tiles, and subtracting the tile number makes the result local. Longitude
    // 0, latitude 0 lands at (128, 128) on tile 0/0/0 and at (0, 0) on tile 1/1/1. Results outside
    // 0 to 255 lie on other tiles.
    px = (wx * scale - x) * kTileSide;
    py = (wy * scale - y) * kTileSide;
}

} // namespace

std::string EncodePalettePng(uint32_t width, uint32_t height, const std::vector<uint8_t>& indices,
                             const std::vector<uint32_t>& palette)
{
    std::string raw;
    raw.reserve(static_cast<size_t>(height) * (width + 1));
    for (uint32_t row = 0; row < height && static_cast<size_t>(row) * width < indices.size(); ++row) {
        raw += '\0'; // no filter
        raw.append(reinterpret_cast<const char*>(indices.data()) + static_cast<size_t>(row) * width, width);
    }
    std::string png = "\x89PNG\r\n\x1A\n";
    AddChunk(png, "IHDR", Header(width, height));
    AddChunk(png, "PLTE", PaletteChunk(palette));
    AddChunk(png, "IDAT", StoredDeflate(raw));
    AddChunk(png, "IEND", std::string());
    return png;
}

std::string MakeTilePng(int mapType, int z, int x, int y, const std::vector<TileRoute>& routes)
{
    TileCanvas canvas;
    for (int i = 0; i < kTileSide; i += kTileGrid)
        for (int j = 0; j < kTileSide; ++j) {
            // The border runs along the left and top edges alone; the neighbouring tiles supply
            // the other two sides.
            canvas.Set(i, j, i == 0 ? kInkBorder : kInkGrid);
            canvas.Set(j, i, i == 0 ? kInkBorder : kInkGrid);
        }
    for (const TileRoute& r : routes) {
        const double lng0 = r.longitude / 1e6, lat0 = r.latitude / 1e6;
        const double lng1 = (r.longitude + r.span) / 1e6, lat1 = (r.latitude + r.span) / 1e6;
        // a is the south-west corner and b the north-east one. Pixel y grows southwards, so by is
        // the smaller of the two heights.
        double ax, ay, bx, by;
        TilePixel(lng0, lat0, z, x, y, ax, ay);
        TilePixel(lng1, lat1, z, x, y, bx, by);
        canvas.Line(ax, ay, bx, ay, kInkRoute);
        canvas.Line(bx, ay, bx, by, kInkRoute);
        canvas.Line(bx, by, ax, by, kInkRoute);
        canvas.Line(ax, by, ax, ay, kInkRoute);
    }
    canvas.Text(std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y), 6, 6, 2);
    const uint32_t tint = TileTint(mapType);
    // The palette order must match TileInk, since the pixels hold its values as indices.
    return EncodePalettePng(kTileSide, kTileSide, canvas.Pixels(),
                            {tint, Darker(tint, 18), Darker(tint, 60), 0x505050, 0xD04040});
}

std::string MakeOversizedPng(uint32_t width, uint32_t height)
{
    std::string png = "\x89PNG\r\n\x1A\n";
    AddChunk(png, "IHDR", Header(width, height));
    AddChunk(png, "PLTE", PaletteChunk({0xFFFFFF}));
    // One filter byte and at most 4096 zero indices: a declared width of 30000 still yields just
    // 4097 raw bytes. Index 0 is the single palette entry.
    AddChunk(png, "IDAT", StoredDeflate(std::string(1 + std::min<uint32_t>(width, 4096), '\0')));
    AddChunk(png, "IEND", std::string());
    return png;
}

} // namespace sim
