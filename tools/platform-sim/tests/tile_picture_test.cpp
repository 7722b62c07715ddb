// The demo tile server's pictures: the tile's label draws its separators.
#include "tools/platform-sim/tile_picture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

uint32_t Big32(const std::string& s, size_t at)
{
    return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
           (uint32_t(uint8_t(s[at + 2])) << 8) | uint32_t(uint8_t(s[at + 3]));
}

// The palette indices of a stored-deflate palette PNG, row by row.
std::vector<std::string> PaletteRows(const std::string& png)
{
    uint32_t width = 0;
    std::string zlib;
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = Big32(png, at);
        const std::string type = png.substr(at + 4, 4);
        if (type == "IHDR")
            width = Big32(png, at + 8);
        else if (type == "IDAT")
            zlib += png.substr(at + 8, length);
        at += 12 + length;
    }
    std::string raw;
    for (size_t at = 2; at + 5 <= zlib.size();) {
        const size_t n = uint8_t(zlib[at + 1]) | (size_t(uint8_t(zlib[at + 2])) << 8);
        const bool last = zlib[at] & 1;
        raw += zlib.substr(at + 5, n);
        at += 5 + n;
        if (last)
            break;
    }
    std::vector<std::string> rows;
    for (size_t at = 0; width && at + 1 + width <= raw.size(); at += 1 + width)
        rows.push_back(raw.substr(at + 1, width));
    return rows;
}

} // namespace

TEST(TilePicture, TheLabelsSlashIsOneDiagonalStroke)
{
    // "1/0/0" at (6, 6), two pixels a dot: the "1" takes 8 pixels, the slash
    // the next 10 across and 10 down, rising one dot a row.
    const std::vector<std::string> rows = PaletteRows(sim::MakeTilePng(0, 1, 0, 0, {}));
    ASSERT_GE(rows.size(), 16u);
    const uint8_t text = 3;
    for (int row = 0; row < 5; ++row) {
        const std::string& line = rows[static_cast<size_t>(6 + row * 2)];
        std::string band;
        for (int col = 0; col < 5; ++col)
            band += uint8_t(line[static_cast<size_t>(14 + col * 2)]) == text ? '#' : '.';
        std::string expected(5, '.');
        expected[static_cast<size_t>(4 - row)] = '#';
        EXPECT_EQ(band, expected) << "row " << row;
    }
}
