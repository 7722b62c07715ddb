// The bounded HTTP GET watched by an observer, against the loopback
// platform server's web routes: the head with its length, every block, and
// a stop asked while the server is silent.
#include "libdeskbase/settings/http_get.h"
#include "tools/platform-sim/http_server.h"
#include "tools/platform-sim/platform_sim.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace http_get_observer_test {

namespace {

// Runs HttpGetBounded against a platform server in the same test and watches what its observer is
// told. Each test puts one answer on the route, hooks the callbacks it needs and then makes a
// blocking GET. A callback that returns false, or stopRequested returning true, ends the transfer
// as kHttpGetStopped, and the caller's body then stays empty. Only a transfer that runs to its end
// hands the bytes over.
constexpr const char* kTarget = "/product/orvex/install/logo.ini";

class HttpGetObserverTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_sim.Start()); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_sim.DirectoryPort()) + kTarget; }
    void Serve(sim::HttpAnswer answer) { m_sim.Http().SetRoute(kTarget, std::move(answer)); }

    sim::PlatformSim m_sim;
};

TEST_F(HttpGetObserverTest, HeadThenEveryBlockInOrder)
{
    sim::HttpAnswer answer;
    answer.body = std::string(100 * 1024, 'x');
    // 100 KB in pieces of 25 KB makes four sends, hence at least four body calls below. The
    // network may split them further, so the exact number is left open.
    answer.splitBytes = 25 * 1024;
    Serve(answer);

    std::vector<std::pair<long, long long>> heads;
    std::vector<size_t> received;
    deskbase::HttpGetObserver observer;
    observer.onHead = [&](long status, long long length) {
        heads.emplace_back(status, length);
        return true;
    };
    observer.onBody = [&](size_t bytes) {
        received.push_back(bytes);
        return true;
    };
    observer.stopRequested = [] { return false; };
    std::string body;
    long status = 0;
    ASSERT_EQ(deskbase::HttpGetBounded(Url(), "127.0.0.1", {}, body, &status, observer), deskbase::kHttpGetOk);
    EXPECT_EQ(body, answer.body);
    // Exactly one head is reported, with the announced length of 102400 bytes.
    EXPECT_EQ(heads, (std::vector<std::pair<long, long long>>{{200, 100 * 1024}}));
    ASSERT_GE(received.size(), 4u);
    // onBody gets the running total, not the size of the block: the values must rise strictly and
    // end at the full length.
    for (size_t i = 1; i < received.size(); ++i)
        EXPECT_GT(received[i], received[i - 1]);
    EXPECT_EQ(received.back(), answer.body.size());
}

TEST_F(HttpGetObserverTest, RefusedHeadStopsBeforeTheBody)
{
    sim::HttpAnswer notFound;
    notFound.status = 404;
    notFound.reason = "Not Found";
    notFound.body = "missing";
    Serve(notFound);
    int bodies = 0;
    deskbase::HttpGetObserver observer;
    // Returning false for the 404 ends the transfer, yet the status is still handed to the caller.
    observer.onHead = [](long status, long long) { return status == 200; };
    // Counts the call and is true each time, so this callback could never be what stopped the
    // transfer.
    observer.onBody = [&](size_t) { return ++bodies > 0; };
    std::string body;
    long status = 0;
    EXPECT_EQ(deskbase::HttpGetBounded(Url(), "127.0.0.1", {}, body, &status, observer), deskbase::kHttpGetStopped);
    EXPECT_EQ(status, 404);
    EXPECT_EQ(bodies, 0);
    EXPECT_TRUE(body.empty());
}

// The server announces more than it sends and goes silent: the stop asked
// meanwhile ends the transfer long before the time limit.
TEST_F(HttpGetObserverTest, StopWhileTheServerIsSilent)
{
    sim::HttpAnswer stalled;
    // Sent as it stands: 5000 bytes announced, 100 delivered, so the client is left waiting for
    // 4900 that never come.
    stalled.raw = "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + std::string(100, 'y');
    Serve(stalled);
    // Atomic, so the test holds whichever thread the callbacks run on.
    std::atomic<bool> stop{false};
    deskbase::HttpGetObserver observer;
    observer.onBody = [&](size_t bytes) {
        // The total reaches 100 even if those bytes arrive in several pieces, and only then is the
        // stop asked.
        if (bytes >= 100)
            stop = true;
        return true;
    };
    observer.stopRequested = [&] { return stop.load(); };
    deskbase::HttpGetLimits limits;
    // Twice the 30 seconds allowed below, so finishing in time cannot be the work of the time
    // limit.
    limits.totalTimeoutMs = 60000;
    std::string body;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(deskbase::HttpGetBounded(Url(), "127.0.0.1", limits, body, nullptr, observer),
              deskbase::kHttpGetStopped);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    // The 100 bytes that did arrive are dropped, not handed out as a partial body.
    EXPECT_TRUE(body.empty());
}

} // namespace

} // namespace http_get_observer_test
