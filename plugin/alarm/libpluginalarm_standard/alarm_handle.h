#pragma once
// The handling code the host carries out for an arriving alarm.
#include <cstdint>
#include <functional>

namespace pluginalarm {

// Handling codes (the host does nothing for 0, 4 and 8).
enum AlarmHandleCode : int32_t {
    ALARM_HANDLE_NONE = 0,
    ALARM_HANDLE_TYPE_17 = 1,
    ALARM_HANDLE_TYPE_127 = 2,
    ALARM_HANDLE_TYPE_129 = 3,
    ALARM_HANDLE_EDITION_IGNORED = 4,
    ALARM_HANDLE_EDITION_SUPPRESSED = 8,
    ALARM_HANDLE_ACTIONS = 9,
    ALARM_HANDLE_SHOW_PICTURE = 12,
    ALARM_HANDLE_DEFAULT = 14,
};

// What the decision reads besides the alarm type.
struct AlarmHandleContext {
    bool editionBit0 = false;
    bool editionBit13 = false;
    std::function<bool(int)> isShielded;
    std::function<bool(int)> hasActionItem;
    bool autoShowPicture = false; // setting 75
};

int32_t DecideAlarmHandle(int type, const AlarmHandleContext& context);

// The decision for an alarm record as the host hands it (the whole record),
// reading the edition bits, the shield and setting 75 from libdeskbase.
int32_t AlarmHandleForRecord(const void* record);

} // namespace pluginalarm
