// The media session base: callbacks, start and stop, and the turn that drives
// the address request and the connection.
#include "libmedialink/session/io_base.h"

#include "base/log_writer.h"
#include "base/media_records.h"
#include "base/net_head.h"
#include "base/sock.h"
#include "libmedialink/conn/req_svr_addr.h"
#include "libmedialink/conn/sess_conn.h"
#include "libmedialink/media_global.h"
#include "libmedialink/session/media_messages.h"
#include "libmedialink/session/media_work_pool.h"

#include <cstring>

namespace {

// Zeroes the whole field, then copies at most maxChars characters. With a limit one below the
// size, as with the 32-byte members and their limit of 31, the text stays zero-terminated. A null
// text leaves the field empty.
void SessionCopyText(char* out, size_t size, const char* text, size_t maxChars)
{
    std::memset(out, 0, size);
    if (text != nullptr)
        std::memcpy(out, text, strnlen(text, maxChars));
}

} // namespace

CIOBase::CIOBase(int kindWord, int requestKind, int connCommand)
    : m_kindWord(kindWord), m_requestKind(requestKind), m_connCommand(connCommand)
{
}

// Families stop in their own destructors, while their Run still exists; this
// is the last safety net.
CIOBase::~CIOBase() { Stop(); }

// Until the connection is up, a turn ticks the unanswered address request or, once that is
// answered, steps the connection, and OnTimer is held back. With m_noConnection set, the turn goes
// straight to OnTimer.
int CIOBase::Run()
{
    // EndConnection sets this flag as well as Stop, so after a restart in mode 0 a turn does
    // nothing.
    if (m_stopping)
        return 1;
    if (!m_noConnection && m_req != nullptr && m_conn != nullptr) {
        if (!m_conn->IsConnected()) {
            if (!m_req->IsAnswered())
                m_req->Tick();
            else
                m_conn->Step();
            return 1;
        }
        m_conn->UpdateFlow();
    }
    OnTimer();
    return 1;
}

std::unique_ptr<CSessConn> CIOBase::NewConnection() { return std::make_unique<CSessConn>(); }

namespace {

_tagMediaDevReq SessionDevReq(const CIOBase& session)
{
    _tagMediaDevReq request{};
    request.uiRequestKind = static_cast<uint32_t>(session.RequestKind());
    SessionCopyText(request.szDevIDNO, sizeof(request.szDevIDNO), session.DevId(), CIOBase::kDevIdMax);
    request.uiChannel = static_cast<uint32_t>(session.Channel());
    // Only the low byte of the stream type is sent, as a signed value: 257 becomes 1 and 255
    // becomes -1.
    request.iStreamType = static_cast<int8_t>(session.StreamType() & 0xFF);
    return request;
}

} // namespace

void CIOBase::FillAddrReq(uint8_t* block)
{
    const _tagMediaDevReq request = SessionDevReq(*this);
    std::memcpy(block, &request, sizeof(request));
}

uint32_t CIOBase::FillConnReq(uint8_t* body, uint32_t capacity)
{
    if (capacity < sizeof(_tagMediaDevReq))
        return 0;
    const _tagMediaDevReq request = SessionDevReq(*this);
    std::memcpy(body, &request, sizeof(request));
    return sizeof(request);
}

int CIOBase::ParseRetPack(const uint8_t* data, uint32_t length, int& message, uint32_t& used)
{
    _tagNetHead head{};
    // A reply whose header cannot be read is reported as a lost connection and uses up all the
    // input.
    if (!NetHeadRead(data, length, head)) {
        message = MEDIALINK_MSG_DISCONNECT;
        used = length;
        return 0;
    }
    used = kNetHeadSize;
    if (head.ucResult != 0)
        CLogWriter::Write(CLogWriter::GetInstance(), 2, "CIOBase::ParseRetPack pHdr->ucResult[%d]", head.ucResult);
    switch (head.ucResult) {
    // Result 2 is accepted just like 0, although it is logged above.
    case 0:
    case 2:
        message = MEDIALINK_MSG_CONN_ACCEPTED;
        return 1;
    case 3:
        message = MEDIALINK_MSG_CONN_REFUSED_3;
        return 0;
    case 5:
        message = MEDIALINK_MSG_CONN_REFUSED_5;
        return 0;
    default:
        message = MEDIALINK_MSG_CONN_REFUSED;
        return 0;
    }
}

