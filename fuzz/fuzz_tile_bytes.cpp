// Tiles and cache files on arbitrary bytes: the picture head is read and
// bounded, an accepted picture decoded (a refused one never is), and the
// bytes read as a cache file written for a fixed address, whose picture
// goes the same way. Nothing may decode to other than a 256 x 256 tile.
#include "components/libmapview/tiles/tile_cache_file.h"
#include "components/libmapview/tiles/tile_decode.h"
#include "components/libmapview/tiles/tile_picture_head.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

constexpr std::string_view kFuzzTileUrl = "http://127.0.0.1:6605/tiles/0/12/3344/1784.png";

void TryPicture(std::string_view bytes)
{
    const std::optional<mapview::TilePictureHead> head = mapview::AcceptableTileHead(bytes);
    wxImage image;
    const bool decoded = mapview::DecodeTilePicture(bytes, image);
    if (decoded && (!head || image.GetWidth() != 256 || image.GetHeight() != 256))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        mapview::EnsureTileDecoders();
        return true;
    }();
    (void)ready;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TryPicture(bytes);
    if (const std::optional<std::string_view> picture = mapview::DecodeTileCacheFile(bytes, kFuzzTileUrl)) {
        if (picture->size() > mapview::kMaxTileBytes)
            std::abort();
        TryPicture(*picture);
        // What was read writes back to the same bytes.
        if (mapview::EncodeTileCacheFile(kFuzzTileUrl, *picture) != bytes)
            std::abort();
    }
    return 0;
}
