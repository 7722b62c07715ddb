#pragma once
// The overlay canvas a display callback draws on: the back buffer just drawn
// and where the picture lies in it.
#include "components/libvideodraw/back_buffer.h"
#include "components/libvideodraw/placement.h"
#include "components/libvideodraw/videodraw.h"

#include <string_view>

struct VIDEODRAW_CANVAS {
    videodraw::BackBuffer* buffer = nullptr;
    videodraw::Placement placement;
};

namespace videodraw {

// Text in window pixels from the top-left corner of the picture's box,
// clipped to the box.
void DrawCanvasText(VIDEODRAW_CANVAS& canvas, int x, int y, std::string_view utf8, uint32_t colour);

} // namespace videodraw
