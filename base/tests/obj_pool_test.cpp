/*
 * Checks how a CObjPool creates, hands out, takes back and deletes records. Counted keeps a static
 * count of live instances, which the tests compare with the pool's own free and total counts. The
 * fixture resets that count and puts the tick clock under manual control, so the trim interval can
 * be crossed without sleeping. The trims seen here happen inside Free, so a test first advances
 * the clock and then returns a record.
 */
#include "base/obj_pool.h"

#include "platform/tick_clock.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

// Counts live records so that deletion is observed.
struct Counted {
    static inline int live = 0;
    Counted() { ++live; }
    ~Counted() { --live; }
    // A copy would be destroyed through --live without having been counted, so copying is ruled
    // out to keep the balance.
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    int value = 0;
};

class ObjPoolTest : public ::testing::Test {
protected:
    void SetUp() override { Counted::live = 0; }
    platform::ScopedManualTicks ticks{1000};
};

TEST_F(ObjPoolTest, MakesTheInitialCountAndRefillsByItWhenEmpty)
{
    CObjPool<Counted> pool(3, 100);
    EXPECT_EQ(Counted::live, 3);
    EXPECT_EQ(pool.GetFreeCount(), 3u);

    std::set<Counted*> taken;
    for (int i = 0; i < 3; ++i)
        taken.insert(pool.Alloc());
    EXPECT_EQ(taken.size(), 3u);
    EXPECT_EQ(Counted::live, 3);
    EXPECT_EQ(pool.GetFreeCount(), 0u);

    // Empty: another three are made, one handed out.
    Counted* fourth = pool.Alloc();
    EXPECT_EQ(taken.count(fourth), 0u);
    EXPECT_EQ(Counted::live, 6);
    EXPECT_EQ(pool.GetTotalCount(), 6u);
    EXPECT_EQ(pool.GetFreeCount(), 2u);
}

TEST_F(ObjPoolTest, HandsOutTheMostRecentlyReturnedFirst)
{
    CObjPool<Counted> pool(4, 100);
    Counted* a = pool.Alloc();
    Counted* b = pool.Alloc();
    Counted* c = pool.Alloc();
    pool.Free(a);
    pool.Free(c);
    pool.Free(b);
    EXPECT_EQ(pool.Alloc(), b);
    EXPECT_EQ(pool.Alloc(), c);
    EXPECT_EQ(pool.Alloc(), a);
}

TEST_F(ObjPoolTest, RecordsAreNotClearedOnReuse)
{
    CObjPool<Counted> pool(1, 10);
    Counted* a = pool.Alloc();
    EXPECT_EQ(a->value, 0);
    a->value = 42;
    pool.Free(a);
    // The pool holds one record, so this is the same one and still carries 42; callers must reset
    // fields themselves.
    EXPECT_EQ(pool.Alloc()->value, 42);
}

TEST_F(ObjPoolTest, TrimsTheFrontOfTheFreeListAtMostEveryFiveMinutes)
{
    CObjPool<Counted> pool(10, 2);
    std::vector<Counted*> out;
    for (int i = 0; i < 10; ++i)
        out.push_back(pool.Alloc());

    // Within 300000 ms of the pool's start: returns never trim.
    ticks.Advance(299999);
    for (int i = 0; i < 5; ++i)
        pool.Free(out[i]);
    EXPECT_EQ(pool.GetFreeCount(), 5u);
    EXPECT_EQ(Counted::live, 10);

    // The next return after 300000 ms trims to 2 free, deleting from the
    // front: the just-returned record and the ones returned last.
    ticks.Advance(1);
    pool.Free(out[5]);
    EXPECT_EQ(pool.GetFreeCount(), 2u);
    EXPECT_EQ(Counted::live, 6);
    EXPECT_EQ(pool.GetTotalCount(), 6u);
    // The survivors are the two returned first, the later one in front.
    EXPECT_EQ(pool.Alloc(), out[1]);
    EXPECT_EQ(pool.Alloc(), out[0]);

    // The trim restarted the interval.
    pool.Free(out[6]);
    pool.Free(out[7]);
    pool.Free(out[8]);
    ticks.Advance(299999);
    pool.Free(out[9]);
    EXPECT_EQ(pool.GetFreeCount(), 4u);
    ticks.Advance(1);
    pool.Free(out[0]);
    // Five are free and the limit is 2, so three go from the front: out[0], out[9], out[8]. That
    // leaves out[7] ahead of out[6].
    EXPECT_EQ(pool.GetFreeCount(), 2u);
    EXPECT_EQ(pool.Alloc(), out[7]);
    EXPECT_EQ(pool.Alloc(), out[6]);
}

TEST_F(ObjPoolTest, TrimIntervalSurvivesTheTickCounterWrap)
{
    ticks.Set(0xFFFFFF00u);
    // A limit of 0 makes a due trim delete the whole free list, so the free count alone tells
    // whether one ran.
    CObjPool<Counted> pool(3, 0);
    Counted* a = pool.Alloc();
    ticks.Set(100); // 356 ms later across the wrap
    pool.Free(a);
    EXPECT_EQ(pool.GetFreeCount(), 3u);
    Counted* b = pool.Alloc();
    // The start lies 256 ticks before zero and this is tick 299744, so the unsigned difference is
    // 256 + 299744 = 300000, just enough to trim.
    ticks.Set(300000 - 0x100); // 300000 ms after the start
    pool.Free(b);
    EXPECT_EQ(pool.GetFreeCount(), 0u);
    EXPECT_EQ(Counted::live, 0);
}

TEST_F(ObjPoolTest, DestructionDeletesEveryRecordFreeOrHandedOut)
{
    {
        CObjPool<Counted> pool(4, 100);
        pool.Alloc();
        pool.Alloc();
        pool.Alloc();
        pool.Alloc();
        pool.Alloc(); // grows to 8
        pool.Free(pool.Alloc());
        EXPECT_EQ(Counted::live, 8);
    }
    // Five records were still handed out and three free when the scope ended; the pool owns both
    // kinds.
    EXPECT_EQ(Counted::live, 0);
}

TEST_F(ObjPoolTest, IgnoresNullForeignAndDoubleReturns)
{
    CObjPool<Counted> pool(2, 100);
    Counted foreign;
    Counted* a = pool.Alloc();
    pool.Free(nullptr);
    pool.Free(&foreign);
    pool.Free(a);
    pool.Free(a);
    EXPECT_EQ(pool.GetFreeCount(), 2u);
    Counted* x = pool.Alloc();
    Counted* y = pool.Alloc();
    // Had the second return been queued, a would sit in the list twice and both calls would yield
    // it.
    EXPECT_NE(x, y);
    EXPECT_EQ(pool.GetTotalCount(), 2u);
}

TEST_F(ObjPoolTest, ThreadsShareThePoolWithoutHandingARecordOutTwice)
{
    CObjPool<Counted> pool(5, 1000);
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&pool] {
            for (int i = 0; i < kRounds; ++i) {
                Counted* r = pool.Alloc();
                // Only this thread holds r: a shared record would break this.
                r->value = 1;
                r->value += 1;
                EXPECT_EQ(r->value, 2);
                r->value = 0;
                pool.Free(r);
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(pool.GetFreeCount(), pool.GetTotalCount());
    // A thread holds at most one record, so at most four are out at once and the first 5 can serve
    // them all; the bound of 20 leaves slack.
    EXPECT_LE(pool.GetTotalCount(), static_cast<size_t>(5 * kThreads));
}

} // namespace
