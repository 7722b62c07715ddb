/*
 * Sends one command to a server and collects its reply over TCP or UDP, returning 0 when the
 * exchange worked and 1 when it did not. The TCP calls share ExchangeHead for the request and the
 * reply's header, and differ in where they gather the payload behind it. The UDP calls end in
 * NetReplyDatagramDecode, which takes header and payload from a single datagram. The host variants
 * resolve or connect first, then hand over to the calls that work on a socket. The server's own
 * result code is separate from the return value and is written only on success.
 */
#include "base/net_request.h"

#include "base/net_head.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>

namespace {

// Drops a partly received payload, so that a failed request leaves the reply empty.
int Fail(std::vector<uint8_t>& reply)
{
    reply.clear();
    return 1;
}

bool SameSender(const sockaddr_in& a, const sockaddr_in& b)
{
    // Both sides are in network byte order, so they compare without conversion.
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

// Sends header and payload, then reads the reply's header, however it is
// split: 0 when it carries type and replyCommand, 1 otherwise.
int ExchangeHead(SOCKET s, const char* session, uint8_t type, uint16_t command, const void* payload,
                 size_t payloadLength, uint16_t replyCommand, int sendMs, int recvMs, _tagNetHead& replyHead)
{
    // The socket calls take int lengths, so header and payload together must stay within INT_MAX;
    // this also keeps the casts below exact.
    if (payloadLength > static_cast<size_t>(INT_MAX) - kNetHeadSize || (payloadLength > 0 && payload == nullptr))
        return 1;
    SockSetRecvBuf(s, kNetRequestBufBytes);
    SockSetSendBuf(s, kNetRequestBufBytes);

    _tagNetHead head;
    // Sequence 0 will do here: the reply is recognised on this connection by its type and command
    // alone.
    NetHeadInit(head, type, command, static_cast<uint32_t>(payloadLength + kNetHeadSize), session, 0);
    if (SockSendAll(s, &head, kNetHeadSize, sendMs) != static_cast<int>(kNetHeadSize))
        return 1;
    if (payloadLength > 0 &&
        SockSendAll(s, payload, static_cast<int>(payloadLength), sendMs) != static_cast<int>(payloadLength))
        return 1;

    uint8_t headBytes[kNetHeadSize];
    size_t headHave = 0;
    // TCP keeps no message borders, so the 48 bytes may come as, say, 20 and then 28. The wait
    // limit applies to one receive call, not to the whole header.
    while (headHave < kNetHeadSize) {
        int n = SockRecvWait(s, headBytes + headHave, static_cast<int>(kNetHeadSize - headHave), recvMs);
        if (n <= 0)
            return 1;
        headHave += static_cast<size_t>(n);
    }
    NetHeadRead(headBytes, sizeof(headBytes), replyHead);
    // The length counts the header too. A value below 48 must fail here, because the callers
    // subtract 48 from it without a sign and would get a huge payload length.
    if (!NetHeadMatch(replyHead, type, replyCommand) || replyHead.uiLength < kNetHeadSize)
        return 1;
    return 0;
}

} // namespace

int NetTcpRequest(SOCKET s, const char* session, uint8_t type, uint16_t command, const void* payload,
                  size_t payloadLength, uint16_t replyCommand, uint8_t& result, std::vector<uint8_t>& reply,
                  int sendMs, int recvMs)
{
    // Cleared before anything can fail, so no earlier reply survives an error. After a failure,
    // part of the answer may still be on its way in the socket, and a further request there could
    // read it as its own header.
    reply.clear();
    _tagNetHead replyHead;
    if (ExchangeHead(s, session, type, command, payload, payloadLength, replyCommand, sendMs, recvMs, replyHead) != 0)
        return 1;

    // The payload in pieces, never asking for more than the announced length
    // so that whatever follows the reply stays in the socket. The buffer
    // grows with what arrives: the announced length is not trusted for
    // allocation until half of it has arrived; then room for exactly the
    // rest is made once, instead of doubling past it.
    const size_t expected = replyHead.uiLength - kNetHeadSize;
    uint8_t piece[kNetPieceBytes];
    // A reply of the header alone has length 48, so expected is 0 and the loop is skipped: an
    // empty payload is a success.
    while (reply.size() < expected) {
        if (reply.capacity() < expected && reply.size() >= expected / 2)
            reply.reserve(expected);
        const size_t want = std::min(expected - reply.size(), sizeof(piece));
        int n = SockRecvReadyOrWait(s, piece, static_cast<int>(want), recvMs);
        if (n <= 0)
            return Fail(reply);
        reply.insert(reply.end(), piece, piece + n);
    }
    // Set only once the whole payload is in; on a failure the caller's value stays as it was.
    result = replyHead.ucResult;
    return 0;
}

// Same exchange as the vector form, but received straight into the ReplyBuffer instead of through
// a local piece.
int NetTcpRequest(SOCKET s, const char* session, uint8_t type, uint16_t command, const void* payload,
                  size_t payloadLength, uint16_t replyCommand, uint8_t& result, ReplyBuffer& reply, int sendMs,
                  int recvMs)
{
    reply.Clear();
    _tagNetHead replyHead;
    if (ExchangeHead(s, session, type, command, payload, payloadLength, replyCommand, sendMs, recvMs, replyHead) != 0)
        return 1;
    // Each piece goes straight to its place; the room costs memory only as
    // it fills.
    if (!reply.Reserve(replyHead.uiLength - kNetHeadSize))
        return 1;
    while (reply.Room() > 0) {
        // Capped by the room left, so bytes after this reply are not taken from the connection.
        const size_t want = std::min<size_t>(reply.Room(), kNetPieceBytes);
        int n = SockRecvReadyOrWait(s, reply.End(), static_cast<int>(want), recvMs);
        if (n <= 0) {
            reply.Clear();
            return 1;
        }
        // Commit counts only the n bytes that arrived, which may be fewer than asked for; the next
        // receive continues behind them.
        reply.Commit(static_cast<size_t>(n));
    }
    result = replyHead.ucResult;
    return 0;
}

int NetUdpRequest(SOCKET s, const char* session, uint8_t type, uint16_t command, uint16_t sequence,
                  const void* payload, size_t payloadLength, uint16_t replyCommand, uint8_t& result,
                  std::vector<uint8_t>& reply, const sockaddr_in& destination, int replyWaitMs)
{
    reply.clear();
    if (payloadLength > kNetUdpMaxPayload || (payloadLength > 0 && payload == nullptr))
        return 1;
    SockSetRecvBuf(s, kNetRequestBufBytes);
    SockSetSendBuf(s, kNetRequestBufBytes);

    uint8_t buffer[kNetPieceBytes];
    // Header and payload share one buffer because they must leave as one datagram; two sends would
    // arrive as two separate messages.
    const int datagramLength = static_cast<int>(kNetHeadSize + payloadLength);
    _tagNetHead head;
    NetHeadInit(head, type, command, static_cast<uint32_t>(datagramLength), session, sequence);
    std::memcpy(buffer, &head, kNetHeadSize);
    if (payloadLength > 0)
        std::memcpy(buffer + kNetHeadSize, payload, payloadLength);
    if (SockSendTo(s, buffer, datagramLength, destination, kNetUdpSendWaitMs) != datagramLength)
        return 1;

    // One fixed deadline covers the whole wait, so datagrams from other senders cannot extend it.
    // With 3000 ms, a stray one after 1000 ms leaves 2000 ms for the next receive. A negative wait
    // counts as 0.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(replyWaitMs, 0));
    for (;;) {
        // The cast drops fractions, so less than one millisecond left already counts as time up.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return Fail(reply);
        sockaddr_in from{};
        int n = SockRecvFromWait(s, buffer, sizeof(buffer), &from, static_cast<int>(left.count()));
        if (n <= 0)
            return Fail(reply);
        if (!SameSender(from, destination))
            continue;  // not the server we asked

        // The first datagram from the destination ends the wait, whether or not it decodes as the
        // expected reply.
        return NetReplyDatagramDecode(buffer, static_cast<size_t>(n), type, replyCommand, result, reply);
    }
}

int NetReplyDatagramDecode(const void* data, size_t size, uint8_t type, uint16_t replyCommand, uint8_t& result,
                           std::vector<uint8_t>& reply)
{
    reply.clear();
    _tagNetHead head;
    // The order matters: the header is filled in only when NetHeadRead succeeds, and it also
    // guarantees at least 48 bytes for the subtraction below.
    if (!NetHeadRead(data, size, head) || !NetHeadMatch(head, type, replyCommand) || head.uiLength < kNetHeadSize)
        return 1;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The shorter of the received and announced payloads is kept. With 100 bytes received, an
    // announced 80 gives min(52, 32) = 32, and an announced 200 gives 52.
    const size_t length = std::min<size_t>(size - kNetHeadSize, head.uiLength - kNetHeadSize);
    reply.assign(bytes + kNetHeadSize, bytes + kNetHeadSize + length);
    result = head.ucResult;
    return 0;
}

// Opens a connection for this one request and closes it after success and failure alike.
// Connecting and transferring have separate time limits.
int NetTcpRequestHost(const char* session, uint8_t type, uint16_t command, const void* payload,
                      size_t payloadLength, uint16_t replyCommand, uint8_t& result, std::vector<uint8_t>& reply,
                      const char* host, uint16_t port)
{
    reply.clear();
    SOCKET s = INVALID_SOCKET;
    if (SockConnectHost(s, host, port, kNetTcpConnectMs) != 0)
        return 1;
    int rc = NetTcpRequest(s, session, type, command, payload, payloadLength, replyCommand, result, reply,
                           kNetTcpTransferMs, kNetTcpTransferMs);
    SockClose(s);
    return rc;
}

// Works on the caller's socket and leaves it open, so one socket can serve several requests. The
// host is resolved again on each call.
int NetUdpRequestHost(SOCKET s, const char* session, uint8_t type, uint16_t command, uint16_t sequence,
                      const void* payload, size_t payloadLength, uint16_t replyCommand, uint8_t& result,
                      std::vector<uint8_t>& reply, const char* host, uint16_t port, int replyWaitMs)
{
    reply.clear();
    // Address 0 would reach this machine on Linux: an unresolved host fails.
    uint32_t networkAddress = 0;
    if (SockResolve(host, networkAddress) != 0)
        return 1;
    sockaddr_in destination;
    SockMakeAddress(destination, networkAddress, port);
    return NetUdpRequest(s, session, type, command, sequence, payload, payloadLength, replyCommand, result, reply,
                         destination, replyWaitMs);
}

int NetUdpRequestOnce(const char* session, uint8_t type, uint16_t command, uint16_t sequence,
                      const void* payload, size_t payloadLength, uint16_t replyCommand, uint8_t& result,
                      std::vector<uint8_t>& reply, const char* host, uint16_t port, int replyWaitMs)
{
    reply.clear();
    SOCKET s = INVALID_SOCKET;
    if (SockCreateUdp(s) != 0)
        return 1;
    // The reply is copied into the caller's vector, so the socket can be closed before returning.
    int rc = NetUdpRequestHost(s, session, type, command, sequence, payload, payloadLength, replyCommand, result,
                               reply, host, port, replyWaitMs);
    SockClose(s);
    return rc;
}
