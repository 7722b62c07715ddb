// The device administration windows as the main window connects them, with
// its work area and bars made: the cost statistics request reaches the
// real-time bottom bar, the SMS command window resets the device pane's
// prompt state, and the map's vehicle command opens the dispatch window.
#include "base/module_path.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/settings/ui_manager.h"
#include "platform/code_page.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/work_area/dlg_bottom.h"
#include "tarvenor/app/work_area/dlg_real_bottom.h"
#include "tarvenor/devices/send/dlg_dev_send_message.h"
#include "tarvenor/devices/send/dlg_send_cmd.h"
#include "tarvenor/devices/status/dlg_dev_costs_total.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/map_pane/map_pane_actions.h"
#include "tarvenor/tests/device_tree_env.h"

#include <gtest/gtest.h>

#include <wx/weakref.h>

namespace device_window_links_window_test {

using window_test::Pump;
using window_test::WaitUntil;

// Each test gets its own main window, built in SetUp by CreatePermanentChildren, and drives it
// through calls that end in another window. What is checked afterwards is the state of that other
// window, which shows that the connection between the two was made.
class DeviceWindowLinksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_tree_env::StartSession(L"operator");
        ASSERT_TRUE(device_tree_env::LoadSmallFleet());
        // The theme is set before the list colours are loaded and before the main window is made,
        // so that both find it in place.
        SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        m_main = new CMelbrantDlg(nullptr);
        ASSERT_TRUE(m_main->CreatePermanentChildren());
    }
    void TearDown() override
    {
        // A fatal failure in SetUp still leads to TearDown, so the window may never have been made
        // by then.
        if (m_main)
            m_main->Destroy();
        // wxWidgets deletes a destroyed frame later, from its event loop. Pumping lets that happen
        // while the theme and the fleet are still there.
        Pump(30);
        SetActiveTheme(nullptr);
        test_fleet::Clear();
    }

    // The weak reference turns null by itself once the window is deleted, so TearDown does not
    // destroy it twice.
    wxWeakRef<CMelbrantDlg> m_main;
};

TEST_F(DeviceWindowLinksTest, CostStatisticsRequestOpensTheBottomBarsStatisticsOfTheTarget)
{
    CDlgRealBottom* bar = dynamic_cast<CDlgRealBottom*>(m_main->GetBottom()->GetRealBottom());
    ASSERT_NE(bar, nullptr);
    // The pair is a kind and an id: {3, 1} asks for one vehicle, {2, 11} further down for the
    // group named North.
    m_main->RequestAreaWindow("CostStatistics", {3, 1});
    ASSERT_EQ(bar->GetStatisticsRequests(), 1);
    EXPECT_EQ(bar->GetLastStatisticsPage(), -1) << "no page chosen";
    CDlgDevCostsTotal* window = bar->GetStatisticsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return window->IsShown(); }, 5000));
    EXPECT_EQ(window->m_mapVehicles.size(), 1u) << "the one vehicle";

    // A group's statistics carry its name.
    m_main->RequestAreaWindow("CostStatistics", {2, 11});
    // The window pointer taken after the first request is used again here, so the second request
    // has to refill the same window.
    EXPECT_EQ(bar->GetStatisticsRequests(), 2);
    EXPECT_NE(window->GetTitle().Find("North"), wxNOT_FOUND) << window->GetTitle();
}

TEST_F(DeviceWindowLinksTest, SmsCommandWindowClosedResetsTheDevicePanesPromptState)
{
    CDlgPaneDev* pane = m_main->GetPaneDev();
    ASSERT_NE(pane, nullptr);
    // The flag starts at 1 so that the 0 at the end can come from nothing but the closing of the
    // window. The check between the two shows that opening the window leaves the flag alone.
    pane->SetSendMsgFlag(1);
    m_main->RequestAreaWindow("CDlgDevSendMessage", {0});
    CDlgDevSendMessage* window = m_main->SmsWindows().DevSendMessage(m_main);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return window->IsShownOnScreen(); }, 5000));
    EXPECT_EQ(pane->GetSendMsgFlag(), 1);
    window_test::ClickAt(window->CancelButton());
    ASSERT_TRUE(WaitUntil([&] { return !window->IsShown(); }, 5000));
    EXPECT_EQ(pane->GetSendMsgFlag(), 0);
}

TEST_F(DeviceWindowLinksTest, MapVehicleCommandOpensTheDispatchWindowInVehicleMode)
{
    CDlgSendCMD* dispatch = m_main->GetSendCmdDlg();
    ASSERT_NE(dispatch, nullptr);
    // Starting in mode 1 makes the final 0 prove that the map's command switched the mode.
    dispatch->SetMode(1);
    GetMapPaneActions().OpenDispatch(1);
    ASSERT_TRUE(WaitUntil([&] { return dispatch->IsShown(); }, 5000));
    EXPECT_EQ(dispatch->Mode(), 0);
}

} // namespace device_window_links_window_test
