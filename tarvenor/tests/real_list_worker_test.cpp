// The real-time list's worker: requests expanded from the model into a
// pending map, handed to the event pane on the main thread in portions of at
// most 100 additions and 100 removals, lowest ids first, and the check scope
// of the requests handed to the device pane with the last portion.
#include "tarvenor/fleet/realtime/real_request.h"
#include "tarvenor/fleet/realtime/task_event_real.h"
#include "tarvenor/fleet/realtime_list/real_list_batches.h"
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"
#include "tarvenor/tests/fleet_fixture.h"

#include "controls/window/messaging.h"
#include "testsupport/eventually.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

using namespace fleet_test;
using realtime::CheckScope;

// The event pane: records each portion and its thread, and keeps the list data.
class PortionRecorder : public IEventPaneLink {
public:
    explicit PortionRecorder(CRealVehiData& list) : m_list(list) {}

    void AddRealVehicles(const int* ids, int count) override
    {
        adds.emplace_back(ids, ids + count);
        threads.push_back(std::this_thread::get_id());
        fleet::AddRealRows(m_list, ids, count);
    }
    void RemoveRealVehicles(const int* ids, int count) override
    {
        removes.emplace_back(ids, ids + count);
        threads.push_back(std::this_thread::get_id());
        fleet::RemoveRealRows(m_list, ids, count);
    }
    void RequestAddress(int) override {}
    void RefreshRunningVehicles(const std::map<int, int>&, int) override {}

    // Written on the main thread only (the test's), where they are read.
    std::vector<std::vector<int>> adds, removes;
    std::vector<std::thread::id> threads;

private:
    CRealVehiData& m_list;
};

// The device pane: the check scopes it was asked to recompute.
class ScopeRecorder : public IDevicePaneLink {
public:
    void CheckVehicleItem(int, bool) override {}
    void SelectVehicleItem(int) override {}
    void RevealVehicle(int) override {}
    void RecalcCheckScope(int scope, int id) override { scopes.push_back(CheckScope{scope, id}); }

    std::vector<CheckScope> scopes;
};

std::vector<size_t> Sizes(const std::vector<std::vector<int>>& portions)
{
    std::vector<size_t> sizes;
    for (const auto& portion : portions)
        sizes.push_back(portion.size());
    return sizes;
}

// Delivers the posted portions while waiting.
template <class Pred>
bool Pumped(Pred pred)
{
    return Eventually([&] {
        wnd::DispatchPendingMessages();
        return pred();
    });
}

// 780 vehicles: group 1 holds every third one from the first, 260 in all.
class RealListWorkerTest : public FleetTest {
protected:
    RealListWorkerTest() : FleetTest(780) {}

    void SetUp() override
    {
        FleetTest::SetUp();
        SetCurrentEventPane(pane);
        SetCurrentDevicePane(tree);
    }
    void TearDown() override
    {
        list.DeleteTask();
        wnd::DispatchPendingMessages();
        FleetTest::TearDown();
    }

    // Nothing queued, pending or posted.
    bool Idle()
    {
        return Pumped([&] {
            size_t requests = 0, pending = 0;
            list.GetTaskBacklog(requests, pending);
            return requests == 0 && pending == 0 && list.IsWorkerBusy() == 0 && wnd::DispatchPendingMessages() == 0;
        });
    }

    CRealVehiData list;
    std::shared_ptr<PortionRecorder> pane = std::make_shared<PortionRecorder>(list);
    std::shared_ptr<ScopeRecorder> tree = std::make_shared<ScopeRecorder>();
};

