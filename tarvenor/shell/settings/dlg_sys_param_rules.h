#pragma once
// What the parameters settings page decides: its visible rows, the values its
// controls show, what an opening and a save write, and the restart request.
#include <array>
#include <optional>
#include <string>

#include "tarvenor/shell/settings/settings_page_rules.h"

namespace sys_param_rules {

using settings_rules::Editions;
using settings_rules::ListItems;
using settings_rules::Refusal;
using settings_rules::SettingWrites;

constexpr int kRowCount = 16;
// Rows of the page's row layout.
enum Row {
    kRowAutoLogin = 0,
    kRowLanguage = 1,
    kRowUiStyle = 2,
    kRowIdleLogout = 3,
    kRowImagePath = 4,
    kRowDevLostTime = 5,
    kRowGpsUpdate = 6,
    kRowIoName = 7,
    kRowExpandNode = 8,
    kRowAllOnline = 9,
    kRowMultiScreen = 10,
    kRowMultiScreenHint = 11,
    kRowShowCity = 12,
    kRowEventMenu = 13,
    kRowOpenLog = 14,
    kRowChuanStandard = 15,
};

// Controls named by a refusal.
constexpr int kCtrlGpsUpdate = 1004;
constexpr int kGpsSecondsMin = 2;
constexpr int kGpsSecondsMax = 180;
constexpr size_t kIoNameMaxChars = 10;
// Language ids.
constexpr int kTextGpsRange = 84402;
constexpr int kTextBrowseTitle = 10013;

struct Context {
    Editions editions;
    bool serverV7 = false;   // CSvrVer::IsSvrVerV7
    int appInfoByte297 = 0;  // byte 297 of the application information
    bool showPlayback = true; // CLayoutMgr::IsShowPlayback
};

// The settings the page reads (store values as they stand when it opens).
struct Stored {
    int autoLogin = 0;        // 43
    int langIndex = 0;        // CLangMgr, index of the current language
    int uiStyle = 1;          // 37
    int timeLogout = 0;       // 81
    std::wstring imagePath;   // 23
    int devLostTime = 72;     // 67
    int gpsUpdateMs = 5000;   // 92
    std::wstring ioText;      // 83
    int ioEnable = 0;         // 82
    int ioShow = 1;           // 84
    int expandNode = 1;       // 94
    int selectAllOnline = 1;  // 71
    int multiScreen = 1;      // 90
    int showCity = 0;         // 85
    int showCityWnd = 1;      // 87
    int eventMenu = 0;        // 86
    int openLog = 0;          // 53
    int chuanStandard = 0;    // 168
    int recSearchHide = 0;    // 167
};

// What the controls hold.
struct Shown {
    bool autoLogin = false;
    int langIndex = 0;
    int uiStyleIndex = 0;       // setting 37 - 1
    int idleLogoutIndex = -1;   // -1: nothing selected
    std::wstring imagePath;
    std::wstring devLostText;
    std::wstring gpsSecondsText;
    std::wstring ioText;
    bool ioEnable = false;      // also enables the IO name edit and its label
    bool expandNode = false;
    bool selectAllOnline = false;
    bool multiScreen = false;
    bool showCity = false;
    bool eventMenu = false;
    bool openLog = false;
    bool chuanStandard = false;
    bool operator==(const Shown&) const = default;
};

// Idle-logout combo: never, 10, 15, 30, 45 and 60 minutes (data in seconds).
ListItems IdleLogoutList();

// The page's settings from the store; the language index is CLangMgr's.
Stored ReadStored(CConfigPelquinINI& store, int langIndex);

std::array<bool, kRowCount> VisibleRows(const Context& context, const Stored& stored);

struct Opening {
    std::array<bool, kRowCount> rows{};
    Shown shown;
    SettingWrites writes;          // 85 and 82 forced to 0 where their rows are gone
    bool showTopBarButtons = false; // 1541, 1542 and 1010: edition 12 only
};
Opening Open(const Context& context, const Stored& stored);

struct SaveResult {
    std::optional<Refusal> refusal; // set: nothing else applies
    bool restartChanged = false;    // for bit 1
    SettingWrites writes;           // in order
    int saveLangIndex = -1;         // CLangMgr::SaveLang
    bool eventMenuChanged = false;  // top bar item and event pane's extra tab
    bool ioNameChanged = false;     // event pane's vehicle list marked dirty
    bool openLogChanged = false;    // record search location list refilled
};
// `stored` holds the store's values after the opening's writes;
// `openingLangIndex` is the language shown when the page opened.
SaveResult Save(const Context& context, const Stored& stored, int openingLangIndex, const Shown& shown);

// A chosen folder with a trailing '/' added when missing.
std::wstring BrowsedFolder(const std::wstring& folder);

} // namespace sys_param_rules
