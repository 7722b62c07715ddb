// The provincial platform link against the loopback server: the directory
// downloads and their merge, incoming messages held as unread with their
// event, and the history query's items and pages.
#include "base/download_records.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/static_object.h"
#include "tarvenor/alarm/platform/chuan_platform_mgr.h"
#include "tarvenor/fleet/panes/event_info.h"
#include "tarvenor/shell/tasks/task_alarm_query.h"
#include "tarvenor/tests/loopback_login.h"
#include "tools/platform-sim/chuan_platform.h"
#include "tools/platform-sim/download_server.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Hands the worker's downloads to the manager, as the platform window does.
class DirectoryTarget : public wnd::IMessageTarget {
public:
    DirectoryTarget() : id(wnd::RegisterTarget(this)) {}
    ~DirectoryTarget() { wnd::UnregisterTarget(id); }
    // Take hands over the downloaded directory, which is then moved into the manager. This happens
    // while messages are dispatched, so the manager's directory changes only when the test lets
    // it.
    LRESULT ReceiveMessage(uint32_t msg, WPARAM, LPARAM, wnd::MessagePayload& payload) override
    {
        if (msg == CChuanPlatformMgr::UM_CHUAN_DIRECTORY)
            if (auto directory = payload.Take<chuan::Directory>()) {
                // Counts the downloads that arrived with a directory, which lets a test tell an
                // applied download from a mere request.
                ++applied;
                CChuanPlatformMgr::GetInstance()->ApplyDownload(std::move(*directory));
            }
        return 0;
    }
    void ReceiveHeldTimer(uint32_t) override {}
    wnd::TargetId id;
    int applied = 0;
};

class ChuanPlatformLoopbackTest : public loopback_login::LoopbackLoginTest {
protected:
    // The base class is constructed first, so the simulator it holds exists by the time the
    // platform part is attached to it.
    ChuanPlatformLoopbackTest() : LoopbackLoginTest(1), chuan(sim, "Alice") {}
    void SetUp() override
    {
        LoopbackLoginTest::SetUp();
        chuan.Install();
        // The manager is a single instance shared by all tests in the process, so each one starts
        // by emptying it.
        mgr->Reset();
        CStaticObject<CMgrAppInfo>::GetInstance()->SetLoginInfo(L"127.0.0.1", sim.DirectoryPort(), L"c", L"alice",
                                                               nullptr, L"fleet");
    }
    void TearDown() override
    {
        mgr->Reset();
        // The sink set by a test refers to that test's local variables, so it must not outlive the
        // test. The interval is put back as well, because the last test relies on the default one.
        mgr->SetEventSink({});
        mgr->SetDownloadInterval(CChuanPlatformMgr::kDownloadIntervalMs);
        LoopbackLoginTest::TearDown();
    }

    CChuanPlatformMgr* mgr = CChuanPlatformMgr::GetInstance();
    sim::ChuanPlatform chuan;
};

TEST_F(ChuanPlatformLoopbackTest, DownloadsFillTheDirectoryAndLaterOnesMerge)
{
    DirectoryTarget target;
    mgr->SetDownloadInterval(50);
    mgr->StartWork(target.id);
    // Downloads reach the manager as messages to the target, so the wait has to dispatch them;
    // merely sleeping would never fill the directory.
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return mgr->GetDirectory().users.size() == 4; }));
    EXPECT_EQ(mgr->GetUserName(2), L"dispatcher");
    EXPECT_EQ(mgr->GetDirectory().companies.size(), 3u);
    // The simulator knows the user as "Alice" while the login was made as "alice".
    EXPECT_EQ(mgr->GetLoginUserId(), 1) << "the operator's own user, without regard to case";

    // User 4 has a message waiting and is selected when it leaves.
    _tagGPSVehicleAlarm record = chuan.MessageRecord("10001", 4, 1, "still there?");
    // The sender, user 4, gets one unread message, which gives the removal below something to
    // clean up.
    ASSERT_TRUE(mgr->OnPlatformMessage(reinterpret_cast<const uint8_t*>(&record), sizeof(record)));
    ASSERT_EQ(mgr->GetUnreadCount(4), 1);
    mgr->SetSelectedUser(4);

    chuan.SetUser({2, "dispatch desk", 101, 1});
    chuan.RemoveUser(4);
    chuan.SetUser({5, "newcomer", 102, 0});
    // User 5 is the last of the three changes, so a directory that holds it should show the rename
    // and the removal too.
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return mgr->GetDirectory().users.count(5) == 1; }));
    EXPECT_EQ(mgr->GetUserName(2), L"dispatch desk");
    EXPECT_EQ(mgr->GetDirectory().users.count(4), 0u);
    // An id without a directory entry is shown as a label made from the number.
    EXPECT_EQ(mgr->GetUserName(4), L"[ID:4]");
    EXPECT_EQ(mgr->GetUnreadCount(4), 0) << "a departed user keeps no unread messages";
    EXPECT_EQ(mgr->GetSelectedUser(), chuan::kNoUser) << "nor the selection a send would open a panel for";

    // A failed download changes nothing; the next one goes on.
    const int before = target.applied;
    // One reply with a failing result is queued for the user list, and later requests are answered
    // normally again.
    sim.Downloads().QueueReplies(kDownTypeConfig, kDownCmdUserInfoEx, {sim::DownloadReply{.result = 1}});
    const int downloads = chuan.Downloads();
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return chuan.Downloads() >= downloads + 1 && target.applied > before; }));
    // Still four users: one left, one joined, and the failed download did not empty the list.
    EXPECT_EQ(mgr->GetDirectory().users.size(), 4u);
    // The worker is stopped before the target it posts to goes out of scope.
    mgr->StopWork();
    EXPECT_FALSE(mgr->IsWorking());
}

