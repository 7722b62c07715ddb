// The bottom bar's toggles in the whole program after a real login: the event
// toggle and the View menu's command on the track page switch the track
// information panel, and the camera-pane toggle follows the camera pane when
// the pane expands itself and the track page's validity pane when its own
// button shows the analysis.
#include "components/libmapview/mapview_map.h"
#include "controls/base/language.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/cx_text_button.h"
#include "controls/tests/window/real_input.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/work_area/dlg_bottom.h"
#include "tarvenor/app/work_area/dlg_main.h"
#include "tarvenor/app/work_area/dlg_pane_cam.h"
#include "tarvenor/app/work_area/dlg_pane_nav.h"
#include "tarvenor/app/work_area/dlg_real_bottom.h"
#include "tarvenor/app/work_area/dlg_top_tag.h"
#include "tarvenor/app/work_area/top_bar_rules.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/shell/work_area/bottom_bar_rules.h"
#include "tarvenor/shell/work_area/dlg_validity_analysis_control.h"
#include "tarvenor/tests/window/app_flow_fixture.h"
#include "tarvenor/track/info/dlg_pane_track_info.h"
#include "tarvenor/track/page/dlg_pane_track_new.h"

#include <gtest/gtest.h>

#include <wx/toplevel.h>
#include <wx/uiaction.h>

namespace {

using window_test::ClickAt;
using window_test::WaitUntil;

constexpr int kCommandToggleEventPanel = 32941;
constexpr int kTipHidePanel = 19990;
constexpr int kTipShowPanel = 19991;
constexpr int kTipHideCamPane = 19987;
constexpr int kTipShowCamPane = 19986;

wxString LanguageText(int id) { return CLanguage::GetInstance()->GetString(id); }

class MainWindowBarsFlowTest : public app_flow::AppFlowTest {
protected:
    void SetUp() override
    {
        app_flow::AppFlowTest::SetUp();
        ASSERT_EQ(MAP_Initialize(), 0);
        m_mapStarted = true;
        ASSERT_TRUE(LogIn());
        m_window = m_app->GetMainWindow();
        ASSERT_NE(m_window, nullptr);
        m_bottom = m_window->GetBottom();
        ASSERT_NE(m_bottom, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return m_bottom->IsShownOnScreen() && m_window->GetWorkArea()->IsShownOnScreen(); },
                              10000));
    }
    void TearDown() override
    {
        if (m_window) {
            m_window->SetConfirmExitAsk([] { return 1; });
            m_window->Close();
            WaitMainWindowGone();
            m_app->ExitInstance();
        }
        app_flow::AppFlowTest::TearDown();
        if (m_mapStarted)
            MAP_UnInitialize();
    }

    static CLayoutMgr& Layout() { return *CStaticObject<CLayoutMgr>::GetInstance(); }

    void Click(int buttonId)
    {
        CCxButton* button = m_bottom->GetButton(buttonId);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return button->IsShownOnScreen(); }, 5000)) << buttonId;
        ClickAt(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
    }

    // The top bar's track button, and the track page shown.
    void OpenTrackPage(CDlgPaneTrackNew*& page)
    {
        CDlgTopTag* bar = m_window->GetTopTag();
        ASSERT_NE(bar, nullptr);
        CCxButton* trackButton = bar->GetButton(top_bar_rules::IDC_TRACK);
        ASSERT_NE(trackButton, nullptr);
        ClickAt(trackButton, wxPoint(trackButton->GetSize().x / 2, trackButton->GetSize().y / 2));
        page = m_window->GetTrackPage();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return Layout().GetCurLayoutType() == 4 && page->IsShownOnScreen(); }, 5000));
    }

    CMelbrantDlg* m_window = nullptr;
    CDlgBottom* m_bottom = nullptr;
    bool m_mapStarted = false;
};

TEST_F(MainWindowBarsFlowTest, OnTheTrackPageTheEventToggleAndTheViewMenuSwitchTheTrackInformation)
{
    CDlgPaneTrackNew* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenTrackPage(page));
    CDlgPaneTrackInfo* info = page->GetPaneInfo();
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(Layout().IsShowTrackInfo());
    ASSERT_TRUE(WaitUntil([&] { return info->IsShownOnScreen(); }, 5000));
    const int eventPanel = Settings().ReadIniInt(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN);
    EXPECT_EQ(m_bottom->GetTipText(bottom_bar_rules::IDC_EVENT_PANE), LanguageText(kTipHidePanel));

    // The bar's own button: the panel goes, the map takes the page's height.
    Click(bottom_bar_rules::IDC_EVENT_PANE);
    ASSERT_TRUE(WaitUntil([&] { return !Layout().IsShowTrackInfo() && !info->IsShown(); }, 5000));
    EXPECT_EQ(m_bottom->GetTipText(bottom_bar_rules::IDC_EVENT_PANE), LanguageText(kTipShowPanel));

    // The View menu's command: the panel comes back and the bar's button follows.
    ASSERT_TRUE(wnd::Post(m_window->GetTargetId(), mainmsg::WM_COMMAND, kCommandToggleEventPanel, 0));
    ASSERT_TRUE(WaitUntil([&] { return Layout().IsShowTrackInfo() && info->IsShownOnScreen(); }, 5000));
    EXPECT_EQ(m_bottom->GetTipText(bottom_bar_rules::IDC_EVENT_PANE), LanguageText(kTipHidePanel));
    // The real-time event panel's setting is not what either toggled.
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN), eventPanel);
}

