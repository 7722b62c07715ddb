// The fleet view's windows after a login to the loopback platform server
// reach the main window that holds them: the device pane's commands, the
// marker and region tabs' windows, the in-area search's click on a vehicle
// (the camera pane's status page) and the marker editor's point editor.
#include "controls/dialogs/dialog_results.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/model/mapobj/map_records.h"
#include "tarvenor/app/work_area/dlg_pane_cam.h"
#include "tarvenor/devices/popups/dlg_update_marker.h"
#include "tarvenor/devices/status/dlg_dev_status.h"
#include "tarvenor/fleet/areas/dlg_dev_search_fence.h"
#include "tarvenor/fleet/device_pane/device_pane_host.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/mapobj/dlg_marker_point.h"
#include "tarvenor/fleet/mapobj/map_object_tabs.h"
#include "tarvenor/fleet/mapobj/marker_list_rules.h"
#include "tarvenor/tests/window/app_flow_fixture.h"

#include <gtest/gtest.h>

#include <wx/timer.h>

#include <algorithm>
#include <cstring>

namespace fleet_wiring_flow_test {

using window_test::ClickAt;
using window_test::Pump;
using window_test::WaitUntil;

class FleetWiringFlowTest : public app_flow::AppFlowTest {
protected:
    void SetUp() override
    {
        app_flow::AppFlowTest::SetUp();
        ASSERT_TRUE(LogIn());
        ASSERT_TRUE(m_main);
        Pump(100);
    }

    CMelbrantDlg* Main() const { return static_cast<CMelbrantDlg*>(m_main.get()); }

    bool Requested(const std::string& request) const
    {
        const auto& requests = Main()->GetAreaWindowRequests();
        return std::find(requests.begin(), requests.end(), request) != requests.end();
    }
};

TEST_F(FleetWiringFlowTest, DevicePaneCommandsReachTheMainWindowThatHoldsThePane)
{
    CDlgPaneDev* pane = Main()->GetPaneDev();
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(pane->Host(), nullptr);
    EXPECT_EQ(pane->Host()->EventPane(), Main()->GetPaneEvent());
    // The alarm query entry asks the main window for its window by name.
    EXPECT_FALSE(Requested("CDlgAlarmQuery"));
    EXPECT_TRUE(pane->RunCommand(32806));
    EXPECT_TRUE(Requested("CDlgAlarmQuery"));
    // However many requests come, only the latest are kept.
    for (int i = 0; i < 100; ++i)
        Main()->RequestAreaWindow("NoSuchWindow", {i});
    EXPECT_LE(Main()->GetAreaWindowRequests().size(), 64u);
    EXPECT_TRUE(Requested("NoSuchWindow 99"));
    EXPECT_FALSE(Requested("CDlgAlarmQuery"));
}

TEST_F(FleetWiringFlowTest, MapObjectTabsAndTheAreaSearchOpenTheirWindowsInTheMainWindow)
{
    // The region tab's picker entry opens the main window's region picker.
    CDlgPaneEvent* events = Main()->GetPaneEvent();
    ASSERT_NE(events, nullptr);
    ASSERT_NE(events->GetMapObjectTabs(), nullptr);
    EXPECT_EQ(Main()->GetAdministrativeRegionDlg(), nullptr);
    EXPECT_TRUE(events->GetMapObjectTabs()->OnCommand(marker_list::CMD_PICK_REGIONS));
    ASSERT_NE(Main()->GetAdministrativeRegionDlg(), nullptr);
    EXPECT_TRUE(Main()->GetAdministrativeRegionDlg()->IsShown());

    // A circle of 100 km around the fleet's origin holds the vehicles once
    // their positions arrived; a click on one shows it on the camera pane's status page.
    _tagGPSMapMarker circle{};
    circle.nID = 7;
    circle.nType = MAP_MARKER_CIRCLE;
    std::strcpy(circle.szName, "around");
    std::strcpy(circle.szJingDu, "113.9");
    std::strcpy(circle.szWeiDu, "22.5");
    const uint32_t radius = 100000;
    circle.usRadiusLow = static_cast<uint16_t>(radius & 0xFFFF);
    circle.usRadiusHigh = static_cast<uint16_t>(radius >> 16);
    Main()->ShowDevSearchFenceDlg(circle, 1);
    CDlgDevSearchFence* search = Main()->GetDevSearchFenceDlg();
    ASSERT_NE(search, nullptr);
    CXListCtrl* rows = search->GetRealTimeList();
    ASSERT_TRUE(WaitUntil([&] {
        search->SetSearchMarker(circle, 1);
        return rows->GetItemCount() > 0;
    }, 30000));
    auto* status = dynamic_cast<CDlgDevStatus*>(Main()->GetPaneCam()->GetPage(camera_tabs_rules::kStatus));
    ASSERT_NE(status, nullptr);
    const int vehicleId = rows->GetItemId(0);
    EXPECT_NE(status->VehicleId(), vehicleId);
    search->Raise();
    ASSERT_TRUE(WaitUntil([&] { return search->IsShownOnScreen(); }, 5000));
    wxRect row;
    ASSERT_TRUE(rows->GetItemRect(0, row, LVIR_BOUNDS));
    ClickAt(rows, row.GetPosition() + wxPoint(20, row.height / 2));
    EXPECT_TRUE(WaitUntil([&] { return status->VehicleId() == vehicleId; }, 5000));
}

TEST_F(FleetWiringFlowTest, MarkerEditorOpensThePointEditor)
{
    _tagGPSMapMarkerEx record{};
    record.marker.nType = MAP_MARKER_POINT;
    std::strcpy(record.marker.szJingDu, "113.9");
    std::strcpy(record.marker.szWeiDu, "22.5");
    auto* editor = new CDlgMarkerPoint(Main());
    editor->SetMarker(&record);
    editor->Show();
    ASSERT_TRUE(WaitUntil([&] { return editor->IsShownOnScreen(); }, 5000));
    // The point editor runs modally: a timer finds it and cancels it.
    bool shown = false;
    wxTimer finder;
    finder.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* points = dynamic_cast<CDlgUpdateMarker*>(top); points && points->IsModal()) {
                finder.Stop();
                shown = true;
                points->EndModal(IDCANCEL);
                return;
            }
    });
    finder.Start(30);
    ClickAt(editor->FindWindow(CDlgMarkerPoint::IDC_POINT_EDITOR));
    EXPECT_TRUE(WaitUntil([&] { return shown; }, 10000));
    finder.Stop();
    editor->Destroy();
    Pump(20);
}

} // namespace fleet_wiring_flow_test
