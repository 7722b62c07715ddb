// The event pane's rules without a window: the event rows and their pool,
// the tabs and their colours, the sizing rule and layout, the status strip,
// drops, the refresh timing, address requests, pushed alarms and the capture
// tab's count and commands.
#include "base/status_records.h"
#include "tarvenor/app/wiring/wire_events.h"
#include "tarvenor/fleet/event_pane/alarm_tab_rules.h"
#include "tarvenor/fleet/event_pane/capture_tab_rules.h"
#include "controls/window/clipboard_formats.h"
#include "tarvenor/fleet/event_pane/drop_rules.h"
#include "tarvenor/fleet/event_pane/event_row_store.h"
#include "tarvenor/fleet/event_pane/pane_geometry.h"
#include "tarvenor/fleet/event_pane/pane_tabs.h"
#include "tarvenor/fleet/event_pane/refresh_rules.h"
#include "tarvenor/fleet/event_pane/status_strip.h"
#include "tarvenor/video/recording/capture_record_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace event_pane;

// Exercises the pane's decisions as plain functions and small state objects: facts go in, and the
// test compares the decision that the pane would carry out. The event rows need this fixture,
// since their records are drawn from a shared pool and have to return to it, and since one gate is
// shared between row stores. Tabs work in two steps, a plan made from the layout flags and then a
// CPaneTabState rebuilt from it, which tracks the selection and the alert colours. Most of the
// other rules are checked by tables with one case per line.
class EventRowsTest : public ::testing::Test {
protected:
    _tagEventInfo* Event(uint32_t kind, const std::wstring& text)
    {
        _tagEventInfo* event = m_pool.Alloc();
        *event = _tagEventInfo{};
        event->kind = kind;
        event->text = text;
        return event;
    }

    // The pool belongs to the fixture and so outlives the row stores, which are locals of the test
    // bodies and give their records back when destroyed.
    CObjPool<_tagEventInfo> m_pool{1, 1024};
    // The gate starts at 0 and is passed by address, so every store built on it sees the same link
    // history.
    std::atomic<int> m_gate{0};
};

TEST_F(EventRowsTest, The513thEventPushesOutTheOldestAndRecyclesItsRecord)
{
    CEventRowStore rows(m_pool, &m_gate);
    // The first 512 inserts fit, so none of them may report a trim.
    for (int i = 1; i <= 512; ++i)
        EXPECT_FALSE(rows.Insert(Event(EVENT_NOTICE, L"event " + std::to_wstring(i)), true).trimmed);
    ASSERT_EQ(rows.Count(), 512u);
    // Row 0 is the newest, so with 512 rows the oldest is at 511.
    const _tagEventInfo* oldest = rows.At(511);
    EXPECT_EQ(oldest->text, L"event 1");
    _tagEventInfo* last = Event(EVENT_NOTICE, L"event 513");
    // Read after the new event has been drawn, so the expected rise of one comes from the trimmed
    // record alone.
    const size_t freeBefore = m_pool.GetFreeCount();
    const CEventRowStore::InsertResult result = rows.Insert(last, true);
    EXPECT_TRUE(result.shown);
    EXPECT_TRUE(result.trimmed);
    EXPECT_EQ(rows.Count(), 512u);
    EXPECT_EQ(rows.At(0)->text, L"event 513");
    EXPECT_EQ(rows.At(511)->text, L"event 2");
    EXPECT_EQ(m_pool.GetFreeCount(), freeBefore + 1);
    // The next record drawn is the one that went out.
    EXPECT_EQ(m_pool.Alloc(), oldest);
}

