// The custom vehicle lists without a window (the member text of
// TreeInfo.ini, the list rules, loading and saving through the settings),
// and the state the loader reads for the model's change records.
#include "device_tree_env.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/fleet/tree/model_array.h"
#include "tarvenor/fleet/tree/tree_change_plan.h"
#include "tarvenor/fleet/tree/tree_item_index.h"
#include "tarvenor/fleet/tree/tree_item_list.h"
#include "tarvenor/fleet/tree/tree_list_members.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>

namespace device_tree_lists_test {

using namespace devtree;

TEST(TreeListMembers, TheMemberTextReadAndWritten)
{
    struct Case {
        const wchar_t* text;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {L"", {}},
        {L"5", {5}},
        {L"12,7,31", {12, 7, 31}},
        {L"1,,2,", {1, 2}},                       // empty fields are skipped
        {L" 7,\t-3,+4", {7, -3, 4}},              // blanks and a sign before the digits
        {L"12abc,x", {12, 0}},                    // digits up to the first other character
        {L"99999999999,-99999999999", {INT_MAX, INT_MIN}},
        {L"5,5", {5, 5}},                         // duplicates keep their places
        {L"2147483647,2147483648", {INT_MAX, INT_MAX}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseListMembers(c.text), c.ids) << std::wstring(c.text).size();
    EXPECT_EQ(FormatListMembers({3, 1, 2}), L"3,1,2");
    EXPECT_EQ(FormatListMembers({}), L"");
    EXPECT_EQ(ParseDecimal(L"5000"), 5000);
    EXPECT_EQ(ParseDecimal(L""), 0);
}

TEST(TreeItemList, AdditionsRemovalsAndTheMaximum)
{
    const auto all = [](int) { return true; };
    CTreeItemList list;
    for (int id : {1, 2, 3})
        list.Enter(id, nullptr, true);
    // The newest member again: nothing to do.
    EXPECT_TRUE(list.IsNewest(3));
    EXPECT_FALSE(list.IsNewest(1));
    // An older member moves to the newest place.
    ASSERT_TRUE(list.IsInOrder(1));
    HTREEITEM item = reinterpret_cast<HTREEITEM>(&list);
    ASSERT_TRUE(list.Take(1, item));
    EXPECT_EQ(item, nullptr);
    list.Enter(1, nullptr, true);
    EXPECT_EQ(list.order, (std::vector<int>{2, 3, 1}));
    EXPECT_FALSE(list.Take(42, item));

    // With a maximum of 2, a full list gives up its oldest member, unless
    // that vehicle is gone.
    CTreeItemList small;
    small.maxCount = 2;
    small.Enter(7, nullptr, true);
    EXPECT_EQ(small.MemberToEvict(all), 0);
    small.Enter(8, nullptr, true);
    EXPECT_EQ(small.MemberToEvict(all), 7);
    EXPECT_EQ(small.MemberToEvict([](int id) { return id != 7; }), 0);

    // A list that is off records the vehicle but not in the order (not saved).
    CTreeItemList off;
    off.enabled = false;
    off.Enter(5, nullptr, false);
    EXPECT_TRUE(off.IsMember(5));
    EXPECT_TRUE(off.order.empty());

    // The rebuild walk: a gone vehicle leaves both, an id without a member the order.
    CTreeItemList loaded;
    loaded.order = {4, 9, 6, 4};
    loaded.members = {{4, nullptr}, {9, nullptr}};
    EXPECT_EQ(loaded.Prune([](int id) { return id != 9; }), (std::vector<int>{4, 4}));
    EXPECT_EQ(loaded.MemberCount(), 1);
}

class TreeInfoFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { device_tree_env::StartSession(L"lists"); }
    void TearDown() override { CStaticObject<CTreeItemIndex>::GetInstance()->SaveAndClear(); }

    static CConfigPelquinINI* Settings() { return CStaticObject<CConfigPelquinINI>::GetInstance(); }
    static std::string FileText()
    {
        std::ifstream file(std::filesystem::path(Settings()->ReadIniStr(INI_ID_PATH_TREE_INFO)));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST_F(TreeInfoFileTest, ListsOneAndThreeLoadAndSaveThroughTheUsersTreeInfo)
{
    const std::wstring path = Settings()->ReadIniStr(INI_ID_PATH_TREE_INFO);
    ASSERT_NE(path.find(L"/TreeInfo/TreeInfo.ini"), std::wstring::npos);
    ASSERT_TRUE(Settings()->WriteIniStrEx(INI_ID_TREE_VEHI_ID, 1, L"5,3,5"));
    ASSERT_TRUE(Settings()->WriteIniStrEx(INI_ID_TREE_VEHI_ID, 3, L"8"));
    ASSERT_TRUE(Settings()->WriteIniStrEx(INI_ID_ADDITIONAL_MAX_COUNT, 1, L"2"));
    ASSERT_TRUE(Settings()->WriteIniStrEx(INI_ID_ADDITIONAL_ENABLE, 3, L"0"));

    CTreeItemIndex* index = CStaticObject<CTreeItemIndex>::GetInstance();
    index->Init();
    CTreeItemList* attention = index->Find(CTreeItemIndex::kAttentionList);
    CTreeItemList* second = index->Find(CTreeItemIndex::kSecondList);
    ASSERT_TRUE(attention && second);
    EXPECT_EQ(index->Find(2), nullptr);
    EXPECT_EQ(attention->name, L"Attention");
    EXPECT_EQ(attention->order, (std::vector<int>{5, 3, 5}));
    EXPECT_EQ(attention->MemberCount(), 2);
    EXPECT_EQ(attention->maxCount, 2);
    EXPECT_TRUE(attention->enabled);
    EXPECT_TRUE(second->name.empty());
    EXPECT_FALSE(second->enabled);
    EXPECT_EQ(second->maxCount, 5000);
    EXPECT_EQ(index->FindMemberItem(0, 8), nullptr);

    // Removing without a tree changes the member sets; saving writes the order.
    index->RemoveVehicle(nullptr, 0, 5);
    EXPECT_EQ(attention->order, (std::vector<int>{3, 5}));
    EXPECT_FALSE(attention->IsMember(5));
    index->RemoveVehicle(nullptr, CTreeItemIndex::kSecondList, 8);
    index->SaveAndClear();
    EXPECT_EQ(index->Find(1), nullptr);
    const std::string text = FileText();
    EXPECT_NE(text.find("[ADDITIONAL_1]"), std::string::npos) << text;
    EXPECT_NE(text.find("VehiID=3,5"), std::string::npos) << text;
    // An empty list leaves no key.
    EXPECT_EQ(text.find("VehiID", text.find("[ADDITIONAL_3]")), std::string::npos) << text;

    // And back.
    index->Init();
    EXPECT_EQ(index->Find(1)->order, (std::vector<int>{3, 5}));
    EXPECT_TRUE(index->Find(3)->members.empty());
}

class TreeChangePlanTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { device_tree_env::StartSession(L"changes"); }
    void TearDown() override { test_fleet::Clear(); }
};

TEST_F(TreeChangePlanTest, ChangeRecordsCarryWhatTheTreeNeeds)
{
    ASSERT_TRUE(device_tree_env::LoadSmallFleet());
    test_fleet::Fleet changed = device_tree_env::SmallFleet();
    changed.vehicles[0].name = "Bus renamed";             // 1: name
    changed.vehicles[1].group = 12;                       // 2: moved
    changed.vehicles[6].channels = 4;                     // 7: 8 -> 4 channels
    changed.vehicles.erase(changed.vehicles.begin() + 5); // 6: deleted
    changed.vehicles.push_back({9, "New van", 12});       // 9: added
    ASSERT_TRUE(test_fleet::Load(changed));

    ModelArray<_tagChangeInfo_S> records;
    ASSERT_EQ(COMMONMGRVEHI_GetChangeInfo(&records.data, records.count), 1);
    TreeChangeSet set;
    ASSERT_TRUE(PrepareTreeChanges(records.data, records.count, L"All", set));
    std::map<int, const TreeChange*> byVehicle;
    for (const TreeChange& change : set.changes) {
        EXPECT_TRUE(change.flags & kChangeVehicle);
        byVehicle[change.id] = &change;
    }
    ASSERT_EQ(byVehicle.size(), 5u);
    EXPECT_EQ(byVehicle[1]->flags, kChangeVehicle | kChangeName);
    EXPECT_EQ(byVehicle[1]->vehicle.label, L"Bus renamed");
    EXPECT_EQ(byVehicle[2]->flags, kChangeVehicle | kChangeMoved);
    EXPECT_EQ(byVehicle[2]->vehicle.groupId, 12);
    EXPECT_EQ(byVehicle[6]->flags, kChangeVehicle | kChangeDeleted);
    EXPECT_FALSE(byVehicle[6]->exists);
    EXPECT_EQ(byVehicle[7]->flags, kChangeVehicle | kChangeChannels);
    EXPECT_EQ(byVehicle[7]->vehicle.channelNames, (std::vector<std::wstring>{L"CH1", L"CH2", L"CH3", L"CH4"}));
    EXPECT_EQ(byVehicle[7]->vehicle.channelIcons, (std::vector<int16_t>{5, 5, 5, 5}));
    EXPECT_EQ(byVehicle[9]->flags, kChangeVehicle | kChangeAdded);
    EXPECT_TRUE(byVehicle[9]->exists);
    EXPECT_EQ(byVehicle[9]->vehicle.handle, test_fleet::FindVehicle(9));

    // Every group with its parent and its counter label after the change
    // (the reload left every device offline).
    ASSERT_EQ(set.groups.size(), 5u);
    EXPECT_EQ(set.groups[12].parentId, 10);
    EXPECT_EQ(set.groups[12].countLabel, L"Alpha(0/2)");
    EXPECT_EQ(set.groups[10].countLabel, L"Zulu Co(0/7)");
    EXPECT_EQ(set.groupIds[set.groups[21].handle], 21);
    EXPECT_EQ(set.rootLabel, L"All(0/8)");

    // A stop request ends the preparation.
    std::atomic<int32_t> stop{1};
    EXPECT_FALSE(PrepareTreeChanges(records.data, records.count, L"All", set, &stop));
}

} // namespace device_tree_lists_test