TEST_F(MainWindowBarsFlowTest, TheCameraPaneToggleFollowsThePaneWhenItExpandsItself)
{
    ASSERT_LE(Layout().GetCurLayoutType(), 3) << "a real-time layout";
    ASSERT_TRUE(Layout().IsShowPaneNav()) << "the demo user has camera tools";
    EXPECT_EQ(m_bottom->GetTipText(bottom_bar_rules::IDC_CAM_PANE), LanguageText(kTipHideCamPane));
    // Collapsed as the bar's own button does it.
    m_window->GetPaneNav()->ToggleCamPane();
    m_bottom->UpdateCamPaneButton();
    ASSERT_FALSE(Layout().IsShowPaneNav());
    EXPECT_EQ(m_bottom->GetTipText(bottom_bar_rules::IDC_CAM_PANE), LanguageText(kTipShowCamPane));

    CDlgPaneCam* cam = m_window->GetPaneCam();
    ASSERT_NE(cam, nullptr);
    cam->SelectTab(camera_tabs_rules::kStatus);
    EXPECT_TRUE(Layout().IsShowPaneNav());
    EXPECT_EQ(m_bottom->GetTipText(bottom_bar_rules::IDC_CAM_PANE), LanguageText(kTipHideCamPane));
}

TEST_F(MainWindowBarsFlowTest, TheValidityToggleFollowsTheValidityPanesOwnShowButton)
{
    // The validity pane belongs to the provincial standard on a level-6 server.
    CMgrAppInfo* appInfo = CStaticObject<CMgrAppInfo>::GetInstance();
    const _tagGPSAppInfo kept = appInfo->GetAppInfo();
    _tagGPSAppInfo info = kept;
    info.cServerLevel = 6;
    appInfo->SetAppInfo(info);
    const int standard = Settings().ReadIniInt(INI_ID_CHUAN_STANDARD);
    Settings().WriteIniInt(INI_ID_CHUAN_STANDARD, 1);

    CDlgPaneTrackNew* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenTrackPage(page));
    CDlgValidityAnalysisControl* validity = page->GetPaneValidity();
    ASSERT_NE(validity, nullptr);
    ASSERT_FALSE(Layout().IsShowTrackValidityAnalysis());
    EXPECT_EQ(m_bottom->GetTipText(bottom_bar_rules::IDC_CAM_PANE), wxString(L"显示有效性分析窗口"));

    // The pane's own show button; its strip has no height before the analysis
    // shows, so the press comes as the button's command.
    wxCommandEvent pressed(wxEVT_BUTTON, CDlgValidityAnalysisControl::IDC_SHOW_ANALYSIS);
    pressed.SetEventObject(validity->GetShowButton());
    validity->GetShowButton()->ProcessWindowEvent(pressed);
    ASSERT_TRUE(WaitUntil([&] { return Layout().IsShowTrackValidityAnalysis() != 0; }, 5000));
    EXPECT_EQ(m_bottom->GetTipText(bottom_bar_rules::IDC_CAM_PANE), wxString(L"隐藏有效性分析窗口"));

    Layout().SetShowTrackValidityAnalysis();
    Settings().WriteIniInt(INI_ID_CHUAN_STANDARD, standard);
    appInfo->SetAppInfo(kept);
}

// F11 hides both bars; Esc brings the bottom bar back with its real-time
// statistics (running time, disk alarms, fleet counts) laid out and drawn.
TEST_F(MainWindowBarsFlowTest, LeavingFullScreenShowsTheBottomBarsStatisticsAgain)
{
    auto* realBottom = dynamic_cast<CDlgRealBottom*>(m_bottom->GetRealBottom());
    ASSERT_NE(realBottom, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return realBottom->IsShownOnScreen() && !realBottom->GetTexts()[0].empty(); }, 10000))
        << "the statistics before full screen";
    const wxSize shownSize = realBottom->GetSize();

    app_flow::AppKeyFilter filter(*m_app);
    m_window->Raise();
    ASSERT_TRUE(WaitUntil([&] { return m_window->IsActive(); }, 5000));
    wxUIActionSimulator keys;
    keys.Char(WXK_F11);
    ASSERT_TRUE(WaitUntil([&] { return Layout().IsFullScreen() && !m_bottom->IsShown(); }, 5000));
    EXPECT_FALSE(realBottom->IsShownOnScreen());

    keys.Char(WXK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return !Layout().IsFullScreen() && m_bottom->IsShownOnScreen(); }, 5000));
    EXPECT_TRUE(WaitUntil([&] { return realBottom->IsShownOnScreen(); }, 5000)) << "the statistics stay hidden";
    EXPECT_EQ(realBottom->GetSize(), shownSize);
}

} // namespace
