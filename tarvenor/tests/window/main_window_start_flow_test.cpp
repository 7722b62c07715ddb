// The main window's start in the whole program after a real login: edition 3
// opens on the real-time layout without the run panel, and a dense screen
// gets the larger shared font before the windows take it.
#include "controls/skin/global_font.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/work_area/dlg_bottom.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/tests/window/app_flow_fixture.h"

#include <gtest/gtest.h>

namespace {

class MainWindowStartFlowTest : public app_flow::AppFlowTest {
protected:
    void TearDown() override
    {
        if (m_main) {
            CMelbrantDlg* main = m_app->GetMainWindow();
            main->SetConfirmExitAsk([] { return 1; });
            main->Close();
            WaitMainWindowGone();
            m_app->ExitInstance();
        }
        CStaticObject<CVersionsMgr>::GetInstance()->SetVersions(3, 0);
        CAppUiContext::GetInstance()->SetScreenDpiOverride(0);
        app_flow::AppFlowTest::TearDown();
    }

    static CLayoutMgr& Layout() { return *CStaticObject<CLayoutMgr>::GetInstance(); }
};

TEST_F(MainWindowStartFlowTest, EditionThreeStartsOnTheRealTimeLayoutWithoutTheRunPanel)
{
    Settings().WriteIniInt(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN, 1);
    Layout().SetCurLayoutType(2, 0);
    CStaticObject<CVersionsMgr>::GetInstance()->SetVersions(3, 1);
    ASSERT_TRUE(LogIn());
    EXPECT_EQ(Layout().GetCurLayoutType(), 0);
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN), 0);
}

TEST_F(MainWindowStartFlowTest, AboveNinetySixDotsPerInchTheSharedFontIsMadeLargerBeforeTheWindows)
{
    const wxFont before = CGlobalFont::GetInstance()->GetNormalFont();
    CAppUiContext::GetInstance()->SetScreenDpiOverride(192);
    ASSERT_TRUE(LogIn());
    const wxFont& normal = CGlobalFont::GetInstance()->GetNormalFont();
    ASSERT_TRUE(normal.IsOk());
    EXPECT_EQ(normal.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_GT(normal.GetFractionalPointSize(), before.GetFractionalPointSize());
    // The main window's own children carry it.
    CDlgBottom* bottom = m_app->GetMainWindow()->GetBottom();
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->GetFont(), normal);
}

} // namespace
