#pragma once
// The head of a tile picture, read before anything is decoded: PNG or JPEG,
// and the size it declares. A tile is refused when its bytes or its
// declared size are over the bounds, so that no tile can make the decoder
// allocate more than a bounded picture.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace mapview {

constexpr size_t kMaxTileBytes = 1u << 20;
constexpr uint32_t kMaxTileSide = 1024;

enum class TilePictureFormat { Png, Jpeg };

struct TilePictureHead {
    TilePictureFormat format = TilePictureFormat::Png;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The format and declared size; nothing for bytes that are neither a PNG
// (signature, then an IHDR chunk of 13 bytes) nor a JPEG (start of image,
// then well-formed segments up to a start-of-frame), or that declare a
// side of 0.
std::optional<TilePictureHead> ReadTilePictureHead(std::string_view bytes);

// The head, when the bytes and the declared size are within the bounds.
std::optional<TilePictureHead> AcceptableTileHead(std::string_view bytes);

} // namespace mapview
