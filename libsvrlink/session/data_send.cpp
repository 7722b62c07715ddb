/*
 * Runs one upload on a worker thread. SendProcess first gets the address of the transfer server,
 * then connects, seeks to the offset the server names and runs WorkProcess, reconnecting after a
 * lost connection. WorkProcess alternates sending, receiving and keep-alives on one non-shared set
 * of buffers until a stop or the server's result. A send kind fills m_params before StartSend and
 * supplies the data through Seek and ReadNext.
 */
#include "libsvrlink/session/data_send.h"

#include "base/debug_print.h"
#include "base/log_writer.h"
#include "base/net_head.h"
#include "base/server_list.h"
#include "base/tick.h"
#include "libsvrlink/login/login_state.h"
#include "libsvrlink/session/retry_count.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

void Log(const char* text) { CLogWriter::Write(CLogWriter::GetInstance(), 1, "%s", text); }

// Takes host, port and session from one snapshot of the login, so the three belong together.
SessionServer LoginSessionServer()
{
    const LoginServer login = LoginCurrentServer();
    return SessionServer{login.host, login.port, login.session};
}

} // namespace

CIDataSend::CIDataSend() { m_parse.AllocBuffer(kParseBytes); }

CIDataSend::~CIDataSend() { StopSend(); }

void CIDataSend::Seek(uint32_t) {}

// With nothing to read, the first SendStep queues the end frame at once.
int CIDataSend::ReadNext(uint8_t*, uint32_t&, uint32_t&, uint32_t&) { return 0; }

// Replies are dropped by default; a kind gets the standard result and progress handling by passing
// them to OnReplyFrame.
void CIDataSend::OnReply(uint8_t, const uint8_t*, uint32_t) {}

int CIDataSend::SetMsgCB(void* user, SessionMsgCB fn)
{
    m_msg.Set(user, fn);
    return 0;
}

int CIDataSend::StartSend()
{
    // A thread that is held but has already finished does not count as running and goes on to
    // Start.
    if (m_thread.IsHeld() && !m_thread.Thread().IsThreadFinished())
        return 0;
    // Cleared before the thread starts: a flag left from the last run would end the new worker's
    // loops at once.
    m_finished = false;
    m_allSent = false;
    Log("CIDataSend::StartSend StartThread");
    return m_thread.Start(&CIDataSend::ThreadProc, this);
}

int CIDataSend::StopSend()
{
    if (!m_thread.IsHeld())
        return 0;
    // Set before Stop, so the worker's loops can see it while Stop is under way.
    m_finished = true;
    return m_thread.Stop(m_socket);
}

uint32_t CIDataSend::ThreadProc(void* self)
{
    static_cast<CIDataSend*>(self)->SendProcess();
    return 0;
}

int CIDataSend::RequireSvrAddr()
{
    Log("CIDataSend::RequireSvrAddr Begin");
    _tagAddressReq request{};
    request.uiKind = kAddressKindSend;
    static_assert(sizeof(request.ucParam) >= sizeof(m_params));
    std::memcpy(request.ucParam, &m_params, sizeof(m_params)); // the 220 bytes after stay 0
    const SessionServer server = LoginSessionServer();
    // The result when no attempt runs, as after an early stop request.
    int code = kSessionCodeNoServer;
    const int attempts = SvrlinkRetryCount();
    for (int count = 0; count < attempts && !IsStopRequested(); ++count) {
        // The pause lies between attempts, not before the first, and a stop request ends it.
        if (count > 0 && m_thread.WaitStop(kSessionRetrySleepMs))
            break;
        Log("CIDataSend::RequireSvrAddr GetSvrIP Begin");
        // GetSvrIP: one exchange and its traces.
        bool tryAgain = true;
        SessionExchangeInfo info;
        code = SessionAddressExchange(m_socket, server, kDataCmdAddress, request, m_answer, tryAgain, &info);
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CIDataSend::GetSvrIP Ret:%d, Result:%d, recvLen;%d",
                          info.exchange, info.result, static_cast<int>(info.replyLength));
        if (code == 0)
            CLogWriter::Write(CLogWriter::GetInstance(), 1, "CIDataSend::GetSvrIP %s,%s,%d",
                              SessionFieldText(m_answer.addr.szAddress2).c_str(),
                              SessionFieldText(m_answer.addr.szAddress3).c_str(), m_answer.addr.usPort);
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CIDataSend::RequireSvrAddr Ret:%d", code);
        // A failure with tryAgain cleared is final, so the remaining attempts are not used.
        if (code == 0 || !tryAgain)
            break;
    }
    return code;
}

