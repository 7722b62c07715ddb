// The event pane's alarm commands and the maps' area hooks in the program
// as the main window connects them after a login to the loopback platform
// server: no hook of the test's own.
#include "controls/lists/x_list_ctrl.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "platform/code_page.h"
#include "libdeskbase/settings/alarm_shield.h"
#include "libdeskbase/settings/static_object.h"
#include "tarvenor/alarm/deal/dlg_alarm_deal.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/devices/send/cmd_send_rules.h"
#include "tarvenor/devices/send/dlg_cmd_send.h"
#include "tarvenor/fleet/areas/dlg_dev_search_fence.h"
#include "tarvenor/fleet/areas/dlg_dev_search_fence_multi.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map_manager.h"
#include "tarvenor/fleet/map_pane/map_container_messages.h"
#include "tarvenor/fleet/mapobj/dlg_fence_time.h"
#include "tarvenor/fleet/mapobj/dlg_marker_point.h"
#include "tarvenor/fleet/mapobj/map_object_tabs.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"
#include "tarvenor/fleet/event_pane/pane_ids.h"
#include "tarvenor/tests/window/app_flow_fixture.h"
#include "tarvenor/track/page/dlg_pane_track_new.h"
#include "tools/platform-sim/directory_server.h"

#include <gtest/gtest.h>

#include <wx/timer.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace fleet_map_flow_test {

using window_test::Pump;
using window_test::WaitUntil;

// Until it is stopped, looks every 50 ms for a shown top-level window of
// type T and hands it to act once (for modal windows, whose loop runs it).
template <typename T>
class CWhenShown : public wxTimer {
public:
    explicit CWhenShown(std::function<void(T&)> act) : m_act(std::move(act)) { Start(50); }
    void Notify() override
    {
        for (wxWindow* top : wxTopLevelWindows)
            if (T* window = dynamic_cast<T*>(top); window && window->IsShown() && !m_done) {
                m_done = true;
                Stop();
                m_act(*window);
                return;
            }
    }
    bool Done() const { return m_done; }

private:
    std::function<void(T&)> m_act;
    bool m_done = false;
};

class FleetMapFlowTest : public app_flow::AppFlowTest {
protected:
    void SetUp() override
    {
        app_flow::AppFlowTest::SetUp();
        // A generation-7 server: the handling window follows a removed row too.
        sim::LoginOutcome generation7;
        generation7.serverKind = 2;
        m_sim->Directory().SetLoginOutcome(generation7);
        // The alarm plug-in names the alarm types the shield takes.
        CAlarmPluginMgr::GetInstance()->SetPluginRoot(platform::Utf8ToWide(REAL_ALARM_PLUGIN_ROOT));
        ASSERT_TRUE(LogIn());
        ASSERT_NE(Main(), nullptr);
        ASSERT_TRUE(WaitUntil(
            [&] { return !Mgr()->IsTreeLoadBusy(Main()->GetPaneDev()->GetTree()) && VehicleItem(2) != nullptr; },
            60000));
        Pump(100);
    }

    void ReleaseServices() override { CAlarmPluginMgr::GetInstance()->UnloadAll(); }

    CMelbrantDlg* Main() const { return static_cast<CMelbrantDlg*>(m_main.get()); }
    static CDevCtrlMgr* Mgr() { return CStaticObject<CDevCtrlMgr>::GetInstance(); }
    HTREEITEM VehicleItem(int id) const { return Mgr()->FindVehicleItem(Main()->GetPaneDev()->GetTree(), id); }
    std::string DeviceOf(int vehicle) const
    {
        return m_sim->GetFleet().Vehicles().at(static_cast<size_t>(vehicle - 1)).deviceId;
    }
    void Command(int id)
    {
        CDlgPaneEvent* events = Main()->GetPaneEvent();
        wnd::Send(events->GetTargetId(), mainmsg::WM_COMMAND, static_cast<WPARAM>(id), 0);
    }
};

