// The TCP media connection of a session.
#include "libmedialink/conn/sess_conn.h"

#include "base/log_writer.h"
#include "base/net_head.h"
#include "base/sock.h"
#include "base/tick.h"
#include "libmedialink/media_global.h"
#include "libmedialink/session/io_base.h"
#include "libmedialink/session/media_messages.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Drives one TCP media connection from a list of hosts to a framed stream. Step starts a
// non-blocking connect, watches it and moves on through the hosts; a finished connect is handed to
// the socket pool, which delivers bytes to ProcRecvData on its own thread. The first bytes are
// checked as the reply, later ones go through the parser and Drain to the session. Atomic flags
// for connecting, waiting and connected link the two threads. SetAddress has to come before Step,
// as it supplies the hosts and the port.
constexpr uint8_t kConnReqType = 3;
constexpr size_t kConnHostMax = 63;
constexpr uint16_t kConnPortOffset = kMediaAddrRecordServerOffset + offsetof(_tagServerAddress, usPort);

unsigned ConnTag(const void* object)
{
    // Keeps the low 32 bits of the pointer, which fill the eight digits of the log tag:
    // 0x7f0012345678 becomes 12345678.
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(object));
}

// A head-only frame of this type in a pool buffer; false when none is left.
bool ConnHeadOnlyFrame(SOCKPOOL_NETIO& buffer, uint8_t type)
{
    if (SOCKPOOL_GetNetIOBuffer(&buffer) != 0)
        return false;
    // A buffer too small for the head goes back here, so a false result leaves the caller nothing
    // to free.
    if (buffer.uiSize < kStreamFrameHeadSize) {
        SOCKPOOL_FreeNetIOBuffer(&buffer);
        return false;
    }
    _tagStreamFrameHead head{};
    StreamFrameInit(head, type, kStreamFrameHeadSize);
    std::memcpy(buffer.pData, &head, sizeof(head));
    buffer.uiLength = kStreamFrameHeadSize;
    return true;
}

int ConnStatusMessage(uint32_t code)
{
    switch (code) {
    case 0:
        return MEDIALINK_MSG_RUNNING;
    case 6:
        return MEDIALINK_MSG_STATUS_6;
    case 7:
        return MEDIALINK_MSG_STATUS_7;
    // Codes 1 to 5 and those above 7 share this one message.
    default:
        return MEDIALINK_MSG_STATUS_OTHER;
    }
}

} // namespace

// Sets the flow tick to now; left at 0, the first UpdateFlow would divide by the whole tick count.
CSessConn::CSessConn() { ResetFlow(); }

// Closes just a socket still held here: after the handover to the pool m_socket is -1.
CSessConn::~CSessConn() { CloseSocket(); }

void CSessConn::SetAddress(const uint8_t* record)
{
    // A null record keeps the earlier address, host list and index.
    if (record == nullptr)
        return;
    std::memcpy(m_record, record, kMediaAddrRecordSize);
    m_serverIndex = 0;
    _tagServerAddress address{};
    ServerAddressRead(m_record + kMediaAddrRecordServerOffset, kMediaAddrRecordSize - kMediaAddrRecordServerOffset,
                      address);
    const std::string preferred = CGlobal::Instance().GetDirSvrHost();
    BuildServerList(m_servers, address, preferred.c_str());
}

void CSessConn::SetBufferSize(uint32_t bytes) { m_parse.AllocBuffer(bytes); }

uint16_t CSessConn::ServerPort() const
{
    // Copied out because the record is a plain byte array without alignment for a 16-bit read. The
    // one port serves every host in the list.
    uint16_t port = 0;
    std::memcpy(&port, m_record + kConnPortOffset, sizeof(port));
    return port;
}

void CSessConn::Step()
{
    // While the request is out, the turn only watches the 15 s limit; the reply itself is handled
    // in ProcRecvData.
    if (m_waitingReply) {
        const uint32_t since = m_replyWaitTick;
        if (IsTimeElapsed(since, kReplyWaitMs))
            Fail(MEDIALINK_MSG_DISCONNECT);
        return;
    }
    if (m_connecting) {
        // A finished connect may have failed, so SO_ERROR decides: 0 goes on to the pool, another
        // value to the next host.
        if (PollConnect() > 0) {
            int error = 0;
            socklen_t errorLength = sizeof(error);
            if (getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &errorLength) == 0 && error == 0)
                Connected();
            else
                NextHost();
            return;
        }
        // Each host gets its own 5 s, so three silent hosts take about 15 s before Fail.
        const uint32_t since = m_connectStartTick;
        if (IsTimeElapsed(since, kConnectMs))
            NextHost();
        return;
    }
    Conn2Svr();
}

