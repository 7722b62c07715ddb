// The program's state for a device tree item's menu: settings, rights,
// layout and server, and the facts of the item's vehicle, devices and group.
#include "tarvenor/fleet/menus/tree_menus.h"

#include "base/module_path.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/fleet/tree/tree_item_index.h"
#include "tarvenor/shell/tasks/login_tasks.h"
#include "tarvenor/shell/work_area/work_area_state.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tree_menus {

namespace {

// The single set of hooks that SetProgramHooks replaces and the readers below consult. Being a
// function-local static, it is built on the first call, so it doesn't depend on the initialization
// order of other globals. Until SetProgramHooks runs, every hook in it is empty.
ProgramHooks& Hooks()
{
    static ProgramHooks hooks;
    return hooks;
}

// Calling an empty std::function throws std::bad_function_call, so an unset hook is answered with
// false here instead.
template <typename Hook, typename... Args>
bool Ask(const Hook& hook, Args... args)
{
    return hook ? hook(args...) : false;
}

// The partner player, relative to the program folder.
constexpr const char* kOrtiskPlayFile = "plugin/video/OrtiskPlay/OrtiskPlay.exe";

// Setting ids copied into Context::settings. An id left out here is absent from the map, so a menu
// entry that asks for a new setting needs its id added to this list.
constexpr int kSettings[] = {17, 53, 56, 57, 58, 59, 60, 86, 89, 133, 168, 172, 175, 178, 182};
// Edition(n) is false for a number not listed here, whatever CVersionsMgr would answer. Edition 25
// is asked separately, together with its sub-edition 0.
constexpr int kEditions[] = {0, 1, 3, 5, 13, 15, 17, 18, 21};
// The same holds for rights: Privilege(n) can be true only for these numbers.
constexpr int kPrivileges[] = {621, 623, 625, 627, 651, 652, 653, 654, 655, 656, 657};

// Constructing a std::string from a null pointer is undefined, so null becomes the empty string.
std::string Narrow(const char* text) { return text ? std::string(text) : std::string(); }

// Goes from the device to its number and from the number to a vehicle; a null or empty number
// gives 0 without a search.
long VehicleOfDevice(long device)
{
    const char* number = COMMONDEV_GetDevIDNOForChar(device);
    return number && *number ? COMMONMGRVEHI_FindVehicleFromDev(number) : 0;
}

} // namespace

// Takes a snapshot of one device by value; later changes in the model don't reach it. ReadVehicle
// calls this for each listed device and again for the GPS and main devices, so the same device can
// appear in several independent copies.
DeviceFacts ReadDevice(long device)
{
    DeviceFacts facts;
    facts.handle = device;
    facts.online = COMMONDEV_GetDevInt(device, DEV_INT_ONLINE) != 0;
    facts.arrears = COMMONDEV_GetDevInt(device, DEV_INT_ARREARS) != 0;
    // Pairs of capability bit and property. Bit 7 has no pair and stays 0. With only the
    // properties of bits 0 and 3 set, the mask is 1 | 8 = 9, and Capability(3) gives (9 >> 3) & 1
    // = 1.
    const std::pair<int, int> capabilities[] = {
        {0, DEV_INT_MOUDLE0}, {1, DEV_INT_MOUDLE1}, {2, DEV_INT_MOUDLE2}, {3, DEV_INT_MOUDLE3},
        {4, DEV_INT_MOUDLE4}, {5, DEV_INT_MOUDLE5}, {6, DEV_INT_MOUDLE6}, {8, DEV_INT_MOUDLE8}};
    for (const auto& [bit, property] : capabilities)
        if (COMMONDEV_GetDevInt(device, property))
            facts.capabilities |= 1u << bit;
    facts.jt808 = COMMONDEV_GetDevInt(device, DEV_INT_IS_PROTOCOL6) != 0;
    facts.protocol1 = COMMONDEV_GetDevInt(device, DEV_INT_PROTOCOL1) != 0;
    facts.jt808FactorySet = COMMONDEV_GetDevInt(device, DEV_INT_PROTOCOL6_GROUP) != 0;
    facts.protocol = COMMONDEV_GetDevInt(device, DEV_INT_PROTOCOL);
    facts.factoryType = COMMONDEV_GetDevInt(device, DEV_INT_FACTORY_TYPE);
    facts.deviceType = COMMONDEV_GetDevInt(device, DEV_INT_TYPE);
    facts.channelCount = COMMONDEV_GetDevInt(device, DEV_INT_CHN_COUNT);
    facts.vehicleStyle = COMMONDEV_GetDevInt(device, DEV_INT_VEHICLE_STYLE) != 0;
    facts.upgradable = COMMONDEV_GetDevInt(device, DEV_INT_ENABLE_UPGRADE) != 0;
    int reason = 0;
    facts.videoAllowed = COMMONDEV_IsEnableOpenVedio(device, reason) != 0;
    for (int i = 0; i < facts.channelCount; ++i)
        facts.channelNames.push_back(COMMONDEV_GetDevStr(device, DEV_STR_CHN_NAME, i));
    // The test for an empty number keeps a device without one from matching an empty answer of the
    // talkback hook.
    const std::string number = Narrow(COMMONDEV_GetDevIDNOForChar(device));
    if (Hooks().talkbackDeviceNumber)
        facts.inTalkback = !number.empty() && Hooks().talkbackDeviceNumber() == number;
    if (Hooks().monitorListens) {
        for (int i = 0; i < facts.channelCount; ++i)
            if (Hooks().monitorListens(device, i))
                facts.monitoredChannels.insert(i);
        // The whole-vehicle channel 98 is no index of a device channel, so the loop over
        // channelCount would normally not reach it and it is asked for separately.
        if (Hooks().monitorListens(device, kVehicleMonitorChannel))
            facts.monitoredChannels.insert(kVehicleMonitorChannel);
    }
    const long vehicle = VehicleOfDevice(device);
    facts.vehicleFound = vehicle != 0;
    // The hook is not called with vehicle 0.
    facts.mapTracking = vehicle && Ask(Hooks().mapTracks, vehicle);
    return facts;
}

