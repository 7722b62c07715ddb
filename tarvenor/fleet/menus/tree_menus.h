#pragma once
// The device tree's context menus (vehicle, channel, group, root and custom
// list), built as entry models (menu_manager.h) from a plain context of
// editions, rights, layout switches, settings, server generation and the
// facts of the clicked item, so that what a menu holds can be checked
// without a display. CurrentForItem() reads the program's state for a tree
// item; the device pane shows the menu and handles its commands.
#include "tarvenor/shell/menus/menu_manager.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CTreeCtrl;
struct CTreeItemNode;

namespace tree_menus {

// Commands of the device tree's menus; they reach the device pane.
enum Command : int {
    kCmdPicturePreviewOpen = 32965,
    kCmdPicturePreviewClose = 32966,
    kCmdTalkbackStart = 32821,
    kCmdTalkbackStop = 32851,
    kCmdMonitorStop = 32868,
    kCmdMonitorStart = 32869,
    kCmdRecordStop = 32882,
    kCmdRecordStart = 32880,
    kCmdRecordAllStart = 32883,
    kCmdRecordAllStop = 32962,
    kCmdTrackPlayback = 33264,
    kCmdRecordPlayback = 32862,
    kCmdRenameVehicle = 33292,
    kCmdAttention = 33294,
    kCmdSelvaneVideo = 33335,
    kCmdOrtiskPlay = 33350,
    kCmdVarnokVideo = 33349,
    kCmdBrenmarVideo = 33356,
    kCmdPlatformRequest1 = 33238,
    kCmdPlatformRequest2 = 33239,
    kCmdPlatformRequest3 = 33240,
    kCmdPlatformRequest4 = 33241,
    kCmdPlatformRequest5 = 33260,
    kCmdType4Entry = 33200,
    kCmdSms = 32898,
    kCmdOilCut = 32894,
    kCmdOilRestore = 32895,
    kCmdPowerOff = 32896,
    kCmdPowerOn = 32897,
    kCmdDeviceUpgrade = 32908,
    kCmdRestart = 32899,
    kCmdRestoreFactory = 32900,
    kCmdFlowStatistics = 32949,
    kCmdFlowSettings = 32950,
    kCmdGpsInterval = 32933,
    kCmdWifiDownload = 33157,
    kCmdParameterConfig = 32915,
    kCmdEncodingParameters = 32999,
    kCmdVehicleInfo = 32903,
    kCmdTransparentData = 33003,
    kCmdSendFile = 33013,
    kCmdWifiFence = 33162,
    kCmdOfflineTask = 33119,
    kCmdSleep = 32994,
    kCmdWake = 32995,
    kCmdDeviceRecordStart = 32996,
    kCmdDeviceRecordStop = 32997,
    kCmdDeviceLogOpen = 33000,
    kCmdDeviceLogClose = 33001,
    kCmdFormatDisk1 = 33005,
    kCmdFormatDisk2 = 33006,
    kCmdClearMileage = 33007,
    kCmdClearAlarm = 33027,
    kCmdStateNormal = 33032,
    kCmdStateRepair = 33034,
    // JT808 entries.
    kCmdJtCircleSet = 33044,
    kCmdJtCircleDelete = 33055,
    kCmdJtRectangleSet = 33048,
    kCmdJtRectangleDelete = 33056,
    kCmdJtPolygonSet = 33049,
    kCmdJtPolygonDelete = 33057,
    kCmdJtRouteSet = 33050,
    kCmdJtRouteDelete = 33060,
    kCmdJtWirelessUpgrade = 33064,
    kCmdJtConnectServer = 33065,
    kCmdJtOtherControl = 33067,
    kCmdJtDriverInfo = 33098,
    kCmdJtRecorderVehicleInfo = 33099,
    kCmdJtRecorderTime = 33096,
    kCmdJtCoefficient = 33097,
    kCmdJtSnapshot = 33100,
    kCmdJtAudioRecord = 33101,
    kCmdJtStoredUpload = 33103,
    kCmdJtSingleStoredUpload = 33233,
    kCmdJtStoredIndex = 33105,
    kCmdJtRollCall = 33109,
    kCmdJtTextMessage = 33122,
    kCmdJtTextInfo = 33071,
    kCmdJtEvents = 33079,
    kCmdJtQuestion = 33080,
    kCmdJtInfoMenu = 33081,
    kCmdJtInfoService = 33082,
    kCmdJtCallBack = 33083,
    kCmdJtPhoneBook = 33084,
    kCmdJtVehicleControl = 33085,
    kCmdJtRecorderData = 33087,
    kCmdJtTrackingSettings = 33095,
    kCmdJtDownlinkData = 33111,
    kCmdJtVehicleTracking = 33113,
    kCmdJtNightDriving = 33344,
    kCmdJtNoDriving = 33345,
    kCmdJtParameterConfig = 33159,
    kCmdJtCommonParameters = 33375,
    // Channel entries.
    kCmdMainStream = 33116,
    kCmdSubStream = 33117,
    kCmdChannelSnapshot = 32798,
    kCmdBrowseRecords = 32901,
    kCmdMotionDetection = 32935,
    // Group, root and custom-list entries.
    kCmdSelectAll = 33301,
    kCmdClearAll = 33302,
    kCmdSelectOnline = 33303,
    kCmdClearOnline = 33304,
    kCmdSelectOffline = 33305,
    kCmdClearOffline = 33306,
    kCmdCostStatistics = 33004,
    kCmdPlatformLink = 33354,
};

// The channel given to the monitor entry of a whole vehicle.
constexpr int kVehicleMonitorChannel = 98;

enum class ItemKind { kNone, kVehicle, kChannel, kGroup, kRoot, kCustomGroup };

// The kind of a tree item from its images, in the order vehicle, channel,
// group, root, custom group.
ItemKind KindOfItem(int image, int selectedImage, bool isRoot, bool isCustomGroup);

// What the menus ask of one device (COMMONDEV_* properties).
struct DeviceFacts {
    long handle = 0;             // the model's device; 0 in tests
    bool online = false;         // 15
    bool arrears = false;        // 18
    uint32_t capabilities = 0;   // bit n: capability bit n
    bool jt808 = false;          // 53
    bool protocol1 = false;      // 20
    bool jt808FactorySet = false; // 43
    int protocol = 0;            // 9
    int factoryType = 0;         // 10
    int deviceType = 0;          // 3
    int channelCount = 0;        // 2
    bool vehicleStyle = false;   // 51
    bool upgradable = false;     // 68
    bool videoAllowed = false;   // COMMONDEV_IsEnableOpenVedio
    bool inTalkback = false;     // the talkback session's current device
    std::set<int> monitoredChannels; // channels the audio monitor listens to
    std::vector<std::wstring> channelNames; // string property 3
    bool vehicleFound = false;   // a vehicle is found for the device's id
    bool mapTracking = false;    // the map pane tracks that vehicle

