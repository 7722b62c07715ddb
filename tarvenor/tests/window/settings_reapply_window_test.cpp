// What the settings windows change reaches the video windows a real main
// window holds, through the program's own connections: the video and
// parameters pages' Save re-apply the aspect, play priority and title bars
// to every open video page (preview, record playback, polling), the
// customisation tool's title, page-count and cell-layout items act on the
// preview at once and its location, left-width and snapshot-button items on
// the record page and the snapshot window, and its colour page shows the
// preview again.
#include "base/module_path.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/user_privileges.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/settings/custom/dlg_custom.h"
#include "tarvenor/shell/settings/custom/dlg_custom_config.h"
#include "tarvenor/shell/settings/custom/dlg_custom_style_color.h"
#include "tarvenor/shell/settings/custom/style_color_property.h"
#include "tarvenor/shell/settings/dlg_sys_param.h"
#include "tarvenor/shell/settings/dlg_sys_video.h"
#include "tarvenor/tests/device_tree_env.h"
#include "tarvenor/video/cells/pv_frame_wnd.h"
#include "tarvenor/video/cells/pv_view_wnd.h"
#include "tarvenor/video/grid/dlg_pane_view.h"
#include "tarvenor/video/polling/dlg_polling.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"
#include "tarvenor/video/records/playback/dlg_rec_playback.h"
#include "tarvenor/video/records/search_page/dlg_rec_search.h"
#include "tarvenor/video/records/search_page/dlg_rec_search_condition.h"
#include "tarvenor/video/snapshots/dlg_snapshot.h"
#include "tarvenor/video/snapshots/snapshot_windows.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/choice.h>
#include <wx/propgrid/propgrid.h>

#include <functional>
#include <utility>
#include <vector>

namespace settings_reapply_window_test {

using window_test::ClickAt;
using window_test::Pump;
using window_test::WaitUntil;

CConfigPelquinINI& Store() { return *CStaticObject<CConfigPelquinINI>::GetInstance(); }

// The first window of class T below window, depth first.
template <class T>
T* FindBelow(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren()) {
        if (auto* found = dynamic_cast<T*>(child))
            return found;
        if (T* found = FindBelow<T>(child))
            return found;
    }
    return nullptr;
}

class SettingsReapplyWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_tree_env::StartSession(L"operator");
        SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        CLayoutMgr& layout = *CStaticObject<CLayoutMgr>::GetInstance();
        m_savedLayout = {layout.GetCurLayoutType(), layout.GetCurLayoutSubType()};
        layout.SetCurLayoutType(0, 0);
        for (int id : {INI_ID_IS_SHOW_VIWE_TITLE, INI_ID_CLIENT_LAYOUT_PANE_VIEW_MAX, INI_ID_DEV_LOG_OPEN_LOG,
                       INI_ID_REC_SEARCH_HIDE, INI_ID_GPS_UPDATE_TIME, INI_ID_UI_LEFT_WIDTH, INI_ID_SNAPSHOT_CTRL_BTN,
                       INI_ID_IS_SHOW_DEV_FLIP})
            m_saved.emplace_back(id, Store().ReadIniInt(id));
        Store().UpdateIniInt(INI_ID_IS_SHOW_VIWE_TITLE, 1);
        Store().UpdateIniInt(INI_ID_CLIENT_LAYOUT_PANE_VIEW_MAX, 4);
        Store().UpdateIniInt(INI_ID_GPS_UPDATE_TIME, 5000);
        SetMsgTipResponder([](const std::wstring&, const std::wstring&, int) { return 1; });
    }
    void TearDown() override
    {
        SetMsgTipResponder({});
        if (m_main)
            m_main->Destroy();
        Pump(30);
        for (const auto& [id, value] : m_saved)
            Store().UpdateIniInt(id, value);
        SetActiveTheme(nullptr);
        CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(0);
        CStaticObject<CLayoutMgr>::GetInstance()->SetCurLayoutType(m_savedLayout.first, m_savedLayout.second);
    }

    CMelbrantDlg* OpenMain()
    {
        m_main = new CMelbrantDlg(nullptr);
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
        for (CDlgPaneView* page : pages)
            EXPECT_NE(page, nullptr);
        return pages;
    }

    // Every page's first cell turned to aspect 2 with its title shown.
    static void PrepareCells(const std::vector<CDlgPaneView*>& pages)
    {
        for (CDlgPaneView* page : pages) {
            page->GetCell(0)->SetAspect(2);
            page->GetCell(0)->Relayout();
            ASSERT_EQ(page->GetCell(0)->GetViewWnd()->GetPosition().y, kViewTopWithTitle);
        }
    }

    // Each first cell back on the setting's aspect and laid out without its title.
    static bool Reapplied(const std::vector<CDlgPaneView*>& pages)
    {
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
        auto* host = new wxDialog(m_main, wxID_ANY, "settings", wxPoint(60, 60), wxDefaultSize);
        auto* page = new Page(host);
        page->SetRestartRequest([](int, int) { return 7; });
        host->SetClientSize(page->GetSize());
        host->Show();
        host->Raise();
        EXPECT_TRUE(WaitUntil([&] { return host->IsActive() && page->GetSaveButton()->IsShownOnScreen(); }, 5000));
        Pump(50);
        return page;
    }

    static constexpr int kViewTopWithTitle = 23;
    static constexpr int kViewTopWithoutTitle = 6;
    CMelbrantDlg* m_main = nullptr;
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
    ClickAt(page->GetSaveButton());
    EXPECT_TRUE(WaitUntil([&] { return Reapplied(pages); }, 5000));
}

