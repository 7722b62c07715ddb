// The device tree's context menus as entry models.
#include "tarvenor/fleet/menus/tree_menus.h"

#include "controls/base/language.h"
#include "tarvenor/fleet/tree/tree_item_kind.h"

namespace tree_menus {

// Turns a Context of plain facts into the popup menu of one tree item. BuildTreeMenu picks the
// vehicle, channel or group builder by the item's kind, and these call smaller functions that test
// their own settings, rights and device state and may add nothing. One cursor, the insert
// position, is handed by reference through the calls for a menu, while a submenu is filled with a
// cursor of its own and then hung in as one item. The vehicle and channel builders also leave
// notes in the TreeMenu, which are needed later to tell which device or stream state a chosen
// command refers to.
const wchar_t* const kBrenmarVideoCaption = L"Brenmar video device";

namespace {

// Settings the menus read.
enum Setting : int {
    kSettingRecordStream = 17,
    kSettingOpenLog = 53,
    kSettingFormatDisk = 56,
    kSettingMileageClear = 57,
    kSettingRemoveAlarm = 58,
    kSettingRestart = 59,
    kSettingRestoreFactory = 60,
    kSettingEventMenu = 86,
    kSettingFlowMenu = 89,
    kSettingShowAttention = 133,
    kSettingChuanStandard = 168,
    kSettingVarnokVideo = 172,
    kSettingOrtiskPlay = 175,
    kSettingSelvaneVideo = 178,
    kSettingBrenmarVideo = 182,
};

// Server function flags (CSvrConfig).
constexpr uint32_t kServerDeviceControl = 2u;
constexpr uint32_t kServerTraffic = 8u;

// A text function in the context takes precedence, so captions can be supplied without touching
// the language singleton, which is asked only when that function is empty.
std::wstring Text(const Context& context, int id)
{
    return context.text ? context.text(id) : CLanguage::GetInstance()->GetString(id);
}

void Entry(CMenuManager& menu, int& cursor, const Context& context, int command, int textId, bool checked = false)
{
    menu.InsertAt(cursor, {command, Text(context, textId), checked, textId});
}

// For captions that have no text id: the words go in as given and do not pass through Text(), so
// they are the same in every language.
void Fixed(CMenuManager& menu, int& cursor, int command, const std::wstring& caption)
{
    menu.InsertAt(cursor, {command, caption});
}

void Separator(CMenuManager& menu, int& cursor) { menu.InsertSeparatorAt(cursor); }

// A submenu captioned by a text id; popup: kept even while empty.
void Submenu(CMenuManager& menu, int& cursor, const Context& context, int textId, const CMenuManager& sub)
{
    // Command 0 marks a caption that only opens its submenu. DeviceSubmenuOf relies on this and
    // treats a choice with command 0 as no choice.
    PopupMenuItem item{0, Text(context, textId), false, textId};
    item.submenu = sub.GetItems();
    item.popup = true;
    menu.InsertAt(cursor, std::move(item));
}

// Edition 18 with layout type 6 has no tree menus. The vehicle, channel and group builders each
// ask this before they add anything, so the menu stays empty.
bool TreeMenusOff(const Context& context) { return context.Edition(18) && context.layoutType == 6; }

// The vehicle information entry (3b item 4 and the JT808 parameters).
void VehicleInfoItem(CMenuManager& menu, int& cursor, const Context& context, const DeviceFacts& device)
{
    // The online state is not asked here. A generic device therefore keeps this entry while
    // offline, whereas the JT808 path has already returned for an offline device before it gets
    // here.
    if (!context.Privilege(652) || device.arrears)
        return;
    // Edition 3 wins over the server version: it gives 39807 even on a V7 server. Other editions
    // give 82311 on V7 and 16078 otherwise.
    const int text = context.Edition(3) ? 39807 : context.serverV7 ? 82311 : 16078;
    Entry(menu, cursor, context, kCmdVehicleInfo, text);
}

void WifiDownloadItem(CMenuManager& menu, int& cursor, const Context& context, const DeviceFacts& device)
{
    // Needs right 657, capability 0 and no arrears, but not an online device.
    if (context.Privilege(657) && !device.arrears && device.Capability(0))
        Entry(menu, cursor, context, kCmdWifiDownload, 16126);
}

void FormatItems(CMenuManager& menu, int& cursor, const Context& context)
{
    Separator(menu, cursor);
    // Both entries share text 64108 and are told apart by the digit appended to it. The command,
    // not the text id, says which disk is meant.
    const std::wstring format = Text(context, 64108);
    menu.InsertAt(cursor, {kCmdFormatDisk1, format + L" 1", false, 64108});
    menu.InsertAt(cursor, {kCmdFormatDisk2, format + L" 2", false, 64108});
}

// The recording entries of a channel.
void ChannelRecordItems(CMenuManager& menu, int& cursor, const Context& context, int channel)
{
    // Browsing depends on the channel having a last file and not on right 627, which AddRecordItem
    // tests for itself. The browse entry can thus stand alone.
    if (!context.vehicle.recorderCapable)
        return;
    AddRecordItem(menu, cursor, context, channel);
    if (context.vehicle.channelsWithLastFile.count(channel))
        Entry(menu, cursor, context, kCmdBrowseRecords, 16077);
}

bool ProvincialPlatform(const Context& context)
{
    // All three must hold: on a V7 server with setting 168 on, level 6 passes and level 5 does
    // not.
    return context.serverV7 && context.SettingOn(kSettingChuanStandard) && context.serverLevel >= 6;
}

} // namespace

ItemKind KindOfItem(int image, int selectedImage, bool isRoot, bool isCustomGroup)
{
    // The images are tested before the flags, so a root or custom group whose images match a
    // vehicle, channel or group is reported as that kind. The flags decide only for images that
    // match none of them.
    if (devtree::IsVehicleImage(image))
        return ItemKind::kVehicle;
    if (devtree::IsChannelImages(image, selectedImage))
        return ItemKind::kChannel;
    if (devtree::IsGroupImages(image, selectedImage))
        return ItemKind::kGroup;
    if (isRoot)
        return ItemKind::kRoot;
    if (isCustomGroup)
        return ItemKind::kCustomGroup;
    return ItemKind::kNone;
}

const DeviceFacts* VehicleFacts::ChannelOwner(int channel) const
{
    // Both steps are range-checked: the channel against channelOwners, then the stored index
    // against devices. With owners {0, 0, 1} and two devices, channel 2 gives devices[1] and
    // channel 3 gives null. The pointer refers into the devices vector, so it must not outlive
    // these facts or a change to that vector.
    if (channel < 0 || static_cast<size_t>(channel) >= channelOwners.size())
        return nullptr;
    const int owner = channelOwners[static_cast<size_t>(channel)];
    return owner >= 0 && static_cast<size_t>(owner) < devices.size() ? &devices[static_cast<size_t>(owner)] : nullptr;
}

int Context::Setting(int id) const
{
    // A setting that was not collected reads as 0. The lookup uses find because the map is const
    // here and must not gain entries by being read.
    const auto it = settings.find(id);
    return it == settings.end() ? 0 : it->second;
}

// Leads a choice back to the device submenu it was made in, by comparing its top index with the
// places noted by BuildVehicleMenu. With places {3, 4}, a choice with top index 4 gives 1, which
// is also the position of the device's handle in deviceSubmenus. The result is -1 when no place
// matches. An entry inserted ahead of the submenus after they were noted would shift them and
// break the match.
int TreeMenu::DeviceSubmenuOf(const CMenuManager::Choice& choice) const
{
    for (size_t i = 0; i < deviceSubmenuPlaces.size(); ++i)
        if (choice.command != 0 && deviceSubmenuPlaces[i] == choice.topIndex)
            return static_cast<int>(i);
    return -1;
}

// The result passes itself as the notes of the vehicle and channel builders, so menu and notes
// come from the same run. Group, root and custom group items share one builder and leave no notes;
// an item of no kind gives an empty menu.
TreeMenu BuildTreeMenu(const Context& context)
{
    TreeMenu made;
    switch (context.kind) {
    case ItemKind::kVehicle:
        BuildVehicleMenu(made.menu, made.cursor, context, &made);
        break;
    case ItemKind::kChannel:
        BuildChannelMenu(made.menu, made.cursor, context, &made);
        break;
    case ItemKind::kGroup:
    case ItemKind::kRoot:
    case ItemKind::kCustomGroup:
        BuildGroupMenu(made.menu, made.cursor, context);
        break;
    case ItemKind::kNone:
        break;
    }
    return made;
}

// A vehicle in arrears gets no menu at all. A vehicle with a type 4 device gets at most the
// message entry and, in edition 15, the entry at the end; all other vehicles go through the long
// branch with preview, media, device and partner entries. notes may be null, in which case the
// device submenus are still built but not recorded.
void BuildVehicleMenu(CMenuManager& menu, int& cursor, const Context& context, TreeMenu* notes)
{
    const VehicleFacts& vehicle = context.vehicle;
    if (TreeMenusOff(context) || vehicle.arrears)
        return;

    if (vehicle.hasType4Device) {
        if (vehicle.online && vehicle.anyCapability3)
            AddSmsItem(menu, cursor, context);
    } else {
        if (vehicle.online) {
            // Closing is tested first and asks for no right, so a preview that is already open can
            // be closed even where right 621 or the video permission would not allow opening it.
            if (vehicle.previewShowsPicture)
                Entry(menu, cursor, context, kCmdPicturePreviewClose, 16099);
            else if (context.Privilege(621) && vehicle.videoAllowed)
                Entry(menu, cursor, context, kCmdPicturePreviewOpen, 16098);
        } else if (vehicle.previewShowsChannel0Stream0) {
            // While the vehicle is offline a preview can still be closed, but none can be opened.
            Entry(menu, cursor, context, kCmdPicturePreviewClose, 16099);
        }

        AddVehicleMediaItems(menu, cursor, context);

        // A single device puts its entries straight into the menu, while two devices get a submenu
        // each so that the same commands can be told apart. Any other count adds no device
        // entries. deviceCount and the devices list are separate facts, which is why the list's
        // size is checked before its first two elements are read.
        if (vehicle.deviceCount == 1 && vehicle.mainDevice) {
            AddDeviceItems(menu, cursor, context, *vehicle.mainDevice);
        } else if (vehicle.deviceCount == 2 && vehicle.devices.size() >= 2) {
            for (size_t i = 0; i < 2; ++i) {
                const DeviceFacts& device = vehicle.devices[i];
                CMenuManager sub;
                int subCursor = 0;
                AddDeviceItems(sub, subCursor, context, device);
                // The place is noted before Submenu inserts, while the cursor still stands at the
                // position the submenu will take. Both lists must grow together, because
                // DeviceSubmenuOf returns one index that serves for both.
                if (notes) {
                    notes->deviceSubmenus.push_back(device.handle);
                    notes->deviceSubmenuPlaces.push_back(cursor);
                }
                Submenu(menu, cursor, context, device.Capability(0) ? 84304 : 84305, sub);
            }
        }

        if (context.Edition(3))
            Entry(menu, cursor, context, kCmdRenameVehicle, 84800);
        if (context.SettingOn(kSettingShowAttention))
            Entry(menu, cursor, context, kCmdAttention, vehicle.inAttention ? 17001 : 17000);
        AddPartnerVideoItems(menu, cursor, context);

        // The requests go into a menu of their own with a separate cursor, since the outer cursor
        // counts positions in the outer menu only.
        if (context.serverV7 && context.SettingOn(kSettingEventMenu) && vehicle.online) {
            CMenuManager requests;
            int at = 0;
            Entry(requests, at, context, kCmdPlatformRequest1, 16136);
            Entry(requests, at, context, kCmdPlatformRequest2, 16137);
            Entry(requests, at, context, kCmdPlatformRequest3, 16138);
            Entry(requests, at, context, kCmdPlatformRequest4, 16139);
            Entry(requests, at, context, kCmdPlatformRequest5, 83044);
            Separator(menu, cursor);
            Submenu(menu, cursor, context, 10044, requests);
        }
    }

    if (context.Edition(15) && vehicle.hasType4Device) {
        Separator(menu, cursor);
        Entry(menu, cursor, context, kCmdType4Entry, 82404);
    }
}

void AddVehicleMediaItems(CMenuManager& menu, int& cursor, const Context& context)
{
    const VehicleFacts& vehicle = context.vehicle;
    if (!vehicle.positioning) {
        // A vehicle without positioning has no track: only its recordings.
        AddRecordPlaybackItem(menu, cursor, context);
        return;
    }
    // Without a GPS device the talkback, monitor and recording entries are skipped, but the two
    // playback entries below still follow, as they do not depend on a device.
    if (const auto& gps = vehicle.gpsDevice) {
        // showTalkback has to be tested here as well: in edition 1 AddTalkbackItem offers its
        // entry without looking at it.
        if (!gps->Protocol1Factory(4) && context.showTalkback)
            AddTalkbackItem(menu, cursor, context, *gps);
        if (context.showAudioMonitor && gps->Capability(6))
            AddMonitorItem(menu, cursor, context, kVehicleMonitorChannel, *gps);
        if (vehicle.gpsVehicleFirstDeviceCapability0 && gps->Capability(0))
            AddVehicleRecordItems(menu, cursor, context);
    }
    AddTrackPlaybackItem(menu, cursor, context);
    AddRecordPlaybackItem(menu, cursor, context);
}

// Assembles the entries of one device, either in the vehicle's menu or in that device's submenu.
// The jt808 flag chooses between two separate sets, so an entry that both kinds of device need
// must be added on both paths, or here after the branch as the upgrade entry is.
void AddDeviceItems(CMenuManager& menu, int& cursor, const Context& context, const DeviceFacts& device)
{
    if (!device.Protocol1Factory(4))
        AddVehicleControlItems(menu, cursor, context, device);
    if (device.jt808)
        AddJT808Items(menu, cursor, context, device);
    else
        AddGenericDeviceItems(menu, cursor, context, device);
    if (context.Privilege(653) && device.online)
        Entry(menu, cursor, context, kCmdDeviceUpgrade, 16079);
}

void AddVehicleControlItems(CMenuManager& menu, int& cursor, const Context& context, const DeviceFacts& device)
{
    // These three conditions hold for every group below. Each group then brings its own separator
    // inside its capability test, so a group that is not offered leaves no separator behind.
    if (!context.Privilege(656) || device.arrears || !device.online)
        return;
    // JT808 devices are left out because AddJT808Items gives them their own text message entry for
    // the same capability 3.
    if (device.Capability(3) && !device.jt808) {
        Separator(menu, cursor);
        AddSmsItem(menu, cursor, context);
    }
    if (device.Capability(1)) {
        Separator(menu, cursor);
        Entry(menu, cursor, context, kCmdOilCut, 16070);
        Entry(menu, cursor, context, kCmdOilRestore, 16071);
    }
    if (device.Capability(2)) {
        Separator(menu, cursor);
        Entry(menu, cursor, context, kCmdPowerOff, 16072);
        Entry(menu, cursor, context, kCmdPowerOn, 16073);
    }
}

void AddGenericDeviceItems(CMenuManager& menu, int& cursor, const Context& context, const DeviceFacts& device)
{
    if (context.Edition(17))
        return;
    // Online and not in arrears. It is kept as a flag rather than an early return because several
    // entries further down are offered without it, such as traffic, Wi-Fi download and vehicle
    // information.
    const bool usable = !device.arrears && device.online;
    // serverFunctions is a set of bits. A value of 10 (8 + 2) opens both this group and the
    // traffic entries below; a value of 2 opens this group only.
    if (context.Privilege(656) && usable && (context.serverFunctions & kServerDeviceControl)) {
        // Remembers that the group's separator is already in place, so that restart and factory
        // reset share one. With setting 59 off and setting 60 on, the second block adds it
        // instead.
        bool restart = false;
        if (context.SettingOn(kSettingRestart)) {
            Separator(menu, cursor);
            Entry(menu, cursor, context, kCmdRestart, 16074);
            restart = true;
        }
        if (!device.Protocol1Factory(4) && context.SettingOn(kSettingRestoreFactory)) {
            if (!restart)
                Separator(menu, cursor);
            if (!context.Edition(21))
                Entry(menu, cursor, context, kCmdRestoreFactory, 16075);
        }
    }

    // Device type 3 skips the device commands, the traffic entries and the interval entry. What
    // comes after this block still applies to it.
    if (device.deviceType != 3) {
        if (device.online)
            AddDeviceCommandItems(menu, cursor, context, device);
        // Traffic needs the setting, capability 0, right 654 and the server's flag together, but
        // neither an online device nor freedom from arrears.
        if (context.SettingOn(kSettingFlowMenu) && device.Capability(0) && context.Privilege(654) &&
            (context.serverFunctions & kServerTraffic)) {
            Separator(menu, cursor);
            Entry(menu, cursor, context, kCmdFlowStatistics, 68000);
            Entry(menu, cursor, context, kCmdFlowSettings, 68001);
        }
        // Four protocol 1 factories qualify by themselves. Edition 18 without subEdition0
        // qualifies whatever the factory, so there the entry depends only on the usable flag and
        // right 656.
        const bool intervalDevice = device.Protocol1Factory(4) || device.Protocol1Factory(2) ||
                                    device.Protocol1Factory(1) || (context.Edition(18) && !context.subEdition0) ||
                                    device.Protocol1Factory(7);
        if (intervalDevice && usable && context.Privilege(656))
            Entry(menu, cursor, context, kCmdGpsInterval, 64007);
    }

    // Stands outside the device type test, so a type 3 device gets it too.
    WifiDownloadItem(menu, cursor, context, device);

    // Editions 0 and 3 get neither the transparent data entry nor the send file entry.
    const bool plainEdition = !context.Edition(0) && !context.Edition(3);
    // Factory 4 devices skip parameters, vehicle information and transparent data along with the
    // separators between them, and go straight on to the entries below.
    if (!device.Protocol1Factory(4)) {
        if (context.Privilege(651) && usable) {
            Separator(menu, cursor);
            Entry(menu, cursor, context, kCmdParameterConfig, 16080);
            if (device.Protocol1Factory(6))
                Entry(menu, cursor, context, kCmdEncodingParameters, 16100);
        }
        VehicleInfoItem(menu, cursor, context, device);
        if (plainEdition && usable && !device.Protocol1Factory(7)) {
            Separator(menu, cursor);
            Entry(menu, cursor, context, kCmdTransparentData, 16124);
        }
        Separator(menu, cursor);
    }
    if (plainEdition && device.online && !device.Protocol1Factory(7))
        Entry(menu, cursor, context, kCmdSendFile, 40043);
    if (context.Edition(21) && context.Privilege(657))
        Entry(menu, cursor, context, kCmdWifiFence, 40200);
    // Neither the online state nor arrears are asked. JT808 devices do not come through here and
    // get the same command from AddJT808Items, under a different device condition.
    if (context.Privilege(653) && device.protocol1)
        Entry(menu, cursor, context, kCmdOfflineTask, 40100);
}

void AddDeviceCommandItems(CMenuManager& menu, int& cursor, const Context& context, const DeviceFacts& device)
{
    // Kept apart from the online and arrears tests, because the last step of this function needs
    // the right but not those two.
    const bool allowed = context.Privilege(656);
    if (allowed && device.online && !device.arrears) {
        // Factory 4 decides twice: such a device gets the sleep, wake and recording commands here,
        // and is passed over further down where mileage and alarm are cleared.
        const bool factory4 = device.Protocol1Factory(4);
        if (factory4) {
            Separator(menu, cursor);
            Entry(menu, cursor, context, kCmdSleep, 64100);
            Entry(menu, cursor, context, kCmdWake, 64101);
            Entry(menu, cursor, context, kCmdDeviceRecordStart, 64102);
            Entry(menu, cursor, context, kCmdDeviceRecordStop, 64103);
        }
        if (context.SettingOn(kSettingOpenLog)) {
            Separator(menu, cursor);
            Entry(menu, cursor, context, kCmdDeviceLogOpen, 64104);
            Entry(menu, cursor, context, kCmdDeviceLogClose, 64105);
        }
        // Kept for the return further down. If the setting has already added the two format
        // entries, the factory 16 case at the end must not add them again. With setting 56 off, a
        // factory 16 device gets its one pair from that last step instead.
        const bool format = context.SettingOn(kSettingFormatDisk);
        if (format)
            FormatItems(menu, cursor, context);
        if (!factory4) {
            // Tells the alarm entry whether a separator is already there. With both settings on,
            // the order is separator, mileage, alarm; with only the alarm setting on, the alarm
            // entry brings the separator.
            bool mileage = false;
            if (context.SettingOn(kSettingMileageClear)) {
                Separator(menu, cursor);
                Entry(menu, cursor, context, kCmdClearMileage, 64109);
                mileage = true;
            }
            if (context.SettingOn(kSettingRemoveAlarm) && !context.Edition(3)) {
                if (!mileage)
                    Separator(menu, cursor);
                Entry(menu, cursor, context, kCmdClearAlarm, 20036);
            }
        }
        if (context.Edition(13)) {
            Separator(menu, cursor);
            Entry(menu, cursor, context, kCmdStateNormal, 20039);
            Entry(menu, cursor, context, kCmdStateRepair, 20040);
        }
        // Reached only by a permitted, online device without arrears. In any other state the
        // format setting has added nothing, and the factory 16 case below still decides.
        if (format)
            return;
    }
    // Formatting a disk stays a device command: it needs the right to send
    // device commands like the other entries of this group.
    if (allowed && device.Protocol1Factory(16))
        FormatItems(menu, cursor, context);
}

// Nearly the whole menu is for an online device. The offline task entry at the end lies outside
// that test, so with right 653 and a factory set it is what an offline JT808 device still gets
// from here.
void AddJT808Items(CMenuManager& menu, int& cursor, const Context& context, const DeviceFacts& device)
{
    if (device.online) {
        Separator(menu, cursor);
        // Cuts the menu down: the question, information menu, information service, recorder and
        // downlink data entries are left out further below when this is set.
        const bool short25 = context.edition25Sub0;

        // The four submenus are filled first, each with its own cursor, and hung into the menu
        // further down where they belong. Filling one does not show it: the recorder submenu is
        // built even when the short menu then leaves it out.
        CMenuManager area;
        int a = 0;
        Entry(area, a, context, kCmdJtCircleSet, 83002);
        Entry(area, a, context, kCmdJtCircleDelete, 83007);
        Entry(area, a, context, kCmdJtRectangleSet, 83003);
        Entry(area, a, context, kCmdJtRectangleDelete, 83008);
        Entry(area, a, context, kCmdJtPolygonSet, 83004);
        Entry(area, a, context, kCmdJtPolygonDelete, 83009);
        Entry(area, a, context, kCmdJtRouteSet, 83005);
        Entry(area, a, context, kCmdJtRouteDelete, 83010);
        CMenuManager terminal;
        int t = 0;
        Entry(terminal, t, context, kCmdJtWirelessUpgrade, 83011);
        Entry(terminal, t, context, kCmdJtConnectServer, 83013);
        Entry(terminal, t, context, kCmdJtOtherControl, 83014);
        CMenuManager recorder;
        int r = 0;
        Entry(recorder, r, context, kCmdJtDriverInfo, 83027);
        Entry(recorder, r, context, kCmdJtRecorderVehicleInfo, 83028);
        Entry(recorder, r, context, kCmdJtRecorderTime, 83029);
        Entry(recorder, r, context, kCmdJtCoefficient, 83030);
        CMenuManager media;
        int m = 0;
        Entry(media, m, context, kCmdJtSnapshot, 10016);
        Entry(media, m, context, kCmdJtAudioRecord, 83033);
        Entry(media, m, context, kCmdJtStoredUpload, 83034);
        Entry(media, m, context, kCmdJtSingleStoredUpload, 83042);
        Entry(media, m, context, kCmdJtStoredIndex, 83035);

        Entry(menu, cursor, context, kCmdJtRollCall, 83036);
        Submenu(menu, cursor, context, 83001, area);
        Submenu(menu, cursor, context, 83012, terminal);
        Separator(menu, cursor);
        if (device.Capability(3))
            Entry(menu, cursor, context, kCmdJtTextMessage, 83045);
        Entry(menu, cursor, context, kCmdJtTextInfo, 83015);
        Separator(menu, cursor);
        Entry(menu, cursor, context, kCmdJtEvents, 83016);
        if (!short25) {
            Entry(menu, cursor, context, kCmdJtQuestion, 83017);
            Entry(menu, cursor, context, kCmdJtInfoMenu, 83018);
            Entry(menu, cursor, context, kCmdJtInfoService, 83019);
        }
        Separator(menu, cursor);
        Entry(menu, cursor, context, kCmdJtCallBack, 83020);
        Entry(menu, cursor, context, kCmdJtPhoneBook, 83021);
        Entry(menu, cursor, context, kCmdJtVehicleControl, 83022);
        Separator(menu, cursor);
        if (!short25) {
            Entry(menu, cursor, context, kCmdJtRecorderData, 83023);
            Submenu(menu, cursor, context, 83024, recorder);
        }
        Entry(menu, cursor, context, kCmdJtTrackingSettings, 83026);
        Submenu(menu, cursor, context, 83031, media);
        // Adds its entries at the current cursor, between the media submenu and the downlink data
        // entry, and adds nothing without right 651 or for a device in arrears.
        AddJT808ConfigItems(menu, cursor, context, device);
        if (!short25)
            Entry(menu, cursor, context, kCmdJtDownlinkData, 83037);
        // One command serves both captions: 83039 while the device is tracked on the map, 83038
        // otherwise.
        if (device.vehicleFound)
            Entry(menu, cursor, context, kCmdJtVehicleTracking, device.mapTracking ? 83039 : 83038);
    }
    if (context.Privilege(653) && device.jt808FactorySet)
        Entry(menu, cursor, context, kCmdOfflineTask, 40100);
}

void AddJT808ConfigItems(CMenuManager& menu, int& cursor, const Context& context, const DeviceFacts& device)
{
    // AddJT808Items calls this only for an online device, so for that caller arrears and right 651
    // are what decide.
    if (device.arrears || !device.online || !context.Privilege(651))
        return;
    if (context.SettingOn(kSettingChuanStandard)) {
        CMenuManager chuan;
        int c = 0;
        Fixed(chuan, c, kCmdJtNightDriving, L"夜间驾驶参数设置");
        Fixed(chuan, c, kCmdJtNoDriving, L"禁止驾驶参数设置");
        // Built by hand instead of through Submenu, which takes its caption from a text id; this
        // caption, like the two entries inside, has none. popup is set as Submenu does it.
        PopupMenuItem item{0, L"川标"};
        item.submenu = chuan.GetItems();
        item.popup = true;
        menu.InsertAt(cursor, std::move(item));
    }
    Separator(menu, cursor);
    Entry(menu, cursor, context, kCmdJtParameterConfig, 16080);
    Fixed(menu, cursor, kCmdJtCommonParameters, L"参数配置(常用)");
    // A JT808 device does not run through AddGenericDeviceItems, so restart, Wi-Fi download and
    // vehicle information have to be added here, and only when its factory is set.
    if (device.jt808FactorySet) {
        AddVehicleControlItems(menu, cursor, context, device);
        if (context.SettingOn(kSettingRestart))
            Entry(menu, cursor, context, kCmdRestart, 16074);
        WifiDownloadItem(menu, cursor, context, device);
        VehicleInfoItem(menu, cursor, context, device);
    }
    if (device.protocol == 6 && device.factoryType == 20)
        Entry(menu, cursor, context, kCmdEncodingParameters, 16100);
}

void BuildChannelMenu(CMenuManager& menu, int& cursor, const Context& context, TreeMenu* notes)
{
    const VehicleFacts& vehicle = context.vehicle;
    const int channel = context.channel.channel;
    // Permissions, capabilities and the online state below are taken from the device that carries
    // this channel, not from the vehicle as a whole, because a vehicle can have two devices in
    // different states. A channel without an owner gets no menu.
    const DeviceFacts* owner = vehicle.ChannelOwner(channel);
    if (TreeMenusOff(context) || !owner || owner->arrears)
        return;
    const DeviceFacts& device = *owner;
    // An offline device keeps only what works from existing recordings, plus the stop entry of a
    // recording still marked as running.
    if (!device.online) {
        ChannelRecordItems(menu, cursor, context, channel);
        AddRecordPlaybackItem(menu, cursor, context);
        return;
    }

    if (context.Privilege(621) && device.videoAllowed) {
        const bool mainShown = context.channel.previewShowsMain;
        const bool subShown = context.channel.previewShowsSub;
        // Both streams use the same command for opening and closing; only the caption differs. The
        // notes keep the state the captions were made from, so that the choice can be read the way
        // the user saw it.
        if (notes) {
            notes->mainStreamShown = mainShown;
            notes->subStreamShown = subShown;
        }
        // Needed for opening only. A stream that is already shown gets its closing entry without
        // capability 0.
        const bool openable = device.Capability(0) && !device.arrears;
        if (mainShown)
            Entry(menu, cursor, context, kCmdMainStream, 82305);
        else if (openable)
            Entry(menu, cursor, context, kCmdMainStream, 16050);
        if (subShown)
            Entry(menu, cursor, context, kCmdSubStream, 82306);
        else if (openable)
            Entry(menu, cursor, context, kCmdSubStream, 16051);
    }
    AddRecordPlaybackItem(menu, cursor, context);
    if (context.Privilege(625) && !context.Edition(0) && device.Capability(5))
        Entry(menu, cursor, context, kCmdChannelSnapshot, 33031);
    if (!device.Protocol1Factory(4) && context.showTalkback && device.Capability(8))
        AddTalkbackItem(menu, cursor, context, device);
    // On a vehicle-style device the vehicle monitor channel is left out here, since
    // AddVehicleMediaItems offers monitoring for that channel in the vehicle's menu.
    if (context.showAudioMonitor && device.Capability(6) &&
        (!device.vehicleStyle || channel != kVehicleMonitorChannel))
        AddMonitorItem(menu, cursor, context, channel, device);
    ChannelRecordItems(menu, cursor, context, channel);
    // Protocol and factory are read from the vehicle here, while the motion detection entry also
    // asks for the state of the owning device.
    if (vehicle.protocol == 1) {
        if (context.Privilege(655) && device.online && !device.arrears)
            Entry(menu, cursor, context, kCmdMotionDetection, 67000);
        if (vehicle.factoryType == 4) {
            Entry(menu, cursor, context, kCmdDeviceRecordStart, 64102);
            Entry(menu, cursor, context, kCmdDeviceRecordStop, 64103);
        }
    }
    AddPartnerVideoItems(menu, cursor, context);
}

void BuildGroupMenu(CMenuManager& menu, int& cursor, const Context& context)
{
    if (TreeMenusOff(context) || context.Edition(0) || context.Edition(17))
        return;
    // Groups and custom groups each need their own confirmation from the facts and are closed in
    // edition 15. A root item matches neither test, so it keeps its menu there.
    if (context.kind == ItemKind::kGroup && (!context.group.groupIdAccepted || context.Edition(15)))
        return;
    if (context.kind == ItemKind::kCustomGroup && (!context.group.customGroupKnown || context.Edition(15)))
        return;
    AddSelectionSubmenu(menu, cursor, context);
    AddSmsItem(menu, cursor, context);
    AddCostStatisticsItem(menu, cursor, context);
    // For ordinary groups only; the root and custom groups do not get the platform link even where
    // ProvincialPlatform holds.
    if (context.kind == ItemKind::kGroup)
        AddPlatformLinkItem(menu, cursor, context);
}

void AddTalkbackItem(CMenuManager& menu, int& cursor, const Context& context, const DeviceFacts& device)
{
    if (device.arrears || !device.Capability(8))
        return;
    // Edition 1 offers the start entry alone and goes by right 623, without asking for the online
    // state, showTalkback or a running talkback. The other editions do the reverse: they test
    // those and ignore the right.
    if (context.Edition(1)) {
        if (context.Privilege(623))
            Entry(menu, cursor, context, kCmdTalkbackStart, 16015);
        return;
    }
    if (!device.online || !context.showTalkback)
        return;
    // In edition 5 the start entry is shown even while a talkback is running.
    if (!context.Edition(5) && device.inTalkback)
        Entry(menu, cursor, context, kCmdTalkbackStop, 16016);
    else
        Entry(menu, cursor, context, kCmdTalkbackStart, 16015);
}

void AddMonitorItem(CMenuManager& menu, int& cursor, const Context& context, int channel, const DeviceFacts& device)
{
    if (device.arrears || !device.Capability(6) || !device.online || !context.showAudioMonitor)
        return;
    // The set belongs to the device and is looked up by channel, so each channel's entry switches
    // between start and stop independently of the others.
    if (device.monitoredChannels.count(channel))
        Entry(menu, cursor, context, kCmdMonitorStop, 16067);
    else
        Entry(menu, cursor, context, kCmdMonitorStart, 16066);
}

void AddRecordItem(CMenuManager& menu, int& cursor, const Context& context, int channel)
{
    const VehicleFacts& vehicle = context.vehicle;
    if (vehicle.arrears || !context.Privilege(627))
        return;
    // Stopping does not need the vehicle online, but starting does. An idle channel of an offline
    // vehicle therefore gets neither entry.
    if (vehicle.recordedChannels.count(channel))
        Entry(menu, cursor, context, kCmdRecordStop, 16069);
    else if (vehicle.online)
        Entry(menu, cursor, context, kCmdRecordStart, 16068);
}

void AddVehicleRecordItems(CMenuManager& menu, int& cursor, const Context& context)
{
    const VehicleFacts& vehicle = context.vehicle;
    if (vehicle.arrears || !context.Privilege(627) || vehicle.channelCount <= 0)
        return;
    // Two flags, because both entries can be needed at once. With four channels of which 1 and 2
    // are recorded, an online vehicle gets start all and stop all; with 0 to 3 all recorded it
    // gets only stop all. Offline, only stop all can appear.
    bool anyRecorded = false;
    bool anyIdle = false;
    for (int i = 0; i < vehicle.channelCount; ++i) {
        if (vehicle.recordedChannels.count(i))
            anyRecorded = true;
        else
            anyIdle = true;
    }
    if (anyIdle && vehicle.online)
        Entry(menu, cursor, context, kCmdRecordAllStart, 16096);
    if (anyRecorded)
        Entry(menu, cursor, context, kCmdRecordAllStop, 16097);
}

void AddSmsItem(CMenuManager& menu, int& cursor, const Context& context)
{
    // Tests the right alone. The vehicle and device builders check capability 3 and the online
    // state before they call this, while a group menu offers the entry without either, as it
    // stands for no single device.
    if (context.Privilege(656))
        Entry(menu, cursor, context, kCmdSms, 16076);
}

void AddCostStatisticsItem(CMenuManager& menu, int& cursor, const Context& context)
{
    // PrivilegeShield works the opposite way round from Privilege: a true result hides the entry.
    if (!context.PrivilegeShield(503) && !context.Edition(3))
        Entry(menu, cursor, context, kCmdCostStatistics, 10026);
}

void AddSelectionSubmenu(CMenuManager& menu, int& cursor, const Context& context)
{
    // The entries set and clear check boxes, so a tree shown without them gets no submenu.
    if (!context.group.treeHasCheckBoxes)
        return;
    CMenuManager sub;
    int at = 0;
    Entry(sub, at, context, kCmdSelectAll, 20201);
    Entry(sub, at, context, kCmdClearAll, 20202);
    Separator(sub, at);
    Entry(sub, at, context, kCmdSelectOnline, 20203);
    Entry(sub, at, context, kCmdClearOnline, 20204);
    Separator(sub, at);
    Entry(sub, at, context, kCmdSelectOffline, 20205);
    Entry(sub, at, context, kCmdClearOffline, 20206);
    Submenu(menu, cursor, context, 20200, sub);
}

void AddTrackPlaybackItem(CMenuManager& menu, int& cursor, const Context& context)
{
    if (context.showTrack)
        Entry(menu, cursor, context, kCmdTrackPlayback, 69301);
}

void AddRecordPlaybackItem(CMenuManager& menu, int& cursor, const Context& context)
{
    if (context.showPlayback)
        Entry(menu, cursor, context, kCmdRecordPlayback, 27051);
}

// Each entry hangs on its own setting, so any mix of them can appear. The second also needs
// ortiskPlayExists, and the last has a fixed caption because it has no text id.
void AddPartnerVideoItems(CMenuManager& menu, int& cursor, const Context& context)
{
    if (context.SettingOn(kSettingSelvaneVideo))
        Entry(menu, cursor, context, kCmdSelvaneVideo, 84306);
    if (context.SettingOn(kSettingOrtiskPlay) && context.ortiskPlayExists)
        Entry(menu, cursor, context, kCmdOrtiskPlay, 84308);
    if (context.SettingOn(kSettingVarnokVideo))
        Entry(menu, cursor, context, kCmdVarnokVideo, 84307);
    if (context.SettingOn(kSettingBrenmarVideo))
        Fixed(menu, cursor, kCmdBrenmarVideo, kBrenmarVideoCaption);
}

void AddPlatformLinkItem(CMenuManager& menu, int& cursor, const Context& context)
{
    if (ProvincialPlatform(context))
        Entry(menu, cursor, context, kCmdPlatformLink, 84309);
}

} // namespace tree_menus
