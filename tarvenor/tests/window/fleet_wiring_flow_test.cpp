// The fleet view's windows after a login to the loopback platform server
// reach the main window that holds them: the device pane's commands, the
// marker and region tabs' windows, the in-area search's click on a vehicle
// (the camera pane's status page) and the marker editor's point editor;
// the resource search's SMS button fills the main window's SMS window, whose
// send reaches the server; the data-flow statistics open for the vehicles
// asked for, each row with its device-state icon; the vehicle picker above
// the tree, and pushed states reaching the tree's icons.
#include "base/status_records.h"
#include "controls/base/language.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/trees/muti_tree_ctrl.h"
#include "controls/tests/window/loop_rescue.h"
#include "controls/tests/window/real_input.h"
#include "controls/skin/cx_button.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_dev_img.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/mapobj/map_records.h"
#include "libdeskbase/model/regions/admin_region.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "platform/code_page.h"
#include "tarvenor/app/work_area/dlg_pane_cam.h"
#include "tarvenor/devices/popups/dlg_update_marker.h"
#include "tarvenor/devices/send/dlg_send_sms.h"
#include "tarvenor/devices/settings/dlg_dev_3g_flow_statistic.h"
#include "tarvenor/devices/status/dlg_dev_status.h"
#include "tarvenor/fleet/areas/dlg_dev_search_fence.h"
#include "tarvenor/fleet/device_pane/device_pane_host.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/event_pane/event_row_store.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map_manager.h"
#include "tarvenor/fleet/map_pane/map_container_messages.h"
#include "tarvenor/fleet/res_search/dlg_res_search.h"
#include "tarvenor/fleet/mapobj/dlg_administrative_region.h"
#include "tarvenor/fleet/mapobj/dlg_marker_point.h"
#include "tarvenor/fleet/mapobj/map_object_tabs.h"
#include "tarvenor/fleet/mapobj/marker_list_rules.h"
#include "tarvenor/fleet/pickers/dlg_dev_combobox.h"
#include "tarvenor/fleet/push_data/vehicle_running.h"
#include "tarvenor/fleet/realtime_list/model_copies.h"
#include "tarvenor/fleet/pickers/vehicle_drop_combo.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/track/control/dlg_pane_track_back_control.h"
#include "tarvenor/track/page/dlg_pane_track_new.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "libdeskbase/model/common_dev_img.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/tests/window/app_flow_fixture.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "tools/platform-sim/device_settings.h"
#include "tools/platform-sim/device_sms.h"
#include "tools/platform-sim/fleet.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