int CSessConn::PollConnect()
{
    CAutoLock guard(&m_eventLock);
    if (!m_connectPending || m_socket < 0)
        return 0;
    pollfd entry{};
    entry.fd = m_socket;
    entry.events = POLLOUT;
    // The zero timeout keeps the turn from blocking. A poll error counts as still pending, and the
    // connect limit in Step ends the wait.
    if (poll(&entry, 1, 0) <= 0)
        return 0;
    // POLLERR and POLLHUP count as finished too, so a refused connect need not use up its 5 s.
    return (entry.revents & (POLLOUT | POLLERR | POLLHUP)) != 0 ? 1 : 0;
}

void CSessConn::Conn2Svr()
{
    // The pool must have let the previous connection go before this object opens another.
    if (!IsReleased())
        return;
    // Drops a socket left from an earlier attempt, which the assignment to m_socket below would
    // otherwise leak.
    CloseSocket();
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return;
    // Has to precede connect, which could otherwise hold the session's turn until the system gives
    // up.
    SockSetNonBlocking(s);
    uint32_t networkAddress = 0;
    if (m_serverIndex < m_servers.size()) {
        SockResolve(m_servers[m_serverIndex].c_str(), networkAddress);
        m_currentHost = m_servers[m_serverIndex].substr(0, kConnHostMax);
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CSessConn[%08X]::Conn2Svr IP:%s, port:%d", ConnTag(this),
                          m_currentHost.c_str(), ServerPort());
    }
    sockaddr_in address{};
    SockMakeAddress(address, networkAddress, ServerPort());
    {
        CAutoLock guard(&m_eventLock);
        m_socket = s;
    }
    if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
        Connected();
        return;
    }
    // A connect that failed at once shows as a finished connect with its error.
    {
        CAutoLock guard(&m_eventLock);
        m_connectPending = true;
    }
    // The tick is set before the flag, so whoever sees the flag never measures from an older
    // attempt.
    m_connectStartTick = platform::GetTickCount();
    m_connecting = 1;
}

void CSessConn::Connected()
{
    int s;
    {
        CAutoLock guard(&m_eventLock);
        m_connectPending = false;
        s = m_socket;
    }
    // Old bytes must go before AttachTcp, since from then on the pool may deliver new ones.
    ResetReassembly();
    // Waiting before the pool can deliver a byte, so the first bytes are checked as the reply.
    BeginReplyWait();
    // On failure the socket is still owned here, so the reply wait is taken back and the socket
    // closed before the next host.
    if (!AttachTcp(s)) {
        m_waitingReply = 0;
        CloseSocket();
        NextHost();
        return;
    }
    {
        CAutoLock guard(&m_eventLock);
        m_socket = -1; // the pool owns it
    }
    m_connecting = 0;
    OnConnSuc();
}

// With three hosts the index goes 0, 1, 2 and then Fail is called. Conn2Svr can come back here
// through Connected, but the index grows each time, so the recursion ends with the list. If
// Conn2Svr returns early, the next Step tries the same index again.
void CSessConn::NextHost()
{
    CloseSocket();
    m_connecting = 0;
    if (m_serverIndex + 1 < m_servers.size()) {
        ++m_serverIndex;
        Conn2Svr();
        return;
    }
    Fail(MEDIALINK_MSG_DISCONNECT);
}

// May be called repeatedly: the -1 keeps a second call from closing a descriptor number the system
// has given out again.
void CSessConn::CloseSocket()
{
    CAutoLock guard(&m_eventLock);
    m_connectPending = false;
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
}

// Leaves the socket, the host index and the parser alone; CloseSocket, SetAddress and
// ResetReassembly take care of those.
void CSessConn::Reset()
{
    const uint32_t now = platform::GetTickCount();
    m_connectStartTick = now;
    m_replyWaitTick = now;
    m_connecting = 0;
    m_waitingReply = 0;
    m_connected = 0;
}

void CSessConn::Close()
{
    // The goodbye needs an accepted connection. CloseSocket below reaches just a socket not yet
    // handed to the pool.
    if (m_connected) {
        SendBye();
        m_connected = 0;
    }
    CloseSocket();
}

