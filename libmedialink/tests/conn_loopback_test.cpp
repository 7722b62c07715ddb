// The media connection against the simulator's media server, through the
// live-audio session.
#include "media_session_fixture.h"

#include "libmedialink/conn/sess_conn.h"
#include "libmedialink/media_global.h"
#include "libmedialink/session/io_base.h"
#include "libmedialink/session/media_messages.h"
#include "platform/tick_clock.h"

#include <thread>

using namespace media_test;

namespace {

class MediaConnTest : public MediaSimFixture {
protected:
    // Closes the session before the base fixture is torn down, also when a failed ASSERT ended the
    // test early.
    void TearDown() override
    {
        CloseSession();
        MediaSimFixture::TearDown();
    }
    // The callback is set before the start, so the first message of the session is already logged.
    // A failed ASSERT here leaves this helper, not the test that called it.
    void OpenAndStart()
    {
        ASSERT_EQ(MEDIALINK_RAOpenRealAudio("dev-conn", 1, 0, 0, 0, &m_handle), 0);
        MEDIALINK_RASetRAudioMsgCallBack(m_handle, &m_msgs, &MsgLog::Callback);
        ASSERT_EQ(MEDIALINK_RAStartRealAudio(m_handle), 0);
    }
    void CloseSession()
    {
        if (m_handle != nullptr)
            MEDIALINK_RACloseRealAudio(m_handle);
        // Cleared so that the close in TearDown does nothing after a test has closed the session
        // itself.
        m_handle = nullptr;
    }
    // Real time, not the manual clock: gives the session's threads a chance to act, so that a
    // check that nothing happened means something.
    static void LetTurnsRun() { std::this_thread::sleep_for(150ms); }

    MEDIALINK_HANDLE m_handle = nullptr;
};

} // namespace

// Every refusal the address request, the connection reply and the status
// frame can carry, with the message the caller sees.
TEST_F(MediaConnTest, RefusalsAndStatusCodesBecomeTheirMessages)
{
    // The step at which the server side refuses: the directory's address answer, the media
    // server's connection reply, or a status frame after an accepted connection.
    enum class Stage { Address, Reply, Status };
    struct Row {
        Stage stage;
        uint32_t code;
        int message;
    };
    const Row rows[] = {
        {Stage::Address, 2, -2}, {Stage::Address, 45, -17}, {Stage::Address, 7, -1},
        {Stage::Reply, 3, -9},   {Stage::Reply, 5, -14},    {Stage::Reply, 4, -11},
        {Stage::Status, 6, -13}, {Stage::Status, 7, -15},   {Stage::Status, 9, -6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "stage " << static_cast<int>(row.stage) << " code " << row.code);
        Media().Reset();
        // Set for every row: outside the address stage the 0 replaces the code an earlier row
        // left, so the session gets as far as the media server.
        Dir().SetMediaAddressRefusal(row.stage == Stage::Address ? static_cast<uint8_t>(row.code) : 0);
        sim::MediaConnScript script;
        // No media is streamed, so the row is about the reply and the status alone.
        script.stream = false;
        if (row.stage == Stage::Reply)
            script.result = static_cast<uint8_t>(row.code);
        if (row.stage == Stage::Status)
            script.status = row.code;
        Media().SetDefaultConnScript(script);
        m_msgs.Clear();
        OpenAndStart();
        ASSERT_TRUE(m_msgs.WaitFor(row.message));
        if (row.stage == Stage::Status) {
            // The connection stays open after a status.
            EXPECT_EQ(m_msgs.All().front(), MEDIALINK_MSG_CONN_ACCEPTED);
            LetTurnsRun();
            EXPECT_EQ(m_msgs.Count(MEDIALINK_MSG_DISCONNECT), 0);
            EXPECT_TRUE(static_cast<CIOBase*>(m_handle)->Connection()->IsConnected());
        }
        // Each row needs a new session; OpenAndStart overwrites m_handle and would lose the old
        // one.
        CloseSession();
    }
}

TEST_F(MediaConnTest, RequestCarriesTheSessionAndDevice)
{
    OpenAndStart();
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_RUNNING));
    const auto records = ConnRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].type, 3);
    EXPECT_EQ(records[0].command, 3);
    EXPECT_EQ(records[0].session, "media-test-session");
    EXPECT_EQ(records[0].requestKind, 2u);
    EXPECT_EQ(records[0].device, "dev-conn");
    EXPECT_EQ(records[0].channel, 1u);
    EXPECT_EQ(m_msgs.All().front(), MEDIALINK_MSG_CONN_ACCEPTED);
}

TEST_F(MediaConnTest, UnansweredConnectionRequestFailsAfterFifteenSeconds)
{
    platform::ScopedManualTicks clock(1000);
    sim::MediaConnScript silent;
    silent.answer = false;
    Media().SetDefaultConnScript(silent);
    OpenAndStart();
    // The clock stands at 1000 until the server has recorded the request with its device. The wait
    // therefore counts from 1000, and the 14999 added next ends at 15999, one millisecond short of
    // the limit.
    ASSERT_TRUE(Eventually([&] { return ConnRecords().size() == 1 && !ConnRecords()[0].device.empty(); }));
    clock.Advance(14999);
    LetTurnsRun();
    EXPECT_EQ(m_msgs.Count(MEDIALINK_MSG_DISCONNECT), 0);
    // Now 16000, exactly 15000 ms after the request.
    clock.Advance(1);
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_DISCONNECT));
    // The session starts over with a new address request 5 s later.
    const int before = AddressRequests();
    clock.Advance(5000);
    EXPECT_TRUE(Eventually([&] { return AddressRequests() == before + 1; }));
}

