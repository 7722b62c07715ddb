// The marker list data against the map-object model: which kinds are
// listed, hidden kinds, the cells of a row and the column sort.
#include "tarvenor/fleet/mapobj/map_marker_list_data.h"
#include "tarvenor/tests/fleet_fixture.h"

#include "libdeskbase/model/helpers/text_helpers.h"
#include "libdeskbase/model/mapobj/my_map_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace marker_list_data_test {
namespace {

using fleet_test::PutText;

// The tests fill this by position, so the order of the fields matters. Those from type on have
// defaults, and a test spells out just as many as it needs.
struct MarkerFields {
    int id;
    int kind;
    std::string name;
    int type = 0;
    int share = 0;
    std::string colour = "";
    std::string remark = "";
    std::string lng = "";
    std::string lat = "";
};

// The record starts zeroed, so whatever is not copied from the fields, such as the radius, reads
// as 0.
_tagGPSMapMarker Header(const MarkerFields& fields)
{
    _tagGPSMapMarker m{};
    m.nID = fields.id;
    m.nType = fields.kind;
    m.nMarkerType = fields.type;
    m.nShare = fields.share;
    PutText(m.szName, fields.name);
    PutText(m.szColor, fields.colour);
    PutText(m.szRemark, fields.remark);
    PutText(m.szJingDu, fields.lng);
    PutText(m.szWeiDu, fields.lat);
    return m;
}

// The store is one object shared by the whole process, while the list data is new for each test.
// The store is therefore emptied both before and after a test, so that no marker passes from one
// test to the next.
class MarkerListDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fleet_test::EnsureEnvironment();
        Store()->DeleteAllMarker();
        Store()->SetFormatUtf8(1);
    }
    void TearDown() override
    {
        Store()->DeleteAllMarker();
        Store()->SetFormatUtf8(0); // the process-wide default, which later tests expect
    }

    static CVMgrMyMapInfomation* Store() { return CStaticObject<CVMgrMyMapInfomation>::GetInstance(); }
    void Add(const MarkerFields& fields) { Store()->AddMapMarker(Header(fields)); }
    // A line has its coordinate lists in the line record itself, beside those in its marker
    // header. The two arguments fill the record's own lists, and the header takes its lists from
    // the fields, so a test can make them differ.
    void AddLine(const MarkerFields& fields, const std::string& lng, const std::string& lat)
    {
        auto line = std::make_unique<_tagGPSMapLine>();
        std::memset(line.get(), 0, sizeof *line);
        line->marker = Header(fields);
        PutText(line->szJingDu, lng);
        PutText(line->szWeiDu, lat);
        Store()->AddMapLine(*line);
    }
    // The ids come back in row order, so the result shows what Fill listed as well as how Sort
    // arranged it.
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (int row = 0; row < data.GetCount(); ++row)
            ids.push_back(data.GetIdAt(row));
        return ids;
    }

    CMapMarkerListData data;
};

TEST_F(MarkerListDataTest, ListsTheFiveKindsUnlessHidden)
{
    Add({1, MAP_MARKER_POINT, "point"});
    Add({2, MAP_MARKER_RECTANGLE, "rect"});
    Add({3, MAP_MARKER_POLYGON, "poly"});
    AddLine({4, MAP_MARKER_LINE, "line"}, "1,2", "3,4");
    // Kinds 5 and 9 are put in the model to show that they are left out of the list even when
    // nothing is hidden.
    Add({5, 5, "kind five"});
    Add({9, 9, "kind nine"});
    Add({10, MAP_MARKER_CIRCLE, "circle"});

    struct Case {
        int hidden;
        std::vector<int> ids;
    };
    // The hidden value is a bit mask in which the bit number is the marker kind. Hiding points and
    // circles takes away ids 1 and 10. Setting bits 5 and 9 changes nothing, since those kinds are
    // not listed anyway.
    const Case cases[] = {
        {0, {1, 2, 3, 4, 10}},
        {1 << MAP_MARKER_LINE, {1, 2, 3, 10}},
        {(1 << MAP_MARKER_POINT) | (1 << MAP_MARKER_CIRCLE), {2, 3, 4}},
        {(1 << 5) | (1 << 9), {1, 2, 3, 4, 10}},
    };
    for (const Case& c : cases) {
        // The mask is set before Fill, which builds the rows with it. All cases use the same
        // object, so each fill has to replace the rows of the one before.
        data.SetHiddenKinds(c.hidden);
        EXPECT_EQ(data.Fill(), static_cast<int>(c.ids.size())) << "hidden " << c.hidden;
        EXPECT_EQ(Ids(), c.ids) << "hidden " << c.hidden;
    }

    data.SetHiddenKinds(0);
    data.Fill();
    // With nothing hidden the circle with id 10 is the fifth row, index 4. Id 9 is in the model
    // but has no row, so the search gives -1.
    EXPECT_EQ(data.FindRow(10), 4);
    EXPECT_EQ(data.FindRow(9), -1);
    Store()->DeleteAllMarker();
    EXPECT_EQ(data.Fill(), 0) << "a refill after the model was emptied lists nothing";
    // With no rows left, index 0 is already out of range and gives -1 instead of an id.
    EXPECT_EQ(data.GetIdAt(0), -1);
}

