#include "components/libworkpool/workpool.h"

#include "base/function_ref.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Waits up to timeout for condition; generous limits keep loaded machines happy.
bool WaitFor(CFunctionRef<bool()> condition, std::chrono::milliseconds timeout = 10s)
{
    const auto end = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Counts its turns and notices two threads inside Run and turns after removal.
class CountingItem : public CWorkPoolThreadBase {
public:
    int Run() override
    {
        if (m_inside.exchange(true))
            ++m_overlaps;
        if (m_removed.load())
            ++m_turnsAfterRemoval;
        ++m_turns;
        if (m_turnHook)
            m_turnHook(*this);
        // A little work widens the window in which a second thread would enter.
        std::this_thread::sleep_for(m_turnTime);
        m_inside = false;
        return 1;
    }

    std::atomic<int> m_turns{0};
    std::atomic<int> m_overlaps{0};
    std::atomic<int> m_turnsAfterRemoval{0};
    std::atomic<bool> m_inside{false};
    std::atomic<bool> m_removed{false};
    std::chrono::microseconds m_turnTime{200};
    std::function<void(CountingItem&)> m_turnHook;
};

class WorkPoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(WORKPOOL_Initialize(), 0);
        m_pool = WORKPOOL_StartWorkPool(3);
        ASSERT_NE(m_pool, nullptr);
    }
    void TearDown() override
    {
        if (m_pool) {
            EXPECT_EQ(WORKPOOL_StopWorkPool(m_pool), 0);
        }
        EXPECT_EQ(WORKPOOL_UnInitialize(), 0);
    }

    WORKPOOL_HANDLE m_pool = nullptr;
};

TEST_F(WorkPoolTest, ManyItemsOnFewThreadsAllGetPacedTurnsOneThreadAtATime)
{
    constexpr int kItems = 60;
    std::vector<std::unique_ptr<CountingItem>> items;
    const auto start = Clock::now();
    for (int i = 0; i < kItems; ++i) {
        items.push_back(std::make_unique<CountingItem>());
        ASSERT_EQ(WORKPOOL_AddTPThread(m_pool, items.back().get()), 0);
    }
    EXPECT_TRUE(WaitFor([&] {
        for (auto& item : items)
            if (item->m_turns < 20)
                return false;
        return true;
    }, 30s));
    for (auto& item : items)
        EXPECT_EQ(WORKPOOL_DelTPThread(item.get()), 0);
    const auto elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    for (auto& item : items) {
        EXPECT_EQ(item->m_overlaps, 0);
        // Turns come about every 20 ms, never in a tight loop.
        EXPECT_LE(item->m_turns, elapsedMs / 8 + 2);
    }
}

TEST_F(WorkPoolTest, RemovalWaitsForTheRunningTurnAndEndsTheTurns)
{
    CountingItem item;
    std::atomic<bool> entered{false};
    std::atomic<bool> left{false};
    item.m_turnHook = [&](CountingItem&) {
        entered = true;
        std::this_thread::sleep_for(300ms);
        left = true;
    };
    ASSERT_EQ(WORKPOOL_AddTPThread(m_pool, &item), 0);
    ASSERT_TRUE(WaitFor([&] { return entered.load(); }));
    ASSERT_EQ(WORKPOOL_DelTPThread(&item), 0);
    EXPECT_TRUE(left.load());
    EXPECT_FALSE(item.m_inside.load());
    item.m_removed = true;

    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(item.m_turnsAfterRemoval, 0);
    EXPECT_EQ(WORKPOOL_DelTPThread(&item), 1);
}

TEST_F(WorkPoolTest, RemovalFromInsideTheOwnTurnReturnsAtOnce)
{
    CountingItem item;
    std::atomic<int> delResult{-1};
    std::atomic<bool> delReturned{false};
    item.m_turnHook = [&](CountingItem& self) {
        if (self.m_turns == 3) {
            delResult = WORKPOOL_DelTPThread(&self);
            delReturned = true;
            self.m_removed = true;
        }
    };
    ASSERT_EQ(WORKPOOL_AddTPThread(m_pool, &item), 0);
    ASSERT_TRUE(WaitFor([&] { return delReturned.load(); }));
    EXPECT_EQ(delResult, 0);
    // The removing turn ends; nothing follows it.
    ASSERT_TRUE(WaitFor([&] { return !item.m_inside.load(); }));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(item.m_turns, 3);
    EXPECT_EQ(item.m_turnsAfterRemoval, 0);
    EXPECT_EQ(WORKPOOL_DelTPThread(&item), 1);

    // The item can be added again afterwards.
    item.m_turnHook = nullptr;
    item.m_removed = false;
    ASSERT_EQ(WORKPOOL_AddTPThread(m_pool, &item), 0);
    EXPECT_TRUE(WaitFor([&] { return item.m_turns > 5; }));
    EXPECT_EQ(WORKPOOL_DelTPThread(&item), 0);
}

