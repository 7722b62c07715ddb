/*
 * Runs CThreadBase and CAutoLock against real threads: a refused second start, a restart, a stop
 * that times out, and a worker that queries its own thread object. Thread bodies receive their
 * state through the void pointer argument, and atomics in it carry signals between test and
 * worker. A stop with -1 has no limit, so a body that never returned would hang the test, not fail
 * it.
 */
#include "base/mutex_lock.h"
#include "base/thread_base.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

struct Worker {
    CThreadBase* thread = nullptr;
    std::atomic<int> loops{0};
    std::atomic<bool> ignoreStop{false};
    std::atomic<bool> release{false};
};

// WaitStop(1) returns false after a millisecond without a stop, which counts one loop, and true
// once the event is set, which ends the body.
uint32_t LoopUntilStopped(void* arg)
{
    auto* w = static_cast<Worker*>(arg);
    while (!w->thread->WaitStop(1))
        ++w->loops;
    return 7;
}

// Does not look at the stop event, so a StopThread with a finite limit times out until release is
// set.
uint32_t Stubborn(void* arg)
{
    auto* w = static_cast<Worker*>(arg);
    while (!w->release)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
}

} // namespace

TEST(ThreadBase, StartsOnceAndStopsOnce)
{
    CThreadBase thread;
    Worker w;
    w.thread = &thread;
    EXPECT_EQ(thread.StopThread(-1), 0) << "stopping an idle thread";
    ASSERT_EQ(thread.StartThread(&LoopUntilStopped, &w), 1);
    const uint32_t firstId = thread.GetThreadId();
    EXPECT_EQ(thread.StartThread(&LoopUntilStopped, &w), 0) << "a second start is refused";
    EXPECT_EQ(thread.GetThreadId(), firstId) << "the first thread is untouched";
    while (w.loops < 3)
        std::this_thread::yield();
    EXPECT_EQ(thread.StopThread(-1), 1);
    EXPECT_EQ(thread.StopThread(-1), 0);
    EXPECT_TRUE(thread.IsStopRequested()) << "the stop event stays set until the next start";
    // The start must clear the event left set above; otherwise the new body would leave at its
    // first WaitStop.
    ASSERT_EQ(thread.StartThread(&LoopUntilStopped, &w), 1);
    EXPECT_FALSE(thread.IsStopRequested());
    EXPECT_EQ(thread.StopThread(-1), 1);
}

TEST(ThreadBase, VirtualRunIsTheDefaultBody)
{
    struct Counter : CThreadBase {
        std::atomic<int> runs{0};
        uint32_t Run() override
        {
            ++runs;
            return 0;
        }
    } thread;
    ASSERT_EQ(thread.StartThread(), 1);
    while (!thread.IsThreadFinished())
        std::this_thread::yield();
    EXPECT_TRUE(thread.IsThreadRunning()) << "a worker that ended keeps its thread until stopped";
    // Stopping here joins the worker while runs still exists; the base destructor would join only
    // after the derived members are gone.
    EXPECT_EQ(thread.StopThread(-1), 1);
    EXPECT_EQ(thread.runs, 1);
}

TEST(ThreadBase, TimedOutStopLeavesWorkerToEndAndBlocksRestart)
{
    // Declared outside the block so that it outlives the thread object, whose destructor may still
    // join a worker reading it.
    Worker w;
    {
        CThreadBase thread;
        w.thread = &thread;
        ASSERT_EQ(thread.StartThread(&Stubborn, &w), 1);
        EXPECT_EQ(thread.StopThread(20), 1) << "reported, not killed";
        EXPECT_FALSE(thread.IsThreadRunning());
        EXPECT_EQ(thread.StartThread(&Stubborn, &w), 0) << "no second worker while the first still runs";
        w.release = true;
        int started = 0;
        // The released worker needs a moment to wake and finish, so the start is retried up to
        // 5000 times, 1 ms apart.
        for (int i = 0; i < 5000 && !started; ++i) {
            started = thread.StartThread(&Stubborn, &w);
            if (!started)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(started, 1) << "once the old worker ended, a new one starts";
        EXPECT_EQ(thread.StopThread(-1), 1);
    }
}

TEST(AutoLock, NullLockAndEarlyRelease)
{
    CAutoLock none(nullptr);
    none.Unlock();

    CMutexLock lock;
    std::atomic<bool> got{false};
    {
        CAutoLock guard(&lock);
        guard.Unlock();
        // If the early Unlock had not released the lock, this thread would block and the join
        // below would never return.
        std::thread other([&] {
            CAutoLock inner(&lock);
            got = true;
        });
        other.join();
    }
    EXPECT_TRUE(got);
}

TEST(ThreadBase, AWorkerFindsItselfHeldFromItsFirstStep)
{
    // A function that stops or restarts its own thread at once (a session
    // callback on the worker) must see the worker stored, never a gap.
    struct Seen {
        CThreadBase* thread = nullptr;
        std::atomic<bool> held{false};
        std::atomic<bool> worker{false};
    };
    for (int round = 0; round < 200; ++round) {
        CThreadBase thread;
        Seen seen;
        seen.thread = &thread;
        ASSERT_EQ(thread.StartThread(
                      [](void* arg) -> uint32_t {
                          auto* s = static_cast<Seen*>(arg);
                          s->held = s->thread->IsThreadRunning();
                          s->worker = s->thread->IsWorkerThread();
                          return 0;
                      },
                      &seen),
                  1);
        ASSERT_EQ(thread.StopThread(-1), 1);
        ASSERT_TRUE(seen.held) << "round " << round;
        ASSERT_TRUE(seen.worker) << "round " << round;
    }
}