TEST_F(RealListWorkerTest, AGroupOf250OnlineVehiclesFillsTheListInPortionsOf100_100_50)
{
    std::set<int> expected;
    for (int i = 0; i < 780; i += 3) {
        if (i < 30)
            COMMONVEHICLE_SetOnline(Vehicle(i), 0); // ten of the group's 260 offline
        else
            expected.insert(VehicleId(i));
    }
    ASSERT_EQ(expected.size(), 250u);
    list.PushRealEvent(2, 1, 0x1, 0);
    ASSERT_TRUE(Pumped([&] { return list.GetRowCount() == 250; }));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Sizes(pane->adds), (std::vector<size_t>{100, 100, 50}));
    const std::vector<int> order = list.GetOrder();
    EXPECT_EQ(std::set<int>(order.begin(), order.end()), expected);
    // Lowest ids first, each portion after the last.
    std::vector<int> delivered;
    for (const auto& portion : pane->adds)
        delivered.insert(delivered.end(), portion.begin(), portion.end());
    EXPECT_TRUE(std::is_sorted(delivered.begin(), delivered.end()));
    for (const std::thread::id thread : pane->threads)
        EXPECT_EQ(thread, std::this_thread::get_id()) << "applied on the main thread";
    // The group's branch, once, after the last portion.
    EXPECT_EQ(tree->scopes, (std::vector<CheckScope>{{2, 1}}));

    list.PushRealEvent(2, 1, -1, 1);
    ASSERT_TRUE(Pumped([&] { return list.GetRowCount() == 0; }));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Sizes(pane->removes), (std::vector<size_t>{100, 100, 60}));
}

TEST_F(RealListWorkerTest, TwoGroupsBeforeTheWorkerRunsRecomputeTheWholeTree)
{
    SetCurrentEventPane(nullptr); // the worker holds everything pending
    list.PushRealEvent(2, 2, -1, 0);
    list.PushRealEvent(2, 3, -1, 0);
    ASSERT_TRUE(Eventually([&] {
        size_t requests = 0, pending = 0;
        list.GetTaskBacklog(requests, pending);
        return requests == 0 && pending == 520;
    }));
    EXPECT_EQ(list.GetRowCount(), 0) << "no event pane: nothing handed over";
    SetCurrentEventPane(pane);
    ASSERT_TRUE(Pumped([&] { return list.GetRowCount() == 520; }));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Sizes(pane->adds), (std::vector<size_t>{100, 100, 100, 100, 100, 20}));
    EXPECT_EQ(tree->scopes, (std::vector<CheckScope>{{1, 2}}));
}

TEST_F(RealListWorkerTest, OneVehicleShowsAtOnceAndOnAndOffLeavesOnlyTheLastFlag)
{
    list.PushRealEvent(3, 77, -1, 0);
    EXPECT_TRUE(list.FindRow(77)) << "added on the caller's thread";
    list.PushRealEvent(3, 77, -1, 1);
    ASSERT_TRUE(Pumped([&] { return !list.FindRow(77); }));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(pane->removes, (std::vector<std::vector<int>>{{77}}));

    // On and off again before the worker hands anything over.
    SetCurrentEventPane(nullptr);
    list.PushRealEvent(3, 5, -1, 0);
    list.PushRealEvent(3, 5, -1, 1);
    list.PushRealEvent(3, 6, -1, 1);
    list.PushRealEvent(3, 6, -1, 0);
    ASSERT_TRUE(Eventually([&] {
        size_t requests = 0, pending = 0;
        list.GetTaskBacklog(requests, pending);
        return requests == 0 && pending == 2;
    }));
    pane->adds.clear();
    pane->removes.clear();
    SetCurrentEventPane(pane);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(pane->adds, (std::vector<std::vector<int>>{{6}}));
    EXPECT_EQ(pane->removes, (std::vector<std::vector<int>>{{5}}));
}

TEST_F(RealListWorkerTest, ACustomListTakesItsMembersFilteredByOnlineState)
{
    realtime::SetCustomGroupMembers([](int listId) {
        return listId == 3 ? std::vector<int>{5, 50, 500} : std::vector<int>{};
    });
    COMMONVEHICLE_SetOnline(Vehicle(49), 0); // vehicle 50
    list.PushRealEvent(4, 3, 0x1, 0);
    ASSERT_TRUE(Pumped([&] { return list.GetRowCount() == 2; }));
    ASSERT_TRUE(Idle());
    realtime::SetCustomGroupMembers(nullptr);
    const std::vector<int> order = list.GetOrder();
    EXPECT_EQ(std::set<int>(order.begin(), order.end()), (std::set<int>{5, 500}));
    EXPECT_EQ(tree->scopes, (std::vector<CheckScope>{{4, 0}}));
}

