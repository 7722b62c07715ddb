// The task runner: limits, follow-ups, retries, failures and the finish callback.
#include "tarvenor/shell/tasks/task_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__) && defined(__x86_64__)
#include <csignal>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>
// The probe at the end of the file reads and changes x86-64 processor flags in a Linux signal
// context, so it is built there only.
#define TASKS_STORE_ORDER_PROBE 1
#endif

namespace {

using namespace std::chrono_literals;

// What the scripted tasks did, in order.
struct RunnerJournal {
    // Guards the two name lists. The counters below are atomic and need no lock.
    std::mutex lock;
    std::vector<std::string> starts;
    std::vector<std::string> deletes;
    std::atomic<int> running{0};
    std::atomic<int> maxRunning{0};

    // The target must be one of this journal's own two lists, since the lock taken here protects
    // no others.
    void Add(std::vector<std::string>& into, const std::string& name)
    {
        std::lock_guard<std::mutex> guard(lock);
        into.push_back(name);
    }
    // Returns a copy made under the lock, so a test can compare it while the worker goes on adding
    // names.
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
    // Wait leaves the task running until the test calls SetResult on it. The other two set their
    // result inside Start, so the runner finds the task finished as soon as it looks.
    enum class OnStart { Wait, Succeed, Fail };

    ScriptedTask(RunnerJournal& journal, std::string name, OnStart onStart = OnStart::Succeed, int retries = 0)
        : CTaskBase(retries), m_journal(journal), m_name(std::move(name)), m_onStart(onStart)
    {
    }
    // Notes the deletion, which is how the tests see that the runner frees its tasks. It does not
    // lower the running count, so that count returns to 0 only if the runner really called Stop.
    // The journal is held by reference and must outlive the task.
    ~ScriptedTask() override { m_journal.Add(m_journal.deletes, m_name); }

    void Start() override
    {
        // A retry starts the same object again. Stopping first takes the earlier run off the
        // count, so a task on its third start still counts as one.
        Stop();
        m_journal.Add(m_journal.starts, m_name);
        m_open = true;
        const int now = ++m_journal.running;
        // Raises the maximum without a lock. A failed exchange loads the current value into seen,
        // and the loop ends once the value is stored or another thread has stored one at least as
        // high.
        int seen = m_journal.maxRunning.load();
        while (now > seen && !m_journal.maxRunning.compare_exchange_weak(seen, now)) {
        }
        // The first argument of SetResult is failed, the second is done.
        if (m_onStart == OnStart::Succeed)
            SetResult(false, true);
        else if (m_onStart == OnStart::Fail)
            SetResult(true, true);
    }
    void Stop() override
    {
        // The flag makes repeated stops harmless: only the first after a start lowers the count,
        // so it cannot drop below zero.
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
        // Stored before the count is raised, so a test that sees the new count also sees the
        // failures that belong to it.
        probe->failures = failureCount;
        ++probe->calls;
        if (probe->clearItself)
            probe->runner->SetFinishCallback(0, nullptr);
    }
    // Has to be called again for a second plan, because by default the callback removes itself
    // after the first report. The count is not reset and goes on from plan to plan.
    void Attach(CTaskRunner& r)
    {
        runner = &r;
        r.SetFinishCallback(reinterpret_cast<intptr_t>(this), &FinishProbe::Callback);
    }
};

template <typename Pred>
bool WaitFor(Pred pred, std::chrono::milliseconds limit = 10s)
{
    // Polls every 2 ms, by default for up to 10 seconds. The condition is tested before the clock,
    // so one that already holds succeeds without any wait.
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
    // 1 and 15 are the ends of the accepted range and are kept; 0, 16 and -1 fall outside and
    // become 4, not the nearest end.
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
            // A waiting task keeps its place until the test ends it, so exactly two can have
            // started under a limit of 2.
            tasks.push_back(new ScriptedTask(journal, "t" + std::to_string(i), ScriptedTask::OnStart::Wait));
            runner.AddTask(tasks.back());
        }
        probe.Attach(runner);
        runner.Start(2);
        ASSERT_TRUE(WaitFor([&] { return journal.Starts().size() == 2; }));
        // Gives a wrongly started third task time to show up; without the pause the check could
        // pass too early.
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(journal.Starts().size(), 2u);
        // All six get their result, although four have not started yet. A start in Wait mode does
        // not clear it, so each of those finishes as soon as its turn comes.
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
    // With a limit of 1 the starts happen strictly one after another, so the order is certain: A2
    // joins the queue when A ends, and B is already there.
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
    // This follow-up belongs to a task that succeeds, but only after another has failed. It must
    // not be started either.
    slow1->SetNextTask(new ScriptedTask(journal, "after-slow1"));
    runner.AddTask(slow1);
    runner.AddTask(slow2);
    runner.AddTask(failing);
    runner.AddTask(new ScriptedTask(journal, "pending"));
    probe.Attach(runner);
    // The limit of 3 lets the first three tasks start and keeps the fourth queued when the failure
    // comes.
    runner.Start(3);
    ASSERT_TRUE(WaitFor([&] { return journal.Starts().size() == 3; }));
    failing->SetResult(true, true);
    // Leaves time for a report that comes too early; the plan may not finish before slow1 and
    // slow2 have.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(probe.calls.load(), 0) << "two tasks still run";
    slow1->SetResult(false, true);
    slow2->SetResult(false, true);
    ASSERT_TRUE(WaitFor([&] { return probe.calls.load() == 1; }));
    EXPECT_EQ(probe.failures.load(), 1);
    EXPECT_EQ(journal.Starts(), (std::vector<std::string>{"slow1", "slow2", "fail"}));