// Replaces the whole set: a hook left empty in the new one is unset, even if it was connected
// before.
void SetProgramHooks(ProgramHooks hooks) { Hooks() = std::move(hooks); }

// Expects a handle already checked, as CurrentForItem does. The device list has to be read before
// the channels, because channelOwners holds indexes into it.
VehicleFacts ReadVehicle(long vehicle)
{
    VehicleFacts facts;
    facts.handle = vehicle;
    facts.online = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ONLINE) != 0;
    facts.arrears = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ARREARS) != 0;
    facts.positioning = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ANY_MOUDLE0) != 0;
    facts.anyCapability3 = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ANY_MOUDLE3) != 0;
    facts.hasType4Device = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ANY_WIFI) != 0;
    facts.recorderCapable = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ANY_VEHICLE_STYLE) != 0;
    facts.deviceCount = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_DEV_COUNT);
    facts.protocol = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_PROTOCOL);
    facts.factoryType = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_FACTORY_TYPE);
    facts.channelCount = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_CHN_COUNT);
    // This call returns a device handle, not a flag; non-zero means such a device was found.
    facts.anyCapability5 = COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_FIRST_MOUDLE5) != 0;
    facts.anyCapability6 = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ANY_MOUDLE6) != 0;
    int reason = 0;
    facts.videoAllowed = COMMONVEHICLE_IsEnableOpenVedio(vehicle, reason) != 0;
    facts.previewShowsPicture = Ask(Hooks().previewShowsPicture, vehicle);
    facts.previewShowsChannel0Stream0 = Ask(Hooks().previewShowsChannel, vehicle, 0, 0);
    // A connected hook replaces the list lookup, the two are not combined. The list holds vehicle
    // ids, so the comparison uses the id property and not the handle.
    if (Hooks().inAttention) {
        facts.inAttention = Hooks().inAttention(vehicle);
    } else {
        const int id = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID);
        const std::vector<int> members =
            CStaticObject<CTreeItemIndex>::GetInstance()->MemberIds(CTreeItemIndex::kAttentionList);
        facts.inAttention = std::find(members.begin(), members.end(), id) != members.end();
    }

    long* list = nullptr;
    int count = 0;
    COMMONVEHICLE_GetDevList(vehicle, &list, count);
    for (int i = 0; list && i < count; ++i)
        facts.devices.push_back(ReadDevice(list[i]));
    // The handles have been copied into the snapshots by now, so the array from
    // COMMONVEHICLE_GetDevList can be released.
    if (list)
        LIBCOMMON_Release(list);

    for (int i = 0; i < facts.channelCount; ++i) {
        facts.channelNames.push_back(COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_CHN_NAME, i));
        if (Ask(Hooks().recordsChannel, vehicle, i))
            facts.recordedChannels.insert(i);
        if (Ask(Hooks().hasLastRecordFile, vehicle, i))
            facts.channelsWithLastFile.insert(i);
        // Turns the owner's handle into its place in devices. With handles 500 and 700 listed,
        // owner 700 gives 1; owner 0 or an unlisted handle gives -1. One entry is pushed per
        // channel, so position n belongs to channel n.
        const long owner = COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_BY_CHN, i);
        int index = -1;
        for (size_t d = 0; d < facts.devices.size(); ++d)
            if (owner && facts.devices[d].handle == owner)
                index = static_cast<int>(d);
        facts.channelOwners.push_back(index);
    }
    if (const long gps = COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_LAST_MOUDLE0)) {
        facts.gpsDevice = ReadDevice(gps);
        // Looked up by the device's number, so it need not be the vehicle being read.
        const long gpsVehicle = VehicleOfDevice(gps);
        facts.gpsVehicleFirstDeviceCapability0 =
            gpsVehicle && COMMONVEHICLE_GetDevInfo(gpsVehicle, VEHI_DEV_FIRST_MOUDLE0) != 0;
    }
    if (const long main = COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_MAIN))
        facts.mainDevice = ReadDevice(main);
    return facts;
}