TEST_F(EventRowsTest, OnlyTheFirstLinkEventSinceStartGetsARow)
{
    CEventRowStore rows(m_pool, &m_gate);
    EXPECT_TRUE(rows.Insert(Event(EVENT_LINK_LOST, L"lost"), true).shown);
    _tagEventInfo* restored = Event(EVENT_LINK_RESTORED, L"restored");
    _tagEventInfo* lostAgain = Event(EVENT_LINK_LOST, L"lost again");
    // Both events are already drawn here. Each is refused and goes straight back, hence + 2 below.
    const size_t freeBefore = m_pool.GetFreeCount();
    EXPECT_FALSE(rows.Insert(restored, true).shown);
    EXPECT_FALSE(rows.Insert(lostAgain, true).shown);
    EXPECT_EQ(rows.Count(), 1u);
    EXPECT_EQ(m_pool.GetFreeCount(), freeBefore + 2) << "unseen records go back to the pool";
    // A second list (a pane made again) shares the gate.
    CEventRowStore other(m_pool, &m_gate);
    EXPECT_FALSE(other.Insert(Event(EVENT_LINK_RESTORED, L"restored"), true).shown);
    // The gate holds back link events only; a device change still gets its row.
    EXPECT_TRUE(other.Insert(Event(EVENT_DEVICE_CHANGE, L"plain"), true).shown);
}

TEST_F(EventRowsTest, PlatformUserEventsAlertTheEventTabOnlyWhenItIsNotCurrent)
{
    CEventRowStore rows(m_pool, &m_gate);
    // The second argument tells whether the event tab is current. A platform user event asks for
    // the alert when it isn't, while a plain notice never does.
    EXPECT_TRUE(rows.Insert(Event(EVENT_PLATFORM_USER, L"user"), false).alertEventTab);
    EXPECT_FALSE(rows.Insert(Event(EVENT_PLATFORM_USER, L"user"), true).alertEventTab);
    EXPECT_FALSE(rows.Insert(Event(EVENT_NOTICE, L"notice"), false).alertEventTab);
}

TEST_F(EventRowsTest, ClearingAndDestroyingGiveEveryRecordBack)
{
    // The pool may grow while rows are added, so the total is compared with "at least" at the end.
    const size_t total = m_pool.GetTotalCount();
    {
        // The inner scope makes the destructor run before the final check: five records return
        // through Clear, and the last three through destruction.
        CEventRowStore rows(m_pool, &m_gate);
        for (int i = 0; i < 5; ++i)
            rows.Insert(Event(EVENT_NOTICE, L"x"), true);
        rows.Clear();
        EXPECT_EQ(rows.Count(), 0u);
        for (int i = 0; i < 3; ++i)
            rows.Insert(Event(EVENT_NOTICE, L"y"), true);
    }
    // Free equal to total means that no record is still held anywhere.
    EXPECT_EQ(m_pool.GetFreeCount(), m_pool.GetTotalCount());
    EXPECT_GE(m_pool.GetTotalCount(), total);
}

TEST(PaneTabs, PlanFollowsTheLayoutAndTheServerGeneration)
{
    struct Case {
        bool realMap;
        bool v7;
        std::vector<PaneTab> tabs;
    };
    // The real map adds the vehicle tab in front, and v7 adds the platform tab before capture. The
    // other three are in every plan, and their order never changes.
    const Case cases[] = {
        {true, true, {PaneTab::Vehicle, PaneTab::Alarm, PaneTab::Event, PaneTab::Platform, PaneTab::Capture}},
        {true, false, {PaneTab::Vehicle, PaneTab::Alarm, PaneTab::Event, PaneTab::Capture}},
        {false, true, {PaneTab::Alarm, PaneTab::Event, PaneTab::Platform, PaneTab::Capture}},
        {false, false, {PaneTab::Alarm, PaneTab::Event, PaneTab::Capture}},
    };
    for (const Case& c : cases) {
        std::vector<PaneTab> got;
        for (const PlannedTab& planned : PlanPaneTabs({c.realMap, c.v7}))
            got.push_back(planned.tab);
        EXPECT_EQ(got, c.tabs) << c.realMap << c.v7;
        CPaneTabState state;
        state.Rebuild(PlanPaneTabs({c.realMap, c.v7}));
        // IndexOf answers with the position in the plan, or with -1 for a tab the plan lacks, so
        // callers have to be ready for -1.
        EXPECT_EQ(state.IndexOf(PaneTab::Vehicle), c.realMap ? 0 : -1);
        for (PaneTab absent : {PaneTab::Marker, PaneTab::Region, PaneTab::CheckPost})
            EXPECT_EQ(state.IndexOf(absent), -1);
    }
    const std::vector<PlannedTab> plan = PlanPaneTabs({true, true});
    // With both flags set, position 2 is the event tab and position 4 the capture tab; each
    // planned tab brings its own text id and list id.
    EXPECT_EQ(plan[2].textId, 20043);
    EXPECT_EQ(plan[2].listId, 1043);
    EXPECT_EQ(plan[4].textId, 69004);
    EXPECT_EQ(plan[4].listId, 1045);
}

