// HTTP commands through the exports against the platform simulator's HTTP
// side of the directory port.
#include "libsvrlink/login/dir_login.h"
#include "libsvrlink/svrlink.h"
#include "libsvrlink/session/retry_count.h"
#include "libsvrlink/tests/session_fixture.h"
#include "platform/tick_clock.h"
#include "tools/platform-sim/http_server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace {

using namespace session_test;

// The tests prepare the simulator's answers, run a command through the exports and compare the
// reported code and body, and often the simulator's request log, with what they expect. Results
// reach the test through HttpResultLog, whose Callback stores them and wakes WaitCount. Run covers
// the plain case of one command and one result; tests that restart, stop early or move the clock
// drive the handle themselves. The server address and the retry count outlive a single handle, so
// the fixture sets the address before each test and resets both afterwards.
struct HttpResult {
    // Starts at -1, a code no test expects, so a result that was never filled in can't pass for a
    // real one.
    int code = -1;
    // Empty when the callback got a null pointer, which the tests keep apart from a body of length
    // zero.
    std::optional<std::string> content;
};

// Shared by the test thread and the thread that delivers the callback, so every access to the
// results takes the mutex. A log must outlive the handle it is registered with, because the handle
// holds a bare pointer to it.
class HttpResultLog {
public:
    static void Callback(int code, const char* content, void* user)
    {
        auto* self = static_cast<HttpResultLog*>(user);
        std::lock_guard<std::mutex> guard(self->m_mutex);
        HttpResult r;
        r.code = code;
        // The text is copied here, so the log doesn't depend on the caller's buffer once the
        // callback returns.
        if (content != nullptr)
            r.content = content;
        self->m_results.push_back(r);
        self->m_cond.notify_all();
    }
    bool WaitCount(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition is checked before sleeping, so a result that came before the call still
        // counts. The count covers the log's whole life, and the answer is false if kWait runs out
        // first.
        return m_cond.wait_for(lock, kWait, [&] { return m_results.size() >= count; });
    }
    std::vector<HttpResult> All()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Returns a copy, so a test can look through it while further results arrive.
        return m_results;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<HttpResult> m_results;
};

class HttpCommandTest : public SimFixture {
protected:
    void SetUp() override
    {
        SimFixture::SetUp();
        ASSERT_EQ(SVRLINK_SetUserSvrInfo("127.0.0.1", DirPort()), 0);
    }
    void TearDown() override
    {
        // Some tests lower the retry count to 1; setting it to 2 here keeps that from reaching the
        // next test.
        SvrlinkSetRetryCount(2);
        CIDirLogin::DeleteInstance(); // forget the server set above
    }

    sim::HttpServer& Http() { return m_sim.Http(); }

    // Opens, starts and waits for the one result.
    HttpResult Run(const char* query, const char* body)
    {
        SVRLINK_MNHANDLE handle = nullptr;
        EXPECT_EQ(SVRLINK_MNOpenNormalCmd(&handle, "DEV1", query, body), 0);
        // A refused open has already failed the check above; the default result, code -1, spares
        // the caller a null handle.
        if (handle == nullptr)
            return {};
        HttpResultLog log;
        SVRLINK_MNSetNormalCmdCB(handle, &log, &HttpResultLog::Callback);
        EXPECT_EQ(SVRLINK_MNStartNormalCmd(handle), 0);
        EXPECT_TRUE(log.WaitCount(1));
        EXPECT_EQ(SVRLINK_MNStopNormalCmd(handle), 0);
        EXPECT_EQ(SVRLINK_MNCloseNormalCmd(handle), 0);
        // Read after Close, so a second callback for the same command would show up in the size
        // check.
        const std::vector<HttpResult> all = log.All();
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? HttpResult{} : all[0];
    }
};

