#pragma once
// One HTTP command: a plain HTTP/1.1 request to the login's directory server,
// sent on a worker of its own and tried up to the library's retry count; the
// reply's status and body go to one callback fn(code, content, user).
//
// Codes: 0 status 200 with the body (empty without Content-Length), 1 other
// status with the body, 1 with no content when no try was left, 6 a reply
// without "HTTP/" or one too long for the reply buffer, 101 connect or send
// failed, 110 the connection closed or 30 s passed without data.
#include "libsvrlink/session/session_common.h"

#include <atomic>
#include <cstdint>
#include <memory>

using HttpCmdCB = void (*)(int code, const char* content, void* user);

class CIHttpCmd {
public:
    static constexpr int kBufferBytes = 2480;
    static constexpr int kReadBytes = 1460;
    static constexpr int kConnectMs = 10000;
    static constexpr int kSendMs = 10000;
    static constexpr uint32_t kSilenceMs = 30000;
    static constexpr int kPollMs = 200;
    static constexpr int kTryGapMs = 10;
    // The path numbers of the command requests: /2/74?query.
    static constexpr int kPathNumber1 = 2;
    static constexpr int kPathNumber2 = 74;

    // Result codes besides 0 and 1.
    static constexpr int kCodeNoHttp = 6;

    // Null when the request cannot be built: a query with CR or LF (it would
    // add header lines), or a request that does not fit the buffer.
    static std::unique_ptr<CIHttpCmd> Create(const char* devIdno, const char* query, const char* body);
    virtual ~CIHttpCmd();
    CIHttpCmd(const CIHttpCmd&) = delete;
    CIHttpCmd& operator=(const CIHttpCmd&) = delete;

    void SetCallback(void* user, HttpCmdCB fn);
    // 1 while a worker is held (also one that ended by itself, until Stop)
    // or when none can be created, else 0.
    int Start();
    // Clears the callback, then ends the worker; 0.
    int Stop();

    const char* DevIdno() const { return m_devIdno; }
    const char* Request() const { return m_request; }
    int RequestLength() const { return m_requestLength; }

private:
    CIHttpCmd() = default;
    static uint32_t ThreadProc(void* self);
    void Work();
    int Exchange();
    int RecvFromSvr(SOCKET s);
    void Report(int result);

    char m_devIdno[32] = {};
    char m_request[kBufferBytes] = {};
    int m_requestLength = 0;
    char m_reply[kBufferBytes] = {};
    int m_replyLength = 0;
    int m_tries = 0;
    bool m_finished = false;

    CMutexLock m_cbLock;
    HttpCmdCB m_fn = nullptr;
    void* m_user = nullptr;

    SessionSocket m_socket;
    SessionThread m_thread;
};
