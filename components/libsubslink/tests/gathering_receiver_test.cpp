// The subscription's batched reads over a loopback TCP link.
#include "components/libsubslink/gathering_receiver.h"

#include "base/sock.h"
#include "base/tests/loopback_peer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

using subslink::CGatheringReceiver;

constexpr int kWaitMs = 20000;
constexpr auto kDeadline = std::chrono::seconds(20);

// Our non-blocking end and the peer's accepted end.
struct TcpPair {
    loopback::Fd listener = loopback::BoundSocket(SOCK_STREAM, true);
    SOCKET client = INVALID_SOCKET;
    loopback::Fd peer;

    TcpPair()
    {
        if (SockConnectHost(client, "127.0.0.1", loopback::LocalPort(listener.Get()), kWaitMs) == 0)
            peer = loopback::Accept(listener.Get(), kWaitMs);
    }
    ~TcpPair() { SockClose(client); }
};

// A link whose peer writes records and whose receiver keeps what it read.
struct GatheredLink {
    // One record of the running push's sizes, its bytes telling where it is.
    void Write()
    {
        std::vector<uint8_t> record(records++ % 2 == 0 ? 120 : 568);
        for (size_t i = 0; i < record.size(); ++i)
            record[i] = static_cast<uint8_t>(records + i * 7);
        ASSERT_TRUE(loopback::WriteAll(pair.peer.Get(), record.data(), record.size()));
        sent.insert(sent.end(), record.begin(), record.end());
    }
    int Read(int waitMs = 100)
    {
        const int n = receiver.Receive(buffer.data(), static_cast<int>(buffer.size()), waitMs);
        if (n > 0)
            got.insert(got.end(), buffer.begin(), buffer.begin() + n);
        return n;
    }
    // Records back to back, each read at once, until the receiver gathers.
    void Flow()
    {
        const auto end = std::chrono::steady_clock::now() + kDeadline;
        while (!receiver.Gathering() && std::chrono::steady_clock::now() < end) {
            Write();
            ASSERT_GE(Read(), 0);
        }
        ASSERT_TRUE(receiver.Gathering());
    }
    // Reads until every sent byte arrived; false on a loss or the deadline.
    bool ReadAllSent()
    {
        const auto end = std::chrono::steady_clock::now() + kDeadline;
        while (got.size() < sent.size() && std::chrono::steady_clock::now() < end)
            if (Read() < 0)
                return false;
        return got.size() == sent.size();
    }

    TcpPair pair;
    CGatheringReceiver receiver{pair.client};
    std::vector<uint8_t> buffer = std::vector<uint8_t>(65536);
    std::vector<uint8_t> sent;
    std::vector<uint8_t> got;
    size_t records = 0;
};

TEST(GatheringReceiverTest, TailOfAFlowArrivesAloneAndALaterLoneRecordAtOnce)
{
    GatheredLink link;
    ASSERT_TRUE(link.pair.peer.Valid());
    ASSERT_NO_FATAL_FAILURE(link.Flow());
    // Less than a batch, then nothing more: the wait ends and reads it.
    for (int i = 0; i < 3; ++i)
        link.Write();
    ASSERT_TRUE(link.ReadAllSent());
    EXPECT_EQ(link.got, link.sent);

    // A pause returns the link to single records: one record wakes the next read.
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (link.receiver.Gathering() && std::chrono::steady_clock::now() < end)
        ASSERT_EQ(link.Read(), 0);
    ASSERT_FALSE(link.receiver.Gathering());
    link.Write();
    const int lone = static_cast<int>(link.sent.size() - link.got.size());
    EXPECT_EQ(link.Read(kWaitMs), lone);
    EXPECT_EQ(link.got, link.sent);
}

TEST(GatheringReceiverTest, PeersCloseIsReportedAfterTheBytesBeforeIt)
{
    for (const bool flowing : {false, true}) {
        SCOPED_TRACE(flowing ? "flowing" : "quiet");
        GatheredLink link;
        ASSERT_TRUE(link.pair.peer.Valid());
        if (flowing) {
            ASSERT_NO_FATAL_FAILURE(link.Flow());
        }
        link.Write();
        link.pair.peer.Reset();
        ASSERT_TRUE(link.ReadAllSent());
        EXPECT_EQ(link.got, link.sent);
        const auto end = std::chrono::steady_clock::now() + kDeadline;
        int n = 0;
        while ((n = link.Read()) == 0 && std::chrono::steady_clock::now() < end) {
        }
        EXPECT_EQ(n, -1);
    }
}

} // namespace
