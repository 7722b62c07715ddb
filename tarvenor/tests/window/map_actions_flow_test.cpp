// The real-time map's menus in the whole program after a real login to the
// loopback platform server, with no hook of the test's own: an alarm
// marker's entries open the resource search and the text-command window
// around the marker, and a map type chosen from the map's menu restarts the
// program.
#include "base/status_records.h"
#include "components/libmapview/api/component.h"
#include "components/libmapview/mapview_map.h"
#include "components/libmapview/model/map_state.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "platform/code_page.h"
#include "tarvenor/alarm/markers/alarm_marker_manager.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/app/work_area/dlg_main.h"
#include "tarvenor/devices/send/dlg_send_cmd.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map_manager.h"
#include "tarvenor/fleet/map_pane/map_pane_messages.h"
#include "tarvenor/fleet/res_search/dlg_res_search.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/tests/window/app_flow_fixture.h"

#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace map_actions_flow_test {

using window_test::Pump;
using window_test::WaitUntil;

CLayoutMgr& Layout() { return *CStaticObject<CLayoutMgr>::GetInstance(); }
CConfigPelquinINI& Store() { return *CStaticObject<CConfigPelquinINI>::GetInstance(); }

class MapActionsFlowTest : public app_flow::AppFlowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(app_flow::AppFlowTest::SetUp());
        // Vehicle 4 of the five is a mobile-style terminal, the kind a text command goes to.
        ASSERT_EQ(m_sim->GetFleet().MakeDemoMobileVehicles(), 1);
        // The program starts the map component itself when it manages the libraries.
        ASSERT_EQ(MAP_Initialize(), 0);
        m_mapStarted = true;
        m_savedLayout = {Layout().GetCurLayoutType(), Layout().GetCurLayoutSubType()};
        ASSERT_TRUE(LogIn());
        ASSERT_NE(Main(), nullptr);
        // The map over the content area.
        Layout().SetCurLayoutType(1, 0);
        Main()->GetWorkArea()->RecalcLayout();
        m_map = CDlgPaneMap::FindPane(mappane::kModeRealtime);
        ASSERT_NE(m_map, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return m_map->IsReady() && MapWindow() && MapWindow()->IsShownOnScreen(); }, 30000));
        Pump(100);
    }

    void TearDown() override
    {
        SetPopupMenuResponder({});
        Layout().SetCurLayoutType(m_savedLayout.first, m_savedLayout.second);
        app_flow::AppFlowTest::TearDown();
        if (m_mapStarted)
            MAP_UnInitialize();
    }

    CMelbrantDlg* Main() const { return static_cast<CMelbrantDlg*>(m_main.get()); }
    mapview::MapWindow* MapWindow() const
    {
        const auto state = mapview::Component::Get().FindMap(m_map->GetMapHandle());
        return state ? state->window : nullptr;
    }

    // What the map's click-menu callback posts for an entry of an object's menu.
    void ClickMenuEntry(long handle, int item)
    {
        ASSERT_TRUE(wnd::Post(m_map->GetTargetId(), mappane::UM_MAP_MENU_CLICK, static_cast<WPARAM>(handle),
                              static_cast<LPARAM>(item)));
    }

    CDlgPaneMap* m_map = nullptr;
    bool m_mapStarted = false;
    std::pair<int, int> m_savedLayout;
};

