// The file runs' set of listed devices against std::set: adds, removals in
// the middle of probe runs, the id 0, growth and clearing.
#include "tarvenor/devices/files/device_id_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace {

void ExpectSame(const CDeviceIdSet& set, const std::set<long>& model, const std::vector<long>& probes)
{
    EXPECT_EQ(set.Size(), model.size());
    for (long id : probes)
        ASSERT_EQ(set.Contains(id), model.count(id) == 1) << id;
}

TEST(DeviceIdSet, FollowsASetThroughAddsAndRemovals)
{
    // Ids from a small range, so that adds repeat and removals hit entries
    // whose probe runs pass over others.
    std::mt19937 random(7);
    std::uniform_int_distribution<long> pick(-300, 3000);
    std::vector<long> probes;
    for (long id = -300; id <= 3000; ++id)
        probes.push_back(id);
    probes.push_back(-4000000000L);
    probes.push_back(4000000000L);

    CDeviceIdSet set;
    std::set<long> model;
    for (int step = 0; step < 20000; ++step) {
        const long id = step % 97 == 0 ? 0 : pick(random);
        if (random() % 3 == 0) {
            set.Erase(id);
            model.erase(id);
        } else {
            ASSERT_EQ(set.Insert(id), model.insert(id).second) << id;
        }
        if (step % 1000 == 0)
            ExpectSame(set, model, probes);
    }
    ExpectSame(set, model, probes);

    for (long id : std::vector<long>(model.begin(), model.end()))
        set.Erase(id);
    EXPECT_EQ(set.Size(), 0u);
    EXPECT_TRUE(set.Insert(4000000000L));
    EXPECT_TRUE(set.Contains(4000000000L));
    set.Clear();
    EXPECT_EQ(set.Size(), 0u);
    EXPECT_FALSE(set.Contains(4000000000L));
    EXPECT_FALSE(set.Contains(0));
    EXPECT_TRUE(set.Insert(0));
    EXPECT_FALSE(set.Insert(0));
}

} // namespace