    // The next plan (a new login's) runs its own tasks only.
    runner.AddTask(new ScriptedTask(journal, "next-plan"));
    probe.Attach(runner);
    runner.Start(3);
    ASSERT_TRUE(WaitFor([&] { return probe.calls.load() == 2; }));
    // The failure count starts again with each plan, so the earlier 1 is gone.
    EXPECT_EQ(probe.failures.load(), 0);
    EXPECT_EQ(journal.Starts(), (std::vector<std::string>{"slow1", "slow2", "fail", "next-plan"}));
    // Tasks that were never started must still be deleted, or the failed plan would leak them.
    const std::vector<std::string> deleted = journal.Deletes();
    for (const char* dropped : {"after-slow1", "pending"})
        EXPECT_NE(std::find(deleted.begin(), deleted.end(), dropped), deleted.end()) << dropped;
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
    // Two retries mean three starts in all. The failure is counted once, after the last of them,
    // and the one object is deleted once.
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
    // A callback that stays set is called again and again, which is why the others clear
    // themselves. Clearing it below is what lets the worker end.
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
        // The limit of 1 keeps the second task waiting, so closing the block destroys the runner
        // with one task running and one that was never started.
        runner.Start(1);
        ASSERT_TRUE(WaitFor([&] { return journal.Starts().size() == 1; }));
    }
    EXPECT_EQ(journal.Starts(), (std::vector<std::string>{"running"}));
    EXPECT_EQ(journal.running.load(), 0) << "the running task was stopped";
    auto deletes = journal.Deletes();
    // Sorted because only the set of deleted tasks matters here, not their order.
    std::sort(deletes.begin(), deletes.end());
    EXPECT_EQ(deletes, (std::vector<std::string>{"pending", "pending-next", "running"}));
}

#ifdef TASKS_STORE_ORDER_PROBE

