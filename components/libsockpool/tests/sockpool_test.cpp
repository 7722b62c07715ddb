/*
 * Runs the SOCKPOOL_* interface end to end over real loopback sockets, with plain blocking peers
 * on the other side. Each id under test carries a Tracker as its callbacks' user value: pool
 * threads count and check into it, while the test thread polls its atomics until they reach the
 * expected state. Bytes come from a numbered stream, so a lost, repeated or reordered piece shows
 * up as a wrong value at a known position. The pool holds raw pointers to the trackers, so a test
 * sees the free callback, or stops the pool, before its trackers go out of scope.
 */
#include "components/libsockpool/sockpool.h"

#include "base/function_ref.h"
#include "base/tests/loopback_peer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using loopback::Fd;

// Polls on the calling thread and stops at the first true result. A condition may therefore have a
// side effect on success, as in SendPiece, where the call that succeeds takes exactly one buffer.
bool WaitFor(CFunctionRef<bool()> condition, std::chrono::milliseconds timeout = 20s)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        // The deadline is looked at only after a failed check, so a condition that already holds
        // succeeds whatever the timeout.
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// The size of one pooled buffer the tests fill.
constexpr uint32_t kPiece = 16 * 1024;

// Byte p of the numbered stream of connection k.
uint8_t StreamByte(int k, uint64_t p)
{
    // The pattern repeats every 251 bytes, which does not divide a buffer size: skipping one
    // 16384-byte piece shifts it by 69, so the loss is visible. The factor 7 gives connections
    // different starting values. For k = 3 and p = 250 the sum is 271, stored as 15.
    return static_cast<uint8_t>(p % 251 + static_cast<uint64_t>(k) * 7);
}

