// What the settings windows change reaches the video windows a real main
// window holds, through the program's own connections: the video and
// parameters pages' Save re-apply the aspect, play priority and title bars
// to every open video page (preview, record playback, polling), the
// customisation tool's title, page-count and cell-layout items act on the
// preview at once and its location, left-width and snapshot-button items on
// the record page and the snapshot window, and its colour page shows the
// preview again and re-colours the track and record playback controls. The
// event-menu switch adds and removes the event pane's check-post tab, the
// map page's speed unit reaches the track page's distance label, and the
// edition page's layout restart starts the record page again.
#include "base/module_path.h"
#include "controls/base/language.h"
#include "controls/skin/cx_text_button.h"
#include "controls/sliders/pro_slider_ctrl.h"
#include "controls/window/messaging.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/user_privileges.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/work_area/dlg_main.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/event_pane/pane_tabs.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/settings/custom/dlg_custom.h"
#include "tarvenor/shell/settings/custom/dlg_custom_config.h"
#include "tarvenor/shell/settings/custom/dlg_custom_style_color.h"
#include "tarvenor/shell/settings/custom/dlg_custom_version.h"
#include "tarvenor/shell/settings/custom/style_color_property.h"
#include "tarvenor/shell/settings/dlg_sys_ctrl_max.h"
#include "tarvenor/shell/settings/dlg_sys_map.h"
#include "tarvenor/shell/settings/dlg_system_set_max.h"
#include "tarvenor/shell/settings/dlg_sys_param.h"
#include "tarvenor/shell/settings/dlg_sys_video.h"
#include "tarvenor/tests/device_tree_env.h"
#include "tarvenor/track/control/dlg_pane_track_back_control.h"
#include "tarvenor/track/page/dlg_pane_track_new.h"
#include "tarvenor/video/cells/pv_frame_wnd.h"
#include "tarvenor/video/cells/pv_view_wnd.h"
#include "tarvenor/video/grid/dlg_pane_view.h"
#include "tarvenor/video/grid/toolbar_layout.h"
#include "tarvenor/video/polling/dlg_polling.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"
#include "tarvenor/video/records/playback/dlg_rec_playback.h"
#include "tarvenor/video/records/playback/dlg_rec_playback_control.h"
#include "tarvenor/video/records/search_page/dlg_rec_search.h"
#include "tarvenor/video/records/search_page/dlg_rec_search_condition.h"
#include "tarvenor/video/snapshots/dlg_snapshot.h"
#include "tarvenor/video/snapshots/snapshot_windows.h"

#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/choice.h>
#include <wx/propgrid/propgrid.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

