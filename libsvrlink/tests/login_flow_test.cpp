// The directory login's attempt set, refusals, redirects, request bytes,
// logout and getters, against the simulator's directory server.
#include "base/login_records.h"
#include "base/md5_digest.h"
#include "libsvrlink/tests/login_fixture.h"

#include <cstring>
#include <string>

namespace login_test {
namespace {

using LoginFlow = LoginFixture;

// Most tests tell the simulator how to answer, start a login, wait for its message and then read
// the server's request log. The answer settings have to be made before the login starts, since the
// requests go out at once. UdpLoginRequests narrows the log to login requests sent over UDP, so
// logouts from an earlier login don't disturb a check of the request bytes. Where a test claims
// that nothing more is sent, it waits for a while and counts again.
std::vector<sim::RequestRecord> UdpLoginRequests(sim::DirectoryServer& dir)
{
    std::vector<sim::RequestRecord> out;
    for (const auto& r : dir.Requests())
        if (r.channel == sim::RequestRecord::Udp && r.type == kNetTypeLogin && r.command == kLoginCmdLogin)
            out.push_back(r);
    return out;
}

TEST_F(LoginFlow, LoginSucceedsWithSessionAndServerKind)
{
    sim::LoginOutcome outcome;
    outcome.serverKind = 2;
    outcome.session = "S-0042";
    Dir().SetLoginOutcome(outcome);

    char host[80] = "x";
    char session[40] = "x";
    int port = 0;
    // Before any login or server setting there is no address to give, so the call returns 1 and
    // the kind is 0.
    EXPECT_EQ(m_login.GetDirSvr(host, sizeof(host), &port, session, sizeof(session)), 1);
    EXPECT_EQ(m_login.GetSvrVersion(), 0u);

    LoginOk();
    // Comparing the whole list also proves that a login reports once.
    EXPECT_EQ(m_msgs.Codes(), std::vector<int>{kLoginMsgSuccess});
    EXPECT_TRUE(m_login.IsLoggedIn());
    EXPECT_EQ(m_login.GetSvrVersion(), 2u);
    ASSERT_EQ(m_login.GetDirSvr(host, sizeof(host), &port, session, sizeof(session)), 0);
    EXPECT_STREQ(host, "127.0.0.1");
    EXPECT_EQ(port, Port());
    EXPECT_STREQ(session, "S-0042");
    const LoginServer current = m_login.CurrentServer();
    EXPECT_EQ(current.host, "127.0.0.1");
    EXPECT_EQ(current.port, Port());
    EXPECT_EQ(current.session, "S-0042");

    // A later login tells the server it knows the 808 kind, and presents the session.
    Dir().ClearRequests();
    LoginOk();
    // The new login first logs out the old one, and those datagrams may be logged after the
    // clearing; the filter leaves them out.
    const auto requests = UdpLoginRequests(Dir());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].serverKind2, 1u);
    EXPECT_EQ(requests[0].session, "S-0042");
}

TEST_F(LoginFlow, RequestCarriesVersionDigestAndMode)
{
    struct Case {
        const char* password;
        uint32_t mode;
        std::string digest;
        uint32_t sentMode;
    };
    // Mode 0 goes out as 1, while 3 is sent unchanged. An empty password is sent as an empty
    // field, not as the digest of an empty string.
    const Case cases[] = {
        {"secret", 0, CMd5Digest("secret").HexText(), 1},
        {"", 3, "", 3},
    };
    for (const Case& c : cases) {
        Dir().ClearRequests();
        // The wait below counts from zero, so the message of the previous case has to go first.
        m_msgs.Clear();
        ASSERT_EQ(m_login.LoginDirSvr("127.0.0.1", Port(), "", "bob", c.password, c.mode), 0);
        ASSERT_TRUE(m_msgs.WaitCount(1));
        ASSERT_EQ(m_msgs.Last(), kLoginMsgSuccess);
        const auto requests = UdpLoginRequests(Dir());
        ASSERT_EQ(requests.size(), 1u);
        const auto& r = requests[0];
        EXPECT_TRUE(r.valid);
        // Stops the test on a wrong size, because the checks below read the first 64 bytes
        // directly.
        ASSERT_EQ(r.payload.size(), sizeof(_tagLoginData));
        // The version text is 15 characters, and its terminator makes 16; the rest of the field,
        // up to byte 64, must be zero.
        EXPECT_EQ(std::memcmp(r.payload.data(), "V3.0.1.2 120109\0", 16), 0);
        for (size_t i = 16; i < 64; ++i)
            EXPECT_EQ(r.payload[i], 0) << i;
        EXPECT_EQ(r.user, "bob");
        EXPECT_EQ(r.first, "");
        EXPECT_EQ(r.password, c.digest);
        EXPECT_EQ(r.mode, c.sentMode);
        if (!c.digest.empty()) {
            EXPECT_EQ(r.password.size(), 32u);
            // The digest has to be in lower case: a capital letter would be found here and fail
            // the test.
            EXPECT_EQ(r.password.find_first_not_of("0123456789abcdef"), std::string::npos);
        }
    }
}

