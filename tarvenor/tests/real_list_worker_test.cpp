// The real-time list's worker: requests expanded from the model and
// delivered to the event pane in batches of at most 400 additions and 400
// removals, the latest request for a vehicle winning; one vehicle at once on
// the caller's thread.
#include "tarvenor/fleet/realtime_list/real_list_batches.h"
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"
#include "tarvenor/tests/fleet_fixture.h"

#include "libdeskbase/model/tree_roots/tree_root_mgr.h"
#include "testsupport/eventually.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

using namespace fleet_test;

// The event pane: records each batch and its thread, and keeps the list data.
class BatchRecorder : public IEventPaneLink {
public:
    explicit BatchRecorder(CRealVehiData& list) : m_list(list) {}

    void AddRealVehicles(const int* ids, int count) override
    {
        Record(adds, ids, count);
        fleet::AddRealRows(m_list, ids, count);
    }
    void RemoveRealVehicles(const int* ids, int count) override
    {
        Record(removes, ids, count);
        fleet::RemoveRealRows(m_list, ids, count);
    }
    void RequestAddress(int) override {}
    void RefreshRunningVehicles(const std::map<int, int>&, int) override {}

    std::vector<std::vector<int>> Adds()
    {
        std::lock_guard<std::mutex> guard(lock);
        return adds;
    }
    std::vector<std::vector<int>> Removes()
    {
        std::lock_guard<std::mutex> guard(lock);
        return removes;
    }
    std::vector<std::thread::id> AddThreads()
    {
        std::lock_guard<std::mutex> guard(lock);
        return addThreads;
    }

private:
    void Record(std::vector<std::vector<int>>& into, const int* ids, int count)
    {
        std::lock_guard<std::mutex> guard(lock);
        into.emplace_back(ids, ids + count);
        if (&into == &adds)
            addThreads.push_back(std::this_thread::get_id());
    }

    CRealVehiData& m_list;
    std::mutex lock;
    std::vector<std::vector<int>> adds, removes;
    std::vector<std::thread::id> addThreads;
};

std::vector<size_t> Sizes(const std::vector<std::vector<int>>& batches)
{
    std::vector<size_t> sizes;
    for (const auto& batch : batches)
        sizes.push_back(batch.size());
    return sizes;
}

std::set<int> Ids(const std::vector<int>& order) { return {order.begin(), order.end()}; }

class RealListWorkerTest : public FleetTest {
protected:
    RealListWorkerTest() : FleetTest(1000) {}

    void SetUp() override
    {
        FleetTest::SetUp();
        SetCurrentEventPane(pane);
    }
    void TearDown() override
    {
        list.DeleteTask();
        FleetTest::TearDown();
    }

    bool WaitIdle()
    {
        return Eventually([&] {
            size_t requests = 0, adds = 0, removes = 0;
            list.GetTaskBacklog(requests, adds, removes);
            return requests == 0 && adds == 0 && removes == 0 && list.IsTaskBusy() == 0;
        });
    }

    CRealVehiData list;
    std::shared_ptr<BatchRecorder> pane = std::make_shared<BatchRecorder>(list);
};

TEST_F(RealListWorkerTest, TheWholeFleetArrivesAndLeavesInBatchesOfAtMostFourHundred)
{
    list.PushRealEvent(1, 0, -1, 0);
    ASSERT_TRUE(Eventually([&] { return list.GetRowCount() == 1000; }));
    EXPECT_EQ(Sizes(pane->Adds()), (std::vector<size_t>{400, 400, 200}));
    for (const std::thread::id thread : pane->AddThreads())
        EXPECT_NE(thread, std::this_thread::get_id()) << "delivered by the worker";
    _tagVehiInfo row;
    ASSERT_TRUE(list.RowAt(999, &row));
    EXPECT_EQ(row.nReady, 1) << "each new row refreshed once";

    list.PushRealEvent(1, 0, -1, 1);
    ASSERT_TRUE(Eventually([&] { return list.GetRowCount() == 0; }));
    EXPECT_EQ(Sizes(pane->Removes()), (std::vector<size_t>{400, 400, 200}));
}

