// The timer service: countdown lengths, idle callbacks, and callbacks run outside its lock.
#include "tarvenor/shell/services/timer_manager.h"

#include "platform/tick_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Keeps expiries in the order the service reports them. The object's address travels through the
// service as an intptr_t, so the log must outlive its use as the callback target.
struct ExpiryLog {
    std::vector<std::pair<std::wstring, uint32_t>> fired;
    static int Callback(intptr_t user, const wchar_t* name, const uint32_t* length)
    {
        // Copies the name and the number, so an entry stays valid whatever happens to the two
        // pointers after the return.
        reinterpret_cast<ExpiryLog*>(user)->fired.emplace_back(name, *length);
        return 0;
    }
};

// The two readers take no user argument, so their values have to live outside the fixture. They
// are atomic because a service thread may read them while a test runs.
std::atomic<int32_t> g_timerVideoSeconds{0};
std::atomic<int32_t> g_timerLogoutSeconds{0};
std::atomic<uint32_t> g_timerLastInput{0};

int32_t TimerTestSeconds(int settingId)
{
    return settingId == CTimerManager::kSettingVideoAutoClose ? g_timerVideoSeconds.load()
                                                              : g_timerLogoutSeconds.load();
}

uint32_t TimerTestLastInput()
{
    return g_timerLastInput.load();
}

class TimerManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These values outlive a fixture object, so without the reset one test's idle settings
        // would leak into the next.
        g_timerVideoSeconds = 0;
        g_timerLogoutSeconds = 0;
        g_timerLastInput = 0;
        timers.SetIdleSecondsReader(&TimerTestSeconds);
        timers.SetLastInputReader(&TimerTestLastInput);
        timers.SetExpireCallback(&ExpiryLog::Callback, reinterpret_cast<intptr_t>(&log));
    }

    // Declared before the service so that the manual clock is in place when timers is constructed
    // and is still there when it is destroyed.
    platform::ScopedManualTicks ticks{100000};
    CTimerManager timers;
    ExpiryLog log;
};

// Added at 100000 and again at 110000, the countdown is due at 140000. Nothing fires at 139999. At
// 140000 it reports 40000, counted from the first add and not from the second. AddTimer answers 1
// for a new name and 0 for one that is already running.
TEST_F(TimerManagerTest, ReAddingExtendsAndLengthCountsTheWholeRun)
{
    EXPECT_EQ(timers.AddTimer(L"7-0-1", 30000), 1);
    ticks.Advance(10000);
    EXPECT_EQ(timers.AddTimer(L"7-0-1", 30000), 0);
    ticks.Advance(29999);
    timers.Tick();
    EXPECT_TRUE(log.fired.empty());
    ticks.Advance(1);
    timers.Tick();
    ASSERT_EQ(log.fired.size(), 1u);
    EXPECT_EQ(log.fired[0].first, L"7-0-1");
    EXPECT_EQ(log.fired[0].second, 40000u);
    EXPECT_EQ(timers.HasTimer(L"7-0-1"), 0) << "a countdown fires once";
}

// The names are added and expired as b, then a, but the log must read a, then b. The reported
// length is the 5000 that passed, not the 30000 asked for.
TEST_F(TimerManagerTest, ExpireEndsEarlyWithTheTimeActuallyRun)
{
    timers.AddTimer(L"b", 30000);
    timers.AddTimer(L"a", 30000);
    ticks.Advance(5000);
    EXPECT_EQ(timers.ExpireTimer(L"b"), 1);
    EXPECT_EQ(timers.ExpireTimer(L"a"), 1);
    EXPECT_EQ(timers.ExpireTimer(L"missing"), 0);
    EXPECT_EQ(timers.HasTimer(L"missing"), 0);
    timers.Tick();
    ASSERT_EQ(log.fired.size(), 2u);
    EXPECT_EQ(log.fired[0], std::make_pair(std::wstring(L"a"), 5000u)) << "fired in name order";
    EXPECT_EQ(log.fired[1], std::make_pair(std::wstring(L"b"), 5000u));
}

// 0xFFFFF000 + 0x2000 wraps to 0x1000, which is numerically below the current tick. A plain "now
// >= due" would fire at once, so the comparison has to work on the wrapped difference.
TEST_F(TimerManagerTest, DueTickBeyondTheCounterWrapIsNotDueYet)
{
    ticks.Set(0xFFFFF000u);
    timers.AddTimer(L"wrap", 0x2000);
    timers.Tick();
    EXPECT_TRUE(log.fired.empty());
    ticks.Advance(0x2000);
    timers.Tick();
    ASSERT_EQ(log.fired.size(), 1u);
    EXPECT_EQ(log.fired[0].second, 0x2000u);
}

