/*
 * Decides what the parameters page shows and stores, without touching a control. ReadStored takes
 * a snapshot of the settings, Open turns it into row visibility, control values and corrections,
 * and Save compares the edited values with a newer snapshot. Open and Save only return lists of
 * writes, which the caller must apply. The opening's writes have to be applied before the snapshot
 * for Save is taken, because Save expects them in its stored values.
 */
#include "tarvenor/shell/settings/dlg_sys_param_rules.h"

#include <cwchar>

#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"

namespace sys_param_rules {

using settings_rules::kTextMinutes;
using settings_rules::kTextNever;
using settings_rules::ParseDigits;
using settings_rules::SettingWrite;

// The entry's position is the combo index and its last value the stored seconds, so "never" is 0
// and 15 minutes is 900. Open searches by seconds and Save reads by index, so both need this same
// order.
ListItems IdleLogoutList()
{
    ListItems items{{kTextNever, -1, {}, 0}};
    for (int minutes : {10, 15, 30, 45, 60})
        items.push_back({kTextMinutes, minutes, {}, minutes * 60});
    return items;
}

Stored ReadStored(CConfigPelquinINI& store, int langIndex)
{
    Stored s;
    s.autoLogin = store.ReadIniInt(INI_ID_LOGIN_AUTO_LOGIN);
    s.langIndex = langIndex;
    s.uiStyle = store.ReadIniInt(INI_ID_UI_STYLE);
    s.timeLogout = store.ReadIniInt(INI_ID_TIME_LOGOUT);
    s.imagePath = store.ReadIniStr(INI_ID_IMGPATH);
    s.devLostTime = store.ReadIniInt(INI_ID_DEV_LOST_TIME);
    s.gpsUpdateMs = store.ReadIniInt(INI_ID_GPS_UPDATE_TIME);
    s.ioText = store.ReadIniStr(INI_ID_IONAME_TEXT);
    s.ioEnable = store.ReadIniInt(INI_ID_IONAME_ENABLE);
    s.ioShow = store.ReadIniInt(INI_ID_IONAME_SHOW);
    s.expandNode = store.ReadIniInt(INI_ID_EXPAND_NODE);
    s.selectAllOnline = store.ReadIniInt(INI_ID_SELECT_ALL_ONLINE);
    s.multiScreen = store.ReadIniInt(INI_ID_MULI_SCREEN);
    s.showCity = store.ReadIniInt(INI_ID_SHOW_CITY);
    s.showCityWnd = store.ReadIniInt(INI_ID_SHOW_CITY_WND);
    s.eventMenu = store.ReadIniInt(INI_ID_EVENT_MENU);
    s.openLog = store.ReadIniInt(INI_ID_DEV_LOG_OPEN_LOG);
    s.chuanStandard = store.ReadIniInt(INI_ID_CHUAN_STANDARD);
    s.recSearchHide = store.ReadIniInt(INI_ID_REC_SEARCH_HIDE);
    return s;
}

// Starts with every row visible and only takes rows away, so the order of the checks does not
// matter and no later check can bring a row back.
std::array<bool, kRowCount> VisibleRows(const Context& context, const Stored& stored)
{
    std::array<bool, kRowCount> rows;
    rows.fill(true);
    if (!stored.showCityWnd)
        rows[kRowShowCity] = false;
    if (!context.serverV7) {
        rows[kRowEventMenu] = false;
        rows[kRowChuanStandard] = false;
    } else if (context.appInfoByte297 < 6) {
        rows[kRowChuanStandard] = false;
    }
    // Only the lowest bit counts: a value of 3 hides the row, a value of 2 does not.
    if (!context.showPlayback || (stored.recSearchHide & 1))
        rows[kRowOpenLog] = false;
    if (!stored.ioShow)
        rows[kRowIoName] = false;
    if (context.editions.Is(0) || context.editions.Is(3)) {
        // Leaves rows 0 to 4, 10 and 11. Edition 3 then also loses automatic login and the style,
        // which leaves the language, idle logout, image path, multi-screen and its hint.
        for (int row : {5, 6, 7, 8, 9, 12, 13, 14, 15})
            rows[static_cast<size_t>(row)] = false;
    }
    if (context.editions.Is(3)) {
        rows[kRowAutoLogin] = false;
        rows[kRowUiStyle] = false;
    }
    return rows;
}

Opening Open(const Context& context, const Stored& stored)
{
    Opening opening;
    opening.rows = VisibleRows(context, stored);
    opening.showTopBarButtons = context.editions.Is(12);

    Shown& shown = opening.shown;
    shown.autoLogin = stored.autoLogin != 0;
    shown.langIndex = stored.langIndex;
    // Styles are stored from 1 while the list counts from 0, so style 1 selects entry 0. Save adds
    // the 1 back.
    shown.uiStyleIndex = stored.uiStyle - 1;
    shown.idleLogoutIndex = settings_rules::FindByData(IdleLogoutList(), stored.timeLogout);
    shown.imagePath = stored.imagePath;
    shown.devLostText = std::to_wstring(stored.devLostTime);
    // Stored in milliseconds and shown in whole seconds: 5000 appears as "5", and a remainder is
    // dropped.
    shown.gpsSecondsText = std::to_wstring(stored.gpsUpdateMs / 1000);
    if (stored.ioShow) {
        shown.ioText = stored.ioText;
        shown.ioEnable = stored.ioEnable != 0;
    } else {
        opening.writes.push_back({INI_ID_IONAME_ENABLE, 0});
    }
    shown.expandNode = stored.expandNode != 0;
    shown.selectAllOnline = stored.selectAllOnline != 0;
    shown.multiScreen = stored.multiScreen != 0;
    shown.showCity = stored.showCity != 0;
    if (!stored.showCityWnd) {
        // Put at the front, so this write comes before the IO name one when both rows are gone.
        opening.writes.insert(opening.writes.begin(), SettingWrite{INI_ID_SHOW_CITY, 0});
        shown.showCity = false;
    }
    shown.eventMenu = stored.eventMenu != 0;
    shown.openLog = stored.openLog != 0;
    shown.chuanStandard = stored.chuanStandard != 0;
    return opening;
}

SaveResult Save(const Context& context, const Stored& stored, int openingLangIndex, const Shown& shown)
{
    SaveResult result;
    // Checked before anything else, so a refused save returns with no writes. Both limits are
    // allowed: 2 and 180 pass, while 1, 181 and text that is not a number are refused.
    const std::optional<int> seconds = ParseDigits(shown.gpsSecondsText);
    if (!seconds || *seconds < kGpsSecondsMin || *seconds > kGpsSecondsMax) {
        result.refusal = Refusal{kTextGpsRange, {}, kCtrlGpsUpdate};
        return result;
    }

    // With stored style 1, choosing the second entry gives 1 + 1 = 2, which differs and asks for a
    // restart.
    result.restartChanged = shown.langIndex != openingLangIndex || shown.uiStyleIndex + 1 != stored.uiStyle;

    SettingWrites& writes = result.writes;
    // These two settings are written only under the conditions that VisibleRows sets for their
    // rows, so a row hidden for the server's sake leaves its setting alone.
    if (context.serverV7) {
        if (shown.eventMenu != (stored.eventMenu != 0)) {
            writes.push_back({INI_ID_EVENT_MENU, shown.eventMenu ? 1 : 0});
            result.eventMenuChanged = true;
        }
        if (context.appInfoByte297 >= 6 && shown.chuanStandard != (stored.chuanStandard != 0))
            writes.push_back({INI_ID_CHUAN_STANDARD, shown.chuanStandard ? 1 : 0});
    }

    // Cut before the comparison, so that the text compared is the text written. A change to either
    // the switch or the text writes both.
    const std::wstring ioText = shown.ioText.substr(0, kIoNameMaxChars);
    if (shown.ioEnable != (stored.ioEnable != 0) || ioText != stored.ioText) {
        writes.push_back({INI_ID_IONAME_ENABLE, shown.ioEnable ? 1 : 0});
        writes.push_back({INI_ID_IONAME_TEXT, ioText});
        result.ioNameChanged = true;
    }

    // From here on most settings are written whether they changed or not; those that raise a flag,
    // and the GPS interval, are compared first.
    writes.push_back({INI_ID_SELECT_ALL_ONLINE, shown.selectAllOnline ? 1 : 0});
    result.saveLangIndex = shown.langIndex;
    writes.push_back({INI_ID_UI_STYLE, shown.uiStyleIndex + 1});
    // Text that does not parse is stored as 0 and does not refuse the save.
    writes.push_back({INI_ID_DEV_LOST_TIME, ParseDigits(shown.devLostText).value_or(0)});

    if (shown.openLog != (stored.openLog != 0)) {
        writes.push_back({INI_ID_DEV_LOG_OPEN_LOG, shown.openLog ? 1 : 0});
        result.openLogChanged = true;
    }

    writes.push_back({INI_ID_LOGIN_AUTO_LOGIN, shown.autoLogin ? 1 : 0});
    writes.push_back({INI_ID_IMGPATH, shown.imagePath});
    // Nothing selected (a stored time the list does not offer) keeps that time.
    if (const std::optional<int> idle = settings_rules::DataAt(IdleLogoutList(), shown.idleLogoutIndex))
        writes.push_back({INI_ID_TIME_LOGOUT, *idle});
    writes.push_back({INI_ID_SHOW_CITY, shown.showCity ? 1 : 0});
    writes.push_back({INI_ID_MULI_SCREEN, shown.multiScreen ? 1 : 0});
    writes.push_back({INI_ID_EXPAND_NODE, shown.expandNode ? 1 : 0});
    if (*seconds * 1000 != stored.gpsUpdateMs)
        writes.push_back({INI_ID_GPS_UPDATE_TIME, *seconds * 1000});
    return result;
}

std::wstring BrowsedFolder(const std::wstring& folder)
{
    // The empty check must come first, because back() on an empty string is undefined. "C:/pics"
    // becomes "C:/pics/", and "C:/pics/" stays as it is.
    if (folder.empty() || folder.back() == L'/')
        return folder;
    return folder + L'/';
}

} // namespace sys_param_rules
