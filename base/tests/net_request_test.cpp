/*
 * Runs the request functions, NetTcpRequest and NetUdpRequest with their host variants, and the
 * server list walk against small peers on 127.0.0.1. A peer thread takes one request, keeps it for
 * inspection and answers with prepared bytes; an exchange object makes the client call and keeps
 * its return code, result byte and reply. Results start with marker values, so a test can tell an
 * untouched output from a cleared one. Join the peer before reading its request. Declare the
 * exchange after the peer, so that its socket closes before the peer is joined.
 */
#include "base/net_request.h"

#include "base/net_head.h"
#include "base/server_list.h"
#include "base/tests/loopback_peer.h"
#include "base/thread_base.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using loopback::Fd;
using Bytes = std::vector<uint8_t>;

// An upper bound for slow machines and not a delay: the waits end as soon as data or a close
// arrives.
constexpr int kLongWaitMs = 20000;

// Seed 1 gives 1, 14, 27 and so on modulo 256. As 13 is odd, the values repeat only after 256
// bytes, so a lost or shifted piece shows up in a comparison.
Bytes Pattern(size_t size, uint8_t seed)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 13);
    return bytes;
}

// A reply: header with the given length field (header + payload when 0), then the payload.
Bytes Reply(uint8_t type, uint16_t command, uint8_t result, const Bytes& payload, uint32_t lengthField = 0)
{
    _tagNetHead head;
    // A lengthField of 0 means "fill in the true length", so 0 itself cannot be sent as a false
    // length.
    NetHeadInit(head, type, command, lengthField ? lengthField : static_cast<uint32_t>(48 + payload.size()), nullptr, 0);
    // Set afterwards because NetHeadInit has no parameter for the result byte.
    head.ucResult = result;
    Bytes bytes(reinterpret_cast<const uint8_t*>(&head), reinterpret_cast<const uint8_t*>(&head) + 48);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

// Cuts at the given sizes and adds what is left as a last piece: 48 bytes with {30} give 30 and
// 18. Sizes that cover everything add no extra piece. Their sum must not exceed the input, as the
// iterators are not checked.
std::vector<Bytes> Split(const Bytes& bytes, std::initializer_list<size_t> sizes)
{
    std::vector<Bytes> pieces;
    size_t at = 0;
    for (size_t size : sizes) {
        pieces.emplace_back(bytes.begin() + at, bytes.begin() + at + size);
        at += size;
    }
    if (at < bytes.size())
        pieces.emplace_back(bytes.begin() + at, bytes.end());
    return pieces;
}

// A TCP server for one exchange: accepts, reads one request as its header
// announces, sends the pieces with a pause between them, then closes, or
// with holdOpen waits until the client closes.
class TcpPeer {
public:
    explicit TcpPeer(std::vector<Bytes> pieces, bool holdOpen = false)
    {
        m_thread = std::thread([this, pieces = std::move(pieces), holdOpen] {
            Fd connection = loopback::Accept(m_listener.Get(), kLongWaitMs);
            if (!connection.Valid())
                return;
            // Makes room for the fixed header, which has to be read first because it tells how
            // much payload follows.
            m_request.resize(48);
            if (!loopback::ReadExact(connection.Get(), m_request.data(), 48, kLongWaitMs))
                return;
            uint32_t length = 0;
            // The length field is at offset 8 and counts the header too, so length - 48 bytes are
            // still to come.
            std::memcpy(&length, m_request.data() + 8, 4);
            if (length > 48) {
                m_request.resize(length);
                if (!loopback::ReadExact(connection.Get(), m_request.data() + 48, length - 48, kLongWaitMs))
                    return;
            }
            for (size_t i = 0; i < pieces.size(); ++i) {
                // The pause makes it likely that each piece reaches the client in a separate
                // receive; without it TCP could merge them.
                if (i > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(30));
                // The return value is not used: a client that has already refused the reply may be
                // gone, which is a normal end here.
                loopback::WriteAll(connection.Get(), pieces[i].data(), pieces[i].size());
            }
            if (holdOpen) {
                char byte;
                // No further byte is expected, so this returns when the client closes, or after 60
                // s at the latest.
                loopback::ReadExact(connection.Get(), &byte, 1, 60000);
            }
        });
    }
    // The thread uses the members and has to end before they are destroyed; destroying a joinable
    // std::thread would also terminate the program.
    ~TcpPeer() { Join(); }
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    uint16_t Port() const { return loopback::LocalPort(m_listener.Get()); }
    // The thread fills this, so read it only after Join().
    const Bytes& Request() const { return m_request; }

private:
    // Listening from construction on, so Port() has an answer at once and a client can connect
    // before the thread reaches Accept.
    Fd m_listener = loopback::BoundSocket(SOCK_STREAM, true);
    Bytes m_request;
    std::thread m_thread;
};

// Connects to the peer and runs one exchange of type 2, command 5 (reply 6).
struct TcpExchange {
    // The calls return 0 or 1 in these tests, so a remaining -1 means that the connection was not
    // made and no exchange ran.
    int rc = -1;
    // Markers: a failed exchange must leave result at 0x77, but must clear the three stale reply
    // bytes.
    uint8_t result = 0x77;
    Bytes reply{1, 2, 3};
    SOCKET s = INVALID_SOCKET;

    TcpExchange(const TcpPeer& peer, const Bytes& payload, int recvMs = kLongWaitMs)
    {
        if (SockConnectHost(s, "127.0.0.1", peer.Port(), kLongWaitMs) != 0)
            return;
        rc = NetTcpRequest(s, "session-1", 2, 5, payload.data(), payload.size(), 6, result, reply, kLongWaitMs, recvMs);
    }
    ~TcpExchange() { SockClose(s); }
};

TEST(NetTcpRequestTest, SendsHeaderAndPayloadAndTakesAnEmptyReply)
{
    TcpPeer peer({Reply(2, 6, 9, {})});
    const Bytes payload = Pattern(300, 1);
    TcpExchange exchange(peer, payload);
    // Waits until the peer has stored the whole request, which is examined below.
    peer.Join();
    EXPECT_EQ(exchange.rc, 0);
    EXPECT_EQ(exchange.result, 9);  // a refusal is still a completed exchange
    EXPECT_TRUE(exchange.reply.empty());

    const Bytes& request = peer.Request();
    // 48 header bytes plus 300 of payload, which is also the length the header must announce.
    ASSERT_EQ(request.size(), 348u);
    _tagNetHead head;
    ASSERT_TRUE(NetHeadRead(request.data(), request.size(), head));
    EXPECT_TRUE(NetHeadIsValid(head, 348));
    EXPECT_TRUE(NetHeadMatch(head, 2, 5));
    EXPECT_EQ(head.usSequence, 0);
    EXPECT_EQ(std::string(head.szSession), "session-1");
    EXPECT_EQ(Bytes(request.begin() + 48, request.end()), payload);
}

TEST(NetTcpRequestTest, EmptyRequestPayloadIsSentAsHeaderOnly)
{
    TcpPeer peer({Reply(2, 6, 0, {4, 5})});
    TcpExchange exchange(peer, {});
    peer.Join();
    EXPECT_EQ(exchange.rc, 0);
    EXPECT_EQ(exchange.reply, (Bytes{4, 5}));
    EXPECT_EQ(peer.Request().size(), 48u);
}

TEST(NetTcpRequestTest, ReplyInPiecesIsCollectedToTheAnnouncedLength)
{
    const Bytes payload = Pattern(5000, 9);
    // 5048 bytes in all. With {20, 40, 1500, 7} the second piece ends the header and already
    // brings 12 payload bytes; with {48} the cut falls exactly between header and payload.
    const Bytes reply = Reply(2, 6, 0, payload);
    // The first piece holds only part of the header.
    for (const auto& pieces : {Split(reply, {20, 40, 1500, 7}), Split(reply, {1, 47, 1}), Split(reply, {48})}) {
        TcpPeer peer(pieces);
        TcpExchange exchange(peer, {});
        peer.Join();
        EXPECT_EQ(exchange.rc, 0) << pieces.size() << " pieces";
        EXPECT_EQ(exchange.reply, payload) << pieces.size() << " pieces";
    }
}

TEST(NetTcpRequestTest, BytesAfterTheReplyAreLeftInTheSocket)
{
    Bytes reply = Reply(2, 6, 0, {7, 8, 9});
    const Bytes after = {'@', '@', '@', 'd', 'c', 0x4E, 8, 0};
    reply.insert(reply.end(), after.begin(), after.end());
    // Reply and extra bytes go out in one piece, so the client can have all of them waiting when
    // it reads. The connection is held open so that the second read below is not cut short by a
    // close.
    TcpPeer peer({reply}, true);
    TcpExchange exchange(peer, {});
    EXPECT_EQ(exchange.rc, 0);
    EXPECT_EQ(exchange.reply, (Bytes{7, 8, 9}));
    uint8_t next[16];
    // The client must stop at the announced 51 bytes; had it read further, these 8 bytes would be
    // lost to the next reader of the socket.
    ASSERT_EQ(SockRecvWait(exchange.s, next, sizeof(next), kLongWaitMs), 8);
    EXPECT_EQ(Bytes(next, next + 8), after);
}

TEST(NetTcpRequestTest, FaultyRepliesFail)
{
    struct Case {
        const char* name;
        std::vector<Bytes> pieces;
    };
    Bytes badMarks = Reply(2, 6, 0, {1});
    // A correct header has 0x08 here, so only the second mark is wrong.
    badMarks[1] = 0x09;
    // The truncated cases send 30 of 48 header bytes, or the header with 50 of 100 payload bytes,
    // and then close. The last case closes without answering at all.
    const Case cases[] = {
        {"wrong command", {Reply(2, 5, 0, {1, 2})}},
        {"wrong type", {Reply(3, 6, 0, {1, 2})}},
        {"bad marks", {badMarks}},
        {"length field below 48", {Reply(2, 6, 0, {}, 47)}},
        {"closed inside the header", {Split(Reply(2, 6, 0, {}), {30})[0]}},
        {"closed inside the payload", {Split(Reply(2, 6, 0, Pattern(100, 0)), {98})[0]}},
        {"announces 4 GB", {Reply(2, 6, 0, Pattern(10, 0), 0xFFFFFFFFu)}},
        {"nothing", {}},
    };
    for (const Case& c : cases) {
        TcpPeer peer(c.pieces);
        TcpExchange exchange(peer, {1});
        peer.Join();
        EXPECT_EQ(exchange.rc, 1) << c.name;
        EXPECT_TRUE(exchange.reply.empty()) << c.name;
        // The result byte is handed over only by a completed exchange, so a failure must leave the
        // marker in place.
        EXPECT_EQ(exchange.result, 0x77) << c.name;
    }
}

TEST(NetTcpRequestTest, SilentServerTimesOut)
{
    // Held open without an answer, so only the 300 ms receive limit can end the call. There is no
    // Join() here: the peer waits for the client to close, which happens when the exchange is
    // destroyed.
    TcpPeer peer({}, true);
    TcpExchange exchange(peer, {}, 300);
    EXPECT_EQ(exchange.rc, 1);
    EXPECT_TRUE(exchange.reply.empty());
}

TEST(NetTcpRequestTest, HostVariantConnectsExchangesAndCloses)
{
    TcpPeer peer({Reply(6, 20, 0, {42})});
    uint8_t result = 0xFF;
    Bytes reply;
    const Bytes payload = {1, 2, 3};
    EXPECT_EQ(NetTcpRequestHost(nullptr, 6, 19, payload.data(), payload.size(), 20, result, reply, "127.0.0.1",
                                peer.Port()),
              0);
    peer.Join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(reply, Bytes{42});
    // The empty label makes this host name invalid, so the call fails although the port is real.
    EXPECT_EQ(NetTcpRequestHost(nullptr, 6, 19, nullptr, 0, 20, result, reply, "bad..name", peer.Port()), 1);
}

// The same exchange with the payload read into a mapped buffer.
struct TcpMappedExchange {
    int rc = -1;
    uint8_t result = 0x77;
    ReplyBuffer reply;
    SOCKET s = INVALID_SOCKET;

    explicit TcpMappedExchange(const TcpPeer& peer, int recvMs = kLongWaitMs)
    {
        reply.Reserve(3);   // left from an earlier exchange: must not show through
        reply.Commit(3);
        if (SockConnectHost(s, "127.0.0.1", peer.Port(), kLongWaitMs) != 0)
            return;
        const Bytes payload = {1};
        rc = NetTcpRequest(s, "session-1", 2, 5, payload.data(), payload.size(), 6, result, reply, kLongWaitMs, recvMs);
    }
    ~TcpMappedExchange() { SockClose(s); }
    // After a failure Data() is null and Size() is 0, which still forms a valid empty range.
    Bytes Payload() const { return Bytes(reply.Data(), reply.Data() + reply.Size()); }
};

TEST(NetTcpRequestTest, MappedReplyIsCollectedToTheAnnouncedLength)
{
    struct Case {
        const char* name;
        Bytes payload;
        std::vector<size_t> cuts;   // piece sizes the peer writes, the rest last
    };
    const Case cases[] = {
        {"empty payload", {}, {}},
        {"header split, payload in pieces", Pattern(5000, 9), {20, 40, 1500, 7}},
        {"many receive pieces at once", Pattern(300000, 3), {}},
    };
    for (const Case& c : cases) {
        // The result is 4 and not 0 so that the test sees it being carried over from the header.
        Bytes reply = Reply(2, 6, 4, c.payload);
        const Bytes after = {'@', '@', '@'};
        reply.insert(reply.end(), after.begin(), after.end());
        std::vector<Bytes> pieces;
        size_t at = 0;
        for (size_t cut : c.cuts) {
            pieces.emplace_back(reply.begin() + at, reply.begin() + at + cut);
            at += cut;
        }
        // The last piece also carries the three extra bytes: with cuts of 1567 bytes in all, 3484
        // of the 5051 remain for it.
        pieces.emplace_back(reply.begin() + at, reply.end());
        TcpPeer peer(pieces, true);
        TcpMappedExchange exchange(peer);
        EXPECT_EQ(exchange.rc, 0) << c.name;
        EXPECT_EQ(exchange.result, 4) << c.name;
        EXPECT_EQ(exchange.Payload(), c.payload) << c.name;
        // Nothing past the announced length was taken.
        uint8_t next[8];
        EXPECT_EQ(SockRecvWait(exchange.s, next, sizeof(next), kLongWaitMs), 3) << c.name;
        SockClose(exchange.s);
        // Cleared so that the destructor does not close the same number a second time, when it may
        // already belong to something else.
        exchange.s = INVALID_SOCKET;
    }
}

TEST(NetTcpRequestTest, MappedReplyFailsEmpty)
{
    struct Case {
        const char* name;
        std::vector<Bytes> pieces;
    };
    const Case cases[] = {
        {"wrong command", {Reply(2, 5, 0, {1, 2})}},
        {"length field below 48", {Reply(2, 6, 0, {}, 47)}},
        {"closed inside the payload", {Split(Reply(2, 6, 0, Pattern(5000, 0)), {4000})[0]}},
        // The room is address space only; the peer sends ten bytes and leaves.
        {"announces 4 GB", {Reply(2, 6, 0, Pattern(10, 0), 0xFFFFFFFFu)}},
    };
    for (const Case& c : cases) {
        TcpPeer peer(c.pieces);
        TcpMappedExchange exchange(peer);
        peer.Join();
        EXPECT_EQ(exchange.rc, 1) << c.name;
        EXPECT_EQ(exchange.reply.Size(), 0u) << c.name;
        // A failure gives up partial data as well: in the third case 3952 of the 5000 payload
        // bytes had arrived before the peer closed.
        EXPECT_EQ(exchange.reply.Data(), nullptr) << c.name;
        EXPECT_EQ(exchange.result, 0x77) << c.name;
    }
}

// A UDP server: receives one request, then sends each datagram from its socket
// (the real server) or from a second socket on another port (a forger).
class UdpPeer {
public:
    struct Send {
        bool forged;
        Bytes datagram;
    };

    // The thread owns its copy of the datagrams and sends them all in order once a request has
    // come.
    explicit UdpPeer(std::vector<Send> sends)
    {
        m_thread = std::thread([this, sends = std::move(sends)] {
            // Waits with a limit first, since recvfrom alone would block forever, and Join() with
            // it, if no request came.
            if (!loopback::WaitReadable(m_socket.Get(), kLongWaitMs))
                return;
            uint8_t buffer[2048];
            sockaddr_in client{};
            socklen_t length = sizeof(client);
            ssize_t n = recvfrom(m_socket.Get(), buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&client), &length);
            if (n <= 0)
                return;
            m_request.assign(buffer, buffer + n);
            for (const Send& send : sends) {
                // Both kinds go to the client's real address, so a forged datagram differs only in
                // its source port.
                int from = send.forged ? m_forger.Get() : m_socket.Get();
                sendto(from, send.datagram.data(), send.datagram.size(), 0, reinterpret_cast<sockaddr*>(&client), length);
            }
        });
    }
    ~UdpPeer() { Join(); }
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    uint16_t Port() const { return loopback::LocalPort(m_socket.Get()); }
    const Bytes& Request() const { return m_request; }

private:
    Fd m_socket = loopback::BoundSocket(SOCK_DGRAM, false);
    // Bound at the same time as m_socket, so the system has to give it a different port.
    Fd m_forger = loopback::BoundSocket(SOCK_DGRAM, false);
    Bytes m_request;
    std::thread m_thread;
};

