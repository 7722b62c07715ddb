// The document-expiry lists against the loopback platform server over real
// sockets: each kind's reminder query lists the server's documents with
// their fields and states; a refused query leaves the lists as they were.
#include "base/download_records.h"
#include "base/remind_records.h"
#include "platform/tick_clock.h"
#include "tarvenor/alarm/expiry/chuan_tip_mgr.h"
#include "tarvenor/alarm/expiry/chuan_tip_rules.h"
#include "tarvenor/tests/loopback_login.h"
#include "tools/platform-sim/download_server.h"
#include "tools/platform-sim/fleet_reminders.h"

namespace chuan_tip_loopback_test {
namespace {

constexpr int kVehicles = 5;

class ChuanTipLoopbackTest : public loopback_login::LoopbackLoginTest {
protected:
    ChuanTipLoopbackTest() : LoopbackLoginTest(kVehicles) {}

    // Starts every idle kind and merges what its query brought.
    bool RunQueries(CChuanTipMgr& mgr)
    {
        mgr.RunPass();
        for (int32_t key = 1; key <= 4; ++key) {
            CChuanTipDataObjBase* list = mgr.GetList(key);
            if (!list->IsRunning() || !Eventually([&] { return list->GetTask().IsDone(); }))
                return false;
        }
        mgr.RunPass();
        for (int32_t key = 1; key <= 4; ++key) {
            if (mgr.GetList(key)->IsRunning())
                return false;
        }
        return true;
    }
};

TEST_F(ChuanTipLoopbackTest, EachKindListsTheServersDocumentsWithTheirFieldsAndStates)
{
    platform::ScopedManualTicks ticks(100000);
    CChuanTipMgr mgr;
    mgr.CreateLists();
    ASSERT_TRUE(RunQueries(mgr));
    const SYSTEMTIME today = chuan_tip_rules::LocalToday();
    const wchar_t* expectedStates[4] = {L"Expired", L"Expired", L"Remaid", L"Normal"};
    // The column of text A, the expiry date and the status of each kind.
    struct KindColumns {
        int32_t key;
        int textA;
        const wchar_t* prefix;
        int expiry;
        int status;
    };
    const KindColumns kinds[] = {{1, 3, L"INS-", 9, 13}, {2, 3, L"TP-", 6, 10}, {3, 3, L"LIC-", 7, 11},
                                 {4, 1, L"Driver ", 5, 9}};
    for (const KindColumns& kind : kinds) {
        SCOPED_TRACE(kind.key);
        ASSERT_EQ(mgr.GetCount(kind.key), kVehicles);
        for (int row = 0; row < kVehicles; ++row) {
            EXPECT_EQ(mgr.GetCellText(kind.key, row, kind.textA, false), kind.prefix + std::to_wstring(row + 1));
            const SYSTEMTIME expiry = sim::AddDays(today, sim::kReminderExpiryOffsets[row % 4]);
            wchar_t date[16] = {};
            std::swprintf(date, 16, L"%04d-%02d-%02d", expiry.wYear, expiry.wMonth, expiry.wDay);
            EXPECT_EQ(mgr.GetCellText(kind.key, row, kind.expiry, false), date);
            EXPECT_EQ(mgr.GetCellText(kind.key, row, kind.status, false), expectedStates[row % 4]) << row;
        }
    }
    // Fields beyond text A, with their sort keys.
    EXPECT_EQ(mgr.GetCellText(1, 0, 5, false), L"C1");
    EXPECT_EQ(mgr.GetCellText(1, 1, 6, true), L"0000002000");
    EXPECT_EQ(mgr.GetCellText(3, 2, 5, false), L"Authority 3");
    EXPECT_EQ(mgr.GetCellText(4, 1, 4, false), L"DL-2");
    EXPECT_EQ(mgr.GetCellText(4, 2, 6, false), std::to_wstring(sim::kReminderRemindDays));
    EXPECT_EQ(mgr.GetList(4)->GetRowOrder(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
}

TEST_F(ChuanTipLoopbackTest, ARefusedQueryLeavesTheListsAsTheyWere)
{
    platform::ScopedManualTicks ticks(100000);
    CChuanTipMgr mgr;
    mgr.CreateLists();
    ASSERT_TRUE(RunQueries(mgr));
    std::vector<std::wstring> before;
    for (int32_t key = 1; key <= 4; ++key)
        before.push_back(mgr.GetCellText(key, 2, 3, false));
    const size_t served = sim.Downloads().Served(kDownTypeConfig, kDownCmdRemind);

    // Every reminder request is refused now.
    sim.Downloads().SetReply(kDownTypeConfig, kDownCmdRemind, sim::DownloadReply{.result = 6});
    ticks.Advance(chuan_tip_rules::kQueryIntervalMs);
    ASSERT_TRUE(RunQueries(mgr));
    EXPECT_GT(sim.Downloads().Served(kDownTypeConfig, kDownCmdRemind), served);
    for (int32_t key = 1; key <= 4; ++key) {
        EXPECT_TRUE(mgr.GetList(key)->GetTask().IsFailed()) << key;
        EXPECT_EQ(mgr.GetCount(key), kVehicles) << key;
        EXPECT_EQ(mgr.GetCellText(key, 2, 3, false), before[static_cast<size_t>(key - 1)]) << key;
    }
    // The next query waits 30 s after the failure.
    const uint32_t failedAt = mgr.GetList(1)->GetLastEndTick();
    EXPECT_EQ(failedAt, platform::GetTickCount());
    mgr.RunPass();
    EXPECT_FALSE(mgr.GetList(1)->IsRunning());
}

} // namespace
} // namespace chuan_tip_loopback_test
