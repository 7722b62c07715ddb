#pragma once
// The loopback server's map tiles: 256 x 256 PNG pictures made on the fly,
// with a background tint per map type, a grid, the tile's numbers and the
// demo fleet's routes drawn where they cross the tile. Also the broken and
// oversized pictures the tile faults send.
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// A route square: its south-west corner and side, millionths of a degree.
struct TileRoute {
    int32_t longitude = 0;
    int32_t latitude = 0;
    int32_t span = 0;
};

// The PNG of tile (z, x, y) of a map type with the routes on it.
std::string MakeTilePng(int mapType, int z, int x, int y, const std::vector<TileRoute>& routes);

// A PNG whose head declares width x height but whose picture data is a
// single row: what a decompression bomb looks like from the outside.
std::string MakeOversizedPng(uint32_t width, uint32_t height);

// A PNG made from an 8-bit palette picture (rows of width indices) with
// stored (uncompressed) deflate blocks.
std::string EncodePalettePng(uint32_t width, uint32_t height, const std::vector<uint8_t>& indices,
                             const std::vector<uint32_t>& palette);

} // namespace sim
