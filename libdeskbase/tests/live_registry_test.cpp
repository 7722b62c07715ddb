// The registry of live model objects: many objects entering and leaving in
// mixed order stay found by address and kind, a token finds only its own
// object, and a token of a gone object, or of an object whose address was
// reused, finds nothing; a thread's note of a live handle holds only while
// no object comes or goes.
#include "libdeskbase/model/live_note.h"
#include "libdeskbase/model/live_registry.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace live_registry_test {

namespace {

using deskbase::ObjKind;

long Handle(const void* p) { return reinterpret_cast<long>(p); }

TEST(LiveRegistry, ObjectsLeavingInAnyOrderKeepTheOthersFound)
{
    constexpr int kCount = 20000;
    // Addresses from one block, so that neighbours collide in the index.
    std::vector<char> block(kCount);
    std::vector<uint64_t> tokens(kCount);
    std::vector<bool> live(kCount, true);
    const int before = deskbase::LiveCount(ObjKind::Group);
    for (int i = 0; i < kCount; ++i)
        tokens[i] = deskbase::RegisterLive(&block[i], ObjKind::Group);
    EXPECT_EQ(deskbase::LiveCount(ObjKind::Group), before + kCount);

    std::mt19937 random(7);
    for (int i = 0; i < kCount * 3 / 4; ++i) {
        const int n = static_cast<int>(random() % kCount);
        if (live[n])
            deskbase::UnregisterLive(&block[n]);
        live[n] = false;
    }
    int left = 0;
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(deskbase::IsLive(Handle(&block[i]), ObjKind::Group), live[i]) << i;
        EXPECT_FALSE(deskbase::IsLive(Handle(&block[i]), ObjKind::Device)) << i;
        void* found = nullptr;
        EXPECT_EQ(deskbase::WithLiveToken(tokens[i], [&](void* object) { found = object; }), live[i]) << i;
        EXPECT_EQ(found, live[i] ? &block[i] : nullptr) << i;
        left += live[i] ? 1 : 0;
    }
    EXPECT_EQ(deskbase::LiveCount(ObjKind::Group), before + left);

    // A reused address gets a new token; the old one stays dead.
    const int gone = static_cast<int>(std::find(live.begin(), live.end(), false) - live.begin());
    ASSERT_LT(gone, kCount);
    const uint64_t again = deskbase::RegisterLive(&block[gone], ObjKind::Device);
    EXPECT_NE(again, tokens[gone]);
    EXPECT_FALSE(deskbase::WithLiveToken(tokens[gone], [](void*) {}));
    EXPECT_TRUE(deskbase::IsLive(Handle(&block[gone]), ObjKind::Device));
    deskbase::UnregisterLive(&block[gone]);

    for (int i = 0; i < kCount; ++i)
        if (live[i])
            deskbase::UnregisterLive(&block[i]);
    EXPECT_EQ(deskbase::LiveCount(ObjKind::Group), before);
    EXPECT_FALSE(deskbase::IsLive(0, ObjKind::Group));
}

// Handles are checked without the registry's lock: while other objects enter
// and leave (the index grows and its runs shift), a live object stays found
// and a gone one stays refused.
TEST(LiveRegistry, ChecksDuringRegistrationsAnswerAsBeforeThem)
{
    constexpr int kSteady = 64;
    constexpr int kChurn = 30000;
    std::vector<char> steady(kSteady);
    std::vector<char> churn(kChurn);
    for (int i = 0; i < kSteady; i += 2)
        deskbase::RegisterLive(&steady[i], ObjKind::Vehicle);
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::thread checker([&] {
        while (!done.load()) {
            for (int i = 0; i < kSteady; ++i)
                if (deskbase::IsLive(Handle(&steady[i]), ObjKind::Vehicle) != (i % 2 == 0))
                    wrong.fetch_add(1);
        }
    });
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < kChurn; ++i)
            deskbase::RegisterLive(&churn[i], ObjKind::Vehicle);
        for (int i = 0; i < kChurn; ++i)
            deskbase::UnregisterLive(&churn[(i * 7919) % kChurn]);
    }
    done = true;
    checker.join();
    EXPECT_EQ(wrong.load(), 0);
    for (int i = 0; i < kSteady; i += 2)
        deskbase::UnregisterLive(&steady[i]);
}