void CIOBase::SetDevIdText(const char* devId) { SessionCopyText(m_devId, sizeof(m_devId), devId, kDevIdMax); }

void CIOBase::SetDevInfo(const char* devId, int channel, int streamType, int fourth)
{
    SetDevIdText(devId);
    m_channel = channel;
    m_streamType = streamType;
    m_fourth = fourth;
}

// The third argument is ignored, and the port is cut to 16 bits. A null or empty host removes the
// fixed server.
void CIOBase::SetRealServer(const char* host, int port, int)
{
    CAutoLock guard(&m_serverLock);
    SessionCopyText(m_fixedHost, sizeof(m_fixedHost), host, kHostMax);
    m_fixedPort = static_cast<uint16_t>(port);
}

bool CIOBase::HasFixedServer()
{
    CAutoLock guard(&m_serverLock);
    return m_fixedHost[0] != '\0';
}

bool CIOBase::GetFixedServer(sockaddr_in& address)
{
    CAutoLock guard(&m_serverLock);
    if (m_fixedHost[0] == '\0')
        return false;
    // The address is filled in even when the host does not resolve, so a caller must go by the
    // return value.
    uint32_t networkAddress = 0;
    const bool resolved = SockResolve(m_fixedHost, networkAddress) == 0;
    SockMakeAddress(address, networkAddress, m_fixedPort);
    return resolved;
}

// PostMsg holds this lock while the callback runs, so a change waits for a callback running on
// another thread, and the old function is not called after this returns. The data callbacks follow
// the same rule with their own locks.
int CIOBase::SetMsgCallBack(void* user, MEDIALINK_MsgCB fn)
{
    CAutoLock guard(&m_msgLock);
    m_msgUser = user;
    m_msgFn = fn;
    return 0;
}

// Answers 0 once per pending message, and 1 with message untouched when there is none. Only the
// latest is kept: two posts before a read leave just the second.
int CIOBase::GetMsg(int& message)
{
    CAutoLock guard(&m_msgLock);
    if (!m_msgPending)
        return 1;
    message = m_lastMsg;
    m_msgPending = 0;
    return 0;
}

int CIOBase::SetDataCallBack(void* user, MEDIALINK_DataCB fn)
{
    CAutoLock guard(&m_dataLock);
    m_dataUser = user;
    m_dataFn = fn;
    return 0;
}

int CIOBase::SetDataCallBackEx(void* user, MEDIALINK_DataCB fn)
{
    CAutoLock guard(&m_exLock);
    m_exUser = user;
    m_exFn = fn;
    return 0;
}

void CIOBase::PostMsg(int message)
{
    CAutoLock guard(&m_msgLock);
    m_lastMsg = message;
    m_msgPending = 1;
    if (m_msgFn != nullptr)
        m_msgFn(message, m_msgUser);
}

void CIOBase::CallData(const uint8_t* data, uint32_t length, uint32_t tag, uint32_t stamp1, uint32_t stamp2)
{
    CAutoLock guard(&m_dataLock);
    if (m_dataFn != nullptr)
        m_dataFn(reinterpret_cast<const char*>(data), static_cast<int>(length), tag, stamp1, stamp2, m_dataUser);
}

void CIOBase::CallDataEx(const uint8_t* data, uint32_t length, uint32_t tag, uint32_t stamp1, uint32_t stamp2)
{
    CAutoLock guard(&m_exLock);
    if (m_exFn != nullptr)
        m_exFn(reinterpret_cast<const char*>(data), static_cast<int>(length), tag, stamp1, stamp2, m_exUser);
}

