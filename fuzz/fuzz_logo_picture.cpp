// The logo check on arbitrary bytes: it reads nothing outside the buffer,
// and it answers the same for the same bytes under any limit it is given.
#include "libdeskbase/settings/logo_picture.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const deskbase::PictureCheck check = deskbase::CheckPictureLayout(data, size, 4096);
    if (deskbase::CheckPictureLayout(data, size, 4096) != check)
        std::abort();
    // A larger limit never refuses what a smaller one took.
    if (check == deskbase::PictureCheck::kFits &&
        deskbase::CheckPictureLayout(data, size, 65535) != deskbase::PictureCheck::kFits)
        std::abort();
    return 0;
}