void CIDataSend::SendProcess()
{
    Log("CIDataSend::SendProcess Begin");
    int code = RequireSvrAddr();
    if (code != 0) {
        // A failure that follows a stop request is not reported, which keeps the promise that no
        // message follows StopSend.
        if (!IsStopRequested())
            ReportMsg(kSessionMsgFailed, code);
        return;
    }
    Log("CIDataSend::SendProcess Connect2Svr");
    const int attempts = SvrlinkRetryCount();
    // Connecting and losing a connection use up the same attempts. The address is not asked again:
    // each pass uses the one in m_answer.
    for (int count = 0; count < attempts && !IsStopRequested() && !m_finished; ++count) {
        DebugPrint("CIDataSend::Connect2Svr nCount:%d", count);
        bool tryAgain = true;
        uint32_t offset = 0;
        code = Connect2Svr(tryAgain, offset);
        if (code != 0) {
            if (!tryAgain)
                break;
            m_thread.WaitStop(kSessionReconnectSleepMs);
            continue;
        }
        DebugPrint("CIDataSend::DoReconnect offset:%d", static_cast<int>(offset));
        // Repeated after each reconnect, so reading goes on from what the server says it has, not
        // from what was last read here.
        Seek(offset);
        code = WorkProcess();
        // 0 means a stop or a result from the server. A lost connection goes round again without a
        // pause.
        if (code == 0)
            break;
        DebugPrint("CIDataSend::WorkProcess Failed");
    }
    if (code != 0 && !IsStopRequested())
        ReportMsg(kSessionMsgFailed, code);
    DebugPrint("CIDataSend::SendProcess End");
    Log("CIDataSend::SendProcess End");
}

// Returns 0 with the connection open, a session code when the exchange fails, or the server's
// refusing result byte. tryAgain tells the caller whether another attempt makes sense.
int CIDataSend::Connect2Svr(bool& tryAgain, uint32_t& offset)
{
    tryAgain = true;
    offset = 0;
    const LoginServer login = LoginCurrentServer();
    _tagSendConnectReq request{};
    NetHeadInit(request.head, kNetTypeData, kDataCmdSendConnect, sizeof(request), login.session.c_str(), 0);
    request.params = m_params;

    ServerList list;
    BuildServerList(list, m_answer.addr, login.host.c_str());
    SOCKET s = INVALID_SOCKET;
    if (NetConnectServerList(s, list, m_answer.addr.usPort, &m_thread.Thread()) != 0)
        return kSessionCodeNoServer;
    m_socket.Attach(s);

    // Both clocks start with this connection, so silence and keep-alive times do not carry over
    // from the previous one.
    m_lastRecv = platform::GetTickCount();
    m_lastSend = m_lastRecv;
    SockSetSendBuf(s, kSockDataSendBufBytes);
    SockSetRecvBuf(s, kSockDataRecvBufBytes);
    _tagSendConnectRet reply{};
    // The tests run in order and stop at the first failure: request sent whole, reply read whole,
    // then its type and command (the request's plus one) checked.
    if (SockSendAll(s, &request, sizeof(request), kSendTimeoutMs) != static_cast<int>(sizeof(request)) ||
        !SessionRecvExact(s, &reply, sizeof(reply), kRecvTimeoutMs) ||
        !NetHeadMatch(reply.head, kNetTypeData, kDataCmdSendConnect + 1)) {
        m_socket.Close();
        return kSessionCodeNoServer;
    }
    // From here on the server has answered, so a refusal is final unless it says busy.
    tryAgain = false;
    if (reply.head.ucResult == 0) {
        offset = reply.uiOffset;
        return 0;
    }
    m_socket.Close();
    if (reply.head.ucResult == kDataResultSendBusy)
        tryAgain = true;
    return reply.head.ucResult;
}

int CIDataSend::WorkProcess()
{
    // A frame cut off by the last connection is dropped, so the new one begins at a frame head.
    // Clearing m_allSent makes the end frame go out again.
    m_pending = 0;
    m_sent = 0;
    m_allSent = false;
    m_parse.Reset();
    m_lastLook = platform::GetTickCount();
    while (!IsStopRequested() && !m_finished) {
        // Once the end frame has left completely, the loop only receives and keeps the connection
        // alive while it waits for the result.
        if ((!m_allSent || m_pending > 0) && !SendStep()) {
            m_socket.Close();
            return kSessionCodeLost;
        }
        if (!RecvStep()) {
            m_socket.Close();
            return kSessionCodeLost;
        }
        SendKeepAlive();
    }
    m_socket.Close();
    return 0;
}