TEST_F(WorkPoolTest, AddingBackDuringAWaitingRemovalWakesItAndKeepsTheItem)
{
    CountingItem item;
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    item.m_turnHook = [&](CountingItem& self) {
        if (self.m_turns == 1) {
            entered = true;
            WaitFor([&] { return release.load(); }, 30s);
        }
    };
    ASSERT_EQ(WORKPOOL_AddTPThread(m_pool, &item), 0);
    ASSERT_TRUE(WaitFor([&] { return entered.load(); }));

    std::atomic<int> delResult{-1};
    std::atomic<bool> delReturned{false};
    std::thread remover([&] {
        delResult = WORKPOOL_DelTPThread(&item);
        delReturned = true;
    });
    // The add is refused until the removal has begun; then it is taken back.
    EXPECT_TRUE(WaitFor([&] { return WORKPOOL_AddTPThread(m_pool, &item) == 0; }));
    // The waiting removal returns while the turn still runs, and not as a success.
    EXPECT_TRUE(WaitFor([&] { return delReturned.load(); }));
    EXPECT_EQ(delResult, 1);
    release = true;

    // The item stays added: its turns go on until a removal that succeeds.
    EXPECT_TRUE(WaitFor([&] { return item.m_turns > 5; }));
    EXPECT_EQ(WORKPOOL_DelTPThread(&item), 0);
    item.m_removed = true;
    EXPECT_EQ(WORKPOOL_DelTPThread(&item), 1);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(item.m_turnsAfterRemoval, 0);
    EXPECT_EQ(item.m_overlaps, 0);

    if (!delReturned) {
        // A stop wakes a removal that still waits, so the test ends.
        EXPECT_EQ(WORKPOOL_StopWorkPool(m_pool), 0);
        m_pool = nullptr;
    }
    remover.join();
}

TEST_F(WorkPoolTest, ConcurrentRemovalsLeaveNoTurnBehind)
{
    // Items are removed from two threads while their turns run; each removed
    // item is destroyed at once, so a late turn would also be a use after free.
    constexpr int kItems = 40;
    std::vector<std::unique_ptr<CountingItem>> items;
    for (int i = 0; i < kItems; ++i) {
        items.push_back(std::make_unique<CountingItem>());
        items.back()->m_turnTime = std::chrono::microseconds(500 + 100 * (i % 7));
        ASSERT_EQ(WORKPOOL_AddTPThread(m_pool, items.back().get()), 0);
    }
    ASSERT_TRUE(WaitFor([&] {
        for (auto& item : items)
            if (item->m_turns < 2)
                return false;
        return true;
    }));
    std::atomic<int> failures{0};
    auto remover = [&](int first) {
        for (int i = first; i < kItems; i += 2) {
            if (WORKPOOL_DelTPThread(items[i].get()) != 0 || items[i]->m_inside.load())
                ++failures;
            items[i]->m_removed = true;
            if (items[i]->m_turnsAfterRemoval != 0 || items[i]->m_overlaps != 0)
                ++failures;
            items[i].reset();
        }
    };
    std::thread a(remover, 0);
    std::thread b(remover, 1);
    a.join();
    b.join();
    EXPECT_EQ(failures, 0);
}

TEST_F(WorkPoolTest, AddAndDeleteRefuseWhatDoesNotFit)
{
    CountingItem item;
    EXPECT_EQ(WORKPOOL_AddTPThread(nullptr, &item), 1);
    EXPECT_EQ(WORKPOOL_AddTPThread(m_pool, nullptr), 1);
    EXPECT_EQ(WORKPOOL_DelTPThread(nullptr), 1);
    EXPECT_EQ(WORKPOOL_DelTPThread(&item), 1);

    ASSERT_EQ(WORKPOOL_AddTPThread(m_pool, &item), 0);
    EXPECT_EQ(WORKPOOL_AddTPThread(m_pool, &item), 1);
    // An item belongs to one pool at a time.
    WORKPOOL_HANDLE other = WORKPOOL_StartWorkPool(0);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(WORKPOOL_AddTPThread(other, &item), 1);
    EXPECT_EQ(WORKPOOL_DelTPThread(&item), 0);
    EXPECT_EQ(WORKPOOL_DelTPThread(&item), 1);

    // Once removed it may join the other pool, whose single thread runs it.
    ASSERT_EQ(WORKPOOL_AddTPThread(other, &item), 0);
    EXPECT_TRUE(WaitFor([&] { return item.m_turns > 3; }));
    EXPECT_EQ(WORKPOOL_DelTPThread(&item), 0);
    EXPECT_EQ(WORKPOOL_StopWorkPool(other), 0);
    EXPECT_EQ(WORKPOOL_StopWorkPool(other), 1);
    EXPECT_EQ(WORKPOOL_AddTPThread(other, &item), 1);
}