namespace fleet_wiring_flow_test {

using window_test::ClickAt;
using window_test::Pump;
using window_test::WaitUntil;

class FleetWiringFlowTest : public app_flow::AppFlowTest {
protected:
    void SetUp() override
    {
        app_flow::AppFlowTest::SetUp();
        // The region data of the program folder are read in English too.
        Settings().WriteIniInt(INI_ID_ADMINISTRATIVEREGION_SHOW, 1);
        if (m_shippedProgramFolder) // the data files as the program folder holds them
            CStaticObject<CMgrConfig>::GetInstance()->SetAppPath(
                std::filesystem::path(login_test_env::SourceRoot() + "/dist/").wstring());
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

    bool m_shippedProgramFolder = false;
};

class FleetRegionsFlowTest : public FleetWiringFlowTest {
protected:
    FleetRegionsFlowTest() { m_shippedProgramFolder = true; }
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

TEST_F(FleetRegionsFlowTest, RegionsLoadWithTheMainWindowAndGoWithIt)
{
    CAdministrativeRegion* regions = CStaticObject<CAdministrativeRegion>::GetInstance();
    ASSERT_EQ(regions->IsInitSuc(), 1);
    CDlgPaneEvent* events = Main()->GetPaneEvent();
    ASSERT_NE(events, nullptr);
    // The picker's tree holds the provinces and cities; a ticked province
    // lists its regions in the event pane's region tab.
    EXPECT_TRUE(events->GetMapObjectTabs()->OnCommand(marker_list::CMD_PICK_REGIONS));
    auto* picker = dynamic_cast<CDlgAdministrativeRegion*>(Main()->GetAdministrativeRegionDlg());
    ASSERT_NE(picker, nullptr);
    CMutiTreeCtrl* tree = picker->GetTree();
    EXPECT_GT(tree->GetCount(), 1u);
    HTREEITEM province = tree->GetChildItem(tree->GetRootItem());
    ASSERT_NE(province, nullptr);
    CXListCtrl* regionRows = events->GetMapObjectTabs()->GetRegionList();
    // The shipped selection may have ticked the province already: it is
    // unticked first, so that the tick below changes the selection.
    if (tree->GetStateImage(province) == 3) {
        tree->SetItemCheck(province, INDEXTOSTATEIMAGEMASK(1), TVIS_STATEIMAGEMASK, true);
        ASSERT_TRUE(WaitUntil([&] { return regionRows->GetItemCount() == regions->GetSelIDCount(); }, 5000));
    }
    const int before = regions->GetSelIDCount();
    tree->SetItemCheck(province, INDEXTOSTATEIMAGEMASK(3), TVIS_STATEIMAGEMASK, true);
    ASSERT_TRUE(WaitUntil([&] {
        return regions->GetSelIDCount() > before && regionRows->GetItemCount() == regions->GetSelIDCount();
    }, 5000));

    m_main->Destroy();
    Pump(20);
    EXPECT_EQ(regions->IsInitSuc(), 0);
    EXPECT_EQ(regions->GetSelIDCount(), 0);
}

TEST_F(FleetWiringFlowTest, LinkLostRowIsMarkedAsAWarning)
{
    CDlgPaneEvent* events = Main()->GetPaneEvent();
    ASSERT_NE(events, nullptr);
    CXListCtrl* list = events->GetEventList();
    // The start put the link-up row into the list and left the one row a
    // later change may show.
    bool startRow = false;
    for (int row = 0; row < list->GetItemCount(); ++row)
        startRow = startRow || list->GetItemText(row, 1) == wxString(CLanguage::GetInstance()->GetString(31052));
    EXPECT_TRUE(startRow);
    EXPECT_EQ(LinkEventCounter().load(), 0);
    const int before = LinkEventCounter().exchange(0); // only a first link row shows
    const int rows = list->GetItemCount();
    ASSERT_TRUE(wnd::Post(Main()->GetTargetId(), mainmsg::UM_LOGIN_STATE, 2, 0));
    ASSERT_TRUE(WaitUntil([&] { return list->GetItemCount() == rows + 1; }, 5000));
    EXPECT_EQ(list->GetItemText(0, 1), "The link to the server was lost");
    EXPECT_EQ(list->GetItemText(0, 3), "Warning");

    LinkEventCounter() = 0;
    ASSERT_TRUE(wnd::Post(Main()->GetTargetId(), mainmsg::UM_LOGIN_STATE, 0, 0));
    ASSERT_TRUE(WaitUntil([&] { return list->GetItemCount() == rows + 2; }, 5000));
    EXPECT_NE(list->GetItemText(0, 1), "The link to the server was lost");
    EXPECT_NE(list->GetItemText(0, 3), "Warning");
    LinkEventCounter() = before;
}

// The resource search the map container made sends its ticked vehicles to
// the main window's SMS window, which lists them and sends the operator's
// text to their SIM numbers through the server.
TEST_F(FleetWiringFlowTest, ResourceSearchSmsButtonFillsTheSmsWindowWhoseSendReachesTheServer)
{
    sim::DeviceSms sms(m_sim->Commands(), {});
    CDlgPaneMapManager* container = Main()->GetMapContainer();
    ASSERT_NE(container, nullptr);
    // An alarm marker the program does not know: the window is made, and searches nothing.
    wnd::Send(container->GetTargetId(), mapcontainer::UM_MAP_RES_SEARCH, 987654, 0);
    ASSERT_NE(container->GetResSearch(), nullptr);
    auto* search = dynamic_cast<CDlgResSearch*>(container->GetResSearch()->Window());
    ASSERT_NE(search, nullptr);
    // Two vehicles found (the test fleet has no terminal of the kind the
    // search lists; the search itself is the resource search's own test),
    // the second one unticked by the operator.
    const sim::FleetVehicle& first = m_sim->GetFleet().Vehicles().at(0);
    const sim::FleetVehicle& second = m_sim->GetFleet().Vehicles().at(1);
    CResSearchList* rows = search->GetVehicleList();
    for (const sim::FleetVehicle* vehicle : {&first, &second}) {
        const int row = rows->AddRow(vehicle->name, true);
        rows->SetItemData(row, vehicle->id);
    }
    rows->SetRowChecked(1, false);
    wxWindow* button = search->FindWindow(CDlgResSearch::IDC_SEND_SMS);
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, CDlgResSearch::IDC_SEND_SMS);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);

