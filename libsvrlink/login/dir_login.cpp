/*
 * Keeps a login at the directory server alive over UDP and gives other code the current server and
 * session. LoginDirSvr stores the account and starts a worker running LoginProcess, which logs in
 * through LoginOnce, sends heartbeats, handles notices and logs in again after a lost link. The
 * worker has the socket to itself while it runs: it is created before the start and closed after
 * the end. m_lock guards the account, server, session and redirect list. The check and preset
 * requests at the end work without the worker.
 */
#include "libsvrlink/login/dir_login.h"

#include "base/debug_print.h"
#include "base/log_writer.h"
#include "base/login_records.h"
#include "base/md5_digest.h"
#include "base/net_head.h"
#include "base/net_request.h"
#include "base/tick.h"
#include "libmedialink/medialink.h"
#include "libsvrlink/login/dev_change.h"
#include "components/libsubslink/subslink.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

std::mutex g_instanceMutex;
std::unique_ptr<CIDirLogin> g_instance;
// Atomic because it can be set while the worker reads it; LoginOnce picks it up at each attempt.
std::atomic<int> g_answerWaitMs{CIDirLogin::kAnswerWaitMs};

constexpr int kUdpSendWaitMs = 100;
constexpr int kLoginSendWaitMs = 5000;
constexpr int kRecvBytes = 1460;
// Limits how many wrong packets from the asked server one attempt puts up with.
constexpr int kMaxUnmatched = 3;
constexpr uint16_t kLoginCmdAnswer = kLoginCmdLogin + 1;

// Looks at no more than chars characters, so a fixed field without a terminator can be passed.
// Null gives an empty text.
std::string CutText(const char* text, size_t chars)
{
    if (text == nullptr)
        return std::string();
    return std::string(text, strnlen(text, chars));
}

// Copies text into a field, at most size - 1 characters, always terminated.
void CopyTerminated(char* buffer, int size, const std::string& text)
{
    // Needs a size of at least 1, which the callers check. With size 4, "ABCDE" is stored as "ABC"
    // and a terminator.
    const size_t count = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
}

// Copies into a field that must already be zeroed: nothing is written behind the text, and a text
// that fills the field gets no terminator.
template <size_t N>
void CopyField(char (&field)[N], const std::string& text, size_t chars)
{
    std::memcpy(field, text.data(), std::min({text.size(), chars, N}));
}

// A zero address in a stands for "no server" and matches nothing, so an unresolved server accepts
// no datagrams.
bool SameEndpoint(const sockaddr_in& a, const sockaddr_in& b)
{
    return a.sin_addr.s_addr != 0 && a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

bool ResolveEndpoint(const std::string& host, uint16_t port, sockaddr_in& address)
{
    // Cleared first, so a failed lookup leaves the zero address that SameEndpoint and SendBare
    // treat as no server.
    address = sockaddr_in{};
    uint32_t network = 0;
    if (host.empty() || SockResolve(host.c_str(), network) != 0)
        return false;
    SockMakeAddress(address, network, port);
    return true;
}

// The check-login payload and the login request share this layout.
void FillLoginPayload(_tagLoginData& payload, const std::string& first, const std::string& user,
                      const std::string& password, uint32_t mode, uint32_t kind)
{
    payload = _tagLoginData{};
    std::memcpy(payload.szVersion, kLoginClientVersion, sizeof(kLoginClientVersion));
    CopyField(payload.szFirst, first, 31);
    CopyField(payload.szUser, user, 31);
    CopyField(payload.szPassword, password, 255);
    payload.uiMode = mode;
    payload.uiServerKind2 = kind == 2 ? 1 : 0;
}

} // namespace

CIDirLogin::CIDirLogin() = default;

CIDirLogin::~CIDirLogin()
{
    // Ends the worker while the members it uses still exist.
    Logout();
}

CIDirLogin* CIDirLogin::GetInstance()
{
    std::lock_guard<std::mutex> guard(g_instanceMutex);
    if (!g_instance)
        g_instance = std::make_unique<CIDirLogin>();
    return g_instance.get();
}