int CIOBase::Start(uint32_t frameBufferSize)
{
    CAutoLock guard(&m_startLock);
    if (m_running)
        return 1;
    {
        // A message left from an earlier run must not be read as one of this run.
        CAutoLock msgGuard(&m_msgLock);
        m_msgPending = 0;
    }
    WORKPOOL_HANDLE pool = MediaWorkPool();
    if (pool == nullptr) {
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CIOBase::Start the library is not initialised");
        return 1;
    }

    auto request = std::make_unique<CReqSvrAddr>();
    // A failed open is only logged, and the start goes on.
    if (!request->Open())
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CIOBase::Start no UDP endpoint");
    request->SetOwner(this);
    m_req = request.get();
    // The release list takes ownership here; m_req, like m_conn below, is only a borrowed pointer
    // from now on.
    CGlobal::Instance().AddRelease(std::move(request));

    std::unique_ptr<CSessConn> connection = NewConnection();
    connection->SetOwner(this);
    connection->SetBufferSize(frameBufferSize);
    m_conn = connection.get();
    CGlobal::Instance().AddRelease(std::move(connection));

    // Cleared before the pool gets the session, because a turn may come at once and would return
    // early on a flag left from the last stop.
    m_stopping = 0;
    if (WORKPOOL_AddTPThread(pool, this) != 0) {
        m_stopping = 1;
        DetachNetObjects();
        return 1;
    }
    m_running = 1;
    return 0;
}

// The release list keeps both objects beyond this point, so their owner is cleared before the
// session drops its pointers; otherwise they could keep pointing at a deleted session.
void CIOBase::DetachNetObjects()
{
    // Detached one after the other; neither is deleted before its pool lets it go.
    if (m_conn != nullptr)
        m_conn->SetOwner(nullptr);
    if (m_req != nullptr)
        m_req->SetOwner(nullptr);
    m_conn = nullptr;
    m_req = nullptr;
}

int CIOBase::Stop()
{
    CAutoLock guard(&m_startLock);
    if (!m_running)
        return 1;
    // The flag goes up first so that a turn starting now returns early. The session then leaves
    // the pool before the pointers are cleared, because Run uses them without a lock.
    m_stopping = 1;
    WORKPOOL_DelTPThread(this);
    if (m_conn != nullptr)
        m_conn->Close();
    DetachNetObjects();
    m_running = 0;
    return 0;
}

// Mode 1, the default, resets the request and then the connection and leaves m_stopping alone, so
// later turns drive them again. Any other mode ends the connection.
void CIOBase::Restart()
{
    if (m_restartMode.load() != 1) {
        EndConnection();
        return;
    }
    if (m_req != nullptr)
        m_req->Reset();
    if (m_conn != nullptr)
        m_conn->Reset();
}

// m_running stays 1, so Start keeps answering 1 until Stop has been called.
void CIOBase::EndConnection()
{
    m_stopping = 1;
    if (m_conn != nullptr)
        m_conn->Close();
}

void CIOBase::SetAddress(const uint8_t* record, uint32_t extra)
{
    m_extra = extra;
    if (m_conn != nullptr)
        m_conn->SetAddress(record);
}

void CIOBase::KeepAlive()
{
    if (m_conn != nullptr)
        m_conn->KeepAlive();
}

// Unlike Restart, this ignores the restart mode and closes the connection before resetting it.
void CIOBase::Reconnect()
{
    if (m_conn != nullptr)
        m_conn->Close();
    if (m_req != nullptr)
        m_req->Reset();
    if (m_conn != nullptr)
        m_conn->Reset();
}

uint32_t CIOBase::LastSendTick() { return m_conn != nullptr ? m_conn->LastSendTick() : 0; }

// Without a connection the rate is 0 and the call still answers 0.
int CIOBase::GetFlowRate(int& rate)
{
    CAutoLock guard(&m_startLock); // the connection stays while the lock is held
    rate = 0;
    if (m_conn != nullptr)
        m_conn->GetFlowRate(rate);
    return 0;
}