// Alert answers true only when it changes something, so the current tab, an absent tab and a tab
// that is already coloured all give false. Selecting a tab removes its colour, except for the
// vehicle tab, which needs SetNormal.
TEST(PaneTabs, AlertColourComesOffWhenTheTabIsSelected)
{
    CPaneTabState state;
    state.Rebuild(PlanPaneTabs({true, true}));
    state.Select(state.IndexOf(PaneTab::Alarm));
    EXPECT_FALSE(state.Alert(PaneTab::Alarm)) << "the current tab takes no alert";
    EXPECT_FALSE(state.Alert(PaneTab::CheckPost)) << "an absent tab takes no alert";
    for (PaneTab tab : {PaneTab::Event, PaneTab::Platform, PaneTab::Vehicle})
        EXPECT_TRUE(state.Alert(tab));
    EXPECT_FALSE(state.Alert(PaneTab::Event)) << "already alert";
    state.Select(state.IndexOf(PaneTab::Event));
    EXPECT_FALSE(state.IsAlert(PaneTab::Event));
    state.Select(state.IndexOf(PaneTab::Platform));
    EXPECT_FALSE(state.IsAlert(PaneTab::Platform));
    state.Select(state.IndexOf(PaneTab::Vehicle));
    EXPECT_TRUE(state.IsAlert(PaneTab::Vehicle)) << "the vehicle tab keeps its colour";
    state.SetNormal(PaneTab::Vehicle);
    EXPECT_FALSE(state.IsAlert(PaneTab::Vehicle));
}

TEST(CaptureTab, CountFollowsTheMediaListAndNewRowsColourAHiddenTab)
{
    struct Case {
        const char* what;
        bool exists, current;
        int listCount, entryCount;
        bool setCount, alert;
    };
    const Case cases[] = {
        {"same count", true, false, 3, 3, false, false},
        {"rows added, tab hidden", true, false, 1, 3, true, true},
        {"rows added, tab current", true, true, 1, 3, true, false},
        {"rows removed", true, false, 3, 1, true, false},
        {"no capture tab", false, false, 0, 2, false, false},
    };
    for (const Case& c : cases) {
        // The list's count is what the tab shows now and the entry count what it should show. Any
        // difference sets the count, but only growth on a hidden tab asks for the alert: 1 to 3
        // does, 3 to 1 doesn't. Without a capture tab nothing is done.
        const CaptureCountStep step = DecideCaptureCount(c.exists, c.current, c.listCount, c.entryCount);
        EXPECT_EQ(step.setCount, c.setCount) << c.what;
        EXPECT_EQ(step.alert, c.alert) << c.what;
    }
    // The capture tab loses the alert colour when it becomes current.
    CPaneTabState state;
    state.Rebuild(PlanPaneTabs({true, false}));
    state.Select(state.IndexOf(PaneTab::Event));
    EXPECT_TRUE(state.Alert(PaneTab::Capture));
    state.Select(state.IndexOf(PaneTab::Capture));
    EXPECT_FALSE(state.IsAlert(PaneTab::Capture));
}

