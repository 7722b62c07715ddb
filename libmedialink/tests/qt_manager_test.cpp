// The transparent-query manager: its queue, its one running slot, and its
// thread through the exports.
#include "media_session_fixture.h"

#include "libmedialink/query/io_query_transparent.h"
#include "libmedialink/query/qt_mgr.h"
#include "libmedialink/session/media_messages.h"

#include <functional>
#include <memory>
#include <string>

using namespace media_test;

namespace {
using QueryManagerTest = MediaSimFixture;

// Checks the manager that runs queued transparent queries one after another, first on local
// objects and then through the exports. The local tests call DoOneQT by hand, so each turn happens
// at a known point and the queue and slot can be inspected between turns. The export test uses the
// shared manager instance and its thread, with this callback collecting the answer in a string,
// and has to leave the slot free behind it. The last test feeds wrong handles to the snapshot and
// query exports.
void QueryTextCallback(const char* data, int length, void* user)
{
    static_cast<std::string*>(user)->append(data, static_cast<size_t>(length));
}

} // namespace

TEST_F(QueryManagerTest, QueueTakesEachSessionOnce)
{
    CQTMgr manager;
    CIOQueryTransparent session;
    EXPECT_EQ(manager.AddQT(&session), 0);
    // A repeated session and a null one both return 1 and leave the queue as it was, so the count
    // below is still 1.
    EXPECT_EQ(manager.AddQT(&session), 1);
    EXPECT_EQ(manager.AddQT(nullptr), 1);
    EXPECT_EQ(manager.QueuedCount(), 1u);
    EXPECT_EQ(manager.DelQT(nullptr), 1);
    EXPECT_EQ(manager.DelQT(&session), 0);
    EXPECT_EQ(manager.DelQT(&session), 0) << "absent: nothing to do";
    EXPECT_EQ(manager.QueuedCount(), 0u);
}

// One query at a time, the lowest address first; removing a query that waits
// leaves the started one holding the slot.
TEST_F(QueryManagerTest, NextQueryStartsOnlyAfterTheStartedOneIsRemoved)
{
    // The started query has to stay unfinished for the whole test, and it cannot get on without an
    // answer from the directory.
    Dir().SetSilent(true);
    CQTMgr manager;
    auto first = std::make_unique<CIOQueryTransparent>();
    auto second = std::make_unique<CIOQueryTransparent>();
    auto third = std::make_unique<CIOQueryTransparent>();
    CIOQueryTransparent* sessions[] = {first.get(), second.get(), third.get()};
    std::sort(std::begin(sessions), std::end(sessions));
    CIOQueryTransparent* low = sessions[0];
    CIOQueryTransparent* middle = sessions[1];
    CIOQueryTransparent* high = sessions[2];
    // Added from the highest address to the lowest, so a queue that kept the order of adding would
    // start high and fail the first check below.
    ASSERT_EQ(manager.AddQT(high), 0);
    ASSERT_EQ(manager.AddQT(middle), 0);
    ASSERT_EQ(manager.AddQT(low), 0);
    manager.DoOneQT();
    EXPECT_TRUE(low->IsRunning()) << "ordered by address, not by adding";
    EXPECT_TRUE(manager.IsQueryRunning());
    manager.DoOneQT();
    EXPECT_FALSE(middle->IsRunning());
    EXPECT_FALSE(high->IsRunning());

    EXPECT_EQ(manager.DelQT(middle), 0);
    EXPECT_TRUE(manager.IsQueryRunning()) << "a waiting query's removal keeps the slot taken";
    // This turn proves the point in behaviour: had removing middle freed the slot, high would
    // start here.
    manager.DoOneQT();
    EXPECT_FALSE(high->IsRunning());

    EXPECT_EQ(manager.DelQT(low), 0);
    EXPECT_FALSE(manager.IsQueryRunning());
    // The slot is free and middle has left the queue, so high is the next one in line.
    manager.DoOneQT();
    EXPECT_TRUE(high->IsRunning());

    // Stopping the manager forgets the queue and keeps the slot as it is.
    ASSERT_EQ(manager.AddQT(middle), 0);
    EXPECT_EQ(manager.StopMgr(), 1);
    EXPECT_EQ(manager.QueuedCount(), 0u);
    EXPECT_TRUE(manager.IsQueryRunning());
    // StopMgr left the slot with high, so it is released here while the session still exists. The
    // sessions were declared after the manager and are destroyed before it.
    EXPECT_EQ(manager.DelQT(high), 0);
}

