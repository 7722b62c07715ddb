// The multi-area vehicle search data: area ids, colours and order, what the
// map pane is asked to draw and remove, the search request, the found
// vehicles and the texts of both lists and of the result menu.
#include "controls/base/language.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "platform/code_page.h"
#include "tarvenor/fleet/areas/area_dialog_link.h"
#include "tarvenor/fleet/areas/fence_search_areas.h"
#include "tarvenor/fleet/panes/map_pane_link.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "testsupport/file_bytes.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fence_search_areas_test {

// Strips the file name, tests and tarvenor in three steps, which leaves the folder that holds
// dist. The result depends on __FILE__: if the compiler was given a relative path, the root is
// relative too and resolves against the working directory.
std::string SourceRoot()
{
    // tarvenor/tests/<this file>
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string();
}

// Reads from the shared language instance, so the answer depends on the language file loaded last.
// SetUp loads the English one before each test, because one test below swaps in its own file.
std::wstring Text(int id) { return CLanguage::GetInstance()->GetString(id); }

// What the map pane was asked, in order: 13 with the drawn record, 14 with an id.
struct MapRecorder : IMapPaneLink {
    struct Call {
        int command;
        int id;
        // A copy, so a test can still look at what was drawn after the store has changed or
        // dropped its record.
        _tagSearchAreaInfo area;
    };
    std::vector<Call> calls;
    void DrawAreaMarker(const _tagSearchAreaInfo& area) override { calls.push_back({13, area.marker.nID, area}); }
    // A removal carries no record. The area of such a call is all zero, and the id is the one
    // thing to compare.
    void RemoveAreaMarker(int id) override { calls.push_back({14, id, {}}); }
    // Reduces the calls to command and id pairs, so a test can compare a whole sequence, including
    // its order, in one expectation.
    std::vector<std::pair<int, int>> Commands() const
    {
        std::vector<std::pair<int, int>> out;
        for (const Call& c : calls)
            out.emplace_back(c.command, c.id);
        return out;
    }
};

struct VehicleRow {
    std::wstring name, idno, plate, driver, contact, company;
};

struct FakeReads : IAreaVehicleReads {
    // An id that is missing here plays a vehicle that has vanished from the model: HasVehicle is
    // false and its texts are empty.
    std::map<int, VehicleRow> vehicles;
    bool HasVehicle(int id) override { return vehicles.count(id) != 0; }
    std::wstring GetVehicleText(int id, int index) override
    {
        const auto it = vehicles.find(id);
        if (it == vehicles.end())
            return {};
        switch (index) {
        case VEHI_STR_NAME:
            return it->second.name;
        case VEHI_STR_MAIN_IDNO:
            return it->second.idno;
        case VEHI_STR_PLATE_COLOR:
            return it->second.plate;
        case VEHI_STR_TEXT_F:
            return it->second.driver;
        case VEHI_STR_TEXT_G:
            return it->second.contact;
        default:
            // An index the tests do not expect gives a visible mark instead of an empty text, so
            // it cannot pass for a vehicle without that value.
            return L"?";
        }
    }
    std::wstring GetCompanyName(int id) override
    {
        const auto it = vehicles.find(id);
        return it == vehicles.end() ? std::wstring() : it->second.company;
    }
};

// Confirms or cancels, applying an edit when it confirms.
struct AreaChooser : IAreaEditDialog {
    bool confirm = true;
    int newSpan = 0;
    // Counts the times the dialog was really reached, which shows the edits that were turned down
    // before it.
    int calls = 0;
    bool EditArea(_tagSearchAreaInfo& area) override
    {
        ++calls;
        if (confirm) {
            area.nSpanSeconds = newSpan;
            area.marker.nID = 1; // the store keeps its own id
        }
        return confirm;
    }
};

// The third value is the day of the week, left at 0, and the fourth is the day, so Time(9, 30) is
// 2024-05-17 09:30:00.
constexpr SYSTEMTIME Time(int hour, int minute)
{
    return SYSTEMTIME{2024, 5, 0, 17, static_cast<uint16_t>(hour), static_cast<uint16_t>(minute), 0, 0};
}