TEST_F(HttpCommandTest, GetAndPostRequestsAreSentAsWrittenAndTheBodyComesBack)
{
    Http().QueueAnswers({sim::HttpAnswer{}, sim::HttpAnswer{}});
    HttpResult get = Run("DevIDNO=DEV1&Cmd=3", nullptr);
    EXPECT_EQ(get.code, 0);
    EXPECT_EQ(get.content, std::optional<std::string>("{\"result\":0}"));
    HttpResult post = Run("DevIDNO=DEV1", "a=1&b=2");
    EXPECT_EQ(post.code, 0);

    const std::vector<sim::HttpRequestRecord> requests = Http().Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The match is exact, including the space after HTTP/1.1.
    EXPECT_EQ(requests[0].requestLine, "GET /2/74?DevIDNO=DEV1&Cmd=3 HTTP/1.1 ");
    ASSERT_EQ(requests[0].headers.size(), 3u);
    // The date changes from run to run, so only the start of the header is compared.
    EXPECT_EQ(requests[0].headers[0].rfind("Date: ", 0), 0u);
    EXPECT_EQ(requests[0].headers[1], "Connection:Keep-Alive");
    EXPECT_EQ(requests[0].headers[2], "Version: Quinla6.14.0.1 20130731");
    EXPECT_EQ(requests[1].requestLine, "POST /2/74?DevIDNO=DEV1 HTTP/1.1 ");
    // The body a=1&b=2 is 7 bytes long. The header is searched for, so its place among the others
    // is left open.
    EXPECT_NE(std::find(requests[1].headers.begin(), requests[1].headers.end(), "Content-Length: 7"),
              requests[1].headers.end());
    EXPECT_EQ(requests[1].body, "a=1&b=2");
}

TEST_F(HttpCommandTest, RepliesMapToCodes)
{
    struct Case {
        const char* name;
        sim::HttpAnswer answer;
        HttpResult expect;
    };
    auto answer = [](int status, const char* reason, const char* body, bool length) {
        sim::HttpAnswer a;
        a.status = status;
        a.reason = reason;
        a.body = body;
        a.contentLength = length;
        return a;
    };
    sim::HttpAnswer noHttp;
    noHttp.raw = "HTTX/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    sim::HttpAnswer split = answer(200, "OK", "0123456789", true);
    // Pieces of 7 bytes are shorter than the status line, so the head as well as the body has to
    // be put together from several reads.
    split.splitBytes = 7;
    // Fills the 2480-byte buffer but for its last byte.
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 2438\r\n\r\n";
    sim::HttpAnswer fits;
    // The head is 41 bytes, so 2479 - 41 = 2438 bytes of filler, the very length the head
    // declares.
    fits.raw = head + std::string(2479 - head.size(), 'f');
    // A 404 gives code 1 but still hands over its body, a 200 without a length gives an empty
    // body, and a reply that doesn't start as HTTP gives code 6 and no body at all.
    const Case cases[] = {
        {"404 with a body", answer(404, "Not Found", "ab", true), {1, std::string("ab")}},
        {"200 without Content-Length", answer(200, "OK", "", false), {0, std::string()}},
        {"no HTTP/", noHttp, {6, std::nullopt}},
        {"split in pieces", split, {0, std::string("0123456789")}},
        {"reply that just fits", fits, {0, std::string(2438, 'f')}},
    };
    // Guards the number written in the head: if its text changes length, the declared 2438 no
    // longer matches the filler.
    ASSERT_EQ(head.size() + 2438, 2479u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Http().QueueAnswers({c.answer});
        const HttpResult r = Run("q=1", nullptr);
        EXPECT_EQ(r.code, c.expect.code);
        EXPECT_EQ(r.content, c.expect.content);
    }
}

TEST_F(HttpCommandTest, AReplyLongerThanTheBufferFailsWithoutWrapping)
{
    // As written the buffer started again from its beginning, so the tail
    // of a long reply could pass for a whole reply.
    const std::string inner = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    sim::HttpAnswer longReply;
    // The body adds up to the declared length: 2440 filler bytes, 40 for the inner reply and 520
    // more make 3000. With the 41-byte head in front, the inner reply begins at offset 2481, just
    // past the 2480-byte buffer.
    longReply.raw = "HTTP/1.1 200 OK\r\nContent-Length: 3000\r\n\r\n" + std::string(2440, 'x') + inner +
                    std::string(3000 - 2440 - inner.size(), 'y');
    // With a single try, the one queued answer decides the result.
    ASSERT_TRUE(SvrlinkSetRetryCount(1));
    Http().QueueAnswers({longReply});
    const HttpResult r = Run("q=1", nullptr);
    EXPECT_EQ(r.code, 6);
    EXPECT_FALSE(r.content.has_value());
}

