// A picture file shown on a drawing target: converted to the planar
// YUV 4:2:0 the target takes from the player.
#include "tarvenor/video/records/playback/local_picture.h"

#include "components/libplaycore/playcore.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <wx/image.h>
#include <wx/log.h>

namespace rec_playback {

namespace {

// Loads a picture file, converts its RGB pixels to one full-size luma plane and two half-size
// chroma planes with integer arithmetic, and hands them to the target as a single frame.
uint8_t Clamp8(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

} // namespace

bool PresentPictureFile(const std::wstring& path, PLAYCORE_RenderTarget& target)
{
    wxImage image;
    {
        // Keeps wxWidgets from showing its own error messages for an unreadable file; the caller
        // learns of it from the result.
        wxLogNull quiet;
        if (!image.LoadFile(wxString(path)) || !image.IsOk())
            return false;
    }
    // Even sizes for the half-size chroma planes.
    const int width = image.GetWidth() & ~1;
    // Clearing the lowest bit drops an odd last row: 481 becomes 480. A 1 pixel side becomes 0 and
    // is refused below.
    const int height = image.GetHeight() & ~1;
    if (width <= 0 || height <= 0)
        return false;
    const unsigned char* rgb = image.GetData();
    // Uses the full source width, not the evened one, or each row of an odd-width picture would
    // start one pixel further off.
    const int sourceStride = image.GetWidth() * 3;
    std::vector<uint8_t> luma(static_cast<size_t>(width) * height);
    std::vector<uint8_t> blue(static_cast<size_t>(width / 2) * (height / 2));
    std::vector<uint8_t> red(blue.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = rgb + y * sourceStride + x * 3;
            const int r = p[0], g = p[1], b = p[2];
            // White gives 56228 / 256 = 219, plus 16 is 235; black gives 16.
            luma[static_cast<size_t>(y) * width + x] = Clamp8((66 * r + 129 * g + 25 * b + 128) / 256 + 16);
            // One chroma sample serves each 2 by 2 block, taken from its top left pixel without
            // averaging.
            if ((x & 1) == 0 && (y & 1) == 0) {
                const size_t at = static_cast<size_t>(y / 2) * (width / 2) + x / 2;
                blue[at] = Clamp8((-38 * r - 74 * g + 112 * b + 128) / 256 + 128);
                red[at] = Clamp8((112 * r - 94 * g - 18 * b + 128) / 256 + 128);
            }
        }
    }
    PLAYCORE_PICTURE picture{};
    // The planes point into local vectors, valid only until this function returns.
    picture.planes[0] = luma.data();
    picture.planes[1] = blue.data();
    picture.planes[2] = red.data();
    picture.strides[0] = width;
    picture.strides[1] = width / 2;
    picture.strides[2] = width / 2;
    picture.width = width;
    picture.height = height;
    picture.zoomPercent = 100;
    picture.brightness = picture.contrast = picture.saturation = picture.hue = 64;
    target.Present(picture);
    target.Presented();
    return true;
}

} // namespace rec_playback
