/*
 * Runs one configuration download on a worker thread: connect, send the request, let the derived
 * kind parse the reply, retry on failure and report the end. Start launches WorkerProc, Work loops
 * over Attempt, and Attempt uses Connect, SendRequest and ParseReply in that order. Callbacks run
 * on the worker, and record pointers given to them lead into a reply buffer that lives only for
 * the attempt, so a receiver has to copy what it keeps. The stop flag of m_thread and the socket
 * in m_socket are shared with the stopping thread. The free functions at the end build request
 * bodies and check a reply's counts against its length before records are read.
 */
#include "libsvrlink/download/down_config.h"

#include "base/download_records.h"
#include "base/net_request.h"
#include "libsvrlink/login/login_state.h"
#include "libsvrlink/session/retry_count.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

CIDownConfig::CIDownConfig(uint8_t type, uint16_t command) : m_type(type), m_command(command) {}

CIDownConfig::~CIDownConfig()
{
    Stop();
}

void CIDownConfig::SetRecordCB(void* user, SvrLinkRecordCallback fn)
{
    // No lock guards the pair, and the worker reads both, which is why the setters belong before
    // Start.
    m_recordUser = user;
    m_recordFn = fn;
}

void CIDownConfig::SetSubKindCB(void* user, SvrLinkSubKindCallback fn)
{
    m_subKindUser = user;
    m_subKindFn = fn;
}

void CIDownConfig::SetRawCB(void* user, SvrLinkRawCallback fn)
{
    m_rawUser = user;
    m_rawFn = fn;
}

int CIDownConfig::Start()
{
    if (m_thread.IsHeld())
        return 1;
    // The thread wrapper answers 1 for success; it is turned round here to 0 for started.
    return m_thread.Start(&CIDownConfig::WorkerProc, this) == 1 ? 0 : 1;
}

int CIDownConfig::Stop()
{
    if (!m_thread.IsHeld())
        return 1;
    // The socket goes along so that a worker waiting on the network can be woken.
    m_thread.Stop(m_socket);
    return 0;
}

void CIDownConfig::RequestStop()
{
    // The flag is set before the socket is broken, so a worker woken by the break already sees the
    // stop and does not begin another attempt. The thread stays held: Stop is still needed before
    // the next Start.
    m_thread.Thread().RequestStop();
    m_socket.Break();
}

uint32_t CIDownConfig::WorkerProc(void* self)
{
    static_cast<CIDownConfig*>(self)->Work();
    return 0;
}

void CIDownConfig::Work()
{
    const int attempts = SvrlinkRetryCount();
    // Stays the reported result if the retry count allows no attempt at all.
    int result = kDownResultFailed;
    for (int count = 0; count < attempts && !m_thread.IsStopRequested(); ++count) {
        // Any non-zero result is retried, a refusal by the server as well as a lost connection;
        // the code of the last attempt is the one reported.
        result = Attempt();
        if (result == 0)
            break;
    }
    // A stopped download ends silently, even if its last attempt succeeded.
    if (m_thread.IsStopRequested())
        return;
    // m_endReport only holds back the success report; a failure is reported for every kind.
    if (result != 0 || m_endReport == 1)
        EndReport(result);
}

int CIDownConfig::Attempt()
{
    // Read anew for each attempt, so a retry uses the login's current server and session. The
    // local copy keeps the host and session texts alive for the calls below.
    const LoginServer server = LoginCurrentServer();
    SOCKET s = INVALID_SOCKET;
    if (Connect(server.host.c_str(), server.port, s) != 0)
        return kDownResultFailed;
    uint8_t result = 0;
    ReplyBuffer reply;
    int code = kDownResultFailed;
    if (SendRequest(s, server.session.c_str(), result, reply) == 0) {
        code = result;
        // Only a reply of result 0 is parsed. Since a kind delivers nothing when it rejects a
        // reply, the retry that follows does not repeat records.
        if (result == 0 && ParseReply(reply.Data(), reply.Size()) != 0)
            code = kDownResultFailed;
    }
    m_socket.Close();
    return code;
}

int CIDownConfig::Connect(const char* host, uint16_t port, SOCKET& s)
{
    s = INVALID_SOCKET;
    uint32_t networkAddress = 0;
    if (SockResolve(host, networkAddress) != 0)
        return 1;
    sockaddr_in address;
    SockMakeAddress(address, networkAddress, port);
    const SOCKET fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd == INVALID_SOCKET)
        return 1;
    // Attached before connect, so that a stop from another thread can reach the socket during the
    // wait.
    m_socket.Attach(fd);
    if (SockSetReuseAddr(fd) != 0 || SockSetNonBlocking(fd) != 0 || SockSetLinger(fd, kSockLingerSeconds) != 0) {
        m_socket.Close();
        return 1;
    }
    bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    // A non-blocking connect normally reports EINPROGRESS. After EINTR the connection also goes on
    // in the background, so both cases wait for the outcome.
    if (!connected && (errno == EINPROGRESS || errno == EINTR)) {
        // In steps, so that a stop is seen even where breaking the socket
        // does not wake the wait.
        for (int waited = 0; waited < kDownConnectMs && !m_thread.IsStopRequested();
             waited += kSessionStopStepMs) {
            const int ready = SockSelect(fd, kSockWaitWrite, kSessionStopStepMs);
            // Nothing happened in this step; the loop adds the step to waited and looks at the
            // stop flag again.
            if (ready == 0)
                continue;
            int error = -1;
            socklen_t length = sizeof(error);
            // A failed connect makes the socket writable too, so only SO_ERROR tells success. The
            // initial -1 is never taken for success.
            connected = ready > 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
            break;
        }
    }
    // The stop flag is checked once more because a stop may arrive just as the connection
    // succeeds.
    if (!connected || m_thread.IsStopRequested()) {
        m_socket.Close();
        return 1;
    }
    s = fd;
    return 0;
}

