// Channel polling without a display: the turns' vehicles, split modes and
// view operations, the edits' ranges, and the worker's turns, pause and idle
// stop on the manual tick clock, with its operations arriving in order.
#include "tarvenor/video/polling/devlist_rows.h"
#include "tarvenor/video/polling/polling_rules.h"
#include "tarvenor/video/polling/polling_worker.h"

#include "controls/tests/window_test_target.h"
#include "controls/window/messaging.h"
#include "platform/tick_clock.h"
#include "testsupport/eventually.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <tuple>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace polling_rules_test {

using polling::ViewOp;

// Tests channel polling first as plain rules and then as a worker running on its own thread.
// ChooseTurn picks the next ticked and eligible vehicles from a row index, and TurnOperations
// turns them into stop, split and open operations for the video view. The worker posts those
// operations to a target, so they reach a test only while its own thread dispatches messages. Time
// stands still until a test advances the manual clock, and waiting for further worker passes makes
// sure that the worker has seen the new time before a test concludes that nothing happened.
struct Rows : polling::IPollingRows {
    std::vector<int> ids;
    // Holds vehicle ids and not row numbers, so IsChecked first maps the row to its vehicle. A row
    // outside the list maps to 0, which no test ticks.
    std::set<int> ticked;
    int GetCount() const override { return static_cast<int>(ids.size()); }
    int GetVehicleId(int row) const override
    {
        return row >= 0 && row < GetCount() ? ids[static_cast<size_t>(row)] : 0;
    }
    bool IsChecked(int row) const override { return ticked.count(GetVehicleId(row)) != 0; }
};

struct Vehicles : polling::IPollingVehicles {
    std::set<int> eligible;
    std::map<int, int> channels;
    bool IsEligible(int id) const override { return eligible.count(id) != 0; }
    // A vehicle without an entry counts as having four channels. The worker tests rely on this:
    // two vehicles open 2 x 4 = 8 channels.
    int GetChannelCount(int id) const override
    {
        const auto it = channels.find(id);
        return it == channels.end() ? 4 : it->second;
    }
};

// Eight vehicles 101 .. 108 in rows 0 .. 7, all online.
struct Fleet {
    Fleet()
    {
        for (int row = 0; row < 8; ++row) {
            rows.ids.push_back(101 + row);
            vehicles.eligible.insert(101 + row);
        }
    }
    // Takes rows and stores vehicle ids, row 4 becoming 105. It only adds ticks, so a second call
    // extends the first.
    void Tick(std::initializer_list<int> tickedRows)
    {
        for (int row : tickedRows)
            rows.ticked.insert(101 + row);
    }
    Rows rows;
    Vehicles vehicles;
};

TEST(PollingRulesTest, TurnsWalkTheTickedOnlineRowsAndWrap)
{
    Fleet f;
    f.Tick({1, 4, 6});
    f.Tick({2});
    f.vehicles.eligible.erase(103); // row 2 ticked but offline
    std::vector<std::vector<int>> turns;
    int next = 0;
    for (int turn = 0; turn < 4; ++turn) {
        // The eligible ticked rows are 1, 4 and 6. The first turn takes rows 1 and 4; the second
        // finds only row 6 and ends short instead of filling up from the top, so 107 runs alone.
        // The third starts again at row 1.
        const auto choice = polling::ChooseTurn(f.rows, f.vehicles, next, 2);
        turns.push_back(choice.vehicles);
        next = choice.nextIndex;
    }
    EXPECT_EQ(turns, (std::vector<std::vector<int>>{{102, 105}, {107}, {102, 105}, {107}}));

    // One a turn: each ticked vehicle in turn; a next index past the list restarts.
    std::vector<int> single;
    next = 7;
    for (int turn = 0; turn < 4; ++turn) {
        const auto choice = polling::ChooseTurn(f.rows, f.vehicles, next, 1);
        single.push_back(choice.vehicles.empty() ? 0 : choice.vehicles[0]);
        next = choice.nextIndex;
    }
    EXPECT_EQ(single, (std::vector<int>{102, 105, 107, 102}));
    EXPECT_TRUE(polling::ChooseTurn(f.rows, f.vehicles, 42, 1).vehicles.size() == 1);

    // Nothing ticked online: the turn opens nothing and starts over at 0.
    f.vehicles.eligible.clear();
    const auto none = polling::ChooseTurn(f.rows, f.vehicles, 5, 2);
    EXPECT_TRUE(none.vehicles.empty());
    EXPECT_EQ(none.nextIndex, 0);
    // A turn without vehicles produces no operations at all, so not even the stops are sent.
    EXPECT_TRUE(polling::TurnOperations(none, 2, f.vehicles).empty());
}

