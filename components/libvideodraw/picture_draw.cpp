// Drawing a picture into a back buffer: scale, then flip and turn.
#include "components/libvideodraw/picture_draw.h"

#include <cstring>

namespace videodraw {

namespace {

// Copies the scaled part (width x height RGB rows) into the box, each pixel
// where the flips and the turn send it.
void CopyOriented(const uint8_t* scaled, int width, int height, const Orientation& orientation,
                  const Rect& box, BackBuffer& buffer)
{
    const ptrdiff_t stride = buffer.Stride();
    // Offset in the box of scaled pixel (x, y).
    const auto offset = [&](int x, int y) -> ptrdiff_t {
        // The flips come before the turn, in the order Placement::ToWindow uses; a different order
        // here would part the picture from the overlays drawn on it.
        if (orientation.flipLeftRight)
            x = width - 1 - x;
        if (orientation.flipUpsideDown)
            y = height - 1 - y;
        int outX = x;
        int outY = y;
        switch (orientation.quarterTurns) {
        // A clockwise quarter turn makes the top row the rightmost column: with width 4 and height
        // 3, pixel (0, 0) lands at (2, 0) and pixel (3, 0) at (2, 3).
        case 1: outX = height - 1 - y; outY = x; break;
        case 2: outX = width - 1 - x; outY = height - 1 - y; break;
        case 3: outX = y; outY = width - 1 - x; break;
        default: break;
        }
        return static_cast<ptrdiff_t>(outY) * stride + static_cast<ptrdiff_t>(outX) * 3;
    };
    // No bounds are tested in this function; it relies on DrawPicture having checked the box
    // against the buffer.
    uint8_t* origin = buffer.Row(box.y) + static_cast<ptrdiff_t>(box.x) * 3;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = scaled + static_cast<size_t>(y) * width * 3;
        const ptrdiff_t first = offset(0, y);
        // The mapping is linear along a row, so the distance between its first two pixels holds
        // for the rest: 3 or -3 bytes without a quarter turn, plus or minus the stride with one. A
        // row one pixel wide has no second pixel to measure.
        const ptrdiff_t step = width > 1 ? offset(1, y) - first : 3;
        uint8_t* out = origin + first;
        for (int x = 0; x < width; ++x, out += step, row += 3) {
            out[0] = row[0];
            out[1] = row[1];
            out[2] = row[2];
        }
    }
}

} // namespace

bool DrawPicture(const PicturePlanes& picture, const Placement& placement, const ColourAdjust& colour,
                 PictureScaler& scaler, std::vector<uint8_t>& scratch, BackBuffer& buffer)
{
    const Rect& box = placement.box;
    // This must come before any write, since the scaler is given a bare pointer and stride and
    // cannot tell where the buffer ends.
    if (box.Empty() || placement.source.Empty() || box.x < 0 || box.y < 0 || box.x + box.width > buffer.Width() ||
        box.y + box.height > buffer.Height())
        return false;
    // With nothing to flip or turn, the scaler writes straight into the buffer and the copy
    // through scratch is saved.
    if (placement.orientation.Identity())
        return scaler.Scale(picture, placement.source, box.width, box.height,
                            buffer.Row(box.y) + static_cast<ptrdiff_t>(box.x) * 3, buffer.Stride(), colour);
    const bool swaps = placement.orientation.SwapsSides();
    // Scaling happens before the turn, so a quarter turn asks for the box's sides swapped: a 300 x
    // 400 box needs a 400 x 300 scaled picture.
    const int width = swaps ? box.height : box.width;
    const int height = swaps ? box.width : box.height;
    scratch.resize(static_cast<size_t>(width) * height * 3 + 64);
    // The rows are packed at width * 3 bytes, as CopyOriented reads them. A failure here leaves
    // the buffer untouched.
    if (!scaler.Scale(picture, placement.source, width, height, scratch.data(), width * 3, colour))
        return false;
    CopyOriented(scratch.data(), width, height, placement.orientation, box, buffer);
    return true;
}

} // namespace videodraw