TEST_F(QueryManagerTest, ManagerThreadRunsAQueuedQuery)
{
    MEDIALINK_HANDLE handle = nullptr;
    ASSERT_EQ(MEDIALINK_QTOpenQueryTransparent(&handle, "dev-mgr"), 0);
    MEDIALINK_QTSetQueryTransparentMsgCB(handle, &m_msgs, &MsgLog::Callback);
    std::string answer;
    MEDIALINK_QTSetQueryTransparentDataCB(handle, &answer, &QueryTextCallback);
    ASSERT_EQ(MEDIALINK_QTStartQueryTransparentEX(handle, 9, "queued"), 0);
    EXPECT_TRUE(ConnRecords().empty()) << "queued, not started";
    // The 1 is the expected result of starting the manager, unlike the 0 that the query calls
    // return on success; the stop at the end gives 1 as well.
    EXPECT_EQ(MEDIALINK_QTStartQueryTransparentMgr(), 1);
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_FINISHED));
    EXPECT_EQ(answer, "type=9;param=queued");
    // Closing the query also gives up its place in the manager, as the next check shows. Otherwise
    // the shared instance would carry a taken slot into later tests.
    EXPECT_EQ(MEDIALINK_QTCloseQueryTransparent(handle), 0);
    EXPECT_FALSE(CQTMgr::GetInstance().IsQueryRunning());
    EXPECT_EQ(MEDIALINK_QTStopQueryTransparentMgr(), 1);
}

TEST(SnapQueryExports, NullMinusOneAndOtherFamiliesAreRefused)
{
    // Each entry fixes the other arguments of one export, so a single loop can try the same bad
    // handles on all of them. A new export that takes a handle needs a row here.
    const std::vector<std::pair<const char*, std::function<int(MEDIALINK_HANDLE)>>> exports = {
        {"SNSetSnapDataCB", [](MEDIALINK_HANDLE h) { return MEDIALINK_SNSetSnapDataCB(h, nullptr, nullptr); }},
        {"SNSetSnapMsgCB", [](MEDIALINK_HANDLE h) { return MEDIALINK_SNSetSnapMsgCB(h, nullptr, nullptr); }},
        {"SNStartSnapshot", [](MEDIALINK_HANDLE h) { return MEDIALINK_SNStartSnapshot(h); }},
        {"SNStopSnapshot", [](MEDIALINK_HANDLE h) { return MEDIALINK_SNStopSnapshot(h); }},
        {"SNSetRealServer", [](MEDIALINK_HANDLE h) { return MEDIALINK_SNSetRealServer(h, "x", 1, 0); }},
        {"SNCloseSnapshot", [](MEDIALINK_HANDLE h) { return MEDIALINK_SNCloseSnapshot(h); }},
        {"QTSetQueryTransparentMsgCB", [](MEDIALINK_HANDLE h) { return MEDIALINK_QTSetQueryTransparentMsgCB(h, nullptr, nullptr); }},
        {"QTSetQueryTransparentDataCB", [](MEDIALINK_HANDLE h) { return MEDIALINK_QTSetQueryTransparentDataCB(h, nullptr, nullptr); }},
        {"QTStartQueryTransparent", [](MEDIALINK_HANDLE h) { return MEDIALINK_QTStartQueryTransparent(h, 1, "p"); }},
        {"QTStopQueryTransparent", [](MEDIALINK_HANDLE h) { return MEDIALINK_QTStopQueryTransparent(h); }},
        {"QTStartQueryTransparentEX", [](MEDIALINK_HANDLE h) { return MEDIALINK_QTStartQueryTransparentEX(h, 1, "p"); }},
        {"QTSetRealServer", [](MEDIALINK_HANDLE h) { return MEDIALINK_QTSetRealServer(h, "x", 1, 0); }},
        {"QTCloseQueryTransparent", [](MEDIALINK_HANDLE h) { return MEDIALINK_QTCloseQueryTransparent(h); }},
    };
    for (const auto& [name, call] : exports) {
        EXPECT_EQ(call(nullptr), 1) << name;
        // This value is not null, so a null check alone would let it through to be used as a
        // session.
        EXPECT_EQ(call(reinterpret_cast<MEDIALINK_HANDLE>(-1)), 1) << name;
    }
    EXPECT_EQ(MEDIALINK_SNOpenSnapshot(nullptr, "d", 0), 1);
    EXPECT_EQ(MEDIALINK_QTOpenQueryTransparent(nullptr, "d"), 1);

    MEDIALINK_HANDLE snapshot = nullptr;
    MEDIALINK_HANDLE query = nullptr;
    ASSERT_EQ(MEDIALINK_SNOpenSnapshot(&snapshot, "d", 0), 0);
    ASSERT_EQ(MEDIALINK_QTOpenQueryTransparent(&query, "d"), 0);
    // Both handles are live here but of the other kind, so the refusal must come from the
    // session's type. The refused closes must also leave the sessions open: closing each through
    // its own export still returns 0.
    EXPECT_EQ(MEDIALINK_SNStartSnapshot(query), 1);
    EXPECT_EQ(MEDIALINK_QTStartQueryTransparentEX(snapshot, 1, "p"), 1);
    EXPECT_EQ(MEDIALINK_SNCloseSnapshot(query), 1);
    EXPECT_EQ(MEDIALINK_QTCloseQueryTransparent(snapshot), 1);
    EXPECT_EQ(MEDIALINK_SNCloseSnapshot(snapshot), 0);
    EXPECT_EQ(MEDIALINK_QTCloseQueryTransparent(query), 0);
}
