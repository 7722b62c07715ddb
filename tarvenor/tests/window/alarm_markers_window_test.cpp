// Alarm markers and check-post queries in real windows: a pushed alarm filed
// through the store puts its marker on the real-time map pane (read back
// from the map component) and takes it off again; a check-post query shows
// on the event pane's check-post tab as "Warning" with the tab highlighted,
// and its answer clears both.
#include "components/libmapview/api/component.h"
#include "components/libmapview/mapview_map.h"
#include "controls/tests/window/event_pump.h"
#include "libdeskbase/model/mapobj/user_map_config.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/user_privileges.h"
#include "tarvenor/alarm/checkpost/check_post_list.h"
#include "tarvenor/alarm/markers/alarm_marker_manager.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/app/wiring/wire_events.h"
#include "tarvenor/fleet/event_pane/event_pane_host.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map.h"
#include "tarvenor/tests/fleet_fixture.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <cstring>

namespace alarm_markers_window_test {

using namespace fleet_test;
using window_test::Pump;
using window_test::WaitUntil;

// The store's links as the program's: markers go to the marker manager with
// the real-time map pane as their target.
class MarkerLinks : public CNoAlarmStoreLinks {
public:
    // Keeps the target id of the map pane and not a pointer to it. Adding and removing both use
    // this id, so a marker is taken off the same pane it was put on.
    explicit MarkerLinks(wnd::TargetId map) : m_map(map) {}
    void AddAlarmMarker(const _tagGPSVehicleAlarm& record, const _tagGPSVehicleGps* received) override
    {
        CAlarmMarkerManager::GetInstance()->AddAlarmMarker(record, received, m_map);
    }
    void RemoveAlarmMarker(const AlarmIdKey& alarmId) override
    {
        CAlarmMarkerManager::GetInstance()->RemoveAlarmMarker(alarmId, m_map);
    }
    // The manager's result is ignored: handle starts at 0, and that is what the store gets if no
    // marker id is written.
    int GetAlarmMarkerId(const _tagGPSVehicleAlarm& record) override
    {
        int handle = 0;
        CAlarmMarkerManager::GetInstance()->GetMarkerId(AlarmIdKey::Of(record), &handle);
        return handle;
    }
    wnd::TargetId GetMapPaneTarget() override { return m_map; }

private:
    wnd::TargetId m_map;
};

class AlarmMarkersWindowTest : public FleetTest {
protected:
    void SetUp() override
    {
        FleetTest::SetUp();
        _tagClientFunction functions{};
        // Sets every byte of the switch table to 1, so that no function is left switched off when
        // the layout is chosen below.
        std::memset(functions.bySwitch, 1, sizeof functions.bySwitch);
        CStaticObject<CLayoutMgr>::GetInstance()->SetClientFunction(&functions);
        CStaticObject<CLayoutMgr>::GetInstance()->SetCurLayoutType(3, 0);
        frame = new wxFrame(nullptr, wxID_ANY, "alarm markers", wxPoint(20, 20), wxSize(900, 680));
        frame->Show();
        ASSERT_TRUE(WaitUntil([&] { return frame->IsShownOnScreen(); }));
    }
    void TearDown() override
    {
        // The links object is a local of the test body and no longer exists here. It must be
        // unhooked before ClearAlarms, which would otherwise call RemoveAlarmMarker through a
        // dangling pointer.
        CAlarmDataManager::GetInstance()->SetLinks(nullptr);
        CAlarmDataManager::GetInstance()->ClearAlarms();
        // The store and this list are singletons, so records left in them would show up in the
        // next test.
        CCheckPostList::GetInstance()->RemoveAll();
        if (frame)
            frame->Destroy();
        // Lets the deferred deletion of the frame and its panes run while the map component is
        // still initialised.
        Pump(30);
        MAP_UnInitialize();
        FleetTest::TearDown();
    }

    // Settings, privileges and the user's map configuration are written first, then the component
    // is initialised, and only then is the pane created and started. The frame owns the returned
    // pane.
    CDlgPaneMap* OpenRealTimeMap()
    {
        Setting(INI_ID_MAP_MAPTYPE, 1);
        Setting(INI_ID_IS_MAP_INSERT_VEHICLE, 1);
        Setting(INI_ID_IS_MAP_UPDATE_INFO, 1);
        Setting(INI_ID_ALARM_ADDRESS_PARSE, 0);
        _tagUserPrivilege administrator{};
        CStaticObject<CUserPrivilegeManger>::GetInstance()->SetUserPrivilege(administrator);
        _tagUserMapConfig config{};
        config.nMapType = 1;
        // The centre is 113.95, 22.55 in millionths of a degree, close to the alarm filed later at
        // 113.951, 22.551.
        config.nCentreLongitude = 113950000;
        config.nCentreLatitude = 22550000;
        config.nZoom = 13;
        CStaticObject<CUserMapConfig>::GetInstance()->SetUserMapConfig(1, config);
        EXPECT_EQ(MAP_Initialize(), 0);
        auto* pane = new CDlgPaneMap(frame, mappane::kModeRealtime);
        pane->SetSize(frame->GetClientSize());
        pane->Start();
        // The map becomes ready some time after Start, so this waits. It is an EXPECT because an
        // ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(WaitUntil([&] { return pane->IsReady(); }));
        return pane;
    }