TEST(PollingRulesTest, SplitModeAndCellsFollowTheTurn)
{
    struct Case {
        int perTurn;
        int channels;
        int mode;
    };
    // The mode is the number of cells along one side. One vehicle gets the smallest grid that
    // holds its channels: 9 fit into 3 x 3, and 10 need 4 x 4. With several vehicles a turn the
    // grid is 4 x 4 whatever the channel count.
    for (const Case c : {Case{1, 12, 4}, Case{1, 10, 4}, Case{1, 9, 3}, Case{1, 5, 3}, Case{1, 4, 2}, Case{1, 2, 2},
                         Case{1, 1, 1}, Case{1, 0, 1}, Case{2, 1, 4}, Case{4, 12, 4}})
        EXPECT_EQ(polling::SplitModeFor(c.perTurn, c.channels), c.mode) << c.perTurn << "/" << c.channels;

    Vehicles vehicles;
    vehicles.channels = {{7, 12}, {8, 4}, {9, 6}, {10, 2}};
    // A 12-channel vehicle alone: 16 cells, channels 0 .. 11 in cells 0 .. 11.
    const auto alone = polling::TurnOperations({{7}, 0}, 1, vehicles);
    // Three operations come before the opens, and their order counts: the old cells are stopped
    // and forgotten before the view is split anew, and only then are channels opened in the new
    // cells.
    ASSERT_EQ(alone.size(), 3u + 12u);
    EXPECT_EQ(alone[0], (ViewOp{ViewOp::kStopAllCells}));
    EXPECT_EQ(alone[1], (ViewOp{ViewOp::kStopAndForgetAll}));
    EXPECT_EQ(alone[2], (ViewOp{ViewOp::kSetSplitMode, 4}));
    for (int channel = 0; channel < 12; ++channel)
        EXPECT_EQ(alone[3 + channel], (ViewOp{ViewOp::kOpenChannel, 0, 7, channel, channel}));
    EXPECT_EQ(polling::TurnOperations({{8}, 0}, 1, vehicles)[2].mode, 2);

    // Several a turn: the k-th vehicle's first four channels in cells 4k ...
    const auto group = polling::TurnOperations({{9, 10, 8}, 0}, 3, vehicles);
    // Vehicle 9 has six channels but opens four, and vehicle 10 has two, so cells 6 and 7 stay
    // unused. Vehicle 8 still begins at cell 8, because the block of four depends on the position
    // in the turn.
    std::vector<std::tuple<int, int, int>> opened;
    for (const ViewOp& op : group)
        if (op.kind == ViewOp::kOpenChannel)
            opened.emplace_back(op.vehicleId, op.channel, op.cell);
    using Opened = std::vector<std::tuple<int, int, int>>;
    const Opened first = {{9, 0, 0}, {9, 1, 1}, {9, 2, 2}, {9, 3, 3}, {10, 0, 4}, {10, 1, 5}};
    const Opened third = {{8, 0, 8}, {8, 1, 9}, {8, 2, 10}, {8, 3, 11}};
    Opened all = first;
    all.insert(all.end(), third.begin(), third.end());
    EXPECT_EQ(opened, all);
}

