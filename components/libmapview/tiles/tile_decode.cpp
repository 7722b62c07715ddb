/*
 * Turns the bytes of a PNG or JPEG tile into an RGB image of the one size the map draws. The head
 * is judged first, and its format and size steer the rest: PNG goes through libpng into memory
 * sized from the head, JPEG through the toolkit's reader, which needs EnsureTileDecoders to have
 * run. Either way the decoded size must match the head. The caller's image is assigned only at the
 * end, so a failure leaves it untouched.
 */
#include "components/libmapview/tiles/tile_decode.h"

#include "components/libmapview/geo/web_mercator.h"
#include "components/libmapview/tiles/tile_picture_head.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include <wx/log.h>
#include <wx/mstream.h>

namespace mapview {

namespace {

// PNG tiles are read with libpng straight from memory: the toolkit's reader
// does not stop at the end of its stream, so a cut or forged tile had it
// read stale bytes without end.
struct PngSource {
    const unsigned char* data;
    size_t size;
    size_t at;
};

void ReadPngBytes(png_structp png, png_bytep out, size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // The position never passes the size, so the subtraction cannot wrap, while adding the length
    // to the position could. png_error does not return, so the copy is reached only with enough
    // bytes left.
    if (length > source->size - source->at)
        png_error(png, "the tile ends early");
    std::memcpy(out, source->data + source->at, length);
    source->at += length;
}

// libpng requires that its error handler not return; the jump lands at the setjmp in ReadPngRgb.
void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// Decodes into rgb (width * height * 3 bytes) and row pointers into it.
// Only plain data lives in this frame: an error jumps back into it.
bool ReadPngRgb(std::string_view bytes, uint32_t width, uint32_t height, png_bytep* rows)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource source{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
    // Must be in place before the first call that can raise an error. A jump arrives here with a
    // nonzero value and both structs are freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, ReadPngBytes);
    // A picture larger than the head declared becomes an error; a smaller one passes this limit
    // and is caught by the comparison below.
    png_set_user_limits(png, width, height);
    png_set_chunk_malloc_max(png, kMaxTileBytes);
    png_read_info(png, info);
    bool ok = png_get_image_width(png, info) == width && png_get_image_height(png, info) == height;
    if (ok) {
        // Together these bring palette, grey, 16-bit and transparent pictures to three 8-bit
        // channels.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_strip_alpha(png);
        png_set_gray_to_rgb(png);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        // Each row pointer has room for width * 3 bytes, 768 for a width of 256. A longer row
        // would run into the next one and, at the last, past the image.
        ok = png_get_rowbytes(png, info) == static_cast<size_t>(width) * 3;
    }
    if (ok)
        png_read_image(png, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

bool DecodePng(std::string_view bytes, uint32_t width, uint32_t height, wxImage& decoded)
{
    wxImage image(static_cast<int>(width), static_cast<int>(height), false);
    if (!image.IsOk())
        return false;
    // The vector lives here and not in ReadPngRgb, because a longjmp over its frame would skip the
    // destructor.
    std::vector<png_bytep> rows(height);
    for (uint32_t y = 0; y < height; ++y)
        rows[y] = image.GetData() + static_cast<size_t>(y) * width * 3;
    if (!ReadPngRgb(bytes, width, height, rows.data()))
        return false;
    decoded = std::move(image);
    return true;
}

} // namespace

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
    wxImage decoded;
    if (head->format == TilePictureFormat::Png) {
        if (!DecodePng(bytes, head->width, head->height, decoded))
            return false;
    } else {
        // The decoder's complaints about broken pictures are not the user's.
        wxLogNull quiet;
        wxMemoryInputStream stream(bytes.data(), bytes.size());
        if (!decoded.LoadFile(stream, wxBITMAP_TYPE_JPEG) || !decoded.IsOk() ||
            decoded.GetWidth() != static_cast<int>(head->width) ||
            decoded.GetHeight() != static_cast<int>(head->height))
            return false;
    }
    if (decoded.HasAlpha())
        decoded.ClearAlpha();
    if (decoded.GetWidth() != kTileSize || decoded.GetHeight() != kTileSize)
        decoded.Rescale(kTileSize, kTileSize, wxIMAGE_QUALITY_NORMAL);
    image = std::move(decoded);
    return true;
}

} // namespace mapview
