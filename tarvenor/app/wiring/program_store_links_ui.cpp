// The program's answers to the alarm store: forwards to the main window's panes.
#include "tarvenor/app/wiring/program_store_links.h"

#include "tarvenor/alarm/markers/alarm_marker_manager.h"
#include "tarvenor/fleet/map_pane/map_container_services.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"

// Turns the alarm store's requests into calls on the alarm marker manager and the main window's
// panes; markers are added and removed with the map pane's target id. Without a main window or map
// pane that id is wnd::kNoTarget, and selecting a vehicle does nothing.
void CProgramStoreLinks::AddAlarmMarker(const _tagGPSVehicleAlarm& record, const _tagGPSVehicleGps* received)
{
    CAlarmMarkerManager::GetInstance()->AddAlarmMarker(record, received, GetMapPaneTarget());
}

void CProgramStoreLinks::RemoveAlarmMarker(const AlarmIdKey& alarmId)
{
    CAlarmMarkerManager::GetInstance()->RemoveAlarmMarker(alarmId, GetMapPaneTarget());
}

int CProgramStoreLinks::GetAlarmMarkerId(const _tagGPSVehicleAlarm& record)
{
    // Starts at 0 and GetMarkerId's own result is not looked at, so a record it fills no handle
    // for yields 0.
    int handle = 0;
    CAlarmMarkerManager::GetInstance()->GetMarkerId(AlarmIdKey::Of(record), &handle);
    return handle;
}

wnd::TargetId CProgramStoreLinks::GetMapPaneTarget()
{
    mapcontainer::IHostedMapPane* pane = m_main ? m_main->GetPaneMap() : nullptr;
    return pane ? pane->Target() : wnd::kNoTarget;
}

void CProgramStoreLinks::SelectVehicle(int vehicleId)
{
    if (CDlgPaneDev* devices = m_main ? m_main->GetPaneDev() : nullptr)
        devices->SelectVehicleItem(vehicleId);
}