    CDlgSendSMS* window = Main()->SmsWindows().SendSms(Main());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return window->IsShown() && window->List()->GetItemCount() == 1; }, 5000));
    EXPECT_EQ(window->Rows(), (std::vector<int32_t>{first.id}));
    EXPECT_EQ(window->List()->GetItemText(0, 1).ToStdString(), first.sim);
    // A second press lists the vehicle once.
    button->ProcessWindowEvent(click);
    Pump(30);
    EXPECT_EQ(window->Rows().size(), 1u);

    window->TextCtrl()->ChangeValue(L"Road closed \u4f60\u597d");
    window->Raise();
    Pump(30);
    ClickAt(window->SendButton());
    ASSERT_TRUE(sms.WaitForCount(1, std::chrono::seconds(10)));
    const sim::DeviceSmsRecord sent = sms.Log().at(0);
    EXPECT_EQ(sent.device, first.deviceId);
    EXPECT_EQ(sent.phone, first.sim);
    // The text in the legacy code page (GBK): the two characters are C4E3 BAC3.
    EXPECT_EQ(sent.text, "Road closed \xC4\xE3\xBA\xC3");
    ASSERT_TRUE(WaitUntil([&] { return window->ResultOf(first.id) == CLanguage::GetInstance()->GetString(69514); },
                          5000));
    EXPECT_NE(window->LogCtrl()->GetValue().Find(L"Road closed"), wxNOT_FOUND);
}

// The device pane's data-flow statistics for all vehicles: the main window
// opens the list modally; each device's row carries its vehicle's state
// icon, the hidden id and status columns follow the five shown ones, and the
// monthly limit column reaches the list's right edge.
TEST_F(FleetWiringFlowTest, DataFlowStatisticsListsEachDeviceWithItsStateIcon)
{
    auto settings = std::make_unique<sim::DeviceSettings>(m_sim->GetFleet());
    settings->AddDemoData();
    settings->Install(m_sim->Downloads(), m_sim->Commands());
    const size_t vehicles = m_sim->GetFleet().Vehicles().size();

    struct Seen {
        int rows = 0, columns = 0, hiddenWidth = -1, lastRight = 0, listWidth = 0;
        std::vector<int> icons, expectedIcons;
        std::wstring hiddenHeading;
    } seen;
    window_test::LoopRescue rescue(30000);
    wxTimer poll;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        CDlgDev3gFlowStatistic* dialog = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if ((dialog = dynamic_cast<CDlgDev3gFlowStatistic*>(window)))
                break;
        if (!dialog || dialog->GetList()->GetItemCount() < static_cast<int>(vehicles))
            return;
        poll.Stop();
        CXListCtrl* list = dialog->GetList();
        seen.rows = list->GetItemCount();
        seen.columns = list->GetColumnCount();
        seen.hiddenWidth = list->GetColumnWidth(5) + list->GetColumnWidth(6);
        LVColumn heading;
        heading.mask = LVCF_TEXT;
        if (list->GetColumn(5, heading))
            seen.hiddenHeading = heading.text.ToStdWstring();
        for (int column = 0; column <= 4; ++column)
            seen.lastRight += list->GetColumnWidth(column);
        seen.listWidth = list->GetClientSize().x;
        for (int row = 0; row < seen.rows; ++row) {
            LVItem item;
            item.mask = LVIF_IMAGE;
            item.item = row;
            list->GetItem(item);
            seen.icons.push_back(item.image);
            const std::wstring name = list->GetItemText(row, 0).ToStdWstring();
            for (const sim::FleetVehicle& vehicle : m_sim->GetFleet().Vehicles())
                if (name.find(platform::Utf8ToWide(vehicle.name)) == 0)
                    seen.expectedIcons.push_back(COMMONDEVIMG_GetDevIcon(COMMONMGRVEHI_FindDvsDeviceByID(vehicle.id)));
        }
        dialog->EndModal(wxID_CANCEL);
    });
    poll.Start(100);
    EXPECT_TRUE(Main()->RequestAreaWindow("CDlgDev3gFlowStatistic", {1, 0}));
    poll.Stop();
    EXPECT_FALSE(rescue.Fired()) << "the list never held a row per vehicle";
    EXPECT_EQ(seen.rows, static_cast<int>(vehicles));
    EXPECT_EQ(seen.columns, 7);
    EXPECT_EQ(seen.hiddenWidth, 0);
    EXPECT_EQ(seen.hiddenHeading, L"0");
    EXPECT_EQ(seen.lastRight, seen.listWidth);
    ASSERT_EQ(seen.icons.size(), seen.expectedIcons.size()) << "every row names a vehicle of the fleet";
    for (size_t row = 0; row < seen.icons.size(); ++row) {
        EXPECT_GE(seen.icons[row], 0) << row;
        EXPECT_EQ(seen.icons[row], seen.expectedIcons[row]) << row;
    }

    // The server's providers go with the server, before the records they use.
    m_main->Destroy();
    Pump(20);
    m_sim.reset();
}