// One exchange of type 2, command 13 (reply 14), sequence 7.
struct UdpExchange {
    int rc = -1;
    uint8_t result = 0x77;
    Bytes reply{1, 2, 3};

    UdpExchange(const UdpPeer& peer, const Bytes& payload, int waitMs = kNetUdpReplyWaitMs)
    {
        SOCKET s = INVALID_SOCKET;
        if (SockCreateUdp(s) != 0)
            return;
        // The destination is the port of the peer's real socket, which is the only sender the
        // client may accept.
        rc = NetUdpRequest(s, "udp-session", 2, 13, 7, payload.data(), payload.size(), 14, result, reply,
                           loopback::Address(peer.Port()), waitMs);
        SockClose(s);
    }
};

TEST(NetUdpRequestTest, SendsOneDatagramAndTakesTheReply)
{
    UdpPeer peer({{false, Reply(2, 14, 3, Pattern(200, 5))}});
    const Bytes payload = Pattern(kNetUdpMaxPayload, 2);
    UdpExchange exchange(peer, payload);
    peer.Join();
    EXPECT_EQ(exchange.rc, 0);
    EXPECT_EQ(exchange.result, 3);
    EXPECT_EQ(exchange.reply, Pattern(200, 5));

    const Bytes& request = peer.Request();
    // One recvfrom returned the header and the largest allowed payload together, so they travelled
    // as a single datagram.
    ASSERT_EQ(request.size(), 48 + kNetUdpMaxPayload);
    _tagNetHead head;
    ASSERT_TRUE(NetHeadRead(request.data(), request.size(), head));
    EXPECT_TRUE(NetHeadIsValid(head, request.size()));
    EXPECT_TRUE(NetHeadMatch(head, 2, 13));
    EXPECT_EQ(head.usSequence, 7);
    EXPECT_EQ(std::string(head.szSession), "udp-session");
    EXPECT_EQ(Bytes(request.begin() + 48, request.end()), payload);
}