// Leaves kind at kNone and the item facts at their defaults; CurrentForItem fills those in
// afterwards.
Context CurrentSettings()
{
    Context context;
    CVersionsMgr* versions = CStaticObject<CVersionsMgr>::GetInstance();
    for (int edition : kEditions)
        if (versions->IsVersions(edition))
            context.editions.insert(edition);
    context.subEdition0 = versions->IsSubVersions(0) != 0;
    context.edition25Sub0 = versions->IsVersions(25, 0) != 0;
    for (int privilege : kPrivileges)
        if (work_area_state::Privilege(privilege))
            context.privileges.insert(privilege);
    // 503 is the one shield queried; PrivilegeShield(n) is false for other numbers.
    if (work_area_state::PrivilegeShield(503))
        context.privilegeShields.insert(503);
    CConfigPelquinINI& settings = work_area_state::Settings();
    for (int id : kSettings)
        context.settings[id] = settings.ReadIniInt(id);
    CLayoutMgr& layout = work_area_state::Layout();
    context.showTalkback = layout.IsShowTalkback() != 0;
    context.showAudioMonitor = layout.IsShowAudioMonitor() != 0;
    context.showTrack = layout.IsShowTrack() != 0;
    context.showPlayback = layout.IsShowPlayback() != 0;
    context.layoutType = layout.GetCurLayoutType();
    const CSvrVer* server = CStaticObject<CSvrVer>::GetInstance();
    context.serverV6 = server->IsSvrVerV6();
    context.serverV7 = server->IsSvrVerV7();
    context.serverLevel = work_area_state::ServerLevel();
    context.serverFunctions = CSvrConfig::GetInstance()->GetFlags();
    std::error_code error;
    // With an empty folder the path would be relative to the working directory, hence the first
    // test. The error_code overload reports failure as false instead of throwing.
    context.ortiskPlayExists =
        !GetModuleDir().empty() && std::filesystem::exists(GetModuleDir() + kOrtiskPlayFile, error);
    return context;
}

Context CurrentForItem(CTreeCtrl* tree, CTreeItemNode* item)
{
    Context context;
    if (!tree || !item)
        return context;
    int image = -1;
    int selectedImage = -1;
    tree->GetItemImage(item, image, selectedImage);
    const ItemKind kind = KindOfItem(image, selectedImage, CDevCtrlMgr::IsRootItem(tree, item),
                                     CDevCtrlMgr::IsCustomListItem(tree, item));
    // Leaves before the settings, rights and server are read for an item without a menu.
    if (kind == ItemKind::kNone)
        return context;

    context = CurrentSettings();
    // Must follow the assignment above, which overwrites the whole context, kind included.
    context.kind = kind;
    if (kind == ItemKind::kVehicle || kind == ItemKind::kChannel) {
        // Item data depends on the kind: a channel item carries its channel number, and the
        // vehicle handle sits on its parent.
        CTreeItemNode* vehicleItem = kind == ItemKind::kChannel ? tree->GetParentItem(item) : item;
        const long vehicle = vehicleItem ? COMMONVEHICLE_CheckVehiclePoint(static_cast<long>(tree->GetItemData(vehicleItem))) : 0;
        if (!vehicle) {
            // The settings stay filled in, so callers have to go by kind and not by the other
            // fields.
            context.kind = ItemKind::kNone;
            return context;
        }
        context.vehicle = ReadVehicle(vehicle);
        if (kind == ItemKind::kChannel) {
            const int channel = static_cast<int>(tree->GetItemData(item));
            context.channel.channel = channel;
            context.channel.previewShowsMain = Ask(Hooks().previewShowsChannel, vehicle, channel, 1);
            context.channel.previewShowsSub = Ask(Hooks().previewShowsChannel, vehicle, channel, 0);
        }
        return context;
    }
    context.group.treeHasCheckBoxes = tree->HasCheckBoxes();
    // Root and custom-list items skip this check and keep groupIdAccepted at its default, true. A
    // group whose information is not found counts as not accepted.
    if (kind == ItemKind::kGroup) {
        const _tagGPSDEVGroup* group = COMMONGROUP_GetGroupInfo(static_cast<long>(tree->GetItemData(item)));
        context.group.groupIdAccepted = group && COMMONMGRVEHI_CheckGroupID(group->nID) != 0;
    }
    // A custom list's item is known to the list index by construction: the
    // kind above came from that index.
    return context;
}

} // namespace tree_menus