TEST_F(ChuanPlatformLoopbackTest, MessagesWithoutAWindowAreHeldAndAnnounced)
{
    std::vector<_tagEventInfo> events;
    // The sink receives the event as its own to release, so it copies the content and then returns
    // the object to the pool.
    mgr->SetEventSink([&](_tagEventInfo* event) {
        events.push_back(*event);
        EventPool().Free(event);
    });
    _tagGPSVehicleAlarm record = chuan.MessageRecord("10001", 77, 1, "are you there?");
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    ASSERT_TRUE(mgr->OnPlatformMessage(bytes, sizeof(record)));
    // The same bytes count a second time, since messages are not checked for duplicates.
    ASSERT_TRUE(mgr->OnPlatformMessage(bytes, sizeof(record)));
    EXPECT_EQ(mgr->GetUnreadCount(77), 2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].kind, 106u);
    EXPECT_EQ(events[1].id, 77);
    EXPECT_EQ(events[1].warn, 1);
    // No download has run in this test, so user 77 has no name and appears by number. The search
    // from position 0 checks the start of the text only, leaving the wording after it open.
    EXPECT_EQ(events[1].text.rfind(L"[(2)[ID:77]]", 0), 0u) << std::string(events[1].text.begin(), events[1].text.end());
    EXPECT_EQ(mgr->FormatAlarmBody(bytes, sizeof(record)), L"are you there?\r\n\r\n");

    // Only the sub-type changes, and that is enough for the record to be refused without a new
    // event.
    record.sSubType = 42;
    EXPECT_FALSE(mgr->OnPlatformMessage(bytes, sizeof(record)));
    EXPECT_EQ(events.size(), 2u);
    mgr->ShowUnread(77); // no window to show them: they stay unread
    EXPECT_EQ(mgr->GetUnreadCount(77), 2);
}

TEST_F(ChuanPlatformLoopbackTest, HistoryQueryAsksBothWaysAndPages)
{
    // The 401 messages alternate between the two directions, so a query that asked for one
    // direction only would miss about half of them.
    for (int i = 0; i < 401; ++i)
        chuan.AddHistory(i % 2 ? 1 : 2, i % 2 ? 2 : 1, "message " + std::to_string(i));
    // This message must not be counted: the total below stays 401.
    chuan.AddHistory(3, 1, "another conversation");
    CTaskAlarmQuery query;
    char device[32] = "@@NOTIFY_EVENT@@";
    const std::vector<chuan::HistoryItem> items = chuan::HistoryItems(1, 2);
    query.SetDeviceIdnos(device, 1);
    query.SetAlarmTypes(items.data(), static_cast<int>(items.size()));
    // Page 2 counts from zero, so it starts at row 2 * 200 = 400 and asks for 200 + 3 = 203 rows.
    const chuan::PageRows rows = chuan::RowsOfPage(2, 200, 3);
    query.SetPaging(rows.firstRow, rows.rowCount);
    // SYSTEMTIME has the weekday as its third member, so the 0 is the weekday and the 1 after it
    // is the day.
    SYSTEMTIME begin{2026, 1, 0, 1, 0, 0, 0, 0};
    SYSTEMTIME end{2030, 1, 0, 1, 0, 0, 0, 0};
    query.SetTimeRange(begin, end);
    query.Start();
    ASSERT_TRUE(Eventually([&] { return query.IsDone(); }));
    ASSERT_FALSE(query.IsFailed());
    const std::vector<sim::ChuanPlatform::HistoryQuery> asked = chuan.HistoryQueries();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].device, "@@NOTIFY_EVENT@@");
    EXPECT_EQ(asked[0].firstRow, 400);
    EXPECT_EQ(asked[0].rowCount, 203);
    EXPECT_EQ(asked[0].items.size(), 2u);
    uint32_t total = 0;
    // The page information arrives as raw bytes whose first four hold the total, and copying them
    // avoids any demand on alignment.
    std::memcpy(&total, query.GetPageInfo().data(), sizeof(total));
    EXPECT_EQ(total, 401u);
    EXPECT_EQ(chuan::PageCount(total, 200), 3);
    const std::vector<_tagGPSVehicleAlarm> alarms = query.GetAlarms();
    // Rows are numbered from 0, so row 400 is the last of 401 and the page holds a single message
    // although 203 rows were asked for.
    ASSERT_EQ(alarms.size(), 1u);
    EXPECT_STREQ(alarms[0].szDesc, "message 400");
}

} // namespace

TEST_F(ChuanPlatformLoopbackTest, AShorterPeriodReachesAWaitingWorkerAtOnce)
{
    // The default period is half a minute: the second download comes well
    // before that only when the waiting worker takes the new period.
    DirectoryTarget target;
    mgr->StartWork(target.id);
    ASSERT_TRUE(loopback_login::DispatchUntil([&] { return target.applied >= 1; }));
    // The count is taken before the interval changes, so the downloads waited for below come on
    // top of those already made.
    const int downloads = chuan.Downloads();
    mgr->SetDownloadInterval(50);
    EXPECT_TRUE(loopback_login::DispatchUntil([&] { return chuan.Downloads() >= downloads + 2; }));
    mgr->StopWork();
}
