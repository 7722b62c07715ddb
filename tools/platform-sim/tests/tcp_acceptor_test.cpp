// The TCP acceptor against loopback clients: accept order, one thread per
// connection, and Stop with connections still open.
#include "tools/platform-sim/tcp_acceptor.h"

#include "base/sock.h"
#include "testsupport/eventually.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <atomic>

namespace {

using sim::TcpAcceptor;

// Checks sim::TcpAcceptor from both ends of a connection. The callback given to Start runs for
// each accepted connection and returns the function that serves it on its own thread; the socket
// closes when that function returns. AcceptorClient is the client end and moves one byte at a
// time, while AwaitByte holds a serving thread until a byte or a shutdown comes. The counters are
// atomic because those threads and the test thread share them.
class AcceptorClient {
public:
    explicit AcceptorClient(uint16_t port) { EXPECT_EQ(SockConnectHost(m_s, "127.0.0.1", port, 5000), 0); }
    ~AcceptorClient() { SockClose(m_s); }
    AcceptorClient(const AcceptorClient&) = delete;
    AcceptorClient& operator=(const AcceptorClient&) = delete;

    void SendByte(uint8_t byte) { EXPECT_EQ(SockSendAll(m_s, &byte, 1, 5000), 1); }
    // The byte that came back; -1 when the server closed, -2 on nothing within 5 s.
    int RecvByte()
    {
        uint8_t byte = 0;
        const int n = SockRecvWait(m_s, &byte, 1, 5000);
        // Zero is a valid byte here, since the first connection is answered with index 0, so the
        // other outcomes need negative values.
        return n == 1 ? byte : (n < 0 ? -1 : -2);
    }

private:
    SOCKET m_s = INVALID_SOCKET;
};

// Blocks until one byte arrives or the socket is shut down; false on the latter.
bool AwaitByte(int socket)
{
    uint8_t byte = 0;
    return ::recv(socket, &byte, 1, 0) == 1;
}

TEST(TcpAcceptorTest, HandsConnectionsOverInAcceptOrderEachServedOnItsOwnThread)
{
    TcpAcceptor acceptor;
    std::atomic<int> accepted{0};
    ASSERT_TRUE(acceptor.Start("127.0.0.1", 0, [&] {
        const uint8_t index = static_cast<uint8_t>(accepted++);
        // index is captured by value because the callback has returned by the time the serving
        // function uses it.
        return TcpAcceptor::Serve([index](TcpAcceptor::Connection& connection) {
            if (AwaitByte(connection.Socket()))
                ::send(connection.Socket(), &index, 1, MSG_NOSIGNAL);
        });
    }));
    ASSERT_NE(acceptor.Port(), 0);

    // The constructor connects, so declaring first before second fixes the accept order that the
    // indices 0 and 1 rely on.
    AcceptorClient first(acceptor.Port());
    AcceptorClient second(acceptor.Port());
    // The first connection's thread still waits while the second is served.
    second.SendByte('b');
    EXPECT_EQ(second.RecvByte(), 1);
    EXPECT_EQ(second.RecvByte(), -1) << "the socket closes when serving returns";
    first.SendByte('a');
    EXPECT_EQ(first.RecvByte(), 0);
    EXPECT_EQ(first.RecvByte(), -1);
    EXPECT_EQ(accepted.load(), 2);
}

TEST(TcpAcceptorTest, StopBreaksOpenConnectionsJoinsTheirThreadsAndStartsAgain)
{
    TcpAcceptor acceptor;
    std::atomic<int> accepted{0};
    std::atomic<int> ended{0};
    std::atomic<bool> sawStopping{false};
    auto onAccept = [&] {
        ++accepted;
        return TcpAcceptor::Serve([&](TcpAcceptor::Connection& connection) {
            AwaitByte(connection.Socket());
            // Stored before ended is raised, so a test that has seen the new count reads the flag
            // of that same connection.
            sawStopping = acceptor.Stopping().load();
            ++ended;
        });
    };
    ASSERT_TRUE(acceptor.Start("127.0.0.1", 0, onAccept));
    const uint16_t port = acceptor.Port();
    EXPECT_TRUE(acceptor.Start("127.0.0.1", 0, onAccept)) << "already listening";
    EXPECT_EQ(acceptor.Port(), port);

    AcceptorClient client(port);
    // A connect can succeed before the server accepts it, so stopping without this wait might find
    // no serving thread to end.
    ASSERT_TRUE(Eventually([&] { return accepted.load() == 1; }));
    // The client has sent nothing, so only Stop can end the recv in AwaitByte.
    acceptor.Stop();
    EXPECT_EQ(ended.load(), 1) << "Stop returns after the serving thread ended";
    EXPECT_TRUE(sawStopping.load());
    EXPECT_FALSE(acceptor.Listening());
    EXPECT_EQ(acceptor.Port(), 0);
    EXPECT_EQ(client.RecvByte(), -1);

    ASSERT_TRUE(acceptor.Start("127.0.0.1", 0, onAccept));
    EXPECT_FALSE(acceptor.Stopping().load());
    AcceptorClient again(acceptor.Port());
    again.SendByte('x');
    ASSERT_TRUE(Eventually([&] { return ended.load() == 2; }));
    EXPECT_FALSE(sawStopping.load());
    EXPECT_EQ(again.RecvByte(), -1);
}

} // namespace
