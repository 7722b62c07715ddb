// The download server on the directory port, over a raw TCP client: which
// requests it takes, the order of its answers and its faults.
#include "base/download_records.h"
#include "base/net_head.h"
#include "tools/platform-sim/directory_server.h"
#include "tools/platform-sim/download_server.h"
#include "tools/platform-sim/platform_sim.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace {

using sim::DownloadReply;
using namespace std::chrono_literals;

// Sends hand-built requests to a simulated platform's directory port over a raw socket and checks
// the bytes that come back. Request() opens a fresh connection, sends one request and gathers an
// Exchange, whose Head() and Payload() cut the reply apart. The tests script the server through
// Downloads() before they send, so the order of requests decides which scripted reply is used up.
// The fixture builds and starts a new platform for each test, so scripts and Served() counts do
// not carry over.
constexpr int kDownloadReplyWaitMs = 10000;

// What one connection brought back: every byte until the server closed
// (or went quiet for waitMs), and whether it closed.
struct Exchange {
    std::vector<uint8_t> bytes;
    bool closed = false;

    // The outcome of NetHeadRead is not passed on, so a test that must tell a short reply from a
    // real header compares bytes.size() with kNetHeadSize first.
    _tagNetHead Head() const
    {
        _tagNetHead head{};
        NetHeadRead(bytes.data(), bytes.size(), head);
        return head;
    }
    // A reply of just a header, or less, gives an empty payload; the size test keeps begin() +
    // kNetHeadSize inside the vector.
    std::vector<uint8_t> Payload() const
    {
        return bytes.size() > kNetHeadSize ? std::vector<uint8_t>(bytes.begin() + kNetHeadSize, bytes.end())
                                           : std::vector<uint8_t>{};
    }
};

Exchange Request(uint16_t port, uint8_t type, uint16_t command, const std::vector<uint8_t>& body = {},
                 int waitMs = kDownloadReplyWaitMs)
{
    _tagNetHead head{};
    // The length field covers header and body: a body of 4 bytes announces kNetHeadSize + 4.
    NetHeadInit(head, type, command, static_cast<uint32_t>(kNetHeadSize + body.size()), "sess", 0);
    // The header goes out as raw struct bytes, so the announced length holds only while
    // sizeof(_tagNetHead) equals kNetHeadSize.
    std::vector<uint8_t> request(sizeof(head));
    std::memcpy(request.data(), &head, sizeof(head));
    request.insert(request.end(), body.begin(), body.end());

    Exchange out;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    // A failed connect or a partial send skips the loop and returns no bytes with closed false.
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // end the test program.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            // The wait starts anew after every chunk, so waitMs bounds the silence between chunks,
            // not the whole exchange. Running out of time leaves closed false.
            if (::poll(&p, 1, waitMs) <= 0)
                break;
            uint8_t buffer[4096];
            const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
            // 0 is an orderly close by the server; an error such as a reset counts as closed too.
            if (got <= 0) {
                out.closed = true;
                break;
            }
            out.bytes.insert(out.bytes.end(), buffer, buffer + got);
        }
    }
    ::close(fd);
    return out;
}

class DownloadServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sim.Start()); }

    uint16_t Port() { return sim.DirectoryPort(); }
    sim::DownloadServer& Downloads() { return sim.Downloads(); }

    sim::PlatformSim sim{sim::SimOptions{.vehicles = 1}};
};

TEST_F(DownloadServerTest, TakesTypeTwoButTheStatusPollAndTypeSix)
{
    // ServesTcp decides from the header alone, so these checks need no connection.
    auto head = [](uint8_t type, uint16_t command) {
        _tagNetHead h{};
        NetHeadInit(h, type, command, kNetHeadSize, nullptr, 0);
        return h;
    };
    EXPECT_TRUE(Downloads().ServesTcp(head(2, 32)));
    EXPECT_TRUE(Downloads().ServesTcp(head(2, 58)));
    EXPECT_FALSE(Downloads().ServesTcp(head(2, 13)));
    EXPECT_TRUE(Downloads().ServesTcp(head(6, 3)));
    EXPECT_TRUE(Downloads().ServesTcp(head(6, 1000)));
    EXPECT_FALSE(Downloads().ServesTcp(head(4, 1)));
    EXPECT_FALSE(Downloads().ServesTcp(head(1, 19)));
}

