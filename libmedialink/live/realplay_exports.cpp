// Live-video exports (MEDIALINK_*RealPlay*, views, sound, captures, PTZ).
#include "base/log_writer.h"
#include "libmedialink/live/ir_transmit.h"
#include "libmedialink/medialink.h"
#include "libmedialink/medialink_config.h"
#include "libmedialink/session/session_handle.h"

#include <new>

namespace {

// The exports below that take a handle resolve it here; null means it is not a live-video session,
// and they answer 1.
CIRPTransmit* RealPlayOf(MEDIALINK_HANDLE handle) { return SessionOf<CIRPTransmit>(handle); }

// The text goes through "%s" so that a percent sign in it is not read as a format.
void RealPlayLog(const char* text) { CLogWriter::Write(CLogWriter::GetInstance(), 2, "%s", text); }

} // namespace

MEDIALINK_API int MEDIALINK_OpenRealPlay(const char* devId, int channel, int streamType, int fourth, int /*fifth*/,
                                         MEDIALINK_HANDLE* handle)
{
    // Tested before the allocation, since a session without a place for its handle could not be
    // closed by the caller.
    if (handle == nullptr)
        return 1;
    auto* session = new (std::nothrow) CIRPTransmit();
    if (session == nullptr)
        return 1;
    // A non-zero RealPlayStreamEnable setting makes the configured RealPlayStreamType override the
    // stream type the caller asked for.
    if (MediaLinkConfigInt("RealPlayStreamEnable", 0) != 0)
        streamType = MediaLinkConfigInt("RealPlayStreamType", 1);
    session->SetDevInfo(devId, channel, streamType, fourth);
    *handle = HandleOf(session);
    return 0;
}

MEDIALINK_API int MEDIALINK_SetRealMsgCallBack(MEDIALINK_HANDLE handle, void* user, MEDIALINK_MsgCB fn)
{
    CIRPTransmit* session = RealPlayOf(handle);
    return session ? session->SetMsgCallBack(user, fn) : 1;
}

MEDIALINK_API int MEDIALINK_SetRealDataCallBack(MEDIALINK_HANDLE handle, void* user, MEDIALINK_DataCB fn)
{
    CIRPTransmit* session = RealPlayOf(handle);
    return session ? session->SetDataCallBack(user, fn) : 1;
}

MEDIALINK_API int MEDIALINK_SetRealDataCallBackEx(MEDIALINK_HANDLE handle, void* user, MEDIALINK_DataCB fn)
{
    CIRPTransmit* session = RealPlayOf(handle);
    // Unlike the plain data callback, this one gets a copy with a head in front. The copy lives in
    // a buffer reused for the next frame, so the callback must take what it wants to keep.
    return session ? session->SetDataCallBackCopy(user, fn) : 1;
}

MEDIALINK_API int MEDIALINK_SetRealDecCallBack(MEDIALINK_HANDLE handle, void* user, AVDEC_DecCallBack fn)
{
    CIRPTransmit* session = RealPlayOf(handle);
    if (!session)
        return 1;
    // The setter returns nothing, so 0 here says only that the handle was valid.
    session->SetDecCallBack(user, fn);
    return 0;
}

MEDIALINK_API int MEDIALINK_SetRealDisplayCallBack(MEDIALINK_HANDLE handle, void* user, AVDEC_DisplayCallBack fn)
{
    CIRPTransmit* session = RealPlayOf(handle);
    if (!session)
        return 1;
    // Applies to an open view at once and is also remembered for views opened later.
    session->SetDisplayCallBack(user, fn);
    return 0;
}

MEDIALINK_API int MEDIALINK_SetRealDecUsrDataCallBack(MEDIALINK_HANDLE handle, void* user, AVDEC_UsrDataCallBack fn)
{
    CIRPTransmit* session = RealPlayOf(handle);
    if (!session)
        return 1;
    session->SetDecUsrDataCallBack(user, fn);
    return 0;
}

MEDIALINK_API int MEDIALINK_StartRealPlay(MEDIALINK_HANDLE handle, AVDEC_RenderTarget* window, int streamMode)
{
    CIRPTransmit* session = RealPlayOf(handle);
    // Gives 1 when the session already runs; the window and mode passed are then ignored.
    return session ? session->StartRealPlay(window, streamMode) : 1;
}

MEDIALINK_API int MEDIALINK_StopRealPlay(MEDIALINK_HANDLE handle)
{
    CIRPTransmit* session = RealPlayOf(handle);
    // Gives 1 when the session is not running, and a view opened on its own then stays open;
    // MEDIALINK_StopView closes it.
    return session ? session->StopRealPlay() : 1;
}

MEDIALINK_API int MEDIALINK_StartView(MEDIALINK_HANDLE handle, AVDEC_RenderTarget* window, int streamMode)
{
    CIRPTransmit* session = RealPlayOf(handle);
    // 0 does not prove that a view was opened: a null window and a decoder that fails to open give
    // 0 too. MEDIALINK_GetDivPlay tells whether one is there.
    return session ? session->StartView(window, streamMode) : 1;
}