    bool Capability(int bit) const { return (capabilities >> bit) & 1u; }
    // Protocol 1 with factory type n (properties 22, 23, 25, 27, 28, 36).
    bool Protocol1Factory(int n) const { return protocol == 1 && factoryType == n; }
};

// What the menus ask of one vehicle (COMMONVEHICLE_* properties).
struct VehicleFacts {
    long handle = 0;
    bool online = false;            // 17
    bool arrears = false;           // 38
    bool positioning = false;       // 40
    bool anyCapability3 = false;    // 44
    bool hasType4Device = false;    // 56
    bool recorderCapable = false;   // 55
    int deviceCount = 0;            // 12
    int protocol = 0;               // 15
    int factoryType = 0;            // 16
    int channelCount = 0;
    bool anyCapability5 = false;    // some device with capability bit 5
    bool anyCapability6 = false;    // some device with capability bit 6
    std::vector<std::wstring> channelNames; // string property 3
    bool videoAllowed = false;      // COMMONVEHICLE_IsEnableOpenVedio
    bool previewShowsPicture = false;       // a picture-preview cell shows it
    bool previewShowsChannel0Stream0 = false; // the preview's page shows channel 0 on stream 0
    bool inAttention = false;       // in the attention group
    std::set<int> recordedChannels; // recorded locally on either stream
    std::set<int> channelsWithLastFile; // the recorder has a last file path
    std::optional<DeviceFacts> gpsDevice;  // selector 9
    // The vehicle found by the GPS device's id has a first device with
    // capability bit 0.
    bool gpsVehicleFirstDeviceCapability0 = false;
    std::optional<DeviceFacts> mainDevice; // selector 1
    std::vector<DeviceFacts> devices;      // the device list, in order
    std::vector<int> channelOwners;        // owner of channel n: index in devices (-1 none)