void CSessConn::KeepAlive()
{
    // Counted from the last send, not from the last keep-alive. Without a free buffer this one is
    // skipped silently.
    if (!IsTimeElapsed(LastSendTick(), kKeepAliveMs))
        return;
    SOCKPOOL_NETIO buffer{};
    if (ConnHeadOnlyFrame(buffer, kMediaFrameKeepAlive))
        Send(&buffer);
}

void CSessConn::SendBye()
{
    SOCKPOOL_NETIO buffer{};
    if (ConnHeadOnlyFrame(buffer, kMediaFrameBye))
        Send(&buffer);
}

void CSessConn::OnConnSuc()
{
    WithOwner([this](CIOBase& session) {
        SOCKPOOL_NETIO buffer{};
        // Without a buffer no request goes out, and the reply wait already running ends in Fail
        // after 15 s.
        if (SOCKPOOL_GetNetIOBuffer(&buffer) != 0)
            return;
        if (buffer.uiSize < kNetHeadSize) {
            SOCKPOOL_FreeNetIOBuffer(&buffer);
            return;
        }
        // Zeroed so that bytes FillConnReq does not write cannot carry over from the buffer's
        // earlier use.
        std::memset(buffer.pData, 0, buffer.uiSize);
        // The body is written behind the room for the header, because the header's length counts
        // it: a 100-byte body gives kNetHeadSize + 100.
        uint32_t body = session.FillConnReq(buffer.pData + kNetHeadSize, buffer.uiSize - kNetHeadSize);
        if (body > buffer.uiSize - kNetHeadSize)
            body = buffer.uiSize - kNetHeadSize;
        // Raised before use, so the first request carries 1; after 65535 it wraps to 0.
        ++m_connSequence;
        _tagNetHead head{};
        NetHeadInit(head, kConnReqType, static_cast<uint16_t>(session.ConnCommand()), body + kNetHeadSize,
                    CGlobal::Instance().GetSession().c_str(), m_connSequence);
        std::memcpy(buffer.pData, &head, sizeof(head));
        buffer.uiLength = body + kNetHeadSize;
        Send(&buffer);
    });
}

void CSessConn::Fail(int code)
{
    // Closed before the restart, because Conn2Svr opens nothing new until the pool has released
    // the old connection.
    ClosePoolConn();
    WithOwner([code](CIOBase& session) {
        session.PostMsg(code);
        session.Restart();
    });
}

void CSessConn::BeginReplyWait()
{
    m_replyHead.clear();
    // Set before the flag, or Step could see the wait begin with an old tick and fail it at once.
    m_replyWaitTick = platform::GetTickCount();
    m_waitingReply = 1;
}

void CSessConn::SetConnectedForData()
{
    // From here ProcRecvData sends chunks to the parser instead of the reply check.
    m_waitingReply = 0;
    m_connected = 1;
    TouchTicks();
    WithOwner([](CIOBase& session) { session.OnConnected(); });
}

void CSessConn::AddFlowBytes(uint32_t bytes)
{
    CAutoLock guard(&m_flowLock);
    m_flowBytes += static_cast<int32_t>(bytes);
}

void CSessConn::ResetFlow()
{
    CAutoLock guard(&m_flowLock);
    m_flowRate = 0;
    m_flowBytes = 0;
    m_flowTick = platform::GetTickCount();
}

void CSessConn::UpdateFlow()
{
    CAutoLock guard(&m_flowLock);
    // Unsigned subtraction stays right when the tick counter wraps past its maximum.
    const uint32_t elapsed = platform::GetTickCount() - m_flowTick;
    if (elapsed < 1000)
        return;
    // KiB per second over whole seconds: 409600 bytes in 2500 ms is 409600 / 2 / 1024 = 200. The
    // return above keeps the divisor at 1 or more.
    m_flowRate = static_cast<int32_t>(m_flowBytes / static_cast<int32_t>(elapsed / 1000) / 1024);
    m_flowTick = platform::GetTickCount();
    m_flowBytes = 0;
}

int CSessConn::GetFlowRate(int& rate)
{
    CAutoLock guard(&m_flowLock);
    rate = m_flowRate;
    return 0;
}

void CSessConn::ResetReassembly()
{
    m_parse.Reset();
    m_replyHead.clear();
}

int CSessConn::ProcRecvData(const uint8_t* data, uint32_t length, uint32_t)
{
    if (data == nullptr || length == 0)
        return 0;
    // Chunks handled as the reply are left out of the flow count.
    if (m_waitingReply) {
        CheckReply(data, length);
        return 0;
    }
    AddFlowBytes(length);
    InputAndDrain(data, length);
    return 0;
}