TEST(NetUdpRequestTest, PayloadAboveTheDatagramLimitIsRefused)
{
    SOCKET s = INVALID_SOCKET;
    ASSERT_EQ(SockCreateUdp(s), 0);
    Fd receiver = loopback::BoundSocket(SOCK_DGRAM, false);
    // One byte more than the limit; the exact limit is covered by the test before.
    const Bytes payload(kNetUdpMaxPayload + 1, 0);
    uint8_t result = 0;
    Bytes reply{1};
    EXPECT_EQ(NetUdpRequest(s, nullptr, 2, 13, 0, payload.data(), payload.size(), 14, result, reply,
                            loopback::Address(loopback::LocalPort(receiver.Get())), 100),
              1);
    EXPECT_TRUE(reply.empty());
    // Waits a moment to see that nothing arrives: the refusal must come before anything is sent.
    EXPECT_FALSE(loopback::WaitReadable(receiver.Get(), 200));
    SockClose(s);
}

TEST(NetUdpRequestTest, RepliesFromOtherSendersAreIgnored)
{
    // The first forgery is a well-formed reply and the second is too short for a header. Neither
    // may end the wait, since the real answer comes last.
    UdpPeer peer({{true, Reply(2, 14, 0, {6, 6, 6})}, {true, Bytes{1, 2}}, {false, Reply(2, 14, 0, {1, 1})}});
    UdpExchange exchange(peer, {});
    peer.Join();
    EXPECT_EQ(exchange.rc, 0);
    EXPECT_EQ(exchange.reply, (Bytes{1, 1}));
}

