// The web download to a file against the loopback platform server's web
// routes: notices posted to a message target in order, the file replaced only
// when the whole length arrived, and a stop while bytes are missing.
#include "base/function_ref.h"
#include "controls/window/messaging.h"
#include "controls/window/target_registry.h"
#include "tarvenor/shell/services/http_down.h"
#include "testsupport/eventually.h"
#include "testsupport/file_bytes.h"
#include "testsupport/temp_folder.h"
#include "tools/platform-sim/http_server.h"
#include "tools/platform-sim/platform_sim.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace http_down_test {

namespace {

// Runs downloads over the loopback connection: a test gives the server an answer, CHttpDown
// fetches it on its own thread, and NoticeTarget collects the notices while the test dispatches
// messages. A notice of kind 2 carries the announced length, kind 0 the bytes received so far, and
// kind 1 ends the download with 2 for success or 0 for failure. Tests wait for the end before they
// read the file, and clear the notices before reusing the object, or the earlier end would be
// taken for the new one.
constexpr uint32_t kNoticeMessage = 0x1406;
constexpr const char* kTarget = "/product/orvex/install/logo.ini";

using Notice = std::pair<int, int64_t>; // kind, value

class NoticeTarget : public wnd::IMessageTarget {
public:
    // Registration yields the id that notices are posted to. The destructor withdraws it, so the
    // id does not outlive the object it stands for.
    NoticeTarget() : id(wnd::RegisterTarget(this)) {}
    ~NoticeTarget() { wnd::UnregisterTarget(id); }
    LRESULT ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) override
    {
        if (msg == kNoticeMessage)
            notices.emplace_back(static_cast<int>(wParam), static_cast<int64_t>(lParam));
        return 0;
    }
    void ReceiveHeldTimer(uint32_t) override {}

    // Delivers the posted notices until they reach the state (20 s at most).
    bool Has(CFunctionRef<bool(const std::vector<Notice>&)> state)
    {
        // Messages are dispatched before each look at the list, because a posted notice arrives
        // only through dispatching; waiting alone would never see it.
        return Eventually([&] {
            wnd::DispatchPendingMessages();
            return state(notices);
        });
    }
    // The test for an empty list must come first, since back() on an empty vector is undefined.
    bool Ended() { return Has([](const std::vector<Notice>& n) { return !n.empty() && n.back().first == 1; }); }

    const wnd::TargetId id;
    std::vector<Notice> notices;
};

// Each byte depends on its position, so lost, repeated or swapped blocks show up in a comparison.
// Steps of 7 alone would repeat after 26 bytes; i / 251 shifts the sequence once more every 251
// bytes. Byte 0 is 'a', byte 1 is 'h', and byte 251 is (1757 + 1) % 26 = 16, which is 'q'.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return bytes;
}

class HttpDownTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_sim.Start());
        ASSERT_FALSE(m_dir.Path().empty());
        m_down.SetNotify(m_target.id, kNoticeMessage);
        // What the operator had before: a failed download leaves it.
        std::ofstream(File(), std::ios::binary) << "[logo]\r\nold=1\r\n";
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_sim.DirectoryPort()) + kTarget; }
    std::string File() const { return m_dir.File("logo.ini"); }
    void Serve(sim::HttpAnswer answer) { m_sim.Http().SetRoute(kTarget, std::move(answer)); }
    // The last argument is the host that may be asked; it has to agree with the one in the URL, or
    // the download fails without a connection.
    int Start() { return m_down.Start(Url(), File(), "127.0.0.1"); }

    // Nothing but the target in the folder: no temporary file stays behind.
    void ExpectOnlyTheFile() const { EXPECT_EQ(m_dir.Entries(), std::vector<std::string>{"logo.ini"}); }

    sim::PlatformSim m_sim;
    TempFolder m_dir;
    NoticeTarget m_target;
    // Declared last and so destroyed first, while the message target, the folder and the server it
    // works with still exist.
    CHttpDown m_down;
};

TEST_F(HttpDownTest, WholeFileArrivesWithStartProgressInOrderAndEnd)
{
    const std::string body = Pattern(200 * 1024);
    sim::HttpAnswer answer;
    answer.body = body;
    // 200 KiB in pieces of 32 KiB makes six full pieces and one of 8 KiB.
    answer.splitBytes = 32 * 1024; // several reads
    Serve(answer);
    ASSERT_EQ(Start(), 1);
    ASSERT_TRUE(m_target.Ended());

    const std::vector<Notice>& n = m_target.notices;
    ASSERT_GE(n.size(), 4u);
    EXPECT_EQ(n.front(), Notice(2, static_cast<int64_t>(body.size())));
    EXPECT_EQ(n.back(), Notice(1, 2));
    int64_t last = 0;
    // Looks at the notices between the first and the last. Their values are running totals, so
    // they must rise strictly and finish at the body's size.
    for (size_t i = 1; i + 1 < n.size(); ++i) {
        EXPECT_EQ(n[i].first, 0) << i;
        EXPECT_GT(n[i].second, last) << i;
        last = n[i].second;
    }
    EXPECT_EQ(last, static_cast<int64_t>(body.size()));
    EXPECT_GE(n.size(), 2u + 3u) << "one progress notice per block";
    EXPECT_EQ(ReadFileBytes(File()), body);
    ExpectOnlyTheFile();

    // The same object fetches again once the first download has ended.
    m_target.notices.clear();
    answer.body = "[logo]\r\nnew=2\r\n";
    answer.splitBytes = 0;
    Serve(answer);
    ASSERT_EQ(Start(), 1);
    ASSERT_TRUE(m_target.Ended());
    EXPECT_EQ(m_target.notices.back(), Notice(1, 2));
    EXPECT_EQ(ReadFileBytes(File()), "[logo]\r\nnew=2\r\n");
}

