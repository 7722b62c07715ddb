#pragma once
// The file a cached tile is kept in: a 12-byte head, the tile's address and
// the picture bytes as they came from the server. The address inside lets
// the reader refuse a file that belongs to another address (a hash clash or
// a file put there by hand).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mapview {

// Little-endian on disk.
struct TileCacheFileHead {
    char magic[4];           // "TVTL"
    uint16_t version;        // kTileCacheFileVersion
    uint16_t urlLength;      // bytes of the address after the head
    uint32_t pictureLength;  // bytes of the picture after the address
};
static_assert(sizeof(TileCacheFileHead) == 12);
static_assert(offsetof(TileCacheFileHead, version) == 4);
static_assert(offsetof(TileCacheFileHead, urlLength) == 6);
static_assert(offsetof(TileCacheFileHead, pictureLength) == 8);

constexpr uint16_t kTileCacheFileVersion = 1;
constexpr size_t kMaxTileUrlBytes = 4096;

// The file's bytes; empty for an address or picture over the bounds.
std::string EncodeTileCacheFile(std::string_view url, std::string_view picture);

// The picture bytes of a file written for `url`; nothing for a file of
// another version or address, or whose lengths do not add up to its size
// exactly.
std::optional<std::string_view> DecodeTileCacheFile(std::string_view file, std::string_view url);

} // namespace mapview