TEST_F(RealListWorkerTest, RequestsSelectByOnlineStateGroupTreeAndVehicle)
{
    for (int i = 0; i < 10; ++i)
        COMMONVEHICLE_SetOnline(Vehicle(i), 0);
    list.PushRealEvent(1, 0, 0x10, 0);
    ASSERT_TRUE(Eventually([&] { return list.GetRowCount() == 10; }));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Ids(list.GetOrder()), (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    list.RemoveAll();

    // A group and the groups below it.
    std::set<int> groups{1002};
    for (bool grew = true; grew;) {
        grew = false;
        for (const sim::FleetGroup& group : m_fleet.Groups())
            if (groups.count(group.parent) != 0 && groups.insert(group.id).second)
                grew = true;
    }
    std::set<int> expected;
    for (const sim::FleetVehicle& vehicle : m_fleet.Vehicles())
        if (groups.count(vehicle.group) != 0)
            expected.insert(vehicle.id);
    ASSERT_FALSE(expected.empty());
    list.PushRealEvent(2, 1002, -1, 0);
    ASSERT_TRUE(Eventually([&] { return list.GetRowCount() == static_cast<int>(expected.size()); }));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Ids(list.GetOrder()), expected);
    list.RemoveAll();

    // The vehicles of a tree's index.
    CTreeRootMgr* trees = CStaticObject<CTreeRootMgr>::GetInstance();
    CTreeRootData* tree = trees->CreateTreeRootData(4711);
    ASSERT_NE(tree, nullptr);
    for (int id : {5, 50, 500})
        tree->SetVehicleItem(id, reinterpret_cast<_TREEITEM*>(static_cast<intptr_t>(id)));
    list.PushRealEvent(4, 4711, -1, 0);
    ASSERT_TRUE(Eventually([&] { return list.GetRowCount() == 3; }));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Ids(list.GetOrder()), (std::set<int>{5, 50, 500}));
    trees->DeleteTreeRootData(4711);
}

TEST_F(RealListWorkerTest, OneVehicleIsAddedAtOnceAndAnUnknownOneNever)
{
    list.PushRealEvent(3, 77, -1, 0);
    EXPECT_EQ(list.GetRowCount(), 1) << "added on the caller's thread";
    ASSERT_FALSE(pane->AddThreads().empty());
    EXPECT_EQ(pane->AddThreads().front(), std::this_thread::get_id());
    list.PushRealEvent(3, 5000, -1, 0); // not in the model
    list.PushRealEvent(3, 78, -1, 0);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Ids(list.GetOrder()), (std::set<int>{77, 78}));
    // The worker's own delivery of vehicle 77 found its row.
    EXPECT_EQ(list.GetRowCount(), 2);
}

TEST_F(RealListWorkerTest, RequestsWaitForAnEventPaneAndTheLatestForAVehicleWins)
{
    SetCurrentEventPane(nullptr);
    list.PushRealEvent(2, 1, -1, 0);
    list.PushRealEvent(3, 1, -1, 1);   // vehicle 1 is in group 1: its removal wins
    list.PushRealEvent(3, 999, -1, 1); // no row: removed all the same
    ASSERT_TRUE(Eventually([&] {
        size_t requests = 0, adds = 0, removes = 0;
        list.GetTaskBacklog(requests, adds, removes);
        return requests == 0 && adds > 0 && removes == 2;
    }));
    EXPECT_EQ(list.GetRowCount(), 0) << "no event pane: nothing delivered";
    SetCurrentEventPane(pane);
    ASSERT_TRUE(WaitIdle());
    EXPECT_GT(list.GetRowCount(), 0);
    EXPECT_FALSE(list.FindRow(1));
    for (const auto& batch : pane->Adds())
        EXPECT_EQ(std::count(batch.begin(), batch.end(), 1), 0);
    ASSERT_EQ(pane->Removes().size(), 1u);
    EXPECT_EQ(pane->Removes()[0], (std::vector<int>{1, 999}));
}

TEST_F(RealListWorkerTest, StoppingTheWorkerEndsItsPassesAndDeletingForgetsIt)
{
    list.PushRealEvent(3, 1, -1, 0);
    list.RequestTaskStop();
    ASSERT_TRUE(Eventually([&] { return list.IsTaskBusy() == 0; }));
    list.DeleteTask();
    size_t requests = 9, adds = 9, removes = 9;
    list.GetTaskBacklog(requests, adds, removes);
    EXPECT_EQ(requests + adds + removes, 0u);
    // A new request makes a new worker.
    list.PushRealEvent(3, 2, -1, 0);
    list.PushRealEvent(2, 3, -1, 0);
    EXPECT_TRUE(WaitIdle());
    EXPECT_TRUE(list.FindRow(2));
}

} // namespace
