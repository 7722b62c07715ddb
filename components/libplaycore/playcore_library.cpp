// The library-wide entries.
#include "components/libplaycore/playcore.h"
#include "components/libplaycore/record/rec_container.h"

extern "C" {
#include <libavutil/log.h>
}

#include <atomic>
#include <cstring>

namespace {

std::atomic<int> g_watermark{0};   // kept; pictures carry no watermark to check
std::atomic<int> g_drawParameter{0}; // kept; drawing is the render target's

} // namespace

PLAYCORE_API int PLAYCORE_Initialize()
{
    // Decoder complaints about damaged frames are answered by the entries.
    av_log_set_level(AV_LOG_ERROR);
    return PLAYCORE_OK;
}

PLAYCORE_API int PLAYCORE_UnInitialize()
{
    return PLAYCORE_OK;
}

PLAYCORE_API int PLAYCORE_SetWaterEable(int on)
{
    g_watermark = on;
    return PLAYCORE_OK;
}

PLAYCORE_API int PLAYCORE_GetFileHeadLength(int /*kind*/)
{
    return static_cast<int>(playcore::kRecHeadBytes);
}

PLAYCORE_API int PLAYCORE_GetFileHead(int /*kind*/, void* head)
{
    if (!head)
        return PLAYCORE_ERR_PARAM;
    const playcore::RecFileHead empty = playcore::MakeEmptyHead();
    std::memcpy(head, &empty, sizeof empty);
    return PLAYCORE_OK;
}

PLAYCORE_API int PLAYCORE_SetDDrawParam(int parameter)
{
    g_drawParameter = parameter;
    return PLAYCORE_OK;
}
