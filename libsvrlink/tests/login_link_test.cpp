// The logged-in link: heartbeat, link loss and re-login on the injectable
// clock, the server's notices and senders that are not the server.
#include "base/login_records.h"
#include "base/net_head.h"
#include "libsvrlink/login/dev_change.h"
#include "libsvrlink/tests/login_fixture.h"
#include "platform/tick_clock.h"

#include <atomic>
#include <cstring>

namespace login_test {
namespace {

// Runs the login on a clock that only the test moves: Advance makes intervals elapse at once,
// while the short real sleeps give the other threads time to act. A zero count after such a sleep
// is therefore a check that nothing was sent, not that nothing was ready yet.
class LoginLink : public LoginFixture {
protected:
    void TearDown() override
    {
        LoginFixture::TearDown();
        // The callback is registered on the object behind GetInstance, not on the fixture. Its
        // user pointer is a counter local to one test, so it must not stay registered for the
        // next.
        CIDirDev::GetInstance()->SetDevChangeCB(nullptr, nullptr);
    }

    // A notice as the server would send it, with the current session.
    std::vector<uint8_t> Notice(uint16_t command, uint32_t lengthField = kNetHeadSize)
    {
        _tagNetHead head{};
        // The vector is always one bare header long, so the default length field agrees with it.
        // Passing kNetHeadSize + 1 announces one byte more than is sent. The session is read at
        // call time, so call this after LoginOk.
        NetHeadInit(head, kNetTypeLogin, command, lengthField, m_login.CurrentServer().session.c_str(), 7);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&head);
        return std::vector<uint8_t>(bytes, bytes + sizeof(head));
    }

