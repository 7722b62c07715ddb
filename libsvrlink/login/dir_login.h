#pragma once
// The directory login: keeps the client logged in to the platform's directory
// server over one UDP socket and one worker thread (login, redirects,
// heartbeat, link watch, server notices, re-login, logout), and serves the
// standalone check-login, check-online and free-preset requests.
#include "base/mutex_lock.h"
#include "base/net_records.h"
#include "base/server_list.h"
#include "base/sock.h"
#include "base/thread_base.h"
#include "libsvrlink/login/login_state.h"

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <string>

// fn(code, user): the login message codes below.
using LoginMsgCB = void (*)(int code, void* user);

// Login message codes.
constexpr int kLoginMsgSuccess = 0;
constexpr int kLoginMsgFailed = 1;
constexpr int kLoginMsgDisconnect = 2;
constexpr int kLoginMsgResult1 = 3;
constexpr int kLoginMsgResult2 = 4;
constexpr int kLoginMsgResult4 = 6;
constexpr int kLoginMsgNotice7 = 7;
constexpr int kLoginMsgNotice11 = 8;
constexpr int kLoginMsgResult6 = 9;
constexpr int kLoginMsgResult9 = 10;
constexpr int kLoginMsgNotice15 = 11;
constexpr int kLoginMsgNotice17 = 12;

class CIDirLogin {
public:
    static constexpr int kHostChars = 79;
    static constexpr int kTextChars = 127;
    static constexpr int kSessionChars = 39;
    static constexpr uint32_t kHeartbeatMs = 10000;
    static constexpr uint32_t kLinkLossMs = 120000;
    static constexpr uint32_t kRetryMs = 10000;
    static constexpr int kAnswerWaitMs = 5000;
    static constexpr int kRecvWaitMs = 1000;
    static constexpr int kIdleWaitMs = 100;

    CIDirLogin();
    virtual ~CIDirLogin();
    CIDirLogin(const CIDirLogin&) = delete;
    CIDirLogin& operator=(const CIDirLogin&) = delete;

    // The process-wide instance, created on first use; deleting it stops the worker.
    static CIDirLogin* GetInstance();
    static void DeleteInstance();

    // Stores the message callback; null fn silences the messages.
    void SetLoginMsgCB(void* user, LoginMsgCB fn);

    // Logs out first, hands the server to the media library, stores the
    // login data and starts the worker. 0 when the worker started, 1 when no
    // UDP socket could be made.
    int LoginDirSvr(const char* host, int port, const char* first, const char* user, const char* password,
                    uint32_t mode);
    // Stops the worker (which logs out twice when logged in) and closes the socket. 0.
    int Logout();

    // 1 for a null pointer, a size below 1 or when not logged in; else copies
    // the current address and session text (cut, always terminated) and the port.
    int GetDirSvr(char* host, int hostSize, int* port, char* session, int sessionSize);
    // Sets the current server and the logged-in flag without any exchange. 0.
    int SetUserSvrInfo(const char* host, int port);
    // 2 for a server of 808 terminals, else what the server reported (0 before).
    uint32_t GetSvrVersion() const;
    // Copies the session text (cut, always terminated); 1 for a null buffer or size below 1.
    int GetSession(char* buffer, int size);
    LoginServer CurrentServer();
    bool IsLoggedIn() const { return m_loggedIn.load(); }

    // Standalone requests: the answer's ucResult, or 1 when the exchange failed.
    int CheckLogin(const char* user, const char* password, const char* host, int port);
    int CheckOnline(const char* text, const char* host, int port);
    int FreePresetGet(const char* devIdno, uint32_t value, const char* host, int port, uint32_t* result);

    // Test seam: the wait for a login answer (ms > 0; 5000 by default).
    static void SetAnswerWaitMs(int ms);

private:
    struct Target {
        std::string host;
        uint16_t port = 0;
    };

    static uint32_t ThreadEntry(void* self);
    uint32_t LoginProcess();
    int LoginOnce();
    // 0 logged in, kLoginOutcomeRedirect (8) when redirected (target changed), else the refusal's message code.
    int OnLoginAnswer(const uint8_t* data, size_t size, Target& target);
    void AnalyRecvData(const uint8_t* data, size_t size, const sockaddr_in& from);
    void ReplyNotice(const _tagNetHead& head, uint16_t command, const sockaddr_in& to);
    void SendHeartbeat();
    void SendLogout();
    void SendBare(uint16_t command);
    // Waits up to ms (real time) for one datagram, watching the stop event;
    // the length, 0 on time-out, -1 on stop or a socket error.
    int RecvDatagram(uint8_t* buffer, int size, sockaddr_in& from, int ms);
    bool FromCurrentServer(const sockaddr_in& from);
    void Report(int code);
    uint16_t NextSequence() { return static_cast<uint16_t>(++m_sequence); }

    CThreadBase m_thread;
    SOCKET m_sock = INVALID_SOCKET;
    uint16_t m_sockPort = 0;        // the port the socket was last used with

    mutable CMutexLock m_lock;      // guards everything below that is not atomic
    LoginMsgCB m_msgFn = nullptr;
    void* m_msgUser = nullptr;

    std::string m_cfgHost;
    uint16_t m_cfgPort = 0;
    std::string m_curHost;
    uint16_t m_curPort = 0;
    sockaddr_in m_curAddr{};        // the resolved current server (0 when unknown)
    std::string m_first;
    std::string m_user;
    std::string m_password;         // MD5 hex text or empty
    ServerList m_list;
    size_t m_listPos = 0;
    uint32_t m_mode = 1;
    std::string m_session;

    std::atomic<bool> m_loggedIn{false};
    std::atomic<bool> m_loginWanted{false};
    std::atomic<bool> m_loginAtOnce{false};
    uint32_t m_attemptTick = 0;
    std::atomic<uint32_t> m_sequence{0};
    std::atomic<uint32_t> m_kind{0};
};