void CIDirLogin::DeleteInstance()
{
    // Declared outside the guarded block, so the object is destroyed after the mutex is released.
    // The destructor waits for the worker, and a callback on that worker may be calling
    // GetInstance, which needs the mutex.
    std::unique_ptr<CIDirLogin> doomed;
    {
        std::lock_guard<std::mutex> guard(g_instanceMutex);
        doomed = std::move(g_instance);
    }
}

void CIDirLogin::SetAnswerWaitMs(int ms)
{
    // Zero or a negative value restores the default.
    g_answerWaitMs = ms > 0 ? ms : kAnswerWaitMs;
}

void CIDirLogin::SetLoginMsgCB(void* user, LoginMsgCB fn)
{
    CAutoLock lock(&m_lock);
    m_msgFn = fn;
    m_msgUser = user;
}

void CIDirLogin::Report(int code)
{
    // Since the pair is copied, a call to the old callback can still be running after
    // SetLoginMsgCB has returned, so its user data must stay valid that long.
    LoginMsgCB fn = nullptr;
    void* user = nullptr;
    {
        CAutoLock lock(&m_lock);
        fn = m_msgFn;
        user = m_msgUser;
    }
    // Called without the lock: the receiver may read the getters from any thread.
    if (fn != nullptr)
        fn(code, user);
}

int CIDirLogin::LoginDirSvr(const char* host, int port, const char* first, const char* user,
                            const char* password, uint32_t mode)
{
    // Ends an earlier worker first, because the socket and the login flags are set below without
    // the lock.
    Logout();
    MEDIALINK_SetDirSvr(host != nullptr ? host : "", port);
    {
        CAutoLock lock(&m_lock);
        m_cfgHost = CutText(host, kHostChars);
        m_cfgPort = static_cast<uint16_t>(port);
        m_first = CutText(first, kTextChars);
        m_user = CutText(user, kTextChars);
        // Only the MD5 text of the password is kept. An empty password stays empty and is not
        // hashed.
        if (password != nullptr && password[0] != '\0') {
            char digest[kTextChars + 1] = {};
            Md5HexText(password, digest, kTextChars);
            m_password = digest;
        } else {
            m_password.clear();
        }
        m_mode = mode == 0 ? 1 : mode;
        // Drops the servers of an earlier redirect, which belong to the previous login.
        m_list.clear();
        m_listPos = 0;
    }
    if (SockCreateUdp(m_sock) != 0)
        return 1;
    // Differs from a real port number, so the first LoginOnce makes a fresh socket for its target.
    m_sockPort = 0;
    // Both flags must be set before the thread starts, since LoginProcess acts on them at once;
    // m_loginAtOnce skips the retry delay for the first login.
    m_loginWanted = true;
    m_loginAtOnce = true;
    if (m_thread.StartThread(&CIDirLogin::ThreadEntry, this) != 1) {
        SockClose(m_sock);
        m_sock = INVALID_SOCKET;
        return 1;
    }
    return 0;
}

int CIDirLogin::Logout()
{
    // The worker waits in short slices and leaves on the stop request, so
    // the socket is closed only once it has ended.
    m_thread.StopThread(-1);
    if (m_sock != INVALID_SOCKET) {
        SockClose(m_sock);
        m_sock = INVALID_SOCKET;
    }
    return 0;
}

int CIDirLogin::GetDirSvr(char* host, int hostSize, int* port, char* session, int sessionSize)
{
    // CopyTerminated needs room for at least the terminator, hence the lower limit of 1 for both
    // sizes.
    if (host == nullptr || port == nullptr || session == nullptr || hostSize < 1 || sessionSize < 1)
        return 1;
    // Host, port and session are copied under one lock, so they belong to the same login.
    CAutoLock lock(&m_lock);
    if (!m_loggedIn)
        return 1;
    CopyTerminated(host, hostSize, m_curHost);
    CopyTerminated(session, sessionSize, m_session);
    *port = m_curPort;
    return 0;
}

// Makes a server current without a login exchange and leaves the session as it was. If the name
// does not resolve, the address is zero: the getters still return the host, but no heartbeat is
// sent to it.
int CIDirLogin::SetUserSvrInfo(const char* host, int port)
{
    CAutoLock lock(&m_lock);
    m_curHost = CutText(host, kHostChars);
    m_curPort = static_cast<uint16_t>(port);
    ResolveEndpoint(m_curHost, m_curPort, m_curAddr);
    m_loggedIn = true;
    return 0;
}