TEST_F(FleetMapFlowTest, AlarmRowCommandsReachTheTreeTheShieldTheTextWindowAndTheHandlingWindow)
{
    // A type the standard alarm plug-in names (start 5-13, end 50 above)
    // that no list shields yet.
    CVMgrDeviceUserAlarmShield* shield = CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance();
    const std::wstring savedShield = shield->LocalListText();
    int alarmType = 0;
    for (int type = 5; type <= 13 && alarmType == 0; ++type)
        if (CAlarmPluginMgr::GetInstance()->FindAlarmShield(type, nullptr) != 0 && shield->FindAlarmType(type) == 0 &&
            shield->FindAlarmType(type + 50) == 0)
            alarmType = type;
    ASSERT_NE(alarmType, 0) << "no alarm type to shield";
    const int endType = alarmType + 50;

    CAlarmDataManager* store = CAlarmDataManager::GetInstance();
    store->ClearAlarms();
    for (const char* id : {"alarm-one", "alarm-two", "alarm-three"}) {
        _tagGPSVehicleAlarm alarm{};
        std::snprintf(alarm.szDevIDNO, sizeof alarm.szDevIDNO, "%s", DeviceOf(2).c_str());
        std::snprintf(alarm.szAlarmId, sizeof alarm.szAlarmId, "%s", id);
        alarm.sAlarmType = alarmType;
        store->AddAlarm(&alarm, nullptr);
    }
    CXListCtrl* list = Main()->GetPaneEvent()->GetAlarmList();
    ASSERT_TRUE(WaitUntil([&] { return list->GetItemCount() == 3; }, 5000));
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);

    // Device: the tree selects the alarm's vehicle.
    Command(33142);
    EXPECT_EQ(Main()->GetPaneDev()->GetTree()->GetSelectedItem(), VehicleItem(2));
    // Shield: the type and its end type join the local shield.
    Command(33293);
    EXPECT_EQ(shield->FindAlarmType(alarmType), 1);
    EXPECT_EQ(shield->FindAlarmType(endType), 1);
    shield->WriteAlarmShield(savedShield);
    // Send text: the text window, on the alarm's device.
    Command(33071);
    CDlgCmdSend* text = Main()->GetCmdSendDlg(cmd_send::kModeText);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->IsShown());

    // The handling window shows the third row; removing one row takes it
    // back to the row that stands there now, clearing to the first.
    CDlgAlarmDeal* deal = Main()->GetAlarmDeal();
    ASSERT_NE(deal, nullptr);
    deal->SetAlarmIndex(2);
    ASSERT_TRUE(wnd::Post(Main()->GetPaneEvent()->GetTargetId(), event_pane::UM_ALARM_REMOVE, 2, 0));
    EXPECT_TRUE(WaitUntil([&] { return store->GetAlarmCount() == 2 && deal->GetAlarmIndex() == 1; }, 5000))
        << "at row " << deal->GetAlarmIndex();
    Command(33138);
    EXPECT_TRUE(WaitUntil([&] { return store->GetAlarmCount() == 0 && deal->GetAlarmIndex() == 0; }, 5000))
        << "at row " << deal->GetAlarmIndex();
}

TEST_F(FleetMapFlowTest, ADrawnSearchAreaOpensTheInAreaSearchAndTheTabsReachTheTrackMap)
{
    // The container hands the real-time map's drawn area to the main window.
    CDlgPaneMapManager* container = Main()->GetMapContainer();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(Main()->GetDevSearchFenceDlg(), nullptr);
    wnd::Send(container->GetTargetId(), mapcontainer::UM_MAP_AREA_SEARCH, 0, 0);
    ASSERT_NE(Main()->GetDevSearchFenceDlg(), nullptr);
    EXPECT_TRUE(Main()->GetDevSearchFenceDlg()->IsShown());

    // The marker and region tabs draw on the track page's map too.
    CDlgPaneTrackNew* track = Main()->GetTrackPage();
    ASSERT_NE(track, nullptr);
    ASSERT_NE(track->GetPaneMap(), nullptr);
    EXPECT_EQ(CMapObjectTabs::DefaultHost().trackMap(), track->GetPaneMap()->GetTargetId());
}

TEST_F(FleetMapFlowTest, TheMultiAreaMenuEditsAnAreaAndSavesItThroughTheMarkerEditor)
{
    Main()->ShowDevSearchFenceMultiDlg();
    CDlgDevSearchFenceMulti* panel = Main()->GetDevSearchFenceMulti();
    ASSERT_NE(panel, nullptr);
    _tagGPSMapMarker area{};
    area.nType = MAP_MARKER_RECTANGLE;
    std::strcpy(area.szName, "Depot");
    std::strcpy(area.szJingDu, "113.90,113.95");
    std::strcpy(area.szWeiDu, "22.50,22.55");
    std::strcpy(area.szColor, "00FF00");
    ASSERT_GE(panel->Areas().AddArea(area, SEARCH_AREA_PASS, SYSTEMTIME{}, 600), 0);

    // Edit: the search area editor, on this area; its OK renames it.
    CWhenShown<CDlgFenceTime> editor([](CDlgFenceTime& dialog) {
        dialog.GetNameEdit()->ChangeValue("Yard");
        wxWindow* ok = dialog.FindWindow(IDOK);
        wxCommandEvent click(wxEVT_BUTTON, IDOK);
        click.SetEventObject(ok);
        ok->GetEventHandler()->ProcessEvent(click);
    });
    panel->OnAreaCommand(33284, 0);
    EXPECT_TRUE(editor.Done()) << "the editor did not open";
    ASSERT_NE(panel->Areas().GetAreaAt(0), nullptr);
    EXPECT_STREQ(panel->Areas().GetAreaAt(0)->marker.szName, "Yard");

    // Save as marker: the real-time map's marker editor opens on it.
    ASSERT_NE(CDlgPaneMap::FindPane(mappane::kModeRealtime), nullptr);
    CWhenShown<CDlgMarkerPoint> marker([](CDlgMarkerPoint& dialog) { dialog.EndDialog(IDCANCEL); });
    panel->OnAreaCommand(32956, 0);
    EXPECT_TRUE(marker.Done()) << "the marker editor did not open";
    EXPECT_EQ(panel->Areas().GetAreaCount(), 1);
}

} // namespace fleet_map_flow_test
