// The managers' re-entrant reader-writer lock: readers side by side, writers
// alone, re-entry in every mode a manager path uses, and writers ahead of new
// readers without blocking readers that re-enter.
#include "libdeskbase/model/managers/shared_lock.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>

namespace shared_lock_test {

namespace {

using namespace std::chrono_literals;

// Waits until cond holds (true) or a long time has passed (false).
template <class Cond>
bool Eventually(Cond cond)
{
    for (int i = 0; i < 20000; ++i) {
        if (cond())
            return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

TEST(SharedMutexLock, ReadersHoldItTogether)
{
    CSharedMutexLock lock;
    CSharedAutoLock first(lock);
    auto other = std::async(std::launch::async, [&] {
        CSharedAutoLock second(lock);
        return true;
    });
    ASSERT_EQ(other.wait_for(20s), std::future_status::ready);
    EXPECT_TRUE(other.get());
}

TEST(SharedMutexLock, AWriterHoldsItAlone)
{
    CSharedMutexLock lock;
    std::atomic<int> state{0};
    std::thread reader;
    std::thread writer;
    {
        CExclusiveAutoLock held(lock);
        reader = std::thread([&] {
            CSharedAutoLock shared(lock);
            state = 1;
        });
        writer = std::thread([&] {
            CExclusiveAutoLock exclusive(lock);
            state = 2;
        });
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(state.load(), 0); // both still waiting
    }
    reader.join();
    writer.join();
    EXPECT_NE(state.load(), 0);

    // A reader keeps a writer out until it leaves.
    std::atomic<bool> wrote{false};
    {
        CSharedAutoLock shared(lock);
        writer = std::thread([&] {
            CExclusiveAutoLock exclusive(lock);
            wrote = true;
        });
        ASSERT_TRUE(Eventually([&] { return lock.WaitingWriters() == 1; }));
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(wrote.load());
    }
    writer.join();
    EXPECT_TRUE(wrote.load());
}

TEST(SharedMutexLock, ReEntersInEveryModeOnOneThread)
{
    CSharedMutexLock lock;
    {
        CSharedAutoLock a(lock);
        CSharedAutoLock b(lock);
    }
    {
        CExclusiveAutoLock a(lock);
        CExclusiveAutoLock b(lock);
        CSharedAutoLock c(lock);
        CSharedAutoLock d(lock);
    }
    {
        // The only reader asking for more gets it (no manager path does).
        CSharedAutoLock a(lock);
        CExclusiveAutoLock b(lock);
    }
    // Free again for another thread's writer.
    auto writer = std::async(std::launch::async, [&] {
        CExclusiveAutoLock exclusive(lock);
        return true;
    });
    ASSERT_EQ(writer.wait_for(20s), std::future_status::ready);
    EXPECT_TRUE(writer.get());
}

// A waiting writer keeps new readers out, so readers without pause cannot
// starve it, while a reader that already holds the lock re-enters at once
// (else it would wait for the writer, which waits for it).
TEST(SharedMutexLock, AWaitingWriterGoesBeforeNewReadersNotBeforeReentry)
{
    CSharedMutexLock lock;
    std::atomic<int> order{0};
    std::atomic<int> writerAt{0}, readerAt{0};
    std::thread writer, reader;
    {
        CSharedAutoLock held(lock);
        writer = std::thread([&] {
            CExclusiveAutoLock exclusive(lock);
            writerAt = ++order;
        });
        ASSERT_TRUE(Eventually([&] { return lock.WaitingWriters() == 1; }));
        reader = std::thread([&] {
            CSharedAutoLock shared(lock);
            readerAt = ++order;
        });
        {
            CSharedAutoLock again(lock); // does not wait
        }
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(readerAt.load(), 0);
        EXPECT_EQ(writerAt.load(), 0);
    }
    writer.join();
    reader.join();
    EXPECT_EQ(writerAt.load(), 1);
    EXPECT_EQ(readerAt.load(), 2);
}

// Two locks held by one thread are told apart: holding one exclusive keeps
// others out of that one only.
TEST(SharedMutexLock, LocksAreTrackedApart)
{
    CSharedMutexLock a, b;
    std::future<bool> blocked;
    {
        CExclusiveAutoLock holdA(a);
        auto other = std::async(std::launch::async, [&] {
            CSharedAutoLock shared(b);
            return true;
        });
        {
            CSharedAutoLock sharedB(b);
            ASSERT_EQ(other.wait_for(20s), std::future_status::ready);
        }
        EXPECT_TRUE(other.get());
        blocked = std::async(std::launch::async, [&] {
            CSharedAutoLock shared(a);
            return true;
        });
        EXPECT_EQ(blocked.wait_for(100ms), std::future_status::timeout);
    }
    ASSERT_EQ(blocked.wait_for(20s), std::future_status::ready);
    EXPECT_TRUE(blocked.get());
}

} // namespace

} // namespace shared_lock_test