uint32_t CIDirLogin::GetSvrVersion() const
{
    return m_kind.load();
}

int CIDirLogin::GetSession(char* buffer, int size)
{
    if (buffer == nullptr || size < 1)
        return 1;
    CAutoLock lock(&m_lock);
    // Unlike GetDirSvr this does not ask for a login, so the text may be empty or come from an
    // earlier login.
    CopyTerminated(buffer, size, m_session);
    return 0;
}

LoginServer CIDirLogin::CurrentServer()
{
    CAutoLock lock(&m_lock);
    return LoginServer{m_curHost, m_curPort, m_session};
}

uint32_t CIDirLogin::ThreadEntry(void* self)
{
    return static_cast<CIDirLogin*>(self)->LoginProcess();
}

// Worker loop with two states. Logged in, it sends heartbeats, receives and watches for a lost
// link; logged out, it logs in when that is wanted and due, and otherwise idles in short waits so
// that a stop request is noticed.
uint32_t CIDirLogin::LoginProcess()
{
    m_loggedIn = false;
    uint32_t heartbeatTick = platform::GetTickCount();
    uint32_t receiveTick = heartbeatTick;
    bool firstAttempt = true;
    std::vector<uint8_t> buffer(kRecvBytes);

    while (!m_thread.IsStopRequested()) {
        if (m_loggedIn) {
            if (IsTimeElapsed(heartbeatTick, kHeartbeatMs)) {
                heartbeatTick = platform::GetTickCount(); // the tick of the send, not of its end
                SendHeartbeat();
            }
            sockaddr_in from{};
            const int received = RecvDatagram(buffer.data(), kRecvBytes, from, kRecvWaitMs);
            // Datagrams from other senders are dropped and do not count as a sign of life. One
            // from the current server does, whatever it contains.
            if (received > 0 && FromCurrentServer(from)) {
                receiveTick = platform::GetTickCount();
                AnalyRecvData(buffer.data(), static_cast<size_t>(received), from);
            }
            // Tested again because a notice handled just above may have ended the login and been
            // reported already.
            if (m_loggedIn && IsTimeElapsed(receiveTick, kLinkLossMs)) {
                CLogWriter::Write(CLogWriter::GetInstance(), 2, "CIDirLogin::LoginProcess GPS_LOGIN_DISCNT");
                m_loggedIn = false;
                // After a lost link the next login starts without the retry delay.
                m_loginAtOnce = true;
                Report(kLoginMsgDisconnect);
            }
            continue;
        }
        if (m_loginWanted && (m_loginAtOnce || IsTimeElapsed(m_attemptTick, kRetryMs))) {
            // The state is settled before the message goes out, so that a
            // receiver reading the getters or moving the clock sees it.
            const int code = LoginOnce();
            if (code != kLoginMsgSuccess) {
                // When the very first login fails the worker ends, and LoginDirSvr has to be
                // called again. After one success, failures are retried every kRetryMs for as long
                // as the login is wanted.
                if (firstAttempt) {
                    Report(code);
                    break;
                }
                m_attemptTick = platform::GetTickCount();
                m_loginAtOnce = false;
                Report(code);
            } else {
                m_loggedIn = true;
                firstAttempt = false;
                // The retry delay counts from the success too: a relogin notice soon after the
                // login waits out the rest of kRetryMs, a later one leads to a login at once.
                heartbeatTick = receiveTick = m_attemptTick = platform::GetTickCount();
                m_loginAtOnce = false;
                Report(kLoginMsgSuccess);
            }
            continue;
        }
        m_thread.WaitStop(kIdleWaitMs);
    }

    // UDP does not guarantee delivery, so the second datagram covers the loss of the first.
    if (m_loggedIn) {
        SendLogout();
        SendLogout();
        // Logged out: the other sessions must not go on as if the login held.
        m_loggedIn = false;
    }
    return 0;
}