TEST_F(SettingsReapplyWindowTest, ParametersSaveReappliesVideoAndRefillsTheRecordLocations)
{
    const int playback = 641;
    CStaticObject<CUserPrivilegeManger>::GetInstance()->SetPrivilege(&playback, 1);
    Store().UpdateIniInt(INI_ID_DEV_LOG_OPEN_LOG, 0);
    Store().UpdateIniInt(INI_ID_REC_SEARCH_HIDE, 0);
    OpenMain();
    const std::vector<CDlgPaneView*> pages = OpenVideoPages();
    ASSERT_NO_FATAL_FAILURE(PrepareCells(pages));
    auto* records = dynamic_cast<CDlgRecSearch*>(m_main->GetRecSearch());
    ASSERT_NE(records, nullptr);
    wxChoice* locations = records->GetCondition()->GetLocationChoice();
    const unsigned before = locations->GetCount();
    Store().UpdateIniInt(INI_ID_IS_SHOW_VIWE_TITLE, 0);

    auto* page = OpenPage<CDlgSysParam>();
    auto* openLog = dynamic_cast<wxCheckBox*>(page->FindWindow(1417));
    ASSERT_NE(openLog, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return openLog->IsShownOnScreen(); }, 3000));
    ClickAt(openLog);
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
    EXPECT_TRUE(WaitUntil([&] { return preview->GetPageCount() == 6; }, 3000)) << preview->GetPageCount();
    EXPECT_NE(preview->GetPaneView(5), nullptr);
    // 156: every page lays its cells out again (a moved cell goes back to its place).
    CPVFrameWnd* cell = pages[0]->GetCell(0);
    const wxRect placed = cell->GetRect();
    cell->SetSize(placed.x + 5, placed.y + 5, 10, 10);
    change(INI_ID_IS_SHOW_DEV_FLIP, wxVariant(true));
    EXPECT_TRUE(WaitUntil([&] { return cell->GetRect() == placed; }, 3000)) << cell->GetRect().x;
}

TEST_F(SettingsReapplyWindowTest, CustomisationToolItemsReachTheRecordPageAndTheSnapshotWindow)
{
    Store().UpdateIniInt(INI_ID_DEV_LOG_OPEN_LOG, 0);
    Store().UpdateIniInt(INI_ID_REC_SEARCH_HIDE, 0);
    Store().UpdateIniInt(INI_ID_UI_LEFT_WIDTH, 245);
    OpenMain();
    // The record page shown, so that it has a size to lay out.
    CStaticObject<CLayoutMgr>::GetInstance()->SetCurLayoutType(5, 0);
    m_main->ShowPage(5);
    auto* records = dynamic_cast<CDlgRecSearch*>(m_main->GetRecSearch());
    ASSERT_NE(records, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return records->IsShownOnScreen(); }, 5000));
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
    EXPECT_TRUE(WaitUntil([&] { return shows == 1 && preview->IsShownOnScreen(); }, 3000)) << shows;
    EXPECT_EQ(CStaticObject<CUIManager>::GetInstance()->GetUIColorEx(123), 0x00336699u);
}

} // namespace settings_reapply_window_test
