#pragma once
// The top bar's System, View and Settings menus, built as entry models
// (menu_manager.h) from a plain context of editions, rights, layout
// switches, settings, server generation and page plug-ins, so that what a
// menu holds can be checked without a display. Current() reads the
// program's state; the top bar adds the page plug-ins it knows.
#include <functional>
#include <set>
#include <string>
#include <vector>

class CMenuManager;
class wxWindow;

namespace top_bar_menus {

// Commands of the menus.
enum Command : int {
    kCmdChangePassword = 32910,
    kCmdAbout = 57664,
    kCmdLogOut = 32917,
    kCmdExit = 32872,
    kCmdLayoutVideo = 32774,       // layout type 1
    kCmdLayoutMap = 32776,         // layout type 0
    kCmdLayoutVideoMap = 32772,    // layout type 3
    kCmdLayoutMapVideo = 32828,    // layout type 2
    kCmdTrackPage = 32937,         // layout type 4
    kCmdPlaybackPage = 32939,      // layout type 5
    kCmdFirstPagePlugin = 40000,   // + plug-in index, layout type 7
    kCmdEventPanel = 32941,        // handled by the main window
    kCmdFullScreen = 32906,
    kCmdSystemSettings = 32908,
    kCmdRecordSettings = 32887,
    kCmdAlarmConfig = 32871,
    kCmdAlarmShield = 32938,
    kCmdOilResistance = 32998,
    kCmdFenceAlarm = 33023,
    kCmdMediaList = 33309,
    kCmdDecoderCard = 33317,
    kCmdTalkbackRequest = 33329,
    kCmdCheckPostTone = 33393,
    kCmdAlarmCentre = 33337,
    kCmdBasicDataReminder = 33347,
    kCmdPlatformLink = 33354,
    kCmdPlatformAlarmQuery = 32806,
    kCmdIoAlarmTime = 33377,
    kCmdLogoSettings = 33029,
    kCmdHotKeySettings = 33041,
};

// Hot-key ids whose key texts the View menu shows.
enum HotKey : int {
    kHotKeyFullScreen = 4098,
    kHotKeyLayoutFirst = 4100,     // 4100..4103 layouts
    kHotKeyTrackPage = 4104,
    kHotKeyPlaybackPage = 4105,
    kHotKeyFirstPagePlugin = 4106, // 4106..4116: the first eleven page plug-ins
};
constexpr int kPagePluginsWithHotKey = 11;

struct Context {
    std::set<int> editions;          // CVersionsMgr::IsVersions
    std::set<int> privileges;        // held
    std::set<int> privilegeShields;  // set

    // Layout switches (CLayoutMgr).
    bool showMapButton = true;
    bool showRealVideo = true;
    bool showRealMap = true;
    bool showTrack = true;
    bool showReport = false;
    bool showAlarmShield = false;
    bool showTalkback = false;
    bool showTrackInfo = false;
    int currentLayoutType = 0;       // read again by the View menu's event-panel step

    // Settings.
    bool showRealRun = false;        // 114
    bool oilSetupMenu = false;       // 88
    bool eventMenu = false;          // 86
    bool chuanStandard = false;      // 168
    bool ioAlarmEnable = false;      // 200

    bool serverV7 = false;
    int serverLevel = 0;             // signed byte 297 of the server's application information
    bool decoderCardLibrary = false; // the decoder-card library file exists
    bool alarmCentreLoaded = false;  // the alarm-centre partner library
    bool alarmCentreLoggedIn = false;

    std::vector<std::wstring> pagePluginCaptions; // in plug-in order

    // Language text of an id; empty: the language table.
    std::function<std::wstring(int)> text;
    // Display text of a hot key (empty when it has none); empty: CHotKeyMgr.
    std::function<std::wstring(int)> hotKeyText;

    bool Edition(int n) const { return editions.count(n) != 0; }
    bool Privilege(int n) const { return privileges.count(n) != 0; }
    bool PrivilegeShield(int n) const { return privilegeShields.count(n) != 0; }
};

// The program's state now (editions, rights, layout, settings, server,
// partner library); no page plug-ins: the caller adds their captions.
Context Current();

// Each builder inserts at the cursor and advances it by one per entry.
void BuildSystemMenu(CMenuManager& menu, int& cursor, const Context& context);
void BuildViewMenu(CMenuManager& menu, int layoutType, int layoutSubType, const Context& context);
void BuildSettingsMenu(CMenuManager& menu, const Context& context);
void AddCheckPostToneItem(CMenuManager& menu, int& cursor, const Context& context);
void AddPlatformLinkItem(CMenuManager& menu, int& cursor, const Context& context);
void AddPlatformAlarmQueryItem(CMenuManager& menu, int& cursor, const Context& context);

// A command the top bar does not handle itself but passes to the main window.
bool PassesToMainWindow(int command);
// Such a command chosen in bar's menu goes to bar's parent as a menu command
// (main thread); false, and nothing sent, for the others.
bool PassToMainWindow(wxWindow* bar, int command);

} // namespace top_bar_menus
