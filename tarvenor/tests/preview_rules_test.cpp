// The preview pane's rules: tab text, tooltip and colour from a page's
// counts, its pages and tab changes, opening a vehicle's video with the
// cover prompt, and the capture hot key.
#include "tarvenor/video/preview/capture_hot_key.h"
#include "tarvenor/video/preview/open_device_video.h"
#include "tarvenor/video/preview/preview_pages.h"
#include "tarvenor/video/preview/preview_tab_rules.h"
#include "tarvenor/video/preview/video_cover_tip_rules.h"

#include "tarvenor/shell/messages/main_messages.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/tests/device_tree_env.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace preview_rules_test {

// Stands in for the text table, so an expected string such as "T16146:3" shows which text id was
// asked for.
std::wstring FakeText(int id) { return L"T" + std::to_wstring(id); }

// Keeps the counts consistent with each other: the unflagged cells are live minus flagged, and
// active is the sum of all sorts. Flagged cells are part of live, so Counts(3, 1, 1, 0) has 4
// active cells, not 5.
view_grid::CellCounts Counts(int live, int flagged, int polling, int pictures, int other = 0)
{
    view_grid::CellCounts counts;
    counts.live = live;
    counts.liveFlagged = flagged;
    counts.liveUnflagged = live - flagged;
    counts.polling = polling;
    counts.pictures = pictures;
    counts.active = live + polling + pictures + other;
    // With nothing active the colour is an arbitrary one, so a test can tell that it was carried
    // over to the tab.
    counts.tabColour = counts.active ? view_grid::kActiveTabColour : 0xABCDEFu;
    return counts;
}

