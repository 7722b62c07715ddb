// The device tree's rules without a window: the order of a level, the kinds
// of item by image, the labels and counters against the model's counts, the
// group rule of generation-7 servers and the items of a whole build.
#include "device_tree_env.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/tree_roots/tree_root_mgr.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/fleet/tree/tree_compare.h"
#include "tarvenor/fleet/tree/tree_group_rule.h"
#include "tarvenor/fleet/tree/tree_item_kind.h"
#include "tarvenor/fleet/tree/tree_labels.h"
#include "tarvenor/fleet/tree/tree_load_plan.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <string>
#include <vector>

namespace device_tree_rules_test {

using namespace devtree;

class DeviceTreeRulesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        device_tree_env::StartSession(L"demo");
        ASSERT_TRUE(device_tree_env::LoadSmallFleet());
    }
    static void TearDownTestSuite() { test_fleet::Clear(); }

    static long Vehicle(int id) { return test_fleet::FindVehicle(id); }
    static long Group(int id) { return COMMONMGRVEHI_FindDvsGroupByID(id); }

    // The build as (depth-first) lines "<indent><text>".
    static std::vector<std::wstring> Lines(const std::vector<TreeLoadItem>& items)
    {
        std::map<int32_t, std::vector<int32_t>> children;
        std::vector<int32_t> top;
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].parent < 0)
                top.push_back(static_cast<int32_t>(i));
            else
                children[items[i].parent].push_back(static_cast<int32_t>(i));
        }
        std::vector<std::wstring> lines;
        std::function<void(int32_t, int)> walk = [&](int32_t at, int depth) {
            if (items[static_cast<size_t>(at)].kind == TreeItemKind::Channel)
                return;
            lines.push_back(std::wstring(static_cast<size_t>(depth) * 2, L' ') + items[static_cast<size_t>(at)].text);
            for (int32_t c : children[at])
                walk(c, depth + 1);
        };
        for (int32_t t : top)
            walk(t, 0);
        return lines;
    }
};

TEST_F(DeviceTreeRulesTest, CompareTreeItemsOrdersALevel)
{
    struct Case {
        const char* what;
        LPARAM a;
        LPARAM b;
        int expected;
    };
    const Case cases[] = {
        {"upper case before the same label in lower case", Vehicle(1), Vehicle(2), -1},
        {"and the other way round", Vehicle(2), Vehicle(1), 1},
        {"online before offline whatever the label", Vehicle(4), Vehicle(3), -1},
        {"offline after online", Vehicle(3), Vehicle(5), 1},
        {"lower device type first", Vehicle(2), Vehicle(5), -1},
        {"higher device type after", Vehicle(4), Vehicle(1), 1},
        {"same type: by label", Vehicle(5), Vehicle(4), -1},
        {"the same vehicle", Vehicle(1), Vehicle(1), 0},
        {"a group before a vehicle whatever the names", Group(10), Vehicle(5), -1},
        {"a vehicle after a group", Vehicle(3), Group(12), 1},
        {"groups by name", Group(12), Group(11), -1},
        {"groups by name, other way", Group(10), Group(20), 1},
        {"0 is neither: after a group", 0, Group(10), 1},
        {"a group before 0", Group(10), 0, -1},
        {"0 before a vehicle", 0, Vehicle(1), -1},
        {"a vehicle after a channel index", Vehicle(1), 3, 1},
        {"two of neither kind", 3, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareTreeItems(c.a, c.b, 0), c.expected) << c.what;
        // The keys read once give the same order (neither kind: equal).
        const int keyed = CompareTreeSortKeys(MakeTreeSortKey(c.a), MakeTreeSortKey(c.b));
        EXPECT_EQ(keyed, (c.a == 3 || c.a == 0) && (c.b == 3 || c.b == 0) ? 0 : c.expected) << c.what;
    }
    // A handle of a vehicle that has left the model counts as neither.
    EXPECT_EQ(CompareTreeItems(Vehicle(999), Group(10), 0), 1);
}