// Sends at most one piece of one frame per call and builds the next frame only when the current
// one is out. False means the connection is lost.
bool CIDataSend::SendStep()
{
    if (m_pending == 0) {
        uint32_t length = kReadRoom;
        uint32_t wordA = 0;
        uint32_t wordB = 0;
        uint8_t* data = m_sendBuf + kStreamRecordHeadSize;
        if (ReadNext(data, length, wordA, wordB) != 0) {
            length = std::min(length, kReadRoom); // a kind never gets more room than this
            _tagStreamRecordHead head;
            m_pending = StreamRecordInit(head, length, wordA, wordB);
            std::memcpy(m_sendBuf, &head, sizeof(head));
        } else {
            _tagStreamFrameHead head;
            StreamFrameInit(head, kStreamFrameEnd, kStreamFrameHeadSize);
            std::memcpy(m_sendBuf, &head, sizeof(head));
            m_pending = kStreamFrameHeadSize;
            // Set when the end frame is queued, not sent; callers also test m_pending to know that
            // it has left.
            m_allSent = true;
        }
        m_sent = 0;
    }
    const SOCKET s = m_socket.Get();
    const int ready = SockSelect(s, kSockWaitWrite, kWritableWaitMs);
    if (ready < 0)
        return false;
    if (ready == 0)
        return true; // tried again in the next pass
    const uint32_t now = platform::GetTickCount(); // the tick of the send, not of its end
    const int n = SockSendRaw(s, m_sendBuf + m_sent, static_cast<int>(m_pending - m_sent));
    // Passing conditions: the frame stays pending and the same bytes are tried in the next pass.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return true;
    if (n <= 0)
        return false;
    m_lastSend = now;
    // A partial send keeps the rest: of 1000 pending bytes with 600 taken, the next pass sends 400
    // from offset 600.
    m_sent += static_cast<uint32_t>(n);
    if (m_sent >= m_pending) {
        m_pending = 0;
        m_sent = 0;
    }
    return true;
}

bool CIDataSend::RecvStep()
{
    if (!m_allSent || m_pending > 0) {
        // While sending, the socket is looked at only every 200 ms.
        if (!IsTimeElapsed(m_lastLook, kRecvLookMs))
            return true;
        m_lastLook = platform::GetTickCount();
    }
    const SOCKET s = m_socket.Get();
    // Never reads more than the parser has room for.
    const int room = static_cast<int>(std::min<uint32_t>(m_parse.FreeSpace(), sizeof(m_recvBuf)));
    if (room == 0) {
        m_parse.Reset(); // held bytes that can never make a frame
        return true;
    }
    const int n = SockRecvWait(s, m_recvBuf, room, kRecvWaitMs);
    if (n < 0)
        return false;
    // No bytes is not yet a loss; the connection is given up only after kSessionSilenceMs without
    // receiving.
    if (n == 0)
        return !IsTimeElapsed(m_lastRecv, kSessionSilenceMs);
    if (m_parse.InputData(m_recvBuf, static_cast<uint32_t>(n)) == 0) {
        // One read can complete several frames. Each is handled before its release, since the
        // payload points into it.
        while (const AVParseFrame* frame = m_parse.GetFrame()) {
            OnReply(static_cast<uint8_t>(frame->type), frame->data + kStreamFrameHeadSize,
                    frame->length - kStreamFrameHeadSize);
            m_parse.ReleaseFrame(frame);
        }
        m_parse.Compact();
    }
    // Even part of a frame counts as a sign of life.
    m_lastRecv = platform::GetTickCount();
    return true;
}

void CIDataSend::SendKeepAlive()
{
    // Waiting until nothing is pending keeps the keep-alive from landing inside a half-sent
    // record.
    if (!m_allSent || m_pending > 0 || !IsTimeElapsed(m_lastSend, kKeepAliveMs))
        return;
    m_lastSend = platform::GetTickCount(); // the tick of the send, not of its end
    SessionSendHeadFrame(m_socket.Get(), kStreamFrameKeepAlive, kKeepAliveSendMs);
}

void CIDataSend::OnReplyFrame(uint8_t type, const uint8_t* payload, uint32_t length)
{
    if (type == kStreamFrameDeviceResult) {
        // A result too short for its code is ignored, and the session goes on waiting.
        if (length < sizeof(uint32_t))
            return;
        uint32_t code = 0;
        std::memcpy(&code, payload, sizeof(code));
        if (code == 0)
            ReportMsg(kSessionMsgAccepted, 0);
        else
            ReportMsg(kSessionMsgFailed, static_cast<int>(code));
        // Ends WorkProcess with 0, so SendProcess neither reconnects nor reports a second failure.
        m_finished = true;
    } else if (type == kStreamFrameUploadProgress) {
        if (length < 2 * sizeof(uint32_t))
            return;
        uint32_t total = 0;
        uint32_t done = 0;
        std::memcpy(&total, payload, sizeof(total));
        std::memcpy(&done, payload + sizeof(total), sizeof(done));
        if (total == 0)
            return; // no meaningful percent
        ReportMsg(kSessionMsgProgress, SessionPercent(done, total));
    }
}
