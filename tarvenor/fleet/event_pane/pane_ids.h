#pragma once
// The event pane's control ids, language text ids, timers and messages.
#include <cstdint>

namespace event_pane {

enum ControlId : int {
    IDC_LIST_HIDDEN = 1042,
    IDC_LIST_EVENTS = 1043,
    IDC_LIST_PLATFORM = 1044,
    IDC_LIST_CAPTURES = 1045,
    IDC_LIST_VEHICLES = 1046,
    IDC_LIST_MARKERS = 1047,
    IDC_LIST_REGIONS = 1048,
    IDC_LIST_CHECK_POSTS = 1049,
    IDC_LIST_ALARMS = 1232,
    IDC_TABS = 1001,
};

enum TextId : int {
    kTextVehicleTab = 20041,
    kTextAlarmTab = 20042,
    kTextEventTab = 20043,
    kTextPlatformTab = 20045,
    kTextMarkerTab = 69100,
    kTextRegionTab = 69120,
    kTextEventTime = 20015,
    kTextEventText = 20017,
    kTextClearEvents = 20005,
    kTextSnapshotFailed = 24009,
    kTextPlatformVehicle = 69101,
    kTextPlatformPlate = 10088,
    kTextPlatformType = 20002,
    kTextPlatformTime = 20001,
    kTextPlatformText = 20004,
    kTextPlatformMessage = 84213,
    kTextCaptureTab = 69004,
    kTextCheckPostTab = 83040,
};

enum Timer : uint32_t {
    TIMER_VEHICLE_REFRESH = 1,
    TIMER_TOP_STRIP = 2,
    TIMER_MARKER_RELOAD = 3,
    TIMER_CHECK_POST_QUERY = 4,
    // The alarm, vehicle and capture lists' checks, on one timer.
    TIMER_LIST_CHECK = 5,
};

enum Message : uint32_t {
    UM_EVENT_ADD = 0x500,
    UM_EVENT_PANE_BUILD = 0x508,
    UM_ALARM_REMOVE = 0x509,
    UM_MARKER_DELETED = 0x1650,
    UM_EVENT_PANE_START = 0x1652,
    UM_VEHICLE_ROW_REFRESH = 0x1657,
    UM_SNAPSHOT_FAILED = 0x165E,
    UM_DOWNLOAD_END = 0x7EA,
    UM_RUNNING_NOTICE = 0x3401,
    UM_ADDRESS_PARSED = 0x3402,
    UM_ADDRESS_FAILED = 0x3403,
    UM_ROW_POSITION_REFRESH = 0x3404,
    UM_ALARM_STATE = 0x3406,
    // The media list changed (entries added, finished or removed); from any thread.
    UM_CAPTURE_LIST_CHANGED = 0x1659,
    // The check-post list changed: wParam the row, -1 the whole list; from any thread.
    UM_CHECK_POST_CHANGED = 0x1661,
};

enum Command : int {
    CMD_CLEAR_EVENTS = 32873,
    CMD_CLEAR_ALARMS = 33138,
    CMD_REMOVE_HANDLED_ALARMS = 33372,
    CMD_REMOVE_ALARM = 33141,
    CMD_ALARM_DEAL = 33069,
    CMD_ALARM_CLASSES = 33371,
    CMD_ALARM_HANDLE_REPORT = 33296,
    CMD_EXPORT_LIST = 33291,
    CMD_CHOOSE_ALARM_COLUMNS = 33368,
    CMD_CHECK_POST_DELETE = 33362,
    CMD_CHECK_POST_CLEAR = 33365,
    CMD_CHECK_POST_REFRESH = 33360,
    CMD_CHECK_POST_VOICE = 33393,
    // The alarm list's row menu.
    CMD_ALARM_LINKAGE = 32871,
    CMD_ALARM_QUERY = 32806,
    CMD_ALARM_LISTEN = 33121,
    CMD_ALARM_SNAPSHOT = 33100,
    CMD_ALARM_SHIELD_TYPE = 33293,
    CMD_ALARM_DEVICE = 33142,
    CMD_ALARM_SEND_TEXT = 33071,
    // Edition 16: the selected alarm row goes, or is marked.
    CMD_EDITION_REMOVE_ALARM = 33137,
    CMD_EDITION_MARK_ALARM = 19982,
    // The media list's row menu.
    CMD_CAPTURE_PLAY = 32861,
    CMD_CAPTURE_OPEN_FOLDER = 32859,
    CMD_CAPTURE_ALARM_ACTION = 33395,
    CMD_CAPTURE_CLEAR_ALL = 33312,
    CMD_CAPTURE_STOP_RECORDING = 32882,
    CMD_CAPTURE_REMOVE = 33310,
};

} // namespace event_pane
