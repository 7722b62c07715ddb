#pragma once
// What the event pane's alarm list shows and offers, decided without a
// window: the columns of each store form, and the items of the row menu.
#include <vector>

// One column: heading language id (0: no heading), format (0 left, 2 centred), width.
struct AlarmColumn {
    int textId = 0;
    int format = 0;
    int width = 0;
    bool operator==(const AlarmColumn&) const = default;
};

// The columns of generation 6 (9) or 7 (13); the last two are the list's id
// and status columns. showPlate: setting 140; edition0: edition bit 0.
std::vector<AlarmColumn> AlarmListColumns(bool generation7, bool showPlate, bool edition0);

// Commands of the row menu (handled by the event pane).
enum AlarmMenuCommand : int {
    ALARM_MENU_SHIELD_TYPE = 33293,
    ALARM_MENU_LINKAGE = 32871,
    ALARM_MENU_CLEAR = 33138,
    ALARM_MENU_REMOVE = 33141,
    ALARM_MENU_DEVICE_CONTROL = 33142,
    ALARM_MENU_HANDLE = 33069,
    ALARM_MENU_HANDLE_REPORT = 33296,
    ALARM_MENU_LISTEN = 33121,
    ALARM_MENU_SNAPSHOT = 33100,
    ALARM_MENU_TEXT_MESSAGE = 33071,
    ALARM_MENU_CLASSES = 33371,
    ALARM_MENU_QUERY = 32806,
    ALARM_MENU_COLUMNS = 33368,
    ALARM_MENU_EXPORT = 33291,
};

// What the row menu depends on.
struct AlarmMenuFacts {
    bool generation7 = false;
    bool alarmExists = false;        // the row under the cursor holds an alarm
    bool rowUnderCursor = false;
    bool listEmpty = true;
    bool shieldPageAllowed = false;  // CLayoutMgr::IsShowAlarmShield
    bool typeShielded = false;       // the alarm's type key is shielded already
    bool pluginNamesType = false;    // an alarm plug-in knows the type key
    bool linkagePrivilege = false;   // privilege 661
    bool edition3 = false;
    bool pluginHasAction = false;    // the accepting plug-in gives the type's action
    bool removeAlarmSetting = false; // setting 58
    bool eventMenuSetting = false;   // setting 86
    bool deviceListens = false;      // device integer properties 58, 56, 59
    bool deviceSnapshots = false;
    bool deviceTexts = false;
    bool chuanStandard = false;      // setting 168
    int serverLevel = 0;             // byte 297 of the application information
};

// One item of the menu (command 0: a separator) and its language text id.
struct AlarmMenuEntry {
    int command = 0;
    int textId = 0;
    bool operator==(const AlarmMenuEntry&) const = default;
};

// The menu in order; separators as the facts place them (the menu manager
// drops one at the start or after another).
std::vector<AlarmMenuEntry> AlarmMenuEntries(const AlarmMenuFacts& facts);
