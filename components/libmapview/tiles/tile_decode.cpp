#include "components/libmapview/tiles/tile_decode.h"

#include "components/libmapview/geo/web_mercator.h"
#include "components/libmapview/tiles/tile_picture_head.h"

#include <wx/log.h>
#include <wx/mstream.h>

namespace mapview {

void EnsureTileDecoders()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
}

bool DecodeTilePicture(std::string_view bytes, wxImage& image)
{
    const std::optional<TilePictureHead> head = AcceptableTileHead(bytes);
    if (!head)
        return false;
    // The decoders' complaints about broken pictures are not the user's.
    wxLogNull quiet;
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage decoded;
    const wxBitmapType type = head->format == TilePictureFormat::Png ? wxBITMAP_TYPE_PNG : wxBITMAP_TYPE_JPEG;
    if (!decoded.LoadFile(stream, type) || !decoded.IsOk() ||
        decoded.GetWidth() != static_cast<int>(head->width) || decoded.GetHeight() != static_cast<int>(head->height))
        return false;
    if (decoded.HasAlpha())
        decoded.ClearAlpha();
    if (decoded.GetWidth() != kTileSize || decoded.GetHeight() != kTileSize)
        decoded.Rescale(kTileSize, kTileSize, wxIMAGE_QUALITY_NORMAL);
    image = std::move(decoded);
    return true;
}

} // namespace mapview