namespace settings_reapply_window_test {

using window_test::ClickAt;
using window_test::Pump;
using window_test::WaitUntil;

// The one settings store of the process, shared by the tests and the program's windows. The tests
// write it directly to stage a value, which by itself moves no window, and read it back to see
// what a page saved. A value left changed would carry over into the next test, so an id written
// here has to be among those the fixture saves and puts back.
CConfigPelquinINI& Store() { return *CStaticObject<CConfigPelquinINI>::GetInstance(); }

// The first window of class T below window, depth first.
template <class T>
T* FindBelow(wxWindow* window)
{
    // A child is tested before its own descendants, and a whole branch is searched before the next
    // sibling. The starting window itself is not a candidate, and it must not be null.
    for (wxWindow* child : window->GetChildren()) {
        if (auto* found = dynamic_cast<T*>(child))
            return found;
        if (T* found = FindBelow<T>(child))
            return found;
    }
    // Null means that no descendant has the type, so callers check the result before using it.
    return nullptr;
}

// Gives each test a session, a theme and known settings, and puts the shared singletons back
// afterwards. SetUp builds no window: a test first stages the settings its windows read while
// being built, then calls OpenMain, and only after that the helpers that need m_main. The expected
// effects are seen on the main window's own pages, not on the settings page that caused them.
class SettingsReapplyWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_tree_env::StartSession(L"operator");
        SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        CLayoutMgr& layout = *CStaticObject<CLayoutMgr>::GetInstance();
        // Read before the next line overwrites it, since the layout manager outlives the test.
        m_savedLayout = {layout.GetCurLayoutType(), layout.GetCurLayoutSubType()};
        layout.SetCurLayoutType(0, 0);
        // The ids the tests write, read before the defaults below replace them. A test that
        // changes a further setting has to add its id here, or TearDown will not restore it.
        for (int id : {INI_ID_IS_SHOW_VIWE_TITLE, INI_ID_CLIENT_LAYOUT_PANE_VIEW_MAX, INI_ID_DEV_LOG_OPEN_LOG,
                       INI_ID_REC_SEARCH_HIDE, INI_ID_GPS_UPDATE_TIME, INI_ID_UI_LEFT_WIDTH, INI_ID_SNAPSHOT_CTRL_BTN,
                       INI_ID_IS_SHOW_DEV_FLIP, INI_ID_EVENT_MENU, INI_ID_SPEEDUNIT, INI_ID_VIEWSIZE})
            m_saved.emplace_back(id, Store().ReadIniInt(id));
        // Titles start switched on because PrepareCells asserts the layout with a title. Switching
        // them off is then a visible change.
        Store().UpdateIniInt(INI_ID_IS_SHOW_VIWE_TITLE, 1);
        // Four preview pages to begin with: the customisation test grows them to six, and the
        // aspect test needs at least a second one.
        Store().UpdateIniInt(INI_ID_CLIENT_LAYOUT_PANE_VIEW_MAX, 4);
        Store().UpdateIniInt(INI_ID_GPS_UPDATE_TIME, 5000);
        // Message prompts are answered with 1 from code, as there is nobody to press a button in
        // them.
        SetMsgTipResponder([](const std::wstring&, const std::wstring&, int) { return 1; });
        m_savedServer = CStaticObject<CSvrVer>::GetInstance()->GetSvrVer();
    }
    void TearDown() override
    {
        SetMsgTipResponder({});
        // Null when a test ended before OpenMain. Destroying a top-level window only queues its
        // deletion, so the pump that follows lets it go while the test's settings and theme are
        // still in place.
        if (m_main)
            m_main->Destroy();
        Pump(30);
        // Done after the window has gone, so the restored values do not meet windows that were
        // built on the test's values.
        for (const auto& [id, value] : m_saved)
            Store().UpdateIniInt(id, value);
        SetActiveTheme(nullptr);
        CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(0);
        CStaticObject<CLayoutMgr>::GetInstance()->SetCurLayoutType(m_savedLayout.first, m_savedLayout.second);
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(m_savedServer);
        // Entries are written back in the order they were recorded. A test should therefore change
        // a colour id once: a second entry would hold the first change's colour and be written
        // last.
        for (const auto& [id, colour] : m_savedColours)
            CStaticObject<CUIManager>::GetInstance()->SetUIColor(id, colour);
    }

    // The customisation tool of the main window, and a grid change on one of its pages.
    CDlgCustom* OpenTool()
    {
        m_main->OpenCustomisationTool();
        auto* tool = dynamic_cast<CDlgCustom*>(m_main->GetCustomisationTool());
        // A failed expectation is recorded but does not end the test, so null can still be
        // returned.
        EXPECT_NE(tool, nullptr);
        return tool;
    }
    // ChangePropertyValue runs the validation and sends the change event as an edit by the user
    // would, which merely setting the value would not do. The assertions leave only this function,
    // so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
    static void ChangeItem(wxPropertyGrid* grid, wxPGProperty* item, wxVariant value)
    {
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(grid->ChangePropertyValue(item, value)) << item->GetLabel();
    }
    // A colour typed on the colour page as red, green and blue digits.
    void ChangeColour(CDlgCustomStyleColor* colours, int id, const char* digits)
    {
        // The old colour has to be read before the change below, because TearDown restores from
        // this list.
        m_savedColours.emplace_back(id, CStaticObject<CUIManager>::GetInstance()->GetUIColorEx(id));
        ChangeItem(colours->GetGrid(), colours->FindColor(id), wxVariant(wxString(digits)));
    }
    static void UseEnglishTexts()
    {
        // Four steps up from this source file: window, tests, tarvenor, then the folder that holds
        // tarvenor. The path is fixed when the file is compiled, so the source tree must still be
        // in that place when the test runs.
        const std::filesystem::path root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
        CLanguage::GetInstance()->SetLanguageFile((root / "dist/Language/english").wstring());
    }

    // Settings that the windows read while being built must be written before this call. The
    // window is kept in m_main, which the other helpers use and TearDown destroys.
    CMelbrantDlg* OpenMain()
    {
        m_main = new CMelbrantDlg(nullptr);
        // The permanent children include the pages the tests ask for, so they are created before
        // the window is sized and shown.
        EXPECT_TRUE(m_main->CreatePermanentChildren());
        m_main->SetSize(20, 20, 1000, 700);
        m_main->Show();
        EXPECT_TRUE(WaitUntil([&] { return m_main->IsShownOnScreen(); }, 5000));
        return m_main;
    }

    // The video pages of the main window: the preview's first, the record
    // playback page's and the polling window's.
    std::vector<CDlgPaneView*> OpenVideoPages()
    {
        // The order is part of the result: 0 is the preview's first page, 1 the record playback's
        // and 2 the polling window's. A window that is not found leaves the list shorter and
        // shifts the later ones, which is why tests that index it check for a size of 3 first.
        std::vector<CDlgPaneView*> pages;
        CDlgPanePreview* preview = m_main->GetPanePreview();
        EXPECT_NE(preview, nullptr);
        if (preview)
            pages.push_back(preview->GetPaneView(0));
        auto* playback = FindBelow<CDlgRecPlayback>(m_main->GetRecSearch());
        EXPECT_NE(playback, nullptr);
        if (playback)
            pages.push_back(playback->GetView());
        CDlgPolling* polling = m_main->ShowPollingDlg();
        EXPECT_NE(polling, nullptr);
        if (polling)
            pages.push_back(polling->GetPaneView());
        // A null page still counts towards the size, so it is reported here separately.
        for (CDlgPaneView* page : pages)
            EXPECT_NE(page, nullptr);
        return pages;
    }

    // Every page's first cell turned to aspect 2 with its title shown.
    static void PrepareCells(const std::vector<CDlgPaneView*>& pages)
    {
        for (CDlgPaneView* page : pages) {
            // Aspect 2 differs from the -1 that Reapplied looks for, so a cell nobody touched
            // again cannot pass.
            page->GetCell(0)->SetAspect(2);
            page->GetCell(0)->Relayout();
            // Proves the starting point: the view must stand at 23 now for a later 6 to mean that
            // the title was taken away.
            ASSERT_EQ(page->GetCell(0)->GetViewWnd()->GetPosition().y, kViewTopWithTitle);
        }
    }

    // Each first cell back on the setting's aspect and laid out without its title.
    static bool Reapplied(const std::vector<CDlgPaneView*>& pages)
    {
        // Returns a plain result instead of using expectations because WaitUntil calls it
        // repeatedly, and a page that has not followed yet is no failure. One cell with another
        // aspect or position is enough for false; an empty list gives true.
        for (CDlgPaneView* page : pages) {
            CPVFrameWnd* cell = page->GetCell(0);
            if (cell->GetAspect() != -1 || cell->GetViewWnd()->GetPosition().y != kViewTopWithoutTitle)
                return false;
        }
        return true;
    }

    // The page in a window over the main window, as the settings popup holds it.
    template <class Page>
    Page* OpenPage()
    {
        // The main window is the parent, so the dialog goes with it in TearDown and nothing here
        // needs to delete it.
        auto* host = new wxDialog(m_main, wxID_ANY, "settings", wxPoint(60, 60), wxDefaultSize);
        auto* page = new Page(host);
        // Restart requests are answered with 7, meaning no, so a save never goes on to a restart.
        page->SetRestartRequest([](int, int) { return 7; });
        host->SetClientSize(page->GetSize());
        host->Show();
        host->Raise();
        // The tests click the page with real input, which reaches it only once the dialog is
        // active and the button is on the screen.
        EXPECT_TRUE(WaitUntil([&] { return host->IsActive() && page->GetSaveButton()->IsShownOnScreen(); }, 5000));
        Pump(50);
        return page;
    }

    // The y position of a cell's view window in the two layouts: the title bar accounts for 23 - 6
    // = 17 pixels.
    static constexpr int kViewTopWithTitle = 23;
    static constexpr int kViewTopWithoutTitle = 6;
    // Null until OpenMain; window deletion goes through Destroy in TearDown.
    CMelbrantDlg* m_main = nullptr;
    int m_savedServer = 0;
    // Filled by ChangeColour alone, with the colour each id had before its change.
    std::vector<std::pair<int, COLORREF>> m_savedColours;
    std::pair<int, int> m_savedLayout;
    std::vector<std::pair<int, int>> m_saved;
};