// Counts the callbacks of one id and notices the ones that break the rules.
struct Tracker {
    // Plain, not atomic: it is written when the id is opened, before the callbacks that read it
    // are registered.
    SOCKPOOL_ID id = 0;
    // The k passed to StreamByte when checkStream is on; it must match the stream the other side
    // sends.
    int index = 0;
    bool checkStream = false;
    std::atomic<int> recvCalls{0};
    std::atomic<int> completes{0};
    std::atomic<int> disconnects{0};
    std::atomic<int> frees{0};
    // Callbacks that began after the free callback had set freed; the rule under test is that this
    // stays 0.
    std::atomic<int> afterFree{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> mismatches{0};
    std::atomic<bool> inCallback{false};
    std::atomic<bool> freed{false};
    std::atomic<uint64_t> received{0};
    // Optional hooks, run inside the callback on a pool thread after the counters have moved. They
    // are set before the id gets its callbacks, because nothing guards the assignment itself.
    std::function<void(Tracker&, const SOCKPOOL_NETIO&, uint32_t extra)> onRecv;
    std::function<void(Tracker&, const SOCKPOOL_NETIO&)> onComplete;
    std::function<void(Tracker&)> onDisconnect;

    // Kinds of callbacks in order, repeats folded: "RDF" = receives, disconnect, free.
    std::string Events()
    {
        // The string grows on pool threads while the test thread reads it, so both sides take the
        // mutex and the caller gets a copy.
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_events;
    }
    void Note(char kind)
    {
        // OnFree sets freed only after its own Note, so the first free callback is not counted
        // here but a second one would be.
        if (freed)
            ++afterFree;
        std::lock_guard<std::mutex> guard(m_mutex);
        // How many receives a stream is split into depends on timing. Folding turns R, R, R, D, F
        // into "RDF", which can be compared exactly.
        if (m_events.empty() || m_events.back() != kind)
            m_events += kind;
    }
    // Two callbacks of one id never run at once.
    void Enter()
    {
        // The exchange returns the previous value, so true means another callback of this id has
        // entered and not left. It records the overlap and does not prevent it.
        if (inCallback.exchange(true))
            ++overlaps;
    }
    void Leave() { inCallback = false; }

private:
    std::mutex m_mutex;
    std::string m_events;
};

int OnRecv(SOCKPOOL_NETIO* data, uint32_t extra, void* user)
{
    auto& t = *static_cast<Tracker*>(user);
    t.Enter();
    t.Note('R');
    // Counted before the hook runs, so a hook can recognise its own first call by recvCalls == 1.
    ++t.recvCalls;
    if (t.checkStream) {
        // The bytes received so far are also the stream position of this call's first byte, which
        // holds only while receives arrive in order and one at a time.
        const uint64_t start = t.received;
        for (uint32_t i = 0; i < data->uiLength; ++i)
            if (data->pData[i] != StreamByte(t.index, start + i)) {
                // One count per call is enough: after a shift, nearly every later byte would
                // differ too.
                ++t.mismatches;
                break;
            }
    }
    // Added after the check, so a test that sees the full byte count also sees every mismatch
    // found in those bytes.
    t.received += data->uiLength;
    if (t.onRecv)
        t.onRecv(t, *data, extra);
    t.Leave();
    return 0;
}

int OnComplete(SOCKPOOL_NETIO* data, uint32_t, void* user)
{
    auto& t = *static_cast<Tracker*>(user);
    t.Enter();
    t.Note('S');
    ++t.completes;
    if (t.onComplete)
        t.onComplete(t, *data);
    t.Leave();
    return 0;
}

void OnDisconnect(void* user)
{
    auto& t = *static_cast<Tracker*>(user);
    t.Enter();
    t.Note('D');
    ++t.disconnects;
    if (t.onDisconnect)
        t.onDisconnect(t);
    t.Leave();
}

void OnFree(void* user)
{
    auto& t = *static_cast<Tracker*>(user);
    t.Enter();
    t.Note('F');
    // Set before frees goes up: once a test has seen the free, any later callback is sure to land
    // in afterFree.
    t.freed = true;
    ++t.frees;
    t.Leave();
}

// Needs an open id. The pool keeps the address of t, so a tracker must not move; the tests that
// need many hold them by unique_ptr.
void Register(Tracker& t)
{
    EXPECT_EQ(SOCKPOOL_SetConnRecvDataCB(t.id, OnRecv, &t), 0);
    EXPECT_EQ(SOCKPOOL_SetConnSendCompleteCB(t.id, OnComplete, &t), 0);
    EXPECT_EQ(SOCKPOOL_SetConnDisConnectCB(t.id, OnDisconnect, &t), 0);
    EXPECT_EQ(SOCKPOOL_SetConnFreeConnectCB(t.id, OnFree, &t), 0);
}

// Gives a connected socket to the pool under a new id tracked by t; the pool
// owns the socket from then on.
bool Attach(Tracker& t, int socket)
{
    if (socket >= 0 && SOCKPOOL_OpenConnect(&t.id) == 0) {
        Register(t);
        // Binding comes after Register because an unbound id has no socket to read: the callbacks
        // are in place before the first byte can arrive.
        if (SOCKPOOL_BindTcpConn(t.id, socket) == 0)
            return true;
    }
    // Getting here with a socket means the pool did not take it, so it is still ours to close. A
    // -1 from ConnectTo or AcceptFrom passes through as a plain false.
    if (socket >= 0)
        ::close(socket);
    return false;
}

// A connected socket for the pool (not owned by the test), or -1.
int ConnectTo(uint16_t port, int sendBuffer = 0)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A small send buffer makes the kernel accept little at a time, which leaves the rest in the
    // pool's queue; 0 keeps the system default.
    if (sendBuffer > 0)
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof(sendBuffer));
    sockaddr_in address = loopback::Address(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// An accepted socket for the pool, or -1.
int AcceptFrom(int listener)
{
    // accept4 on this blocking listener would hang if no client came, so the wait puts a limit on
    // it.
    if (!loopback::WaitReadable(listener, 5000))
        return -1;
    return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

// Sends bytes [from, from + length) of stream k in one pooled buffer; waits
// for a buffer when the pool has none left.
bool SendPiece(SOCKPOOL_ID id, int k, uint64_t from, uint32_t length, SOCKPOOL_NETIO* sent = nullptr)
{
    SOCKPOOL_NETIO buffer{};
    if (!WaitFor([&] { return SOCKPOOL_GetNetIOBuffer(&buffer) == 0; }))
        return false;
    // The caller keeps length within kPiece, the capacity every pooled buffer has at least.
    for (uint32_t i = 0; i < length; ++i)
        buffer.pData[i] = StreamByte(k, from + i);
    buffer.uiLength = length;
    // Copied before the send hands the buffer over, so a test can later compare pData with what
    // the completion callback reports.
    if (sent)
        *sent = buffer;
    if (SOCKPOOL_SendTcpData(id, &buffer) == 0)
        return true;
    // A refused send leaves the buffer with the caller; without this the pool would be one short
    // from here on.
    SOCKPOOL_FreeNetIOBuffer(&buffer);
    return false;
}

// A loopback TCP server whose connections each run handler on a thread.
class PeerServer {
public:
    using Handler = std::function<void(Fd, const std::atomic<bool>& stop)>;

    explicit PeerServer(Handler handler, int receiveBuffer = 0) : m_handler(std::move(handler))
    {
        m_listener = Fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        // Set on the listening socket before listen, because accepted sockets inherit the size
        // from it. A small window makes a peer that does not read push back early.
        if (receiveBuffer > 0)
            setsockopt(m_listener.Get(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
        // Port 0 lets the kernel pick a free one; Port() reads it back from the socket.
        sockaddr_in address = loopback::Address(0);
        ::bind(m_listener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(m_listener.Get(), 128);
        // Started last, when the socket is listening and all members exist, since the thread uses
        // them at once.
        m_accepter = std::thread([this] { AcceptLoop(); });
    }
    ~PeerServer()
    {
        // The order matters: the flag ends the loops, joining the accept thread ends all growth of
        // m_workers, and only then is the vector walked. A handler that ignores the flag and does
        // not return by itself would block the join.
        m_stop = true;
        m_accepter.join();
        for (std::thread& worker : m_workers)
            worker.join();
    }
    uint16_t Port() const { return loopback::LocalPort(m_listener.Get()); }
    int Accepted() const { return m_accepted; }

private:
    void AcceptLoop()
    {
        while (!m_stop) {
            // The short timeout is what lets the loop notice m_stop when no client comes.
            Fd fd = loopback::Accept(m_listener.Get(), 20);
            if (!fd.Valid())
                continue;
            ++m_accepted;
            // The socket moves into the thread and then into the handler, so the connection ends
            // when the handler returns. All threads call the same m_handler, so whatever it
            // captures by reference has to stand concurrent use.
            m_workers.emplace_back([this, fd = std::move(fd)]() mutable { m_handler(std::move(fd), m_stop); });
        }
    }

    Handler m_handler;
    Fd m_listener;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_accepted{0};
    std::thread m_accepter;
    std::vector<std::thread> m_workers; // touched by the accept thread only, then joined
};

void Echo(Fd fd, const std::atomic<bool>& stop)
{
    std::vector<uint8_t> buffer(32768);
    while (!stop) {
        if (!loopback::WaitReadable(fd.Get(), 20))
            continue;
        ssize_t n = ::recv(fd.Get(), buffer.data(), buffer.size(), 0);
        // Zero means the peer closed and a negative value an error; either way returning drops the
        // socket.
        if (n <= 0 || !loopback::WriteAll(fd.Get(), buffer.data(), static_cast<size_t>(n)))
            return;
    }
}

// Writes stream 0 until the peer goes away or the server stops; reads nothing.
void Flood(Fd fd, const std::atomic<bool>& stop)
{
    std::vector<uint8_t> chunk(8192);
    uint64_t position = 0;
    while (!stop) {
        pollfd entry{fd.Get(), POLLOUT, 0};
        if (::poll(&entry, 1, 20) <= 0)
            continue;
        // Rebuilt from position each time because a send may take only part of the chunk: after
        // 5000 of 8192 bytes the next chunk starts at stream byte 5000.
        for (size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = StreamByte(0, position + i);
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a signal that would
        // end the test process. MSG_DONTWAIT keeps a full socket from blocking past the stop flag.
        ssize_t n = ::send(fd.Get(), chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        // EAGAIN only means the buffer is full again, so the loop goes back to poll; any other
        // error means the client is gone.
        if (n < 0 && errno != EAGAIN)
            return;
        if (n > 0)
            position += static_cast<uint64_t>(n);
    }
}

// The pool is process-wide, so each test starts its own and stops it afterwards. TearDown runs
// after the test body has returned and its locals are gone, too late to protect trackers that
// still have open ids.
class SockPoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SOCKPOOL_Initialize(), 0);
        ASSERT_EQ(SOCKPOOL_StartSockPool(128, 2000), 0);
    }
    void TearDown() override
    {
        // The result is ignored because some tests have already stopped the pool, and a second
        // stop returns 1.
        SOCKPOOL_StopSockPool();
        EXPECT_EQ(SOCKPOOL_UnInitialize(), 0);
    }
    void Restart(int connections, int buffers)
    {
        // The stop has to come first: a start is refused while a pool is running.
        ASSERT_EQ(SOCKPOOL_StopSockPool(), 0);
        ASSERT_EQ(SOCKPOOL_StartSockPool(connections, buffers), 0);
    }
};

TEST_F(SockPoolTest, FiftyConnectionsEchoTheirNumberedStreamsInOrder)
{
    constexpr int kConnections = 50;
    constexpr uint64_t kBytes = 256 * 1024;
    PeerServer server(Echo);
    std::vector<std::unique_ptr<Tracker>> clients;
    for (int k = 0; k < kConnections; ++k) {
        clients.push_back(std::make_unique<Tracker>());
        clients.back()->index = k;
        clients.back()->checkStream = true;
        ASSERT_TRUE(Attach(*clients.back(), ConnectTo(server.Port())));
    }

    // Pieces of uneven sizes, the connections taking turns.
    std::vector<uint64_t> sent(kConnections, 0);
    std::vector<int> pieces(kConnections, 0);
    // The loop normally ends through more staying false; the fixed count only bounds it.
    for (int round = 0; round < 10000; ++round) {
        bool more = false;
        for (int k = 0; k < kConnections; ++k) {
            if (sent[k] >= kBytes)
                continue;
            // Gives 1 to 16384, so a piece always fits one buffer. Round 0 sends 1 byte on
            // connection 0 and 6426 on connection 1 (104729 % 16384 = 6425, plus 1).
            uint32_t size = 1 + static_cast<uint32_t>((round * 7919u + k * 104729u) % 16384u);
            // The last piece is cut so that each stream ends at exactly 262144 bytes.
            size = static_cast<uint32_t>(std::min<uint64_t>(size, kBytes - sent[k]));
            ASSERT_TRUE(SendPiece(clients[k]->id, k, sent[k], size));
            sent[k] += size;
            ++pieces[k];
            more = true;
        }
        if (!more)
            break;
    }
    // Waits for echoes and completions separately, since they are separate callbacks and the last
    // echo does not prove the last completion has run. The exact values are checked below, where a
    // surplus would show.
    EXPECT_TRUE(WaitFor([&] {
        for (auto& c : clients)
            if (c->received < kBytes || c->completes < pieces[c->index])
                return false;
        return true;
    }, 60s));
    for (auto& c : clients) {
        EXPECT_EQ(c->received, kBytes) << c->index;
        EXPECT_EQ(c->mismatches, 0) << c->index;
        EXPECT_EQ(c->completes, pieces[c->index]) << c->index;
        EXPECT_EQ(c->overlaps, 0) << c->index;
        EXPECT_EQ(SOCKPOOL_CloseTcpConn(c->id), 0);
    }
    ASSERT_TRUE(WaitFor([&] {
        for (auto& c : clients)
            if (c->frees == 0)
                return false;
        return true;
    }));
    // Gives a stray second free or late callback time to arrive before the counts are checked.
    std::this_thread::sleep_for(100ms);
    for (auto& c : clients) {
        EXPECT_EQ(c->frees, 1);
        // The peer was still connected, so a close by the user must not be reported as a loss.
        EXPECT_EQ(c->disconnects, 0);
        EXPECT_EQ(c->afterFree, 0);
    }
}

TEST_F(SockPoolTest, SendsQueueWhileThePeerDoesNotReadAndCompleteInOrder)
{
    constexpr int kPieces = 300;
    // Declared before the server, so they outlive the handler thread that holds references to
    // them.
    std::atomic<bool> startReading{false};
    std::atomic<uint64_t> peerReceived{0};
    std::atomic<int> peerMismatches{0};
    PeerServer server([&](Fd fd, const std::atomic<bool>& stop) {
        // Checking stop as well keeps the server's destructor from hanging when an assertion
        // leaves the test before startReading is set.
        while (!startReading && !stop)
            std::this_thread::sleep_for(5ms);
        std::vector<uint8_t> buffer(65536);
        while (!stop && peerReceived < uint64_t{kPieces} * kPiece) {
            if (!loopback::WaitReadable(fd.Get(), 20))
                continue;
            ssize_t n = ::recv(fd.Get(), buffer.data(), buffer.size(), 0);
            if (n <= 0)
                return;
            for (ssize_t i = 0; i < n; ++i)
                if (buffer[i] != StreamByte(3, peerReceived + i))
                    ++peerMismatches;
            // Raised only after the chunk is compared, because the comparison uses it as the
            // position of the chunk's first byte.
            peerReceived += static_cast<uint64_t>(n);
        }
        // Stay connected: the pool side closes.
        while (!stop && (!loopback::WaitReadable(fd.Get(), 20) || ::recv(fd.Get(), buffer.data(), buffer.size(), 0) > 0)) {
        }
    }, 4096);

    Tracker client;
    client.index = 3;
    std::mutex orderMutex;
    // Buffers are told apart by address. One that is reused for a later piece appears twice in
    // both lists at the same places, so the comparison still holds.
    std::vector<uint8_t*> completed;
    client.onComplete = [&](Tracker&, const SOCKPOOL_NETIO& data) {
        std::lock_guard<std::mutex> guard(orderMutex);
        completed.push_back(data.pData);
    };
    ASSERT_TRUE(Attach(client, ConnectTo(server.Port(), 4096)));

    std::vector<uint8_t*> order;
    for (int i = 0; i < kPieces; ++i) {
        SOCKPOOL_NETIO piece{};
        ASSERT_TRUE(SendPiece(client.id, 3, uint64_t(i) * kPiece, kPiece, &piece));
        order.push_back(piece.pData);
    }
    // Lets the pool push out as much as the kernel will take, so the check below sees a queue that
    // is really stuck.
    std::this_thread::sleep_for(200ms);
    // The kernel holds far less than the 4.8 MB: the rest waits in the queue.
    EXPECT_LT(client.completes, kPieces);

    startReading = true;
    ASSERT_TRUE(WaitFor([&] { return client.completes == kPieces && peerReceived == uint64_t{kPieces} * kPiece; }, 60s));
    EXPECT_EQ(peerMismatches, 0);
    {
        std::lock_guard<std::mutex> guard(orderMutex);
        // Comparing whole lists catches a wrong order as well as a missing or repeated completion.
        EXPECT_EQ(completed, order);
    }
    EXPECT_EQ(SOCKPOOL_CloseTcpConn(client.id), 0);
    EXPECT_TRUE(WaitFor([&] { return client.frees == 1; }));
}

struct PeerLossCase {
    const char* name;
    bool reset;                  // the peer resets instead of closing
    bool closeInsideDisconnect;  // the disconnect callback closes its own id
};

// GoogleTest finds this by argument lookup and prints the case name instead of the struct's raw
// bytes.
void PrintTo(const PeerLossCase& c, std::ostream* os)
{
    *os << c.name;
}

// Keeps the base fixture's start and stop for every parameter and adds GetParam.
class SockPoolPeerLossTest : public SockPoolTest, public ::testing::WithParamInterface<PeerLossCase> {};

TEST_P(SockPoolPeerLossTest, GivesOneDisconnectThenOneFree)
{
    const PeerLossCase param = GetParam();
    constexpr int kConnections = 10;
    PeerServer server([&](Fd fd, const std::atomic<bool>&) {
        loopback::WriteAll(fd.Get(), "hello", 5);
        // Leaves the client time to read the greeting; when the handler returns, the socket closes
        // and the loss begins.
        std::this_thread::sleep_for(50ms);
        if (param.reset) {
            // Lingering switched on with a time of zero makes the close send a reset instead of an
            // orderly end.
            linger off{1, 0};
            setsockopt(fd.Get(), SOL_SOCKET, SO_LINGER, &off, sizeof(off));
        }
    });
    std::vector<std::unique_ptr<Tracker>> clients;
    std::atomic<int> closeResults{0};
    for (int k = 0; k < kConnections; ++k) {
        clients.push_back(std::make_unique<Tracker>());
        // Close returns 0 on success, so the comparison adds 1 per accepted close. The id must
        // still be open inside its own disconnect callback, and all ten closes together give 10.
        if (param.closeInsideDisconnect)
            clients.back()->onDisconnect = [&](Tracker& t) { closeResults += SOCKPOOL_CloseTcpConn(t.id) == 0; };
        ASSERT_TRUE(Attach(*clients.back(), ConnectTo(server.Port())));
    }
    // Without closeInsideDisconnect nobody closes these ids: the loss alone has to lead to the
    // free callback.
    ASSERT_TRUE(WaitFor([&] {
        for (auto& c : clients)
            if (c->frees == 0)
                return false;
        return true;
    }));
    std::this_thread::sleep_for(100ms);
    for (auto& c : clients) {
        // A reset may overtake the greeting, never the disconnect.
        EXPECT_TRUE(c->Events() == "RDF" || (param.reset && c->Events() == "DF")) << c->Events();
        EXPECT_EQ(c->disconnects, 1);
        EXPECT_EQ(c->frees, 1);
        EXPECT_EQ(c->afterFree, 0);
        SOCKPOOL_NETIO buffer{};
        ASSERT_EQ(SOCKPOOL_GetNetIOBuffer(&buffer), 0);
        buffer.uiLength = 1;
        // A freed id is unknown to the pool, so the send is refused and the buffer stays ours,
        // which the successful free on the next line confirms.
        EXPECT_EQ(SOCKPOOL_SendTcpData(c->id, &buffer), 1);
        EXPECT_EQ(SOCKPOOL_FreeNetIOBuffer(&buffer), 0);
        EXPECT_EQ(SOCKPOOL_CloseTcpConn(c->id), 1);
    }
    EXPECT_EQ(closeResults, param.closeInsideDisconnect ? kConnections : 0);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SockPoolPeerLossTest,
    ::testing::Values(PeerLossCase{"close", false, false}, PeerLossCase{"reset", true, false},
        PeerLossCase{"closeInsideDisconnect", false, true}),
    [](const ::testing::TestParamInfo<PeerLossCase>& info) { return std::string(info.param.name); });

TEST_F(SockPoolTest, CloseFromAnotherThreadWhileDataFlowsFreesOnceAndReturnsQueuedBuffers)
{
    constexpr int kConnections = 20;
    // Three pieces for each of 20 connections make 60, so 64 buffers are enough even if not one
    // send completes.
    constexpr int kBuffers = 64;
    Restart(kConnections, kBuffers);
    PeerServer server(Flood, 4096);
    std::vector<std::unique_ptr<Tracker>> clients;
    for (int k = 0; k < kConnections; ++k) {
        clients.push_back(std::make_unique<Tracker>());
        clients.back()->checkStream = true;
        ASSERT_TRUE(Attach(*clients.back(), ConnectTo(server.Port(), 4096)));
    }
    // The peers do not read, so sends pile up in the queues.
    for (int round = 0; round < 3; ++round)
        for (auto& c : clients)
            ASSERT_TRUE(SendPiece(c->id, 0, 0, 1000));
    // Waiting for 64 KiB on every connection makes sure the closes below hit connections that are
    // actively receiving.
    ASSERT_TRUE(WaitFor([&] {
        for (auto& c : clients)
            if (c->received < 64 * 1024)
                return false;
        return true;
    }));

    // A thread that is not the pool's, so each close may compete with a pool thread working on the
    // same connection.
    std::thread closer([&] {
        for (auto& c : clients)
            EXPECT_EQ(SOCKPOOL_CloseTcpConn(c->id), 0);
    });
    closer.join();
    ASSERT_TRUE(WaitFor([&] {
        for (auto& c : clients)
            if (c->frees == 0)
                return false;
        return true;
    }));
    std::this_thread::sleep_for(200ms);
    for (auto& c : clients) {
        EXPECT_EQ(c->frees, 1);
        EXPECT_EQ(c->afterFree, 0);
        EXPECT_EQ(c->mismatches, 0);
        EXPECT_EQ(c->overlaps, 0);
        EXPECT_EQ(c->disconnects, 0);
        EXPECT_EQ(SOCKPOOL_CloseTcpConn(c->id), 1);
    }
    // Every buffer is back, the unsent ones included.
    std::vector<SOCKPOOL_NETIO> all(kBuffers);
    // Takes the pool's full count at once: a single buffer lost with a closed connection's queue
    // would make the last request fail.
    for (auto& buffer : all)
        EXPECT_EQ(SOCKPOOL_GetNetIOBuffer(&buffer), 0);
    for (auto& buffer : all)
        EXPECT_EQ(SOCKPOOL_FreeNetIOBuffer(&buffer), 0);
}

TEST_F(SockPoolTest, CallbacksMaySendAndCloseTheirOwnId)
{
    // The pool serves the accepting side: its receive callback echoes each
    // piece and the peer checks the stream.
    Fd listener = loopback::BoundSocket(SOCK_STREAM, true);
    constexpr uint64_t kBytes = 1024 * 1024;
    // The kernel completes the connect through the listen backlog, so one thread can connect first
    // and accept afterwards.
    Fd peer(ConnectTo(loopback::LocalPort(listener.Get())));
    Tracker echo;
    std::atomic<int> sendFailures{0};
    echo.onRecv = [&](Tracker& t, const SOCKPOOL_NETIO& data, uint32_t) {
        SOCKPOOL_NETIO reply{};
        // Does not wait for a buffer as SendPiece does: this runs on a pool thread, and waiting
        // would hold up the other work of that thread.
        if (SOCKPOOL_GetNetIOBuffer(&reply) != 0) {
            ++sendFailures;
            return;
        }
        // A receive may be larger than one pool buffer.
        for (uint32_t done = 0; done < data.uiLength;) {
            // With a capacity of 16384, a receive of 40000 bytes goes back as 16384, 16384 and
            // 7232.
            const uint32_t part = std::min(data.uiLength - done, reply.uiSize);
            std::memcpy(reply.pData, data.pData + done, part);
            reply.uiLength = part;
            if (SOCKPOOL_SendTcpData(t.id, &reply) != 0) {
                ++sendFailures;
                SOCKPOOL_FreeNetIOBuffer(&reply);
                return;
            }
            done += part;
            // The buffer just sent belongs to the pool, so the next part needs a new one. It is
            // asked for only when bytes remain, or the last one would never be given back.
            if (done < data.uiLength && SOCKPOOL_GetNetIOBuffer(&reply) != 0) {
                ++sendFailures;
                return;
            }
        }
    };
    ASSERT_TRUE(Attach(echo, AcceptFrom(listener.Get())));

    // Writing and reading run side by side, so the echo can drain while the stream is still being
    // sent.
    std::thread writer([&] {
        std::vector<uint8_t> piece(3000);
        for (uint64_t at = 0; at < kBytes; at += piece.size()) {
            // 1048576 bytes make 349 pieces of 3000 and a last one of 1576.
            const size_t size = static_cast<size_t>(std::min<uint64_t>(piece.size(), kBytes - at));
            for (size_t i = 0; i < size; ++i)
                piece[i] = StreamByte(5, at + i);
            if (!loopback::WriteAll(peer.Get(), piece.data(), size))
                return;
        }
    });
    std::vector<uint8_t> back(kBytes);
    const bool complete = loopback::ReadExact(peer.Get(), back.data(), back.size(), 10000);
    // Joined before the assertion, because leaving the test with a joinable thread would terminate
    // the process.
    writer.join();
    ASSERT_TRUE(complete);
    for (uint64_t i = 0; i < kBytes; ++i)
        if (back[i] != StreamByte(5, i)) {
            ADD_FAILURE() << "echo differs at " << i;
            break;
        }
    EXPECT_EQ(sendFailures, 0);

    // Now the callback closes its own id at its first call.
    Tracker closer;
    std::atomic<int> closeResult{-1};
    closer.onRecv = [&](Tracker& t, const SOCKPOOL_NETIO&, uint32_t) {
        if (t.recvCalls == 1)
            closeResult = SOCKPOOL_CloseTcpConn(t.id);
    };
    PeerServer flood(Flood);
    ASSERT_TRUE(Attach(closer, ConnectTo(flood.Port())));
    ASSERT_TRUE(WaitFor([&] { return closer.frees == 1; }));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(closeResult, 0);
    // The peer keeps flooding, so a count of 1 shows that no receive follows a close made inside
    // the callback.
    EXPECT_EQ(closer.recvCalls, 1);
    EXPECT_EQ(closer.frees, 1);
    EXPECT_EQ(closer.afterFree, 0);
    EXPECT_EQ(SOCKPOOL_CloseTcpConn(echo.id), 0);
    EXPECT_TRUE(WaitFor([&] { return echo.frees == 1; }));
}

TEST_F(SockPoolTest, UdpRoundTripTellsTheSender)
{
    Fd server = loopback::BoundSocket(SOCK_DGRAM, false);
    const uint16_t serverPort = loopback::LocalPort(server.Get());

    Tracker endpoint;
    // What the callback saw, copied out because the sender can only be asked for while the
    // callback runs.
    struct Datagram {
        uint32_t length;
        uint32_t extra;
        int senderResult;
        sockaddr_in sender;
        uint8_t first;
    };
    std::mutex mutex;
    std::vector<Datagram> got;
    endpoint.onRecv = [&](Tracker&, const SOCKPOOL_NETIO& data, uint32_t extra) {
        // An empty datagram has no first byte to read, so it is recorded as 0.
        Datagram d{data.uiLength, extra, 0, {}, data.uiLength ? data.pData[0] : uint8_t{0}};
        d.senderResult = SOCKPOOL_GetUdpSender(&data, &d.sender);
        std::lock_guard<std::mutex> guard(mutex);
        got.push_back(d);
    };
    ASSERT_EQ(SOCKPOOL_OpenUdpListen(&endpoint.id), 0);
    Register(endpoint);

    const sockaddr_in to = loopback::Address(serverPort);
    const uint32_t sizes[] = {1, 1000, kPiece};
    std::vector<uint8_t> datagram(70000);
    // The interface does not tell the endpoint's port; the test learns it from the first datagram
    // and replies there.
    sockaddr_in poolAddress{};
    for (uint32_t size : sizes) {
        SOCKPOOL_NETIO buffer{};
        ASSERT_EQ(SOCKPOOL_GetNetIOBuffer(&buffer), 0);
        std::memset(buffer.pData, static_cast<int>(size & 0xFF), size);
        buffer.uiLength = size;
        ASSERT_EQ(SOCKPOOL_SendUdpData(endpoint.id, &buffer, &to), 0);

        ASSERT_TRUE(loopback::WaitReadable(server.Get(), 5000));
        // recvfrom overwrites the length, so it is set again for each datagram.
        socklen_t length = sizeof(poolAddress);
        ssize_t n = ::recvfrom(server.Get(), datagram.data(), datagram.size(), 0,
            reinterpret_cast<sockaddr*>(&poolAddress), &length);
        EXPECT_EQ(n, static_cast<ssize_t>(size));
        // The reply is one byte longer and starts with the length's low byte + 1.
        std::memset(datagram.data(), static_cast<int>((size + 1) & 0xFF), size + 1);
        // The replies are 2, 1001 and 16385 bytes and start with 2, 233 and 1. The last is one
        // byte over 16 KiB, so it would be cut short if a receive were limited to that size.
        ASSERT_EQ(::sendto(server.Get(), datagram.data(), size + 1, 0,
            reinterpret_cast<sockaddr*>(&poolAddress), length), static_cast<ssize_t>(size + 1));
    }
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> guard(mutex);
        return got.size() == 3;
    }));
    EXPECT_TRUE(WaitFor([&] { return endpoint.completes == 3; }));
    {
        std::lock_guard<std::mutex> guard(mutex);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(got[i].length, sizes[i] + 1);
            EXPECT_EQ(got[i].first, static_cast<uint8_t>(sizes[i] + 1));
            EXPECT_EQ(got[i].extra, htonl(INADDR_LOOPBACK));
            ASSERT_EQ(got[i].senderResult, 0);
            EXPECT_EQ(got[i].sender.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
            EXPECT_EQ(ntohs(got[i].sender.sin_port), serverPort);
        }
    }
    // Outside a receive callback there is no sender.
    SOCKPOOL_NETIO outside{};
    sockaddr_in from{};
    EXPECT_EQ(SOCKPOOL_GetUdpSender(&outside, &from), 1);

    // Closing a UDP id as TCP is refused and leaves it open, which the successful close on the
    // next line depends on.
    EXPECT_EQ(SOCKPOOL_CloseTcpConn(endpoint.id), 1);
    EXPECT_EQ(SOCKPOOL_CloseUdpListen(endpoint.id), 0);
    ASSERT_TRUE(WaitFor([&] { return endpoint.frees == 1; }));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(endpoint.frees, 1);
    EXPECT_EQ(endpoint.afterFree, 0);
    EXPECT_EQ(SOCKPOOL_CloseUdpListen(endpoint.id), 1);
}

TEST_F(SockPoolTest, ZeroBuffersGiveAWorkingPoolWithDefaultBuffers)
{
    Restart(4, 0);
    PeerServer server(Echo);
    Tracker client;
    client.checkStream = true;
    ASSERT_TRUE(Attach(client, ConnectTo(server.Port())));

    // More buffers held at once than a token pool would have, then an echo
    // of pieces that reuse them.
    std::vector<SOCKPOOL_NETIO> held(64);
    // All 64 are held together before any is returned, so reuse cannot hide a small limit.
    for (auto& buffer : held)
        ASSERT_EQ(SOCKPOOL_GetNetIOBuffer(&buffer), 0);
    for (auto& buffer : held)
        EXPECT_EQ(SOCKPOOL_FreeNetIOBuffer(&buffer), 0);
    constexpr int kPieces = 40;
    for (int i = 0; i < kPieces; ++i)
        ASSERT_TRUE(SendPiece(client.id, 0, static_cast<uint64_t>(i) * kPiece, kPiece));
    EXPECT_TRUE(WaitFor([&] { return client.received >= uint64_t{kPieces} * kPiece && client.completes == kPieces; }));
    // The wait accepts more than the expected bytes; this equality rules out a surplus.
    EXPECT_EQ(client.received, uint64_t{kPieces} * kPiece);
    EXPECT_EQ(client.mismatches, 0);
    EXPECT_EQ(SOCKPOOL_CloseTcpConn(client.id), 0);
    EXPECT_TRUE(WaitFor([&] { return client.frees == 1; }));

    // A negative count is still refused.
    ASSERT_EQ(SOCKPOOL_StopSockPool(), 0);
    // Only meaningful after the stop: with a pool running, the start would return 1 whatever its
    // arguments.
    EXPECT_EQ(SOCKPOOL_StartSockPool(4, -1), 1);
}

TEST_F(SockPoolTest, LimitsAndRefusals)
{
    Restart(2, 3);
    EXPECT_EQ(SOCKPOOL_StartSockPool(2, 3), 1);

    // Buffers: three, then none; a freed one comes back.
    SOCKPOOL_NETIO buffers[4]{};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(SOCKPOOL_GetNetIOBuffer(&buffers[i]), 0);
        EXPECT_NE(buffers[i].pData, nullptr);
        EXPECT_GE(buffers[i].uiSize, 16u * 1024u);
    }
    EXPECT_EQ(SOCKPOOL_GetNetIOBuffer(&buffers[3]), 1);
    // Keeps the descriptor as it was before the free, so the second free tests the pool's own
    // record and not a field cleared in the caller's struct.
    SOCKPOOL_NETIO copy = buffers[0];
    EXPECT_EQ(SOCKPOOL_FreeNetIOBuffer(&buffers[0]), 0);
    EXPECT_EQ(SOCKPOOL_FreeNetIOBuffer(&copy), 1);
    // The right address without the pool's reserved value is not enough to free a buffer.
    SOCKPOOL_NETIO madeUp{};
    madeUp.pData = copy.pData;
    EXPECT_EQ(SOCKPOOL_FreeNetIOBuffer(&madeUp), 1);
    EXPECT_EQ(SOCKPOOL_FreeNetIOBuffer(nullptr), 1);
    EXPECT_EQ(SOCKPOOL_GetNetIOBuffer(&buffers[3]), 0);

    // Ids: two at most; an unbound one closes with one free callback.
    Tracker a, b, c;
    ASSERT_EQ(SOCKPOOL_OpenConnect(&a.id), 0);
    ASSERT_EQ(SOCKPOOL_OpenConnect(&b.id), 0);
    EXPECT_NE(a.id, 0u);
    EXPECT_NE(a.id, b.id);
    // TCP ids and UDP endpoints share one limit, so both kinds of open are refused while a and b
    // exist.
    EXPECT_EQ(SOCKPOOL_OpenConnect(&c.id), 1);
    EXPECT_EQ(SOCKPOOL_OpenUdpListen(&c.id), 1);
    Register(a);
    Register(b);

    // Sends on an unbound id, empty or oversized buffers are refused.
    buffers[1].uiLength = 10;
    // Each refused send leaves the buffer with the test, which is why the same one can be used
    // again below.
    EXPECT_EQ(SOCKPOOL_SendTcpData(a.id, &buffers[1]), 1);
    EXPECT_EQ(SOCKPOOL_SendTcpData(0, &buffers[1]), 1);

    // A socket that is not a connected stream is refused; the id stays open.
    Fd udp = loopback::BoundSocket(SOCK_DGRAM, false);
    EXPECT_EQ(SOCKPOOL_BindTcpConn(a.id, -1), 1);
    EXPECT_EQ(SOCKPOOL_BindTcpConn(a.id, udp.Get()), 1);
    EXPECT_EQ(SOCKPOOL_CloseUdpListen(a.id), 1);
    EXPECT_EQ(SOCKPOOL_CloseConnect(a.id), 0);
    EXPECT_EQ(SOCKPOOL_CloseConnect(0), 1);
    // The limit is 2, so c can only be opened once a is gone; the free callback is the sign for
    // that.
    ASSERT_TRUE(WaitFor([&] { return a.frees == 1; }));
    ASSERT_EQ(SOCKPOOL_OpenConnect(&c.id), 0);
    // A new id differs from the one just freed, so a late call with the old id cannot reach the
    // new connection.
    EXPECT_NE(c.id, a.id);
    EXPECT_EQ(SOCKPOOL_CloseConnect(a.id), 1);
    EXPECT_EQ(SOCKPOOL_SetConnFreeConnectCB(a.id, OnFree, &a), 1);

    Fd listener = loopback::BoundSocket(SOCK_STREAM, true);
    const int connected = ConnectTo(loopback::LocalPort(listener.Get()));
    ASSERT_GE(connected, 0);
    ASSERT_EQ(SOCKPOOL_BindTcpConn(b.id, connected), 0); // the pool owns it now
    // A bound id takes no second socket, and udp stays with its owner here.
    EXPECT_EQ(SOCKPOOL_BindTcpConn(b.id, udp.Get()), 1);
    buffers[1].uiLength = 0;
    EXPECT_EQ(SOCKPOOL_SendTcpData(b.id, &buffers[1]), 1);
    buffers[1].uiLength = buffers[1].uiSize + 1;
    EXPECT_EQ(SOCKPOOL_SendTcpData(b.id, &buffers[1]), 1);
    // A buffer the pool took cannot be freed again by the caller.
    buffers[1].uiLength = 10;
    SOCKPOOL_NETIO taken = buffers[1];
    EXPECT_EQ(SOCKPOOL_SendTcpData(b.id, &buffers[1]), 0);
    // The copy still describes the buffer, but the pool has taken it, so it cannot be queued
    // twice.
    EXPECT_EQ(SOCKPOOL_SendTcpData(b.id, &taken), 1);
    EXPECT_TRUE(WaitFor([&] { return b.completes == 1; }));
    EXPECT_EQ(SOCKPOOL_FreeNetIOBuffer(&taken), 1);

    // A stopped pool refuses everything, its buffers included.
    ASSERT_EQ(SOCKPOOL_StopSockPool(), 0);
    // Checked without waiting: the stop returns only after the open ids have had their free
    // callbacks.
    EXPECT_EQ(b.frees, 1);
    EXPECT_EQ(c.frees, 0); // no callbacks were registered for c
    EXPECT_EQ(SOCKPOOL_StopSockPool(), 1);
    EXPECT_EQ(SOCKPOOL_GetNetIOBuffer(&madeUp), 1);
    EXPECT_EQ(SOCKPOOL_OpenConnect(&c.id), 1);
    ASSERT_EQ(SOCKPOOL_StartSockPool(2, 3), 0);
    // This buffer was never given back to the earlier pool. The new pool has the same limits, yet
    // it refuses the old descriptor.
    EXPECT_EQ(SOCKPOOL_FreeNetIOBuffer(&buffers[2]), 1);
    EXPECT_EQ(SOCKPOOL_StartSockPool(0, 3), 1);
}