TEST_F(WorkPoolTest, StopDropsItemsStillAddedWithoutTouchingThem)
{
    std::vector<std::unique_ptr<CountingItem>> items;
    for (int i = 0; i < 10; ++i) {
        items.push_back(std::make_unique<CountingItem>());
        items.back()->m_turnTime = 2ms;
        ASSERT_EQ(WORKPOOL_AddTPThread(m_pool, items.back().get()), 0);
    }
    ASSERT_TRUE(WaitFor([&] { return items.back()->m_turns > 2; }));
    ASSERT_EQ(WORKPOOL_StopWorkPool(m_pool), 0);
    m_pool = nullptr;

    std::vector<int> turns;
    for (auto& item : items) {
        EXPECT_FALSE(item->m_inside.load());
        turns.push_back(item->m_turns);
    }
    std::this_thread::sleep_for(100ms);
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->m_turns, turns[i]);
        // The stopped pool forgot the items: they are free to join another pool.
        EXPECT_EQ(WORKPOOL_DelTPThread(items[i].get()), 1);
    }
    WORKPOOL_HANDLE next = WORKPOOL_StartWorkPool(2);
    ASSERT_NE(next, nullptr);
    ASSERT_EQ(WORKPOOL_AddTPThread(next, items[0].get()), 0);
    EXPECT_TRUE(WaitFor([&] { return items[0]->m_turns > turns[0]; }));
    EXPECT_EQ(WORKPOOL_StopWorkPool(next), 0);
}

// Set in the environment of the child process of the exit test.
constexpr const char* kExitChildVariable = "WORKPOOL_TEST_EXIT_CHILD";

// A spawned child process, killed and reaped if still running when it goes.
class ChildProcess {
public:
    explicit ChildProcess(pid_t pid) : m_pid(pid) {}
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    // The wait status once the child has ended within timeout.
    bool WaitExit(std::chrono::milliseconds timeout, int& status)
    {
        return WaitFor([&] {
            if (::waitpid(m_pid, &status, WNOHANG) != m_pid)
                return false;
            m_pid = -1;
            return true;
        }, timeout);
    }

private:
    pid_t m_pid;
};

struct SpawnActions {
    SpawnActions() { posix_spawn_file_actions_init(&value); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    ~SpawnActions() { posix_spawn_file_actions_destroy(&value); }
    posix_spawn_file_actions_t value;
};

// In the parent: runs this test again in a child process, which starts a pool
// with a busy item and leaves the process without stopping the pool. The
// child must get through static teardown and exit cleanly.
TEST(WorkPoolExitTest, ProcessLeavingThePoolRunningStillExits)
{
    if (std::getenv(kExitChildVariable)) {
        ASSERT_EQ(WORKPOOL_Initialize(), 0);
        WORKPOOL_HANDLE pool = WORKPOOL_StartWorkPool(2);
        ASSERT_NE(pool, nullptr);
        CountingItem item; // never destroyed: exit does not unwind this frame
        ASSERT_EQ(WORKPOOL_AddTPThread(pool, &item), 0);
        ASSERT_TRUE(WaitFor([&] { return item.m_turns > 2; }));
        std::exit(0);
    }

    SpawnActions actions;
    ASSERT_EQ(posix_spawn_file_actions_addopen(&actions.value, STDOUT_FILENO, "/dev/null", O_WRONLY, 0), 0);
    std::string filter = "--gtest_filter=WorkPoolExitTest.ProcessLeavingThePoolRunningStillExits";
    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), filter.data(), nullptr};
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    environment.push_back(std::string(kExitChildVariable) + "=1");
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, self.c_str(), &actions.value, nullptr, argv, envp.data()), 0);
    ChildProcess child(pid);

    int status = 0;
    ASSERT_TRUE(child.WaitExit(10s, status)) << "the child did not exit";
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