TEST(NetUdpRequestTest, OnlyForgedRepliesMeanTimeOut)
{
    UdpPeer peer({{true, Reply(2, 14, 0, {6, 6, 6})}});
    // A shorter wait, because this call has to run to its time limit: the forged reply does not
    // count as an answer.
    UdpExchange exchange(peer, {}, 1000);
    peer.Join();
    EXPECT_EQ(exchange.rc, 1);
    EXPECT_TRUE(exchange.reply.empty());
    EXPECT_EQ(exchange.result, 0x77);
}

TEST(NetUdpRequestTest, PayloadIsBoundByBothDatagramAndLengthField)
{
    struct Case {
        const char* name;
        Bytes datagram;
        int rc;
        Bytes reply;
    };
    const Bytes ten = Pattern(10, 4);
    // The payload ends at the smaller of the announced length and the datagram. With 148 announced
    // and 58 received, 10 bytes are taken; with 50 announced, only 2. Unlike over TCP, missing
    // bytes cannot follow later, so a length that is too large is no failure.
    const Case cases[] = {
        {"length field larger than the datagram", Reply(2, 14, 0, ten, 48 + 100), 0, ten},
        {"length field smaller than the datagram", Reply(2, 14, 0, ten, 50), 0, Bytes(ten.begin(), ten.begin() + 2)},
        {"length field 48", Reply(2, 14, 0, ten, 48), 0, {}},
        {"length field below 48", Reply(2, 14, 0, ten, 47), 1, {}},
        {"datagram shorter than a header", Split(Reply(2, 14, 0, {}), {40})[0], 1, {}},
        {"wrong command", Reply(2, 13, 0, ten), 1, {}},
        {"wrong type", Reply(1, 14, 0, ten), 1, {}},
    };
    for (const Case& c : cases) {
        UdpPeer peer({{false, c.datagram}});
        UdpExchange exchange(peer, {});
        peer.Join();
        EXPECT_EQ(exchange.rc, c.rc) << c.name;
        EXPECT_EQ(exchange.reply, c.reply) << c.name;
    }
}