TEST(CaptureTab, MenuCommandsActOnTheSelectedRow)
{
    CCaptureRecordList list;
    std::vector<std::string> calls;
    CCaptureRecordList::Launcher launcher;
    // The launcher's three hooks are replaced, so no program starts and no notice appears; what
    // would have happened is written to calls in order.
    launcher.findPlayer = [](std::wstring& path) {
        path = L"/opt/player";
        return true;
    };
    launcher.startProgram = [&](const std::string&, const std::vector<std::string>& args) {
        // The file to play is the last argument, so that one is logged.
        calls.push_back("play " + args.back());
        return true;
    };
    launcher.notify = [&](int32_t id) { calls.push_back("notify " + std::to_string(id)); };
    list.SetLauncher(launcher);
    list.SetAlarmActionOpener(
        [&](int vehicle, int type, int) { calls.push_back("alarm " + std::to_string(vehicle) + "/" + std::to_string(type)); });
    CCaptureRecordList::Entry picture;
    picture.vehicleId = 7;
    picture.state = 5; // an alarm snapshot
    picture.fileName = L"/nowhere/p.BMP";
    CCaptureRecordList::Entry writing;
    writing.kind = CCaptureRecordList::kKindRecording;
    writing.state = CCaptureRecordList::kRecordingOpen;
    writing.fileName = L"/nowhere/r.zrec";
    // Copied from the open recording, so the two entries differ in state alone.
    CCaptureRecordList::Entry finished = writing;
    finished.state = CCaptureRecordList::kRecordingFinished;
    list.AddEntry(picture);
    list.AddEntry(writing);
    list.AddEntry(finished);
    wiring::CCaptureListRows rows(list);

    EXPECT_TRUE(RunCaptureCommand(rows, 32861, 2));
    EXPECT_TRUE(RunCaptureCommand(rows, 32859, 0));
    EXPECT_TRUE(RunCaptureCommand(rows, 33395, 0));
    EXPECT_TRUE(RunCaptureCommand(rows, 33395, 1)) << "taken, but a manual recording has no alarm";
    // Four commands leave three calls. Row 2 is played, row 0 ends in notice 27114, and the alarm
    // opens with vehicle 7 and type 5, the latter taken from the picture's state. The fourth
    // command adds nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"play /nowhere/r.zrec", "notify 27114", "alarm 7/5"}));
    // False means that the command wasn't taken here and is left to the caller.
    EXPECT_FALSE(RunCaptureCommand(rows, 33291, 0)) << "export is the pane's";

    EXPECT_TRUE(RunCaptureCommand(rows, 33310, 1));
    EXPECT_EQ(list.GetCount(), 3) << "a recording being written stays";
    EXPECT_TRUE(RunCaptureCommand(rows, 33310, -1));
    EXPECT_EQ(list.GetCount(), 3) << "no row selected";
    // This command needs no row: it removes the picture and the finished recording but keeps the
    // one still being written, so 3 becomes 1.
    EXPECT_TRUE(RunCaptureCommand(rows, 33312, -1));
    ASSERT_EQ(list.GetCount(), 1);
    CCaptureRecordList::Entry kept;
    ASSERT_TRUE(list.GetEntry(0, kept));
    EXPECT_EQ(kept.kind, CCaptureRecordList::kKindRecording);
    EXPECT_EQ(kept.state, CCaptureRecordList::kRecordingOpen);
}