int CIDownConfig::SendRequest(SOCKET s, const char* session, uint8_t& result, ReplyBuffer& reply)
{
    // The sum m_command + 1 is an int in C++, so it is cast back to the 16 bits of a command.
    // m_body is read here on the worker and has to stay unchanged while a download runs.
    return NetTcpRequest(s, session, m_type, m_command, m_body.data(), m_body.size(),
                         static_cast<uint16_t>(m_command + 1), result, reply, kDownTransferMs, kDownTransferMs);
}

void CIDownConfig::EndReport(int result) const
{
    // Kind 3 reports success and kind 2 failure. The result code travels in the pointer argument
    // as a number, so a receiver must not dereference it; the raw callback gets the kind without
    // the code.
    if (m_recordFn != nullptr && m_recordUser != nullptr) {
        if (result == 0)
            m_recordFn(3, nullptr, m_recordUser);
        else
            m_recordFn(2, reinterpret_cast<const void*>(static_cast<intptr_t>(result)), m_recordUser);
    }
    if (m_subKindFn != nullptr && m_subKindUser != nullptr) {
        if (result == 0)
            m_subKindFn(3, -1, nullptr, m_subKindUser);
        else
            m_subKindFn(2, -1, reinterpret_cast<const void*>(static_cast<intptr_t>(result)), m_subKindUser);
    }
    if (m_rawFn != nullptr && m_rawUser != nullptr)
        m_rawFn(result == 0 ? 3 : 2, nullptr, 0, m_rawUser);
}

void CIDownConfig::Record(int kind, const void* record) const
{
    if (m_thread.IsStopRequested())
        return;
    if (m_recordFn != nullptr && m_recordUser != nullptr)
        m_recordFn(kind, record, m_recordUser);
}

void CIDownConfig::RecordValue(int kind, intptr_t value) const
{
    // The value itself takes the place of the record pointer; there is no memory behind it.
    Record(kind, reinterpret_cast<const void*>(value));
}

void CIDownConfig::SubKind(int kind, int subKind, const void* record) const
{
    if (m_thread.IsStopRequested())
        return;
    if (m_subKindFn != nullptr && m_subKindUser != nullptr)
        m_subKindFn(kind, subKind, record, m_subKindUser);
}

void CIDownConfig::RecordAnyUser(int kind, const void* record) const
{
    if (m_thread.IsStopRequested())
        return;
    // The user value may be null here and is passed on as it is.
    if (m_recordFn != nullptr)
        m_recordFn(kind, record, m_recordUser);
}

void CIDownConfig::RawAnyUser(int kind, const void* buffer, size_t length) const
{
    if (m_thread.IsStopRequested())
        return;
    if (m_rawFn != nullptr)
        m_rawFn(kind, buffer, static_cast<int>(length), m_rawUser);
}

// ---- payload reading

bool DownReadU32(const uint8_t* data, size_t length, size_t offset, uint32_t& value)
{
    // The length is tested first because length - 4 would wrap round for a shorter payload. With
    // length 8, offset 4 is accepted and offset 5 refused.
    if (length < sizeof(uint32_t) || offset > length - sizeof(uint32_t))
        return false;
    std::memcpy(&value, data + offset, sizeof(value));
    return true;
}

bool DownReadCounts(const uint8_t* data, size_t length, uint32_t* counts, size_t countCount)
{
    for (size_t i = 0; i < countCount; ++i) {
        if (!DownReadU32(data, length, i * sizeof(uint32_t), counts[i]))
            return false;
    }
    return true;
}

bool DownListsFit(size_t length, size_t offset, const DownList* lists, size_t listCount)
{
    // Counts are 32 bits and sizes below 2^18, so the sum cannot overflow.
    uint64_t records = 0;
    // One sum covers all the lists, as they lie back to back. Two records of 32 bytes and one of
    // 20 from offset 8 need 8 + 84 = 92 bytes; a length of 91 is refused.
    for (size_t i = 0; i < listCount; ++i)
        records += static_cast<uint64_t>(lists[i].count) * lists[i].size;
    // Empty lists read nothing, wherever they would begin.
    return records == 0 || offset + records <= length;
}

int DownTextWidth(const uint8_t* field, size_t width)
{
    // The field may fill its width without a closing 0, so the result serves as the precision of a
    // %.*s.
    return static_cast<int>(strnlen(reinterpret_cast<const char*>(field), width));
}

void DownPut(std::vector<uint8_t>& body, const void* data, size_t size)
{
    const size_t at = body.size();
    // The new bytes start as zeros, and null data leaves them so. Growing may move the buffer, so
    // data must not point into body itself.
    body.resize(at + size, 0);
    if (data != nullptr && size > 0)
        std::memcpy(body.data() + at, data, size);
}

void DownPutIds(std::vector<uint8_t>& body, const char* ids, uint32_t count)
{
    DownPut(body, ids, static_cast<size_t>(count) * kDownDevIdSize);
}

const uint8_t* DownCountedRecords(const uint8_t* data, size_t length, size_t offset, size_t size,
                                  uint32_t& count)
{
    // Set first so that a caller sees 0 when even the count cannot be read.
    count = 0;
    if (!DownReadCounts(data, length, &count, 1))
        return nullptr;
    const DownList list{count, size};
    if (!DownListsFit(length, offset, &list, 1))
        return nullptr;
    // An empty list also gives a non-null pointer, so nullptr means a bad reply and not an empty
    // one. With count 0 the pointer must not be read.
    return data + offset;
}