// The id 42 and type 3 differ from what the store assigns, so a test notices if either of them
// survives AddArea. The shape and remark are values the store has to keep.
_tagGPSMapMarker Marker(const char* name)
{
    _tagGPSMapMarker m{};
    m.nID = 42;
    m.nType = 3;
    // The record starts zeroed and at most size - 1 bytes are copied, so the last byte of each
    // field stays the terminator even if the text is cut.
    std::strncpy(m.szName, name, sizeof(m.szName) - 1);
    std::strncpy(m.szJingDu, "113.9,114.0,114.0", sizeof(m.szJingDu) - 1);
    std::strncpy(m.szWeiDu, "22.5,22.5,22.6", sizeof(m.szWeiDu) - 1);
    std::strncpy(m.szRemark, "own remark", sizeof(m.szRemark) - 1);
    return m;
}

class FenceSearchAreasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CLanguage::GetInstance()->SetLanguageFile(
            std::filesystem::path(SourceRoot() + "/dist/Language/english").wstring());
    }

    // The default is a window of 900 seconds, 15 minutes, on each side of 10:00. The return value
    // is the new area's id, or -1 for a refused type.
    int Add(int type, SYSTEMTIME time = Time(10, 0), int span = 900)
    {
        return m_areas.AddArea(Marker("drawn"), type, time, span);
    }

    // The order of these members matters, as they are destroyed in reverse: the store goes first,
    // then the pane registration, then the recorder it points to.
    MapRecorder m_map;
    CScopedMapPane m_pane{&m_map};
    FakeReads m_reads;
    CFenceSearchAreas m_areas{&m_reads};
};

TEST_F(FenceSearchAreasTest, IdsColoursAndListOrderByType)
{
    ASSERT_FALSE(Text(69124).empty());
    // Pass areas count up from 300000, while the end and start areas have the fixed ids 299999 and
    // 299998. Sorting by type therefore also gives ascending ids here, whatever the order of
    // adding.
    EXPECT_EQ(Add(SEARCH_AREA_PASS), 300000);
    EXPECT_EQ(Add(SEARCH_AREA_PASS), 300001);
    EXPECT_EQ(Add(SEARCH_AREA_END), 299999);
    EXPECT_EQ(m_areas.GetAreaOrder(), (std::vector<int>{299999, 300000, 300001})); // end first without a start
    EXPECT_EQ(Add(SEARCH_AREA_START), 299998);
    EXPECT_EQ(m_areas.GetAreaOrder(), (std::vector<int>{299998, 299999, 300000, 300001}));
    EXPECT_EQ(Add(SEARCH_AREA_PASS), 300002);
    EXPECT_EQ(m_areas.GetAreaOrder().back(), 300002);
    // An unknown type is refused and leaves no trace: six calls, five areas, and no draw command
    // for this one in the list below.
    EXPECT_EQ(Add(3), -1);
    EXPECT_EQ(m_areas.GetAreaCount(), 5);

    const struct {
        int id;
        const char* colour;
        int type;
    } expected[] = {{300000, "0000FF", 0}, {299998, "008000", 1}, {299999, "FF0000", 2}};
    // The markers came in with id 42, type 3 and no colour. The store overwrites these fields with
    // its own values, the colour following the area type, and leaves the coordinates alone.
    for (const auto& e : expected) {
        const _tagSearchAreaInfo* area = m_areas.FindArea(e.id);
        ASSERT_NE(area, nullptr);
        EXPECT_STREQ(area->marker.szColor, e.colour);
        EXPECT_EQ(area->marker.nID, e.id);
        EXPECT_EQ(area->marker.nType, 2);
        EXPECT_EQ(area->marker.nMarkerType, -1);
        EXPECT_EQ(area->nShown, 1);
        EXPECT_EQ(area->nAreaType, e.type);
        EXPECT_STREQ(area->marker.szJingDu, "113.9,114.0,114.0"); // the shape stays
    }
    // Every new area was drawn once, nothing removed.
    EXPECT_EQ(m_map.Commands(), (std::vector<std::pair<int, int>>{
                                    {13, 300000}, {13, 300001}, {13, 299999}, {13, 299998}, {13, 300002}}));
    EXPECT_EQ(m_areas.FindArea(300003), nullptr);
    // With five areas the last index is 4, so 5 is the first one past the end. Indexes out of
    // range give null, as does an id not handed out yet.
    EXPECT_EQ(m_areas.GetAreaAt(5), nullptr);
    EXPECT_EQ(m_areas.GetAreaAt(-1), nullptr);
}