    platform::ScopedManualTicks m_ticks{5000};
};

TEST_F(LoginLink, HeartbeatEveryTenSecondsOfTheClock)
{
    LoginOk();
    // Real time passes here while the clock stands still; a heartbeat now would mean the interval
    // is not taken from the clock.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(Sent(kLoginCmdHeartbeat), 0);
    m_ticks.Advance(10000);
    ASSERT_TRUE(Eventually([&] { return Sent(kLoginCmdHeartbeat) == 1; }));
    // 9 s on the clock plus 1.5 s of real sleep make 10.5 s, so a sender that mixed the two would
    // already have sent the second heartbeat.
    m_ticks.Advance(9000);
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(Sent(kLoginCmdHeartbeat), 1);
    m_ticks.Advance(1000);
    ASSERT_TRUE(Eventually([&] { return Sent(kLoginCmdHeartbeat) == 2; }));
    EXPECT_EQ(m_msgs.Codes(), std::vector<int>{kLoginMsgSuccess});
}

TEST_F(LoginLink, SilenceOf120SecondsLosesTheLinkAndLogsInAgain)
{
    LoginOk();
    // Echoed heartbeats keep the link.
    for (int i = 0; i < 13; ++i) {
        // Read before the clock moves, so that the heartbeat caused by this step is the one waited
        // for.
        const int before = Sent(kLoginCmdHeartbeat);
        // 13 steps of 10 s make 130 s, more than the 120 s limit, so the link survives only
        // because the echoes restart the count. The 50 ms sleep lets each echo arrive before the
        // next step.
        m_ticks.Advance(10000);
        ASSERT_TRUE(Eventually([&] { return Sent(kLoginCmdHeartbeat) > before; }));
        std::this_thread::sleep_for(50ms);
    }
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(m_msgs.Codes(), std::vector<int>{kLoginMsgSuccess});

    // Silence, and a forged heartbeat answer that must not count.
    Dir().SetSilent(true);
    // Lets echoes still under way arrive before the silent period is measured.
    std::this_thread::sleep_for(200ms);
    m_ticks.Advance(119000);
    std::this_thread::sleep_for(200ms);
    // The forged answer arrives at 119 s with a correct header and session. If it restarted the
    // count, the next 1 s would not reach 120 s and no disconnect would be reported.
    ASSERT_TRUE(Dir().SendRaw(Notice(kLoginCmdHeartbeat), true));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(m_msgs.Codes(), std::vector<int>{kLoginMsgSuccess});
    m_ticks.Advance(1000);
    ASSERT_TRUE(m_msgs.WaitCount(2));
    EXPECT_EQ(m_msgs.Codes()[1], kLoginMsgDisconnect);
    char host[80];
    char session[40];
    int port = 0;
    EXPECT_EQ(m_login.GetDirSvr(host, sizeof(host), &port, session, sizeof(session)), 1);

    // The re-login starts at once; unanswered, it reports 1 and waits 10 s.
    ASSERT_TRUE(m_msgs.WaitCount(3));
    EXPECT_EQ(m_msgs.Codes()[2], kLoginMsgFailed);
    Dir().SetSilent(false);
    // Counts the requests of the first login and of the unanswered attempt, so the check after 9 s
    // sees only a retry that came too early.
    const int logins = Sent(kLoginCmdLogin);
    m_ticks.Advance(9000);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(Sent(kLoginCmdLogin), logins);
    m_ticks.Advance(1000);
    ASSERT_TRUE(m_msgs.WaitCount(4)) << ::testing::PrintToString(m_msgs.Codes()) << " logins "
                                     << Sent(kLoginCmdLogin) << " was " << logins;
    EXPECT_EQ(m_msgs.Codes()[3], kLoginMsgSuccess);
    EXPECT_TRUE(m_login.IsLoggedIn());
}

TEST_F(LoginLink, LogoutNoticesReportAnswerAndStopAutomaticLogin)
{
    // Pairs each notice number with the code the user gets: notice 11 reports 8, for example, and
    // is answered with command 12. Written as plain numbers so that a changed constant shows up
    // here.
    const struct {
        uint16_t notice;
        int code;
    } cases[] = {{7, 7}, {11, 8}, {15, 11}, {17, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        // All rows share one login object, so the log is emptied to keep the login's success at
        // index 0 and the notice's code at index 1.
        m_msgs.Clear();
        LoginOk();
        // Cleared after the login, so that the later count of 0 login requests covers only what
        // follows the notice.
        Dir().ClearRequests();
        ASSERT_TRUE(Dir().SendNotice(c.notice));
        ASSERT_TRUE(m_msgs.WaitCount(2));
        EXPECT_EQ(m_msgs.Codes()[1], c.code);
        ASSERT_TRUE(Dir().WaitForCommand(kNetTypeLogin, static_cast<uint16_t>(c.notice + 1)));
        // The answer can reach the server before the login state changes, hence the wait rather
        // than a direct check.
        EXPECT_TRUE(Eventually([&] { return !m_login.IsLoggedIn(); }));
        for (const auto& r : Dir().Requests())
            if (r.command == c.notice + 1) {
                EXPECT_TRUE(r.valid);
                EXPECT_TRUE(r.payload.empty());
            }
        // No login follows, however long we wait.
        m_ticks.Advance(60000);
        std::this_thread::sleep_for(500ms);
        EXPECT_EQ(Sent(kLoginCmdLogin), 0);
        EXPECT_EQ(m_msgs.Codes().size(), 2u);
        // The server has already ended this session, so Logout has to send no logout command. It
        // also leaves the object ready for the next row's login.
        m_login.Logout();
        EXPECT_EQ(Sent(kLoginCmdLogout), 0);
    }
}

TEST_F(LoginLink, Notice6ReportsFailureAndLogsInAgainAfterTenSeconds)
{
    LoginOk();
    Dir().ClearRequests();
    ASSERT_TRUE(Dir().SendNotice(kLoginNoticeRelogin));
    ASSERT_TRUE(m_msgs.WaitCount(2));
    EXPECT_EQ(m_msgs.Codes()[1], kLoginMsgFailed);
    ASSERT_TRUE(Eventually([&] { return !m_login.IsLoggedIn(); }));
    // With the clock stopped no retry may start. This notice is also not answered, unlike the
    // logout notices.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(Sent(kLoginCmdLogin), 0);
    EXPECT_EQ(Dir().NoticeAnswers(), 0);
    m_ticks.Advance(10000);
    ASSERT_TRUE(m_msgs.WaitCount(3));
    EXPECT_EQ(m_msgs.Codes()[2], kLoginMsgSuccess);
    EXPECT_EQ(Sent(kLoginCmdLogin), 1);
}

// Starts at -1 so that a reported kind of 0 can be told from no call at all.
std::atomic<int> g_devKind{-1};
void OnDevChange(int kind, void* user)
{
    g_devKind = kind;
    if (user != nullptr)
        ++*static_cast<std::atomic<int>*>(user);
}

TEST_F(LoginLink, DeviceChangeNoticeCallsBackAndIsAnswered)
{
    std::atomic<int> calls{0};
    CIDirDev::GetInstance()->SetDevChangeCB(&calls, &OnDevChange);
    LoginOk();
    ASSERT_TRUE(Dir().SendNotice(kLoginNoticeDeviceChange));
    ASSERT_TRUE(Dir().WaitForCommand(kNetTypeLogin, kLoginNoticeDeviceChange + 1));
    // Read as soon as the answer is seen, without a wait, so the callback has to run before the
    // answer is sent.
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(g_devKind.load(), 0);
    EXPECT_TRUE(m_login.IsLoggedIn());
    EXPECT_EQ(m_msgs.Codes(), std::vector<int>{kLoginMsgSuccess});

    // Without a callback the notice is still answered.
    CIDirDev::GetInstance()->SetDevChangeCB(nullptr, nullptr);
    ASSERT_TRUE(Dir().SendNotice(kLoginNoticeDeviceChange));
    // The log was not cleared, so the first answer is still in it and the second brings the count
    // to 2.
    ASSERT_TRUE(Eventually([&] { return Dir().Count(kNetTypeLogin, kLoginNoticeDeviceChange + 1) == 2; }));
    EXPECT_EQ(calls.load(), 1);
    EXPECT_TRUE(m_login.IsLoggedIn());
}

TEST_F(LoginLink, ForgedAndMalformedNoticesAreIgnored)
{
    std::atomic<int> calls{0};
    CIDirDev::GetInstance()->SetDevChangeCB(&calls, &OnDevChange);
    LoginOk();
    // Both forged notices carry the right session. Had they been accepted, the first would end the
    // login and the second would raise calls.
    ASSERT_TRUE(Dir().SendRaw(Notice(kLoginNoticeLogout7), true));
    ASSERT_TRUE(Dir().SendRaw(Notice(kLoginNoticeDeviceChange), true));
    // A length field that disagrees with the datagram, and a wrong type.
    ASSERT_TRUE(Dir().SendRaw(Notice(kLoginNoticeLogout7, kNetHeadSize + 1)));
    auto wrongType = Notice(kLoginNoticeLogout15);
    wrongType[offsetof(_tagNetHead, ucType)] = 3;
    ASSERT_TRUE(Dir().SendRaw(wrongType));
    // A real notice afterwards shows the worker went on.
    ASSERT_TRUE(Dir().SendNotice(kLoginNoticeDeviceChange));
    ASSERT_TRUE(Dir().WaitForCommand(kNetTypeLogin, kLoginNoticeDeviceChange + 1));
    // Leaves time for late answers to the bad notices, which would raise the count above 1.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(Dir().NoticeAnswers(), 1);
    EXPECT_TRUE(m_login.IsLoggedIn());
    EXPECT_EQ(m_msgs.Codes(), std::vector<int>{kLoginMsgSuccess});
}

} // namespace
} // namespace login_test
