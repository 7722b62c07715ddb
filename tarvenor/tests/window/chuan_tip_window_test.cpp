// The basic-data reminder window in the whole program after a real login to
// the loopback platform server: the top bar's command opens it, its worker
// fills the four document tabs from the server's reminders, rows take
// their state's colour, and the offline tab lists a vehicle offline longer
// than setting 189's hours.
#include "base/status_records.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/cx_button.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/code_page.h"
#include "tarvenor/alarm/expiry/chuan_tip_mgr.h"
#include "tarvenor/alarm/expiry/dlg_chuan_tip.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/menus/top_bar_menus.h"
#include "tarvenor/app/work_area/dlg_top_tag.h"
#include "tarvenor/tests/window/app_flow_fixture.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/fleet_changes.h"
#include "tools/platform-sim/subs_server.h"

#include <wx/uiaction.h>

#include <ctime>
#include <filesystem>

namespace chuan_tip_window_test {

using window_test::Pump;
using window_test::WaitUntil;

class ChuanTipFlowTest : public app_flow::AppFlowTest {
protected:
    ChuanTipFlowTest() { m_fleetSize = 4; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppFlowTest::SetUp());
        m_sim->Subs().SetPushInterval(0);
    }

    void ReleaseServices() override { CChuanTipMgr::DeleteInstance(); }

    static void Click(wxWindow* window)
    {
        wxUIActionSimulator mouse;
        mouse.MouseMove(window->GetScreenPosition() + wxPoint(window->GetSize().x / 2, window->GetSize().y / 2));
        Pump(30);
        mouse.MouseClick();
    }
};

// The packed device time `hoursAgo` hours before now (local time).
uint32_t PackedHoursAgo(int hoursAgo)
{
    const std::time_t then = std::time(nullptr) - static_cast<std::time_t>(hoursAgo) * 3600;
    std::tm local{};
    localtime_r(&then, &local);
    return GpsTimePack(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                       local.tm_sec);
}

TEST_F(ChuanTipFlowTest, CommandOpensTheWindowTabsFillAndTheOfflineTabListsALostVehicle)
{
    CConfigPelquinINI& settings = *CStaticObject<CConfigPelquinINI>::GetInstance();
    ASSERT_TRUE(LogIn());
    settings.WriteIniInt(INI_ID_CHUAN_DEV_LOST_TIME, 1);
    CMelbrantDlg* main = m_app->GetMainWindow();
    EXPECT_EQ(main->GetChuanTip(), nullptr) << "not a provincial-standard server";
    EXPECT_EQ(main->GetChuanTipDlg(), nullptr);

    ASSERT_NE(main->GetTopTag(), nullptr);
    main->GetTopTag()->RunCommand(top_bar_menus::kCmdBasicDataReminder);
    CDlgChuanTip* window = main->GetChuanTip();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(main->GetChuanTipDlg(), window);
    ASSERT_TRUE(WaitUntil([&] { return window->IsShownOnScreen(); }, 5000));
    EXPECT_EQ(window->GetTab(), 1);

    // The worker's first queries fill every document tab; the captions count.
    for (int tab = 1; tab <= 4; ++tab) {
        CCxButton* button = window->GetTabButton(tab);
        ASSERT_TRUE(WaitUntil([&] { return button->GetButtonText().EndsWith("(4)"); }, 20000))
            << tab << ": " << button->GetButtonText();
        EXPECT_EQ(window->GetList(tab)->GetItemCount(), 4);
    }
    EXPECT_EQ(window->GetTabButton(1)->GetButtonText(), "Insurance(4)");
    // Rows take their state's colour: expired, expired today, to be reminded, normal.
    CXListCtrl* insurance = window->GetList(1);
    const COLORREF expected[4] = {MakeColorRef(255, 0, 0), MakeColorRef(255, 0, 0), MakeColorRef(184, 134, 11),
                                  MakeColorRef(0, 128, 0)};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(insurance->GetStatusColor(row), expected[row]) << row;
    EXPECT_EQ(insurance->GetItemText(0, 1), "Vehicle 1");
    Pump(100);
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    EXPECT_TRUE(CaptureWindowPng(window, gallery_checks::ScreenshotFolder() + "chuan_tip_window.png"));

    // One device lost three hours ago, the others on line: with a limit of
    // one hour only it is listed.
    const std::string device = m_sim->GetFleet().Devices()[1];
    m_sim->GetFleet().Changes().SetOnline(device, false);
    long handle = 0;
    ASSERT_TRUE(WaitUntil([&] { return (handle = COMMONMGRDEV_FindDvsDeviceByIDNO(device.c_str())) != 0; }, 20000));
    _GPSVehicleState state{};
    std::snprintf(state.szDevIDNO, sizeof state.szDevIDNO, "%s", device.c_str());
    state.Gps.GpsTime = PackedHoursAgo(3);
    state.Gps.nLongitude = 104065000; // a position: a block of zeros is no status
    state.Gps.nLatitude = 30657000;
    state.Gps.uiStatus1 = 1;
    ASSERT_TRUE(WaitUntil(
        [&] {
            COMMONDEV_SetOnline(handle, 0);
            COMMONDEV_UpdateVehiRunning(handle, &state, 0);
            _tagGPSTime last{};
            int seconds = 0;
            return COMMONDEV_GetLostInfoEx(handle, last, seconds, 60) == 1;
        },
        20000));
    window->Raise();
    Pump(50);
    Click(window->GetTabButton(CDlgChuanTip::kOfflineTab));
    ASSERT_TRUE(WaitUntil([&] { return window->GetTab() == CDlgChuanTip::kOfflineTab; }, 5000));
    CXListCtrl* offline = window->GetList(CDlgChuanTip::kOfflineTab);
    EXPECT_TRUE(offline->IsShown());
    ASSERT_EQ(offline->GetItemCount(), 1);
    EXPECT_EQ(offline->GetItemText(0, 0), "1");
    EXPECT_NE(offline->GetItemText(0, 1).Find(wxString(device)), wxNOT_FOUND) << offline->GetItemText(0, 1);
    EXPECT_TRUE(offline->GetItemText(0, 5).StartsWith("02:") || offline->GetItemText(0, 5).StartsWith("03:"))
        << offline->GetItemText(0, 5);
    EXPECT_EQ(offline->GetStatusColor(0), MakeColorRef(128, 128, 128));
    EXPECT_EQ(window->GetTabButton(CDlgChuanTip::kOfflineTab)->GetButtonText(), "Offline vehicles(1)");
    EXPECT_TRUE(window->GetHoursEdit()->IsShown());

    // Five hours in the box and Apply: the vehicle is no longer listed.
    window->GetHoursEdit()->ChangeValue("5");
    Click(window->FindWindow(CDlgChuanTip::IDC_APPLY));
    ASSERT_TRUE(WaitUntil([&] { return settings.ReadIniInt(INI_ID_CHUAN_DEV_LOST_TIME) == 5; }, 5000));
    EXPECT_EQ(offline->GetItemCount(), 0);
    EXPECT_EQ(window->GetTabButton(CDlgChuanTip::kOfflineTab)->GetButtonText(), "Offline vehicles");

    // Closing hides it; the command shows the same window again.
    window->Hide();
    main->GetTopTag()->RunCommand(top_bar_menus::kCmdBasicDataReminder);
    EXPECT_EQ(main->GetChuanTip(), window);
    EXPECT_TRUE(window->IsShown());
}

} // namespace chuan_tip_window_test
