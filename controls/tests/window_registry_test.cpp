// Target ids: never reused, thread-safe lookups.
#include "controls/window/registered_message.h"
#include "controls/window/target_registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

// Does nothing with what it receives; the registry tests need only its address.
struct NullTarget : wnd::IMessageTarget {
    LRESULT ReceiveMessage(uint32_t, WPARAM, LPARAM, wnd::MessagePayload&) override { return 0; }
    void ReceiveHeldTimer(uint32_t) override {}
};

} // namespace

TEST(WindowRegistry, IdsAreNeverReused)
{
    NullTarget a;
    NullTarget b;
    EXPECT_EQ(wnd::RegisterTarget(nullptr), wnd::kNoTarget);
    EXPECT_FALSE(wnd::IsTargetAlive(wnd::kNoTarget));

    std::set<wnd::TargetId> seen;
    wnd::TargetId last = wnd::kNoTarget;
    for (int i = 0; i < 100; ++i) {
        // Odd rounds register a and even rounds b, so the same two addresses come back 50 times
        // each. An id derived from the address, or a freed id handed out again, would fail the
        // checks below.
        const wnd::TargetId id = wnd::RegisterTarget(i % 2 ? &a : &b);
        ASSERT_NE(id, wnd::kNoTarget);
        EXPECT_GT(id, last);
        EXPECT_TRUE(seen.insert(id).second);
        EXPECT_TRUE(wnd::IsTargetAlive(id));
        // The cast gives both arms of the conditional the interface pointer type that FindTarget()
        // is compared with.
        EXPECT_EQ(wnd::FindTarget(id), i % 2 ? static_cast<wnd::IMessageTarget*>(&a) : &b);
        wnd::UnregisterTarget(id);
        EXPECT_FALSE(wnd::IsTargetAlive(id));
        EXPECT_EQ(wnd::FindTarget(id), nullptr);
        wnd::UnregisterTarget(id); // twice: nothing
        last = id;
    }
}

TEST(WindowRegistry, LookupsFromManyThreads)
{
    NullTarget target;
    // Registered before the readers start and removed only after they are joined, so a lookup that
    // misses it at any moment is an error.
    const wnd::TargetId kept = wnd::RegisterTarget(&target);
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            while (!stop) {
                if (!wnd::IsTargetAlive(kept))
                    ++wrong;
            }
        });
    }
    std::vector<wnd::TargetId> ids;
    for (int i = 0; i < 2000; ++i) {
        ids.push_back(wnd::RegisterTarget(&target));
        // Removals are mixed with the additions to keep the registry changing under the readers.
        // Rounds 0, 3, ... 1998 remove the oldest id, 667 in all, which leaves 1333 of the 2000.
        if (i % 3 == 0) {
            wnd::UnregisterTarget(ids.front());
            ids.erase(ids.begin());
        }
    }
    stop = true;
    for (auto& r : readers)
        r.join();
    EXPECT_EQ(wrong, 0);
    for (wnd::TargetId id : ids)
        wnd::UnregisterTarget(id);
    wnd::UnregisterTarget(kept);
    // A set drops duplicates, so equal sizes mean that the ids left are all different.
    EXPECT_EQ(std::set<wnd::TargetId>(ids.begin(), ids.end()).size(), ids.size());
}

namespace {

TEST(RegisteredMessage, OneNumberPerNameFromC000)
{
    const uint32_t first = wnd::RegisterWindowMessage(L"registered-message-test-a");
    const uint32_t second = wnd::RegisterWindowMessage(L"registered-message-test-b");
    EXPECT_GE(first, 0xC000u);
    EXPECT_NE(first, second);
    EXPECT_EQ(wnd::RegisterWindowMessage(L"registered-message-test-a"), first);
    // Names are told apart by case: the capital R alone makes this another name.
    EXPECT_NE(wnd::RegisterWindowMessage(L"Registered-message-test-a"), first);
}

} // namespace
