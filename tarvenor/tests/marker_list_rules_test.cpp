// The marker and region tabs' keys, menus, deletion confirmation and the
// handling of a deletion reply.
#include "tarvenor/fleet/event_pane/pane_tabs.h"
#include "tarvenor/fleet/mapobj/map_marker_list_data.h"
#include "tarvenor/fleet/mapobj/marker_list_rules.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/tests/fleet_fixture.h"

#include "libdeskbase/model/mapobj/map_records.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

#include <string>
#include <vector>

namespace marker_list_rules_test {
namespace {

using namespace marker_list;

TEST(MarkerListRules, Keys)
{
    struct Case {
        int key;
        bool reloading;
        KeyAction action;
    };
    // F5 during a reload gives no command, so a second reload is not started on top of the first,
    // while Delete works in either state. The space bar has no command either and only sets the
    // second member.
    const Case cases[] = {
        {WXK_DELETE, false, {CMD_DELETE_MARKER, false}},
        {WXK_DELETE, true, {CMD_DELETE_MARKER, false}},
        {WXK_F5, false, {CMD_RELOAD_MARKERS, false}},
        {WXK_F5, true, {0, false}},
        {WXK_SPACE, false, {0, true}},
        {WXK_RETURN, false, {0, false}},
        {'A', false, {0, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MarkerListKey(c.key, c.reloading), c.action) << c.key << " " << c.reloading;
}

MenuEntry Cmd(int command, int32_t text) { return {MenuEntry::kCommand, command, text}; }
const MenuEntry kSep{MenuEntry::kSeparator};
const MenuEntry kExp{MenuEntry::kExport};

TEST(MarkerListRules, MarkerMenu)
{
    struct Case {
        bool row;
        bool v7;
        int kind;
        int count;
        std::vector<MenuEntry> entries;
    };
    // Each argument controls its own entries. Without a row only the export and the last command
    // remain, and with a count of 0 the export goes too. The v7 flag adds 32955. Polygon,
    // rectangle and circle get a separator and 33331, which a point or a line does not.
    const Case cases[] = {
        {true, true, MAP_MARKER_POLYGON, 3,
         {Cmd(32957, 69107), Cmd(32955, 69105), kSep, Cmd(33331, 69112), kExp, Cmd(33358, 69128)}},
        {true, false, MAP_MARKER_RECTANGLE, 3, {Cmd(32957, 69107), kSep, Cmd(33331, 69112), kExp, Cmd(33358, 69128)}},
        {true, true, MAP_MARKER_CIRCLE, 1,
         {Cmd(32957, 69107), Cmd(32955, 69105), kSep, Cmd(33331, 69112), kExp, Cmd(33358, 69128)}},
        {true, true, MAP_MARKER_POINT, 2, {Cmd(32957, 69107), Cmd(32955, 69105), kExp, Cmd(33358, 69128)}},
        {true, false, MAP_MARKER_LINE, 2, {Cmd(32957, 69107), kExp, Cmd(33358, 69128)}},
        {false, true, MAP_MARKER_POLYGON, 2, {kExp, Cmd(33358, 69128)}},
        {false, true, 0, 0, {Cmd(33358, 69128)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MarkerMenuEntries(c.row, c.v7, c.kind, c.count), c.entries) << c.row << c.v7 << " kind " << c.kind;
}

TEST(MarkerListRules, RegionMenu)
{
    // The first command is there even with nothing under the cursor. A row adds the separator and
    // 33333, and the export depends only on the count, so a row with count 0 still has none.
    EXPECT_EQ(RegionMenuEntries(false, 0), (std::vector<MenuEntry>{Cmd(33300, 69119)})) << "empty space";
    EXPECT_EQ(RegionMenuEntries(false, 2), (std::vector<MenuEntry>{Cmd(33300, 69119), kExp}));
    EXPECT_EQ(RegionMenuEntries(true, 1), (std::vector<MenuEntry>{Cmd(33300, 69119), kSep, Cmd(33333, 69112), kExp}));
    EXPECT_EQ(RegionMenuEntries(true, 0), (std::vector<MenuEntry>{Cmd(33300, 69119), kSep, Cmd(33333, 69112)}));
}

// Replaces the message box with a responder that records each question and returns a preset
// answer, so the deletion rules run without a window.
class MarkerDeleteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fleet_test::EnsureEnvironment();
        // The responder captures the fixture and reads the answer when it is called, so a test can
        // change its mind between two questions.
        SetMsgTipResponder([this](const std::wstring& text, const std::wstring&, int type) {
            questions.push_back(text);
            EXPECT_EQ(type, kMsgTipQuestion);
            return answer;
        });
        // Row n holds id 41 + n, so a function that returned the row instead of the id would be
        // noticed.
        data.SetIds({41, 42, 43});
    }
    // The responder holds a pointer to this fixture, so it must be removed before the fixture is
    // destroyed, or a later question would call into a dead object.
    void TearDown() override { SetMsgTipResponder({}); }

    CMapMarkerListData data;
    std::vector<std::wstring> questions;
    // 1 accepts the deletion and is the default; the test below uses 2 to refuse it.
    int answer = 1;
};

TEST_F(MarkerDeleteTest, ShiftDeletesWithoutAQuestion)
{
    // The arguments after the list are the row, whether Shift is held, and the number of selected
    // rows. Row 1 is the second entry, hence 42.
    EXPECT_EQ(MarkerIdToDelete(data, 1, true, 1), 42);
    EXPECT_TRUE(questions.empty());
}

TEST_F(MarkerDeleteTest, WithoutShiftTheOperatorIsAsked)
{
    EXPECT_EQ(MarkerIdToDelete(data, 2, false, 1), 43);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find(L"1"), std::wstring::npos) << "the question names the selected rows";
    answer = 2;
    EXPECT_EQ(MarkerIdToDelete(data, 2, false, 1), -1) << "refused";
    // Valid rows are 0 to 2, so 3 is the first one past the end. Shift is held, so the bounds
    // check has to stand apart from the question.
    EXPECT_EQ(MarkerIdToDelete(data, 3, true, 1), -1) << "a row past the list sends nothing";
    EXPECT_EQ(MarkerIdToDelete(data, -1, false, 0), -1) << "nothing selected: no question";
    // Four calls were made but only the accepted one and the refused one asked. The two with an
    // invalid row returned -1 without a question.
    EXPECT_EQ(questions.size(), 2u);
}

TEST(MarkerListRules, DeleteReply)
{
    struct Case {
        bool pending;
        int result;
        int kind;
        DeleteReplyPlan plan;
    };
    // A reply that is not awaited plans nothing, whatever its result. An awaited failure sets only
    // the first member, and a success sets the second. The third follows on success for the kinds
    // that enclose an area: polygon, rectangle and circle.
    const Case cases[] = {
        {false, 0, MAP_MARKER_POLYGON, {false, false, false}}, // late reply: only released
        {false, 5, MAP_MARKER_POLYGON, {false, false, false}},
        {true, 5, MAP_MARKER_POLYGON, {true, false, false}},
        {true, 0, MAP_MARKER_POLYGON, {false, true, true}},
        {true, 0, MAP_MARKER_RECTANGLE, {false, true, true}},
        {true, 0, MAP_MARKER_CIRCLE, {false, true, true}},
        {true, 0, MAP_MARKER_POINT, {false, true, false}},
        {true, 0, MAP_MARKER_LINE, {false, true, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlanDeleteReply(c.pending, c.result, c.kind), c.plan) << c.pending << " " << c.result << " " << c.kind;
}

TEST(MarkerListRules, EveryWaitingDeletionTakesItsOwnReply)
{
    // Only the addresses matter here: three separate variables stand for three replies, and all
    // hold the same value 0, so comparing contents would not tell them apart.
    int first = 0, second = 0, released = 0;
    const std::vector<void*> waiting{&first, &second};
    EXPECT_TRUE(IsPendingDeleteReply(waiting, &first)) << "an earlier deletion still counts";
    EXPECT_TRUE(IsPendingDeleteReply(waiting, &second));
    EXPECT_FALSE(IsPendingDeleteReply(waiting, &released)) << "late";
    EXPECT_FALSE(IsPendingDeleteReply({}, &first));
    EXPECT_FALSE(IsPendingDeleteReply(waiting, nullptr));
}

TEST(MarkerListRules, WhichTabsThePaneCarries)
{
    // Starts from inputs that allow both tabs, so each case below changes a single condition and
    // shows its effect alone. The two edition flags keep their defaults.
    TabInputs all;
    all.markersEnabled = all.privilege611 = all.showRealMap = all.regionsLoaded = all.generation7 = true;
    struct Case {
        const char* what;
        void (*change)(TabInputs&);
        TabPlan plan;
    };
    // The first member of the plan is the marker tab, the second the region tab. Whatever removes
    // the marker tab removes the region tab too, while unloaded regions or an older generation
    // cost only the region tab.
    const Case cases[] = {
        {"all", [](TabInputs&) {}, {true, true}},
        {"markers off", [](TabInputs& i) { i.markersEnabled = false; }, {false, false}},
        {"no privilege 611", [](TabInputs& i) { i.privilege611 = false; }, {false, false}},
        {"no real-time map", [](TabInputs& i) { i.showRealMap = false; }, {false, false}},
        {"edition 17", [](TabInputs& i) { i.edition17 = true; }, {false, false}},
        {"edition 3", [](TabInputs& i) { i.edition3 = true; }, {false, false}},
        {"regions not loaded", [](TabInputs& i) { i.regionsLoaded = false; }, {true, false}},
        {"generation 6", [](TabInputs& i) { i.generation7 = false; }, {true, false}},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one case's change from leaking into the next.
        TabInputs inputs = all;
        c.change(inputs);
        EXPECT_EQ(PlanMapObjectTabs(inputs), c.plan) << c.what;
    }
}

TEST(MarkerListRules, TheMapObjectTabsComeLast)
{
    auto tabs = [](PaneTabPlanInputs inputs) {
        std::vector<PaneTab> out;
        for (const PlannedTab& planned : PlanPaneTabs(inputs))
            out.push_back(planned.tab);
        return out;
    };
    PaneTabPlanInputs inputs;
    inputs.generation7 = inputs.markerTab = inputs.regionTab = true;
    EXPECT_EQ(tabs(inputs), (std::vector<PaneTab>{PaneTab::Vehicle, PaneTab::Alarm, PaneTab::Event, PaneTab::Platform,
                                                  PaneTab::Capture, PaneTab::Marker, PaneTab::Region}));
    // Five tabs come before the marker tab, so it has index 5 and the region tab 6.
    EXPECT_EQ(PlanPaneTabs(inputs)[5].textId, 69100);
    EXPECT_EQ(PlanPaneTabs(inputs)[5].listId, 1047);
    EXPECT_EQ(PlanPaneTabs(inputs)[6].textId, 69120);
    EXPECT_EQ(PlanPaneTabs(inputs)[6].listId, 1048);
    // regionTab is still true here, so the region tab disappears only because the marker tab does.
    inputs.markerTab = false;
    EXPECT_EQ(tabs(inputs).back(), PaneTab::Capture) << "no region tab without the marker tab";
}

TEST(MarkerListRules, TogglesSpeakToBothMaps)
{
    // These two steps go to the real-time map alone and frame a click: 7 comes before the toggle
    // and 12 after it.
    const MapStep deselect{kRealtimeMap, 7}, locate{kRealtimeMap, 12};
    struct Case {
        bool drawn, inModel, click, track;
        std::vector<MapStep> steps;
    };
    // A marker not yet drawn sends 13 and a drawn one 14, to the track map as well if there is
    // such a page. The space bar sends the toggle without the framing steps. A marker gone from
    // the model has no toggle step, but a click still sends 7 and 12.
    const Case cases[] = {
        {false, true, true, true, {deselect, {kRealtimeMap, 13}, {kTrackMap, 13}, locate}},
        {true, true, true, true, {deselect, {kRealtimeMap, 14}, {kTrackMap, 14}, locate}},
        {false, true, false, true, {{kRealtimeMap, 13}, {kTrackMap, 13}}},   // space bar
        {true, true, false, false, {{kRealtimeMap, 14}}},                    // no track page
        {false, false, true, true, {deselect, locate}},                      // gone from the model
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlanMarkerToggle(c.drawn, c.inModel, c.click, c.track), c.steps)
            << c.drawn << c.inModel << c.click << c.track;
    // Regions follow the same pattern with 16 and 17, but have no steps around the toggle.
    EXPECT_EQ(PlanRegionToggle(false, true), (std::vector<MapStep>{{kRealtimeMap, 16}, {kTrackMap, 16}}));
    EXPECT_EQ(PlanRegionToggle(true, false), (std::vector<MapStep>{{kRealtimeMap, 17}}));
}

} // namespace
} // namespace marker_list_rules_test
