// The broadcast exports (MEDIALINK_BC*).
#include "libmedialink/medialink.h"
#include "libmedialink/session/session_handle.h"
#include "libmedialink/talk/io_broadcast.h"

#include <new>

// Offers broadcast sessions as C calls on an opaque handle. The device calls and close look up the
// broadcast session themselves, while start, stop and the message callback go through the talkback
// calls, since a broadcast is a talkback session with a device list.
MEDIALINK_API int MEDIALINK_BCOpenBroadcast(MEDIALINK_HANDLE* handle)
{
    if (handle == nullptr)
        return 1;
    auto* session = new (std::nothrow) CIOBroadcast();
    *handle = session != nullptr ? HandleOf(session) : nullptr;
    // Also returned when the allocation failed; the null in *handle is then the only sign.
    return 0;
}

MEDIALINK_API int MEDIALINK_BCSetBroadcastMsgCallBack(MEDIALINK_HANDLE handle, void* user, MEDIALINK_MsgCB fn)
{
    return MEDIALINK_TBSetTalkbackMsgCallBack(handle, user, fn);
}

MEDIALINK_API int MEDIALINK_BCAddDevice(MEDIALINK_HANDLE handle, const char* devId, int channel)
{
    auto* session = SessionOf<CIOBroadcast>(handle);
    // 1 has two meanings here: no session behind the handle, or a device channel that is already
    // listed.
    return session != nullptr ? session->AddDevice(devId, channel) : 1;
}

MEDIALINK_API int MEDIALINK_BCDelDevice(MEDIALINK_HANDLE handle, const char* devId, int channel)
{
    auto* session = SessionOf<CIOBroadcast>(handle);
    return session != nullptr ? session->DelDevice(devId, channel) : 1;
}

MEDIALINK_API int MEDIALINK_BCStartBroadcast(MEDIALINK_HANDLE handle) { return MEDIALINK_TBStartTalkback(handle); }

MEDIALINK_API int MEDIALINK_BCStopBroadcast(MEDIALINK_HANDLE handle) { return MEDIALINK_TBStopTalkback(handle); }

MEDIALINK_API int MEDIALINK_BCSetRealServer(MEDIALINK_HANDLE handle, const char* host, int port, int third)
{
    return MEDIALINK_SetRealServer(handle, host, port, third);
}

MEDIALINK_API int MEDIALINK_BCCloseBroadcast(MEDIALINK_HANDLE handle)
{
    auto* session = SessionOf<CIOBroadcast>(handle);
    if (session == nullptr)
        return 1;
    // A running broadcast need not be stopped first, as the destructor calls StopTalkback.
    delete session;
    return 0;
}