// A chunk larger than the room left goes in portions, each drained before the
// next, so frames sent back to back survive one large read.
void CSessConn::InputAndDrain(const uint8_t* data, uint32_t length)
{
    while (length > 0) {
        // With room for 40 bytes, a chunk of 100 goes in as 40, 40 and 20 if each drain frees the
        // room again.
        const uint32_t portion = length < m_parse.FreeSpace() ? length : m_parse.FreeSpace();
        if (portion == 0 || m_parse.InputData(data, portion) != 0) {
            m_parse.Reset(); // nothing fits: the held bytes can never make a frame
            // No room even after a reset means the parser has no usable buffer; going on would
            // loop forever.
            if (m_parse.FreeSpace() == 0)
                return;
            continue;
        }
        data += portion;
        length -= portion;
        Drain();
    }
}

// The first bytes after the connection request. A chunk shorter than the
// command header is kept until the header is whole; marks that are already
// wrong fail at once.
void CSessConn::CheckReply(const uint8_t* data, uint32_t length)
{
    // Also taken by a long chunk when bytes are already kept, so that both are joined in order.
    if (!m_replyHead.empty() || length < kNetHeadSize) {
        const size_t room = kNetHeadSize - m_replyHead.size();
        const size_t take = length < room ? length : room;
        m_replyHead.insert(m_replyHead.end(), data, data + take);
        if ((m_replyHead.size() >= 1 && m_replyHead[0] != kNetHeadMark1) ||
            (m_replyHead.size() >= 2 && m_replyHead[1] != kNetHeadMark2)) {
            m_replyHead.clear();
            Fail(MEDIALINK_MSG_DISCONNECT);
            return;
        }
        if (m_replyHead.size() < kNetHeadSize)
            return;
        // The header is whole: check it, then the rest of this chunk is stream data.
        const std::vector<uint8_t> whole = std::move(m_replyHead);
        // Has to be empty before the call below; the joined data then skips this branch, and the
        // recursion goes one level deep.
        m_replyHead.clear();
        std::vector<uint8_t> joined(whole);
        joined.insert(joined.end(), data + take, data + length);
        CheckReply(joined.data(), static_cast<uint32_t>(joined.size()));
        return;
    }
    if (data[0] != kNetHeadMark1 || data[1] != kNetHeadMark2) {
        Fail(MEDIALINK_MSG_DISCONNECT);
        return;
    }
    // Stays -1 when WithOwner finds no session to run the call on, which the test below takes as
    // detached.
    int result = -1;
    int message = MEDIALINK_MSG_DISCONNECT;
    uint32_t used = 0;
    WithOwner([&](CIOBase& session) { result = session.ParseRetPack(data, length, message, used); });
    if (result < 0)
        return; // detached
    if (result == 0) {
        Fail(message);
        return;
    }
    WithOwner([message](CIOBase& session) { session.PostMsg(message); });
    SetConnectedForData();
    // The reply may share its chunk with the first frames: with 300 bytes and 120 used, 180 go to
    // the parser.
    if (used < length)
        InputAndDrain(data + used, length - used);
}

void CSessConn::Drain()
{
    CAutoLock guard(&OwnerLock());
    CIOBase* session = OwnerLocked();
    // The owner lock is held over the whole loop, so the session cannot be detached between two
    // frames.
    while (const AVParseFrame* frame = m_parse.GetFrame()) {
        if (session != nullptr) {
            const uint8_t* payload = frame->data + kStreamFrameHeadSize;
            const uint32_t payloadLength = frame->length - kStreamFrameHeadSize;
            if (frame->type == kMediaFrameStatus) {
                uint32_t code = 0;
                // A status frame with fewer than 4 payload bytes is dropped without a message.
                if (payloadLength >= sizeof(code)) {
                    std::memcpy(&code, payload, sizeof(code));
                    session->PostMsg(ConnStatusMessage(code));
                }
            } else {
                session->OnRecvPack(frame->data, payload, payloadLength);
            }
        }
        // Released without a session too, so that frames nobody takes do not fill the buffer.
        m_parse.ReleaseFrame(frame);
    }
    m_parse.Compact();
}

void CSessConn::OnDisconnect()
{
    ResetFlow();
    WithOwner([](CIOBase& session) {
        // A session being stopped expects the disconnect: no message and no restart.
        if (session.IsStopping())
            return;
        session.PostMsg(MEDIALINK_MSG_DISCONNECT);
        session.OnDisConn();
        session.Restart();
    });
}
