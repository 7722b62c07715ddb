#pragma once
// Scales a part of a 4:2:0 picture to packed RGB of any size through
// swscale, keeping its context while the sizes stay the same. A part many
// times the size asked is box-shrunk first.
#include "components/libvideodraw/placement.h"

#include <cstdint>
#include <memory>

struct SwsContext;

namespace videodraw {

class BoxShrink;

// The colour adjustments of a picture: each 0..128, 64 neutral.
struct ColourAdjust {
    int brightness = 64;
    int contrast = 64;
    int saturation = 64;
    int hue = 64; // a turn of -180 .. 180 degrees

    bool operator==(const ColourAdjust&) const = default;
};

// The planes of a 4:2:0 picture (Y, U, V).
struct PicturePlanes {
    const uint8_t* planes[3] = {nullptr, nullptr, nullptr};
    int strides[3] = {0, 0, 0};
    int width = 0;
    int height = 0;
};

class PictureScaler {
public:
    PictureScaler();
    ~PictureScaler();
    PictureScaler(const PictureScaler&) = delete;
    PictureScaler& operator=(const PictureScaler&) = delete;

    // Scales source (x and y even, inside the picture) to width x height RGB
    // rows at out. False when the sizes are empty or swscale refuses them.
    bool Scale(const PicturePlanes& picture, const Rect& source, int width, int height, uint8_t* out, int outStride,
               const ColourAdjust& colour = {});

private:
    struct ContextDeleter {
        void operator()(SwsContext* context) const;
    };
    std::unique_ptr<SwsContext, ContextDeleter> m_context;
    std::unique_ptr<BoxShrink> m_shrink;
    ColourAdjust m_colour;
    bool m_colourSet = false;
};

} // namespace videodraw