TEST(NetUdpRequestTest, HostAndOnceVariants)
{
    UdpPeer peer({{false, Reply(2, 14, 0, {5})}});
    uint8_t result = 0xFF;
    Bytes reply;
    EXPECT_EQ(NetUdpRequestOnce(nullptr, 2, 13, 0, nullptr, 0, 14, result, reply, "127.0.0.1", peer.Port()), 0);
    peer.Join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(reply, Bytes{5});

    SOCKET s = INVALID_SOCKET;
    ASSERT_EQ(SockCreateUdp(s), 0);
    EXPECT_EQ(NetUdpRequestHost(s, nullptr, 2, 13, 0, nullptr, 0, 14, result, reply, "bad..name", peer.Port(), 100), 1);
    // The byte 5 from the exchange before must be gone, though this call failed.
    EXPECT_TRUE(reply.empty());
    SockClose(s);
}

// Copies at most the size of each field, so a text that fills its field has no terminator; shorter
// ones end in the zeros set above.
_tagServerAddress Address(const char* first, const char* second, const char* third)
{
    _tagServerAddress address{};
    std::memcpy(address.szAddress1, first, strnlen(first, sizeof(address.szAddress1)));
    std::memcpy(address.szAddress2, second, strnlen(second, sizeof(address.szAddress2)));
    std::memcpy(address.szAddress3, third, strnlen(third, sizeof(address.szAddress3)));
    return address;
}

