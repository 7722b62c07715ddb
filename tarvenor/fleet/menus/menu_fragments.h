#pragma once
// Ready-made groups of entries that the video, map and list windows place
// into their own popup menus (picture and playback options of a live cell,
// its channel switcher, the map's type and vehicle menus, the record search
// list's download and playback submenus, the text-to-speech presets, and the
// single entries many lists share). Each builds into an entry model
// (menu_manager.h) from a plain context; Current() reads the program's state.
#include "tarvenor/shell/menus/menu_manager.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tree_menus {
struct VehicleFacts;
struct DeviceFacts;
} // namespace tree_menus

namespace menu_fragments {

enum Command : int {
    kCmdAspectFill = 32910,
    kCmdAspect4x3 = 32912,
    kCmdAspect16x9 = 32911,
    kCmdRealTimeFirst = 32913,
    kCmdSmoothFirst = 32914,
    kCmdRotateNone = 33381,
    kCmdRotate90 = 33378,
    kCmdRotate180 = 33379,
    kCmdRotate270 = 33380,
    kCmdMirrorNone = 33384,
    kCmdMirrorHorizontal = 33382,
    kCmdMirrorVertical = 33383,
    kCmdRatioKeep = 33388,
    kCmdRatioFill = 33390,
    kCmdDeviceMirror = 33321,
    kCmdDeviceFlip = 33320,
    kCmdWindowTitle = 32961,
    kCmdFirstChannel = 32972,     // + channel index
    kCmdMapType0 = 32962,
    kCmdMapType1 = 32963,
    kCmdMapType3 = 32964,
    kCmdDownloadRecord = 32863,
    kCmdDownloadRecordAll = 33283,
    kCmdFirstDownloadName = 33267, // + name index
    kCmdDownloadAll = 33308,
    kCmdPlayRecord = 32862,
    kCmdFirstPlayName = 32972,     // + name index
    kCmdSmoothPlay = 33123,
    kCmdFirstSmoothName = 33140,   // + name index
    kCmdFirstTtsPreset = 33211,    // + preset index
    kCmdEditTtsPresets = 33231,
    kCmdExportExcel = 33291,
    kCmdEditColumns = 33368,
};

// Picture transform bits of a channel (Mirroring.ini).
enum PictureBits : int {
    kRotate90 = 4,
    kRotate180 = 2,
    kRotate270 = 8,
    kFlipHorizontal = 1,
    kFlipVertical = 16,
    kRatio = 32,
};

constexpr int kTtsPresetCount = 20;

struct Context {
    std::set<int> editions;
    std::set<int> privileges;
    std::map<int, int> settings;           // by setting id; absent: 0
    std::vector<std::wstring> ttsPresets;  // indexed setting 121, 0..19
    bool surfaceRotates = false;           // VIDEODRAW_IsSupport
    bool showTrack = false;                // CLayoutMgr
    bool showPlayback = false;

    // Language text of an id; empty: the language table.
    std::function<std::wstring(int)> text;

    bool Edition(int n) const { return editions.count(n) != 0; }
    bool Privilege(int n) const { return privileges.count(n) != 0; }
    int Setting(int id) const;
    bool SettingOn(int id) const { return Setting(id) != 0; }
    // Quarter turns are offered: the surface rotates and setting 127 is off.
    bool RotationOffered() const { return surfaceRotates && !SettingOn(127); }
};

// The program's state now.
Context Current();

// ---- Live video cells and the video view toolbar. Entries at fixed
// positions (aspect, play priority) ignore any cursor.
void AddAspectItems(CMenuManager* menu, int mode, const Context& context);
void AddPlayPriorityItems(CMenuManager& menu, int mode, const Context& context);
// grayed: the caller's base flags gray every entry.
void AddRotateItems(CMenuManager& menu, int& cursor, int rotateMask, bool grayed, const Context& context);
void AddMirrorItems(CMenuManager& menu, int& cursor, int flipMask, bool grayed, const Context& context);
void AddRatioItems(CMenuManager& menu, int& cursor, int ratioMask, bool grayed, const Context& context);
void AddDeviceFlipItems(CMenuManager& menu, int& cursor, bool grayed, const Context& context);
// The picture submenu of a channel with its transform bits (rotate, flip
// and ratio together, as Mirroring.ini gives them).
void AddPictureSubmenu(CMenuManager& menu, int& cursor, int pictureBits, const Context& context);
void AddWindowTitleItem(CMenuManager& menu, int& cursor, const Context& context);
// channelNames: the device's channels; streamFlag: the cell's stream.
void AddChannelSubmenu(CMenuManager& menu, int& cursor, const std::vector<std::wstring>& channelNames,
                       int currentChannel, int streamFlag, const Context& context);

// ---- Map.
void AddMapTypeItems(CMenuManager& menu, int& cursor, const Context& context);

// One entry of the map component's vehicle menu (MAP_SetVehiMenu) with its
// sub-entries (MAP_SetVehiPopMenuName).
struct MapMenuEntry {
    int index = 0;
    int textId = 0;
    std::wstring caption;
    bool hasSubEntries = false;
    std::vector<std::pair<int, std::wstring>> subEntries; // sub-index, caption
    bool operator==(const MapMenuEntry&) const = default;
};
std::vector<MapMenuEntry> MapVehicleEntries(const tree_menus::VehicleFacts& vehicle, const Context& context);
// Declares a vehicle's entries to the map component's menu.
void BuildMapVehicleMenu(long map, long mapMenu, long vehicle);

// ---- Record search list.
void AddRecordDownloadItems(CMenuManager& menu, const std::vector<std::wstring>& names, int& cursor,
                            const Context& context);
void AddSmoothPlaybackItems(CMenuManager& menu, const std::vector<std::wstring>& names, int& cursor,
                            const Context& context);

// ---- Command sending pane.
void BuildTtsPresetMenu(CMenuManager& menu, const Context& context);

// ---- Single entries of many lists.
void AddExportExcelItem(CMenuManager* menu, int& cursor, const Context& context);
void AddTrackPlaybackItem(CMenuManager& menu, int& cursor, const Context& context);
void AddRecordPlaybackItem(CMenuManager& menu, int& cursor, const Context& context);
void AddEditColumnsItem(CMenuManager& menu, int& cursor, const Context& context);

} // namespace menu_fragments
