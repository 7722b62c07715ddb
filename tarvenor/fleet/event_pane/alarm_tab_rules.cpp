// The alarm list's add rule.
#include "tarvenor/fleet/event_pane/alarm_tab_rules.h"

#include "base/status_records.h"

namespace event_pane {

namespace {

// Decides from plain values whether a pushed alarm enters the list and which colour its tab takes,
// leaving the colour unset where it must not change.
constexpr int kAlarmVehicleOnline = 17;
constexpr int kAlarmVehicleOffline = 67;

} // namespace

AlarmAddDecision DecideAlarmAdd(const _tagGPSVehicleAlarm* record, bool shielded, bool alarmTabCurrent,
                                int alarmCount)
{
    AlarmAddDecision decision;
    if (!record) {
        if (alarmCount == 0)
            decision.alertTab = false;
        return decision;
    }
    if (record->szAlarmId[0] == '\0' || shielded)
        return decision;
    decision.add = true;
    // With the alarm tab in front this yields false, not "none", so the tab is set to normal.
    if (record->sAlarmType != kAlarmVehicleOnline && record->sAlarmType != kAlarmVehicleOffline)
        decision.alertTab = !alarmTabCurrent;
    return decision;
}

} // namespace event_pane