TEST(ServerListTest, BuildOrdersAddressesAndMovesThePreferredFirst)
{
    struct Case {
        const char* first;
        const char* second;
        const char* third;
        const char* preferred;
        ServerList expected;
    };
    // The order is address 2, address 3, address 1. Address 3 is left out when empty or equal to
    // address 2, and address 1 when equal to address 2, but an empty address 1 is kept. A
    // preferred address that is found then comes to the front.
    const Case cases[] = {
        {"Y", "X", "", "Y", {"Y", "X"}},
        {"Y", "X", "", nullptr, {"X", "Y"}},
        {"A", "B", "C", "", {"B", "C", "A"}},
        {"A", "B", "C", "C", {"C", "B", "A"}},
        {"A", "B", "C", "B", {"B", "C", "A"}},   // already first
        {"A", "B", "C", "a", {"B", "C", "A"}},   // case-sensitive
        {"X", "X", "X", "X", {"X"}},
        {"Y", "X", "Y", nullptr, {"X", "Y", "Y"}}, // address 1 kept even when equal to address 3
        {"Y", "X", "Y", "Y", {"Y", "X", "Y"}},     // only the first match moves
        {"", "X", "", nullptr, {"X", ""}},
    };
    // Used for all cases, so each call has to replace the earlier content and not add to it.
    ServerList list = {"stale"};
    for (const Case& c : cases) {
        BuildServerList(list, Address(c.first, c.second, c.third), c.preferred);
        EXPECT_EQ(list, c.expected) << c.first << "/" << c.second << "/" << c.third;
    }
}

