/*
 * Exercises the socket helpers against real loopback sockets, for TCP and UDP. The tests of a
 * connected stream build a TcpPair, act on its client end through the helpers and drive or observe
 * its peer end with the loopback functions. The waiting receive calls share one convention: a
 * positive result is a byte count, 0 is a timeout and -1 is a failure or a closed peer. Tests
 * assert that the pair's peer is valid before using it, because the TcpPair constructor does not
 * report failure itself.
 */
#include "base/sock.h"

#include "base/tests/loopback_peer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <thread>

namespace {

using loopback::Fd;

// An upper limit, not a delay: the waits end as soon as their event comes, so the full time passes
// only on failure.
constexpr int kSockWaitMs = 20000;

// In network byte order, as sin_addr.s_addr and the resolver's result hold it.
uint32_t Loopback() { return htonl(INADDR_LOOPBACK); }

// A connected pair: our non-blocking client and the peer's accepted end.
struct TcpPair {
    Fd listener = loopback::BoundSocket(SOCK_STREAM, true);
    SOCKET client = INVALID_SOCKET;
    Fd peer;

    TcpPair()
    {
        // The connect can finish before Accept runs, since the kernel completes the handshake for
        // a listening socket; that lets one thread build both ends. If it fails, peer stays
        // invalid.
        if (SockConnectHost(client, "127.0.0.1", loopback::LocalPort(listener.Get()), kSockWaitMs) == 0)
            peer = loopback::Accept(listener.Get(), kSockWaitMs);
    }
    ~TcpPair() { SockClose(client); }
};

TEST(SockTest, StartupCleanupAndCloseOfNothing)
{
    EXPECT_EQ(SockStartup(), 0);
    EXPECT_EQ(SockCleanup(), 0);
    EXPECT_EQ(SockClose(INVALID_SOCKET), 1);
}

TEST(SockTest, ResolveTakesFirstIpv4AddressAndRejectsZero)
{
    struct Case {
        const char* host;
        int rc;
        uint32_t address;
    };
    const Case cases[] = {
        {"127.0.0.1", 0, Loopback()},
        {"localhost", 0, Loopback()},
        {"0.0.0.0", 1, 0},
        {"", 1, 0},
        {"bad..name", 1, 0},
        {nullptr, 1, 0},
    };
    for (const Case& c : cases) {
        // Starts as a nonzero junk value so that the expected 0 shows a failed lookup overwrites
        // the output.
        uint32_t address = 12345;
        EXPECT_EQ(SockResolve(c.host, address), c.rc) << (c.host ? c.host : "(null)");
        EXPECT_EQ(address, c.address) << (c.host ? c.host : "(null)");
    }
}

TEST(SockTest, ConnectToPortWithoutListenerFailsAndLeavesMinusOne)
{
    // Bound but not listening: the port is ours and refuses connections.
    Fd closedPort = loopback::BoundSocket(SOCK_STREAM, false);
    ASSERT_TRUE(closedPort.Valid());
    sockaddr_in address;
    SockMakeAddress(address, Loopback(), loopback::LocalPort(closedPort.Get()));

    // Preset to a value that looks like a descriptor, so the check below proves that failure
    // writes INVALID_SOCKET.
    SOCKET s = 7;
    EXPECT_EQ(SockConnect(s, address, kSockWaitMs), 1);
    EXPECT_EQ(s, INVALID_SOCKET);
    s = 7;
    EXPECT_EQ(SockConnectHost(s, "127.0.0.1", loopback::LocalPort(closedPort.Get()), kSockWaitMs), 1);
    EXPECT_EQ(s, INVALID_SOCKET);
}

TEST(SockTest, ConnectedSocketStaysNonBlockingWithLinger)
{
    TcpPair pair;
    ASSERT_NE(pair.client, INVALID_SOCKET);
    ASSERT_TRUE(pair.peer.Valid());
    EXPECT_NE(fcntl(pair.client, F_GETFL) & O_NONBLOCK, 0);
    linger value{};
    socklen_t length = sizeof(value);
    ASSERT_EQ(getsockopt(pair.client, SOL_SOCKET, SO_LINGER, &value, &length), 0);
    EXPECT_EQ(value.l_onoff, 1);
    EXPECT_EQ(value.l_linger, kSockLingerSeconds);
}

// "" and "bad..name" are refused by the resolver itself, without a DNS query,
// so they fail at once even on a machine without network.
TEST(SockTest, UnresolvableHostFailsAtOnceEvenWithLocalListener)
{
    // Address 0 would reach 127.0.0.1 on Linux; the listener shows it is not tried.
    Fd listener = loopback::BoundSocket(SOCK_STREAM, true);
    const uint16_t port = loopback::LocalPort(listener.Get());
    for (const char* host : {"", "bad..name", static_cast<const char*>(nullptr)}) {
        SOCKET s = 7;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(SockConnectHost(s, host, port, 60000), 1);
        EXPECT_EQ(s, INVALID_SOCKET);
        // Well under the 60000 ms limit, so the failure did not come from waiting it out.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    }
    EXPECT_FALSE(loopback::Accept(listener.Get(), 200).Valid());
}

TEST(SockTest, SendAllWithNothingToSendReturnsZeroAndSendsNothing)
{
    TcpPair pair;
    ASSERT_TRUE(pair.peer.Valid());
    const char data[] = "x";
    EXPECT_EQ(SockSendAll(pair.client, data, 0, 1000), 0);
    EXPECT_EQ(SockSendAll(pair.client, data, -5, 1000), 0);
    EXPECT_FALSE(loopback::WaitReadable(pair.peer.Get(), 200));
}

TEST(SockTest, SendAllDeliversMoreThanTheSocketBuffers)
{
    TcpPair pair;
    ASSERT_TRUE(pair.peer.Valid());
    // A small send buffer against 1 MiB of data makes the send stall until the peer reads, so
    // SockSendAll has to wait and go on with the rest.
    SockSetSendBuf(pair.client, 4096);
    std::vector<uint8_t> data(1024 * 1024);
    // The pattern runs 3, 10, 17 and repeats only after 256 bytes, because 7 is odd, so a small
    // shift or gap shows up in the comparison.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7 + 3);
    std::vector<uint8_t> received(data.size());
    bool readOk = false;
    // Must run alongside the send: with nobody reading, the buffers would fill and the send could
    // not finish.
    std::thread reader([&] { readOk = loopback::ReadExact(pair.peer.Get(), received.data(), received.size(), kSockWaitMs); });
    EXPECT_EQ(SockSendAll(pair.client, data.data(), static_cast<int>(data.size()), kSockWaitMs),
              static_cast<int>(data.size()));
    reader.join();
    EXPECT_TRUE(readOk);
    EXPECT_EQ(received, data);
}

TEST(SockTest, RecvWaitTimesOutReadsAndReportsPeerClose)
{
    // The variant that asks the socket first answers the same way.
    const struct {
        const char* name;
        int (*recv)(SOCKET, void*, int, int);
    } variants[] = {{"SockRecvWait", &SockRecvWait}, {"SockRecvReadyOrWait", &SockRecvReadyOrWait}};
    for (const auto& v : variants) {
        TcpPair pair;
        ASSERT_TRUE(pair.peer.Valid());
        char buffer[16];
        EXPECT_EQ(v.recv(pair.client, buffer, sizeof(buffer), 50), 0) << v.name;

        ASSERT_TRUE(loopback::WriteAll(pair.peer.Get(), "hello", 5));
        // Returns the 5 bytes on hand without waiting to fill all 16.
        EXPECT_EQ(v.recv(pair.client, buffer, sizeof(buffer), kSockWaitMs), 5) << v.name;
        EXPECT_EQ(std::memcmp(buffer, "hello", 5), 0) << v.name;

        // Bytes that come while it waits.
        std::thread late([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            loopback::WriteAll(pair.peer.Get(), "abc", 3);
        });
        EXPECT_EQ(v.recv(pair.client, buffer, sizeof(buffer), kSockWaitMs), 3) << v.name;
        late.join();
        EXPECT_EQ(std::memcmp(buffer, "abc", 3), 0) << v.name;

        pair.peer.Reset();
        // Plain recv would return 0 for a close; -1 keeps it apart from the timeout.
        EXPECT_EQ(v.recv(pair.client, buffer, sizeof(buffer), kSockWaitMs), -1) << v.name;
    }
}

TEST(SockTest, CloseFromAnotherThreadEndsAWait)
{
    TcpPair pair;
    ASSERT_TRUE(pair.peer.Valid());
    int result = 0;
    std::thread worker([&] {
        char buffer[16];
        result = SockRecvWait(pair.client, buffer, sizeof(buffer), 60000);
    });
    // Gives the worker time to enter its wait, so that the close hits a call in progress.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(SockClose(pair.client), 0);
    worker.join();
    // Done after the join because the worker reads pair.client by reference; clearing it keeps
    // ~TcpPair from closing the same number again, which the system may have reused.
    pair.client = INVALID_SOCKET;
    EXPECT_EQ(result, -1);
}

TEST(SockTest, SelectReportsReadyTimeOutAndBadSocket)
{
    TcpPair pair;
    ASSERT_TRUE(pair.peer.Valid());
    EXPECT_GT(SockSelect(pair.client, kSockWaitWrite, kSockWaitMs), 0);
    EXPECT_EQ(SockSelect(pair.client, kSockWaitRead, 20), 0);
    EXPECT_LT(SockSelect(INVALID_SOCKET, kSockWaitRead, 20), 0);
    EXPECT_LT(SockSelect(100000, kSockWaitRead, 20), 0);  // not an open descriptor
    // A peer that closed makes the socket readable (recv then reports the close).
    pair.peer.Reset();
    EXPECT_GT(SockSelect(pair.client, kSockWaitRead, kSockWaitMs), 0);
}

TEST(SockTest, UdpDatagramsBothWaysWithSenderAddress)
{
    Fd peer = loopback::BoundSocket(SOCK_DGRAM, false);
    ASSERT_TRUE(peer.Valid());
    const uint16_t peerPort = loopback::LocalPort(peer.Get());
    SOCKET s = INVALID_SOCKET;
    ASSERT_EQ(SockCreateUdp(s), 0);
    EXPECT_NE(fcntl(s, F_GETFL) & O_NONBLOCK, 0);

    char buffer[64];
    sockaddr_in from{};
    EXPECT_EQ(SockRecvFromWait(s, buffer, sizeof(buffer), &from, 20), 0);
    EXPECT_EQ(SockSendToHost(s, "ping", 4, "bad..name", peerPort, 1000), -1);
    EXPECT_EQ(SockSendToHost(s, "ping", 4, "127.0.0.1", peerPort, 1000), 4);

    ASSERT_TRUE(loopback::WaitReadable(peer.Get(), kSockWaitMs));
    sockaddr_in client{};
    socklen_t length = sizeof(client);
    ASSERT_EQ(recvfrom(peer.Get(), buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&client), &length), 4);
    EXPECT_EQ(std::memcmp(buffer, "ping", 4), 0);
    // The reply goes to the address that recvfrom reported for the ping, the only place where this
    // test learns the client's port.
    ASSERT_EQ(sendto(peer.Get(), "pong!", 5, 0, reinterpret_cast<sockaddr*>(&client), length), 5);

    EXPECT_EQ(SockRecvFromWait(s, buffer, sizeof(buffer), &from, kSockWaitMs), 5);
    EXPECT_EQ(std::memcmp(buffer, "pong!", 5), 0);
    EXPECT_EQ(ntohs(from.sin_port), peerPort);
    EXPECT_EQ(from.sin_addr.s_addr, Loopback());
    SockClose(s);
}

TEST(SockTest, FixUdpConnResetClearsARefusalOnly)
{
    SOCKET s = INVALID_SOCKET;
    ASSERT_EQ(SockCreateUdp(s), 0);
    // The helper goes by errno, and a would-block error is not a refusal, so it answers 1.
    errno = EAGAIN;
    EXPECT_EQ(SockFixUdpConnReset(s), 1);

    // A datagram to a closed port, on a connected UDP socket, comes back as a refusal.
    uint16_t closedPort = 0;
    {
        Fd probe = loopback::BoundSocket(SOCK_DGRAM, false);
        closedPort = loopback::LocalPort(probe.Get());
    }
    sockaddr_in address = loopback::Address(closedPort);
    // Connecting matters: Linux reports the ICMP refusal by default only to a connected UDP
    // socket.
    ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(SockSendRaw(s, "x", 1), 1);
    char buffer[8];
    int result = SockRecvWait(s, buffer, sizeof(buffer), kSockWaitMs);
    // Saved at once, since later calls may change errno; it is put back before the helper reads
    // it.
    const int error = errno;
    if (result != -1 || (error != ECONNREFUSED && error != ECONNRESET)) {
        SockClose(s);
        GTEST_SKIP() << "this system reports no refusal for the datagram";
    }
    errno = error;
    EXPECT_EQ(SockFixUdpConnReset(s), 0);
    // Starts at -1 so that 0 can only come from getsockopt, meaning that no error is left pending.
    int pending = -1;
    socklen_t length = sizeof(pending);
    ASSERT_EQ(getsockopt(s, SOL_SOCKET, SO_ERROR, &pending, &length), 0);
    EXPECT_EQ(pending, 0);
    SockClose(s);
}

} // namespace