// A thread asking about the same handle again answers from what it found
// before only while no object came or went: a removal or a new registration
// under another kind, on this thread or another, is seen at the next check.
TEST(LiveRegistry, AHandleAskedAgainSeesItLeaveAndComeBackAsAnotherKind)
{
    char object = 0;
    const long handle = Handle(&object);
    deskbase::RegisterLive(&object, ObjKind::Device);
    EXPECT_TRUE(deskbase::IsLive(handle, ObjKind::Device));
    EXPECT_TRUE(deskbase::IsLive(handle, ObjKind::Device));
    EXPECT_FALSE(deskbase::IsLive(handle, ObjKind::Vehicle));
    deskbase::UnregisterLive(&object);
    EXPECT_FALSE(deskbase::IsLive(handle, ObjKind::Device));
    deskbase::RegisterLive(&object, ObjKind::Vehicle);
    EXPECT_FALSE(deskbase::IsLive(handle, ObjKind::Device));
    EXPECT_TRUE(deskbase::IsLive(handle, ObjKind::Vehicle));

    // The changes made by another thread between two checks of this one.
    struct Phase {
        ObjKind asked;
        bool live;
    };
    const Phase phases[] = {{ObjKind::Vehicle, true}, {ObjKind::Vehicle, false}, {ObjKind::Group, true},
                            {ObjKind::Vehicle, false}};
    std::atomic<int> changed{0};
    std::atomic<int> checked{0};
    std::atomic<int> wrong{0};
    std::thread checker([&] {
        for (int p = 0; p < static_cast<int>(std::size(phases)); ++p) {
            while (changed.load() < p)
                std::this_thread::yield();
            // Twice: the second answer may come from the first.
            for (int again = 0; again < 2; ++again)
                if (deskbase::IsLive(handle, phases[p].asked) != phases[p].live)
                    wrong.fetch_add(1);
            checked.store(p + 1);
        }
    });
    const auto checkedUpTo = [&](int p) {
        while (checked.load() < p)
            std::this_thread::yield();
    };
    checkedUpTo(1);
    deskbase::UnregisterLive(&object);
    changed.store(1);
    checkedUpTo(2);
    deskbase::RegisterLive(&object, ObjKind::Group);
    changed.store(2);
    checkedUpTo(3);
    changed.store(3);
    checker.join();
    EXPECT_EQ(wrong.load(), 0);
    deskbase::UnregisterLive(&object);
}

// A handle noted live answers the thread's next checks of it, for its kind
// only, while no object comes or goes; a note taken across a change is not
// kept, and a removal on another thread ends the note.
TEST(LiveRegistry, ANoteHoldsOnlyWhileNoObjectComesOrGoes)
{
    char object = 0;
    char other = 0;
    const long handle = Handle(&object);
    deskbase::RegisterLive(&object, ObjKind::Device);

    deskbase::NoteLiveSince(handle, ObjKind::Device, deskbase::LiveChanges());
    EXPECT_TRUE(deskbase::IsNotedLive(handle, ObjKind::Device));
    EXPECT_EQ(deskbase::NotedLiveDevice(handle), reinterpret_cast<CDevBase*>(&object));
    EXPECT_FALSE(deskbase::IsNotedLive(handle, ObjKind::Vehicle));
    EXPECT_FALSE(deskbase::IsNotedLive(Handle(&other), ObjKind::Device));
    EXPECT_FALSE(deskbase::IsNotedLive(0, ObjKind::Device));

    // Another object came between the count and the note: the old note
    // ends, and the new one is not taken.
    const uint64_t before = deskbase::LiveChanges();
    std::thread([&] { deskbase::RegisterLive(&other, ObjKind::Group); }).join();
    EXPECT_FALSE(deskbase::IsNotedLive(handle, ObjKind::Device));
    deskbase::NoteLiveSince(handle, ObjKind::Device, before);
    EXPECT_FALSE(deskbase::IsNotedLive(handle, ObjKind::Device));
    EXPECT_TRUE(deskbase::IsLive(handle, ObjKind::Device)); // asked of the registry, and noted again
    EXPECT_TRUE(deskbase::IsNotedLive(handle, ObjKind::Device));

    deskbase::NoteLiveSince(handle, ObjKind::Device, deskbase::LiveChanges());
    std::thread([&] { deskbase::UnregisterLive(&object); }).join();
    EXPECT_FALSE(deskbase::IsNotedLive(handle, ObjKind::Device));
    EXPECT_EQ(deskbase::NotedLiveDevice(handle), nullptr);
    EXPECT_FALSE(deskbase::IsLive(handle, ObjKind::Device));
    deskbase::UnregisterLive(&other);
}

} // namespace

} // namespace live_registry_test