TEST(PaneGeometry, OnlyTheTopEdgeMovesAndWithinTheLimits)
{
    // The bottom edge at 840 stays fixed in every case, so a new top alone sets the height.
    const PaneRect last{0, 600, 1000, 840}; // height 240
    struct Case {
        SizingEdge edge;
        PaneRect proposed;
        PaneRect expected;
    };
    // The result takes left, right and bottom from the last rectangle and only the top from the
    // proposal, and that only when the dragged edge includes the top. The height is then held
    // between 180 and 500: the top stops at 840 - 500 = 340 or at 840 - 180 = 660.
    const Case cases[] = {
        {SizingEdge::Top, {0, 500, 1000, 840}, {0, 500, 1000, 840}},
        {SizingEdge::Top, {0, 100, 1000, 840}, {0, 340, 1000, 840}},  // 740 high: stops at 500
        {SizingEdge::Top, {0, 800, 1000, 840}, {0, 660, 1000, 840}},  // 40 high: stops at 180
        {SizingEdge::TopLeft, {-50, 400, 1000, 840}, {0, 400, 1000, 840}},
        {SizingEdge::TopRight, {0, 400, 1200, 840}, {0, 400, 1000, 840}},
        {SizingEdge::Bottom, {0, 600, 1000, 900}, {0, 600, 1000, 840}},
        {SizingEdge::Left, {-100, 600, 1000, 840}, {0, 600, 1000, 840}},
        {SizingEdge::BottomRight, {0, 600, 1300, 990}, {0, 600, 1000, 840}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplySizingRule(c.edge, c.proposed, last, kDefaultMinHeight, kDefaultMaxHeight), c.expected)
            << static_cast<int>(c.edge) << " top " << c.proposed.top;
}

TEST(PaneGeometry, StripAndTabsTakeTheirBands)
{
    const PaneLayout withStrip = LayoutPane(800, 240, true);
    EXPECT_TRUE(withStrip.hasStrip);
    EXPECT_EQ(withStrip.strip, (PaneRect{3, 8, 790, 24}));
    // The tabs reach one unit past each side, from -1 to 801 for a width of 800. The strip moves
    // their top from 6 to 28.
    EXPECT_EQ(withStrip.tabs, (PaneRect{-1, 28, 801, 240}));
    const PaneLayout plain = LayoutPane(800, 240, false);
    EXPECT_FALSE(plain.hasStrip);
    EXPECT_EQ(plain.tabs, (PaneRect{-1, 6, 801, 240}));
}

TEST(StatusStrip, ItemsCountTheListByClassInTheirColours)
{
    StripInputs inputs;
    inputs.rowTotal = 40;
    // Counters as the real-time list keeps them: classes 0, 1, 3, 9, 10, 2, 11.
    inputs.counts = {11, 12, 13, 19, 20, 12 + 10, 0};
    inputs.ioNameEnabled = true;
    inputs.ioName = L"Door";
    const auto text = [](int id) { return L"T" + std::to_wstring(id); };

    struct Expected {
        std::wstring text;
        COLORREF colour;
        int gap;
    };
    const std::vector<Expected> all = {
        {L"T10025:40", MakeColorRef(0, 0, 0), 0},       {L"T20012:11", MakeColorRef(0, 153, 0), 10},
        {L"T19994:12", MakeColorRef(128, 128, 128), 10}, {L"T19993:22", MakeColorRef(255, 0, 0), 10},
        {L"T19992:13", MakeColorRef(0, 0, 128), 10},     {L"T19985:19", MakeColorRef(141, 152, 16), 10},
        {L"T19984:20", MakeColorRef(237, 35, 235), 10},  {L"Door", MakeColorRef(30, 201, 255), 5},
    };
    // The indices name the entries of all that should remain, in order. A failed ASSERT leaves
    // only this lambda, so the later variants are still checked.
    const auto check = [&](const StripInputs& in, const std::vector<size_t>& indices) {
        const std::vector<StripItem> items = StatusStripItems(in, text);
        ASSERT_EQ(items.size(), indices.size());
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].text, all[indices[i]].text);
            EXPECT_EQ(items[i].colour, all[indices[i]].colour) << i;
            EXPECT_EQ(items[i].gapBefore, all[indices[i]].gap) << i;
        }
    };
    check(inputs, {0, 1, 2, 3, 4, 5, 6, 7});
    StripInputs edition3 = inputs;
    edition3.edition3 = true;
    // Edition 3 keeps the total and the first two classes, and drops even the name, although it is
    // enabled.
    check(edition3, {0, 1, 2});
    StripInputs edition12 = inputs;
    edition12.edition12 = true;
    // Edition 12 leaves out entries 4 and 5, the counts 13 and 19, and keeps the name at the end.
    check(edition12, {0, 1, 2, 3, 6, 7});
    StripInputs noIoName = inputs;
    noIoName.ioNameEnabled = false;
    check(noIoName, {0, 1, 2, 3, 4, 5, 6});
    // An enabled but empty name adds no item either.
    noIoName.ioNameEnabled = true;
    noIoName.ioName.clear();
    check(noIoName, {0, 1, 2, 3, 4, 5, 6});
}

