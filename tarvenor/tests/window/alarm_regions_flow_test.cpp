// After a login to the loopback platform server: the alarm handling window
// and the alarm list's selection stay on their alarm as newer alarms come
// into the event pane, and the region tab's vehicles-in-the-area search runs
// over a city of the shipped selection.
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/cx_text_button.h"
#include "libdeskbase/model/regions/admin_region.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "tarvenor/alarm/deal/dlg_alarm_deal.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/alarm/store/alarm_store_records.h"
#include "tarvenor/fleet/areas/dlg_dev_search_fence.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/mapobj/map_object_tabs.h"
#include "tarvenor/fleet/mapobj/marker_list_rules.h"
#include "tarvenor/tests/window/app_flow_fixture.h"
#include "tarvenor/tests/window/login_test_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace alarm_regions_flow_test {

using window_test::Pump;
using window_test::WaitUntil;

class AlarmRegionsFlowTest : public app_flow::AppFlowTest {
protected:
    void SetUp() override
    {
        app_flow::AppFlowTest::SetUp();
        // The program folder's region data as shipped, read in English.
        Settings().WriteIniInt(INI_ID_ADMINISTRATIVEREGION_SHOW, 1);
        CStaticObject<CMgrConfig>::GetInstance()->SetAppPath(
            std::filesystem::path(login_test_env::SourceRoot() + "/dist/").wstring());
        ASSERT_TRUE(LogIn());
        ASSERT_TRUE(m_main);
        Pump(100);
    }

    CMelbrantDlg* Main() const { return static_cast<CMelbrantDlg*>(m_main.get()); }
};

_tagGPSVehicleAlarm Alarm(const std::string& id)
{
    _tagGPSVehicleAlarm record{};
    std::strcpy(record.szDevIDNO, "10001");
    std::memcpy(record.szAlarmId, id.data(), id.size());
    record.sAlarmType = 2;
    return record;
}

std::string AlarmIdAt(int row)
{
    _tagGPSVehicleAlarm record{};
    if (!CAlarmDataManager::GetInstance()->CopyAlarm(row, record))
        return {};
    return std::string(record.szAlarmId, strnlen(record.szAlarmId, sizeof record.szAlarmId));
}

TEST_F(AlarmRegionsFlowTest, HandlingWindowStaysOnItsAlarmWhenNewerAlarmsCome)
{
    CDlgPaneEvent* events = Main()->GetPaneEvent();
    ASSERT_NE(events, nullptr);
    for (const char* id : {"first", "second"}) {
        const _tagGPSVehicleAlarm record = Alarm(id);
        events->AddStatusEvent(&record, nullptr);
    }
    ASSERT_EQ(AlarmIdAt(0), "second");
    // Opened at the newest row, then at an older one: each time newer
    // alarms come, the window stays on its alarm, shown or hidden.
    for (int row : {0, 1}) {
        Main()->OpenAlarmDeal(row);
        CDlgAlarmDeal* deal = Main()->FindAlarmDeal();
        ASSERT_NE(deal, nullptr);
        const std::string shown = AlarmIdAt(deal->GetAlarmIndex());
        const _tagGPSVehicleAlarm newer = Alarm("newer" + std::to_string(row));
        events->AddStatusEvent(&newer, nullptr);
        EXPECT_EQ(AlarmIdAt(0), "newer" + std::to_string(row));
        EXPECT_EQ(AlarmIdAt(deal->GetAlarmIndex()), shown) << "opened at row " << row;
        deal->Hide();
        const _tagGPSVehicleAlarm hidden = Alarm("hidden" + std::to_string(row));
        events->AddStatusEvent(&hidden, nullptr);
        EXPECT_EQ(AlarmIdAt(deal->GetAlarmIndex()), shown) << "hidden, opened at row " << row;
    }
    // The operator's selected row moves down with its alarm too: a command
    // chosen from its menu acts on that alarm.
    CXListCtrl* list = events->GetAlarmList();
    list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    const std::string picked = AlarmIdAt(0);
    const _tagGPSVehicleAlarm another = Alarm("another");
    events->AddStatusEvent(&another, nullptr);
    EXPECT_EQ(AlarmIdAt(list->GetNextItem(-1, LVNI_SELECTED)), picked);

    // Its remove button takes its own alarm out of the event pane's list.
    Main()->OpenAlarmDeal(2);
    CDlgAlarmDeal* deal = Main()->FindAlarmDeal();
    const std::string removed = AlarmIdAt(deal->GetAlarmIndex());
    const _tagGPSVehicleAlarm last = Alarm("last");
    events->AddStatusEvent(&last, nullptr);
    const int before = CAlarmDataManager::GetInstance()->GetAlarmCount();
    wxCommandEvent press(wxEVT_BUTTON, CDlgAlarmDeal::IDC_REMOVE);
    press.SetEventObject(deal->GetButton(CDlgAlarmDeal::IDC_REMOVE));
    deal->GetButton(CDlgAlarmDeal::IDC_REMOVE)->GetEventHandler()->ProcessEvent(press);
    ASSERT_TRUE(WaitUntil([&] { return CAlarmDataManager::GetInstance()->GetAlarmCount() == before - 1; }, 5000));
    for (int row = 0; row < before - 1; ++row)
        EXPECT_NE(AlarmIdAt(row), removed) << row;
    EXPECT_EQ(AlarmIdAt(0), "last");
    deal->Hide();
}

TEST_F(AlarmRegionsFlowTest, VehiclesInACityOfTheShippedSelectionAreSearched)
{
    CAdministrativeRegion* regions = CStaticObject<CAdministrativeRegion>::GetInstance();
    ASSERT_EQ(regions->IsInitSuc(), 1);
    // The shipped selection: the demo's South City (9001), where the fleet drives.
    int row = -1;
    for (int i = 0; i < regions->GetSelIDCount(); ++i)
        if (regions->GetSelData(i) && regions->GetSelData(i)->nID == 9001)
            row = i;
    ASSERT_GE(row, 0) << "the shipped selection lists South City";
    CDlgPaneEvent* events = Main()->GetPaneEvent();
    ASSERT_NE(events, nullptr);
    CMapObjectTabs* tabs = events->GetMapObjectTabs();
    // The rows as the pane's start gives them (its region tab is for a
    // generation-7 server, which this one is not).
    tabs->RefreshRegionList();
    CXListCtrl* regionRows = tabs->GetRegionList();
    ASSERT_GT(regionRows->GetItemCount(), row);
    regionRows->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The vehicles are found once their positions arrived.
    CDlgDevSearchFence* search = nullptr;
    EXPECT_TRUE(WaitUntil([&] {
        EXPECT_TRUE(tabs->OnCommand(marker_list::CMD_VEHICLES_IN_REGION));
        search = Main()->GetDevSearchFenceDlg();
        return search && search->IsShown() && search->GetRealTimeList()->GetItemCount() > 0;
    }, 30000)) << "no vehicle was found in the city";
}

} // namespace alarm_regions_flow_test