TEST_F(FenceSearchAreasTest, ASecondStartAreaReplacesTheFirstAndItsDrawing)
{
    Add(SEARCH_AREA_START, Time(8, 0), 600);
    Add(SEARCH_AREA_PASS);
    // Forgets the drawings of the setup, so the expectation sees just what the replacement sends.
    m_map.calls.clear();
    EXPECT_EQ(Add(SEARCH_AREA_START, Time(9, 30), 1200), 299998);
    // Old and new area share one id, so the removal has to come before the draw. The other way
    // round it would name the new drawing.
    EXPECT_EQ(m_map.Commands(), (std::vector<std::pair<int, int>>{{14, 299998}, {13, 299998}}));
    EXPECT_EQ(m_areas.GetAreaOrder(), (std::vector<int>{299998, 300000}));
    const _tagSearchAreaInfo* start = m_areas.FindArea(299998);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->stRefTime.wHour, 9);
    EXPECT_EQ(start->nSpanSeconds, 1200);
}

TEST_F(FenceSearchAreasTest, DrawingIsNamedByTypeAndLabelledWithTheTimeWindow)
{
    Add(SEARCH_AREA_END, Time(10, 0), 900);
    Add(SEARCH_AREA_PASS);
    ASSERT_EQ(m_map.calls.size(), 2u);
    // Calls are recorded in the order of adding, so index 0 is the end area here.
    const _tagSearchAreaInfo& end = m_map.calls[0].area;
    EXPECT_EQ(platform::AnsiToWide(end.marker.szName), Text(69125));
    // The label is the reference time, two spaces, the span in whole minutes and the unit in
    // brackets: 900 / 60 gives 15.
    EXPECT_EQ(platform::AnsiToWide(end.marker.szRemark), L"2024-05-17 10:00:00  15 (" + Text(39662) + L")");
    EXPECT_EQ(end.nSpanSeconds, 900);
    const _tagSearchAreaInfo& pass = m_map.calls[1].area;
    EXPECT_EQ(platform::AnsiToWide(pass.marker.szName), Text(69126));
    // A pass area has no time window to show, so its remark reaches the map unchanged.
    EXPECT_STREQ(pass.marker.szRemark, "own remark");
    // The stored record keeps the marker's own name: only the drawing is named.
    EXPECT_STREQ(m_areas.FindArea(299999)->marker.szName, "drawn");
}

TEST_F(FenceSearchAreasTest, DrawnTextsAreCutAtACharacterToTheirFields)
{
    TempFolder folder("tarvenor-areas-lang");
    const std::wstring longName(20, L'区');                 // 40 bytes in the system code page
    const std::wstring minutes = std::wstring(60, L'm');   // the label would be 86 characters
    // Replaces the two texts the drawing uses, the start area's name and the minute unit, with
    // ones too long for their fields.
    WriteFileBytes(folder.File("lang.ini"),
                   platform::WideToUtf8(L"[STRING]\n69124=" + longName + L"\n39662=" + minutes + L"\n"));
    ASSERT_EQ(CLanguage::GetInstance()->SetLanguageFile(W(folder.File("lang.ini"))), 1);
    Add(SEARCH_AREA_START, Time(10, 0), 600);
    ASSERT_EQ(m_map.calls.size(), 1u);
    const _tagSearchAreaInfo& drawn = m_map.calls[0].area;
    const std::string name(drawn.marker.szName);
    // Each of these characters takes two bytes, so 15 fill 30 bytes and the other five are dropped
    // whole.
    EXPECT_EQ(name, platform::WideToAnsi(longName.substr(0, 15))); // 30 bytes: a 16th would split
    const std::string label(drawn.marker.szRemark);
    EXPECT_EQ(label.size(), 63u);
    // The part before the unit is 25 characters long, so 38 of the 60 letters fit into the 63
    // bytes and the closing bracket is lost.
    EXPECT_EQ(label, platform::WideToAnsi(L"2024-05-17 10:00:00  10 (" + minutes).substr(0, 63));
}