// The session answers the server's keep-alives only 5 s after its last send.
TEST_F(MediaConnTest, KeepAliveGoesOutFiveSecondsAfterTheLastSend)
{
    platform::ScopedManualTicks clock(1000);
    sim::MediaConnScript script;
    script.stream = false;
    // The server sends a keep-alive every 50 ms of real time, so the session has many to answer
    // while the manual clock stands still.
    script.keepAliveEvery = 50ms;
    Media().SetDefaultConnScript(script);
    OpenAndStart();
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_RUNNING));
    // The last send was at 1000. At 4000 that is 3 s ago, and the server's keep-alives stay
    // unanswered; at 6000 the 5 s are full and one answer goes out.
    clock.Advance(3000);
    LetTurnsRun();
    EXPECT_EQ(ConnRecords().at(0).keepAlives, 0);
    clock.Advance(2000);
    ASSERT_TRUE(Eventually([&] { return ConnRecords().at(0).keepAlives == 1; }));
    // Several more server keep-alives arrive in this pause, yet the count stays at 1 because the
    // clock has not moved since the answer.
    LetTurnsRun();
    EXPECT_EQ(ConnRecords().at(0).keepAlives, 1) << "the next one 5 s after this send";
    clock.Advance(5000);
    EXPECT_TRUE(Eventually([&] { return ConnRecords().at(0).keepAlives == 2; }));
}

TEST_F(MediaConnTest, GoodbyeOnlyFromAConnectedSessionAndObjectsSweptAfterStop)
{
    platform::ScopedManualTicks clock(1000);
    sim::MediaConnScript silent;
    silent.answer = false;
    // One script is queued, so the first connection alone is silent; the second one gets the
    // default script and is accepted.
    Media().QueueConnScripts({silent});
    OpenAndStart();
    ASSERT_TRUE(Eventually([&] { return ConnRecords().size() == 1 && !ConnRecords()[0].device.empty(); }));
    CloseSession();
    ASSERT_TRUE(Eventually([&] { return ConnRecords()[0].finished; }));
    // The request was never answered, so this session was not connected and closes without a
    // goodbye. The second session reached the running state and sends exactly one.
    EXPECT_EQ(ConnRecords()[0].goodbyes, 0);

    OpenAndStart();
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_RUNNING));
    CloseSession();
    ASSERT_TRUE(Eventually([&] { return ConnRecords().size() == 2 && ConnRecords()[1].finished; }));
    EXPECT_EQ(ConnRecords()[1].goodbyes, 1);

    // Closed objects wait in the global release list; the sweep needs the clock to move on before
    // it empties the list.
    clock.Advance(5000);
    EXPECT_TRUE(Eventually([&] { return CGlobal::Instance().ReleaseCount() == 0; }));
}

// Addresses that do not connect are given up after 5 s each; the last one is used.
TEST_F(MediaConnTest, AddressesAreTriedInTurnUntilOneConnects)
{
    // The first two addresses tried come from the range reserved for documentation, where no
    // server should answer. Address 1, localhost, is last in the order and is the one that
    // connects.
    platform::ScopedManualTicks clock(1000);
    // Order of the list: address 2, address 3, address 1.
    Dir().SetAddressAnswer("localhost", "192.0.2.1", "192.0.2.2", m_sim.MediaPort());
    sim::MediaConnScript script;
    script.stream = false;
    Media().SetDefaultConnScript(script);
    OpenAndStart();
    // At most two addresses have to be given up, hence two rounds. The turns run before the clock
    // moves, so that an attempt has begun before its 5 s pass. The loop ends early once the server
    // has seen a connection.
    for (int i = 0; i < 2 && ConnRecords().empty(); ++i) {
        LetTurnsRun();
        clock.Advance(5000);
    }
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_RUNNING));
    EXPECT_EQ(static_cast<CIOBase*>(m_handle)->Connection()->CurrentHost(), "localhost");
    EXPECT_EQ(m_msgs.Count(MEDIALINK_MSG_DISCONNECT), 0);
}

TEST_F(MediaConnTest, LostConnectionIsReportedAndTheSessionConnectsAgain)
{
    platform::ScopedManualTicks clock(1000);
    sim::MediaConnScript closing;
    closing.stream = false;
    closing.closeAfter = 100ms;
    sim::MediaConnScript staying;
    staying.stream = false;
    // The first connection takes the closing script, dropped after 100 ms; the reconnect falls to
    // the default script and stays open.
    Media().QueueConnScripts({closing});
    Media().SetDefaultConnScript(staying);
    OpenAndStart();
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_DISCONNECT));
    // The clock has not moved, so the reconnect is not yet due and the count of 1 belongs to the
    // first connection. Adding 5000 ms makes it due.
    EXPECT_EQ(m_msgs.Count(MEDIALINK_MSG_RUNNING), 1);
    clock.Advance(5000);
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_RUNNING, 2));
    EXPECT_EQ(ConnRecords().size(), 2u);
    EXPECT_EQ(ConnRecords()[0].goodbyes, 0) << "no goodbye on a lost connection";
}
