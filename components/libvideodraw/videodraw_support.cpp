// What the drawing surface can do, its start and end, and the desktop draw
// surface it does not have.
#include "components/libvideodraw/videodraw.h"

#include <atomic>

namespace {

std::atomic<int> g_forcedMode{0};

} // namespace

// Quarter turns are drawn by the back buffer itself (placement and copy),
// so every picture may turn.
VIDEODRAW_API int VIDEODRAW_IsSupport()
{
    return 1;
}

// Nothing to start: fonts and scalers come with the first picture that needs
// them.
VIDEODRAW_API int VIDEODRAW_Initialize()
{
    return 0;
}

VIDEODRAW_API int VIDEODRAW_UnInitialize()
{
    g_forcedMode = 0;
    return 0;
}

VIDEODRAW_API int VIDEODRAW_SetDdrawMode(int forced)
{
    g_forcedMode = forced != 0 ? 1 : 0;
    return 0;
}

VIDEODRAW_API int VIDEODRAW_GetDdrawMode()
{
    return g_forcedMode;
}

VIDEODRAW_API VIDEODRAW_HANDLE VIDEODRAW_DWOpenDraw()
{
    return nullptr;
}

VIDEODRAW_API int VIDEODRAW_DWSetHwnd(VIDEODRAW_HANDLE, void*)
{
    return 1;
}

VIDEODRAW_API int VIDEODRAW_DWInitDraw(VIDEODRAW_HANDLE, int, int, int)
{
    return 1;
}

VIDEODRAW_API int VIDEODRAW_DWFreeDraw(VIDEODRAW_HANDLE)
{
    return 1;
}

VIDEODRAW_API int VIDEODRAW_DWCloseDraw(VIDEODRAW_HANDLE)
{
    return 1;
}