TEST_F(FenceSearchAreasTest, SearchRequestFromStartEndAndShownAreas)
{
    // Filled beforehand to show that a failed request also empties the list, so the caller cannot
    // search with stale ids.
    std::vector<int> ids{1, 2};
    SYSTEMTIME begin{}, end{};
    EXPECT_EQ(m_areas.BuildSearch(ids, begin, end), -1);
    EXPECT_TRUE(ids.empty());

    Add(SEARCH_AREA_PASS);
    Add(SEARCH_AREA_PASS);
    // Pass areas alone give no time bounds, which has its own code, apart from the -1 for no areas
    // at all.
    EXPECT_EQ(m_areas.BuildSearch(ids, begin, end), -2);
    EXPECT_TRUE(ids.empty());

    // [start, area A (hidden), area B]: 299998 then B only.
    CFenceSearchAreas areas(&m_reads);
    areas.AddArea(Marker("s"), SEARCH_AREA_START, Time(10, 0), 1800);
    const int a = areas.AddArea(Marker("a"), SEARCH_AREA_PASS, {}, 0);
    const int b = areas.AddArea(Marker("b"), SEARCH_AREA_PASS, {}, 0);
    NMListView click;
    // Rows follow the list order, not the order of adding: row 0 is the start area, so row 1 is
    // area A. Column 0 holds the check box.
    click.iItem = 1;
    click.iSubItem = 0;
    ASSERT_TRUE(areas.ToggleAreaShown(click));
    ASSERT_EQ(areas.GetAreaOrder()[1], a);
    EXPECT_EQ(areas.BuildSearch(ids, begin, end), 0);
    EXPECT_EQ(ids, (std::vector<int>{299998, b}));
    // Only a start area: both bounds from it.
    EXPECT_EQ(begin.wHour, 9);
    EXPECT_EQ(begin.wMinute, 30);
    EXPECT_EQ(end.wHour, 10);
    EXPECT_EQ(end.wMinute, 30);

    // With an end area the window runs from the start's begin to the end's end,
    // and a hidden start or end area still counts.
    areas.AddArea(Marker("e"), SEARCH_AREA_END, SYSTEMTIME{2024, 5, 0, 17, 23, 50, 0, 0}, 1200);
    click.iItem = 0;
    ASSERT_TRUE(areas.ToggleAreaShown(click));
    EXPECT_FALSE(areas.IsAreaShownAt(0));
    EXPECT_EQ(areas.BuildSearch(ids, begin, end), 0);
    // The end area now sits between the start and the pass areas. Area A is still hidden from the
    // first toggle, so it stays out, while the hidden start stays in.
    EXPECT_EQ(ids, (std::vector<int>{299998, 299999, b}));
    EXPECT_EQ(begin.wDay, 17);
    EXPECT_EQ(begin.wHour, 9);
    EXPECT_EQ(begin.wMinute, 30);
    EXPECT_EQ(end.wDay, 18); // past midnight
    EXPECT_EQ(end.wHour, 0);
    EXPECT_EQ(end.wMinute, 10);

    // Only an end area.
    CFenceSearchAreas endOnly(&m_reads);
    endOnly.AddArea(Marker("e"), SEARCH_AREA_END, Time(12, 0), 60);
    EXPECT_EQ(endOnly.BuildSearch(ids, begin, end), 0);
    EXPECT_EQ(ids, std::vector<int>{299999});
    // One end area supplies both bounds as well: 12:00 with 60 seconds gives 11:59 to 12:01.
    EXPECT_EQ(begin.wHour, 11);
    EXPECT_EQ(begin.wMinute, 59);
    EXPECT_EQ(end.wHour, 12);
    EXPECT_EQ(end.wMinute, 1);
}

