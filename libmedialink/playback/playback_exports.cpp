// The remote playback exports (MEDIALINK_PB*).
#include "libmedialink/medialink.h"
#include "libmedialink/playback/io_playback.h"
#include "libmedialink/session/session_handle.h"

#include <new>

namespace {

// Forwards the C interface's playback calls to the session object behind a handle. Each call looks
// the session up first and gives 1 when there is none; otherwise the session's own result goes
// back to the caller. Nothing is stored here, so the handle is the only link between calls:
// opening creates the session it stands for, and closing deletes that session.
CPlayback* PlaybackOf(MEDIALINK_HANDLE handle) { return SessionOf<CPlayback>(handle); }

} // namespace

MEDIALINK_API int MEDIALINK_PBOpenPlayBack(MEDIALINK_HANDLE* handle)
{
    // Tested before the allocation, so that a caller with no place for the handle does not leave
    // behind a session nobody can close.
    if (handle == nullptr)
        return 1;
    // With nothrow, a failed allocation gives null instead of an exception, and the caller sees a
    // null handle together with 1.
    auto* session = new (std::nothrow) CPlayback();
    *handle = session != nullptr ? HandleOf(session) : nullptr;
    return session != nullptr ? 0 : 1;
}

MEDIALINK_API int MEDIALINK_PBSetPlayMsgCallBack(MEDIALINK_HANDLE handle, void* user, MEDIALINK_MsgCB fn)
{
    CPlayback* session = PlaybackOf(handle);
    return session != nullptr ? session->SetMsgCallBack(user, fn) : 1;
}

MEDIALINK_API int MEDIALINK_PBSetRealServer(MEDIALINK_HANDLE handle, const char* host, int port, int third)
{
    // The lookup is only a gate: the shared export takes the handle itself, and a handle without a
    // playback session does not get that far.
    return PlaybackOf(handle) != nullptr ? MEDIALINK_SetRealServer(handle, host, port, third) : 1;
}

MEDIALINK_API int MEDIALINK_PBSetGPSInfoCallBack(MEDIALINK_HANDLE handle, void* user, MEDIALINK_PBGpsCB fn)
{
    CPlayback* session = PlaybackOf(handle);
    return session != nullptr ? session->SetGpsCallBack(user, fn) : 1;
}

MEDIALINK_API int MEDIALINK_PBGetPlayMsg(MEDIALINK_HANDLE handle, int* message)
{
    CPlayback* session = PlaybackOf(handle);
    // GetMsg takes a reference, so a null message has to be turned away before it is dereferenced.
    if (session == nullptr || message == nullptr)
        return 1;
    return session->GetMsg(*message);
}

MEDIALINK_API int MEDIALINK_PBStartPlayback(MEDIALINK_HANDLE handle, const _tagGPSFile* file, int first, int startMs,
                                            int endMs, int keyFrame, AVDEC_RenderTarget* window, int streamMode)
{
    CPlayback* session = PlaybackOf(handle);
    // Only the handle is checked here; file and window reach StartPlayback as given, null
    // included.
    return session != nullptr ? session->StartPlayback(file, first, startMs, endMs, keyFrame, window, streamMode) : 1;
}

MEDIALINK_API int MEDIALINK_PBStartDown(MEDIALINK_HANDLE handle, const _tagGPSFile* file, int first, int startMs,
                                        int endMs, int keyFrame, const char* path, int append)
{
    CPlayback* session = PlaybackOf(handle);
    // As with StartPlayback, the pointers go on unchecked; here a path and an append flag take the
    // place of the window and stream mode.
    return session != nullptr ? session->StartDown(file, first, startMs, endMs, keyFrame, path, append) : 1;
}

MEDIALINK_API int MEDIALINK_PBAdjustedWndRect(MEDIALINK_HANDLE handle)
{
    CPlayback* session = PlaybackOf(handle);
    return session != nullptr ? session->AdjustedWndRect() : 1;
}

MEDIALINK_API int MEDIALINK_PBStopPlayback(MEDIALINK_HANDLE handle)
{
    CPlayback* session = PlaybackOf(handle);
    return session != nullptr ? session->StopPlayback() : 1;
}

MEDIALINK_API int MEDIALINK_PBStopDown(MEDIALINK_HANDLE handle)
{
    CPlayback* session = PlaybackOf(handle);
    return session != nullptr ? session->StopDown() : 1;
}

MEDIALINK_API int MEDIALINK_PBGetFlowRate(MEDIALINK_HANDLE handle, int* rate)
{
    // The same gate as in MEDIALINK_PBSetRealServer; rate goes to the shared export as given.
    return PlaybackOf(handle) != nullptr ? MEDIALINK_GetFlowRate(handle, rate) : 1;
}

MEDIALINK_API int MEDIALINK_PBPlaySound(MEDIALINK_HANDLE handle, int on)
{
    CPlayback* session = PlaybackOf(handle);
    return session != nullptr ? session->PlaySound(on) : 1;
}

MEDIALINK_API int MEDIALINK_PBSetVolume(MEDIALINK_HANDLE handle, int volume)
{
    CPlayback* session = PlaybackOf(handle);
    return session != nullptr ? session->SetVolume(volume) : 1;
}

MEDIALINK_API int MEDIALINK_PBPause(MEDIALINK_HANDLE handle, int on)
{
    CPlayback* session = PlaybackOf(handle);
    return session != nullptr ? session->Pause(on) : 1;
}

MEDIALINK_API int MEDIALINK_PBSetPlayRate(MEDIALINK_HANDLE handle, int rate)
{
    CPlayback* session = PlaybackOf(handle);
    return session != nullptr ? session->SetPlayRate(rate) : 1;
}

MEDIALINK_API int MEDIALINK_PBSetPlayTime(MEDIALINK_HANDLE handle, int ms)
{
    CPlayback* session = PlaybackOf(handle);
    return session != nullptr ? session->SetPlayTime(ms) : 1;
}

MEDIALINK_API int MEDIALINK_PBSetPlayIFrame(MEDIALINK_HANDLE handle, int on)
{
    CPlayback* session = PlaybackOf(handle);
    return session != nullptr ? session->SetPlayIFrame(on) : 1;
}

MEDIALINK_API int MEDIALINK_PBGetPlayTime(MEDIALINK_HANDLE handle, int* ms)
{
    CPlayback* session = PlaybackOf(handle);
    if (session == nullptr || ms == nullptr)
        return 1;
    // The time goes out through the reference, while the return value is only the session's
    // status.
    return session->GetPlayTime(*ms);
}

MEDIALINK_API int MEDIALINK_PBGetDownTime(MEDIALINK_HANDLE handle, int* ms)
{
    CPlayback* session = PlaybackOf(handle);
    if (session == nullptr || ms == nullptr)
        return 1;
    return session->GetDownTime(*ms);
}

MEDIALINK_API int MEDIALINK_PBCaptureBMP(MEDIALINK_HANDLE handle, const char* path)
{
    CPlayback* session = PlaybackOf(handle);
    return session != nullptr ? session->CaptureBMP(path) : 1;
}

MEDIALINK_API int MEDIALINK_PBClosePlayback(MEDIALINK_HANDLE handle)
{
    CPlayback* session = PlaybackOf(handle);
    if (session == nullptr)
        return 1;
    // The caller's copy of the handle is not cleared and now refers to a deleted object, so the
    // caller must drop it.
    delete session;
    return 0;
}
