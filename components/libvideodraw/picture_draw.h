#pragma once
// Draws a picture into a back buffer where its placement puts it: the shown
// part scaled to the box, then flipped and turned.
#include "components/libvideodraw/back_buffer.h"
#include "components/libvideodraw/picture_scaler.h"
#include "components/libvideodraw/placement.h"

#include <cstdint>
#include <vector>

namespace videodraw {

// The box must lie inside buffer; what is around it is left as it is.
// scratch holds the scaled part before a turn or flip. False when nothing
// was drawn.
bool DrawPicture(const PicturePlanes& picture, const Placement& placement, const ColourAdjust& colour,
                 PictureScaler& scaler, std::vector<uint8_t>& scratch, BackBuffer& buffer);

} // namespace videodraw
