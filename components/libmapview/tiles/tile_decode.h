#pragma once
// Tile pictures decoded into 256 x 256 images, on any thread (a wxImage is
// plain memory). The decoders are registered once on the main thread.
#include <string_view>

#include <wx/image.h>

namespace mapview {

// Registers the PNG and JPEG decoders when missing. Main thread.
void EnsureTileDecoders();

// The picture as a 256 x 256 RGB image (scaled when it is of another
// size); false for bytes whose head is refused (tiles/tile_picture_head.h)
// or that do not decode whole to the size they declare.
bool DecodeTilePicture(std::string_view bytes, wxImage& image);

} // namespace mapview