TEST(PollingRulesTest, EditsKeepTheirRanges)
{
    using polling::Edit;
    // The interval is held between 10 and 9999 and the vehicles per turn between 1 and 4. Four
    // vehicles with four cells each just fill the 16 cells of a 4 x 4 view.
    EXPECT_EQ(polling::ClampEdit(Edit::Interval, 5), 10);
    EXPECT_EQ(polling::ClampEdit(Edit::Interval, 10000), 9999);
    EXPECT_EQ(polling::ClampEdit(Edit::CloseMinutes, -1), 0);
    EXPECT_EQ(polling::ClampEdit(Edit::CloseMinutes, 0), 0);
    EXPECT_EQ(polling::ClampEdit(Edit::VehiclesPerTurn, 7), 4);
    EXPECT_EQ(polling::ClampEdit(Edit::VehiclesPerTurn, 0), 1);
    EXPECT_EQ(polling::ClampEdit(Edit::VehiclesPerTurn, 3), 3);
}

TEST(PollingRulesTest, TurnClockCountsRunningTimeOnly)
{
    polling::TurnClock clock;
    clock.Start(1000);
    // The first pass after Start reports a turn at once, without waiting for the interval.
    EXPECT_TRUE(clock.Pass(1000, false, 60)); // the first pass of a run
    clock.TurnDone();
    EXPECT_FALSE(clock.Pass(31000, false, 60));
    // Paused for 100 s: nothing runs.
    EXPECT_FALSE(clock.Pass(131000, true, 60));
    // 30 s had run before the pause and 30 s run after it. The paused pass at 131000 takes up the
    // 100 s between, so exactly 60 s have counted. The limit has to be exceeded, which happens one
    // millisecond later.
    EXPECT_FALSE(clock.Pass(161000, false, 60)); // 60 s run: not yet past
    EXPECT_TRUE(clock.Pass(161001, false, 60));
    clock.TurnDone();
    EXPECT_EQ(clock.Elapsed(), 0u);
    // Across the tick counter's wrap.
    clock.Start(0xFFFFF000u);
    // Uses up the first-pass rule, so the next result can only come from the elapsed time.
    clock.TurnDone();
    // The counter runs 0x1000 ms up to the wrap and 0xFA61 ms beyond it, 68193 ms in all, which is
    // more than 60 s. Unsigned subtraction gives this without special handling of the wrap.
    EXPECT_TRUE(clock.Pass(0x0000EA61u + 0x1000u, false, 60));

    // A limit of 0 switches the idle stop off: the idle time is then reported as 0 however long
    // ago the last input was.
    EXPECT_EQ(polling::IdleSeconds(0, 900000, 0), 0);
    EXPECT_EQ(polling::IdleSeconds(300, 300000, 0), 300);
    EXPECT_EQ(polling::IdleSeconds(300, 300001, 0), 301); // a started second counts
    EXPECT_FALSE(polling::IsIdleStop(300, 300));
    // The limit must be passed, not just reached. As a started second counts in full, 300001 ms
    // are 301 s and stop the run.
    EXPECT_TRUE(polling::IsIdleStop(300, 301));
    EXPECT_FALSE(polling::IsIdleStop(0, polling::IdleSeconds(0, 900000, 0)));
}