TEST_F(MarkerListDataTest, CellsOfARow)
{
    Add({7, MAP_MARKER_POLYGON, "depot", 2, 1, "00FF00", "gate 3", "113.1,113.2,113.3", "22.1,22.2,22.3"});
    // The header's lists are "0" and the line's own lists are real positions, so the cells show
    // which of the two was read.
    AddLine({8, MAP_MARKER_LINE, "route", 3, 0, "FF0000", "", "0", "0"}, "114.5,114.6", "23.5,23.6");
    Add({9, MAP_MARKER_CIRCLE, "ring", 0, 2, "0000FF"});
    ASSERT_EQ(data.Fill(), 3);

    // The ID column shows the row number counted from 1, not the marker's id: the first row reads
    // 1 although its marker is 7. The marker's id is in the relation column.
    EXPECT_EQ(data.GetCellText(0, CMapMarkerListData::kColumnId), L"1");
    EXPECT_EQ(data.GetCellText(2, CMapMarkerListData::kColumnId), L"3");
    EXPECT_EQ(data.GetCellText(0, CMapMarkerListData::kColumnName), L"depot");
    EXPECT_EQ(data.GetCellText(0, CMapMarkerListData::kColumnType), GetMarkerTypeName(2));
    // Without this check the comparison above would also hold if both texts were empty.
    EXPECT_FALSE(GetMarkerTypeName(2).empty());
    EXPECT_EQ(data.GetCellText(0, CMapMarkerListData::kColumnKind), Store()->GetMarkerType(7));
    EXPECT_EQ(data.GetCellText(0, CMapMarkerListData::kColumnColour), L"00FF00");
    EXPECT_EQ(data.GetCellText(0, CMapMarkerListData::kColumnShare), L"Yes");
    EXPECT_EQ(data.GetCellText(1, CMapMarkerListData::kColumnShare), L"No");
    EXPECT_EQ(data.GetCellText(2, CMapMarkerListData::kColumnShare), L"No") << "only flag 1 is shared";
    EXPECT_EQ(data.GetCellText(0, CMapMarkerListData::kColumnRemark), L"gate 3");
    EXPECT_EQ(data.GetCellText(0, CMapMarkerListData::kColumnLongitude), L"113.1,113.2,113.3");
    EXPECT_EQ(data.GetCellText(0, CMapMarkerListData::kColumnLatitude), L"22.1,22.2,22.3");
    EXPECT_EQ(data.GetCellText(1, CMapMarkerListData::kColumnLongitude), L"114.5,114.6") << "a line's own list";
    EXPECT_EQ(data.GetCellText(1, CMapMarkerListData::kColumnLatitude), L"23.5,23.6");
    EXPECT_EQ(data.GetCellText(1, CMapMarkerListData::kColumnRelation), L"8");
    EXPECT_EQ(data.GetCellText(1, CMapMarkerListData::kColumnStatus), L"");
    EXPECT_EQ(data.GetCellText(3, CMapMarkerListData::kColumnId), L"") << "past the last row";
    EXPECT_EQ(data.GetCellText(-1, CMapMarkerListData::kColumnName), L"");

    // A marker deleted from the model after the fill keeps its number and id.
    Store()->DelMapMarkerEx(9);
    // The rows are a snapshot of ids taken by Fill. The number and the id need nothing from the
    // model, while the name is looked up there and comes back empty once the marker is gone.
    EXPECT_EQ(data.GetCellText(2, CMapMarkerListData::kColumnId), L"3");
    EXPECT_EQ(data.GetCellText(2, CMapMarkerListData::kColumnRelation), L"9");
    EXPECT_EQ(data.GetCellText(2, CMapMarkerListData::kColumnName), L"");

    EXPECT_EQ(CMapMarkerListData::GetColumnHeading(CMapMarkerListData::kColumnId), L"ID");
    EXPECT_EQ(CMapMarkerListData::GetColumnHeading(CMapMarkerListData::kColumnType), L"Type");
    EXPECT_TRUE(CMapMarkerListData::GetColumnLayout(CMapMarkerListData::kColumnRelation).hidden);
    EXPECT_TRUE(CMapMarkerListData::GetColumnLayout(CMapMarkerListData::kColumnStatus).hidden);
    EXPECT_FALSE(CMapMarkerListData::GetColumnLayout(CMapMarkerListData::kColumnLatitude).hidden);
    EXPECT_EQ(CMapMarkerListData::GetColumnLayout(CMapMarkerListData::kColumnRemark).width, 300);
}