TEST_F(HttpCommandTest, LineBreaksInTheQueryAreRefusedAtOpen)
{
    for (const char* query : {"a=1\r\nX-Injected: 1", "a=1\nb", "a\r"}) {
        SCOPED_TRACE(query);
        // A value other than null, so the check below proves that a refused open clears the
        // handle.
        SVRLINK_MNHANDLE handle = reinterpret_cast<SVRLINK_MNHANDLE>(1);
        EXPECT_EQ(SVRLINK_MNOpenNormalCmd(&handle, "DEV1", query, "body"), 1);
        EXPECT_EQ(handle, nullptr);
    }
    // A request too long for the buffer is refused rather than cut.
    SVRLINK_MNHANDLE handle = nullptr;
    // The query alone, at 2500 characters, is longer than the 2480-byte buffer.
    EXPECT_EQ(SVRLINK_MNOpenNormalCmd(&handle, "DEV1", std::string(2500, 'q').c_str(), nullptr), 1);
    EXPECT_EQ(handle, nullptr);
    // Line breaks in the body are the body's business.
    EXPECT_EQ(SVRLINK_MNOpenNormalCmd(&handle, "DEV1", "a=1", "line1\r\nline2"), 0);
    ASSERT_NE(handle, nullptr);
    // Closed without a start, which is allowed as well.
    EXPECT_EQ(SVRLINK_MNCloseNormalCmd(handle), 0);
}

TEST_F(HttpCommandTest, AStartAfterASuccessSendsAgain)
{
    Http().QueueAnswers({sim::HttpAnswer{}, sim::HttpAnswer{}});
    SVRLINK_MNHANDLE handle = nullptr;
    ASSERT_EQ(SVRLINK_MNOpenNormalCmd(&handle, "DEV1", "q=1", nullptr), 0);
    HttpResultLog log;
    SVRLINK_MNSetNormalCmdCB(handle, &log, &HttpResultLog::Callback);
    ASSERT_EQ(SVRLINK_MNStartNormalCmd(handle), 0);
    EXPECT_EQ(SVRLINK_MNStartNormalCmd(handle), 1) << "held until Stop";
    ASSERT_TRUE(log.WaitCount(1));
    // Stop clears the callback; set it again for the second run.
    EXPECT_EQ(SVRLINK_MNStopNormalCmd(handle), 0);
    SVRLINK_MNSetNormalCmdCB(handle, &log, &HttpResultLog::Callback);
    ASSERT_EQ(SVRLINK_MNStartNormalCmd(handle), 0);
    // The log is the same for both runs, so the second result brings the count to two.
    ASSERT_TRUE(log.WaitCount(2));
    EXPECT_EQ(SVRLINK_MNCloseNormalCmd(handle), 0);
    const std::vector<HttpResult> all = log.All();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].code, 0);
    EXPECT_EQ(all[1].code, 0) << "the tries of the first run were given back";
    EXPECT_EQ(Http().Requests().size(), 2u);
}

TEST_F(HttpCommandTest, AFailedRunUsesUpItsTries)
{
    ASSERT_TRUE(SvrlinkSetRetryCount(2));
    sim::HttpAnswer close;
    close.closeAtOnce = true;
    // Set as the standing answer and not queued, because each of the two tries has to meet it.
    Http().SetAnswer(close);
    SVRLINK_MNHANDLE handle = nullptr;
    ASSERT_EQ(SVRLINK_MNOpenNormalCmd(&handle, "DEV1", "q=1", nullptr), 0);
    HttpResultLog log;
    SVRLINK_MNSetNormalCmdCB(handle, &log, &HttpResultLog::Callback);
    ASSERT_EQ(SVRLINK_MNStartNormalCmd(handle), 0);
    // Two requests but one result: the failed first try isn't reported by itself.
    ASSERT_TRUE(log.WaitCount(1));
    EXPECT_EQ(Http().Requests().size(), 2u) << "one request per try";
    SVRLINK_MNStopNormalCmd(handle);
    SVRLINK_MNSetNormalCmdCB(handle, &log, &HttpResultLog::Callback);
    // The start is still accepted. That no tries are left is reported through the callback, as
    // code 1 without a body, and nothing is sent. Stop gives tries back only after a success.
    ASSERT_EQ(SVRLINK_MNStartNormalCmd(handle), 0);
    ASSERT_TRUE(log.WaitCount(2));
    EXPECT_EQ(SVRLINK_MNCloseNormalCmd(handle), 0);
    const std::vector<HttpResult> all = log.All();
    EXPECT_EQ(all[0].code, kSessionCodeLost);
    EXPECT_FALSE(all[0].content.has_value());
    EXPECT_EQ(all[1].code, 1);
    EXPECT_FALSE(all[1].content.has_value());
    EXPECT_EQ(Http().Requests().size(), 2u) << "no try left for the second run";
}