// Records, in order, every address that code writes to inside one page: the
// page is made read-only, each write faults, the fault handler notes the
// address, opens the page and lets that one instruction run (trap flag),
// and the trap handler closes the page again.
class StoreOrderProbe {
public:
    // The page is kept in static members because a signal handler is given no object. Only one
    // probe may therefore exist at a time.
    StoreOrderProbe()
    {
        s_size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        s_page = mmap(nullptr, s_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
    ~StoreOrderProbe()
    {
        if (s_page != MAP_FAILED)
            munmap(s_page, s_size);
    }
    bool Ok() const { return s_page != MAP_FAILED; }
    void* Page() const { return s_page; }

    // Runs f with the page read-only; the written addresses, in order.
    template <typename F>
    std::vector<uintptr_t> Record(F f)
    {
        s_count.store(0);
        struct sigaction action {};
        action.sa_sigaction = &StoreOrderProbe::OnSignal;
        // Asks for the handler form that receives the faulting address and the saved registers;
        // OnSignal needs both.
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        struct sigaction oldSegv {}, oldTrap {};
        // Both handlers must be in place before the page is closed, since the first write to it
        // faults. Afterwards the order is reversed: the page is opened first, and only then are
        // the previous handlers put back.
        sigaction(SIGSEGV, &action, &oldSegv);
        sigaction(SIGTRAP, &action, &oldTrap);
        mprotect(s_page, s_size, PROT_READ);
        f();
        mprotect(s_page, s_size, PROT_READ | PROT_WRITE);
        sigaction(SIGSEGV, &oldSegv, nullptr);
        sigaction(SIGTRAP, &oldTrap, nullptr);
        return std::vector<uintptr_t>(s_writes, s_writes + s_count.load());
    }

private:
    // The processor's single-step bit in the flags register: when set, a trap follows the next
    // instruction.
    static constexpr greg_t kTrapFlag = 0x100;

    static void OnSignal(int signal, siginfo_t* info, void* context)
    {
        auto* uc = static_cast<ucontext_t*>(context);
        // The one permitted instruction has run. The page is closed for the next write and
        // stepping is switched off, so the code goes on at full speed until it faults again.
        if (signal == SIGTRAP) {
            mprotect(s_page, s_size, PROT_READ);
            uc->uc_mcontext.gregs[REG_EFL] &= ~kTrapFlag;
            return;
        }
        const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
        const auto page = reinterpret_cast<uintptr_t>(s_page);
        if (address < page || address >= page + s_size) {
            // Not ours: a real fault, which the default action reports.
            std::signal(SIGSEGV, SIG_DFL);
            // Returning repeats the faulting instruction, which now meets the default action and
            // ends the process.
            return;
        }
        const int count = s_count.load();
        // Writes beyond the sixteenth are not noted but still go through, so the code under test
        // runs on and the array is not overrun.
        if (count < kMaxWrites) {
            s_writes[count] = address;
            s_count.store(count + 1);
        }
        mprotect(s_page, s_size, PROT_READ | PROT_WRITE);
        // Changes the saved flags, so stepping begins when the handler returns and the interrupted
        // write is repeated, this time on an open page.
        uc->uc_mcontext.gregs[REG_EFL] |= kTrapFlag;
    }

    static constexpr int kMaxWrites = 16;
    static inline void* s_page = MAP_FAILED;
    static inline size_t s_size = 0;
    static inline uintptr_t s_writes[kMaxWrites] = {};
    static inline std::atomic<int> s_count{0}; // lock-free: safe in the handler
};

// A task that tells where its flags are.
class FlagTask : public ScriptedTask {
public:
    using ScriptedTask::ScriptedTask;
    uintptr_t DoneAddress() const { return reinterpret_cast<uintptr_t>(&m_done); }
    uintptr_t FailedAddress() const { return reinterpret_cast<uintptr_t>(&m_failed); }
};

TEST(TaskBase, ResultFlagsAreWrittenFailedFirst)
{
    // A reader that sees done must see the outcome: the failed flag is
    // written before the done flag, in both directions.
    RunnerJournal journal;
    StoreOrderProbe probe;
    ASSERT_TRUE(probe.Ok());
    // The object has to fit in one page of 4096 bytes, the base page size on x86-64, for the probe
    // to catch its writes.
    static_assert(sizeof(FlagTask) < 4096);
    // Built inside the watched page so that its flags lie there. The journal stays outside, so
    // writes to it are not recorded.
    auto* task = new (probe.Page()) FlagTask(journal, "t", ScriptedTask::OnStart::Wait);
    EXPECT_FALSE(task->IsDone());

    // The full list is compared, so a call must make exactly these two writes inside the page, in
    // this order.
    const std::vector<uintptr_t> failedFirst = {task->FailedAddress(), task->DoneAddress()};
    EXPECT_EQ(probe.Record([&] { task->SetResult(true, true); }), failedFirst);
    EXPECT_TRUE(task->IsDone());
    EXPECT_TRUE(task->IsFailed());
    // Done is already true here and is still written again, after failed has changed from true to
    // false.
    EXPECT_EQ(probe.Record([&] { task->SetResult(false, true); }), failedFirst);
    EXPECT_TRUE(task->IsDone());
    EXPECT_FALSE(task->IsFailed());
    // Withdrawing a result follows the same order: failed first, then done.
    EXPECT_EQ(probe.Record([&] { task->SetResult(false, false); }), failedFirst);
    EXPECT_FALSE(task->IsDone());
    EXPECT_FALSE(task->IsFailed());
    // An object built in memory supplied by the caller is destroyed by hand. This must happen
    // before the probe gives the page back, and while the journal still exists to record the
    // deletion.
    task->~FlagTask();
}

#endif // TASKS_STORE_ORDER_PROBE

} // namespace