// Lays the values out as consecutive 4-byte integers in the machine's own byte order, the form in
// which drag data is read.
std::vector<uint8_t> Ints(std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> bytes(values.size() * 4);
    size_t at = 0;
    for (int32_t value : values) {
        std::memcpy(bytes.data() + at, &value, 4);
        at += 4;
    }
    return bytes;
}

TEST(DropRules, DropsAddToTheRealTimeListOnlyOnTheVehicleTab)
{
    struct Case {
        const char* what;
        DropFormat format;
        std::vector<uint8_t> data;
        bool vehicleTab;
        int answer;
        std::optional<RealListRequest> request;
    };
    // A node drop passes its two integers on in order, while the channel drop {42, 3} has to
    // become the request {3, 42}. An unknown node kind is still answered with 1 but makes no
    // request. Two integers need eight bytes: anything shorter is refused, and anything beyond
    // them is ignored.
    const Case cases[] = {
        {"channel", DropFormat::DeviceChannel, Ints({42, 3}), true, 1, RealListRequest{3, 42}},
        {"group node", DropFormat::DeviceNode, Ints({2, 7}), true, 1, RealListRequest{2, 7}},
        {"vehicle node", DropFormat::DeviceNode, Ints({3, 8}), true, 1, RealListRequest{3, 8}},
        {"all node", DropFormat::DeviceNode, Ints({1, 0}), true, 1, RealListRequest{1, 0}},
        {"list node", DropFormat::DeviceNode, Ints({4, 9}), true, 1, RealListRequest{4, 9}},
        {"node kind 5", DropFormat::DeviceNode, Ints({5, 9}), true, 1, std::nullopt},
        {"node kind 0", DropFormat::DeviceNode, Ints({0, 9}), true, 1, std::nullopt},
        {"alarm tab current", DropFormat::DeviceNode, Ints({3, 8}), false, 0, std::nullopt},
        {"other data", DropFormat::None, Ints({3, 8}), true, 0, std::nullopt},
        {"longer data", DropFormat::DeviceChannel, Ints({42, 3, 99}), true, 1, RealListRequest{3, 42}},
        // Data shorter than both ints are not read.
        {"channel, one int", DropFormat::DeviceChannel, Ints({42}), true, 0, std::nullopt},
        {"node, one int", DropFormat::DeviceNode, Ints({3}), true, 0, std::nullopt},
        {"node, seven bytes", DropFormat::DeviceNode, {3, 0, 0, 0, 8, 0, 0}, true, 0, std::nullopt},
        {"empty", DropFormat::DeviceNode, {}, true, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        // A copy of exactly the given size, so a read past it is caught by the sanitizer.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[c.data.size()]);
        // An empty vector may return a null pointer, which must not be handed to memcpy even for
        // zero bytes.
        if (!c.data.empty())
            std::memcpy(exact.get(), c.data.data(), c.data.size());
        const DropOutcome outcome = DecideDrop(c.format, exact.get(), c.data.size(), c.vehicleTab);
        EXPECT_EQ(outcome.answer, c.answer) << c.what;
        EXPECT_EQ(outcome.request, c.request) << c.what;
    }
    // The effect depends on the format alone and knows nothing of the current tab, so a drag can
    // show 1 where the drop itself is answered with 0.
    EXPECT_EQ(DragOverEffect(DropFormat::DeviceChannel), 1);
    EXPECT_EQ(DragOverEffect(DropFormat::DeviceNode), 1);
    EXPECT_EQ(DragOverEffect(DropFormat::None), 0);
}

TEST(DropRules, FormatNamesKeepOneNumberEach)
{
    const uint32_t node = RegisterClipboardFormat(kDeviceNodeFormat);
    const uint32_t channel = RegisterClipboardFormat(kDeviceChannelFormat);
    // Registered clipboard formats start at 0xC000, above the predefined ones.
    EXPECT_GE(node, 0xC000u);
    EXPECT_NE(node, channel);
    // Spelling the name out pins the constant's text: the same name must give the same number
    // again.
    EXPECT_EQ(RegisterClipboardFormat("V_DEV_NODE_DRAG"), node);
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
    EXPECT_EQ(ClipboardDataFormat(node), ClipboardDataFormat(node));
    EXPECT_NE(ClipboardDataFormat(node), ClipboardDataFormat(channel));
    // The device tree drags under the very numbers the pane takes, whichever
    // side names a format first.
    EXPECT_EQ(devpane::RegisterDragFormat("V_DEV_TEST_FIRST_BY_TREE"),
              static_cast<int32_t>(RegisterClipboardFormat("V_DEV_TEST_FIRST_BY_TREE")));
    EXPECT_EQ(devpane::MakeChannelDrag(1, 0).format, static_cast<int32_t>(channel));
}

TEST(RefreshRules, VehicleRefreshWaitsForItsInterval)
{
    struct Case {
        uint32_t interval, last, now;
        bool due;
    };
    // The elapsed time is an unsigned difference, so it survives the wrap of the counter: 0x388 -
    // 0xFFFFF000 is 0x1388, or 5000, which is due, while 0x10 gives 0x1010, or 4112, which isn't.
    // Exactly the interval already counts as due.
    const Case cases[] = {
        {0, 0, 100000, false},       // setting 0: never
        {5000, 1000, 2000, false},   // timer 1 fires every second in between
        {5000, 1000, 5999, false},
        {5000, 1000, 6000, true},
        {5000, 0xFFFFF000u, 0x00000388u, true},  // across the tick counter's wrap
        {5000, 0xFFFFF000u, 0x00000010u, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsVehicleRefreshDue(c.interval, c.last, c.now), c.due) << c.interval << " " << c.now;
}

TEST(RefreshRules, AddressIsAskedUnlessRunningOrAlreadyFoundForThatPosition)
{
    struct Case {
        AddressFacts facts;
        bool ask;
    };
    // The facts stand in the order parsing, parsedOk, samePosition. A running request blocks a new
    // one; otherwise only a found address for an unchanged position does.
    const Case cases[] = {
        {{false, false, false}, true},
        {{true, false, false}, false},  // being parsed
        {{false, true, true}, false},   // same position, found
        {{false, false, true}, true},   // same position, not found last time
        {{false, true, false}, true},   // moved
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShouldRequestAddress(c.facts), c.ask)
            << c.facts.parsing << c.facts.parsedOk << c.facts.samePosition;
}

TEST(AlarmTabRules, AlarmsColourTheTabExceptOnlineAndOffline)
{
    _tagGPSVehicleAlarm alarm{};
    std::strcpy(alarm.szAlarmId, "A-1");
    struct Case {
        int type;
        bool shielded;
        bool current;
        bool add;
        // Three answers are kept apart: true, false, and no value at all, which types 17 and 67
        // and a shielded alarm give.
        std::optional<bool> alert;
    };
    const Case cases[] = {
        {11, false, false, true, true},
        {11, false, true, true, false},
        {17, false, false, true, std::nullopt},
        {67, false, false, true, std::nullopt},
        {11, true, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        alarm.sAlarmType = static_cast<int16_t>(c.type);
        const AlarmAddDecision d = DecideAlarmAdd(&alarm, c.shielded, c.current, 3);
        EXPECT_EQ(d.add, c.add) << c.type;
        EXPECT_EQ(d.alertTab, c.alert) << c.type << c.current;
    }
    // An alarm without an id is not added, although the same type with an id was.
    _tagGPSVehicleAlarm noId{};
    noId.sAlarmType = 11;
    EXPECT_FALSE(DecideAlarmAdd(&noId, false, false, 3).add);
    // With no alarm given, the last argument decides: 0 answers false, while 2 gives no value.
    EXPECT_EQ(DecideAlarmAdd(nullptr, false, false, 0).alertTab, std::optional<bool>(false));
    EXPECT_EQ(DecideAlarmAdd(nullptr, false, false, 2).alertTab, std::nullopt);
}

} // namespace