TEST(ServerListTest, UnterminatedFieldsAreReadToTheirEnd)
{
    // No zero byte in any text field, so a reader that looked for a terminator would run on into
    // the next field.
    std::vector<uint8_t> bytes(198, 'a');
    bytes[194] = 0x34;
    bytes[195] = 0x12;
    bytes[196] = 2;
    bytes[197] = 0;
    _tagServerAddress address;
    // One byte less than the full 198 is refused.
    EXPECT_FALSE(ServerAddressRead(bytes.data(), 197, address));
    ASSERT_TRUE(ServerAddressRead(bytes.data(), bytes.size(), address));
    // The bytes 34 12 are read low byte first.
    EXPECT_EQ(address.usPort, 0x1234);
    EXPECT_EQ(address.usServerKind, 2);
    ServerList list;
    BuildServerList(list, address, nullptr);
    // Address 2 and 3 are equal 32-character texts; address 1 runs 128.
    EXPECT_EQ(list, (ServerList{std::string(32, 'a'), std::string(128, 'a')}));
}

TEST(ServerListTest, ConnectTakesTheFirstAddressThatConnects)
{
    Fd listener = loopback::BoundSocket(SOCK_STREAM, true);
    const uint16_t port = loopback::LocalPort(listener.Get());
    CThreadBase owner;
    SOCKET s = INVALID_SOCKET;
    // The walk has to get past an empty and an invalid name. The owner was not asked to stop, so
    // it does not end the walk.
    ASSERT_EQ(NetConnectServerList(s, {"", "bad..name", "127.0.0.1", "localhost"}, port, &owner), 0);
    EXPECT_NE(s, INVALID_SOCKET);
    EXPECT_TRUE(loopback::Accept(listener.Get(), kLongWaitMs).Valid());
    EXPECT_FALSE(loopback::Accept(listener.Get(), 300).Valid());  // the walk ended at the first success
    SockClose(s);
}

TEST(ServerListTest, ConnectFailsForEmptyOrUnreachableList)
{
    // Bound but not listening: a connection is refused, and holding the port keeps others from
    // taking it during the test.
    Fd closedPort = loopback::BoundSocket(SOCK_STREAM, false);
    const uint16_t port = loopback::LocalPort(closedPort.Get());
    // Any value but INVALID_SOCKET will do, to show that the call resets the handle even for an
    // empty list.
    SOCKET s = 7;
    EXPECT_EQ(NetConnectServerList(s, {}, port, nullptr), 1);
    EXPECT_EQ(s, INVALID_SOCKET);
    s = 7;
    EXPECT_EQ(NetConnectServerList(s, {"bad..name", "127.0.0.1"}, port, nullptr), 1);
    EXPECT_EQ(s, INVALID_SOCKET);
}

TEST(ServerListTest, ConnectStopsWhenTheOwnerIsAskedToStop)
{
    Fd listener = loopback::BoundSocket(SOCK_STREAM, true);
    // The worker gets a pointer to this local object, so it has to be finished before the test
    // returns.
    struct Walk {
        CThreadBase owner;
        uint16_t port = 0;
        SOCKET s = 7;
        int rc = -1;
    } walk;
    walk.port = loopback::LocalPort(listener.Get());
    // The worker walks the list only after its stop was requested.
    ASSERT_EQ(walk.owner.StartThread(
                  [](void* argument) -> uint32_t {
                      auto* w = static_cast<Walk*>(argument);
                      // Blocks until the stop request, so the walk starts with its owner already
                      // stopping.
                      w->owner.WaitStop(-1);
                      w->rc = NetConnectServerList(w->s, {"127.0.0.1"}, w->port, &w->owner);
                      return 0;
                  },
                  &walk),
              1);
    // Requests the stop that releases the worker. It also has to wait for the worker's end,
    // because rc and s are read next with no other synchronisation.
    walk.owner.StopThread(-1);
    EXPECT_EQ(walk.rc, 1);
    EXPECT_EQ(walk.s, INVALID_SOCKET);
    // The address would have accepted a connection, so the failure came from the stop request and
    // no attempt was made.
    EXPECT_FALSE(loopback::Accept(listener.Get(), 300).Valid());
}

} // namespace