// Every failure ends (1, 0) and leaves the operator's file as it was.
TEST_F(HttpDownTest, FailuresEndWithoutTouchingTheFile)
{
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n";
    struct Case {
        const char* name;
        sim::HttpAnswer answer;
        bool started; // (2, 5000) came before the end
    };
    sim::HttpAnswer notFound;
    notFound.status = 404;
    notFound.reason = "Not Found";
    notFound.body = "missing";
    sim::HttpAnswer cut;
    cut.raw = head + Pattern(1200);
    // The connection closes once the 1200 body bytes are out, 3800 short of the announced 5000.
    cut.closeAfterBytes = cut.raw.size();
    sim::HttpAnswer noLength;
    // With no Content-Length a complete body cannot be told from a cut one, so this fails before a
    // start notice, even though the text itself arrives whole.
    noLength.raw = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n[logo]\r\n";
    noLength.closeAfterBytes = noLength.raw.size();
    sim::HttpAnswer emptyBody;
    emptyBody.body.clear();
    sim::HttpAnswer closed;
    closed.closeAtOnce = true;
    const std::vector<Case> cases = {
        {"404", notFound, false},
        {"cut mid-body", cut, true},
        {"no length", noLength, false},
        {"length 0", emptyBody, false},
        {"closed unanswered", closed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_target.notices.clear();
        Serve(c.answer);
        ASSERT_EQ(Start(), 1);
        ASSERT_TRUE(m_target.Ended());
        const std::vector<Notice>& n = m_target.notices;
        EXPECT_EQ(n.back(), Notice(1, 0));
        if (c.started) {
            EXPECT_EQ(n.front(), Notice(2, 5000));
            // The 1200 bytes that did arrive give at least one progress notice between start and
            // end.
            EXPECT_GE(n.size(), 3u);
        } else {
            EXPECT_EQ(n.size(), 1u) << "no start or progress notices";
        }
        EXPECT_EQ(ReadFileBytes(File()), "[logo]\r\nold=1\r\n");
        ExpectOnlyTheFile();
    }
}

TEST_F(HttpDownTest, OtherHostsAreNotAsked)
{
    // The route does have an answer, so a request that slipped through would not fail for lack of
    // one.
    Serve(sim::HttpAnswer{});
    const int before = m_sim.Http().Connections();
    ASSERT_EQ(m_down.Start(Url(), File(), "platform.example"), 1);
    ASSERT_TRUE(m_target.Ended());
    EXPECT_EQ(m_target.notices, (std::vector<Notice>{{1, 0}}));
    EXPECT_EQ(m_sim.Http().Connections(), before);
    EXPECT_EQ(ReadFileBytes(File()), "[logo]\r\nold=1\r\n");
}

// A server that announces 100000 bytes, sends 300 and goes silent: Stop
// ends the download with (1, 0) and waits for its thread.
TEST_F(HttpDownTest, StopWhileBytesAreMissing)
{
    sim::HttpAnswer stalled;
    // No closing point is set, so the connection stays open and the download keeps waiting for the
    // other 99700 bytes.
    stalled.raw = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + Pattern(300);
    Serve(stalled);
    ASSERT_EQ(Start(), 1);
    ASSERT_TRUE(m_target.Has([](const std::vector<Notice>& n) { return n.size() >= 2; }));
    EXPECT_EQ(m_target.notices[0], Notice(2, 100000));
    EXPECT_EQ(m_target.notices[1], Notice(0, 300));
    EXPECT_EQ(Start(), 0) << "one download at a time";

    EXPECT_EQ(m_down.Stop(), 1);
    // The thread is already gone when Stop returns, so nothing can still write while the file and
    // folder are checked.
    EXPECT_FALSE(m_down.IsThreadRunning());
    // The end notice was posted and still has to be dispatched, even though the download itself is
    // over.
    ASSERT_TRUE(m_target.Ended());
    EXPECT_EQ(m_target.notices.back(), Notice(1, 0));
    EXPECT_EQ(ReadFileBytes(File()), "[logo]\r\nold=1\r\n");
    ExpectOnlyTheFile();
}

TEST_F(HttpDownTest, MissingFolderFailsBeforeAsking)
{
    Serve(sim::HttpAnswer{});
    const int before = m_sim.Http().Connections();
    // The folder "gone" was not created, so the file has no place to go. This failure too is
    // reported by a notice and not by Start's result.
    ASSERT_EQ(m_down.Start(Url(), m_dir.File("gone/logo.ini"), "127.0.0.1"), 1);
    ASSERT_TRUE(m_target.Ended());
    EXPECT_EQ(m_target.notices, (std::vector<Notice>{{1, 0}}));
    EXPECT_EQ(m_sim.Http().Connections(), before);
}

} // namespace

} // namespace http_down_test
