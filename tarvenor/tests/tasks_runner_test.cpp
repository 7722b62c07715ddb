// The task runner: limits, follow-ups, retries, failures and the finish callback.
#include "tarvenor/shell/tasks/task_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// What the scripted tasks did, in order.
struct RunnerJournal {
    std::mutex lock;
    std::vector<std::string> starts;
    std::vector<std::string> deletes;
    std::atomic<int> running{0};
    std::atomic<int> maxRunning{0};

    void Add(std::vector<std::string>& into, const std::string& name)
    {
        std::lock_guard<std::mutex> guard(lock);
        into.push_back(name);
    }
    std::vector<std::string> Starts()
    {
        std::lock_guard<std::mutex> guard(lock);
        return starts;
    }
    std::vector<std::string> Deletes()
    {
        std::lock_guard<std::mutex> guard(lock);
        return deletes;
    }
};

// A task the test finishes by hand (or at once on start).
class ScriptedTask : public CTaskBase {
public:
    enum class OnStart { Wait, Succeed, Fail };

    ScriptedTask(RunnerJournal& journal, std::string name, OnStart onStart = OnStart::Succeed, int retries = 0)
        : CTaskBase(retries), m_journal(journal), m_name(std::move(name)), m_onStart(onStart)
    {
    }
    ~ScriptedTask() override { m_journal.Add(m_journal.deletes, m_name); }

    void Start() override
    {
        Stop();
        m_journal.Add(m_journal.starts, m_name);
        m_open = true;
        const int now = ++m_journal.running;
        int seen = m_journal.maxRunning.load();
        while (now > seen && !m_journal.maxRunning.compare_exchange_weak(seen, now)) {
        }
        if (m_onStart == OnStart::Succeed)
            SetResult(false, true);
        else if (m_onStart == OnStart::Fail)
            SetResult(true, true);
    }
    void Stop() override
    {
        if (m_open)
            --m_journal.running;
        m_open = false;
    }

private:
    RunnerJournal& m_journal;
    std::string m_name;
    OnStart m_onStart;
    bool m_open = false;
};

// Records every finish call; clears itself after the first unless told not to.
struct FinishProbe {
    CTaskRunner* runner = nullptr;
    bool clearItself = true;
    std::atomic<int> calls{0};
    std::atomic<int> failures{-1};

    static void Callback(int32_t failureCount, intptr_t user)
    {
        auto* probe = reinterpret_cast<FinishProbe*>(user);
        probe->failures = failureCount;
        ++probe->calls;
        if (probe->clearItself)
            probe->runner->SetFinishCallback(0, nullptr);
    }
    void Attach(CTaskRunner& r)
    {
        runner = &r;
        r.SetFinishCallback(reinterpret_cast<intptr_t>(this), &FinishProbe::Callback);
    }
};

