// The alarm list's columns and row menu.
#include "tarvenor/alarm/store/alarm_list_rules.h"

namespace {

constexpr int kLeft = 0;
constexpr int kCentre = 2;
constexpr int kPlateWidth = 70;
constexpr int kMinServerLevel = 6;

} // namespace

std::vector<AlarmColumn> AlarmListColumns(bool generation7, bool showPlate, bool edition0)
{
    // Hiding the plate sets its width to 0 instead of leaving the column out, so every later
    // column keeps its number whatever showPlate says.
    const AlarmColumn plate{10088, kCentre, showPlate ? kPlateWidth : 0};
    if (generation7) {
        std::vector<AlarmColumn> columns{{69101, kLeft, 80}, plate};
        // These nine headings, with the two columns before them and the two blank ones after, make
        // the 13 columns of this form.
        for (int text : {20002, 84000, 84001, 84007, 84002, 84003, 84004, 84005, 84006})
            columns.push_back({text, kLeft, 150});
        // The two blank columns must stay at the end, because InitAlarmList passes the last two
        // positions to SetIdStatusColumns.
        columns.push_back({0, kLeft, 0});
        columns.push_back({0, kLeft, 0});
        return columns;
    }
    // With edition0, columns 4 and 6 become blank and zero wide rather than being dropped, so the
    // count stays 9 and column 5, widened from 200 to 1000, keeps its number.
    return {
        {69101, kLeft, 80},
        plate,
        {20001, kLeft, 130},
        {20002, kLeft, 100},
        edition0 ? AlarmColumn{0, kLeft, 0} : AlarmColumn{27020, kLeft, 160},
        {20004, kLeft, edition0 ? 1000 : 200},
        edition0 ? AlarmColumn{0, kLeft, 0} : AlarmColumn{20013, kLeft, 200},
        {0, kLeft, 0},
        {0, kLeft, 0},
    };
}

std::vector<AlarmMenuEntry> AlarmMenuEntries(const AlarmMenuFacts& f)
{
    std::vector<AlarmMenuEntry> menu;
    const auto item = [&menu](int command, int text) { menu.push_back({command, text}); };
    const auto separator = [&menu] { menu.push_back({0, 0}); };
    if (f.alarmExists && f.shieldPageAllowed && !f.typeShielded && f.pluginNamesType)
        item(ALARM_MENU_SHIELD_TYPE, 69006);
    if (f.alarmExists && f.linkagePrivilege && !f.edition3 && f.pluginHasAction)
        item(ALARM_MENU_LINKAGE, 33018);
    if (!f.listEmpty) {
        separator();
        item(ALARM_MENU_CLEAR, 20029);
    }
    if (f.rowUnderCursor) {
        item(ALARM_MENU_REMOVE, 20044);
        if (f.removeAlarmSetting && f.alarmExists) {
            separator();
            item(ALARM_MENU_DEVICE_CONTROL, 20036);
        }
    }
    if (f.generation7 && f.alarmExists) {
        separator();
        item(ALARM_MENU_HANDLE, 84134);
        if (f.eventMenuSetting)
            item(ALARM_MENU_HANDLE_REPORT, 83044);
        if (f.deviceListens)
            item(ALARM_MENU_LISTEN, 84135);
        if (f.deviceSnapshots)
            item(ALARM_MENU_SNAPSHOT, 84136);
        if (f.deviceTexts)
            item(ALARM_MENU_TEXT_MESSAGE, 84137);
    }
    // This block needs no row: with generation 7, an empty list, row -1 and neither edition3 nor
    // chuanStandard set, the menu is just ALARM_MENU_CLASSES and ALARM_MENU_COLUMNS.
    if (f.generation7 && !f.edition3) {
        item(ALARM_MENU_CLASSES, 84158);
        // Level 5 leaves the query item out, level 6 brings it in.
        if (f.chuanStandard && f.serverLevel >= kMinServerLevel)
            item(ALARM_MENU_QUERY, 84310);
    }
    item(ALARM_MENU_COLUMNS, 84311);
    if (!f.listEmpty) {
        separator();
        item(ALARM_MENU_EXPORT, 35051);
    }
    return menu;
}
