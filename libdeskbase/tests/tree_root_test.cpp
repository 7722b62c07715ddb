// The tree-root registry: reference counting across create, find, delete and
// finish, and the item maps of one tree.
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/tree_roots/tree_root_mgr.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace tree_root_test {

namespace {

// Makes a distinguishable item handle from a number. The registry only stores and compares these,
// so they need not point anywhere. Do not use 0: a null item removes the entry.
_TREEITEM* Item(uintptr_t n) { return reinterpret_cast<_TREEITEM*>(n); }

// Each test gets a registry of its own, so tree ids can repeat between tests and the library's
// shared instance stays untouched.
class TreeRootTest : public ::testing::Test {
protected:
    CTreeRootMgr m_mgr;
};

} // namespace

TEST_F(TreeRootTest, CreateListsOneObjectPerTreeWithTheRegistrysReference)
{
    CTreeRootData* a = m_mgr.CreateTreeRootData(7);
    ASSERT_NE(a, nullptr);
    // Creating a listed tree again returns the same object and adds no reference; the count of 1
    // is the registry's own.
    EXPECT_EQ(m_mgr.CreateTreeRootData(7), a);
    EXPECT_EQ(a->RefCount(), 1);
    EXPECT_NE(m_mgr.CreateTreeRootData(8), a);
    EXPECT_EQ(m_mgr.GetTreeCount(), 2);

    EXPECT_EQ(m_mgr.FindTreeRootData(99), nullptr);
    CTreeRootData* none = nullptr;
    m_mgr.FindUseFinish(none); // ignored
    m_mgr.DeleteTreeRootData(99); // unlisted: ignored
    m_mgr.DeleteTreeRootData(7);
    m_mgr.DeleteTreeRootData(8);
    EXPECT_EQ(m_mgr.GetTreeCount(), 0);
}

TEST_F(TreeRootTest, AReaderKeepsADeletedTreeAliveUntilItFinishes)
{
    // CreateTreeRootData hands out no reference to the caller, so its result needs no
    // FindUseFinish. The count goes from 1 to 2 with the find, back to 1 when the delete drops the
    // registry's share, and to 0 when the reader finishes.
    m_mgr.CreateTreeRootData(5)->SetVehicleItem(3, Item(0x30));
    CTreeRootData* held = m_mgr.FindTreeRootData(5);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->RefCount(), 2);

    // Deleting unlists the tree at once, so new finds fail although the object still lives.
    m_mgr.DeleteTreeRootData(5);
    EXPECT_EQ(m_mgr.FindTreeRootData(5), nullptr);
    EXPECT_EQ(held->FindVehicleItem(3), Item(0x30)); // still valid for the reader
    EXPECT_EQ(held->IsNullReg(), 0);

    m_mgr.FindUseFinish(held);
    EXPECT_EQ(held, nullptr); // last reference: deleted and nulled
}

TEST_F(TreeRootTest, FinishWithoutTheLastReferenceKeepsThePointer)
{
    m_mgr.CreateTreeRootData(1);
    CTreeRootData* reader = m_mgr.FindTreeRootData(1);
    // FindUseFinish may null the pointer it is given, so a copy is needed to compare with. Reading
    // through the copy afterwards is valid only because the registry still holds its reference.
    CTreeRootData* kept = reader;
    m_mgr.FindUseFinish(reader);
    EXPECT_EQ(reader, kept);
    EXPECT_EQ(kept->RefCount(), 1);
    m_mgr.DeleteTreeRootData(1);
}

TEST_F(TreeRootTest, ItemMapsAddReplaceRemoveAndListAscending)
{
    CTreeRootData* data = m_mgr.CreateTreeRootData(2);
    // A marker address that is never followed. If it is unchanged after the call, no list was
    // handed out and there is nothing to release.
    int* ids = reinterpret_cast<int*>(0x1);
    int count = -1;
    data->GetAllGroupID(&ids, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ids, reinterpret_cast<int*>(0x1)); // untouched on an empty map

    data->SetGroupItem(30, Item(3));
    data->SetGroupItem(10, Item(1));
    data->SetGroupItem(20, Item(2));
    data->SetGroupItem(20, Item(22)); // replaces
    EXPECT_EQ(data->FindGroupItem(20), Item(22));
    EXPECT_EQ(data->FindVehicleItem(20), nullptr); // maps are separate
    ids = nullptr;
    data->GetAllGroupID(&ids, count);
    ASSERT_EQ(count, 3);
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ((std::vector<int>{ids[0], ids[1], ids[2]}), (std::vector<int>{10, 20, 30}));
    // A list that was handed out belongs to the caller and must go back through LIBCOMMON_Release.
    LIBCOMMON_Release(ids);

    data->SetVehicleItem(7, Item(70));
    // Setting a null item removes the entry instead of storing null, which the count of 0 below
    // confirms.
    data->SetVehicleItem(7, nullptr);
    EXPECT_EQ(data->FindVehicleItem(7), nullptr);
    data->GetAllVehicleID(nullptr, count);
    EXPECT_EQ(count, 0);

    data->SetVehicleItem(8, Item(80));
    data->ClearAllData();
    data->GetAllGroupID(nullptr, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(data->FindVehicleItem(8), nullptr);
    m_mgr.DeleteTreeRootData(2);
}

// Readers finding and finishing while the tree is deleted: the object is
// deleted exactly once (the sanitizer build reports a double delete or a use
// after it).
TEST_F(TreeRootTest, ConcurrentReadersAndDeleteFreeTheObjectOnce)
{
    for (int round = 0; round < 50; ++round) {
        m_mgr.CreateTreeRootData(round)->SetGroupItem(1, Item(1));
        std::atomic<bool> go{false};
        std::vector<std::thread> readers;
        for (int t = 0; t < 4; ++t)
            readers.emplace_back([&] {
                // Waiting on the flag makes the readers start close to the delete, so that the two
                // overlap.
                while (!go.load()) {
                }
                for (int i = 0; i < 100; ++i) {
                    CTreeRootData* data = m_mgr.FindTreeRootData(round);
                    // Null means the tree is already unlisted. It is not created again in this
                    // round, so the reader can stop.
                    if (!data)
                        break;
                    // The reference taken by the find keeps the object and its maps valid here,
                    // even if the delete has run in between.
                    EXPECT_EQ(data->FindGroupItem(1), Item(1));
                    m_mgr.FindUseFinish(data);
                }
            });
        go.store(true);
        m_mgr.DeleteTreeRootData(round);
        // The threads use go and round by reference, so they must be joined before the round ends.
        for (auto& r : readers)
            r.join();
        EXPECT_EQ(m_mgr.FindTreeRootData(round), nullptr);
    }
}

TEST(TreeRootRegistry, TheLibraryHasOneInstance)
{
    // The pointer must be the address of the static member, not of an object made on demand.
    CTreeRootMgr* mgr = CStaticObject<CTreeRootMgr>::GetInstance();
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(mgr, &CStaticObject<CTreeRootMgr>::m_Instance);
}

} // namespace tree_root_test
