/*
 * Implements the building blocks of a data session: message reporting, the shared socket, the
 * worker's start and stop, the address request and small stream helpers. The worker attaches each
 * socket it opens to a SessionSocket, so that SessionThread::Stop, running on another thread, can
 * shut it down and end a blocked wait. SessionRequestAddress repeats SessionAddressExchange until
 * an answer, a refusal or a stop, and the codes it returns are those a session can report through
 * SessionMsgSink.
 */
#include "base/session_common.h"

#include "base/debug_print.h"
#include "base/net_head.h"
#include "base/net_request.h"
#include "base/session_records.h"

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstring>
#include <thread>
#include <vector>

// ---- SessionMsgSink ----

void SessionMsgSink::Set(void* user, SessionMsgCB fn)
{
    CAutoLock lock(&m_lock);
    m_user = user;
    m_fn = fn;
}

void SessionMsgSink::Report(int kind, int code)
{
    // Held during the callback too, so a Set from another thread waits for a running callback and
    // the old user value is not used after Set returns. There is one slot: a newer message
    // replaces one not yet taken.
    CAutoLock lock(&m_lock);
    m_pending = true;
    m_kind = kind;
    m_code = code;
    if (m_fn != nullptr)
        m_fn(kind, code, m_user);
}

int SessionMsgSink::Take(int& kind, int& code)
{
    CAutoLock lock(&m_lock);
    // kind and code stay untouched here.
    if (!m_pending)
        return 1;
    kind = m_kind;
    code = m_code;
    m_pending = false;
    return 0;
}

void SessionMsgSink::ClearPending()
{
    CAutoLock lock(&m_lock);
    m_pending = false;
}

// ---- SessionSocket ----

SessionSocket::~SessionSocket() { Close(); }

void SessionSocket::Attach(SOCKET s)
{
    CAutoLock lock(&m_lock);
    // Attaching the socket already held must not close it.
    if (m_socket != INVALID_SOCKET && m_socket != s)
        SockClose(m_socket);
    m_socket = s;
}

void SessionSocket::Close()
{
    CAutoLock lock(&m_lock);
    if (m_socket != INVALID_SOCKET) {
        SockClose(m_socket);
        m_socket = INVALID_SOCKET;
    }
}

SOCKET SessionSocket::Get() const
{
    CAutoLock lock(&m_lock);
    return m_socket;
}

void SessionSocket::Break()
{
    // The lock keeps Close from releasing the descriptor between the check and the shutdown.
    // m_socket stays set, as closing is left to the worker.
    CAutoLock lock(&m_lock);
    if (m_socket != INVALID_SOCKET)
        shutdown(m_socket, SHUT_RDWR);
}

// ---- SessionThread ----

int SessionThread::Start(CThreadBase::StartFunction function, void* argument)
{
    if (m_thread.IsThreadRunning()) {
        if (!m_thread.IsThreadFinished())
            return 0;
        m_thread.StopThread(-1); // ended by itself: reap it
    }
    return m_thread.StartThread(function, argument);
}

int SessionThread::Stop(SessionSocket& socket)
{
    if (!m_thread.IsThreadRunning())
        return 0;
    if (m_thread.IsWorkerThread()) {
        // Called from a callback on the worker itself: it cannot wait for
        // itself; it leaves at its next stop check and is joined later.
        m_thread.RequestStop();
        socket.Break();
        return 1;
    }
    // The stop event first, then the socket: a socket the worker attaches
    // after this point is seen by its next stop check, one attached before
    // is broken here or in a later step.
    m_thread.RequestStop();
    socket.Break();
    // Each step ends as soon as the worker does.
    while (!m_thread.WaitThreadFinished(kSessionStopStepMs))
        socket.Break();
    // The loop ends only once the worker has finished, so this join has no long wait.
    m_thread.StopThread(-1);
    return 1;
}

// ---- address request ----

int SessionAddressExchange(SessionSocket& socket, const SessionServer& server, uint16_t command,
                           const _tagAddressReq& request, _tagAddressRet& answer, bool& tryAgain,
                           SessionExchangeInfo* info)
{
    // Set before the first return, so every failure except a refusal by the server leaves it true.
    tryAgain = true;
    SOCKET udp = INVALID_SOCKET;
    if (SockCreateUdp(udp) != 0)
        return kSessionCodeNoServer;
    socket.Attach(udp);
    uint8_t result = 0;
    std::vector<uint8_t> reply;
    const int rc = NetUdpRequestHost(udp, server.session.c_str(), kNetTypeData, command, 0, &request,
                                     sizeof(request), static_cast<uint16_t>(command + 1), result, reply,
                                     server.host.c_str(), server.port);
    // The reply is already in its own buffer, so the socket can go before the result is judged.
    socket.Close();
    if (info != nullptr) {
        info->exchange = rc;
        info->result = result;
        info->replyLength = reply.size();
    }
    if (rc != 0)
        return kSessionCodeNoServer;
    if (result != 0) {
        tryAgain = false;
        return result;
    }
    // An answer too short to hold the address record counts as no answer.
    if (reply.size() < sizeof(answer))
        return kSessionCodeNoServer;
    std::memcpy(&answer, reply.data(), sizeof(answer));
    return 0;
}

int SessionRequestAddress(SessionSocket& socket, const SessionThread& thread, int attempts,
                          const SessionServer& server, uint16_t command, const _tagAddressReq& request,
                          _tagAddressRet& answer, const char* trace)
{
    // Also the result when a stop comes before the first try or attempts is 0.
    int code = kSessionCodeNoServer;
    for (int count = 0; count < attempts && !thread.IsStopRequested(); ++count) {
        // The wait falls between tries only: three attempts sleep at most twice, 1000 ms in all. A
        // stop during it ends the loop with the code of the last try.
        if (count > 0 && thread.WaitStop(kSessionRetrySleepMs))
            break;
        if (trace != nullptr)
            DebugPrint("%s nCount:%d", trace, count);
        bool tryAgain = true;
        code = SessionAddressExchange(socket, server, command, request, answer, tryAgain);
        if (code == 0 || !tryAgain)
            break;
    }
    return code;
}

bool SessionSendHeadFrame(SOCKET s, uint8_t type, int ms)
{
    _tagStreamFrameHead head;
    StreamFrameInit(head, type, kStreamFrameHeadSize);
    // A partial send counts as failure, since the peer would be left with a broken frame head.
    return SockSendAll(s, &head, kStreamFrameHeadSize, ms) == static_cast<int>(kStreamFrameHeadSize);
}

bool SessionRecvExact(SOCKET s, void* buffer, int size, int ms)
{
    auto* bytes = static_cast<uint8_t*>(buffer);
    int have = 0;
    // A stream may deliver the bytes in pieces. Each piece gets a fresh ms, so the whole read can
    // last longer than ms; a size of 0 succeeds without reading.
    while (have < size) {
        const int n = SockRecvWait(s, bytes + have, size - have, ms);
        if (n <= 0)
            return false;
        have += n;
    }
    return true;
}

int SessionPercent(uint32_t done, uint32_t total)
{
    if (total == 0)
        return 0;
    // Widened before multiplying: 3,000,000,000 of 4,000,000,000 gives a product of
    // 300,000,000,000, too big for 32 bits, and the result is 75.
    const uint64_t percent = static_cast<uint64_t>(done) * 100u / total;
    return static_cast<int>(std::min<uint64_t>(percent, 100));
}
