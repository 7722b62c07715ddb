// The fleet view's links in the whole program after a login to the loopback
// platform server: the real-time vehicle list keeps its ticks in the device
// tree when the tree is loaded again and loses the row of a vehicle the
// server deleted; the device status page's position row has the event pane
// resolve the shown vehicle's address.
#include "base/login_records.h"
#include "components/libmapview/tests/holding_backend.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "platform/code_page.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/work_area/camera_tabs_rules.h"
#include "tarvenor/app/work_area/dlg_pane_cam.h"
#include "tarvenor/app/work_area/dlg_pane_nav.h"
#include "tarvenor/devices/status/dlg_dev_status.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/event_pane/pane_tabs.h"
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/tests/window/app_flow_fixture.h"
#include "tools/platform-sim/directory_server.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/fleet_changes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <memory>
#include <string>
#include <vector>

namespace fleet_links_flow_test {

using window_test::Pump;
using window_test::WaitUntil;

class FleetLinksFlowTest : public app_flow::AppFlowTest {
protected:
    void ReleaseServices() override { CRealVehiData::GetInstance()->RemoveAll(); }

    // Logs in and waits for the device tree to list the fleet.
    void Start()
    {
        ASSERT_TRUE(LogIn());
        ASSERT_NE(Main(), nullptr);
        ASSERT_NE(Main()->GetPaneDev(), nullptr);
        ASSERT_TRUE(WaitUntil([&] { return TreeLoaded() && Item(m_fleetSize) != nullptr; }, 30000));
    }

    CMelbrantDlg* Main() const { return static_cast<CMelbrantDlg*>(m_main.get()); }
    CDGTreeCtrl* Tree() const { return Main()->GetPaneDev()->GetTree(); }
    static CDevCtrlMgr* Trees() { return CStaticObject<CDevCtrlMgr>::GetInstance(); }
    bool TreeLoaded() const { return !Trees()->IsTreeLoadBusy(Tree()); }
    HTREEITEM Item(int vehicleId) const { return Trees()->FindVehicleItem(Tree(), vehicleId); }

    // The vehicles whose tree items are ticked.
    std::vector<int> TickedVehicles() const
    {
        std::vector<int> ticked;
        for (int id = 1; id <= m_fleetSize; ++id)
            if (HTREEITEM item = Item(id); item && Tree()->IsItemChecked(item))
                ticked.push_back(id);
        return ticked;
    }

    int ListedRows() const { return Main()->GetPaneEvent()->GetVehicleList()->GetItemCount(); }
};

TEST_F(FleetLinksFlowTest, TheRealTimeListKeepsItsTicksOverATreeReloadAndLosesADeletedVehiclesRow)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    CRealVehiData* list = CRealVehiData::GetInstance();
    // The pane counts the list's rows while its tab is shown.
    Main()->GetPaneEvent()->SelectTab(PaneTab::Vehicle);
    // Every vehicle into the real-time list, as "All vehicles" asks.
    list->PushRealEvent(1, 0, 0, 0);
    const std::vector<int> all{1, 2, 3, 4, 5};
    ASSERT_TRUE(WaitUntil([&] { return list->GetRowCount() == 5 && TickedVehicles() == all && ListedRows() == 5; },
                          30000))
        << list->GetRowCount() << " rows, " << TickedVehicles().size() << " ticked, " << ListedRows() << " listed";

    // The device pane loads its tree anew (a page plug-in's device notice
    // does so): the new items are ticked again for the listed vehicles.
    Trees()->DeleteTreeLoad(Tree());
    Main()->GetPaneDev()->LoadDevInfo();
    ASSERT_NE(Trees()->FindTreeLoad(Tree()), nullptr) << "the tree was not loaded again";
    ASSERT_TRUE(WaitUntil([&] { return TreeLoaded() && Item(5) != nullptr; }, 30000));
    EXPECT_TRUE(WaitUntil([&] { return TickedVehicles() == all; }, 5000))
        << TickedVehicles().size() << " ticked after the reload";