TEST_F(SettingsReapplyWindowTest, VideoPageSaveReappliesToEveryOpenVideoPage)
{
    OpenMain();
    const std::vector<CDlgPaneView*> pages = OpenVideoPages();
    ASSERT_EQ(pages.size(), 3u);
    ASSERT_NO_FATAL_FAILURE(PrepareCells(pages));
    // Titles switched off elsewhere: the pages follow on the next re-application.
    Store().UpdateIniInt(INI_ID_IS_SHOW_VIWE_TITLE, 0);

    auto* page = OpenPage<CDlgSysVideo>();
    // Up to this click the cells still have aspect 2 and their view at 23, although the store
    // already says no titles. Only the save can bring all three to -1 and 6.
    ClickAt(page->GetSaveButton());
    EXPECT_TRUE(WaitUntil([&] { return Reapplied(pages); }, 5000));
}

TEST_F(SettingsReapplyWindowTest, AnAspectChosenInOneVideoPageReachesEveryVideoPage)
{
    OpenMain();
    std::vector<CDlgPaneView*> pages = OpenVideoPages();
    ASSERT_EQ(pages.size(), 3u);
    CDlgPanePreview* preview = m_main->GetPanePreview();
    ASSERT_GE(preview->GetPageCount(), 2);
    // A second page of the same preview joins the three, so the test also covers a page other than
    // the one whose menu is used.
    pages.push_back(preview->GetPaneView(1));
    // Run before each command: without it the -1 left by the first menu would let the second check
    // pass even if nothing happened.
    const auto turnAll = [&] {
        for (CDlgPaneView* page : pages)
            page->GetCell(0)->SetAspect(2);
    };
    const auto allFollowTheSetting = [&] {
        for (CDlgPaneView* page : pages)
            if (page->GetCell(0)->GetAspect() != -1)
                return false;
        return true;
    };

    // A cell's menu on the preview's first page (32912, 4:3).
    turnAll();
    // The command runs on cell 1 while the checks read cell 0, so the result shows the change
    // spreading beyond the cell whose menu was used. No wait follows: the effect is expected by
    // the time the call returns.
    preview->GetPaneView(0)->GetCell(1)->ExecuteCommand(32912);
    EXPECT_EQ(Store().ReadIniInt(INI_ID_VIEWSIZE), 1);
    EXPECT_TRUE(allFollowTheSetting());

    // The polling window's own aspect menu (32910, fill).
    turnAll();
    // Stands in for the user's choice and must be set before the command that opens the menu. It
    // is removed straight afterwards so that it answers no later menu.
    SetPopupMenuResponder([](const std::vector<PopupMenuItem>&) { return 32910; });
    // Index 2 is the polling window's page, by the order OpenVideoPages keeps.
    pages[2]->RunCommand(view_grid::kButtonAspect);
    SetPopupMenuResponder({});
    // The first menu left 1 in the store, so 0 can only come from this second choice.
    EXPECT_EQ(Store().ReadIniInt(INI_ID_VIEWSIZE), 0);
    EXPECT_TRUE(allFollowTheSetting());
}

