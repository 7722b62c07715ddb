/*
 * Runs one HTTP request on a worker thread and reports the outcome through a callback. Create
 * builds the request text, Start launches Work, and Work repeats Exchange until a complete reply
 * is in or the tries are used up; Report then parses the reply. The reply buffer, its length, the
 * try counter and the finished flag are used by the worker without a lock. The callback pair is
 * shared with the callers and guarded by m_cbLock.
 */
#include "libsvrlink/http/http_cmd.h"

#include "base/debug_print.h"
#include "base/http_text.h"
#include "base/log_writer.h"
#include "base/tick.h"
#include "libsvrlink/login/login_state.h"
#include "libsvrlink/session/retry_count.h"
#include "libsvrlink/transfer/transfer_text.h"

#include <cstring>
#include <new>
#include <string>
#include <string_view>

std::unique_ptr<CIHttpCmd> CIHttpCmd::Create(const char* devIdno, const char* query, const char* body)
{
    std::unique_ptr<CIHttpCmd> cmd(new (std::nothrow) CIHttpCmd());
    if (!cmd)
        return nullptr;
    TransferCopyText(cmd->m_devIdno, devIdno);
    const int length = HttpBuildRequest(cmd->m_request, kBufferBytes, kPathNumber1, kPathNumber2, query, body);
    // 0: refused (a line break in the query); size - 1: cut to the buffer,
    // which would send half a request.
    if (length <= 0 || length >= kBufferBytes - 1)
        return nullptr;
    cmd->m_requestLength = length;
    return cmd;
}

CIHttpCmd::~CIHttpCmd()
{
    // The worker uses this object's buffers and socket, so it has to end before they are
    // destroyed.
    Stop();
    m_socket.Close();
}

void CIHttpCmd::SetCallback(void* user, HttpCmdCB fn)
{
    // Report holds the same lock during the callback, so a call from another thread waits until a
    // running callback has returned.
    CAutoLock lock(&m_cbLock);
    m_user = user;
    m_fn = fn;
}

int CIHttpCmd::Start()
{
    if (m_thread.IsHeld())
        return 1;
    return m_thread.Start(&CIHttpCmd::ThreadProc, this) == 1 ? 0 : 1;
}

int CIHttpCmd::Stop()
{
    {
        // The lock is released before the worker is stopped, because Report needs it and the
        // worker could otherwise never finish. A new start needs SetCallback again.
        CAutoLock lock(&m_cbLock);
        m_fn = nullptr;
        m_user = nullptr;
    }
    m_thread.Stop(m_socket);
    return 0;
}

uint32_t CIHttpCmd::ThreadProc(void* self)
{
    static_cast<CIHttpCmd*>(self)->Work();
    return 0;
}

void CIHttpCmd::Work()
{
    int result = 1;
    m_finished = false;
    while (!m_thread.WaitStop(kTryGapMs)) {
        // With a retry count of 3, the values 0, 1 and 2 each allow an exchange and 3 ends the
        // loop. The counter is kept after a failure, so starting again does not grant new tries.
        const int before = m_tries++;
        if (before >= SvrlinkRetryCount())
            break;
        if (m_finished)
            break;
        // Drops what an earlier try received, so that the pieces of two replies are not joined.
        m_replyLength = 0;
        std::memset(m_reply, 0, sizeof(m_reply));
        result = Exchange();
    }
    // A command that got its reply may be started again with all its tries.
    if (m_finished)
        m_tries = 0;
    Report(result);
}

int CIHttpCmd::Exchange()
{
    // Read anew for each try, so a change of server takes effect with the next one.
    const LoginServer server = LoginCurrentServer();
    SOCKET s = INVALID_SOCKET;
    if (SockConnectHost(s, server.host.c_str(), server.port, kConnectMs) != 0)
        return kSessionCodeNoServer;
    // Attached before the stop request is checked: a stop made earlier is seen by the check, and a
    // later one finds the socket in m_socket.
    m_socket.Attach(s);
    if (m_thread.IsStopRequested() || SockSendAll(s, m_request, m_requestLength, kSendMs) != m_requestLength) {
        m_socket.Close();
        return kSessionCodeNoServer;
    }
    const int result = RecvFromSvr(s);
    m_socket.Close();
    return result;
}

int CIHttpCmd::RecvFromSvr(SOCKET s)
{
    char piece[kReadBytes];
    uint32_t lastData = platform::GetTickCount();
    while (!m_thread.IsStopRequested() && !m_finished) {
        const int n = SockRecvWait(s, piece, sizeof(piece), kPollMs);
        if (n < 0) {
            DebugPrint("CIHttpCmd::RecvFromSvr Disconnect");
            return kSessionCodeLost;
        }
        if (n == 0) {
            if (IsTimeElapsed(lastData, kSilenceMs)) {
                DebugPrint("CIHttpCmd::RecvFromSvr Timeout");
                return kSessionCodeLost;
            }
            continue;
        }
        // The silence limit counts from the last piece, so a slow reply may take longer than 30 s
        // in total.
        lastData = platform::GetTickCount();
        // One byte stays free so the reply is always a terminated text. A
        // reply that does not fit cannot be read whole: no wrap, no overflow.
        if (n > kBufferBytes - 1 - m_replyLength) {
            DebugPrint("CIHttpCmd::RecvFromSvr Overflow");
            return kCodeNoHttp;
        }
        // With 1460 bytes already held, 2480 - 1 - 1460 = 1019 more fit.
        std::memcpy(m_reply + m_replyLength, piece, static_cast<size_t>(n));
        m_replyLength += n;
        m_reply[m_replyLength] = '\0';
        const std::string_view reply(m_reply, static_cast<size_t>(m_replyLength));
        m_finished = HttpIsComplete(reply) != 0;
        DebugPrint("CIHttpCmd::RecvFromSvr [Finished:%d, HttpResp:%s]", m_finished ? 1 : 0, m_reply);
        CLogWriter::Write(CLogWriter::GetInstance(), 2, "CIHttpCmd::ProcessRecvHttp [szContent:%s]", m_reply);
    }
    // Also reached on a stop request with an incomplete reply; m_finished tells the two apart.
    return 0;
}

void CIHttpCmd::Report(int result)
{
    int code = result;
    std::string body;
    bool haveBody = false;
    if (result == 0) {
        int status = 0;
        if (HttpParseReply(std::string_view(m_reply, static_cast<size_t>(m_replyLength)), status, body) != 0) {
            // A status of 200 gives code 0 and 404 gives code 1, both with the body.
            code = status == 200 ? 0 : 1;
            haveBody = true;
        } else {
            code = kCodeNoHttp;
        }
    }
    // Points into the local body, so the receiver must copy the text if it needs it after the
    // callback.
    const char* content = haveBody ? body.c_str() : nullptr;
    DebugPrint("CIHttpCmd::CallHttpCmdCB [nMsg:%d, szContent:%s]", code, content ? content : "");
    CAutoLock lock(&m_cbLock);
    if (m_fn != nullptr)
        m_fn(code, content, m_user);
}