TEST_F(HttpCommandTest, ClosedMidReplyIsALostConnection)
{
    ASSERT_TRUE(SvrlinkSetRetryCount(1));
    sim::HttpAnswer cut;
    cut.body = std::string(100, 'b');
    // The connection ends after 60 bytes, before the 100-byte body can be complete.
    cut.closeAfterBytes = 60;
    Http().QueueAnswers({cut});
    const HttpResult r = Run("q=1", nullptr);
    EXPECT_EQ(r.code, kSessionCodeLost);
}

TEST_F(HttpCommandTest, UnreachableServerIsTriedRetryCountTimes)
{
    // A port nobody listens on.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so bind picks a free one; getsockname then reads it back, and closing the
    // socket leaves it without a listener.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    socklen_t size = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    // Replaces the simulator's address that SetUp stored.
    ASSERT_EQ(SVRLINK_SetUserSvrInfo("127.0.0.1", ntohs(address.sin_port)), 0);
    const HttpResult r = Run("q=1", nullptr);
    EXPECT_EQ(r.code, kSessionCodeNoServer);
    EXPECT_FALSE(r.content.has_value());
}

TEST_F(HttpCommandTest, ThirtySecondsOfSilenceEndTheExchange)
{
    ASSERT_TRUE(SvrlinkSetRetryCount(1));
    // Must be in place before the start, so that the exchange measures its silence on the manual
    // clock.
    platform::ScopedManualTicks ticks(1000);
    sim::HttpAnswer silent;
    silent.silent = true;
    Http().QueueAnswers({silent});
    SVRLINK_MNHANDLE handle = nullptr;
    ASSERT_EQ(SVRLINK_MNOpenNormalCmd(&handle, "DEV1", "q=1", nullptr), 0);
    HttpResultLog log;
    SVRLINK_MNSetNormalCmdCB(handle, &log, &HttpResultLog::Callback);
    ASSERT_EQ(SVRLINK_MNStartNormalCmd(handle), 0);
    // The request has to be out before the clock moves, or the advance could fall before the wait
    // for a reply begins.
    ASSERT_TRUE(Http().WaitFor([](const auto& r) { return !r.empty(); }));
    // One tick short of the 30000 limit. The real pause that follows gives a timeout that fires
    // too early the chance to show itself.
    ticks.Advance(29999);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(log.All().empty());
    ticks.Advance(1);
    ASSERT_TRUE(log.WaitCount(1));
    EXPECT_EQ(log.All()[0].code, kSessionCodeLost);
    EXPECT_EQ(SVRLINK_MNCloseNormalCmd(handle), 0);
}

TEST_F(HttpCommandTest, StopBeforeTheReplyCallsNothing)
{
    sim::HttpAnswer silent;
    silent.silent = true;
    Http().QueueAnswers({silent});
    SVRLINK_MNHANDLE handle = nullptr;
    ASSERT_EQ(SVRLINK_MNOpenNormalCmd(&handle, "DEV1", "q=1", nullptr), 0);
    HttpResultLog log;
    SVRLINK_MNSetNormalCmdCB(handle, &log, &HttpResultLog::Callback);
    ASSERT_EQ(SVRLINK_MNStartNormalCmd(handle), 0);
    // Makes sure that Stop interrupts an exchange already under way, not one that has yet to send.
    ASSERT_TRUE(Http().WaitFor([](const auto& r) { return !r.empty(); }));
    EXPECT_EQ(SVRLINK_MNStopNormalCmd(handle), 0);
    EXPECT_EQ(SVRLINK_MNCloseNormalCmd(handle), 0);
    EXPECT_TRUE(log.All().empty());
    // A null handle is refused with 1 and not followed.
    EXPECT_EQ(SVRLINK_MNStartNormalCmd(nullptr), 1);
    EXPECT_EQ(SVRLINK_MNCloseNormalCmd(nullptr), 1);
}

} // namespace