TEST_F(LoginFlow, RefusalOutcomesMapToCodesAndEndTheFirstSet)
{
    // Pairs of server outcome and reported code. Outcomes 5 and 200 both come out as 1, the code
    // an unanswered login gives too.
    const struct {
        uint8_t outcome;
        int code;
    } cases[] = {{1, 3}, {2, 4}, {4, 6}, {6, 9}, {9, 10}, {5, 1}, {200, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        sim::LoginOutcome outcome;
        outcome.result = c.outcome;
        Dir().SetLoginOutcome(outcome);
        Dir().ClearRequests();
        m_msgs.Clear();
        ASSERT_EQ(StartLogin(), 0);
        ASSERT_TRUE(m_msgs.WaitCount(1));
        EXPECT_EQ(m_msgs.Codes(), std::vector<int>{c.code});
        EXPECT_FALSE(m_login.IsLoggedIn());
        // The first set is all-or-nothing: no further request follows.
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(Sent(kLoginCmdLogin), 1);
        // No login was held after a refusal, so Logout has no session to end on the server and
        // sends nothing.
        m_login.Logout();
        EXPECT_EQ(Sent(kLoginCmdLogout), 0);
    }
}

TEST_F(LoginFlow, UnansweredLoginReportsCode1AfterThreeRequests)
{
    Dir().SetSilent(true);
    ASSERT_EQ(StartLogin(), 0);
    ASSERT_TRUE(m_msgs.WaitCount(1));
    EXPECT_EQ(m_msgs.Codes(), std::vector<int>{kLoginMsgFailed});
    // The fixture sets the answer wait to 1000 ms, so the three requests take about 3 s, well
    // inside the 20 s that WaitCount allows.
    EXPECT_EQ(Sent(kLoginCmdLogin), 3);
    // Longer than one answer wait, so a fourth request would have been logged by now.
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(Sent(kLoginCmdLogin), 3);
    EXPECT_FALSE(m_login.IsLoggedIn());
}

TEST_F(LoginFlow, DefaultAnswerWaitIsFiveSeconds)
{
    // Three unanswered requests 5 s apart, measured coarsely on the server side.
    CIDirLogin::SetAnswerWaitMs(0);
    Dir().SetSilent(true);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(StartLogin(), 0);
    // The second request goes out only when the first wait has run out, so its arrival is enough
    // to measure one full wait.
    ASSERT_TRUE(Eventually([&] { return Sent(kLoginCmdLogin) >= 2; }, 30s));
    // The limit is 500 ms below the expected 5 s, to allow for coarse timing.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 4500ms);
    // Ends the attempts still running, so the test needn't sit through the remaining waits.
    m_login.Logout();
}

TEST_F(LoginFlow, ForgedAndMalformedAnswersAreNotTaken)
{
    // The first answer comes from another port, the second has a wrong mark:
    // both are passed over, the third request is answered properly.
    Dir().ForgeNextReplies(1);
    ASSERT_EQ(StartLogin(), 0);
    ASSERT_TRUE(m_msgs.WaitCount(1));
    EXPECT_EQ(m_msgs.Last(), kLoginMsgSuccess);
    // One forged reply costs one request: the first goes unanswered as far as the client is
    // concerned, and the second succeeds.
    EXPECT_EQ(Sent(kLoginCmdLogin), 2);

    Dir().MalformNextReplies(sim::Malform::WrongCommand, 1);
    // Clears the first login's requests, so the count of 2 below belongs to this login alone.
    Dir().ClearRequests();
    m_msgs.Clear();
    ASSERT_EQ(StartLogin(), 0);
    ASSERT_TRUE(m_msgs.WaitCount(1));
    EXPECT_EQ(m_msgs.Last(), kLoginMsgSuccess);
    EXPECT_EQ(Sent(kLoginCmdLogin), 2);
}

TEST_F(LoginFlow, ShortAnswerIsReadOnlyAsFarAsItArrived)
{
    // A 40-byte answer is no header: the request is sent again.
    Dir().MalformNextReplies(sim::Malform::Truncated, 1);
    ASSERT_EQ(StartLogin(), 0);
    ASSERT_TRUE(m_msgs.WaitCount(1));
    EXPECT_EQ(m_msgs.Last(), kLoginMsgSuccess);
    EXPECT_EQ(Sent(kLoginCmdLogin), 2);
}

TEST_F(LoginFlow, LogoutSendsTwoLogoutsAndKeepsTheSession)
{
    LoginOk();
    char before[40] = {};
    ASSERT_EQ(m_login.GetSession(before, sizeof(before)), 0);
    EXPECT_STRNE(before, "");
    EXPECT_EQ(m_login.Logout(), 0);
    // The datagrams may reach the server's log after Logout has returned, so the count is waited
    // for.
    ASSERT_TRUE(Eventually([&] { return Sent(kLoginCmdLogout) == 2; }));
    // Logged out: no session goes on as if the login held.
    EXPECT_FALSE(m_login.IsLoggedIn());
    int port = 0;
    char host[80] = {};
    char session[40] = {};
    // After a logout GetDirSvr refuses, while GetSession below still gives the old session.
    EXPECT_EQ(m_login.GetDirSvr(host, sizeof(host), &port, session, sizeof(session)), 1);
    for (const auto& r : Dir().Requests()) {
        if (r.command == kLoginCmdLogout) {
            // Both logouts must name the session they end.
            EXPECT_EQ(r.session, before);
        }
    }
    char after[40] = {};
    ASSERT_EQ(m_login.GetSession(after, sizeof(after)), 0);
    EXPECT_STREQ(after, before);
    // A second logout has nothing to stop.
    EXPECT_EQ(m_login.Logout(), 0);
    // Gives a stray third logout time to arrive before the count.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(Sent(kLoginCmdLogout), 2);
}

TEST_F(LoginFlow, SecondLoginLogsOutFirst)
{
    LoginOk();
    LoginOk();
    EXPECT_EQ(m_msgs.Codes(), (std::vector<int>{kLoginMsgSuccess, kLoginMsgSuccess}));
    EXPECT_EQ(Sent(kLoginCmdLogin), 2);
    // Both logouts have to be in the log before the order is read from it.
    ASSERT_TRUE(Eventually([&] { return Sent(kLoginCmdLogout) == 2; }));
    // The logouts came between the two logins.
    std::vector<uint16_t> order;
    for (const auto& r : Dir().Requests())
        if (r.type == kNetTypeLogin && (r.command == kLoginCmdLogin || r.command == kLoginCmdLogout))
            order.push_back(r.command);
    EXPECT_EQ(order, (std::vector<uint16_t>{kLoginCmdLogin, kLoginCmdLogout, kLoginCmdLogout, kLoginCmdLogin}));
}

TEST_F(LoginFlow, GettersAfterSetUserSvrInfoAndCutCopies)
{
    char host[80];
    char session[40];
    int port = 0;
    EXPECT_EQ(m_login.GetDirSvr(nullptr, 80, &port, session, sizeof(session)), 1);
    // Setting the server by hand is enough for GetDirSvr to succeed; the session is empty because
    // no login has taken place.
    EXPECT_EQ(m_login.SetUserSvrInfo("10.1.2.3", 6605), 0);
    ASSERT_EQ(m_login.GetDirSvr(host, sizeof(host), &port, session, sizeof(session)), 0);
    EXPECT_STREQ(host, "10.1.2.3");
    EXPECT_EQ(port, 6605);
    EXPECT_STREQ(session, "");
    // The server is known by now, so the refusal is due to the null port pointer alone.
    EXPECT_EQ(m_login.GetDirSvr(host, sizeof(host), nullptr, session, sizeof(session)), 1);

    // Copies are cut to the buffer and always terminated.
    char small[4];
    // Filled with x so that a missing terminator would show. Four bytes hold three characters and
    // the terminator, which gives "10.".
    std::memset(small, 'x', sizeof(small));
    ASSERT_EQ(m_login.GetDirSvr(small, sizeof(small), &port, session, sizeof(session)), 0);
    EXPECT_STREQ(small, "10.");

    sim::LoginOutcome outcome;
    outcome.session = "ABCDEFGH";
    Dir().SetLoginOutcome(outcome);
    // The login replaces the address set by hand, as the host check below confirms.
    LoginOk();
    char cut[5];
    std::memset(cut, 'x', sizeof(cut));
    ASSERT_EQ(m_login.GetSession(cut, sizeof(cut)), 0);
    // Five bytes leave room for four of the session's eight characters.
    EXPECT_STREQ(cut, "ABCD");
    std::memset(cut, 'x', sizeof(cut));
    ASSERT_EQ(m_login.GetDirSvr(host, sizeof(host), &port, cut, sizeof(cut)), 0);
    EXPECT_STREQ(cut, "ABCD");
    EXPECT_STREQ(host, "127.0.0.1");

    // A host name longer than 79 characters is kept to 79.
    const std::string longHost(100, 'h');
    m_login.SetUserSvrInfo(longHost.c_str(), 1);
    EXPECT_EQ(m_login.CurrentServer().host, longHost.substr(0, 79));
}

} // namespace
} // namespace login_test
