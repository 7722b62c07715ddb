/*
 * Runs one receive session on a worker thread in three stages: ask the directory server for an
 * address, connect and shake hands, then read the frame stream until it ends, fails or is stopped.
 * RecvProcess drives the stages and reports a final failure; received bytes go through m_parse to
 * OnFrame, which hands data frames to the virtual OnRecord. The m_ended flag carries an end or
 * error frame from OnFrame back to the receive loop. m_params must be filled before StartRecv,
 * because the worker sends it in both requests.
 */
#include "base/data_recv.h"

#include "base/debug_print.h"
#include "base/net_head.h"
#include "base/server_list.h"
#include "base/tick.h"

#include <algorithm>
#include <cstring>

CIDataRecv::CIDataRecv() { m_parse.AllocBuffer(kParseBytes); }

CIDataRecv::~CIDataRecv() { StopRecv(); }

void CIDataRecv::OnRecord(const uint8_t*, const uint8_t*, uint32_t) {}

int CIDataRecv::SetMsgCB(void* user, SessionMsgCB fn)
{
    m_msg.Set(user, fn);
    return 0;
}

int CIDataRecv::SetDataCB(void* user, DataRecvDataCB fn)
{
    CAutoLock lock(&m_dataLock);
    m_dataUser = user;
    m_dataFn = fn;
    return 0;
}

// The lock is held while the callback runs, so a SetDataCB from another thread waits for it to
// return and cannot swap the function or user midway.
void CIDataRecv::CallDataCB(const void* data, int length, uint32_t word)
{
    CAutoLock lock(&m_dataLock);
    if (m_dataFn != nullptr)
        m_dataFn(data, length, word, m_dataUser);
}

int CIDataRecv::StartRecv()
{
    if (m_thread.IsHeld() && !m_thread.Thread().IsThreadFinished())
        return 0;
    // Cleared before the worker starts: an m_ended left set by the last session would make
    // RecvFromSvr say goodbye at once and return 0.
    m_started = false;
    m_ended = false;
    m_msg.ClearPending();
    m_parse.Reset();
    return m_thread.Start(&CIDataRecv::ThreadProc, this);
}

int CIDataRecv::StopRecv() { return m_thread.Stop(m_socket); }

int CIDataRecv::GetFlowRate(int& rate)
{
    CAutoLock lock(&m_rateLock);
    rate = m_rate;
    return 0;
}

uint32_t CIDataRecv::ThreadProc(void* self)
{
    static_cast<CIDataRecv*>(self)->RecvProcess();
    return 0;
}

int CIDataRecv::Require2Server()
{
    _tagAddressReq request{};
    request.uiKind = kAddressKindRecv;
    static_assert(sizeof(request.ucParam) == sizeof(m_params));
    std::memcpy(request.ucParam, &m_params, sizeof(m_params));
    const SessionServer server{GetServerHost(), GetServerPort(), GetSession()};
    return SessionRequestAddress(m_socket, m_thread, kAttempts, server, kDataCmdAddress, request, m_answer,
                                 "CIDataRecv::Require2Server");
}

void CIDataRecv::RecvProcess()
{
    int code = Require2Server();
    if (code != 0) {
        if (!IsStopRequested())
            ReportMsg(kSessionMsgFailed, code);
        return;
    }
    DebugPrint("CIDataRecv::RecvProcess Begin");
    m_started = true;
    // Failed connects and broken streams share the two attempts: a connect that finds no server,
    // then a stream that breaks, uses up both, and the last code is reported.
    for (int count = 0; count < kAttempts && !IsStopRequested(); ++count) {
        BeforeConnect();
        DebugPrint("CIDataRecv::DoReconnect nCount:%d", count);
        bool tryAgain = true;
        code = DoReconnect(tryAgain);
        if (code != 0) {
            if (!tryAgain)
                break;
            m_thread.WaitStop(kSessionReconnectSleepMs);
            continue;
        }
        DebugPrint("CIDataRecv::RecvFromSvr nCount:%d", count);
        code = RecvFromSvr();
        // Zero also follows an error frame that OnFrame has already reported, so the check after
        // the loop adds no second message.
        if (code == 0)
            break;
        DebugPrint("CIDataRecv::RecvFromSvr Failed");
    }
    if (code != 0 && !IsStopRequested())
        ReportMsg(kSessionMsgFailed, code);
    DebugPrint("CIDataRecv::RecvProcess End");
}

int CIDataRecv::DoReconnect(bool& tryAgain)
{
    tryAgain = true;
    RestartRate();
    _tagRecvConnectReq request{};
    const std::string session = GetSession();
    NetHeadInit(request.head, kNetTypeData, kDataCmdRecvConnect, sizeof(request), session.c_str(), 0);
    request.params = m_params;

    ServerList list;
    const std::string host = GetServerHost();
    BuildServerList(list, m_answer.addr, host.c_str());
    SOCKET s = INVALID_SOCKET;
    if (NetConnectServerList(s, list, m_answer.addr.usPort, &m_thread.Thread()) != 0)
        return kSessionCodeNoServer;
    // Attached before the handshake, so that StopRecv, which passes m_socket on, already has this
    // socket while the calls below wait.
    m_socket.Attach(s);

    SockSetSendBuf(s, kSockDataSendBufBytes);
    SockSetRecvBuf(s, kSockDataRecvBufBytes);
    _tagNetHead reply{};
    if (SockSendAll(s, &request, sizeof(request), kSendTimeoutMs) != static_cast<int>(sizeof(request)) ||
        !SessionRecvExact(s, &reply, sizeof(reply), kRecvTimeoutMs) ||
        !NetHeadMatch(reply, kNetTypeData, kDataCmdRecvConnect + 1)) {
        m_socket.Close();
        return kSessionCodeNoServer;
    }
    // A matching reply settles the attempt, so from here only the busy result asks for another
    // try; without such a reply tryAgain stays true.
    tryAgain = false;
    if (reply.ucResult == 0)
        return 0;
    m_socket.Close();
    if (reply.ucResult == kDataResultRecvBusy)
        tryAgain = true;
    return reply.ucResult;
}

