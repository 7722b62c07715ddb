// The per-case time limit of every test process.
#include "testsupport/case_watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace test_support {
namespace {

using Clock = std::chrono::steady_clock;

double EnvNumber(const char* name, double fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    return end && *end == '\0' && value > 0 ? value : fallback;
}

// Every thread's stack through gdb, when there is one; bounded in time.
void PrintStacks()
{
    const char* gdb = "/usr/bin/gdb";
    if (access(gdb, X_OK) != 0)
        return;
    // Under Yama's restricted ptrace only a chosen tracer may attach.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    const std::string pid = std::to_string(getpid());
    const char* argv[] = {gdb, "-nx", "-batch", "-p", pid.c_str(), "-ex", "thread apply all bt 40", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Its output goes where the test's errors go.
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    pid_t child = 0;
    const int rc = posix_spawn(&child, gdb, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return;
    // Wait for its end, at most 30 s: a waiter thread reaps it and says so.
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::thread waiter([&] {
        int status = 0;
        waitpid(child, &status, 0);
        std::lock_guard<std::mutex> guard(lock);
        done = true;
        ended.notify_all();
    });
    {
        std::unique_lock<std::mutex> guard(lock);
        if (!ended.wait_for(guard, std::chrono::seconds(30), [&] { return done; }))
            kill(child, SIGKILL); // the waiter reaps it
    }
    waiter.join();
}

// What the listener and its thread share: the thread may outlive the
// listener when a test leaves the process with exit().
struct WatchState {
    std::mutex lock;
    std::condition_variable wake;
    std::string name;
    Clock::time_point deadline{};
    bool running = false;
    bool idle = false; // the thread waits for a case to start
    bool stop = false;
    // Driven by hand (the watchdog's own test): the clock's time, and the
    // time the thread last looked at, which an advance waits for.
    std::optional<Clock::time_point> byHand;
    Clock::time_point lookedAt{};
    std::condition_variable looked;
};

Clock::time_point Now(const WatchState& state)
{
    return state.byHand ? *state.byHand : Clock::now();
}

// The installed watchdog's state, for a test that drives its clock.
std::shared_ptr<WatchState> g_installed;

void Watch(std::shared_ptr<WatchState> state, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> guard(state->lock);
    while (!state->stop) {
        if (state->running && Now(*state) >= state->deadline) {
            const std::string name = state->name;
            guard.unlock();
            std::fprintf(stderr, "\n*** %s ran over its limit of %lld s: ending the test process\n", name.c_str(),
                         static_cast<long long>(limit.count() / 1000));
            std::fflush(stderr);
            PrintStacks();
            std::fprintf(stderr, "*** %s ran over its limit: the test process ends\n", name.c_str());
            std::fflush(nullptr);
            // No exit handlers: the hung threads would stop them too.
            std::_Exit(124);
        }
        if (state->byHand) {
            state->lookedAt = *state->byHand;
            state->looked.notify_all();
        }
        // Asleep until the deadline of the case running when it looked; a
        // later case moved the deadline on, so it sleeps again. With no case
        // running it sleeps until one starts.
        if (!state->running) {
            state->idle = true;
            state->wake.wait(guard);
            state->idle = false;
        } else if (state->byHand) {
            state->wake.wait(guard); // only an advance moves that clock on
        } else {
            state->wake.wait_until(guard, state->deadline);
        }
    }
}

class CaseWatchdog : public testing::EmptyTestEventListener {
public:
    CaseWatchdog(std::chrono::milliseconds limit, std::shared_ptr<WatchState> state)
        : m_limit(limit), m_state(std::move(state))
    {
    }
    ~CaseWatchdog() override { Stop(); }

    void OnTestProgramStart(const testing::UnitTest&) override
    {
        // Detached at once: the thread owns its share of the state and ends
        // by itself, also when a test leaves the process with exit() or
        // forks a child in which the thread does not exist.
        std::thread(Watch, m_state, m_limit).detach();
    }
    void OnTestProgramEnd(const testing::UnitTest&) override { Stop(); }
    void OnTestStart(const testing::TestInfo& info) override
    {
        bool idle = false;
        {
            std::lock_guard<std::mutex> guard(m_state->lock);
            m_state->name = std::string(info.test_suite_name()) + "." + info.name();
            m_state->deadline = Now(*m_state) + m_limit;
            m_state->running = true;
            idle = m_state->idle;
        }
        // Only a thread without a deadline needs waking: one asleep until an
        // earlier case's deadline finds this one's when it wakes.
        if (idle)
            m_state->wake.notify_all();
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        m_state->running = false;
    }

private:
    void Stop()
    {
        // A forked child (a test that forks and exits there) has no watcher,
        // and the lock may have been held by the parent's watcher at the fork.
        if (getpid() != m_pid)
            return;
        {
            std::lock_guard<std::mutex> guard(m_state->lock);
            m_state->stop = true;
        }
        m_state->wake.notify_all();
    }

    const std::chrono::milliseconds m_limit;
    const pid_t m_pid = getpid();
    const std::shared_ptr<WatchState> m_state;
};

} // namespace

void InstallCaseWatchdog()
{
    static std::atomic<bool> installed{false};
    if (installed.exchange(true))
        return;
    const double seconds = EnvNumber("TARVENOR_CASE_TIMEOUT", 30) * EnvNumber("TARVENOR_TEST_TIME_SCALE", 1);
    const auto limit = std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    g_installed = std::make_shared<WatchState>();
    // GoogleTest owns and deletes the listener.
    testing::UnitTest::GetInstance()->listeners().Append(new CaseWatchdog(limit, g_installed));
}

void DriveCaseWatchdogClockByHand()
{
    if (!g_installed)
        return;
    std::lock_guard<std::mutex> guard(g_installed->lock);
    g_installed->byHand = Clock::now();
}

bool AdvanceCaseWatchdogClock(std::chrono::milliseconds step)
{
    WatchState* state = g_installed.get();
    if (!state)
        return false;
    std::unique_lock<std::mutex> guard(state->lock);
    if (!state->byHand)
        return false;
    const Clock::time_point now = *state->byHand += step;
    if (!state->running)
        return true;
    // Time passing wakes a wait for a deadline, not a wait for a case: one
    // that a starting case woke looks by itself.
    if (!state->idle)
        state->wake.notify_all();
    return state->looked.wait_for(guard, std::chrono::seconds(10),
                                  [&] { return state->lookedAt >= now || state->stop; });
}

bool CaseWatchdogWaitsForACase()
{
    if (!g_installed)
        return false;
    std::lock_guard<std::mutex> guard(g_installed->lock);
    return g_installed->idle;
}

} // namespace test_support