// The picker above the device tree: a vehicle chosen from its list is
// selected in the tree and becomes the track page's vehicle, also when the
// tree already selects it.
TEST_F(FleetWiringFlowTest, DevicePickerAboveTheTreeChoosesTheTreeItemAndTheTrackPagesVehicle)
{
    CDlgPaneDev* pane = Main()->GetPaneDev();
    ASSERT_NE(pane, nullptr);
    CDlgDevCombobox* picker = pane->GetPicker();
    ASSERT_NE(picker, nullptr);
    CDGTreeCtrl* tree = pane->GetTree();
    EXPECT_TRUE(picker->IsShownOnScreen());
    EXPECT_EQ(picker->GetRect(), wxRect(0, 1, pane->GetClientSize().x - 1, 20));
    EXPECT_EQ(tree->GetPosition(), wxPoint(0, 21));
    CDlgPaneTrackNew* track = Main()->GetTrackPage();
    ASSERT_NE(track, nullptr);
    ASSERT_NE(track->GetPaneControl(), nullptr);

    CVehicleDropCombo* combo = picker->GetCombo();
    const auto choose = [&](int row) {
        ClickAt(combo, combo->GetButtonRect().GetPosition() + combo->GetButtonRect().GetSize() / 2);
        ASSERT_TRUE(WaitUntil([&] { return combo->IsDroppedDown() && combo->GetCount() > row; }, 5000));
        const wxRect rect = combo->GetDropRowScreenRect(row);
        wxUIActionSimulator mouse;
        mouse.MouseMove(rect.GetPosition() + rect.GetSize() / 2);
        Pump(30);
        mouse.MouseClick();
        ASSERT_TRUE(WaitUntil([&] { return !combo->IsDroppedDown(); }, 5000));
    };
    ASSERT_NO_FATAL_FAILURE(choose(1));
    const int chosen = picker->GetChosenVehicle();
    ASSERT_GT(chosen, 0);
    HTREEITEM item = CStaticObject<CDevCtrlMgr>::GetInstance()->FindVehicleItem(tree, chosen);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return tree->GetSelectedItem() == item; }, 5000));
    EXPECT_TRUE(WaitUntil([&] { return track->GetPaneControl()->GetQueryVehicleId() == chosen; }, 5000));

    // Another vehicle on the track page; the same choice again leaves the
    // tree's selection as it is and still reaches the track page.
    const int other = chosen == 1 ? 2 : 1;
    track->SelectVehicle(other);
    ASSERT_EQ(track->GetPaneControl()->GetQueryVehicleId(), other);
    ASSERT_NO_FATAL_FAILURE(choose(1));
    EXPECT_TRUE(WaitUntil([&] { return track->GetPaneControl()->GetQueryVehicleId() == chosen; }, 5000));
}

// A pushed state (here a position that is no longer valid) changes the
// vehicle's tree icon within the refresh period, without a row in the
// real-time list.
TEST_F(FleetWiringFlowTest, APushedStateReachesTheTreeIconWithinTheRefreshPeriod)
{
    Settings().WriteIniInt(INI_ID_GPS_UPDATE_TIME, 1000);
    CDlgPaneDev* pane = Main()->GetPaneDev();
    ASSERT_NE(pane, nullptr);
    CDGTreeCtrl* tree = pane->GetTree();
    const int vehicleId = m_sim->GetFleet().Vehicles().front().id;
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    ASSERT_NE(vehicle, 0);
    const auto treeImage = [&] {
        int image = -1;
        int selected = -1;
        HTREEITEM item = CStaticObject<CDevCtrlMgr>::GetInstance()->FindVehicleItem(tree, vehicleId);
        return item && tree->GetItemImage(item, image, selected) ? image : -1;
    };
    _GPSVehicleState running{};
    ASSERT_TRUE(WaitUntil([&] {
        return pane->IsSubscriptionReady() && fleet::CopyVehicleRunning(vehicle, running) &&
               running.Gps.GpsTime.uiValue != 0 && treeImage() == COMMONDEVIMG_GetDevIcon(vehicle);
    }, 30000));
    const int before = treeImage();

    // The record as the running channel hands it on, dated after every
    // record the server sends meanwhile.
    running.Gps.uiStatus1 &= ~kGpsStatus1Valid;
    running.Gps.GpsTime = _tagGPSTime(GpsTimePack(2040, 1, 1, 0, 0, 0));
    CVehicleRunning::OnRunningRaw(&running, CVehicleRunning::GetInstance());
    ASSERT_NE(COMMONDEVIMG_GetDevIcon(vehicle), before) << "the state's icon differs";
    EXPECT_TRUE(WaitUntil([&] { return treeImage() == COMMONDEVIMG_GetDevIcon(vehicle); }, 10000))
        << "tree " << treeImage() << ", state " << COMMONDEVIMG_GetDevIcon(vehicle);
}

} // namespace fleet_wiring_flow_test
