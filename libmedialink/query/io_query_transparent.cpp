// The transparent query session.
#include "libmedialink/query/io_query_transparent.h"

#include "base/log_writer.h"
#include "base/media_records.h"
#include "libmedialink/session/session_record.h"
#include "libmedialink/session/item_frame.h"
#include "libmedialink/session/media_messages.h"

#include <cstring>

// Sends one query to a device over a media connection and passes the answer's bytes to a callback.
// SetQuery stores type and parameter, and Request copies them into the record that both
// FillAddrReq and FillConnReq write. Arriving frames enter OnRecvPack, which hands data to CBData
// and both kinds of ending to Finish. One lock guards the callback pair and another the stored
// query.
CIOQueryTransparent::CIOQueryTransparent() : CIOBase(kMediaKindWordItem, kMediaRequestQuery, kMediaCmdConnItem)
{
    // Finish depends on this mode: its Restart call ends the session only because of it.
    SetRestartMode(0);
}

CIOQueryTransparent::~CIOQueryTransparent() { StopQuery(); }

int CIOQueryTransparent::SetDataCB(void* user, MEDIALINK_QTDataCB fn)
{
    // Function and user pointer change under one lock, so CBData cannot pair a new function with
    // an old pointer. CBData holds the lock during the callback, so another thread calling here
    // waits until the callback has returned.
    CAutoLock guard(&m_callbackLock);
    m_user = user;
    m_fn = fn;
    return 0;
}

void CIOQueryTransparent::SetQuery(int type, const char* parameter)
{
    CAutoLock guard(&m_queryLock);
    m_type = static_cast<uint32_t>(type);
    // Clearing all 256 bytes and copying at most 255 keeps the text terminated: 300 characters
    // become the first 255, and null leaves an empty text.
    std::memset(m_param, 0, sizeof(m_param));
    if (parameter != nullptr)
        std::memcpy(m_param, parameter, strnlen(parameter, kParamMax));
}

uint32_t CIOQueryTransparent::QueryType()
{
    CAutoLock guard(&m_queryLock);
    return m_type;
}

int CIOQueryTransparent::StartQuery()
{
    if (IsRunning())
        return 1;
    // Cleared before Start, because an ending that arrives early would otherwise meet the 1 of the
    // previous run and be dropped.
    m_finished = 0;
    return Start(kFrameBufferSize);
}

int CIOQueryTransparent::StartQuery(int type, const char* parameter)
{
    // Tested before SetQuery, so a running session keeps its stored query.
    if (IsRunning())
        return 1;
    SetQuery(type, parameter);
    return StartQuery();
}

int CIOQueryTransparent::StopQuery()
{
    if (!IsRunning())
        return 1;
    Stop();
    return 0;
}

_tagQTReq CIOQueryTransparent::Request()
{
    _tagQTReq request{};
    request.uiRequestKind = static_cast<uint32_t>(RequestKind());
    std::memcpy(request.szDevIDNO, DevId(), strnlen(DevId(), kDevIdMax));
    // Type and parameter are read under one lock, so a SetQuery on another thread cannot mix an
    // old type with a new parameter.
    CAutoLock guard(&m_queryLock);
    request.uiQueryType = m_type;
    std::memcpy(request.szParam, m_param, sizeof(request.szParam));
    return request;
}

void CIOQueryTransparent::FillAddrReq(uint8_t* block) { WriteAddrRecord(block, Request()); }

uint32_t CIOQueryTransparent::FillConnReq(uint8_t* body, uint32_t capacity) { return WriteConnRecord(body, capacity, Request()); }

void CIOQueryTransparent::OnRecvPack(const uint8_t* head, const uint8_t* payload, uint32_t payloadLength)
{
    switch (head[5] & kStreamFrameTypeBits) {
    case kStreamFrameData:
        CBData(payload, payloadLength);
        return;
    case kStreamFrameEnd:
        Finish(MEDIALINK_MSG_FINISHED);
        return;
    case kStreamFrameError:
        Finish(MEDIALINK_MSG_ERROR_FRAME);
        return;
    case kMediaFrameKeepAlive:
        KeepAlive();
        return;
    default:
        return;
    }
}

void CIOQueryTransparent::CBData(const uint8_t* payload, uint32_t payloadLength)
{
    ItemFramePayload frame;
    if (!ItemFrameRead(payload, payloadLength, frame)) {
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CIOQueryTransparent::CBData short frame %u", payloadLength);
        return;
    }
    if (frame.subHead.uiItemKind != kMediaItemQueryAnswer)
        return;
    CLogWriter* log = CLogWriter::GetInstance();
    CLogWriter::Write(log, 1, "CIOQueryTransparent::CBData start");
    {
        CAutoLock guard(&m_callbackLock);
        CLogWriter::Write(log, 1, "CIOQueryTransparent::CBData start 1");
        // Without a callback the data is dropped. Frames are not joined: each one leads to its own
        // call.
        if (m_fn != nullptr) {
            CLogWriter::Write(log, 1, L"CBData::nBufLen[回调数据长度%d]", static_cast<int>(frame.dataLength));
            m_fn(reinterpret_cast<const char*>(frame.data), static_cast<int>(frame.dataLength), m_user);
        }
    }
    CLogWriter::Write(log, 1, "CIOQueryTransparent::CBData end");
}

void CIOQueryTransparent::Finish(int message)
{
    // exchange returns the old value, so the first ending sees 0 and goes on, while a later one
    // sees 1 and leaves.
    if (m_finished.exchange(1) != 0)
        return;
    Restart(); // restart mode 0: stopping, and the connection closes
    PostMsg(message);
}

void CIOQueryTransparent::OnTimer() { KeepAlive(); }