TEST_F(DeviceTreeRulesTest, ItemKindsByImage)
{
    struct Case {
        int image;
        int selected;
        bool vehicle, group, channel, offline;
    };
    const Case cases[] = {
        {0, 0, false, false, false, false},  {1, 1, false, true, false, false},  {1, 0, false, false, false, false},
        {5, 5, false, false, true, false},   {14, 5, false, false, true, false}, {4, 5, false, false, false, false},
        {14, 15, false, false, false, false}, {15, 15, true, false, false, false}, {16, 16, true, false, false, true},
        {17, 17, true, false, false, false}, {26, 26, true, false, false, true}, {144, 144, true, false, false, false},
        {145, 145, false, false, false, false}, {-1, -1, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        EXPECT_EQ(IsVehicleImage(c.image), c.vehicle);
        EXPECT_EQ(IsGroupImages(c.image, c.selected), c.group);
        EXPECT_EQ(IsChannelImages(c.image, c.selected), c.channel);
        EXPECT_EQ(IsOfflineImage(c.image), c.offline);
    }
    // Icon type 1: normal 17, alarm 15, offline 16. Only offline moves a
    // vehicle between the classes that sort apart.
    EXPECT_FALSE(CrossesOfflineClass(17, 15));
    EXPECT_TRUE(CrossesOfflineClass(17, 16));
    EXPECT_TRUE(CrossesOfflineClass(26, 27));
}

TEST_F(DeviceTreeRulesTest, LabelsAndCountersAsTheModelCountsThem)
{
    EXPECT_EQ(RootCountLabel(L"All vehicles"), L"All vehicles(5/8)");
    EXPECT_EQ(GroupCountLabel(Group(10)), L"Zulu Co(4/6)");
    EXPECT_EQ(GroupCountLabel(Group(11)), L"North(4/5)");
    EXPECT_EQ(GroupCountLabel(Group(12)), L"Alpha(0/0)");
    EXPECT_EQ(GroupCountLabel(Group(20)), L"Bravo Co(1/1)");
    EXPECT_EQ(VehicleLabel(Vehicle(7)), L"Harbour 1");
    EXPECT_EQ(ChannelLabel(Vehicle(7), 7), L"CH8");
    EXPECT_EQ(FormatListHeadLabel(L"Attention", 3), L"Attention(3)");

    // A vehicle going offline moves the counts.
    test_fleet::SetOnline(1, false);
    EXPECT_EQ(GroupCountLabel(Group(11)), L"North(3/5)");
    EXPECT_EQ(RootCountLabel(L"All"), L"All(4/8)");
    test_fleet::SetOnline(1, true);

    struct Adjust {
        const wchar_t* text;
        int delta;
        bool taken;
        const wchar_t* result;
    };
    const Adjust adjusts[] = {
        {L"North(4/5)", 1, true, L"North(5/5)"},
        {L"North(4/5)", -1, true, L"North(3/5)"},
        {L"Depot (east)(2/9)", -1, true, L"Depot (east)(1/9)"}, // split at the last "("
        {L"Odd(x)", 1, true, L"Odd(1/0)"},                      // unreadable: both 0
        {L"Plain", 1, false, L""},
        {L"Open(3/4", 1, false, L""},
        {L"", 1, false, L""},
    };
    for (const Adjust& a : adjusts) {
        std::wstring out;
        EXPECT_EQ(AdjustCountLabel(a.text, a.delta, out), a.taken) << a.text;
        EXPECT_EQ(out, a.result) << a.text;
    }
    EXPECT_EQ(FormatCityLabel(L"Bus", L"No valid position", L"No valid position"), L"Bus");
    EXPECT_EQ(FormatCityLabel(L"Bus", L"Lyon", L"No valid position"), L"Bus(Lyon)");
}

TEST_F(DeviceTreeRulesTest, GroupRuleOfGenerationSevenServers)
{
    struct Case {
        int parentKey;
        bool v6;
        const wchar_t* user;
        bool ownItem;
    };
    const Case cases[] = {
        {0, true, L"demo", true},    {0, false, L"demo", false}, {0, false, kBuiltInAdminUser, true},
        {0, false, L"Admin", false}, {10, false, L"demo", true}, {-1, false, L"demo", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GroupGetsOwnItem(c.parentKey, c.v6, c.user), c.ownItem) << c.parentKey << " " << c.v6;
}

TEST_F(DeviceTreeRulesTest, BuildOrdersEveryLevelAndCountsTheLabels)
{
    TreeLoadOptions options;
    options.rootText = L"All vehicles";
    options.countLabels = true;
    options.serverIsV6 = true;
    const std::vector<TreeLoadItem> items = BuildTreeLoadItems(options);
    const std::vector<std::wstring> expected = {
        L"All vehicles(5/8)",
        L"  Bravo Co(1/1)",
        L"    Harbour(1/1)",
        L"      Harbour 1",
        L"  Zulu Co(4/6)",
        L"    Alpha(0/0)",
        L"    North(4/5)",
        L"      Bus",
        L"      bus",
        L"      Able",
        L"      Zed",
        L"      Alpha",
        L"    Company car",
        L"  Lone",
    };
    EXPECT_EQ(Lines(items), expected);

    // Every parent comes before its children; kinds, images and data.
    size_t channels = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const TreeLoadItem& item = items[i];
        EXPECT_LT(item.parent, static_cast<int32_t>(i));
        switch (item.kind) {
        case TreeItemKind::Root:
            EXPECT_EQ(item.image, kRootImage);
            EXPECT_EQ(item.data, 0);
            break;
        case TreeItemKind::Group:
            EXPECT_EQ(item.image, kGroupImage);
            EXPECT_EQ(item.data, Group(item.id));
            break;
        case TreeItemKind::Vehicle:
            EXPECT_TRUE(IsVehicleImage(item.image));
            EXPECT_EQ(item.data, Vehicle(item.id));
            EXPECT_EQ(IsOfflineImage(item.image), item.id == 3 || item.id == 6 || item.id == 8) << item.id;
            break;
        case TreeItemKind::Channel: {
            const TreeLoadItem& vehicle = items[static_cast<size_t>(item.parent)];
            EXPECT_EQ(vehicle.kind, TreeItemKind::Vehicle);
            EXPECT_EQ(item.text, L"CH" + std::to_wstring(item.data + 1));
            EXPECT_EQ(item.image, kChannelIdleImage);
            ++channels;
            break;
        }
        }
    }
    EXPECT_EQ(channels, 7u * 4u + 8u);

    // Without channels or vehicles, and the plain labels of the direct fill.
    options.withChannels = false;
    options.countLabels = false;
    EXPECT_EQ(BuildTreeLoadItems(options).size(), 1u + 5u + 8u);
    options.withVehicles = false;
    const std::vector<TreeLoadItem> groupsOnly = BuildTreeLoadItems(options);
    ASSERT_EQ(groupsOnly.size(), 6u);
    EXPECT_EQ(groupsOnly[1].text, L"Bravo Co");
}

TEST_F(DeviceTreeRulesTest, GenerationSevenUserSeesNoTopLevelGroups)
{
    TreeLoadOptions options;
    options.rootText = L"All";
    options.countLabels = true;
    options.serverIsV6 = false;
    options.loginUser = L"demo";
    options.withChannels = false;
    const std::vector<std::wstring> expected = {
        L"All(5/8)",       L"  Alpha(0/0)", L"  Harbour(1/1)", L"    Harbour 1", L"  North(4/5)", L"    Bus",
        L"    bus",        L"    Able",     L"    Zed",        L"    Alpha",     L"  Company car", L"  Lone",
    };
    EXPECT_EQ(Lines(BuildTreeLoadItems(options)), expected);

    // The built-in administrator sees them.
    options.loginUser = kBuiltInAdminUser;
    EXPECT_EQ(Lines(BuildTreeLoadItems(options))[1], L"  Bravo Co(1/1)");

    // Top-level groups under parent -1 (one edition): none here, and no
    // vehicle without a group.
    options.topKey = -1;
    EXPECT_EQ(Lines(BuildTreeLoadItems(options)), std::vector<std::wstring>{L"All(5/8)"});
}

TEST_F(DeviceTreeRulesTest, TheSessionsTopKeyIsMinusOneOnlyInTheQorbEdition)
{
    CVersionsMgr* versions = CStaticObject<CVersionsMgr>::GetInstance();
    for (const auto& [mask, topKey] : {std::pair{0, 0}, {1 << 15, -1}, {1 << 16, 0}}) {
        versions->SetVersionValue(mask);
        EXPECT_EQ(TreeLoadOptions::ForSession(L"All").topKey, topKey) << mask;
    }
    versions->SetVersionValue(0);
}

TEST_F(DeviceTreeRulesTest, AStoppedBuildEndsEarlyAndHandsOverWhatItMade)
{
    std::atomic<int32_t> stop{0};
    size_t handed = 0;
    int steps = 0;
    TreeLoadOptions options;
    CTreeLoadBuilder builder(
        options, [&handed](std::vector<TreeLoadItem>&& portion) { handed += portion.size(); }, &stop,
        [&] {
            if (++steps == 2)
                stop.store(1);
        });
    builder.SetPortionSize(3);
    EXPECT_FALSE(builder.Build());
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(handed, builder.GetItemCount());
    // Root, five groups, two vehicles with four channels each.
    EXPECT_EQ(handed, 1u + 5u + 2u * 5u);
}

} // namespace device_tree_rules_test