TEST_F(SettingsReapplyWindowTest, ParametersSaveReappliesVideoAndRefillsTheRecordLocations)
{
    const int playback = 641;
    // Granted before the main window is built, so that the record page finds the privilege when it
    // fills its locations.
    CStaticObject<CUserPrivilegeManger>::GetInstance()->SetPrivilege(&playback, 1);
    // Off at the start, so the single click below turns the box on and the list counted beforehand
    // lacks the log's location.
    Store().UpdateIniInt(INI_ID_DEV_LOG_OPEN_LOG, 0);
    Store().UpdateIniInt(INI_ID_REC_SEARCH_HIDE, 0);
    OpenMain();
    const std::vector<CDlgPaneView*> pages = OpenVideoPages();
    ASSERT_NO_FATAL_FAILURE(PrepareCells(pages));
    auto* records = dynamic_cast<CDlgRecSearch*>(m_main->GetRecSearch());
    ASSERT_NE(records, nullptr);
    wxChoice* locations = records->GetCondition()->GetLocationChoice();
    // Taken as a baseline because the test is about one more entry, not about how many locations
    // there are.
    const unsigned before = locations->GetCount();
    // Written after PrepareCells, which needs the titles still on, and before the page is opened.
    Store().UpdateIniInt(INI_ID_IS_SHOW_VIWE_TITLE, 0);

    auto* page = OpenPage<CDlgSysParam>();
    auto* openLog = dynamic_cast<wxCheckBox*>(page->FindWindow(1417));
    ASSERT_NE(openLog, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return openLog->IsShownOnScreen(); }, 3000));
    ClickAt(openLog);
    // The click arrives through the event loop, so the box must be seen to have changed before
    // Save is pressed; otherwise the old value could be saved.
    ASSERT_TRUE(WaitUntil([&] { return openLog->GetValue(); }, 3000));
    ClickAt(page->GetSaveButton());
    EXPECT_TRUE(WaitUntil([&] { return Reapplied(pages); }, 5000));
    // The log's location joins the record search's list.
    EXPECT_TRUE(WaitUntil([&] { return locations->GetCount() == before + 1; }, 3000)) << locations->GetCount();
}

