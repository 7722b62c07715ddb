// The partner library stand-in against the loopback centre: login, refusal,
// drops and reconnection, events and the customer table.
#include "components/libalarmfandolo/alarmfandolo.h"

#include "base/centre_records.h"
#include "testsupport/eventually.h"
#include "tools/platform-sim/alarm_centre.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The callbacks carry no user pointer, so what they record is global. They run on the session's
// thread, hence the atomics and the lock.
std::atomic<int> g_linkState{0};
// Counts the rises of the link, as a quick drop and reconnect could pass unseen between two looks
// at g_linkState.
std::atomic<int> g_linkUps{0};
std::mutex g_eventsLock;
std::vector<std::pair<int, std::string>> g_events;

void OnLink(int state)
{
    g_linkState = state;
    if (state)
        ++g_linkUps;
}

// Copies the record, because the pointer leads into a local of ServeOnce that is gone after the
// call. A null record is kept as an empty string.
void OnEvent(int code, const char* record)
{
    std::lock_guard<std::mutex> guard(g_eventsLock);
    g_events.emplace_back(code, record ? std::string(record, sizeof(_tagCentreEventRecord)) : std::string());
}

size_t EventCount()
{
    std::lock_guard<std::mutex> guard(g_eventsLock);
    return g_events.size();
}

// Gives each test a loopback centre with one account and one customer. Open stores its handle in
// session, which TearDown frees.
class AlarmFandoloTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorded state is global and outlives a test, so it is reset before a new session
        // can report.
        g_linkState = 0;
        g_linkUps = 0;
        {
            std::lock_guard<std::mutex> guard(g_eventsLock);
            g_events.clear();
        }
        centre.SetAccount("ops", "s3cret");
        centre.SetCustomer("DEV00001", "North depot");
        ASSERT_TRUE(centre.Start("127.0.0.1", 0, 0));
    }
    void TearDown() override
    {
        // Freeing joins the session's thread, so no late callback can write into the next test's
        // state.
        if (session > 0)
            LIBALARM_aFreeAPI(session);
        centre.Stop();
    }
    int Open(const char* password, int timeoutMs = 200)
    {
        session = LIBALARM_aInitAPI(&OnLink, &OnEvent, "127.0.0.1", centre.SessionPort(), "ops", password, timeoutMs);
        return session;
    }

    sim::AlarmCentre centre;
    int session = 0;
};

TEST_F(AlarmFandoloTest, LogsInReportsLinkAndDeliversEventsAndNames)
{
    ASSERT_GT(Open("s3cret"), 0);
    ASSERT_TRUE(Eventually([] { return g_linkState.load() == 1; }));
    ASSERT_TRUE(centre.WaitLoggedIn(1, 5000));

    const _tagCentreEventRecord record = sim::AlarmCentre::MakeEvent("DEV00001", 'E', "12A");
    EXPECT_EQ(centre.PushEvent(kCentreEventNewAlarm, record), 1);
    ASSERT_TRUE(Eventually([] { return EventCount() == 1; }));
    {
        std::lock_guard<std::mutex> guard(g_eventsLock);
        // The literals 6 and 64 pin the event code and the record size that callers receive, apart
        // from the constants used to send them.
        EXPECT_EQ(g_events[0].first, 6);
        ASSERT_EQ(g_events[0].second.size(), 64u);
        EXPECT_EQ(std::memcmp(g_events[0].second.data(), &record, 64), 0);
    }

    const int table = LIBALARM_aOpenTable(session, 1);
    ASSERT_GT(table, 0);
    char name[LIBALARM_FIELD_SIZE] = {};
    // The session handles lines in order, so a name sent ahead of the event is in the table once
    // the event has been counted.
    EXPECT_EQ(LIBALARM_aGotoKey(session, table, "DEV00001"), 1);
    EXPECT_EQ(LIBALARM_aGetFieldAsString(session, table, 1, name), 11);
    EXPECT_STREQ(name, "North depot");
    EXPECT_EQ(LIBALARM_aGotoKey(session, table, "NOBODY01"), 0);
    // The failed move left the table without a current row, so the earlier name must not come
    // back.
    EXPECT_LT(LIBALARM_aGetFieldAsString(session, table, 1, name), 0);
    EXPECT_EQ(LIBALARM_aCloseTable(session, table), 0);
    EXPECT_LT(LIBALARM_aOpenTable(session, 2), 0);
    EXPECT_LT(LIBALARM_aGotoKey(session, table, "DEV00001"), 0); // closed table
}

TEST_F(AlarmFandoloTest, SurvivesADropAndDialsAgain)
{
    ASSERT_GT(Open("s3cret"), 0);
    ASSERT_TRUE(centre.WaitLogins(1, 5000));
    ASSERT_TRUE(Eventually([] { return g_linkState.load() == 1; }));
    centre.DropSessions();
    ASSERT_TRUE(centre.WaitLogins(2, 5000));
    // Only changes of state are reported, so a second rise also proves that the drop was reported
    // as 0 in between.
    ASSERT_TRUE(Eventually([] { return g_linkUps.load() >= 2 && g_linkState.load() == 1; }));
}

TEST_F(AlarmFandoloTest, RefusedPasswordKeepsTheLinkDownAndIsNotTriedAgain)
{
    ASSERT_GT(Open("wrong", 50), 0);
    ASSERT_TRUE(centre.WaitRefusals(1, 5000));
    // Checked before the second session opens, because that one shares the callbacks and raises
    // the same counters.
    EXPECT_EQ(g_linkUps.load(), 0);
    EXPECT_EQ(g_linkState.load(), 0);
    EXPECT_EQ(centre.LoggedIn(), 0);

    // A second session on the same time-out is dropped twice and dials back
    // twice: a refused session that retried would have dialled meanwhile.
    const int other = LIBALARM_aInitAPI(&OnLink, &OnEvent, "127.0.0.1", centre.SessionPort(), "ops", "s3cret", 50);
    ASSERT_GT(other, 0);
    // Logins 1 and 2 are each dropped and followed by a 50 ms pause, so at least 100 ms pass
    // before login 3, which is left connected.
    for (int login = 1; login <= 3; ++login) {
        ASSERT_TRUE(centre.WaitLogins(login, 5000));
        if (login < 3)
            centre.DropSessions();
    }
    EXPECT_EQ(centre.Refusals(), 1);
    // The fixture does not know this handle, so it is freed here.
    EXPECT_EQ(LIBALARM_aFreeAPI(other), 0);
}

TEST_F(AlarmFandoloTest, FreeEndsTheSessionAndBadArgumentsGiveNoSession)
{
    ASSERT_GT(Open("s3cret"), 0);
    ASSERT_TRUE(centre.WaitLoggedIn(1, 5000));
    EXPECT_EQ(LIBALARM_aFreeAPI(session), 0);
    // Needs no polling: the thread's last step is to report 0, and the free has joined it.
    EXPECT_EQ(g_linkState.load(), 0); // reported down before Free returns
    EXPECT_TRUE(centre.WaitLoggedIn(0, 5000));
    EXPECT_EQ(LIBALARM_aFreeAPI(session), -1);
    // Keeps TearDown from freeing the ended handle again.
    session = 0;
    // An empty host and port 0 are turned down before any session is made, so there is nothing to
    // free.
    EXPECT_EQ(LIBALARM_aInitAPI(&OnLink, &OnEvent, "", 6906, "u", "p", 100), 0);
    EXPECT_EQ(LIBALARM_aInitAPI(&OnLink, &OnEvent, "127.0.0.1", 0, "u", "p", 100), 0);
}

} // namespace