    // The server deletes vehicle 3 and tells the client: its item and its
    // row go, the pane's list shows one row less, the others stay ticked.
    sim::Fleet& fleet = m_sim->GetFleet();
    ASSERT_TRUE(fleet.Changes().DeleteVehicle(fleet, 3));
    ASSERT_TRUE(m_sim->Directory().SendNotice(kLoginNoticeDeviceChange));
    ASSERT_TRUE(WaitUntil([&] { return Item(3) == nullptr && TreeLoaded(); }, 60000));
    EXPECT_TRUE(WaitUntil([&] { return !list->FindRow(3) && list->GetRowCount() == 4 && ListedRows() == 4; }, 10000))
        << list->GetRowCount() << " rows, " << ListedRows() << " listed";
    EXPECT_EQ(TickedVehicles(), (std::vector<int>{1, 2, 4, 5}));
}

TEST_F(FleetLinksFlowTest, TheStatusPagesPositionRowHasTheEventPaneResolveTheAddress)
{
    // Addresses are looked up; the geocoding service answers "addr <longitude>".
    auto geocoding = std::make_shared<mapview_test::BackendControl>();
    mapview::SetGeocoderBackendFactory([geocoding](int, int) -> std::unique_ptr<mapview::IGeocoderBackend> {
        return std::make_unique<mapview_test::HoldingBackend>(geocoding);
    });
    struct ResetFactory {
        ~ResetFactory() { mapview::SetGeocoderBackendFactory(nullptr); }
    } resetFactory;
    Settings().WriteIniInt(INI_ID_IS_MAP_PARSE_ADDRESS, 1);
    Settings().WriteIniInt(INI_ID_MAPINI_GEOCODER_MAP_TYPE, -1);
    Settings().WriteIniInt(INI_ID_MAP_MAPTYPE, 0);
    Settings().WriteIniInt(INI_ID_MAP_TIP_ADDEND_INFO, 0);
    Settings().WriteIniInt(INI_ID_GPS_UPDATE_TIME, 1000);
    ASSERT_NO_FATAL_FAILURE(Start());
    CDlgPaneNav* nav = Main()->GetPaneNav();
    ASSERT_NE(nav, nullptr);
    CDlgPaneCam* cam = nav->GetPaneCam();
    ASSERT_NE(cam, nullptr);
    auto* page = dynamic_cast<CDlgDevStatus*>(cam->GetPage(camera_tabs_rules::kStatus));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(CStaticObject<CLayoutMgr>::GetInstance()->IsShowDevStatus(), 0);
    cam->SelectTab(camera_tabs_rules::kStatus);

    // A vehicle out of the real-time list (whose position column would ask
    // too), with a valid position of its own.
    const int vehicleId = 2;
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    ASSERT_NE(vehicle, 0);
    ASSERT_FALSE(CRealVehiData::GetInstance()->FindRow(vehicleId));
    ASSERT_TRUE(WaitUntil([&] { return COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_GPS_TIME_VALID) != 0; }, 20000));
    // Until an address is resolved the position reads as its coordinates,
    // digits and separators only.
    const auto position = [&] { return COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_POSITION); };
    const auto hasAddress = [&] {
        const std::wstring text = position();
        return std::any_of(text.begin(), text.end(), [](wchar_t c) { return std::iswalpha(c) != 0; });
    };
    ASSERT_FALSE(hasAddress()) << platform::WideToUtf8(position());

    // The operator picks it in the tree: the page shows it, and as it draws
    // its rows the address is resolved.
    Main()->GetPaneDev()->SelectVehicleItem(vehicleId);
    ASSERT_TRUE(WaitUntil([&] { return page->VehicleId() == vehicleId && page->IsShownOnScreen(); }, 10000))
        << "shown " << page->VehicleId();
    EXPECT_TRUE(WaitUntil(hasAddress, 20000)) << "the vehicle's address was not resolved: "
                                               << platform::WideToUtf8(position());
    EXPECT_EQ(position().rfind(L"addr ", 0), 0u) << platform::WideToUtf8(position());
}

} // namespace fleet_links_flow_test
