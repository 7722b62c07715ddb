// The program's answers to the alarm store: forwards to the main window's panes.
#include "tarvenor/alarm/store/program_store_links.h"

#include "tarvenor/fleet/map_pane/map_container_services.h"
#include "tarvenor/shell/main_window/melbrant_dlg.h"

void CProgramStoreLinks::AddAlarmMarker(const _tagGPSVehicleAlarm& /*record*/, const _tagGPSVehicleGps* /*received*/) {}

void CProgramStoreLinks::RemoveAlarmMarker(const AlarmIdKey& /*alarmId*/) {}

int CProgramStoreLinks::GetAlarmMarkerId(const _tagGPSVehicleAlarm& /*record*/) { return 0; }

wnd::TargetId CProgramStoreLinks::GetMapPaneTarget()
{
    mapcontainer::IHostedMapPane* pane = m_main ? m_main->GetPaneMap() : nullptr;
    return pane ? pane->Target() : wnd::kNoTarget;
}