TEST_F(SettingsReapplyWindowTest, CustomisationToolItemsActOnThePreviewAtOnce)
{
    OpenMain();
    CDlgPanePreview* preview = m_main->GetPanePreview();
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(preview->GetPageCount(), 4);
    const std::vector<CDlgPaneView*> pages = {preview->GetPaneView(0)};
    ASSERT_NO_FATAL_FAILURE(PrepareCells(pages));
    m_main->OpenCustomisationTool();
    auto* tool = dynamic_cast<CDlgCustom*>(m_main->GetCustomisationTool());
    ASSERT_NE(tool, nullptr);
    CDlgCustomConfig* config = tool->GetConfigPage();
    ASSERT_NE(config, nullptr);
    wxPropertyGrid* grid = config->GetGrid();
    // Finds the grid item by its setting id and changes it as a user would. A failed assertion
    // leaves only the lambda, but it is still reported with the id.
    const auto change = [&](int id, wxVariant value) {
        wxPGProperty* item = config->FindItem(id);
        ASSERT_NE(item, nullptr) << id;
        ASSERT_TRUE(grid->ChangePropertyValue(item, value)) << id;
    };

    // 36: the title bars go at once.
    change(INI_ID_IS_SHOW_VIWE_TITLE, wxVariant(false));
    EXPECT_TRUE(WaitUntil([&] {
        return pages[0]->GetCell(0)->GetViewWnd()->GetPosition().y == kViewTopWithoutTitle;
    }, 3000));
    // 113: the preview takes six pages.
    change(INI_ID_CLIENT_LAYOUT_PANE_VIEW_MAX, wxVariant(wxString("6")));
    // From the four pages set in SetUp to six. The number is handed over as text, unlike the
    // switches, which take a bool.
    EXPECT_TRUE(WaitUntil([&] { return preview->GetPageCount() == 6; }, 3000)) << preview->GetPageCount();
    EXPECT_NE(preview->GetPaneView(5), nullptr);
    // 156: every page lays its cells out again (a moved cell goes back to its place).
    CPVFrameWnd* cell = pages[0]->GetCell(0);
    const wxRect placed = cell->GetRect();
    // Moved by 5 pixels both ways and shrunk to 10 by 10, the cell can return to its recorded
    // rectangle only through a new layout.
    cell->SetSize(placed.x + 5, placed.y + 5, 10, 10);
    change(INI_ID_IS_SHOW_DEV_FLIP, wxVariant(true));
    EXPECT_TRUE(WaitUntil([&] { return cell->GetRect() == placed; }, 3000)) << cell->GetRect().x;
}

