// The login and device-change exports against the simulator's directory server.
#include "base/login_records.h"
#include "libsvrlink/svrlink.h"
#include "libsvrlink/tests/exports_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace exports_test {
namespace {

// Follows one session from "no server known" through login and the getters to the logout, which
// reaches the server as two messages.
TEST_F(ExportsFixture, LoginReportsThroughTheCallbackAndFillsTheGetters)
{
    char host[80];
    char session[40];
    int port = 0;
    EXPECT_EQ(SVRLINK_GetDirSvr(host, sizeof(host), &port, session, sizeof(session)), 1) << "not logged in";

    // Must be set before the login that it answers; the 2 comes back from SVRLINK_GetSvrVersion
    // below.
    sim::LoginOutcome outcome;
    outcome.serverKind = 2;
    sim.Directory().SetLoginOutcome(outcome);
    Login();
    EXPECT_EQ(codes.Get(), std::vector<int>{kLoginMsgSuccess});
    // The simulator makes up the session text, so the getters are compared with what it handed
    // out. The check for empty keeps two empty strings from passing as a match.
    const std::string expected = sim.Directory().LastSession();
    ASSERT_FALSE(expected.empty());

    ASSERT_EQ(SVRLINK_GetDirSvr(host, sizeof(host), &port, session, sizeof(session)), 0);
    EXPECT_STREQ(host, "127.0.0.1");
    EXPECT_EQ(port, sim.DirectoryPort());
    EXPECT_EQ(session, expected);
    EXPECT_EQ(SVRLINK_GetSvrVersion(), 2);

    char text[40];
    ASSERT_EQ(SVRLINK_GetSession(text, sizeof(text)), 0);
    EXPECT_EQ(text, expected);

    // Small buffers are cut and still terminated.
    char small[5];
    // Filled first so that the terminator has to come from the export. Five bytes hold 4
    // characters of the session and the zero; the 4-byte host buffer holds "127".
    std::memset(small, 'x', sizeof(small));
    char smallHost[4];
    ASSERT_EQ(SVRLINK_GetDirSvr(smallHost, sizeof(smallHost), &port, small, sizeof(small)), 0);
    EXPECT_EQ(std::string(smallHost), std::string("127.0.0.1").substr(0, 3));
    EXPECT_EQ(std::string(small), expected.substr(0, 4));
    ASSERT_EQ(SVRLINK_GetSession(small, sizeof(small)), 0);
    EXPECT_EQ(std::string(small), expected.substr(0, 4));

    EXPECT_EQ(SVRLINK_LogoutDirSvr(), 0);
    ASSERT_TRUE(Eventually([&] { return Logouts() == 2; }));
}

TEST_F(ExportsFixture, RefusedLoginIsAMessage)
{
    sim::LoginOutcome outcome;
    outcome.result = 1;
    sim.Directory().SetLoginOutcome(outcome);
    // The call returns 0 although the login fails: it reports that the attempt was started, and
    // the refusal arrives later as a code.
    ASSERT_EQ(SVRLINK_LoginDirSvr("127.0.0.1", sim.DirectoryPort(), "", "alice", "wrong", 1), 0);
    ASSERT_TRUE(codes.WaitCount(1));
    EXPECT_NE(codes.Get()[0], kLoginMsgSuccess);
    EXPECT_EQ(SVRLINK_GetSvrVersion(), 0);
}

TEST_F(ExportsFixture, SetUserSvrInfoAndStandaloneRequests)
{
    // Stores the address without contacting it, so a port where nothing listens will do and no
    // login is needed.
    ASSERT_EQ(SVRLINK_SetUserSvrInfo("127.0.0.1", 4321), 0);
    char host[80];
    char session[40];
    int port = 0;
    ASSERT_EQ(SVRLINK_GetDirSvr(host, sizeof(host), &port, session, sizeof(session)), 0);
    EXPECT_STREQ(host, "127.0.0.1");
    EXPECT_EQ(port, 4321);

    sim.Directory().SetCheckLoginResult(5);
    // The standalone requests carry their own address, independent of the port 4321 stored above,
    // and return the server's result unchanged, here 5.
    EXPECT_EQ(SVRLINK_CheckLogin("alice", "secret", "127.0.0.1", sim.DirectoryPort()), 5);
    sim.Directory().SetCheckOnlineResult(0);
    EXPECT_EQ(SVRLINK_CheckOnline("alice", "127.0.0.1", sim.DirectoryPort()), 0);
    // A null host gives 1 rather than the 5 still set in the simulator, so the request was refused
    // before it was sent.
    EXPECT_EQ(SVRLINK_CheckLogin("alice", "secret", nullptr, sim.DirectoryPort()), 1);
}

// Collects the kinds of change under a lock, as the callback runs outside the test's control. It
// has no wait of its own, so tests poll Count through Eventually.
struct Changes {
    std::mutex mutex;
    std::vector<int> kinds;
    static void Callback(int kind, void* user)
    {
        auto* self = static_cast<Changes*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->kinds.push_back(kind);
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return kinds.size();
    }
};

TEST_F(ExportsFixture, DeviceChangeNoticeReachesTheCallback)
{
    Changes changes;
    // The library keeps the address of a local object, so the callback has to be turned off again
    // before the test ends.
    ASSERT_EQ(SVRLINK_DEVDeviceChangeCB(&changes, &Changes::Callback), 0);
    Login();
    ASSERT_TRUE(sim.Directory().SendNotice(kLoginNoticeDeviceChange));
    ASSERT_TRUE(Eventually([&] { return changes.Count() == 1; }));
    EXPECT_EQ(changes.kinds[0], 0);

    // Turned off, the next notice goes nowhere.
    ASSERT_EQ(SVRLINK_DEVDeviceChangeCB(nullptr, nullptr), 0);
    // Read before the notice is sent, so that the answer to this notice can be told from the
    // earlier one. The answer shows that the library has dealt with the notice, which gives the
    // unchanged count below its meaning.
    const int answers = sim.Directory().NoticeAnswers();
    ASSERT_TRUE(sim.Directory().SendNotice(kLoginNoticeDeviceChange));
    ASSERT_TRUE(Eventually([&] { return sim.Directory().NoticeAnswers() > answers; }));
    EXPECT_EQ(changes.Count(), 1u);
}

} // namespace
} // namespace exports_test
