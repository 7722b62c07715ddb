// The region tree: its items, tick states from the selected cities, and
// which regions and cities a province, city or 0 selects.
#include "libdeskbase/tests/region_fixture.h"

#include <set>

namespace region_test {

namespace {

// Reads the list by index and keeps its order, so comparing with a vector checks the order too;
// the expected vectors below run in ascending ID.
std::vector<int> SelectedRegionIds(const CAdministrativeRegion& regions)
{
    std::vector<int> ids;
    for (int i = 0; i < regions.GetSelIDCount(); ++i)
        ids.push_back(regions.GetSelData(i)->nID);
    return ids;
}

} // namespace

TEST(RegionTree, HoldsProvincesAndTheirCitiesInAscendingOrder)
{
    RegionFolder folder;
    folder.WriteTinySet();
    CAdministrativeRegion regions;
    regions.Init(folder.Sources());
    ASSERT_EQ(regions.IsInitSuc(), 1);

    RecordingTree tree;
    regions.InitTreeCtrlItem(&tree);
    // parent is an index into tree.nodes, so Marsh City's 3 points at Lake Province, the fourth
    // item inserted.
    struct Expected {
        std::wstring text;
        int parent;
        intptr_t data;
    };
    // The district is not in the tree; cities 5 and 7 come by ID, not file order.
    const std::vector<Expected> expected = {
        {L"CHINA", -1, 0},          {L"Hill Province", 0, 110000}, {L"Stone City", 1, 1101},
        {L"Lake Province", 0, 120000}, {L"Marsh City", 3, 5},         {L"Reed City", 3, 7},
        {L"Plain Province", 0, 130000}, {L"Wheat City", 6, 8},
    };
    // Stops here on a different count, since the loop indexes tree.nodes by the expected size.
    ASSERT_EQ(tree.nodes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(tree.nodes[i].text, expected[i].text) << i;
        EXPECT_EQ(tree.nodes[i].parent, expected[i].parent) << i;
        EXPECT_EQ(tree.nodes[i].data, expected[i].data) << i;
    }
    EXPECT_TRUE(tree.nodes[0].expanded);
}

// Tick states: 3 ticked, 2 partly, 0 none.
TEST(RegionTree, TickStatesFollowTheSelectedCities)
{
    struct Row {
        std::set<int> cities;
        int root, hill, stone, lake, marsh, reed, plain, wheat;
    };
    // In these rows a parent is 3 when all its children are 3, 0 when all are 0, and 2 otherwise.
    // With {1101, 5, 8} Hill and Plain have their only city and show 3, Lake has 5 but not 7 and
    // shows 2, and that brings the root down to 2.
    const Row rows[] = {
        {{}, 0, 0, 0, 0, 0, 0, 0, 0},
        {{7}, 2, 0, 0, 2, 0, 3, 0, 0},          // 5 unticked, 7 ticked
        {{5}, 2, 0, 0, 2, 3, 0, 0, 0},          // the other way round
        {{5, 7}, 2, 0, 0, 3, 3, 3, 0, 0},       // a whole province
        {{1101, 5, 7, 8}, 3, 3, 3, 3, 3, 3, 3, 3},
        {{1101, 5, 8}, 2, 3, 3, 2, 3, 0, 3, 3},
        {{901}, 0, 0, 0, 0, 0, 0, 0, 0},        // a district is no city of the tree
    };
    for (const Row& row : rows) {
        RegionFolder folder;
        folder.WriteTinySet();
        CAdministrativeRegion regions;
        regions.Init(folder.Sources());
        for (int city : row.cities)
            regions.AddSelCityID(city);
        RecordingTree tree;
        regions.InitTreeCtrlItem(&tree);
        // Same order as want below. The root is found by its data 0, and an item missing from the
        // tree gives -1, which no row expects.
        const int got[] = {tree.StateOf(0),    tree.StateOf(110000), tree.StateOf(1101), tree.StateOf(120000),
                           tree.StateOf(5),    tree.StateOf(7),      tree.StateOf(130000), tree.StateOf(8)};
        const int want[] = {row.root, row.hill, row.stone, row.lake, row.marsh, row.reed, row.plain, row.wheat};
        for (size_t i = 0; i < std::size(want); ++i)
            EXPECT_EQ(got[i], want[i]) << "item " << i << " with " << row.cities.size() << " cities";
    }
}

TEST(RegionTree, AProvinceWithoutCitiesIsNeverTicked)
{
    RegionFolder folder;
    // Records here end in a lone \r, unlike the \r\n of the tiny set. No city names 140000 as its
    // parent.
    folder.Write("chinese", Utf16Bytes(u"#110000,Hill Province,0,Hill\r#140000,Empty Province,0,Empty\r"
                                       u"#1101,Stone City,110000,Stone\r"));
    folder.Write("LatitudeAndLongitude", kTinyOutlines);
    CAdministrativeRegion regions;
    regions.Init(folder.Sources());
    // 0 selects every city, here just 1101. Hill Province is then full, but the empty province
    // stays at 0, so the root shows 2 and not 3.
    regions.AddSelCityID(0);
    RecordingTree tree;
    regions.InitTreeCtrlItem(&tree);
    EXPECT_EQ(tree.StateOf(140000), 0);
    EXPECT_EQ(tree.StateOf(110000), 3);
    EXPECT_EQ(tree.StateOf(0), 2);
}

TEST(RegionSelection, ValuesSelectTheirCitiesAndRegions)
{
    struct Row {
        int value;
        std::set<int32_t> cities;    // what AddSelCityID selects
        std::vector<int> regions; // what AddSelID puts in the list
    };
    const Row rows[] = {
        {110000, {1101}, {901, 1101}}, // the city's district with it, not the province
        {120000, {5, 7}, {5, 7}},
        {1101, {1101}, {901, 1101}},
        {7, {7}, {7}},
        {0, {5, 7, 8, 1101}, {5, 7, 8, 901, 1101}},
        {999999, {}, {}}, // no such province
        {-3, {}, {}},
    };
    for (const Row& row : rows) {
        RegionFolder folder;
        folder.WriteTinySet();
        CAdministrativeRegion regions;
        regions.Init(folder.Sources());
        regions.AddSelCityID(row.value);
        std::set<int32_t> cities;
        // District 901 and two provinces are probed too: 110000 must select 1101, but neither
        // itself nor the district.
        for (int id : {5, 7, 8, 901, 1101, 110000, 120000})
            if (regions.IsSelCity(id))
                cities.insert(id);
        EXPECT_EQ(cities, row.cities) << row.value;
        // The return value is the length of the list after the call. The list starts empty for
        // each row, so 0 gives 5: four cities and district 901.
        EXPECT_EQ(regions.AddSelID(row.value), static_cast<int>(row.regions.size())) << row.value;
        EXPECT_EQ(SelectedRegionIds(regions), row.regions) << row.value;
    }
}

TEST(RegionSelection, RemovingTakesOnlyWhatIsUnderTheValue)
{
    RegionFolder folder;
    folder.WriteTinySet();
    CAdministrativeRegion regions;
    regions.Init(folder.Sources());
    regions.AddSelID(0);
    regions.AddSelID(0); // nothing twice
    EXPECT_EQ(regions.GetSelIDCount(), 5);
    // Takes city 1101 and district 901 out of the five and returns what is left, 3, not the number
    // removed.
    EXPECT_EQ(regions.DelSelID(110000), 3);
    EXPECT_EQ(SelectedRegionIds(regions), (std::vector<int>{5, 7, 8}));
    EXPECT_EQ(regions.DelSelID(7), 2);

    regions.AddSelCityID(0);
    regions.DelSelCityID(120000);
    EXPECT_EQ(regions.IsSelCity(5) + regions.IsSelCity(7), 0);
    EXPECT_EQ(regions.IsSelCity(1101) + regions.IsSelCity(8), 2);
}

// A city whose parent names itself, or two cities naming each other, must
// not send the search round in circles.
TEST(RegionSelection, ParentLoopsEndTheSearch)
{
    RegionFolder folder;
    // 200000 is its own parent, and 300000 and 400000 are each other's. A search that went round
    // these links would hang the test instead of failing a check.
    folder.Write("chinese", Utf16Bytes(u"#200000,Odd City,200000,Odd\r#300000,Other,400000,x\r"
                                       u"#400000,Back,300000,y\r#110000,Hill Province,0,Hill\r"));
    folder.Write("LatitudeAndLongitude", kTinyOutlines);
    CAdministrativeRegion regions;
    regions.Init(folder.Sources());
    EXPECT_EQ(regions.AddSelID(200000), 1);
    EXPECT_EQ(regions.AddSelID(300000), 2);
    // The counts are running totals, as the list keeps what earlier calls put in. 0 adds nothing:
    // only Hill Province is directly under it, and that has no cities.
    EXPECT_EQ(regions.AddSelID(0), 2);
    regions.AddSelCityID(300000);
    EXPECT_EQ(regions.IsSelCity(400000), 1);
}

} // namespace region_test
