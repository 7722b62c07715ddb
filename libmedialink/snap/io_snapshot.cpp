// The snapshot session.
#include "libmedialink/snap/io_snapshot.h"

#include "base/log_writer.h"
#include "base/media_records.h"
#include "libmedialink/media_global.h"
#include "libmedialink/session/session_record.h"
#include "libmedialink/session/item_frame.h"
#include "libmedialink/session/media_messages.h"
#include "libmedialink/snap/snap_picture.h"

#include <cstring>

CIOSnapshot::CIOSnapshot() : CIOBase(kMediaKindWordItem, kMediaRequestSnapshot, kMediaCmdConnItem)
{
    // In mode 0 Restart ends the connection instead of resetting it, so one start serves one
    // snapshot.
    SetRestartMode(0);
}

CIOSnapshot::~CIOSnapshot() { StopSnapshot(); }

// The lock is held while the callback runs, so clearing it here waits for a piece being handed
// over on another thread.
int CIOSnapshot::SetSnapDataCB(void* user, MEDIALINK_SnapDataCB fn)
{
    CAutoLock guard(&m_callbackLock);
    m_user = user;
    m_fn = fn;
    return 0;
}

int CIOSnapshot::StartSnapshot()
{
    if (IsRunning())
        return 1;
    // Cleared before Start, because frames may arrive as soon as the session runs. The test above
    // keeps a second call from clearing the flag of a running snapshot.
    m_finished = 0;
    return Start(kFrameBufferSize);
}

// A finished snapshot still counts as running, so it has to be stopped before it can start again.
int CIOSnapshot::StopSnapshot()
{
    if (!IsRunning())
        return 1;
    return Stop();
}

_tagSnapReq CIOSnapshot::Request() const
{
    _tagSnapReq request{};
    request.uiRequestKind = static_cast<uint32_t>(RequestKind());
    std::memcpy(request.szDevIDNO, DevId(), strnlen(DevId(), kDevIdMax));
    request.uiChannel = static_cast<uint32_t>(Channel());
    request.ucOption = m_option;
    // Any non-zero init flag is sent as 1.
    request.ucInitFlag = CGlobal::Instance().GetInitFlag() != 0 ? 1 : 0;
    return request;
}

void CIOSnapshot::FillAddrReq(uint8_t* block) { WriteAddrRecord(block, Request()); }

uint32_t CIOSnapshot::FillConnReq(uint8_t* body, uint32_t capacity) { return WriteConnRecord(body, capacity, Request()); }

void CIOSnapshot::OnRecvPack(const uint8_t* head, const uint8_t* payload, uint32_t payloadLength)
{
    const uint8_t type = head[5] & kStreamFrameTypeBits;
    switch (type) {
    case kMediaFrameKeepAlive:
        KeepAlive();
        return;
    case kStreamFrameEnd:
        Finish(MEDIALINK_MSG_FINISHED);
        return;
    case kStreamFrameError:
        Finish(MEDIALINK_MSG_ERROR_FRAME);
        return;
    case kStreamFrameData:
        OnPiece(payload, payloadLength);
        return;
    default:
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CIOSnapshot::OnRecvPack unkown pack[%d]", type);
        return;
    }
}

void CIOSnapshot::OnPiece(const uint8_t* payload, uint32_t payloadLength)
{
    // Pieces that arrive after the end or error frame are dropped.
    if (m_finished)
        return;
    ItemFramePayload frame;
    // A piece too short for its sub-head is skipped without ending the snapshot.
    if (!ItemFrameRead(payload, payloadLength, frame)) {
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CIOSnapshot::OnRecvPack short piece %u", payloadLength);
        return;
    }
    if (frame.subHead.uiItemKind != kMediaItemPicture)
        return;
    // A piece no picture can hold is a lie: the shot fails instead of
    // handing the caller an offset it would have to allocate for.
    if (!CSnapPicture::PieceFits(frame.subHead.uiOffset, frame.dataLength)) {
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CIOSnapshot::OnRecvPack piece at %u of %u refused",
                          frame.subHead.uiOffset, frame.dataLength);
        Finish(MEDIALINK_MSG_ERROR_FRAME);
        return;
    }
    CAutoLock guard(&m_callbackLock);
    if (m_fn != nullptr)
        m_fn(reinterpret_cast<const char*>(frame.data), static_cast<int>(frame.dataLength), frame.subHead.uiOffset,
             m_user);
}

void CIOSnapshot::Finish(int message)
{
    // The exchange lets only the first caller through, so an end frame after a refused piece posts
    // no second message.
    if (m_finished.exchange(1) != 0)
        return;
    // Restart comes before the message, so the session is already stopping when the callback hears
    // of the end.
    Restart(); // restart mode 0: stopping, and the connection closes
    PostMsg(message);
}

// Run gets here only while the connection is up, so each such turn passes a keep-alive call to it.
void CIOSnapshot::OnTimer() { KeepAlive(); }