TEST_F(SettingsReapplyWindowTest, CustomisationToolItemsReachTheRecordPageAndTheSnapshotWindow)
{
    Store().UpdateIniInt(INI_ID_DEV_LOG_OPEN_LOG, 0);
    Store().UpdateIniInt(INI_ID_REC_SEARCH_HIDE, 0);
    // A known narrow start that the 400 set below clearly exceeds; it has to be stored before the
    // main window is built.
    Store().UpdateIniInt(INI_ID_UI_LEFT_WIDTH, 245);
    OpenMain();
    // The record page shown, so that it has a size to lay out.
    CStaticObject<CLayoutMgr>::GetInstance()->SetCurLayoutType(5, 0);
    m_main->ShowPage(5);
    auto* records = dynamic_cast<CDlgRecSearch*>(m_main->GetRecSearch());
    ASSERT_NE(records, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return records->IsShownOnScreen(); }, 5000));
    // The path names no picture on purpose: the test needs the window and its buttons, not an
    // image.
    CDlgSnapshot* snapshot = snapshot_windows::ShowSnapshotPicture(m_main, L"/no/such/picture.jpg");
    ASSERT_NE(snapshot, nullptr);
    m_main->OpenCustomisationTool();
    auto* tool = dynamic_cast<CDlgCustom*>(m_main->GetCustomisationTool());
    ASSERT_NE(tool, nullptr);
    CDlgCustomConfig* config = tool->GetConfigPage();
    const auto change = [&](int id, wxVariant value) {
        wxPGProperty* item = config->FindItem(id);
        ASSERT_NE(item, nullptr) << id;
        ASSERT_TRUE(config->GetGrid()->ChangePropertyValue(item, value)) << id;
    };

    // 53: the log's location joins the record search's list.
    wxChoice* locations = records->GetCondition()->GetLocationChoice();
    const unsigned before = locations->GetCount();
    change(INI_ID_DEV_LOG_OPEN_LOG, wxVariant(true));
    // Checked without waiting: the tool's change is expected to have reached the record page when
    // the call returns.
    EXPECT_EQ(locations->GetCount(), before + 1);
    // 69: a wider left column on the record page.
    const int narrow = records->GetCondition()->GetSize().x;
    change(INI_ID_UI_LEFT_WIDTH, wxVariant(wxString("400")));
    EXPECT_GT(records->GetCondition()->GetSize().x, narrow);
    // 97: the snapshot window's step buttons follow.
    change(INI_ID_SNAPSHOT_CTRL_BTN, wxVariant(true));
    EXPECT_TRUE(snapshot->GetStepCheck()->GetValue());
    EXPECT_TRUE(snapshot->GetNextButton()->IsShown());
    change(INI_ID_SNAPSHOT_CTRL_BTN, wxVariant(false));
    EXPECT_FALSE(snapshot->GetNextButton()->IsShown());
}

TEST_F(SettingsReapplyWindowTest, ColourPageShowsTheVisiblePreviewAgain)
{
    OpenMain();
    CDlgPanePreview* preview = m_main->GetPanePreview();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return preview->IsShownOnScreen(); }, 5000));
    int shows = 0;
    // Bound after the preview is on the screen, so its first showing is not counted. Hide events
    // add nothing, and Skip passes the event on to the preview's own handlers.
    preview->Bind(wxEVT_SHOW, [&](wxShowEvent& event) {
        shows += event.IsShown() ? 1 : 0;
        event.Skip();
    });
    m_main->OpenCustomisationTool();
    auto* tool = dynamic_cast<CDlgCustom*>(m_main->GetCustomisationTool());
    ASSERT_NE(tool, nullptr);
    CDlgCustomStyleColor* colours = FindBelow<CDlgCustomStyleColor>(tool);
    ASSERT_NE(colours, nullptr);
    // Colour 123 (the cells' frame) typed as red, green and blue digits.
    ASSERT_NE(colours->FindColor(123), nullptr);
    ASSERT_TRUE(colours->GetGrid()->ChangePropertyValue(colours->FindColor(123), wxVariant(wxString("996633"))));
    // Exactly one showing is wanted, with the preview visible at the end: none means no refresh,
    // and two would be a repeated one.
    EXPECT_TRUE(WaitUntil([&] { return shows == 1 && preview->IsShownOnScreen(); }, 3000)) << shows;
    // The digits are red 99, green 66 and blue 33, while a COLORREF keeps red in its lowest byte,
    // so 996633 reads back as 0x00336699.
    EXPECT_EQ(CStaticObject<CUIManager>::GetInstance()->GetUIColorEx(123), 0x00336699u);
}