TEST_F(FenceSearchAreasTest, ToggleEditAndRemoveFollowTheMap)
{
    Add(SEARCH_AREA_START, Time(10, 0), 600);
    Add(SEARCH_AREA_PASS);
    m_map.calls.clear();

    NMListView click;
    click.iItem = 1;
    click.iSubItem = 1; // not the check column
    EXPECT_FALSE(m_areas.ToggleAreaShown(click));
    // Two areas fill rows 0 and 1, so row 2 is the first one below the list.
    click.iItem = 2;
    click.iSubItem = 0;
    EXPECT_FALSE(m_areas.ToggleAreaShown(click));
    EXPECT_TRUE(m_map.calls.empty());
    click.iItem = 1;
    EXPECT_TRUE(m_areas.ToggleAreaShown(click));
    EXPECT_FALSE(m_areas.IsAreaShownAt(1));
    EXPECT_TRUE(m_areas.ToggleAreaShown(click));
    EXPECT_TRUE(m_areas.IsAreaShownAt(1));
    // Hiding sends a removal and showing sends a draw; the area itself stays in the list in
    // between.
    EXPECT_EQ(m_map.Commands(), (std::vector<std::pair<int, int>>{{14, 300000}, {13, 300000}}));

    // No dialog yet: nothing to edit.
    m_map.calls.clear();
    EXPECT_FALSE(m_areas.EditArea(0));
    AreaChooser chooser;
    CScopedAreaEditDialog dialog(&chooser);
    chooser.confirm = false;
    EXPECT_FALSE(m_areas.EditArea(0));
    // A cancelled edit leaves the stored span as it was.
    EXPECT_EQ(m_areas.GetAreaAt(0)->nSpanSeconds, 600);
    chooser.confirm = true;
    chooser.newSpan = 1800;
    EXPECT_TRUE(m_areas.EditArea(0));
    EXPECT_EQ(m_areas.GetAreaAt(0)->nSpanSeconds, 1800);
    EXPECT_EQ(m_areas.GetAreaAt(0)->marker.nID, 299998);
    // A confirmed edit redraws by removing and drawing under the same id, since the label shows
    // the span.
    EXPECT_EQ(m_map.Commands(), (std::vector<std::pair<int, int>>{{14, 299998}, {13, 299998}}));
    // The date and time take 19 characters, so the new span of 1800 / 60 = 30 minutes starts right
    // behind them.
    EXPECT_EQ(platform::AnsiToWide(m_map.calls[1].area.marker.szRemark).find(L"  30 ("), 19u);
    // A hidden area is edited without drawing.
    click.iItem = 0;
    m_areas.ToggleAreaShown(click);
    m_map.calls.clear();
    EXPECT_TRUE(m_areas.EditArea(0));
    EXPECT_TRUE(m_map.calls.empty());
    EXPECT_FALSE(m_areas.EditArea(9));
    // Three edits reached the dialog: the cancelled one, the confirmed one and the one on the
    // hidden area. The call without a dialog and the one for row 9 ended earlier.
    EXPECT_EQ(chooser.calls, 3);

    Add(SEARCH_AREA_PASS);
    m_map.calls.clear();
    EXPECT_FALSE(m_areas.RemoveAt(3));
    EXPECT_TRUE(m_areas.RemoveAt(1));
    EXPECT_EQ(m_areas.GetAreaOrder(), (std::vector<int>{299998, 300001}));
    EXPECT_EQ(m_areas.FindArea(300000), nullptr);
    m_areas.RemoveAll();
    EXPECT_EQ(m_areas.GetAreaCount(), 0);
    // RemoveAll asks for the removal of each area left, in list order, including the start area
    // that was hidden and already off the map.
    EXPECT_EQ(m_map.Commands(), (std::vector<std::pair<int, int>>{{14, 300000}, {14, 299998}, {14, 300001}}));
    // Ids keep counting after a removal.
    EXPECT_EQ(Add(SEARCH_AREA_PASS), 300002);
}

TEST_F(FenceSearchAreasTest, WithoutAMapPaneNothingIsDrawn)
{
    // Takes the place of the fixture's recorder for this test, so adding and removing must work
    // with no pane to ask.
    CScopedMapPane none(nullptr);
    EXPECT_EQ(Add(SEARCH_AREA_START), 299998);
    EXPECT_TRUE(m_areas.RemoveAt(0));
    EXPECT_TRUE(m_map.calls.empty());
}

TEST_F(FenceSearchAreasTest, FoundVehiclesByNameThenIdWithoutVanishedOnes)
{
    m_reads.vehicles[10] = {L"Bus", L"B-10", L"Yellow", L"Li", L"555", L"North Co"};
    m_reads.vehicles[9] = {L"Bus", L"B-9", L"Blue", L"Wu", L"556", L"North Co"};
    m_reads.vehicles[3] = {L"Van", L"V-3", L"", L"", L"", L""};
    m_reads.vehicles[7] = {L"Ambulance", L"A-7", L"", L"", L"", L""};

    // Pending ids gather in a set of their own and do not count as found until MergePending moves
    // them over.
    m_areas.AddPending(3);
    m_areas.AddPending(10);
    EXPECT_TRUE(m_areas.GetFoundSet().empty());
    m_areas.MergePending();
    EXPECT_TRUE(m_areas.GetPendingSet().empty());
    EXPECT_TRUE(m_areas.MergeFound({9, 7, 404}));
    EXPECT_FALSE(m_areas.MergeFound({}));
    m_areas.BuildFoundList();
    // Equal names fall back to the id as a number, so 9 comes before 10. Compared as text, \"10\"
    // or \"B-10\" would come first.
    EXPECT_EQ(m_areas.GetFoundRows().GetIds(), (std::vector<int>{7, 9, 10, 3})); // 404 is not in the model
    EXPECT_EQ(m_areas.GetFoundRows().GetIdAt(3), 3);
    EXPECT_EQ(m_areas.GetFoundRows().GetIdAt(4), -1);
    EXPECT_EQ(m_areas.GetFoundRows().GetIdAt(-1), -1);

    // Row index 1 is vehicle 9. Its cells begin with the row number counted from 1, then the name
    // with the id number in brackets; the last two columns stay empty.
    const std::vector<std::wstring> row1 = {L"2", L"Bus(B-9)", L"Blue", L"Wu", L"556", L"North Co", L"", L""};
    for (int column = 0; column < 8; ++column) {
        NMLVDispInfo request;
        request.item.mask = LVIF_TEXT;
        request.item.item = 1;
        request.item.subItem = column;
        m_areas.GetResultDispInfo(request);
        EXPECT_EQ(request.item.text.ToStdWstring(), row1[static_cast<size_t>(column)]) << column;
    }
    EXPECT_EQ(m_areas.GetResultCellText(4, 1), L"");

    m_areas.Reset();
    EXPECT_TRUE(m_areas.GetFoundSet().empty());
    EXPECT_EQ(m_areas.GetFoundRows().GetIdCount(), 0);
}