TEST(PollingRulesTest, PickerRowsTicksAndGroupTexts)
{
    // Online vehicles move to the front, and each half keeps its given order: 3 before 1, then 5
    // before 9.
    EXPECT_EQ(devlist_rules::OnlineFirst({{5, false}, {3, true}, {9, false}, {1, true}}),
              (std::vector<int>{3, 1, 5, 9}));
    EXPECT_EQ(devlist_rules::GroupText(L"North", 2, 5), L"North(2/5)");
    // 3 means all ticked, 2 some and 1 none. An empty group counts as all ticked, since no vehicle
    // in it is without a tick.
    EXPECT_EQ(devlist_rules::GroupCheckState(5, 5), 3);
    EXPECT_EQ(devlist_rules::GroupCheckState(0, 0), 3); // a group without vehicles
    EXPECT_EQ(devlist_rules::GroupCheckState(0, 5), 1);
    EXPECT_EQ(devlist_rules::GroupCheckState(1, 5), 2);

    CDevlistRows rows;
    rows.SetRows({30, 10, 20});
    EXPECT_EQ(rows.GetVehicleId(1), 10);
    // Misses answer with 0 for a vehicle and -1 for a row, because 0 is a valid row.
    EXPECT_EQ(rows.GetVehicleId(3), 0);
    EXPECT_EQ(rows.RowOf(20), 2);
    EXPECT_EQ(rows.RowOf(99), -1);
    EXPECT_TRUE(rows.ToggleRow(1));
    EXPECT_TRUE(rows.IsChecked(1));
    EXPECT_FALSE(rows.ToggleRow(7));
    rows.SetTicked({30, 20, 99}, true); // a group ticked: its vehicles, listed or not
    EXPECT_EQ(rows.TickedAmong({10, 20, 30, 40}), 3);
    // Answers true although the tick is now removed: the result says whether the row exists, not
    // its new state.
    EXPECT_TRUE(rows.ToggleRow(1));
    EXPECT_FALSE(rows.IsChecked(1));
    // A refill keeps the ticks of vehicles no longer listed.
    rows.SetRows({99});
    EXPECT_TRUE(rows.IsChecked(0));
    EXPECT_EQ(rows.Ticked(), (std::set<int>{20, 30, 99}));
}

// The worker against a recording target on the test's (main) thread.
class PollingWorkerTest : public ::testing::Test {
protected:
    PollingWorkerTest()
    {
        // The handler runs inside the test's own dispatching, so ops and ended are touched by one
        // thread only and need no lock.
        target.handler = [this](uint32_t msg, wnd::MessagePayload& payload) {
            if (msg == polling::UM_POLLING_ENDED)
                ++ended;
            if (const ViewOp* op = payload.Peek<ViewOp>())
                ops.push_back(*op);
            return LRESULT(0);
        };
        fleet.Tick({1, 4, 6});
    }

    // The hooks capture the fixture and are called from the worker's thread. The workers are
    // locals of the tests, so they are gone before the fixture is.
    polling::WorkerHooks Hooks()
    {
        polling::WorkerHooks hooks;
        // Returns a copy made under the lock, so the worker holds a consistent set of values for
        // its pass.
        hooks.readSettings = [this] {
            std::lock_guard<std::mutex> guard(settingsLock);
            return settings;
        };
        hooks.lastInput = [this] { return lastInput.load(); };
        hooks.turnDelayMs = 0;
        return hooks;
    }
    // Dispatches until pred holds (bounded).
    template <class Pred>
    bool Until(Pred pred)
    {
        // Dispatching is part of the condition. Without it the worker's posted operations would
        // stay in the queue and the wait would run out.
        return Eventually([&] {
            wnd::DispatchPendingMessages();
            return pred();
        });
    }
    // Channel 0 marks a vehicle once for each time it is opened. The list covers all turns since
    // ops was last cleared.
    std::vector<int> OpenedVehicles() const
    {
        std::vector<int> out;
        for (const ViewOp& op : ops)
            if (op.kind == ViewOp::kOpenChannel && op.channel == 0)
                out.push_back(op.vehicleId);
        return out;
    }
    // Each turn that opens something splits the view once, so this counts the turns.
    size_t Splits() const
    {
        return static_cast<size_t>(
            std::count_if(ops.begin(), ops.end(), [](const ViewOp& op) { return op.kind == ViewOp::kSetSplitMode; }));
    }

    platform::ScopedManualTicks ticks{100000};
    RecordingTarget target;
    Fleet fleet;
    std::mutex settingsLock;
    // Interval in seconds, idle limit in seconds with 0 for none, and vehicles per turn.
    polling::TurnSettings settings{60, 0, 2}; // set before a worker starts
    // Equal to the clock's starting value, so the idle time begins at zero. It is atomic because
    // the worker reads it.
    std::atomic<uint32_t> lastInput{100000};
    std::vector<ViewOp> ops;
    int ended = 0;
};