template <typename Pred>
bool WaitFor(Pred pred, std::chrono::milliseconds limit = 10s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

TEST(TaskRunner, LimitOutsideOneToFifteenRunsWithFour)
{
    struct Row {
        int32_t asked;
        int32_t used;
    };
    for (const Row row : {Row{0, 4}, Row{16, 4}, Row{-1, 4}, Row{15, 15}, Row{1, 1}}) {
        CTaskRunner runner;
        runner.Start(row.asked);
        EXPECT_EQ(runner.GetLimit(), row.used) << row.asked;
    }
}

TEST(TaskRunner, LimitBoundsHowManyRunAtOnce)
{
    RunnerJournal journal;
    FinishProbe probe;
    {
        CTaskRunner runner;
        std::vector<ScriptedTask*> tasks;
        for (int i = 0; i < 6; ++i) {
            tasks.push_back(new ScriptedTask(journal, "t" + std::to_string(i), ScriptedTask::OnStart::Wait));
            runner.AddTask(tasks.back());
        }
        probe.Attach(runner);
        runner.Start(2);
        ASSERT_TRUE(WaitFor([&] { return journal.Starts().size() == 2; }));
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(journal.Starts().size(), 2u);
        for (ScriptedTask* task : tasks)
            task->SetResult(false, true);
        ASSERT_TRUE(WaitFor([&] { return probe.calls.load() == 1; }));
        EXPECT_EQ(probe.failures.load(), 0);
        EXPECT_EQ(journal.maxRunning.load(), 2);
        EXPECT_EQ(journal.Deletes().size(), 6u);
    }
}

TEST(TaskRunner, FollowUpQueuesBehindPendingTasks)
{
    RunnerJournal journal;
    FinishProbe probe;
    CTaskRunner runner;
    auto* a = new ScriptedTask(journal, "A");
    a->SetNextTask(new ScriptedTask(journal, "A2"));
    runner.AddTask(a);
    runner.AddTask(new ScriptedTask(journal, "B"));
    probe.Attach(runner);
    runner.Start(1);
    ASSERT_TRUE(WaitFor([&] { return probe.calls.load() == 1; }));
    EXPECT_EQ(journal.Starts(), (std::vector<std::string>{"A", "B", "A2"}));
    EXPECT_EQ(probe.failures.load(), 0);
}

TEST(TaskRunner, FailureStopsNewStartsAndWaitsForRunningOnes)
{
    RunnerJournal journal;
    FinishProbe probe;
    CTaskRunner runner;
    auto* slow1 = new ScriptedTask(journal, "slow1", ScriptedTask::OnStart::Wait);
    auto* slow2 = new ScriptedTask(journal, "slow2", ScriptedTask::OnStart::Wait);
    auto* failing = new ScriptedTask(journal, "fail", ScriptedTask::OnStart::Wait);
    slow1->SetNextTask(new ScriptedTask(journal, "after-slow1"));
    runner.AddTask(slow1);
    runner.AddTask(slow2);
    runner.AddTask(failing);
    runner.AddTask(new ScriptedTask(journal, "pending"));
    probe.Attach(runner);
    runner.Start(3);
    ASSERT_TRUE(WaitFor([&] { return journal.Starts().size() == 3; }));
    failing->SetResult(true, true);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(probe.calls.load(), 0) << "two tasks still run";
    slow1->SetResult(false, true);
    slow2->SetResult(false, true);
    ASSERT_TRUE(WaitFor([&] { return probe.calls.load() == 1; }));
    EXPECT_EQ(probe.failures.load(), 1);
    EXPECT_EQ(journal.Starts(), (std::vector<std::string>{"slow1", "slow2", "fail"}));
}

TEST(TaskRunner, RetriedTaskStartsAgainThenCountsOnce)
{
    RunnerJournal journal;
    FinishProbe probe;
    CTaskRunner runner;
    runner.AddTask(new ScriptedTask(journal, "flaky", ScriptedTask::OnStart::Fail, 2));
    probe.Attach(runner);
    runner.Start(4);
    ASSERT_TRUE(WaitFor([&] { return probe.calls.load() == 1; }));
    EXPECT_EQ(journal.Starts(), (std::vector<std::string>{"flaky", "flaky", "flaky"}));
    EXPECT_EQ(probe.failures.load(), 1);
    EXPECT_EQ(journal.Deletes(), (std::vector<std::string>{"flaky"}));
}

TEST(TaskRunner, EmptyRunnerFinishesAtOnceAndUnclearedCallbackRepeats)
{
    FinishProbe probe;
    probe.clearItself = false;
    CTaskRunner runner;
    probe.Attach(runner);
    runner.Start(4);
    ASSERT_TRUE(WaitFor([&] { return probe.calls.load() >= 3; }));
    EXPECT_EQ(probe.failures.load(), 0);
    EXPECT_TRUE(runner.IsRunning());
    runner.SetFinishCallback(0, nullptr);
    ASSERT_TRUE(WaitFor([&] { return !runner.IsRunning(); })) << "the worker ends without a callback";
}

TEST(TaskRunner, DeletingRunnerStopsRunningAndDropsPendingUnstarted)
{
    RunnerJournal journal;
    {
        CTaskRunner runner;
        runner.AddTask(new ScriptedTask(journal, "running", ScriptedTask::OnStart::Wait));
        auto* pending = new ScriptedTask(journal, "pending");
        pending->SetNextTask(new ScriptedTask(journal, "pending-next"));
        runner.AddTask(pending);
        runner.AddTask(nullptr); // ignored
        runner.Start(1);
        ASSERT_TRUE(WaitFor([&] { return journal.Starts().size() == 1; }));
    }
    EXPECT_EQ(journal.Starts(), (std::vector<std::string>{"running"}));
    EXPECT_EQ(journal.running.load(), 0) << "the running task was stopped";
    auto deletes = journal.Deletes();
    std::sort(deletes.begin(), deletes.end());
    EXPECT_EQ(deletes, (std::vector<std::string>{"pending", "pending-next", "running"}));
}

TEST(TaskBase, ResultFlagsAreWrittenFailedFirst)
{
    RunnerJournal journal;
    ScriptedTask task(journal, "t", ScriptedTask::OnStart::Wait);
    EXPECT_FALSE(task.IsDone());
    task.SetResult(true, true);
    EXPECT_TRUE(task.IsDone());
    EXPECT_TRUE(task.IsFailed());
    task.SetResult(false, false);
    EXPECT_FALSE(task.IsDone());
    EXPECT_FALSE(task.IsFailed());
}

} // namespace
