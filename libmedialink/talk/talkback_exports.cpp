// The talkback exports (MEDIALINK_TB*); start and stop are shared with broadcast.
#include "libmedialink/medialink.h"
#include "libmedialink/session/session_handle.h"
#include "libmedialink/talk/io_talkback.h"
#include "libmedialink/talk/io_talkback_tran.h"

#include <new>

namespace {

// Makes a session of the given class and passes it out as a handle. On success the caller owns it
// until MEDIALINK_TBCloseTalkback; on a return of 1 the caller's handle variable is left as it
// was.
template <class Session>
int TalkbackOpen(const char* devId, int channel, int value, MEDIALINK_HANDLE* handle)
{
    if (handle == nullptr)
        return 1;
    // With nothrow, a failed allocation of the object comes back as null and becomes the return
    // value 1.
    auto* session = new (std::nothrow) Session();
    if (session == nullptr)
        return 1;
    session->SetDevInfo(devId, channel, 0, value);
    *handle = HandleOf(session);
    return 0;
}

} // namespace

MEDIALINK_API int MEDIALINK_TBOpenTalkback(const char* devId, int channel, int value, MEDIALINK_HANDLE* handle)
{
    return TalkbackOpen<CIOTalkback>(devId, channel, value, handle);
}

MEDIALINK_API int MEDIALINK_TBOpenTalkbackTran(const char* devId, int channel, int value, MEDIALINK_HANDLE* handle)
{
    return TalkbackOpen<CIOTalkbackTran>(devId, channel, value, handle);
}

MEDIALINK_API int MEDIALINK_TBSetTalkbackMsgCallBack(MEDIALINK_HANDLE handle, void* user, MEDIALINK_MsgCB fn)
{
    // The message callback belongs to CIOBase, so this lookup serves both kinds of talkback
    // session.
    CIOBase* session = SessionOf(handle);
    return session != nullptr ? session->SetMsgCallBack(user, fn) : 1;
}

MEDIALINK_API int MEDIALINK_TBSetAudioDataCB(MEDIALINK_HANDLE handle, void* user, MEDIALINK_TalkbackAudioCB fn)
{
    // Taking audio by callback exists in CIOTalkbackTran alone, hence the lookup by that type; a
    // null result gives 1.
    auto* session = SessionOf<CIOTalkbackTran>(handle);
    return session != nullptr ? session->SetAudioDataCB(user, fn) : 1;
}

MEDIALINK_API int MEDIALINK_TBInputAudioData(MEDIALINK_HANDLE handle, const char* data, int length, int kind,
                                             uint32_t stampLow, uint32_t stampHigh)
{
    auto* session = SessionOf<CIOTalkbackTran>(handle);
    if (session == nullptr)
        return 1;
    return session->InputAudioData(reinterpret_cast<const uint8_t*>(data), length, kind, stampLow, stampHigh);
}

MEDIALINK_API int MEDIALINK_TBStartTalkback(MEDIALINK_HANDLE handle)
{
    auto* session = SessionOf<CIOTalkback>(handle);
    // StartTalkback is virtual, so a class derived from CIOTalkback runs its own start through
    // this same export.
    return session != nullptr ? session->StartTalkback() : 1;
}

MEDIALINK_API int MEDIALINK_TBStopTalkback(MEDIALINK_HANDLE handle)
{
    auto* session = SessionOf<CIOTalkback>(handle);
    return session != nullptr ? session->StopTalkback() : 1;
}

// Sound and volume have no talkback code of their own: the handle goes unchanged to the live-audio
// exports.
MEDIALINK_API int MEDIALINK_TBPlaySound(MEDIALINK_HANDLE handle, int on) { return MEDIALINK_RAPlaySound(handle, on); }

MEDIALINK_API int MEDIALINK_TBSetVolume(MEDIALINK_HANDLE handle, int volume)
{
    return MEDIALINK_RASetVolume(handle, volume);
}

MEDIALINK_API int MEDIALINK_TBSetRealServer(MEDIALINK_HANDLE handle, const char* host, int port, int third)
{
    return MEDIALINK_SetRealServer(handle, host, port, third);
}

MEDIALINK_API int MEDIALINK_TBCloseTalkback(MEDIALINK_HANDLE handle)
{
    auto* session = SessionOf<CIOTalkback>(handle);
    if (session == nullptr)
        return 1;
    // The destructor is virtual: deleting through CIOTalkback also runs ~CIOTalkbackTran, which
    // stops the session first. The handle must not be used after this.
    delete session;
    return 0;
}

// One close serves both classes, because the delete there picks the destructor of the object's
// real type.
MEDIALINK_API int MEDIALINK_TBCloseTalkbackTran(MEDIALINK_HANDLE handle) { return MEDIALINK_TBCloseTalkback(handle); }
