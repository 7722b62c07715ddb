// The flat key set against std::set, with the key kind the tree uses:
// addresses of nodes in one block, so keys share their low bits and their
// probe runs cross. Growth through several doublings, removals inside runs,
// the null key, and a cleared set taken up again.
#include "base/flat_key_set.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace {

struct Node {
    int value[6];
};

void ExpectSame(const CFlatKeySet<const Node*>& set, const std::set<const Node*>& model,
                const std::vector<Node>& nodes)
{
    ASSERT_EQ(set.Size(), model.size());
    ASSERT_EQ(set.Contains(nullptr), model.count(nullptr) == 1);
    for (const Node& node : nodes)
        ASSERT_EQ(set.Contains(&node), model.count(&node) == 1) << &node - nodes.data();
}

TEST(FlatKeySet, FollowsASetOfAddressesThroughGrowthAndRemovals)
{
    const std::vector<Node> nodes(4000);
    CFlatKeySet<const Node*> set;
    std::set<const Node*> model;

    // Growth: every node in, each only once, through several doublings.
    for (const Node& node : nodes)
        ASSERT_TRUE(set.Insert(&node));
    for (const Node& node : nodes)
        ASSERT_FALSE(set.Insert(&node));
    for (const Node& node : nodes)
        model.insert(&node);
    ExpectSame(set, model, nodes);

    // Removals and adds at random, at the table's fullest: removed keys sit
    // in the middle of runs that later keys cross.
    std::mt19937 random(11);
    std::uniform_int_distribution<size_t> pick(0, nodes.size()); // the last: the null key
    for (int step = 0; step < 30000; ++step) {
        const size_t at = pick(random);
        const Node* key = at == nodes.size() ? nullptr : &nodes[at];
        if (random() % 2 == 0)
            ASSERT_EQ(set.Erase(key), model.erase(key) == 1);
        else
            ASSERT_EQ(set.Insert(key), model.insert(key).second);
        if (step % 5000 == 0)
            ExpectSame(set, model, nodes);
    }
    ExpectSame(set, model, nodes);

    // Emptied key by key, then cleared and taken up again.
    for (const Node* key : std::vector<const Node*>(model.begin(), model.end()))
        ASSERT_TRUE(set.Erase(key));
    model.clear();
    ExpectSame(set, model, nodes);
    EXPECT_FALSE(set.Erase(&nodes[7]));
    EXPECT_TRUE(set.Insert(&nodes[7]));
    EXPECT_TRUE(set.Insert(nullptr));
    set.Clear();
    ExpectSame(set, model, nodes);
    EXPECT_TRUE(set.Insert(&nodes[7]));
    EXPECT_TRUE(set.Contains(&nodes[7]));
    EXPECT_FALSE(set.Contains(&nodes[8]));
    EXPECT_EQ(set.Size(), 1u);
}

} // namespace