// Returns the size of a datagram, 0 when the time is up, or -1 on a stop request or a socket that
// could not be restored.
int CIDirLogin::RecvDatagram(uint8_t* buffer, int size, sockaddr_in& from, int ms)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (m_thread.IsStopRequested())
            return -1;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return 0;
        // Waits at most kIdleWaitMs at a time so that a stop request is noticed early. With less
        // than that left, the slice shrinks to the remainder.
        const int slice = static_cast<int>(std::min<long long>(left, kIdleWaitMs));
        const int received = SockRecvFromWait(m_sock, buffer, size, &from, slice);
        if (received > 0)
            return received;
        if (received < 0) {
            // A refused earlier datagram leaves an error on the socket; clear it and go on.
            if (SockFixUdpConnReset(m_sock) != 0)
                return -1;
        }
    }
}

int CIDirLogin::LoginOnce()
{
    int code = kLoginMsgFailed;
    Target target;
    {
        // Redirects change only this local copy, so the next LoginOnce begins at the configured
        // server again.
        CAutoLock lock(&m_lock);
        target.host = m_cfgHost;
        target.port = m_cfgPort;
    }
    if (m_thread.IsStopRequested())
        return code;

    std::vector<uint8_t> buffer(kRecvBytes);
    // Each pass sends one request. A failed lookup or send uses up an attempt without waiting for
    // an answer.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        if (m_thread.IsStopRequested())
            break;
        // Built anew for each attempt, because a redirect may have changed the session and the
        // server kind, and each request takes its own sequence number.
        _tagLoginReq request{};
        {
            CAutoLock lock(&m_lock);
            NetHeadInit(request.head, kNetTypeLogin, kLoginCmdLogin, sizeof(request), m_session.c_str(),
                        NextSequence());
            FillLoginPayload(request.data, m_first, m_user, m_password, m_mode, m_kind.load());
        }
        // A new port gets a new socket, so late answers to the old one are not read. m_sockPort is
        // updated after the creation succeeds, which lets the next attempt try again.
        if (target.port != m_sockPort) {
            SockClose(m_sock);
            m_sock = INVALID_SOCKET;
            if (SockCreateUdp(m_sock) != 0) {
                code = kLoginMsgFailed;
                continue;
            }
            m_sockPort = target.port;
        }
        sockaddr_in destination{};
        if (!ResolveEndpoint(target.host, target.port, destination) ||
            SockSendTo(m_sock, &request, sizeof(request), destination, kLoginSendWaitMs) !=
                static_cast<int>(sizeof(request))) {
            code = kLoginMsgFailed;
            continue;
        }

        using Clock = std::chrono::steady_clock;
        // One time limit covers the whole attempt, so unrelated datagrams cannot prolong it. With
        // a limit of 3000 ms and 1200 ms spent, the next receive gets 1800 ms.
        const auto waitStart = Clock::now();
        const int waitMs = g_answerWaitMs.load();
        int unmatched = 0;
        bool answered = false;
        bool timedOut = false;
        while (!answered && unmatched < kMaxUnmatched) {
            const auto spent =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - waitStart).count();
            sockaddr_in from{};
            const int received =
                spent >= waitMs ? 0 : RecvDatagram(buffer.data(), kRecvBytes, from, static_cast<int>(waitMs - spent));
            if (received == 0) {
                timedOut = true;
                break;
            }
            // A stop request or a broken socket is not a timeout and does not move on to the next
            // server in the list.
            if (received < 0)
                break;
            if (!SameEndpoint(destination, from))
                continue; // only the asked server answers
            _tagNetHead head{};
            if (!NetHeadRead(buffer.data(), static_cast<size_t>(received), head) ||
                !NetHeadMatch(head, kNetTypeLogin, kLoginCmdAnswer)) {
                ++unmatched;
                continue;
            }
            answered = true;
            const int result = OnLoginAnswer(buffer.data(), static_cast<size_t>(received), target);
            if (result == kLoginMsgSuccess)
                return kLoginMsgSuccess;
            // Any other result is the server's final word and ends the attempts. A redirect goes
            // on with the changed target as the next attempt.
            if (result != kLoginOutcomeRedirect)
                return result;
        }
        if (m_thread.IsStopRequested())
            break;
        // Suppose attempt 1 is redirected to the list A, B, C. A is asked in attempt 2, so one
        // timeout moves on to B; the reset to 0 gives B attempts 1 and 2, then C. With no entry
        // left, C also gets attempt 3.
        if (timedOut && attempt >= 2) {
            CAutoLock lock(&m_lock);
            if (m_listPos < m_list.size()) {
                target.host = m_list[m_listPos++];
                attempt = 0;
            }
        }
    }
    return code;
}

