// The live-audio exports (MEDIALINK_RA*).
#include "libmedialink/live/ir_real_audio.h"
#include "libmedialink/medialink.h"
#include "libmedialink/session/session_handle.h"

#include <new>

MEDIALINK_API int MEDIALINK_RAOpenRealAudio(const char* devId, int channel, int streamType, int fourth, int,
                                            MEDIALINK_HANDLE* handle)
{
    if (handle == nullptr)
        return 1;
    // The nothrow form turns a failed allocation of the session into a return of 1.
    auto* session = new (std::nothrow) CIRealAudio();
    if (session == nullptr)
        return 1;
    // The device is set before the handle is handed out, and *handle is left untouched on failure.
    session->SetDevInfo(devId, channel, streamType, fourth);
    *handle = HandleOf(session);
    return 0;
}

MEDIALINK_API int MEDIALINK_RASetRAudioMsgCallBack(MEDIALINK_HANDLE handle, void* user, MEDIALINK_MsgCB fn)
{
    // Looks the handle up as CIOBase, which owns the message callback, and not as CIRealAudio.
    CIOBase* session = SessionOf(handle);
    return session != nullptr ? session->SetMsgCallBack(user, fn) : 1;
}

MEDIALINK_API int MEDIALINK_RAStartRealAudio(MEDIALINK_HANDLE handle)
{
    auto* session = SessionOf<CIRealAudio>(handle);
    // Gives 1 for a session that is already running as well as for a handle of another kind.
    return session != nullptr ? session->StartRealAudio() : 1;
}

MEDIALINK_API int MEDIALINK_RAStopRealAudio(MEDIALINK_HANDLE handle)
{
    auto* session = SessionOf<CIRealAudio>(handle);
    return session != nullptr ? session->StopRealAudio() : 1;
}

// Shared with talkback: any session that plays received audio.
MEDIALINK_API int MEDIALINK_RAPlaySound(MEDIALINK_HANDLE handle, int on)
{
    // CAudioPlayerHolder is a second base of CIRealAudio, so the lookup asks for that part of the
    // object and needs no common session class.
    auto* player = SessionOf<CAudioPlayerHolder>(handle);
    return player != nullptr ? player->PlayAudioSound(on) : 1;
}

MEDIALINK_API int MEDIALINK_RASetVolume(MEDIALINK_HANDLE handle, int volume)
{
    auto* player = SessionOf<CAudioPlayerHolder>(handle);
    return player != nullptr ? player->SetAudioVolume(volume) : 1;
}

MEDIALINK_API int MEDIALINK_RASetRealServer(MEDIALINK_HANDLE handle, const char* host, int port, int third)
{
    return MEDIALINK_SetRealServer(handle, host, port, third);
}

MEDIALINK_API int MEDIALINK_RACloseRealAudio(MEDIALINK_HANDLE handle)
{
    auto* session = SessionOf<CIRealAudio>(handle);
    if (session == nullptr)
        return 1;
    // The destructor stops a running session and closes its player, so no stop is needed first.
    // The handle must not be used afterwards.
    delete session;
    return 0;
}