struct IdleCounts {
    std::atomic<int> video{0};
    std::atomic<int> logout{0};
    static void Video(intptr_t user) { ++reinterpret_cast<IdleCounts*>(user)->video; }
    static void Logout(intptr_t user) { ++reinterpret_cast<IdleCounts*>(user)->logout; }
};

TEST_F(TimerManagerTest, IdleCallbacksFollowTheirSettings)
{
    IdleCounts counts;
    timers.SetVideoIdleCallback(&IdleCounts::Video, reinterpret_cast<intptr_t>(&counts));
    timers.SetLogoutIdleCallback(&IdleCounts::Logout, reinterpret_cast<intptr_t>(&counts));

    // Both off: nothing, however long the operator is away.
    g_timerLastInput = 100000;
    ticks.Advance(10000000);
    timers.Tick();
    EXPECT_EQ(counts.video.load() + counts.logout.load(), 0);

    // Log-out after 600 s, but no input since the start: never.
    g_timerLogoutSeconds = 600;
    // Zero stands for "no input yet". Counted as a real tick it would mean 10100 s of idling, far
    // beyond the 600 s limit.
    g_timerLastInput = 0;
    timers.Tick();
    EXPECT_EQ(counts.logout.load(), 0);

    // Input, then 120 s video and 600 s log-out idle times.
    g_timerVideoSeconds = 120;
    g_timerLastInput = platform::GetTickCount();
    ticks.Advance(119999);
    timers.Tick();
    EXPECT_EQ(counts.video.load(), 0);
    ticks.Advance(1);
    timers.Tick();
    EXPECT_EQ(counts.video.load(), 1);
    for (int second = 0; second < 3; ++second) {
        ticks.Advance(1000);
        timers.Tick();
    }
    EXPECT_EQ(counts.video.load(), 4) << "called on every tick while idle";
    EXPECT_EQ(counts.logout.load(), 0);
    // Idle time is now 723 s, so this one tick makes the first log-out call and the fifth video
    // call.
    ticks.Advance(600000);
    timers.Tick();
    EXPECT_EQ(counts.logout.load(), 1);

    // New input ends both.
    g_timerLastInput = platform::GetTickCount();
    timers.Tick();
    EXPECT_EQ(counts.video.load(), 5);
    EXPECT_EQ(counts.logout.load(), 1);
}

// The main window's expiry handler is synchronous (a sent message) and the
// main thread adds countdowns meanwhile: the service must not hold its lock
// while it waits for that thread.
struct CallsBackFromAnotherThread {
    CTimerManager* timers = nullptr;
    // Stays -1 when the other thread gives no answer within the wait.
    std::atomic<int> addedFromOtherThread{-1};
    static int Callback(intptr_t user, const wchar_t*, const uint32_t*)
    {
        auto* self = reinterpret_cast<CallsBackFromAnotherThread*>(user);
        auto other = std::async(std::launch::async, [self] {
            return self->timers->AddTimer(L"re-armed", 5000) + 10 * self->timers->HasTimer(L"re-armed");
        });
        if (other.wait_for(5s) != std::future_status::ready)
            return 0; // would have deadlocked
        self->addedFromOtherThread = other.get();
        return 0;
    }
};

TEST_F(TimerManagerTest, ExpiryCallbackMayWaitForAThreadThatUsesTheService)
{
    CallsBackFromAnotherThread probe;
    probe.timers = &timers;
    timers.SetExpireCallback(&CallsBackFromAnotherThread::Callback, reinterpret_cast<intptr_t>(&probe));
    timers.AddTimer(L"alarm", 1000);
    ticks.Advance(1000);
    timers.Tick();
    // Both answers in one number: 1 for a newly added countdown plus ten times the 1 for finding
    // it.
    EXPECT_EQ(probe.addedFromOtherThread.load(), 11);
    EXPECT_EQ(timers.HasTimer(L"re-armed"), 1);
}

TEST_F(TimerManagerTest, ServiceThreadTicksUntilStopped)
{
    std::atomic<int> fired{0};
    // A lambda that captures cannot become a plain function pointer, so the callback reaches the
    // counter through a static.
    static std::atomic<int>* firedCounter;
    firedCounter = &fired;
    timers.SetExpireCallback(
        [](intptr_t, const wchar_t*, const uint32_t*) {
            ++*firedCounter;
            return 0;
        },
        0);
    // Length 0 is due immediately, which matters because the manual clock stands still here. The
    // wait below runs on real time.
    timers.AddTimer(L"now", 0);
    timers.Start();
    timers.Start(); // a second start leaves the one thread running
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (fired.load() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(5ms);
    // The callback writes to a local of this test, so the thread has to end before that local
    // does.
    timers.Stop();
    EXPECT_EQ(fired.load(), 1);
    EXPECT_FALSE(timers.IsRunning());
}

} // namespace
