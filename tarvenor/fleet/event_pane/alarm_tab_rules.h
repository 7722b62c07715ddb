#pragma once
// What a pushed alarm does to the event pane's alarm list and tab. No window
// here.
#include <optional>

struct _tagGPSVehicleAlarm;

namespace event_pane {

struct AlarmAddDecision {
    bool add = false;
    // The alarm tab's colour afterwards: true alert, false normal; none: as it is.
    std::optional<bool> alertTab;
};

// record null: the tab returns to normal when the list is empty. A record
// without an alarm id, or of a shielded type, adds nothing; the online and
// offline types (17, 67) leave the tab as it is.
AlarmAddDecision DecideAlarmAdd(const _tagGPSVehicleAlarm* record, bool shielded, bool alarmTabCurrent,
                                int alarmCount);

} // namespace event_pane
