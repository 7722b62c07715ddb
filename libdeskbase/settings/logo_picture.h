#pragma once
// The structure of a downloaded logo, read before any decoder sees it: the
// format, the sides each header claims and whether every part of the file is
// there up to its end marker. A small file must not make a decoder build a
// huge picture, and a cut file must not pass as a picture.
#include "libdeskbase/deskbase_api.h"

#include <cstddef>
#include <cstdint>

namespace deskbase {

enum class PictureCheck {
    kFits,        // PNG, JPEG, GIF or BMP, whole, every side within the limit
    kUnknown,     // none of those formats
    kMalformed,   // a part the format needs is wrong or missing
    kTruncated,   // the file ends before the format's end
    kTooLarge,    // a header claims a side of 0 or above the limit, or the
                  // images of an animation more than the limit squared
};

// Walks the picture's headers, segments, chunks or blocks without decoding a
// pixel. maxSide bounds every side a header claims.
DESKBASE_API PictureCheck CheckPictureLayout(const void* bytes, size_t size, uint32_t maxSide);

} // namespace deskbase