TEST_F(SettingsReapplyWindowTest, EventMenuSwitchAddsAndRemovesTheCheckPostTabKeepingTheCurrentTab)
{
    // Has to come before the main window is built, because the tab's caption is compared in
    // English below.
    UseEnglishTexts();
    CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(2);
    Store().UpdateIniInt(INI_ID_EVENT_MENU, 0);
    OpenMain();
    // The login's end builds the event pane's tabs.
    ASSERT_NE(m_main->GetWorkArea(), nullptr);
    // The message is sent to the work area by hand in place of a real login, and the tabs are
    // expected to be there on return.
    wnd::Send(m_main->GetWorkArea()->GetTargetId(), mainmsg::UM_LOGIN_DONE);
    CDlgPaneEvent* events = m_main->GetPaneEvent();
    ASSERT_NE(events, nullptr);
    ASSERT_TRUE(events->IsBuilt());
    auto* tabs = dynamic_cast<wxAuiNotebook*>(events->GetTabCtrl());
    ASSERT_NE(tabs, nullptr);
    ASSERT_FALSE(events->Tabs().Has(PaneTab::CheckPost));
    const size_t pages = tabs->GetPageCount();
    // Another tab is made current first, so that both adding and removing the check-post tab can
    // be seen to leave the choice alone.
    events->SelectTab(PaneTab::Alarm);

    // The customisation tool's switch adds the tab at the end; the alarm tab stays current.
    CDlgCustomConfig* config = OpenTool()->GetConfigPage();
    ASSERT_NE(config, nullptr);
    ASSERT_NO_FATAL_FAILURE(ChangeItem(config->GetGrid(), config->FindItem(INI_ID_EVENT_MENU), wxVariant(true)));
    ASSERT_TRUE(WaitUntil([&] { return tabs->GetPageCount() == pages + 1; }, 3000)) << tabs->GetPageCount();
    // The old page count is also the index of a tab added at the end: with five tabs before, the
    // new one would be number 5 counted from 0.
    EXPECT_EQ(events->Tabs().IndexOf(PaneTab::CheckPost), static_cast<int>(pages));
    EXPECT_EQ(tabs->GetPageText(pages), "Check-posts");
    EXPECT_EQ(tabs->GetPage(pages), events->GetCheckPostList());
    EXPECT_TRUE(events->Tabs().IsCurrent(PaneTab::Alarm));
    // The notebook's own selection is compared as well, since the pane's record of the current tab
    // and the visible tab could drift apart.
    EXPECT_EQ(tabs->GetSelection(), events->Tabs().IndexOf(PaneTab::Alarm));
    EXPECT_FALSE(events->GetCheckPostList()->IsShown()) << "its tab is not the chosen one";

    // The parameters page's save with the switch off takes it away again.
    m_main->GetCustomisationTool()->Hide();
    auto* page = OpenPage<CDlgSysParam>();
    auto* eventMenu = dynamic_cast<wxCheckBox*>(page->FindWindow(1415));
    ASSERT_NE(eventMenu, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return eventMenu->IsShownOnScreen(); }, 3000));
    // The page was opened after the tool's change, so a ticked box shows that the new value was
    // stored. The click below then clears it.
    ASSERT_TRUE(eventMenu->GetValue());
    ClickAt(eventMenu);
    ASSERT_TRUE(WaitUntil([&] { return !eventMenu->GetValue(); }, 3000));
    ClickAt(page->GetSaveButton());
    ASSERT_TRUE(WaitUntil([&] { return tabs->GetPageCount() == pages; }, 3000)) << tabs->GetPageCount();
    EXPECT_FALSE(events->Tabs().Has(PaneTab::CheckPost));
    EXPECT_TRUE(events->Tabs().IsCurrent(PaneTab::Alarm));
    EXPECT_EQ(Store().ReadIniInt(INI_ID_EVENT_MENU), 0);
}

TEST_F(SettingsReapplyWindowTest, MapPageSaveGivesTheTrackPaneItsDistanceUnit)
{
    UseEnglishTexts();
    // Starts from kilometres, so that the first case of the loop is already a change.
    Store().UpdateIniInt(INI_ID_SPEEDUNIT, 0);
    OpenMain();
    CDlgPaneTrackNew* track = m_main->GetTrackPage();
    ASSERT_NE(track, nullptr);
    ASSERT_NE(track->GetPaneControl(), nullptr);
    wxWindow* unit = track->GetPaneControl()->FindWindow(CDlgPaneTrackBackControl::IDC_DISTANCE_UNIT);
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(unit->GetLabel(), "km");

    auto* page = OpenPage<CDlgSysMap>();
    struct UnitCase {
        int index;
        const char* label;
    };
    // The order 1, 2, 0 makes each save differ from the value before it, the last one returning to
    // the starting unit. One open page serves all three saves.
    for (const UnitCase& c : {UnitCase{1, "mile"}, UnitCase{2, "knots"}, UnitCase{0, "km"}}) {
        page->GetCombo(1227)->SetSelection(c.index);
        ClickAt(page->GetSaveButton());
        EXPECT_TRUE(WaitUntil([&] { return unit->GetLabel() == c.label; }, 3000)) << unit->GetLabel();
        // The combo's index is itself the stored value, so the two are compared directly.
        EXPECT_EQ(Store().ReadIniInt(INI_ID_SPEEDUNIT), c.index);
    }
}

