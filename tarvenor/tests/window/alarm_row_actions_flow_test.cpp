// The alarm list's row actions in the whole program after a login to the
// loopback platform server, through the program's own store links: a click
// on a row selects its vehicle in the device tree; a double click on a
// custom alarm of sub-type 1 or 2 switches to the report plug-in's page
// (made on the way when it was never shown) and hands it the alarm; a double
// click on a media-file alarm (type 130) fetches its picture from the server
// and shows it.
#include "base/status_records.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/layout_switches.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/event_pane/pane_tabs.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/shell/plugins/page_plugin_list.h"
#include "tarvenor/shell/work_area/work_area_state.h"
#include "tarvenor/tests/page_plugin_test_support.h"
#include "tarvenor/tests/window/app_flow_fixture.h"
#include "tarvenor/video/snapshots/dlg_snapshot.h"
#include "tarvenor/video/snapshots/snapshot_windows.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/media_file_alarms.h"
#include "tools/platform-sim/picture_files.h"
#include "tools/platform-sim/record_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace alarm_row_actions_flow_test {

using page_plugin_test_support::PageRoot;
using window_test::Pump;
using window_test::WaitUntil;

class AlarmRowActionsFlowTest : public app_flow::AppFlowTest {
protected:
    void TearDown() override
    {
        app_flow::AppFlowTest::TearDown();
        CPagePluginList::Destroy();
    }

    // Logs in and waits for the device tree to list the fleet.
    void Start()
    {
        ASSERT_TRUE(LogIn());
        ASSERT_NE(Main(), nullptr);
        CDlgPaneDev* devices = Main()->GetPaneDev();
        ASSERT_NE(devices, nullptr);
        CDevCtrlMgr* trees = CStaticObject<CDevCtrlMgr>::GetInstance();
        ASSERT_TRUE(WaitUntil([&] {
            return !trees->IsTreeLoadBusy(devices->GetTree()) &&
                   trees->FindVehicleItem(devices->GetTree(), m_fleetSize) != nullptr;
        }, 30000));
        ASSERT_NE(Main()->GetPaneEvent(), nullptr);
        Main()->GetPaneEvent()->SelectTab(PaneTab::Alarm);
        Pump(50);
    }

    CMelbrantDlg* Main() const { return static_cast<CMelbrantDlg*>(m_main.get()); }

    static int VehicleIdOfDevice(const std::string& device)
    {
        const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(device.c_str());
        return vehicle ? COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID) : 0;
    }

    // The vehicle whose tree item is selected in the device pane; 0 for none.
    int SelectedVehicle() const
    {
        CDGTreeCtrl* tree = Main()->GetPaneDev()->GetTree();
        const HTREEITEM selected = tree->GetSelectedItem();
        for (int id = 1; selected && id <= m_fleetSize; ++id)
            if (CStaticObject<CDevCtrlMgr>::GetInstance()->FindVehicleItem(tree, id) == selected)
                return id;
        return 0;
    }

    // Files an alarm as a pushed one is filed; its row in the alarm list.
    int AddAlarm(const _tagGPSVehicleAlarm& record)
    {
        Main()->GetPaneEvent()->AddStatusEvent(&record, nullptr);
        const std::string id(record.szAlarmId, strnlen(record.szAlarmId, sizeof record.szAlarmId));
        int row = -1;
        EXPECT_TRUE(WaitUntil([&] {
            row = RowOf(id);
            CXListCtrl* list = Main()->GetPaneEvent()->GetAlarmList();
            return row >= 0 && list->GetItemCount() > row;
        }, 5000)) << "alarm " << id << " not listed";
        return row;
    }

    static int RowOf(const std::string& id)
    {
        CAlarmDataManager* store = CAlarmDataManager::GetInstance();
        for (int row = 0; row < store->GetAlarmCount(); ++row) {
            _tagGPSVehicleAlarm record{};
            if (store->CopyAlarm(row, record) &&
                std::string(record.szAlarmId, strnlen(record.szAlarmId, sizeof record.szAlarmId)) == id)
                return row;
        }
        return -1;
    }

    // The mouse on the row's first cell, as the toolkit delivers it to the
    // list: a press and release, then (double) the double click. The double
    // click is queued: what it opens may run a modal loop of its own.
    void ClickRow(int row, bool twice)
    {
        CXListCtrl* list = Main()->GetPaneEvent()->GetAlarmList();
        wxRect cell;
        ASSERT_TRUE(list->GetSubItemRect(row, 1, LVIR_BOUNDS, cell)) << "row " << row;
        const wxPoint at = cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2);
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent event(type);
            event.SetPosition(at);
            event.SetEventObject(list);
            list->GetEventHandler()->ProcessEvent(event);
        }
        if (twice) {
            wxMouseEvent event(wxEVT_LEFT_DCLICK);
            event.SetPosition(at);
            event.SetEventObject(list);
            list->GetEventHandler()->AddPendingEvent(event);
        }
    }

    static _tagGPSVehicleAlarm Alarm(const std::string& device, const std::string& id, int16_t type, int16_t subType)
    {
        _tagGPSVehicleAlarm record{};
        std::snprintf(record.szDevIDNO, sizeof record.szDevIDNO, "%s", device.c_str());
        std::memcpy(record.szAlarmId, id.data(), std::min(id.size(), sizeof record.szAlarmId));
        record.sAlarmType = type;
        record.sSubType = subType;
        return record;
    }

    PageRoot m_plugins;
};