TEST_F(MapActionsFlowTest, AnAlarmMarkersEntriesOpenTheResourceSearchAndTheTextCommandAroundIt)
{
    // An alarm of vehicle 1 at a place of its own, filed through the store:
    // the program puts its marker on the real-time map.
    Store().UpdateIniInt(INI_ID_ALARM_ADDRESS_PARSE, 0);
    _tagGPSVehicleAlarm alarm{};
    std::snprintf(alarm.szDevIDNO, sizeof alarm.szDevIDNO, "%s", m_sim->GetFleet().Vehicles().at(0).deviceId.c_str());
    std::snprintf(alarm.szAlarmId, sizeof alarm.szAlarmId, "%s", "marker-of-the-test");
    alarm.sAlarmType = 35;
    alarm.AlarmTime = GpsTimePack(2026, 12, 16, 9, 30, 5);
    alarm.Gps.uiStatus1 = kGpsStatus1Valid;
    alarm.Gps.nLongitude = 113951000;
    alarm.Gps.nLatitude = 22551000;
    CAlarmDataManager::GetInstance()->AddAlarm(&alarm, &alarm.Gps);
    int handle = 0;
    ASSERT_EQ(CAlarmMarkerManager::GetInstance()->GetMarkerId(AlarmIdKey::Of(alarm), &handle), 1);
    ASSERT_GT(handle, 0);

    // Its second entry: the resource search, centred on the marker.
    CDlgPaneMapManager* container = Main()->GetMapContainer();
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(container->GetResSearch(), nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickMenuEntry(handle, 1));
    ASSERT_TRUE(WaitUntil([&] { return container->GetResSearch() != nullptr; }, 5000));
    auto* search = dynamic_cast<CDlgResSearch*>(container->GetResSearch()->Window());
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(container->IsResSearchActive());
    EXPECT_TRUE(WaitUntil([&] { return search->GetFieldText(CDlgResSearch::IDC_LONGITUDE) == L"113.951000"; }, 5000))
        << platform::WideToUtf8(search->GetFieldText(CDlgResSearch::IDC_LONGITUDE));
    EXPECT_EQ(search->GetFieldText(CDlgResSearch::IDC_LATITUDE), L"22.551000");

    // Its first entry: the main window's text-command window, with the
    // online mobile-style terminals as its targets.
    CDlgSendCMD* dispatch = Main()->GetSendCmdDlg();
    ASSERT_NE(dispatch, nullptr);
    ASSERT_FALSE(dispatch->IsShown());
    ASSERT_NO_FATAL_FAILURE(ClickMenuEntry(handle, 0));
    ASSERT_TRUE(WaitUntil([&] { return dispatch->IsShown(); }, 5000));
    std::vector<int32_t> targets;
    for (const dispatch::Row& row : dispatch->Rows().Rows())
        targets.push_back(row.vehicleId);
    EXPECT_EQ(targets, std::vector<int32_t>{4});
}

TEST_F(MapActionsFlowTest, AMapTypeChosenFromTheMapsMenuIsStoredAndRestartsTheProgram)
{
    const int current = Store().ReadIniInt(INI_ID_MAP_MAPTYPE);
    const int other = current == 3 ? 0 : 3;
    int menus = 0;
    SetPopupMenuResponder([&](const std::vector<PopupMenuItem>&) {
        ++menus;
        return other == 3 ? 32964 : 32962; // the map menu's entries of types 3 and 0
    });
    m_messages.texts.clear();

    // A real right click on the map.
    mapview::MapWindow* window = MapWindow();
    const wxPoint middle = window->ClientToScreen(wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2));
    wxUIActionSimulator mouse;
    mouse.MouseMove(middle);
    ASSERT_TRUE(WaitUntil([&] { return wxGetMousePosition() == middle; }, 5000));
    mouse.MouseDown(wxMOUSE_BTN_RIGHT);
    Pump(20);
    mouse.MouseUp(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(WaitUntil([&] { return menus == 1; }, 5000)) << "no map menu";

    // The restart question, answered OK: the type is stored and the
    // program closes to start again.
    ASSERT_TRUE(WaitMainWindowGone());
    EXPECT_EQ(m_messages.texts.size(), 1u) << "one question";
    EXPECT_EQ(Store().ReadIniInt(INI_ID_MAP_MAPTYPE), other);
    EXPECT_TRUE(m_app->IsRestartRequested());
    m_app->TearDown();
    m_app->ExitInstance();
    EXPECT_EQ(m_relaunches.programs.size(), 1u);
}

} // namespace map_actions_flow_test