    // The device owning channel n (selector 2), null when none.
    const DeviceFacts* ChannelOwner(int channel) const;
};

// A channel item: the channel and what the preview shows of it.
struct ChannelFacts {
    int channel = 0;
    bool previewShowsMain = false; // the preview shows this channel on the main stream
    bool previewShowsSub = false;  // on the sub stream
};

// A group, root or custom-list item.
struct GroupFacts {
    bool groupIdAccepted = true;     // COMMONMGRVEHI_CheckGroupID of a group's id
    bool customGroupKnown = true;    // the custom-list index holds the list
    bool treeHasCheckBoxes = false;
};

struct Context {
    ItemKind kind = ItemKind::kNone;

    std::set<int> editions;          // CVersionsMgr::IsVersions
    bool subEdition0 = false;        // CVersionsMgr::IsSubVersions(0)
    bool edition25Sub0 = false;      // CVersionsMgr::IsVersions(25, 0)
    std::set<int> privileges;        // held
    std::set<int> privilegeShields;  // set
    std::map<int, int> settings;     // CConfigPelquinINI values by setting id; absent: 0

    // Layout switches (CLayoutMgr).
    bool showTalkback = false;
    bool showAudioMonitor = false;
    bool showTrack = false;
    bool showPlayback = false;
    int layoutType = 0;

    bool serverV6 = false;
    bool serverV7 = false;
    int serverLevel = 0;             // signed byte 297 of the server's application information
    uint32_t serverFunctions = 0xFFFFFFFFu; // CSvrConfig flags
    bool ortiskPlayExists = false;   // the partner player's program file exists

    VehicleFacts vehicle;            // vehicle and channel items
    ChannelFacts channel;            // channel items
    GroupFacts group;                // group, root and custom-list items

    // Language text of an id; empty: the language table.
    std::function<std::wstring(int)> text;

    bool Edition(int n) const { return editions.count(n) != 0; }
    bool Privilege(int n) const { return privileges.count(n) != 0; }
    bool PrivilegeShield(int n) const { return privilegeShields.count(n) != 0; }
    int Setting(int id) const;
    bool SettingOn(int id) const { return Setting(id) != 0; }
};

// A built tree menu: its entries and what the device pane keeps of it.
struct TreeMenu {
    CMenuManager menu;
    int cursor = 0;
    // Two-device vehicle: the device of each device submenu and the
    // submenu's place in the menu, in order (the pane notes which one the
    // operator chose from last).
    std::vector<long> deviceSubmenus;
    std::vector<int> deviceSubmenuPlaces;
    // Channel menu: whether the preview already showed the channel on the
    // main and the sub stream.
    bool mainStreamShown = false;
    bool subStreamShown = false;