int CIDataRecv::RecvFromSvr()
{
    // Part of a frame left from a lost connection must not be joined to the first bytes of this
    // one.
    m_parse.Reset();
    uint32_t lastRecv = platform::GetTickCount();
    uint32_t lastKeepAlive = lastRecv;
    const SOCKET s = m_socket.Get();
    uint8_t chunk[kReadBytes];
    int code = 0;
    while (!IsStopRequested()) {
        // An end or error frame handled in the previous pass lands here; code is still 0, so
        // RecvProcess does not connect again.
        if (m_ended) {
            SessionSendHeadFrame(s, kStreamFrameGoodbye, kFrameSendMs);
            m_socket.Close();
            return code;
        }
        // Read no more than the re-assembler can take, so nothing read is
        // ever dropped; the rest waits in the socket.
        const int room = static_cast<int>(std::min<uint32_t>(m_parse.FreeSpace(), sizeof(chunk)));
        if (room == 0) {
            // Cannot happen with whole frames taken out after every chunk;
            // if it does, the held bytes can never make a frame.
            m_parse.Reset();
            continue;
        }
        // Bytes already there are read at once; the wait is only for none.
        const int n = SockRecvReadyOrWait(s, chunk, room, kSessionPollMs);
        if (n < 0) {
            DebugPrint("CIDataecv::RecvFromSvr Disconnect");
            code = kSessionCodeLost;
            break;
        }
        if (n > 0) {
            lastRecv = platform::GetTickCount();
            code = OnRecvData(chunk, static_cast<uint32_t>(n));
            if (code != 0)
                break;
        } else if (IsTimeElapsed(lastRecv, kSessionSilenceMs)) {
            DebugPrint("CIDataRecv::RecvFromSvr Timeout");
            code = kSessionCodeLost;
            break;
        }
        if (IsTimeElapsed(lastKeepAlive, kKeepAliveMs)) {
            lastKeepAlive = platform::GetTickCount(); // the tick of the send, not of its end
            SessionSendHeadFrame(s, kStreamFrameKeepAlive, kFrameSendMs);
        }
        UpdateRate();
    }
    if (m_ended)
        SessionSendHeadFrame(s, kStreamFrameGoodbye, kFrameSendMs);
    m_socket.Close();
    return code;
}

int CIDataRecv::OnRecvData(const uint8_t* data, uint32_t length)
{
    {
        CAutoLock lock(&m_rateLock);
        m_rateBytes += length;
    }
    // The caller never reads more than fits, so this cannot refuse.
    if (m_parse.InputData(data, length) != 0)
        return 0;
    int code = 0;
    while (const AVParseFrame* frame = m_parse.GetFrame()) {
        const int frameCode = OnFrame(*frame);
        // Released only after OnFrame, which reads the frame's bytes in place, and before the
        // break, so that each frame taken is given back.
        m_parse.ReleaseFrame(frame);
        if (frameCode != 0) {
            code = frameCode;
            break;
        }
    }
    m_parse.Compact();
    return code;
}

// The first end or error frame sets m_ended and is reported; later ones are ignored, except the
// reconnect code, which is returned in either case and never reported here.
int CIDataRecv::OnFrame(const AVParseFrame& frame)
{
    switch (frame.type) {
    case kStreamFrameEnd:
        if (!m_ended) {
            m_ended = true;
            ReportMsg(kSessionMsgDone, 0);
        }
        break;
    case kStreamFrameError: {
        if (frame.length < sizeof(_tagStreamCodeFrame))
            break;
        uint32_t error = 0;
        std::memcpy(&error, frame.data + offsetof(_tagStreamCodeFrame, uiCode), sizeof(error));
        if (error == kDataErrorReconnect)
            return static_cast<int>(error);
        if (!m_ended) {
            m_ended = true;
            ReportMsg(kSessionMsgFailed, static_cast<int>(error));
        }
        break;
    }
    case kStreamFrameData:
        // The length covers the whole frame, so this check keeps the subtraction from wrapping; a
        // frame of exactly kStreamRecordHeadSize bytes gives OnRecord a length of 0.
        if (frame.length >= kStreamRecordHeadSize)
            OnRecord(frame.data + kStreamFrameHeadSize, frame.data + kStreamRecordHeadSize,
                     frame.length - kStreamRecordHeadSize);
        break;
    default:
        break;
    }
    return 0;
}

// Bytes and time of an earlier connection are dropped, but m_rate keeps its last figure until
// UpdateRate computes a new one.
void CIDataRecv::RestartRate()
{
    CAutoLock lock(&m_rateLock);
    m_rateStart = platform::GetTickCount();
    m_rateBytes = 0;
}

void CIDataRecv::UpdateRate()
{
    CAutoLock lock(&m_rateLock);
    // Unsigned subtraction stays right when the 32-bit tick counter wraps.
    const uint32_t elapsed = platform::GetTickCount() - m_rateStart;
    if (elapsed < 1000)
        return;
    // Counts whole seconds and whole KB: 409600 bytes in 2500 ms are taken as 2 seconds, giving
    // 204800 bytes a second and a rate of 200. The return above keeps the divisor at 1 or more.
    m_rate = static_cast<int>(m_rateBytes / (elapsed / 1000) / 1024);
    m_rateStart = platform::GetTickCount();
    m_rateBytes = 0;
}
