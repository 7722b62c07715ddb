// The track page in the whole program after a real login to the loopback
// server: made hidden with the main window, started after the login, shown
// by a click on the top bar's track button (command 32937) over the pages'
// rectangle with its own map started.
#include "components/libmapview/mapview_map.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/skin/cx_button.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/static_object.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map.h"
#include "tarvenor/app/work_area/dlg_main.h"
#include "tarvenor/app/work_area/dlg_top_tag.h"
#include "tarvenor/app/work_area/top_bar_rules.h"
#include "tarvenor/tests/window/app_flow_fixture.h"
#include "tarvenor/track/page/dlg_pane_track_new.h"

#include <filesystem>

namespace {

using window_test::Pump;
using window_test::WaitUntil;

class TrackPageFlowTest : public app_flow::AppFlowTest {
protected:
    void SetUp() override
    {
        app_flow::AppFlowTest::SetUp();
        ASSERT_EQ(MAP_Initialize(), 0);
        m_mapStarted = true;
    }
    void TearDown() override
    {
        app_flow::AppFlowTest::TearDown();
        if (m_mapStarted)
            MAP_UnInitialize();
    }

    bool m_mapStarted = false;
};

TEST_F(TrackPageFlowTest, TheTopBarsTrackCommandShowsThePageAfterLogin)
{
    ASSERT_TRUE(RunFlow(&AppFlowTest::FillAndSend));
    CMelbrantDlg* main = m_app->GetMainWindow();
    ASSERT_NE(main, nullptr);
    CDlgTopTag* bar = main->GetTopTag();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return bar->IsShownOnScreen() && main->GetWorkArea()->IsShownOnScreen(); }, 10000));
    CDlgPaneTrackNew* page = main->GetTrackPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(main->GetPaneTrack(), page);
    EXPECT_FALSE(page->IsShown());
    // Started after the login: its own track map is made.
    ASSERT_NE(page->GetPaneMap(), nullptr);
    EXPECT_EQ(page->GetPaneMap()->GetMode(), 0);

    CCxButton* track = bar->GetButton(top_bar_rules::IDC_TRACK);
    ASSERT_NE(track, nullptr);
    ASSERT_TRUE(track->IsShownOnScreen());
    window_test::ClickAt(track, wxPoint(track->GetSize().x / 2, track->GetSize().y / 2));
    CLayoutMgr& layout = *CStaticObject<CLayoutMgr>::GetInstance();
    ASSERT_TRUE(WaitUntil([&] { return layout.GetCurLayoutType() == 4 && page->IsShownOnScreen(); }, 5000));
    EXPECT_FALSE(main->GetWorkArea()->IsShown());
    EXPECT_EQ(page->GetRect(), main->GetPagesRect());
    ASSERT_TRUE(WaitUntil([&] { return page->GetPaneMap()->IsShownOnScreen() && page->GetPaneMap()->IsReady(); },
                          10000));
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    Pump(100);
    EXPECT_TRUE(CaptureWindowPng(main, gallery_checks::ScreenshotFolder() + "track_page_after_login.png"));

    main->SetConfirmExitAsk([] { return 1; });
    main->Close();
    ASSERT_TRUE(WaitMainWindowGone());
    m_app->ExitInstance();
}

} // namespace
