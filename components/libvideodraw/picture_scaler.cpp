// Scaling a part of a 4:2:0 picture to RGB through swscale.
#include "components/libvideodraw/picture_scaler.h"

#include "components/libvideodraw/box_shrink.h"
#include "components/libvideodraw/hue_rotation.h"

extern "C" {
#include <libswscale/swscale.h>
#include <libavutil/pixfmt.h>
}

namespace videodraw {

namespace {

// 0..128 with 64 neutral as swscale's 16.16 corrections: brightness an
// offset of -1..1, contrast and saturation a factor of 0..2.
int ShiftFixed(int value)
{
    return ((value - 64) << 16) / 64;
}

int FactorFixed(int value)
{
    return (value << 16) / 64;
}

} // namespace

void PictureScaler::ContextDeleter::operator()(SwsContext* context) const
{
    sws_freeContext(context);
}

PictureScaler::PictureScaler() : m_shrink(std::make_unique<BoxShrink>()) {}
PictureScaler::~PictureScaler() = default;

bool PictureScaler::Scale(const PicturePlanes& whole, const Rect& part, int width, int height, uint8_t* out,
                          int outStride, const ColourAdjust& colour)
{
    if (part.Empty() || width <= 0 || height <= 0 || !out || !whole.planes[0] || !whole.planes[1] || !whole.planes[2])
        return false;
    if (part.x < 0 || part.y < 0 || part.x + part.width > whole.width || part.y + part.height > whole.height)
        return false;
    // Filtering every source row at the output's width costs more than the
    // decoding of a large picture shown small; a box-shrunk copy is cheap.
    PicturePlanes picture = whole;
    Rect source = part;
    // Bilinear filters a shrunk picture again over more than its box.
    int flags = SWS_BILINEAR;
    if (const int factor = ShrinkFactor(part, width, height); factor > 1) {
        picture = m_shrink->Shrink(whole, part, factor);
        source = Rect{0, 0, picture.width, picture.height};
        flags = SWS_AREA;
    }
    SwsContext* previous = m_context.release();
    SwsContext* context = sws_getCachedContext(previous, source.width, source.height, AV_PIX_FMT_YUV420P, width,
                                               height, AV_PIX_FMT_RGB24, flags, nullptr, nullptr, nullptr);
    m_context.reset(context);
    if (!context)
        return false;
    if (context != previous || !m_colourSet || !(colour == m_colour)) {
        int* inverseTable = nullptr;
        int* table = nullptr;
        int sourceRange = 0;
        int range = 0;
        int brightness = 0;
        int contrast = 0;
        int saturation = 0;
        if (sws_getColorspaceDetails(context, &inverseTable, &sourceRange, &table, &range, &brightness, &contrast,
                                     &saturation) >= 0)
            sws_setColorspaceDetails(context, inverseTable, sourceRange, table, range, ShiftFixed(colour.brightness),
                                     FactorFixed(colour.contrast), FactorFixed(colour.saturation));
        m_colour = colour;
        m_colourSet = true;
    }
    const uint8_t* planes[3] = {
        picture.planes[0] + static_cast<ptrdiff_t>(source.y) * picture.strides[0] + source.x,
        picture.planes[1] + static_cast<ptrdiff_t>(source.y / 2) * picture.strides[1] + source.x / 2,
        picture.planes[2] + static_cast<ptrdiff_t>(source.y / 2) * picture.strides[2] + source.x / 2,
    };
    uint8_t* outPlanes[1] = {out};
    const int outStrides[1] = {outStride};
    if (sws_scale(context, planes, picture.strides, 0, source.height, outPlanes, outStrides) <= 0)
        return false;
    // swscale has no hue: it is turned in the RGB rows.
    RotateHue(out, outStride, width, height, colour.hue);
    return true;
}

} // namespace videodraw
