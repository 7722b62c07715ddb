#pragma once
// Shrinking a part of a 4:2:0 picture by a whole factor: each pixel of the
// result is the mean of a factor x factor block. A cell far smaller than the
// picture is drawn from the shrunk copy, which reads every source pixel once
// instead of filtering each source row at the cell's width.
#include "components/libvideodraw/picture_scaler.h"

#include <cstdint>
#include <vector>

namespace videodraw {

// The factor to shrink source by before scaling it to width x height: the
// largest even factor (at most 64) that keeps it at least that size; 1 when
// none helps.
int ShrinkFactor(const Rect& source, int width, int height);

class BoxShrink {
public:
    // Shrinks source (x and y even, inside the picture) by factor (1 to 64,
    // and at most its sides). The last columns and rows that fill no whole
    // block are left out; the chroma block of an odd last column or row
    // repeats the edge. The planes returned stay valid until the next call.
    PicturePlanes Shrink(const PicturePlanes& picture, const Rect& source, int factor);

private:
    void ShrinkPlane(const uint8_t* plane, int stride, int width, int height, int factor, uint8_t* out,
                     int outWidth, int outHeight);

    std::vector<uint8_t> m_pixels;   // the shrunk Y, U and V planes
    std::vector<uint16_t> m_columns; // a block row summed down each source column
};

} // namespace videodraw