TEST_F(AlarmRowActionsFlowTest, AClickOnAnAlarmRowSelectsItsVehicleInTheDeviceTree)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::vector<std::string>& devices = m_sim->GetFleet().Devices();
    ASSERT_GE(devices.size(), 3u);
    // Two rows of different vehicles, clicked in turn: the tree follows each.
    const std::string second = devices[1], third = devices[2];
    const int secondVehicle = VehicleIdOfDevice(second), thirdVehicle = VehicleIdOfDevice(third);
    ASSERT_NE(secondVehicle, 0);
    ASSERT_NE(thirdVehicle, 0);
    ASSERT_NE(secondVehicle, thirdVehicle);
    AddAlarm(Alarm(second, "row-second", 2, 0));
    AddAlarm(Alarm(third, "row-third", 2, 0));
    ASSERT_NE(SelectedVehicle(), secondVehicle);

    ClickRow(RowOf("row-second"), false);
    EXPECT_TRUE(WaitUntil([&] { return SelectedVehicle() == secondVehicle; }, 5000))
        << "selected " << SelectedVehicle();
    ClickRow(RowOf("row-third"), false);
    EXPECT_TRUE(WaitUntil([&] { return SelectedVehicle() == thirdVehicle; }, 5000))
        << "selected " << SelectedVehicle();
}

TEST_F(AlarmRowActionsFlowTest, ACustomReportAlarmOpensTheReportPluginsPageAndHandsItTheAlarm)
{
    // The report plug-in, and another page plug-in before it in the list.
    const std::string module = "libclientplugin_vumq.so";
    m_plugins.Place("libclientplugin_other", "test", "libclientplugin_other.so");
    m_plugins.Place("libclientplugin_vumq", "test", module);
    ASSERT_NO_FATAL_FAILURE(Start());
    CPagePluginList::LoadFrom(m_plugins.Root());
    ASSERT_EQ(CPagePluginList::GetCount(), 2);
    int reportIndex = -1;
    for (int i = 0; i < CPagePluginList::GetCount(); ++i)
        if (CPagePluginList::GetName(i) == L"libclientplugin_vumq.so")
            reportIndex = i;
    ASSERT_GE(reportIndex, 0);
    // The report page was never shown.
    ASSERT_EQ(Main()->GetVumqPage(), nullptr);
    const std::string device = m_sim->GetFleet().Devices().front();
    const auto alarmsSent = [&] {
        std::vector<std::string> sent;
        for (const std::string& call : m_plugins.CallsOf(module))
            if (call.rfind("CP_MSG 0x2000001", 0) == 0)
                sent.push_back(call);
        return sent;
    };

    // Sub-type 1 makes the page, shows it and hands the alarm over; sub-type
    // 2 on the page already there; each with its own sub-type as the value.
    const struct {
        const char* id;
        int16_t subType;
    } cases[] = {{"report-one", 1}, {"report-two", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const size_t before = alarmsSent().size();
        ClickRow(AddAlarm(Alarm(device, c.id, 113, c.subType)), true);
        ASSERT_TRUE(WaitUntil([&] { return alarmsSent().size() == before + 1; }, 10000))
            << "the report plug-in got no alarm";
        EXPECT_EQ(alarmsSent().back(), "CP_MSG 0x2000001 " + std::to_string(c.subType) + " data alarm " + c.id +
                                           " type 113");
        wxWindow* page = Main()->GetVumqPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page, Main()->GetPluginPage(reportIndex));
        EXPECT_TRUE(page->IsShown());
        EXPECT_EQ(work_area_state::Layout().GetCurLayoutType(), CMelbrantDlg::kPagePlugin);
        EXPECT_EQ(work_area_state::Layout().GetCurLayoutSubType(), reportIndex);
    }
    EXPECT_EQ(Main()->GetPluginPage(1 - reportIndex), nullptr) << "the other plug-in's page was made";
}

TEST_F(AlarmRowActionsFlowTest, AMediaFileAlarmsPictureIsFetchedFromTheServerAndShown)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string device = m_sim->GetFleet().Devices().front();
    // The terminal uploaded a picture, which the server announced.
    sim::MediaFileNotice notice;
    notice.deviceId = device;
    notice.channel = 1;
    notice.fileClass = 1;
    notice.dataOffset = 4096;
    sim::SimRecording file = sim::MediaFileOf(notice, sim::TestPictureJpeg(m_sim->Options().mediaDir));
    _tagGPSVehicleAlarm record = sim::BuildMediaFileAlarm(m_sim->GetFleet(), notice, file);
    m_sim->Records().AddAnnouncedFile(device, std::move(file));
    std::memset(record.szAlarmId, 0, sizeof record.szAlarmId);
    std::memcpy(record.szAlarmId, "picture-130", 11);
    ASSERT_EQ(record.sAlarmType, 130);
    ASSERT_EQ(snapshot_windows::GetSnapshotWindow(), nullptr);

    ClickRow(AddAlarm(record), true);
    ASSERT_TRUE(WaitUntil(
        [] {
            CDlgSnapshot* snapshot = snapshot_windows::GetSnapshotWindow();
            return snapshot && snapshot->IsShown() && snapshot->HasPicture();
        },
        30000))
        << "the alarm's picture was not shown";
}

} // namespace alarm_row_actions_flow_test