int CIDirLogin::OnLoginAnswer(const uint8_t* data, size_t size, Target& target)
{
    // Fields beyond what arrived stay zero.
    _tagLoginRet answer{};
    std::memcpy(&answer, data, std::min(size, sizeof(answer)));
    const std::string session = CutText(answer.szSession, std::min<size_t>(kSessionChars, sizeof(answer.szSession)));

    switch (answer.head.ucResult) {
    case 0: {
        // Resolved before the lock is taken, so a slow name lookup does not hold up the getters.
        sockaddr_in address{};
        ResolveEndpoint(target.host, target.port, address);
        {
            CAutoLock lock(&m_lock);
            m_curHost = target.host;
            m_curPort = target.port;
            m_curAddr = address;
            m_session = session;
            // Any other kind leaves m_kind alone, which keeps the value a redirect may have set.
            if (answer.addr.usServerKind == 2)
                m_kind = 2;
        }
        // The other libraries are told after the lock is released, with the same server and
        // session that were just stored.
        MEDIALINK_SetDirSvr(target.host.c_str(), target.port);
        MEDIALINK_SetSession(session.c_str());
        SUBSLINK_SetSession(session.c_str());
        return kLoginMsgSuccess;
    }
    case 8: {
        CAutoLock lock(&m_lock);
        BuildServerList(m_list, answer.addr, m_cfgHost.c_str());
        target.host = m_list.empty() ? std::string() : m_list.front();
        // The first entry is already the target, so LoginOnce continues with the second one.
        m_listPos = 1;
        target.port = answer.addr.usPort;
        // Stored although no login exists yet, because the request to the next server carries it
        // in its head.
        m_session = session;
        m_kind = answer.addr.usServerKind;
        return kLoginOutcomeRedirect;
    }
    case 1:
        return kLoginMsgResult1;
    case 2:
        return kLoginMsgResult2;
    case 4:
        // Stops LoginProcess from trying again until LoginDirSvr sets the flag anew; the other
        // refusals leave it set.
        m_loginWanted = false;
        return kLoginMsgResult4;
    case 6:
        return kLoginMsgResult6;
    case 9:
        return kLoginMsgResult9;
    default:
        return kLoginMsgFailed;
    }
}

bool CIDirLogin::FromCurrentServer(const sockaddr_in& from)
{
    CAutoLock lock(&m_lock);
    return SameEndpoint(m_curAddr, from);
}

void CIDirLogin::AnalyRecvData(const uint8_t* data, size_t size, const sockaddr_in& from)
{
    _tagNetHead head{};
    // Datagrams that are malformed or of another type are dropped without a reply.
    if (!NetHeadRead(data, size, head) || !NetHeadIsValid(head, size) || head.ucType != kNetTypeLogin)
        return;
    switch (head.usCommand) {
    // Needs no work: LoginProcess has already noted the time of receipt.
    case kLoginCmdHeartbeat:
        break;
    case kLoginNoticeRelogin:
        // m_loginWanted stays set, so LoginProcess logs in again by itself.
        m_loggedIn = false;
        Report(kLoginMsgFailed);
        break;
    case kLoginNoticeLogout7:
    case kLoginNoticeLogout11:
    case kLoginNoticeLogout15:
    case kLoginNoticeLogout17: {
        const int code = head.usCommand == kLoginNoticeLogout7    ? kLoginMsgNotice7
                         : head.usCommand == kLoginNoticeLogout11 ? kLoginMsgNotice11
                         : head.usCommand == kLoginNoticeLogout15 ? kLoginMsgNotice15
                                                                  : kLoginMsgNotice17;
        // Both flags are cleared before the report, so the receiver sees the login as ended and
        // the worker does not start another.
        m_loginWanted = false;
        m_loggedIn = false;
        Report(code);
        ReplyNotice(head, static_cast<uint16_t>(head.usCommand + 1), from);
        break;
    }
    case kLoginNoticeDeviceChange:
        // The callback runs on the worker, so a slow receiver delays this reply and the
        // heartbeats.
        CIDirDev::GetInstance()->Notify(0);
        ReplyNotice(head, static_cast<uint16_t>(head.usCommand + 1), from);
        break;
    default:
        DebugPrint("CIDirLogin::AnalyRecvData unkown Packet:%d", head.usCommand);
        break;
    }
}