TEST_F(FenceSearchAreasTest, AreaRowTexts)
{
    Add(SEARCH_AREA_START, Time(7, 5), 3599);
    Add(SEARCH_AREA_PASS);
    const std::vector<std::vector<std::wstring>> rows = {
        {L" ", Text(69124), L"2024-05-17 07:05:00", L"59 " + Text(39662), L"", L""},
        {L" ", Text(69126), L"", L"", L"", L""},
    };
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 6; ++column) {
            NMLVDispInfo request;
            request.item.mask = LVIF_TEXT;
            request.item.item = row;
            request.item.subItem = column;
            m_areas.GetDispInfo(request);
            EXPECT_EQ(request.item.text.ToStdWstring(), rows[row][column]) << row << "," << column;
        }
    }
    EXPECT_EQ(Text(69124), L"Start area");
    EXPECT_EQ(m_areas.GetAreaCellText(2, 1), L"");
}

TEST_F(FenceSearchAreasTest, ResultMenuItemsAndChoice)
{
    const PopupMenuItem track{32956, Text(69106) + L"(" + Text(69100) + L")"};
    const PopupMenuItem remove{33286, Text(69107)};
    const PopupMenuItem clear{33287, Text(69108)};
    // Being on a row adds items just when there are results; without results the menu is empty
    // either way. The default item in the last case stands between the track entry and the other
    // two.
    const struct {
        bool results, onRow;
        std::vector<PopupMenuItem> items;
    } rows[] = {
        {false, false, {}},
        {false, true, {}},
        {true, false, {clear}},
        {true, true, {track, PopupMenuItem{}, remove, clear}},
    };
    for (const auto& r : rows) {
        CMenuManager menu;
        CFenceSearchAreas::BuildResultMenu(menu, r.results, r.onRow);
        EXPECT_EQ(menu.GetItems(), r.items) << r.results << r.onRow;
    }
    EXPECT_EQ(track.text, L"Query track(selected vehicle)");

    std::vector<std::vector<PopupMenuItem>> shown;
    // Plays the user: it records the items of each menu shown and picks the first one. It holds a
    // reference to shown, so it has to be taken out again before this test ends.
    SetPopupMenuResponder([&](const std::vector<PopupMenuItem>& items) {
        shown.push_back(items);
        return items.front().command;
    });
    NMListView click;
    click.iItem = 0;
    EXPECT_EQ(m_areas.ShowResultMenu(click, nullptr), 0); // no results: no menu
    EXPECT_TRUE(shown.empty());
    m_reads.vehicles[5] = {L"Car", L"C-5", L"", L"", L"", L""};
    m_areas.MergeFound({5});
    m_areas.BuildFoundList();
    // The click is on the one found vehicle, so the first item is the track entry, and the chosen
    // command comes back as the result.
    EXPECT_EQ(m_areas.ShowResultMenu(click, nullptr), 32956);
    click.iItem = 1; // below the last row
    EXPECT_EQ(m_areas.ShowResultMenu(click, nullptr), 33287);
    SetPopupMenuResponder({});
    // Two menus for three calls: the call without results did not reach the responder.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], std::vector<PopupMenuItem>{clear});
}

} // namespace fence_search_areas_test