TEST_F(RealListWorkerTest, AStopRequestEndsTheWorkerAfterItsNextDrainAndANewRequestRestartsIt)
{
    SetCurrentEventPane(nullptr);
    list.PushRealEvent(1, 0, -1, 0);
    list.StopWorker();
    ASSERT_TRUE(Eventually([&] {
        size_t requests = 0, pending = 0;
        list.GetTaskBacklog(requests, pending);
        return requests == 0 && pending == 780;
    })) << "drained before leaving";
    EXPECT_EQ(list.IsWorkerBusy(), 0);
    SetCurrentEventPane(pane);
    list.PushRealEvent(3, 1, -1, 1);
    ASSERT_TRUE(Pumped([&] { return list.GetRowCount() == 779; }));
    EXPECT_FALSE(list.FindRow(1));
}

// A request merged while the worker takes the scope of its last portion is
// not lost: reading and resetting the scope is one step under the request lock.
TEST(RealListWorkerScope, ARequestMergedWhileTheScopeIsTakenIsKept)
{
    fleet_test::EnsureEnvironment();
    class Pane : public IEventPaneLink {
        void AddRealVehicles(const int*, int) override {}
        void RemoveRealVehicles(const int*, int) override {}
        void RequestAddress(int) override {}
        void RefreshRunningVehicles(const std::map<int, int>&, int) override {}
    };
    auto pane = std::make_shared<Pane>();
    auto tree = std::make_shared<ScopeRecorder>();
    SetCurrentEventPane(pane);
    SetCurrentDevicePane(tree);
    CTaskEventReal task;
    std::mutex lock;
    std::condition_variable changed;
    bool merged = false;
    std::thread pusher;
    struct Join {
        CTaskEventReal& task;
        std::thread& thread;
        ~Join()
        {
            task.Stop();
            if (thread.joinable())
                thread.join();
            SetCurrentEventPane(nullptr);
            SetCurrentDevicePane(nullptr);
        }
    } join{task, pusher};
    task.SetScopeTakenHook([&] {
        if (pusher.joinable())
            return;
        // Another caller ticks vehicle 9 just now; give it a moment to get in.
        pusher = std::thread([&] {
            task.PushRequest(3, 9, -1, 1);
            std::lock_guard<std::mutex> guard(lock);
            merged = true;
            changed.notify_all();
        });
        std::unique_lock<std::mutex> guard(lock);
        changed.wait_for(guard, std::chrono::milliseconds(200), [&] { return merged; });
    });
    task.PushRequest(3, 8, -1, 1);
    task.Start();
    ASSERT_TRUE(Pumped([&] { return tree->scopes.size() == 2; }));
    EXPECT_EQ(tree->scopes, (std::vector<CheckScope>{{3, 8}, {3, 9}}));
}

TEST(RealListRequests, FilterAndCheckScopeFollowTheirRules)
{
    EXPECT_EQ(realtime::FilterOfFlags(0x1), 1);
    EXPECT_EQ(realtime::FilterOfFlags(0x10), 16);
    EXPECT_EQ(realtime::FilterOfFlags(0x11), -1);
    EXPECT_EQ(realtime::FilterOfFlags(0), -1);
    EXPECT_EQ(realtime::FilterOfFlags(0x100 | 0x1), 1);

    struct Case {
        CheckScope from;
        int kind, id;
        CheckScope to;
    };
    const Case cases[] = {
        {{0, 0}, 1, 0, {1, 0}},   {{3, 7}, 4, 9, {4, 7}},   // whole tree, id kept
        {{0, 0}, 2, 5, {2, 5}},   {{3, 7}, 2, 5, {2, 5}},   // a group over none or a vehicle
        {{2, 5}, 2, 5, {2, 5}},   {{2, 5}, 2, 6, {1, 5}},   // same group; another group
        {{1, 0}, 2, 5, {1, 0}},   {{4, 0}, 3, 5, {4, 0}},   // the whole tree stays
        {{0, 0}, 3, 7, {3, 7}},   {{3, 7}, 3, 7, {3, 7}},   // one vehicle, again
        {{3, 7}, 3, 8, {1, 7}},   {{2, 5}, 3, 8, {2, 5}},   // another vehicle; a vehicle under a group scope
    };
    for (const Case& c : cases) {
        CheckScope scope = c.from;
        scope.Merge(c.kind, c.id);
        EXPECT_EQ(scope, c.to) << "from " << c.from.scope << "/" << c.from.id << " kind " << c.kind << " id "
                               << c.id;
    }
}

} // namespace