// The bracket in the tab text holds the active count and is left out at zero, when the tooltip is
// just the page number. Otherwise the tooltip has one line for each sort that is present: 3 live
// with 1 flagged and 1 polling gives a live line with the flagged part in brackets, then a polling
// line.
TEST(PreviewTabs, TextTooltipAndColour)
{
    struct Case {
        int page;
        view_grid::CellCounts counts;
        preview_tabs::PageTab tab;
    };
    const Case cases[] = {
        {3, Counts(0, 0, 0, 0), {L"3", L"3", 0xABCDEFu}},
        {2, Counts(3, 1, 1, 0), {L"2(4)", L"T16146:3(T39690:1)\nT16147:1", 0x00FF901Eu}},
        {1, Counts(2, 0, 0, 0), {L"1(2)", L"T16146:2", 0x00FF901Eu}},
        {12, Counts(0, 0, 2, 5), {L"12(7)", L"T16147:2\nT16148:5", 0x00FF901Eu}},
        // Active cells that are neither live, polling nor pictures keep the tooltip.
        {4, Counts(0, 0, 0, 0, 1), {L"4(1)", std::nullopt, 0x00FF901Eu}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(preview_tabs::TabOf(c.page, c.counts, &FakeText), c.tab);
    }
}

TEST(PreviewPages, CountInitialTabAndCountChanges)
{
    // The page count is held between 1 and 12, so 0 becomes 1 and 13 becomes 12.
    EXPECT_EQ(preview_pages::PageCountOf(4), 4);
    EXPECT_EQ(preview_pages::PageCountOf(0), 1);
    EXPECT_EQ(preview_pages::PageCountOf(13), 12);
    // Tabs count from 0: with 4 pages, 3 is the last valid tab, and 4 or -1 falls back to the
    // first.
    EXPECT_EQ(preview_pages::InitialTab(3, 4), 3);
    EXPECT_EQ(preview_pages::InitialTab(4, 4), 0);
    EXPECT_EQ(preview_pages::InitialTab(-1, 4), 0);

    using Plan = preview_pages::PageCountPlan;
    // A plan holds how many pages to remove and the 1-based numbers of those to add. Going from 4
    // to 1 removes 3; going from 11 to 20 is first cut to 12 and adds page 12 alone.
    EXPECT_EQ(preview_pages::PlanPageCount(4, 4), Plan{});
    EXPECT_EQ(preview_pages::PlanPageCount(4, 6), (Plan{0, {5, 6}}));
    EXPECT_EQ(preview_pages::PlanPageCount(4, 1), (Plan{3, {}}));
    EXPECT_EQ(preview_pages::PlanPageCount(11, 20), (Plan{0, {12}}));
}

TEST(PreviewPages, TabChangeFollowsTheLastSplitAndOpensPendingPages)
{
    using Switch = preview_pages::TabSwitch;
    // The layout, 3, is handed back because it differs from the 4 in the third argument; when both
    // are 4, as in the next check, there is nothing to switch.
    EXPECT_EQ(preview_pages::OnTabChange(2, 3, 4, false), (Switch{2, 3, false}));
    EXPECT_EQ(preview_pages::OnTabChange(1, 4, 4, true), (Switch{1, std::nullopt, true}));
    EXPECT_EQ(preview_pages::OnTabChange(1, 5, 4, false), (Switch{1, std::nullopt, false})); // no layout
    // Every page is marked except the one at index 1, which was passed in.
    EXPECT_EQ(preview_pages::OpenAllMarks(4, 1), (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(preview_pages::SelectedPage(false, 0, 4), std::nullopt);
    EXPECT_EQ(preview_pages::SelectedPage(true, 2, 4), 2);
    EXPECT_EQ(preview_pages::SelectedPage(true, -1, 4), std::nullopt);
}

// The pane as OpenDeviceVideo sees it: cells of the current page by
// channel, and a log of what was done.
struct FakeHost : preview_open::IOpenDeviceVideoHost {
    // Returns 0 for a channel that is not shown, which cannot clash with a cell because cells
    // count from 1. Lookups are not logged, so the expected logs hold just the visible actions and
    // the online check.
    int FindOpenChannel(int, int channel, int) override
    {
        const auto it = shown.find(channel);
        return it == shown.end() ? 0 : it->second;
    }
    // Each success uses up one free cell, so a test sets freeCells to choose where a batch runs
    // out. Refusals are logged too, which shows that the caller did try.
    bool OpenInFreeCell(int, int channel, int, int batchIndex) override
    {
        if (freeCells == 0) {
            log.push_back("full " + std::to_string(channel));
            return false;
        }
        --freeCells;
        log.push_back("free " + std::to_string(channel) + "/" + std::to_string(batchIndex));
        return true;
    }
    void OpenInFocusCell(int, int channel, int) override { log.push_back("focus " + std::to_string(channel)); }
    void ShowChannelShown(int cellNumber) override { log.push_back("16047 " + std::to_string(cellNumber)); }
    void WarnPrivilege() override { log.push_back("621"); }
    bool CheckVideoDeviceOnline(int) override
    {
        // Logged whatever the answer, so an empty log proves that a refusal came before the device
        // was asked.
        log.push_back("online");
        return online;
    }
    bool AskCover() override
    {
        log.push_back("ask");
        return coverOk;
    }

    std::map<int, int> shown; // channel -> 1-based cell number
    int freeCells = 4;
    bool online = true;
    bool coverOk = true;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// A known vehicle, not in arrears, with a video device: the facts that let an opening go ahead,
// leaving the channel count to the test.
preview_open::VehicleFacts Vehicle(int channels)
{
    return {true, false, true, channels};
}

// Channel -1 means all of them, 0 to 7 here. Channel 1 is already shown and is passed over without
// a message, and it takes no batch index, so channel 2 gets index 1. Channels 5 to 7 are still
// tried after the cells run out, and no cover prompt appears although the prompt is switched on.
TEST(PreviewOpenDeviceVideo, AllChannelsFillFreeCellsAndSkipTheRest)
{
    FakeHost host;
    host.shown[1] = 2;
    const preview_open::OpenResult result =
        preview_open::OpenDeviceVideo(host, 7, -1, 0, Vehicle(8), {true, true, false});
    EXPECT_EQ(result.opened, 4);
    EXPECT_EQ(host.log, (Log{"online", "free 0/0", "free 2/1", "free 3/2", "free 4/3", "full 5", "full 6",
                             "full 7"}));
}

// The steps run in a fixed order: a channel already shown is pointed out, then a free cell is
// tried, and only then does covering come into question. While the prompt is on, its answer
// decides and the stored choice is ignored, as "asks, cancel" shows with cover set; with the
// prompt off, the stored choice decides alone. A single channel carries batch index -1.
TEST(PreviewOpenDeviceVideo, OneChannelShownFreeOrCovered)
{
    struct Case {
        const char* name;
        int shownCell;
        int freeCells;
        bool coverTip;
        bool cover;
        bool coverOk;
        Log log;
    };
    const Case cases[] = {
        {"already shown", 5, 4, true, false, true, {"online", "16047 5"}},
        {"free cell", 0, 4, true, false, true, {"online", "free 2/-1"}},
        {"asks, OK", 0, 0, true, false, true, {"online", "full 2", "ask", "focus 2"}},
        {"asks, cancel", 0, 0, true, true, false, {"online", "full 2", "ask"}},
        {"replaces without asking", 0, 0, false, true, true, {"online", "full 2", "focus 2"}},
        {"never replaces", 0, 0, false, false, true, {"online", "full 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        // A shownCell of 0 means not shown, so no entry is made.
        if (c.shownCell)
            host.shown[2] = c.shownCell;
        host.freeCells = c.freeCells;
        host.coverOk = c.coverOk;
        preview_open::OpenDeviceVideo(host, 7, 2, 1, Vehicle(4), {true, c.coverTip, c.cover});
        EXPECT_EQ(host.log, c.log);
    }
}

// An unknown vehicle or one in arrears is refused silently. Missing privilege warns with 621 only
// if the vehicle has both a video device and a channel, that is, if there was something to open.
// The online check comes last, so its entry appears only for the offline case.
TEST(PreviewOpenDeviceVideo, RefusalsOpenNothing)
{
    struct Case {
        const char* name;
        preview_open::VehicleFacts vehicle;
        bool privilege;
        bool online;
        Log log;
    };
    const Case cases[] = {
        {"unknown vehicle", {false, false, true, 4}, true, true, {}},
        {"no privilege", {true, false, true, 4}, false, true, {"621"}},
        {"no privilege, no video device", {true, false, false, 4}, false, true, {}},
        {"no privilege, no channel", {true, false, true, 0}, false, true, {}},
        {"in arrears", {true, true, true, 4}, true, true, {}},
        {"offline", {true, false, true, 4}, true, false, {"online"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        host.online = c.online;
        const preview_open::OpenResult result =
            preview_open::OpenDeviceVideo(host, 7, -1, 0, c.vehicle, {c.privilege, true, false});
        EXPECT_EQ(result.opened, 0);
        EXPECT_EQ(host.log, c.log);
    }
}

// The second argument is the no-longer-prompt tick and the first is the answer. With the tick, the
// prompt is switched off and the answer becomes the stored choice, so a ticked cancel gives {0,
// 0}: later openings neither ask nor cover. Without it nothing is to be stored.
TEST(PreviewCoverTip, NoLongerPromptStoresTheAnswer)
{
    using video_cover_tip::CoverSettings;
    EXPECT_EQ(video_cover_tip::SettingsAfterCoverTip(true, true), (CoverSettings{0, 1}));
    EXPECT_EQ(video_cover_tip::SettingsAfterCoverTip(false, true), (CoverSettings{0, 0}));
    EXPECT_EQ(video_cover_tip::SettingsAfterCoverTip(true, false), std::nullopt);
    EXPECT_EQ(video_cover_tip::SettingsAfterCoverTip(false, false), std::nullopt);
}

TEST(PreviewCaptureHotKey, DefaultKeyOnceAndStoredKeyWins)
{
    device_tree_env::StartSession(L"capturekey");
    // Emptying the stored entry makes the set-up fall back to its default key; a key left there
    // would win.
    CStaticObject<CConfigPelquinINI>::GetInstance()->WriteIniStrEx(INI_ID_HOTKEY, 4097, L"");
    CHotKeyMgr manager;
    ASSERT_EQ(preview_hot_key::SetUpCaptureHotKey(manager, 42), 0);
    std::optional<CHotKeyItem> item = manager.FindItem(4097);
    ASSERT_TRUE(item);
    // Ctrl+R, off until the operator switches it on: a plain active R
    // would take every R typed anywhere in the program.
    EXPECT_EQ(item->virtualKey, 82);
    EXPECT_TRUE(item->Matches(82, true, false, false));
    EXPECT_EQ(item->target, 42u);
    EXPECT_EQ(item->message, mainmsg::WM_COMMAND);
    EXPECT_EQ(item->wParam, 32820u);
    EXPECT_FALSE(item->IsActive());
    // An id that is already registered is refused with -1, and its target stays 42 instead of
    // becoming 43.
    EXPECT_EQ(preview_hot_key::SetUpCaptureHotKey(manager, 43), -1); // kept as it was
    EXPECT_EQ(manager.FindItem(4097)->target, 42u);

    // The old item has to go first, or the set-up would return -1 again without taking up the
    // stored key.
    manager.RemoveAll();
    // Shift is the first flag here but the last one in Matches, where Ctrl comes first.
    ASSERT_TRUE(CHotKeyMgr::SaveKeyToIni(4097, true, false, 70, 1)); // Shift+F, active
    ASSERT_EQ(preview_hot_key::SetUpCaptureHotKey(manager, 42), 0);
    // The item is a copy, so it must be fetched again to see the new registration.
    item = manager.FindItem(4097);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->virtualKey, 70);
    EXPECT_TRUE(item->Matches(70, false, false, true));
    EXPECT_TRUE(item->IsActive());
    CStaticObject<CConfigPelquinINI>::GetInstance()->WriteIniStrEx(INI_ID_HOTKEY, 4097, L"");
}

} // namespace preview_rules_test