TEST_F(SettingsReapplyWindowTest, ColourPageRecoloursTheTrackAndRecordPlaybackControls)
{
    OpenMain();
    CDlgPaneTrackNew* track = m_main->GetTrackPage();
    ASSERT_NE(track, nullptr);
    CDlgPaneTrackBackControl* trackControl = track->GetPaneControl();
    ASSERT_NE(trackControl, nullptr);
    auto* playback = FindBelow<CDlgRecPlayback>(m_main->GetRecSearch());
    ASSERT_NE(playback, nullptr);
    ASSERT_NE(playback->GetControl(), nullptr);
    CProSliderCtrl* slider = playback->GetControl()->GetPositionSlider();
    CDlgCustomStyleColor* colours = FindBelow<CDlgCustomStyleColor>(OpenTool());
    ASSERT_NE(colours, nullptr);

    // 147, the record page's left pane: the track pane's ground too.
    ASSERT_NO_FATAL_FAILURE(ChangeColour(colours, 147, "996633"));
    EXPECT_TRUE(WaitUntil([&] { return trackControl->GetColours().brush == 0x00336699u; }, 3000));
    // The same colour as a wxColour, whose parts are given in the order red, green, blue, unlike
    // the brush value above.
    EXPECT_EQ(trackControl->GetBackgroundColour(), wxColour(0x99, 0x66, 0x33));
    // 150 and 151: the playback slider's ground and thumb.
    ASSERT_NO_FATAL_FAILURE(ChangeColour(colours, 150, "112233"));
    // The digits 112233 swap their outer bytes in the same way and become 0x00332211; 445566 below
    // becomes 0x00665544.
    EXPECT_TRUE(WaitUntil([&] { return slider->GetBkColor() == 0x00332211u; }, 3000)) << std::hex << slider->GetBkColor();
    ASSERT_NO_FATAL_FAILURE(ChangeColour(colours, 151, "445566"));
    EXPECT_TRUE(WaitUntil([&] { return slider->GetCurrentThumbColor() == 0x00665544u; }, 3000));
}

TEST_F(SettingsReapplyWindowTest, EditionPageLayoutRestartStartsTheRecordPageAgain)
{
    const int playback = 641;
    CStaticObject<CUserPrivilegeManger>::GetInstance()->SetPrivilege(&playback, 1);
    Store().UpdateIniInt(INI_ID_DEV_LOG_OPEN_LOG, 0);
    Store().UpdateIniInt(INI_ID_REC_SEARCH_HIDE, 0);
    OpenMain();
    auto* records = dynamic_cast<CDlgRecSearch*>(m_main->GetRecSearch());
    ASSERT_NE(records, nullptr);
    wxChoice* locations = records->GetCondition()->GetLocationChoice();
    // Counted while the log setting is still 0. The entry expected at the end can then come only
    // from the record page reading the store anew.
    const unsigned before = locations->GetCount();
    // Changed behind the record page's back: only its start reads it again.
    Store().UpdateIniInt(INI_ID_DEV_LOG_OPEN_LOG, 1);

    CDlgCustom* tool = OpenTool();
    ASSERT_NE(tool, nullptr);
    auto* version = FindBelow<CDlgCustomVersion>(tool);
    ASSERT_NE(version, nullptr);
    // The edition page is the third tab of the tool.
    ASSERT_NE(tool->GetContainer(), nullptr);
    // Tab buttons are counted from 0, so 2 is the third.
    wxWindow* tab = tool->GetContainer()->GetStrip()->GetTabButton(2);
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return tab->IsShownOnScreen(); }, 3000));
    ClickAt(tab);
    wxButton* restart = version->GetButton(CDlgCustomVersion::kIdRestartLayout);
    ASSERT_NE(restart, nullptr);
    // The button becomes visible only after the tab click has been handled, and a real click
    // before that would miss it.
    ASSERT_TRUE(WaitUntil([&] { return restart->IsShownOnScreen(); }, 3000));
    ClickAt(restart);
    EXPECT_TRUE(WaitUntil([&] { return locations->GetCount() == before + 1; }, 3000)) << locations->GetCount();
}

} // namespace settings_reapply_window_test
