#pragma once
// Pieces shared by the receive, query and send session bases: the message
// callback with its last message, the worker's data socket that another
// thread may break, the worker thread with its stop sequence, the address
// request and the head-only frames.
#include "base/login_records.h"
#include "base/mutex_lock.h"
#include "base/sock.h"
#include "base/thread_base.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Message callback of every session: fn(kind, code, user), on the worker.
using SessionMsgCB = void (*)(int kind, int code, void* user);

// Session message kinds.
constexpr int kSessionMsgFailed = 1;
constexpr int kSessionMsgAccepted = 2;
constexpr int kSessionMsgDone = 3;       // receive and query sessions: finished
constexpr int kSessionMsgProgress = 3;   // send sessions: percent

// Timing of the sessions, in ms of the tick clock unless said otherwise.
constexpr uint32_t kSessionSilenceMs = 60000;
constexpr int kSessionPollMs = 200;      // real wait for data per pass
constexpr int kSessionRetrySleepMs = 500;
constexpr int kSessionReconnectSleepMs = 1000;
constexpr int kSessionStopStepMs = 100;

// The message callback, its user value and the last message, under one lock.
class SessionMsgSink {
public:
    void Set(void* user, SessionMsgCB fn);
    // Keeps the message for polling and calls the callback under the lock.
    void Report(int kind, int code);
    // 1 when no message is pending; else 0 with the last one, which is then
    // no longer pending.
    int Take(int& kind, int& code);
    void ClearPending();

private:
    CMutexLock m_lock;
    SessionMsgCB m_fn = nullptr;
    void* m_user = nullptr;
    bool m_pending = false;
    int m_kind = 0;
    int m_code = 0;
};

// The one socket a session's worker is using. The worker attaches what it
// opened and closes it; any other thread may only break it (shut it down),
// which wakes the worker's waits. The descriptor is closed by the worker
// alone, so it can never be reused under the worker's feet.
class SessionSocket {
public:
    SessionSocket() = default;
    ~SessionSocket();
    SessionSocket(const SessionSocket&) = delete;
    SessionSocket& operator=(const SessionSocket&) = delete;

    // Worker: takes ownership of s (closing any socket held before).
    void Attach(SOCKET s);
    // Worker: closes the socket held, if any.
    void Close();
    // Worker: the socket held (-1 for none).
    SOCKET Get() const;
    // Any thread: shuts the held socket down without closing it.
    void Break();

private:
    mutable CMutexLock m_lock;
    SOCKET m_socket = INVALID_SOCKET;
};

// The worker thread of a session and its stop sequence.
class SessionThread {
public:
    // 1 when a worker was started; 0 when one is held. A worker that ended by
    // itself is reaped first, so a session can start again after its end.
    int Start(CThreadBase::StartFunction function, void* argument);
    // Sets the stop event, breaks the socket, waits for the worker in 100 ms
    // steps breaking again any socket it opened meanwhile, then joins it.
    // Called on the worker itself (from a callback) it only asks it to stop.
    // 1 when a worker was held, else 0.
    int Stop(SessionSocket& socket);

    bool IsStopRequested() const { return m_thread.IsStopRequested(); }
    bool WaitStop(int ms) const { return m_thread.WaitStop(ms); }
    bool IsHeld() const { return m_thread.IsThreadRunning(); }
    CThreadBase& Thread() { return m_thread; }
    const CThreadBase& Thread() const { return m_thread; }

private:
    CThreadBase m_thread;
};

// Where an address request goes and with what session text.
struct SessionServer {
    std::string host;
    uint16_t port = 0;
    std::string session;
};

// What one address exchange saw, for the traces.
struct SessionExchangeInfo {
    int exchange = 1;       // 0 when a matching reply arrived
    int result = 0;         // its result byte
    size_t replyLength = 0; // its payload bytes
};

// One address request over UDP (type 3, the command, reply command + 1) to
// server, with the payload. The UDP socket is attached to socket while it
// waits, so a stop breaks the wait. Returns 0 with answer filled, 101 with
// tryAgain set when the exchange failed (or the answer is too short to hold
// the address record), or the refusing result byte with tryAgain cleared.
int SessionAddressExchange(SessionSocket& socket, const SessionServer& server, uint16_t command,
                           const _tagAddressReq& request, _tagAddressRet& answer, bool& tryAgain,
                           SessionExchangeInfo* info = nullptr);

// An address field as text: up to its first 0 or its whole width.
template <size_t N>
std::string SessionFieldText(const char (&field)[N])
{
    size_t length = 0;
    while (length < N && field[length] != '\0')
        ++length;
    return std::string(field, length);
}

// The retry loop around the exchange: up to attempts tries, 500 ms sleeps on
// the stop event between them, ending at success, at a code without
// try-again or at a stop. trace (may be null) is printed with the attempt
// number before each try. Returns 0 or the last code.
int SessionRequestAddress(SessionSocket& socket, const SessionThread& thread, int attempts,
                          const SessionServer& server, uint16_t command, const _tagAddressReq& request,
                          _tagAddressRet& answer, const char* trace);

// Sends a head-only frame of type (keep-alive, goodbye, end); true when all
// 8 bytes went out within ms.
bool SessionSendHeadFrame(SOCKET s, uint8_t type, int ms);

// Reads exactly size bytes, each wait up to ms; false on a time-out or close.
bool SessionRecvExact(SOCKET s, void* buffer, int size, int ms);

// done × 100 ÷ total without overflow; 0 for a total of 0, at most 100.
int SessionPercent(uint32_t done, uint32_t total);