TEST_F(SockPoolTest, StopFreesEveryOpenIdOnce)
{
    PeerServer server(Echo);
    std::vector<std::unique_ptr<Tracker>> trackers;
    // A callback cannot stop the pool it runs on.
    std::atomic<int> stopFromCallback{-1};
    for (int k = 0; k < 5; ++k) {
        trackers.push_back(std::make_unique<Tracker>());
        if (k == 0)
            trackers.back()->onRecv = [&](Tracker&, const SOCKPOOL_NETIO&, uint32_t) { stopFromCallback = SOCKPOOL_StopSockPool(); };
        ASSERT_TRUE(Attach(*trackers.back(), ConnectTo(server.Port())));
        // The echo of these 100 bytes is what triggers the receive callback that tries to stop the
        // pool.
        ASSERT_TRUE(SendPiece(trackers.back()->id, k, 0, 100));
    }
    for (int k = 0; k < 2; ++k) {
        trackers.push_back(std::make_unique<Tracker>());
        ASSERT_EQ(SOCKPOOL_OpenUdpListen(&trackers.back()->id), 0);
        Register(*trackers.back());
    }
    // An id that is opened but never bound, so the stop meets bound TCP, UDP and unbound ids
    // together.
    trackers.push_back(std::make_unique<Tracker>());
    ASSERT_EQ(SOCKPOOL_OpenConnect(&trackers.back()->id), 0);
    Register(*trackers.back());

    // The test's own stop must not come before the callback has tried; -1 means it has not run
    // yet.
    ASSERT_TRUE(WaitFor([&] { return stopFromCallback != -1; }));
    EXPECT_EQ(stopFromCallback, 1);

    ASSERT_EQ(SOCKPOOL_StopSockPool(), 0);
    for (auto& t : trackers) {
        EXPECT_EQ(t->frees, 1);
        // The peers are still connected, so the stop counts as a close and not as a loss.
        EXPECT_EQ(t->disconnects, 0);
        EXPECT_EQ(t->overlaps, 0);
    }
    std::this_thread::sleep_for(50ms);
    for (auto& t : trackers)
        EXPECT_EQ(t->afterFree, 0);
    EXPECT_EQ(SOCKPOOL_CloseTcpConn(trackers[0]->id), 1);
}

} // namespace