    wxFrame* frame = nullptr;
};

TEST_F(AlarmMarkersWindowTest, AStoredAlarmPutsItsMarkerOnTheRealTimeMapUntilItIsRemoved)
{
    CDlgPaneMap* pane = OpenRealTimeMap();
    // The store keeps a pointer to this local, so it must stay alive for every store call in the
    // test; TearDown unhooks it.
    MarkerLinks links(pane->GetTargetId());
    CAlarmDataManager* store = CAlarmDataManager::GetInstance();
    store->SetLinks(&links);

    // The zeroed record supplies the terminators: the copies below bring only characters, 14 of
    // them for the alarm id.
    _tagGPSVehicleAlarm record{};
    const std::string device = m_fleet.Vehicles().at(0).deviceId;
    std::memcpy(record.szDevIDNO, device.data(), std::min(device.size(), sizeof record.szDevIDNO));
    std::memcpy(record.szAlarmId, "marker-alarm-1", 14);
    record.sAlarmType = 35;
    record.AlarmTime = GpsTimePack(2026, 12, 15, 9, 30, 5);
    record.Gps.uiStatus1 = kGpsStatus1Valid;
    record.Gps.nLongitude = 113951000;
    record.Gps.nLatitude = 22551000;
    store->AddAlarm(&record, &record.Gps);

    int handle = 0;
    // The marker is looked up by the key built from the record, the same key MarkerLinks uses. The
    // handle found is then the marker's id in the map component.
    ASSERT_EQ(CAlarmMarkerManager::GetInstance()->GetMarkerId(AlarmIdKey::Of(record), &handle), 1);
    ASSERT_GT(handle, 0);
    const auto state = mapview::Component::Get().FindMap(pane->GetMapHandle());
    ASSERT_TRUE(state);
    const auto marker = state->vehicles.Find(handle);
    ASSERT_TRUE(marker.has_value()) << "the marker is on the map";
    EXPECT_EQ(marker->name, L"Alarm");
    EXPECT_EQ(marker->icon, 8);
    EXPECT_TRUE(marker->positioned);
    // The record's 113951000 divided by 1000000 gives 113.951.
    EXPECT_NEAR(marker->lng, 113.951, 1e-6);
    EXPECT_NEAR(marker->lat, 22.551, 1e-6);
    EXPECT_NE(marker->popup.find(L"2026-12-15 09:30:05"), std::wstring::npos);
    // The popup names latitude first, the reverse of the order in which the record was filled.
    EXPECT_NE(marker->popup.find(L"22.551000, 113.951000"), std::wstring::npos);

    // The links are still set here, so clearing the store removes the marker through
    // RemoveAlarmMarker.
    store->ClearAlarms();
    // Looked up afresh, because the earlier result was taken before the removal.
    EXPECT_FALSE(state->vehicles.Find(handle).has_value()) << "the marker left the map with its alarm";
    EXPECT_EQ(CAlarmMarkerManager::GetInstance()->HasMarkerId(handle), 0);
}

TEST_F(AlarmMarkersWindowTest, AnUnansweredQueryHighlightsTheCheckPostTabUntilItIsAnswered)
{
    // Set before the pane is built, since the tabs checked below depend on it.
    Setting(INI_ID_EVENT_MENU, 1);
    CDlgPaneEvent* pane = CreateBottomEventPane(frame, wiring::ProgramEventPaneSources());
    ASSERT_NE(pane, nullptr);
    pane->BuildPane();
    ASSERT_TRUE(pane->Tabs().Has(PaneTab::CheckPost)) << "generation 7 with setting 86";
    ASSERT_FALSE(pane->Tabs().IsCurrent(PaneTab::CheckPost));
    const COLORREF normal = pane->GetTabColour(PaneTab::CheckPost);
    // The normal colour must differ from the alert colour, or the two colour checks below could
    // not tell the states apart.
    ASSERT_NE(normal, CDlgPaneEvent::kAlertColour);

    // As the main window files an arriving query.
    auto query = std::make_unique<_tagCheckPostRecord>();
    query->Alarm.AlarmTime = GpsTimePack(2026, 12, 15, 8, 0, 0);
    std::strcpy(query->Alarm.szText, "Who is on duty?");
    // Ownership of the query passes to the list, so query is empty from here on.
    CCheckPostList::GetInstance()->Add(std::move(query));

    CXListCtrl* list = pane->GetCheckPostList();
    // The pane takes the new record over through the event loop, so the row is waited for. Of its
    // columns, 3 holds the question, 4 the answer and 6 the status.
    ASSERT_TRUE(WaitUntil([&] { return list->GetItemCount() == 1; }, 5000));
    EXPECT_EQ(list->GetItemText(0, 3), L"Who is on duty?");
    EXPECT_EQ(list->GetItemText(0, 6), L"Warning");
    EXPECT_EQ(pane->GetTabColour(PaneTab::CheckPost), CDlgPaneEvent::kAlertColour);

    // The answer window's path writes the answer into the list.
    ASSERT_TRUE(CCheckPostList::GetInstance()->SetAnswer(0, "Operator Li"));
    // The comparison is with the colour read at the start, so the tab must return to exactly that
    // state.
    ASSERT_TRUE(WaitUntil([&] { return pane->GetTabColour(PaneTab::CheckPost) == normal; }, 5000));
    EXPECT_EQ(list->GetItemText(0, 4), L"Operator Li");
    EXPECT_EQ(list->GetItemText(0, 6), L"");
}

} // namespace alarm_markers_window_test