TEST_F(DownloadServerTest, AnswersQueuedThenStandingThenProviderThenDefault)
{
    // Set before the standing reply on purpose: a provider set after it would replace it, as the
    // end of this test shows, and the third answer would be 2 instead of 9.
    Downloads().SetProvider(6, 88, [](const _tagNetHead&, const std::vector<uint8_t>& payload) {
        DownloadReply reply;
        reply.result = 2;
        reply.payload = payload;   // echoes the request body
        return reply;
    });
    Downloads().SetReply(6, 88, DownloadReply{.result = 9});
    Downloads().QueueReplies(6, 88, {DownloadReply{.result = 7}, DownloadReply{.result = 8, .payload = {1, 2, 3}}});

    const std::vector<uint8_t> body{5, 6};
    std::vector<int> results;
    Exchange last;
    // The queue gives 7, then 8 with its payload; the third request finds it empty and gets the
    // standing 9.
    for (int i = 0; i < 3; ++i) {
        last = Request(Port(), 6, 88, body);
        ASSERT_GE(last.bytes.size(), kNetHeadSize);
        results.push_back(last.Head().ucResult);
        if (i == 1) {
            EXPECT_EQ(last.Payload(), (std::vector<uint8_t>{1, 2, 3}));
        }
    }
    EXPECT_EQ(results, (std::vector<int>{7, 8, 9}));

    // Without scripts the provider answers again; without it, the default.
    Downloads().ClearScripts();
    last = Request(Port(), 6, 88, body);
    EXPECT_EQ(last.Head().ucResult, 2);
    EXPECT_EQ(last.Payload(), body);
    Downloads().SetProvider(6, 88, nullptr);
    last = Request(Port(), 6, 88, body);
    EXPECT_EQ(last.Head().ucResult, 0);
    EXPECT_EQ(last.Payload(), std::vector<uint8_t>(4, 0));
    // Three scripted answers, one from the provider and one default: all of them count.
    EXPECT_EQ(Downloads().Served(6, 88), 5u);

    // A provider set later replaces a standing reply.
    Downloads().SetReply(6, 88, DownloadReply{.result = 9});
    Downloads().SetProvider(6, 88, [](const _tagNetHead&, const std::vector<uint8_t>&) {
        return DownloadReply{.result = 4};
    });
    EXPECT_EQ(Request(Port(), 6, 88).Head().ucResult, 4);
}

TEST_F(DownloadServerTest, DefaultIsAnEmptyListOfTheKindsShapeWithTheReplyCommand)
{
    struct Case {
        uint8_t type;
        uint16_t command;
        // Zero bytes expected after the header.
        size_t payload;
    };
    // Kinds neither the fleet, the fence store nor the map objects serve
    // (the fleet answers the reminders, 6/90: fleet_reminders_test.cpp); the
    // offline store answers a short 6/72 and 6/74 with the same empty shapes
    // and refuses a short 6/86 (offline_store_test.cpp); the download tasks
    // answer 6/82 and 6/84.
    const Case cases[] = {{6, 56, 4}, {6, 60, 4}, {6, 72, 4}, {6, 74, 0}, {6, 68, 0}, {6, 96, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const Exchange reply = Request(Port(), c.type, c.command, {1, 2, 3, 4});
        ASSERT_GE(reply.bytes.size(), kNetHeadSize);
        const _tagNetHead head = reply.Head();
        EXPECT_EQ(head.ucType, c.type);
        // A reply carries the request's command plus one: 56 is answered by 57.
        EXPECT_EQ(head.usCommand, c.command + 1);
        EXPECT_EQ(head.ucResult, 0);
        EXPECT_EQ(head.uiLength, reply.bytes.size());
        EXPECT_EQ(reply.Payload(), std::vector<uint8_t>(c.payload, 0));
        EXPECT_EQ(std::string(head.szSession), "sess");
        EXPECT_TRUE(reply.closed);   // one request, one reply
    }
}

TEST_F(DownloadServerTest, FaultsSpoilTheReply)
{
    const std::vector<uint8_t> payload{9, 9, 9, 9};

    Downloads().QueueReplies(6, 64, {DownloadReply{.payload = payload, .fault = DownloadReply::Fault::WrongCommand}});
    Exchange reply = Request(Port(), 6, 64);
    // The right reply command is 65; the fault adds 100 and leaves the payload whole.
    EXPECT_EQ(reply.Head().usCommand, 65 + 100);
    EXPECT_EQ(reply.Payload(), payload);

    Downloads().QueueReplies(6, 64, {DownloadReply{.payload = payload, .fault = DownloadReply::Fault::WrongType}});
    reply = Request(Port(), 6, 64);
    EXPECT_EQ(reply.Head().ucType, 16);
    EXPECT_EQ(reply.Head().usCommand, 65);

    Downloads().QueueReplies(6, 64, {DownloadReply{.payload = payload, .fault = DownloadReply::Fault::ShortBody}});
    reply = Request(Port(), 6, 64);
    EXPECT_EQ(reply.bytes.size(), kNetHeadSize + payload.size());
    // The header promises 20 payload bytes, 4 arrive, and then the connection closes.
    EXPECT_EQ(reply.Head().uiLength, kNetHeadSize + payload.size() + 16);
    EXPECT_TRUE(reply.closed);

    Downloads().QueueReplies(6, 64, {DownloadReply{.fault = DownloadReply::Fault::Close}});
    reply = Request(Port(), 6, 64);
    EXPECT_TRUE(reply.bytes.empty());
    EXPECT_TRUE(reply.closed);

    // Silent: nothing comes and the connection stays open.
    Downloads().QueueReplies(6, 64, {DownloadReply{.fault = DownloadReply::Fault::Silent}});
    // This exchange can end only by running out of time, so it waits 300 ms instead of the default
    // ten seconds.
    reply = Request(Port(), 6, 64, {}, 300);
    EXPECT_TRUE(reply.bytes.empty());
    EXPECT_FALSE(reply.closed);

    // A delay holds the reply back; it still comes.
    Downloads().QueueReplies(6, 64, {DownloadReply{.result = 3, .delay = 200ms}});
    reply = Request(Port(), 6, 64);
    EXPECT_EQ(reply.Head().ucResult, 3);
    // Six requests were sent; the closed and the silent one count although they brought no bytes.
    EXPECT_EQ(Downloads().Served(6, 64), 6u);
}

} // namespace