MEDIALINK_API int MEDIALINK_StopView(MEDIALINK_HANDLE handle)
{
    CIRPTransmit* session = RealPlayOf(handle);
    // Closes only the decoder; a running session goes on delivering frames to the callbacks.
    return session ? session->StopView() : 1;
}

MEDIALINK_API int MEDIALINK_SetStreamMode(MEDIALINK_HANDLE handle, int mode)
{
    RealPlayLog("MEDIALINK_SetStreamMode");
    CIRPTransmit* session = RealPlayOf(handle);
    // With a view the decoder's own result is returned, so values other than 0 and 1 depend on it;
    // without one the answer is 1.
    return session ? session->SetStreamMode(mode) : 1;
}

MEDIALINK_API int MEDIALINK_SetDelayTime(MEDIALINK_HANDLE handle, int a, int b)
{
    CIRPTransmit* session = RealPlayOf(handle);
    return session ? session->SetDelayTime(a, b) : 1;
}

MEDIALINK_API int MEDIALINK_AdjustedWndRect(MEDIALINK_HANDLE handle)
{
    CIRPTransmit* session = RealPlayOf(handle);
    // Gives 0 for a valid session even when there is no view to adjust.
    return session ? session->AdjustedWndRect() : 1;
}

MEDIALINK_API int MEDIALINK_PlaySound(MEDIALINK_HANDLE handle, int on)
{
    CIRPTransmit* session = RealPlayOf(handle);
    // Works without a view too: the device is still asked for audio, only the local playback is
    // skipped.
    return session ? session->PlaySound(on) : 1;
}

MEDIALINK_API int MEDIALINK_RequireAudio(MEDIALINK_HANDLE handle)
{
    CIRPTransmit* session = RealPlayOf(handle);
    return session ? session->RequireAudio() : 1;
}

MEDIALINK_API int MEDIALINK_SetVolume(MEDIALINK_HANDLE handle, int volume)
{
    CIRPTransmit* session = RealPlayOf(handle);
    // Needs an open view. The volume is not stored in the session, so it has to be set again for a
    // new view.
    return session ? session->SetVolume(volume) : 1;
}

MEDIALINK_API int MEDIALINK_CaptureBMP(MEDIALINK_HANDLE handle, const char* file)
{
    CIRPTransmit* session = RealPlayOf(handle);
    // Passes on the decoder's result, while the JPEG export gives 0 whenever a view is open,
    // whatever the decoder answered.
    return session ? session->CaptureBMP(file) : 1;
}

MEDIALINK_API int MEDIALINK_CaptureJPEG(MEDIALINK_HANDLE handle, const char* file)
{
    CIRPTransmit* session = RealPlayOf(handle);
    return session ? session->CaptureJPEG(file) : 1;
}

// The split-view exports only tell whether a view is open.
MEDIALINK_API int MEDIALINK_GetDivPlay(MEDIALINK_HANDLE handle, long, long)
{
    CIRPTransmit* session = RealPlayOf(handle);
    // The condition groups as (session and view) ? 0 : 1, so a bad handle and a missing view give
    // the same 1.
    return session && session->HasView() ? 0 : 1;
}

MEDIALINK_API int MEDIALINK_GetDivRect(MEDIALINK_HANDLE handle, long, long)
{
    CIRPTransmit* session = RealPlayOf(handle);
    return session && session->HasView() ? 0 : 1;
}

MEDIALINK_API int MEDIALINK_SetDivHwnd(MEDIALINK_HANDLE handle, long, long)
{
    CIRPTransmit* session = RealPlayOf(handle);
    return session && session->HasView() ? 0 : 1;
}

MEDIALINK_API int MEDIALINK_SetDivPlay(MEDIALINK_HANDLE handle, long, long)
{
    CIRPTransmit* session = RealPlayOf(handle);
    return session && session->HasView() ? 0 : 1;
}

MEDIALINK_API int MEDIALINK_SetDivRect(MEDIALINK_HANDLE handle, long, long)
{
    CIRPTransmit* session = RealPlayOf(handle);
    return session && session->HasView() ? 0 : 1;
}

MEDIALINK_API int MEDIALINK_PtzCtrl(MEDIALINK_HANDLE handle, int a, int b, int c)
{
    CIRPTransmit* session = RealPlayOf(handle);
    // 0 means queued, not sent: the session's timer sends the commands later, and a reconnect
    // drops those still waiting.
    return session ? session->PtzCtrl(a, b, c) : 1;
}

MEDIALINK_API int MEDIALINK_CloseRealPlay(MEDIALINK_HANDLE handle)
{
    RealPlayLog("MEDIALINK_CloseRealPlay 1");
    CIRPTransmit* session = RealPlayOf(handle);
    if (!session)
        return 1;
    RealPlayLog("MEDIALINK_CloseRealPlay 2");
    RealPlayLog("MEDIALINK_CloseRealPlay 3");
    // Deleting stops the session and closes its view. The log lines around it show whether the
    // destructor returned: a 3 without a 4 means that it did not.
    delete session;
    RealPlayLog("MEDIALINK_CloseRealPlay 4");
    return 0;
}