TEST_F(MarkerListDataTest, SortsByColumnThenNameAndReversesGoingDown)
{
    Add({1, MAP_MARKER_POINT, "bravo", 0, 0, "FF0000"});
    Add({2, MAP_MARKER_POINT, "alpha", 0, 0, "00FF00"});
    Add({3, MAP_MARKER_POINT, "charlie", 0, 0, "00FF00"});
    Add({4, MAP_MARKER_POINT, "alpha", 0, 0, "FF0000"});
    ASSERT_EQ(data.Fill(), 4);

    // Sort returns false when the column and direction are those already in force, and the rows
    // stay as they are.
    EXPECT_FALSE(data.Sort(CMapMarkerListData::kColumnId, true)) << "the first sort equals the initial one";
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4}));

    // The steps run one after another on the same rows, so each starts from the order the last one
    // left. The field sorted is the expected return value of Sort.
    struct Step {
        int column;
        bool ascending;
        bool sorted;
        std::vector<int> ids;
    };
    // Going down is the exact reverse of going up, equal names included: 2, 4, 1, 3 becomes 3, 1,
    // 4, 2. The last step starts from 1, 4, 3, 2, where 4 stands before 2, so the two "alpha" now
    // come out as 4, 2. Changing the order of the steps changes the expected ids.
    const Step steps[] = {
        // By name; the two "alpha" keep their list order going up.
        {CMapMarkerListData::kColumnName, true, true, {2, 4, 1, 3}},
        {CMapMarkerListData::kColumnName, true, false, {2, 4, 1, 3}},
        {CMapMarkerListData::kColumnName, false, true, {3, 1, 4, 2}},
        // Colour first, then name.
        {CMapMarkerListData::kColumnColour, true, true, {2, 3, 4, 1}},
        {CMapMarkerListData::kColumnColour, false, true, {1, 4, 3, 2}},
        // The row number sorts by name too; equal names keep the current order.
        {CMapMarkerListData::kColumnId, true, true, {4, 2, 1, 3}},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(data.Sort(s.column, s.ascending), s.sorted) << s.column << " " << s.ascending;
        EXPECT_EQ(Ids(), s.ids) << s.column << " " << s.ascending;
        // The column and direction are also checked after the repeated sort that returned false,
        // which must leave both as they were.
        EXPECT_EQ(data.GetSortColumn(), s.column);
        EXPECT_EQ(data.IsSortAscending(), s.ascending);
    }
}

TEST_F(MarkerListDataTest, AMarkerGoneFromTheModelSortsByItsId)
{
    Add({30, MAP_MARKER_POINT, "zulu"});
    Add({40, MAP_MARKER_POINT, "alpha"});
    Add({50, MAP_MARKER_POINT, "mike"});
    ASSERT_EQ(data.Fill(), 3);
    // The marker is deleted after the fill, so its row remains but its name can no longer be
    // found. By name "alpha" would come first; with the id as its key the row comes last.
    Store()->DelMapMarkerEx(40);
    // Keys " zulu", "40" and " mike": the space sorts before the digits.
    ASSERT_TRUE(data.Sort(CMapMarkerListData::kColumnName, true));
    EXPECT_EQ(Ids(), (std::vector<int>{50, 30, 40}));
}

TEST_F(MarkerListDataTest, TheCheckStateIsTheRealtimeMapsHandle)
{
    // The last argument is the map's mode number, 0 for the track page and 1 for real time. Marker
    // 6 is not in the store or in a row, so handles are kept apart from the listed ids.
    data.SetHandle(6, 601, 0);
    EXPECT_FALSE(data.IsShownOnRealtimeMap(6)) << "drawn on the track page's map only";
    data.SetHandle(6, 611, 1);
    EXPECT_TRUE(data.IsShownOnRealtimeMap(6));
    // Mode -1 drops the marker's handles on all maps at once, so the track page's handle 601 goes
    // too. A handle of 0 means that nothing is drawn.
    data.RemoveHandle(6, -1);
    EXPECT_FALSE(data.IsShownOnRealtimeMap(6));
    EXPECT_EQ(data.GetHandle(6, 0), 0);
}

} // namespace
} // namespace marker_list_data_test