    bool Empty() const { return cursor == 0; }
    // The device submenu (0 or 1) a choice came from; -1 for none.
    int DeviceSubmenuOf(const CMenuManager::Choice& choice) const;
};

// The menu of the context's item kind; empty for an item of no kind.
TreeMenu BuildTreeMenu(const Context& context);

// The program's state for a tree item: kind, editions, rights, layout,
// settings, server, and the facts of the item's vehicle, channel or group.
// Kind kNone when the item is of no kind or its vehicle is not found.
// Main thread, on the device pane's tree.
Context CurrentForItem(CTreeCtrl* tree, CTreeItemNode* item);
// The parts of it: editions, rights, layout, settings and server (kind
// kNone); and the facts of one vehicle or device of the model.
Context CurrentSettings();
VehicleFacts ReadVehicle(long vehicle);
DeviceFacts ReadDevice(long device);

// Answers of the video side that the model does not hold (preview, local
// recorder, talkback, audio monitor, map tracking), which the composition
// root connects; a hook not set answers "no". Without its hook the
// attention group is the custom list index's list 1.
struct ProgramHooks {
    std::function<bool(long vehicle)> previewShowsPicture;
    std::function<bool(long vehicle, int channel, int stream)> previewShowsChannel; // stream 1 main, 0 sub
    std::function<bool(long vehicle, int channel)> recordsChannel;
    std::function<bool(long vehicle, int channel)> hasLastRecordFile;
    std::function<std::string()> talkbackDeviceNumber;
    std::function<bool(long device, int channel)> monitorListens;
    std::function<bool(long vehicle)> mapTracks;
    std::function<bool(long vehicle)> inAttention;
};
void SetProgramHooks(ProgramHooks hooks);

// ---- Building operations, each inserting at the cursor and advancing it.
void BuildVehicleMenu(CMenuManager& menu, int& cursor, const Context& context, TreeMenu* notes);
void BuildChannelMenu(CMenuManager& menu, int& cursor, const Context& context, TreeMenu* notes);
void BuildGroupMenu(CMenuManager& menu, int& cursor, const Context& context);

void AddVehicleMediaItems(CMenuManager& menu, int& cursor, const Context& context);
void AddDeviceItems(CMenuManager& menu, int& cursor, const Context& context, const DeviceFacts& device);
void AddVehicleControlItems(CMenuManager& menu, int& cursor, const Context& context, const DeviceFacts& device);
void AddGenericDeviceItems(CMenuManager& menu, int& cursor, const Context& context, const DeviceFacts& device);
void AddDeviceCommandItems(CMenuManager& menu, int& cursor, const Context& context, const DeviceFacts& device);
void AddJT808Items(CMenuManager& menu, int& cursor, const Context& context, const DeviceFacts& device);
void AddJT808ConfigItems(CMenuManager& menu, int& cursor, const Context& context, const DeviceFacts& device);

void AddTalkbackItem(CMenuManager& menu, int& cursor, const Context& context, const DeviceFacts& device);
void AddMonitorItem(CMenuManager& menu, int& cursor, const Context& context, int channel, const DeviceFacts& device);
void AddRecordItem(CMenuManager& menu, int& cursor, const Context& context, int channel);
void AddVehicleRecordItems(CMenuManager& menu, int& cursor, const Context& context);
void AddSmsItem(CMenuManager& menu, int& cursor, const Context& context);
void AddCostStatisticsItem(CMenuManager& menu, int& cursor, const Context& context);
void AddSelectionSubmenu(CMenuManager& menu, int& cursor, const Context& context);
void AddTrackPlaybackItem(CMenuManager& menu, int& cursor, const Context& context);
void AddRecordPlaybackItem(CMenuManager& menu, int& cursor, const Context& context);
void AddPartnerVideoItems(CMenuManager& menu, int& cursor, const Context& context);
void AddPlatformLinkItem(CMenuManager& menu, int& cursor, const Context& context);

// The fixed caption of the Brenmar video entry.
extern const wchar_t* const kBrenmarVideoCaption;

} // namespace tree_menus