void CIDirLogin::ReplyNotice(const _tagNetHead& head, uint16_t command, const sockaddr_in& to)
{
    // The reply keeps the notice's head except for the command, which is one higher, and the
    // length, which covers the bare head.
    _tagNetHead reply = head;
    reply.usCommand = command;
    reply.uiLength = kNetHeadSize;
    SockSendTo(m_sock, &reply, sizeof(reply), to, kUdpSendWaitMs);
}

void CIDirLogin::SendBare(uint16_t command)
{
    _tagNetHead head{};
    sockaddr_in to{};
    {
        CAutoLock lock(&m_lock);
        // Head and address are taken under one lock, and the send follows after its release so
        // that it does not block the getters.
        NetHeadInit(head, kNetTypeLogin, command, kNetHeadSize, m_session.c_str(), NextSequence());
        to = m_curAddr;
    }
    // Without a resolved server there is nowhere to send, and the packet is skipped silently.
    if (to.sin_addr.s_addr != 0)
        SockSendTo(m_sock, &head, sizeof(head), to, kUdpSendWaitMs);
}

void CIDirLogin::SendHeartbeat()
{
    SendBare(kLoginCmdHeartbeat);
}

void CIDirLogin::SendLogout()
{
    SendBare(kLoginCmdLogout);
}

// Checks an account at the given server over a TCP connection of its own and leaves the current
// login untouched. A failed request returns 1, which the caller cannot tell from a server result
// of 1.
int CIDirLogin::CheckLogin(const char* user, const char* password, const char* host, int port)
{
    if (host == nullptr)
        return 1;
    _tagLoginData payload{};
    FillLoginPayload(payload, std::string(), CutText(user, 31), std::string(), 1, m_kind.load());
    // The hash is written straight into the field left empty above. A null or empty password is
    // hashed here too, unlike in LoginDirSvr.
    Md5HexText(password != nullptr ? password : "", payload.szPassword, sizeof(payload.szPassword));
    uint8_t result = 0;
    std::vector<uint8_t> reply;
    if (NetTcpRequestHost("", kNetTypeLogin, kLoginCmdCheckLogin, &payload, sizeof(payload),
                          kLoginCmdCheckLogin + 1, result, reply, host, static_cast<uint16_t>(port)) != 0)
        return 1;
    return result;
}

int CIDirLogin::CheckOnline(const char* text, const char* host, int port)
{
    if (host == nullptr)
        return 1;
    _tagCheckOnline payload{};
    // Cut to 39 characters; the zeroed payload supplies whatever follows a shorter text.
    CopyField(payload.szText, CutText(text, 39), 39);
    uint8_t result = 0;
    std::vector<uint8_t> reply;
    if (NetTcpRequestHost("", kNetTypeLogin, kLoginCmdCheckOnline, &payload, sizeof(payload),
                          kLoginCmdCheckOnline + 1, result, reply, host, static_cast<uint16_t>(port)) != 0)
        return 1;
    return result;
}

int CIDirLogin::FreePresetGet(const char* devIdno, uint32_t value, const char* host, int port, uint32_t* out)
{
    if (host == nullptr)
        return 1;
    _tagFreePreset payload{};
    CopyField(payload.szDevIDNO, CutText(devIdno, 31), 31);
    payload.uiValue = value;
    uint8_t result = 0;
    std::vector<uint8_t> reply;
    if (NetUdpRequestOnce("", kNetTypeStatus, kStatusCmdFreePreset, NextSequence(), &payload, sizeof(payload),
                          kStatusCmdFreePreset + 1, result, reply, host, static_cast<uint16_t>(port)) != 0)
        return 1;
    // out is written only on result 0 with at least four bytes of reply. A 0 can therefore come
    // back with out unchanged, so the caller should set it beforehand.
    if (result == 0 && out != nullptr && reply.size() >= sizeof(uint32_t))
        std::memcpy(out, reply.data(), sizeof(uint32_t));
    return result;
}
