// The flat key map against std::map, with keys that share their low bits
// (alarm keys of one type and many sub-types), negative keys, 0 and the
// extremes, through several doublings, overwrites, misses and a cleared map
// filled again.
#include "base/flat_key_map.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <random>

namespace {

void ExpectSame(const CFlatKeyMap<int, int>& map, const std::map<int, int>& model, int probes)
{
    ASSERT_EQ(map.Size(), model.size());
    for (const auto& [key, value] : model) {
        const int* found = map.Find(key);
        ASSERT_NE(found, nullptr) << key;
        ASSERT_EQ(*found, value) << key;
    }
    // Keys not in the map, near and far from those in it.
    std::mt19937 random(7);
    for (int i = 0; i < probes; ++i) {
        const int key = static_cast<int>(random());
        ASSERT_EQ(map.Find(key) != nullptr, model.count(key) == 1) << key;
        ASSERT_EQ(map.Find(key + 1) != nullptr, model.count(key + 1) == 1) << key + 1;
    }
}

TEST(FlatKeyMap, FollowsAMapThroughGrowthOverwritesAndClearing)
{
    CFlatKeyMap<int, int> map;
    std::map<int, int> model;
    EXPECT_EQ(map.Find(0), nullptr);

    for (int sub = 0; sub < 3000; ++sub) {
        map.Set(sub * 0x10000 + 113, sub);
        model[sub * 0x10000 + 113] = sub;
    }
    for (int key : {0, -1, -113, INT_MIN, INT_MAX, 2, 11, 61}) {
        map.Set(key, key / 2);
        model[key] = key / 2;
    }
    ExpectSame(map, model, 2000);

    // A key set again keeps one entry with the new value.
    for (int sub = 0; sub < 3000; sub += 7) {
        map.Set(sub * 0x10000 + 113, -sub);
        model[sub * 0x10000 + 113] = -sub;
    }
    map.Set(0, 99);
    model[0] = 99;
    ExpectSame(map, model, 2000);

    map.Clear();
    EXPECT_EQ(map.Size(), 0u);
    EXPECT_EQ(map.Find(113), nullptr);
    EXPECT_EQ(map.Find(0), nullptr);
    model.clear();
    std::mt19937 random(11);
    for (int i = 0; i < 500; ++i) {
        const int key = static_cast<int>(random() % 100'000) - 50'000;
        map.Set(key, i);
        model[key] = i;
    }
    ExpectSame(map, model, 2000);
}

} // namespace