TEST_F(PollingWorkerTest, TurnsComeOnTheIntervalAndPauseHoldsTheClock)
{
    polling::CPollingWorker worker(fleet.rows, fleet.vehicles, target.id, Hooks());
    // Waits until the worker has gone round a few more times from now on. Otherwise a check that
    // no turn came could succeed merely because the worker had not run yet.
    const auto passesOn = [&](uint64_t more) {
        const uint64_t from = worker.Passes();
        return Until([&] { return worker.Passes() >= from + more; });
    };
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(Until([&] { return Splits() == 1 && OpenedVehicles().size() == 2; }));
    EXPECT_EQ(OpenedVehicles(), (std::vector<int>{102, 105}));
    ASSERT_EQ(ops.size(), 3u + 8u);
    EXPECT_EQ(ops[0].kind, ViewOp::kStopAllCells);
    EXPECT_EQ(ops[1].kind, ViewOp::kStopAndForgetAll);
    EXPECT_EQ(ops[2], (ViewOp{ViewOp::kSetSplitMode, 4}));

    ticks.Advance(30000); // half the interval runs
    ASSERT_TRUE(passesOn(3));
    // Paused: a long time passes and does not count.
    worker.SetPaused(true);
    // The worker must have noticed the pause before the clock jumps, or the 500 s might count as
    // running time.
    ASSERT_TRUE(passesOn(2));
    ticks.Advance(500000);
    // These passes let the worker take up the jump while still paused, before SetPaused(false)
    // starts the counting again.
    ASSERT_TRUE(passesOn(3));
    worker.SetPaused(false);
    ASSERT_TRUE(passesOn(3));
    wnd::DispatchPendingMessages();
    EXPECT_EQ(Splits(), 1u);
    ticks.Advance(30001); // 60.001 s of running time in all
    // The second turn reaches only vehicle 107, so three vehicles have been opened in total rather
    // than four.
    ASSERT_TRUE(Until([&] { return Splits() == 2 && OpenedVehicles().size() == 3; }));
    EXPECT_EQ(OpenedVehicles(), (std::vector<int>{102, 105, 107}));

    worker.RequestLeave();
    ASSERT_TRUE(Until([&] { return ended == 1; }));
    EXPECT_FALSE(worker.IsInLoop());
    worker.Join();
}

TEST_F(PollingWorkerTest, IdleOperatorStopsTheRun)
{
    // An interval of 600 s keeps a second turn out of the 300 s idle period, so only the idle stop
    // can change anything.
    settings = polling::TurnSettings{600, 300, 1};
    polling::CPollingWorker worker(fleet.rows, fleet.vehicles, target.id, Hooks());
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(Until([&] { return OpenedVehicles().size() == 1; }));
    ticks.Advance(300000); // exactly 300 s without input: still polling
    const uint64_t from = worker.Passes();
    ASSERT_TRUE(Until([&] { return worker.Passes() >= from + 3; }));
    EXPECT_TRUE(worker.IsInLoop());
    // One millisecond past 300 s rounds up to 301 s, which exceeds the limit.
    ticks.Advance(1);
    ASSERT_TRUE(Until([&] { return ended == 1; }));
    EXPECT_FALSE(worker.IsInLoop());
    worker.Join();

    // Setting 197 at 0 never stops for idleness; a thread stopped from
    // outside leaves without posting.
    ops.clear();
    // Can be written without the lock because Join has already ended the worker's thread. The same
    // worker object is then started again.
    settings = polling::TurnSettings{60, 0, 1};
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(Until([&] { return OpenedVehicles().size() == 1; }));
    // The last input now lies far back, yet with the limit at 0 only the turn interval reacts.
    ticks.Advance(100000000);
    ASSERT_TRUE(Until([&] { return OpenedVehicles().size() == 2; })); // a turn, not a stop
    EXPECT_TRUE(worker.IsInLoop());
    worker.Join();
    wnd::DispatchPendingMessages();
    // Join alone ends the thread without a message. The dispatch just before would have delivered
    // one, so the count stays at 1 from the first run.
    EXPECT_EQ(ended, 1);
}

} // namespace polling_rules_test
