// Redirects: the answer's address list is tried with the configured address
// first, each unanswered entry in order, the last one included.
#include "base/login_records.h"
#include "libsvrlink/tests/login_fixture.h"

#include <memory>

namespace login_test {
namespace {

using LoginRedirect = LoginFixture;

std::vector<sim::RequestRecord> LoginRequestsOnAnyChannel(sim::DirectoryServer& dir)
{
    std::vector<sim::RequestRecord> out;
    for (const auto& r : dir.Requests())
        if (r.type == kNetTypeLogin && r.command == kLoginCmdLogin)
            out.push_back(r);
    return out;
}

// Three more servers on one port, at 127.0.0.1, 127.0.0.2 and 127.0.0.3
// (all loopback); the ephemeral port is taken again when another user has it.
struct ServerTrio {
    std::unique_ptr<sim::PlatformSim> at[3];
    uint16_t port = 0;

    bool Start()
    {
        for (int tries = 0; tries < 20; ++tries) {
            sim::SimOptions first;
            first.bindAddress = "127.0.0.3";
            at[2] = std::make_unique<sim::PlatformSim>(first);
            if (!at[2]->Start())
                return false;
            port = at[2]->DirectoryPort();
            bool ok = true;
            for (int i = 0; i < 2 && ok; ++i) {
                sim::SimOptions options;
                options.bindAddress = i == 0 ? "127.0.0.1" : "127.0.0.2";
                options.directoryPort = port;
                at[i] = std::make_unique<sim::PlatformSim>(options);
                ok = at[i]->Start();
            }
            if (ok)
                return true;
            for (auto& s : at)
                s.reset();
        }
        return false;
    }
};

TEST_F(LoginRedirect, PreferredEntryFirstThenEachEntryInOrder)
{
    ServerTrio trio;
    ASSERT_TRUE(trio.Start());
    trio.at[0]->Directory().SetSilent(true);
    trio.at[1]->Directory().SetSilent(true);
    sim::LoginOutcome ok;
    ok.session = "AT-THREE";
    trio.at[2]->Directory().SetLoginOutcome(ok);

    // The raw list is 2, 3, 1; the configured address 127.0.0.1 moves to the front.
    Dir().SetLoginOutcome(sim::DirectoryServer::Redirect("127.0.0.1", "127.0.0.2", "127.0.0.3", trio.port, 0));
    ASSERT_EQ(StartLogin(), 0);
    ASSERT_TRUE(m_msgs.WaitCount(1, 30s));
    EXPECT_EQ(m_msgs.Codes(), std::vector<int>{kLoginMsgSuccess});

    // Request 1 to the configured server, request 2 to the preferred entry,
    // then each further entry gets a fresh count: two for .2, then .3 answers.
    const auto first = LoginRequestsOnAnyChannel(Dir());
    const auto one = LoginRequestsOnAnyChannel(trio.at[0]->Directory());
    const auto two = LoginRequestsOnAnyChannel(trio.at[1]->Directory());
    const auto three = LoginRequestsOnAnyChannel(trio.at[2]->Directory());
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(two.size(), 2u);
    ASSERT_EQ(three.size(), 1u);
    const uint16_t s0 = first[0].sequence;
    EXPECT_EQ(one[0].sequence, static_cast<uint16_t>(s0 + 1));
    EXPECT_EQ(two[0].sequence, static_cast<uint16_t>(s0 + 2));
    EXPECT_EQ(two[1].sequence, static_cast<uint16_t>(s0 + 3));
    EXPECT_EQ(three[0].sequence, static_cast<uint16_t>(s0 + 4));
    // The redirect's session text travels with the following requests.
    EXPECT_EQ(first[0].session, "");
    EXPECT_FALSE(one[0].session.empty());
    EXPECT_EQ(two[1].session, one[0].session);
    EXPECT_EQ(three[0].session, one[0].session);

    const LoginServer current = m_login.CurrentServer();
    EXPECT_EQ(current.host, "127.0.0.3");
    EXPECT_EQ(current.port, trio.port);
    EXPECT_EQ(current.session, "AT-THREE");

    // The link now lives with the new server: its notice is taken and answered.
    ASSERT_TRUE(trio.at[2]->Directory().SendNotice(kLoginNoticeDeviceChange));
    EXPECT_TRUE(trio.at[2]->Directory().WaitForCommand(kNetTypeLogin, kLoginNoticeDeviceChange + 1));
    m_login.Logout();
    EXPECT_TRUE(Eventually([&] { return trio.at[2]->Directory().Logouts() == 2; }));
}

TEST_F(LoginRedirect, UnansweredListEndsWithCode1)
{
    ServerTrio trio;
    ASSERT_TRUE(trio.Start());
    for (auto& s : trio.at)
        s->Directory().SetSilent(true);
    Dir().SetLoginOutcome(sim::DirectoryServer::Redirect("127.0.0.9", "127.0.0.2", "127.0.0.3", trio.port, 0));
    ASSERT_EQ(StartLogin(), 0);
    ASSERT_TRUE(m_msgs.WaitCount(1, 30s));
    EXPECT_EQ(m_msgs.Codes(), std::vector<int>{kLoginMsgFailed});
    // 127.0.0.9 is not preferred: list 2, 3, 1(=.9 not bound). .2 once, .3 twice, .9 three times.
    EXPECT_EQ(LoginRequestsOnAnyChannel(trio.at[1]->Directory()).size(), 1u);
    EXPECT_EQ(LoginRequestsOnAnyChannel(trio.at[2]->Directory()).size(), 2u);
}

} // namespace
} // namespace login_test
