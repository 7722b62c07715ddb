// The snapshot exports (MEDIALINK_SN*) of one shot.
#include "libmedialink/medialink.h"
#include "libmedialink/session/session_handle.h"
#include "libmedialink/snap/io_snapshot.h"

#include <new>

// Wraps a one-shot snapshot session in C calls on an opaque handle. Open creates the session, the
// callbacks are set next, then the shot is started; close deletes the session, and the handle must
// not be used after that. Each call on a handle first turns it into a session and returns 1 when
// that gives null.
MEDIALINK_API int MEDIALINK_SNOpenSnapshotEx(MEDIALINK_HANDLE* handle, const char* devId, int channel, int option)
{
    if (handle == nullptr)
        return 1;
    auto* session = new (std::nothrow) CIOSnapshot();
    // On failure *handle keeps the value the caller had in it.
    if (session == nullptr)
        return 1;
    session->SetDevInfo(devId, channel, 0, 0);
    // Only the low 8 bits count: 257 becomes 1, and 256 becomes 0.
    session->SetOption(static_cast<uint8_t>(option & 0xFF));
    *handle = HandleOf(session);
    return 0;
}

MEDIALINK_API int MEDIALINK_SNOpenSnapshot(MEDIALINK_HANDLE* handle, const char* devId, int channel)
{
    return MEDIALINK_SNOpenSnapshotEx(handle, devId, channel, 0);
}

MEDIALINK_API int MEDIALINK_SNSetSnapDataCB(MEDIALINK_HANDLE handle, void* user, MEDIALINK_SnapDataCB fn)
{
    auto* session = SessionOf<CIOSnapshot>(handle);
    return session != nullptr ? session->SetSnapDataCB(user, fn) : 1;
}

MEDIALINK_API int MEDIALINK_SNSetSnapMsgCB(MEDIALINK_HANDLE handle, void* user, MEDIALINK_MsgCB fn)
{
    auto* session = SessionOf<CIOSnapshot>(handle);
    return session != nullptr ? session->SetMsgCallBack(user, fn) : 1;
}

MEDIALINK_API int MEDIALINK_SNStartSnapshot(MEDIALINK_HANDLE handle)
{
    auto* session = SessionOf<CIOSnapshot>(handle);
    return session != nullptr ? session->StartSnapshot() : 1;
}

MEDIALINK_API int MEDIALINK_SNStopSnapshot(MEDIALINK_HANDLE handle)
{
    auto* session = SessionOf<CIOSnapshot>(handle);
    return session != nullptr ? session->StopSnapshot() : 1;
}

MEDIALINK_API int MEDIALINK_SNSetRealServer(MEDIALINK_HANDLE handle, const char* host, int port, int third)
{
    // The lookup serves only as a check here; the shared call gets the handle itself.
    return SessionOf<CIOSnapshot>(handle) != nullptr ? MEDIALINK_SetRealServer(handle, host, port, third) : 1;
}

MEDIALINK_API int MEDIALINK_SNCloseSnapshot(MEDIALINK_HANDLE handle)
{
    auto* session = SessionOf<CIOSnapshot>(handle);
    if (session == nullptr)
        return 1;
    delete session;
    return 0;
}
