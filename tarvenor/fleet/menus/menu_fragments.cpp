// The menu fragments of the video, map and list windows as entry models.
#include "tarvenor/fleet/menus/menu_fragments.h"

#include "controls/base/language.h"
#include "tarvenor/fleet/menus/tree_menus.h"

namespace menu_fragments {

namespace {

// Builds pieces of context menus from a Context that carries settings, privileges and texts. Most
// functions insert entries at a cursor the caller owns; each insertion moves it on, so fragments
// called in turn with one cursor line up in call order. Entry, Submenu and NamesMenu do the shared
// work of building items. MapVehicleEntries differs: it returns plain indexed entries for a
// vehicle on the map instead of filling a menu. Nothing is remembered between calls, so ticks and
// captions reflect the arguments of that call.
enum Setting : int {
    kSettingMapType = 9,
    kSettingWindowTitle = 36,
    kSettingOneDownload = 149,
    kSettingDeviceFlip = 156,
    kSettingMirrorEnable = 208,
};

// A text function in the context takes precedence, and the language object is then not touched at
// all.
std::wstring Text(const Context& context, int id)
{
    return context.text ? context.text(id) : CLanguage::GetInstance()->GetString(id);
}

PopupMenuItem Item(const Context& context, int command, int textId, bool checked = false, bool grayed = false)
{
    PopupMenuItem item{command, Text(context, textId), checked, textId};
    item.grayed = grayed;
    return item;
}

void Entry(CMenuManager& menu, int& cursor, const Context& context, int command, int textId, bool checked = false,
           bool grayed = false)
{
    menu.InsertAt(cursor, Item(context, command, textId, checked, grayed));
}

void Submenu(CMenuManager& menu, int& cursor, const Context& context, int textId, const CMenuManager& sub)
{
    // Command 0 with popup set marks an entry that opens a list instead of running a command.
    PopupMenuItem item{0, Text(context, textId), false, textId};
    item.submenu = sub.GetItems();
    item.popup = true;
    menu.InsertAt(cursor, std::move(item));
}

// A submenu of one entry per name: command first + i captioned name i.
CMenuManager NamesMenu(const std::vector<std::wstring>& names, int first)
{
    // The offset of a command from first is the index of its name: three names use first to first
    // + 2. The commands after first must therefore stay free for as many names as can occur.
    CMenuManager sub;
    int at = 0;
    for (size_t i = 0; i < names.size(); ++i)
        sub.InsertAt(at, {first + static_cast<int>(i), names[i]});
    return sub;
}

} // namespace

int Context::Setting(int id) const
{
    // A missing setting reads as 0. AddMapTypeItems, for instance, then ticks map type 0.
    const auto it = settings.find(id);
    return it == settings.end() ? 0 : it->second;
}

void AddAspectItems(CMenuManager* menu, int mode, const Context& context)
{
    if (!menu)
        return;
    // Starts at 0, so these entries go ahead of whatever the menu already holds.
    int at = 0;
    Entry(*menu, at, context, kCmdAspectFill, 39503, mode == 0);
    Entry(*menu, at, context, kCmdAspect4x3, 39504, mode == 1);
    // Every mode other than 0 and 1 lands here, so exactly one of the three entries is ticked.
    Entry(*menu, at, context, kCmdAspect16x9, 39505, mode != 0 && mode != 1);
}

void AddPlayPriorityItems(CMenuManager& menu, int mode, const Context& context)
{
    int at = 0;
    Entry(menu, at, context, kCmdRealTimeFirst, 39501, mode == 0);
    // Edition 3 gets the first entry alone; with a mode other than 0 it shows no tick.
    if (!context.Edition(3))
        Entry(menu, at, context, kCmdSmoothFirst, 39502, mode != 0);
}

void AddRotateItems(CMenuManager& menu, int& cursor, int rotateMask, bool grayed, const Context& context)
{
    const bool offered = context.RotationOffered();
    // One rotation is ticked even if several bits are set, in the order 90, 180, 270. The 90 and
    // 270 bits count only when those entries are offered, so the tick cannot fall on an entry left
    // out below. With 90 and 180 both set but rotation not offered, 180 is ticked.
    int checked = kCmdRotateNone;
    if (offered && (rotateMask & kRotate90))
        checked = kCmdRotate90;
    else if (rotateMask & kRotate180)
        checked = kCmdRotate180;
    else if (offered && (rotateMask & kRotate270))
        checked = kCmdRotate270;
    Entry(menu, cursor, context, kCmdRotateNone, 39084, checked == kCmdRotateNone, grayed);
    if (offered)
        Entry(menu, cursor, context, kCmdRotate90, 39081, checked == kCmdRotate90, grayed);
    Entry(menu, cursor, context, kCmdRotate180, 39082, checked == kCmdRotate180, grayed);
    if (offered)
        Entry(menu, cursor, context, kCmdRotate270, 39083, checked == kCmdRotate270, grayed);
}

void AddMirrorItems(CMenuManager& menu, int& cursor, int flipMask, bool grayed, const Context& context)
{
    // Horizontal wins when both flip bits are set, which keeps the three entries exclusive.
    const int checked = (flipMask & kFlipHorizontal) ? kCmdMirrorHorizontal
                        : (flipMask & kFlipVertical) ? kCmdMirrorVertical
                                                     : kCmdMirrorNone;
    Entry(menu, cursor, context, kCmdMirrorNone, 39087, checked == kCmdMirrorNone, grayed);
    Entry(menu, cursor, context, kCmdMirrorHorizontal, 39085, checked == kCmdMirrorHorizontal, grayed);
    Entry(menu, cursor, context, kCmdMirrorVertical, 39086, checked == kCmdMirrorVertical, grayed);
}

void AddRatioItems(CMenuManager& menu, int& cursor, int ratioMask, bool grayed, const Context& context)
{
    const bool ratio = (ratioMask & kRatio) != 0;
    Entry(menu, cursor, context, kCmdRatioKeep, 39088, ratio, grayed);
    Entry(menu, cursor, context, kCmdRatioFill, 39089, !ratio, grayed);
}

void AddDeviceFlipItems(CMenuManager& menu, int& cursor, bool grayed, const Context& context)
{
    // The separator belongs to this fragment, so with the setting off nothing is inserted and the
    // cursor stays put. AddPictureSubmenu relies on that to notice an empty submenu.
    if (!context.SettingOn(kSettingDeviceFlip))
        return;
    menu.InsertSeparatorAt(cursor);
    // These two are passed as unticked, since the context supplies no current state for them here.
    Entry(menu, cursor, context, kCmdDeviceMirror, 39079, false, grayed);
    Entry(menu, cursor, context, kCmdDeviceFlip, 39080, false, grayed);
}

void AddPictureSubmenu(CMenuManager& menu, int& cursor, int pictureBits, const Context& context)
{
    CMenuManager sub;
    // Counts what goes into the submenu, separately from the caller's cursor. The same pictureBits
    // go to the three fragments below, and each tests its own bits.
    int at = 0;
    if (context.SettingOn(kSettingMirrorEnable)) {
        AddRotateItems(sub, at, pictureBits, false, context);
        sub.InsertSeparatorAt(at);
        AddMirrorItems(sub, at, pictureBits, false, context);
        sub.InsertSeparatorAt(at);
        AddRatioItems(sub, at, pictureBits, false, context);
    }
    AddDeviceFlipItems(sub, at, false, context);
    // Nothing was added when both settings are off. Returning before the separator keeps a stray
    // line and an empty submenu out of the caller's menu.
    if (at == 0)
        return;
    menu.InsertSeparatorAt(cursor);
    Submenu(menu, cursor, context, 39074, sub);
}

void AddWindowTitleItem(CMenuManager& menu, int& cursor, const Context& context)
{
    // The command is the same either way; only the caption changes with the setting.
    Entry(menu, cursor, context, kCmdWindowTitle, context.SettingOn(kSettingWindowTitle) ? 16121 : 16120);
}

void AddChannelSubmenu(CMenuManager& menu, int& cursor, const std::vector<std::wstring>& channelNames,
                       int currentChannel, int streamFlag, const Context& context)
{
    // A single channel leaves nothing to switch to, and an index outside the list has no current
    // channel to tick, so both cases add nothing.
    const int count = static_cast<int>(channelNames.size());
    if (count <= 1 || currentChannel < 0 || currentChannel >= count)
        return;
    CMenuManager sub;
    int at = 0;
    for (int i = 0; i < count; ++i) {
        const bool current = i == currentChannel;
        // The current channel's label follows streamFlag and the others get the opposite one. With
        // flag 0 and channel 1 of three current, channel 1 shows text 16054 and channels 0 and 2
        // show 16055; a nonzero flag swaps them.
        const bool first = current ? streamFlag == 0 : streamFlag != 0;
        const std::wstring label = Text(context, first ? 16054 : 16055);
        sub.InsertAt(at, {kCmdFirstChannel + i, channelNames[static_cast<size_t>(i)] + L"(" + label + L")", current});
    }
    Submenu(menu, cursor, context, 82001, sub);
    // The separator follows the submenu and is skipped with it by the early return above.
    menu.InsertSeparatorAt(cursor);
}

void AddMapTypeItems(CMenuManager& menu, int& cursor, const Context& context)
{
    // Types 0, 1 and 3 have entries; another value, such as 2, leaves all three unticked.
    const int type = context.Setting(kSettingMapType);
    Entry(menu, cursor, context, kCmdMapType0, 39506, type == 0);
    Entry(menu, cursor, context, kCmdMapType1, 39507, type == 1);
    Entry(menu, cursor, context, kCmdMapType3, 39521, type == 3);
}

namespace {

bool DeviceEntryAllowed(const tree_menus::DeviceFacts& device, const Context& context)
{
    // An offline device is refused whatever the privileges. Privilege 656 counts only with
    // capability 1 or 2, because the sub-entries it unlocks in DeviceEntry depend on them. A new
    // sub-entry there needs its condition here too.
    if (!device.online)
        return false;
    return context.Privilege(652) || context.Privilege(651) || context.Privilege(653) ||
           (context.Privilege(656) && (device.Capability(1) || device.Capability(2)));
}

MapMenuEntry DeviceEntry(int index, int textId, const tree_menus::DeviceFacts& device, const Context& context)
{
    MapMenuEntry entry{index, textId, Text(context, textId), true, {}};
    // Sub-indexes are fixed per action, not positions in the list. With privileges 651 and 653 on
    // an upgradable device the list holds 1 and 2, and 0 stays unused.
    auto sub = [&](int subIndex, int text) { entry.subEntries.emplace_back(subIndex, Text(context, text)); };
    if (context.Privilege(652) && !device.jt808)
        sub(0, 39781);
    if (context.Privilege(651))
        sub(1, 60014);
    if (context.Privilege(653) && device.upgradable)
        sub(2, 16079);
    if (context.Privilege(656)) {
        if (device.Capability(1)) {
            sub(3, 16070);
            sub(4, 16071);
        }
        if (device.Capability(2)) {
            sub(5, 16072);
            sub(6, 16073);
        }
    }
    return entry;
}

} // namespace

std::vector<MapMenuEntry> MapVehicleEntries(const tree_menus::VehicleFacts& vehicle, const Context& context)
{
    std::vector<MapMenuEntry> entries;
    // A vehicle in arrears gets no entries, whatever its state and the privileges.
    if (vehicle.arrears)
        return entries;
    const int channels = static_cast<int>(vehicle.channelNames.size());
    // The sub-index comes from the channel's own number, not its place among those taken. If take
    // accepts channels 0 and 2 with firstSub 0, the sub-indexes are 0 and 2.
    const auto channelEntry = [&](int index, int textId, int firstSub, const std::function<bool(int)>& take) {
        MapMenuEntry entry{index, textId, Text(context, textId), true, {}};
        for (int i = 0; i < channels; ++i)
            if (take(i))
                entry.subEntries.emplace_back(firstSub + i, vehicle.channelNames[static_cast<size_t>(i)]);
        entries.push_back(std::move(entry));
    };
    const auto every = [](int) { return true; };

    if (context.Privilege(621) && vehicle.videoAllowed && vehicle.online && channels > 0)
        channelEntry(0, 16081, 0, every);
    // This entry goes by the positioning device's own online state, not the vehicle's, and has no
    // sub-entries. The device may be absent, so it is tested before use.
    const auto& gps = vehicle.gpsDevice;
    if (gps && context.Privilege(623) && (gps->Capability(8) || gps->Capability(4)) && gps->online)
        entries.push_back({1, 25023, Text(context, 25023), false, {}});
    // Sub-indexes start at 1 here, so channel 0 gets 1. There is no test for channels, so the
    // entry also appears for a vehicle without them, with an empty sub-list.
    if (context.Privilege(624) && vehicle.anyCapability6 && vehicle.online)
        channelEntry(2, 25024, 1, every);
    if (context.Privilege(625) && vehicle.anyCapability5 && vehicle.online && channels > 0)
        channelEntry(3, 10033, 0, [&](int i) {
            // A channel without an owning device is left out, as is one whose device lacks
            // capability 5.
            const tree_menus::DeviceFacts* owner = vehicle.ChannelOwner(i);
            return owner && owner->Capability(5);
        });

    // With one device the entry has a general caption, text 34006. Otherwise each permitted device
    // gets its own entry, where capability 0 decides both index and caption.
    if (vehicle.deviceCount == 1) {
        if (vehicle.mainDevice && DeviceEntryAllowed(*vehicle.mainDevice, context))
            entries.push_back(DeviceEntry(4, 34006, *vehicle.mainDevice, context));
    } else {
        for (const tree_menus::DeviceFacts& device : vehicle.devices) {
            if (!DeviceEntryAllowed(device, context))
                continue;
            const bool positioning = device.Capability(0);
            entries.push_back(DeviceEntry(positioning ? 4 : 5, positioning ? 84304 : 84305, device, context));
        }
    }
    return entries;
}

void AddRecordDownloadItems(CMenuManager& menu, const std::vector<std::wstring>& names, int& cursor,
                            const Context& context)
{
    // Up to one name gives a plain command. More names give a single command for all of them if
    // the setting asks for it, otherwise a submenu by name.
    const size_t n = names.size();
    if (n <= 1) {
        Entry(menu, cursor, context, kCmdDownloadRecord, 27052);
    } else if (context.SettingOn(kSettingOneDownload)) {
        Entry(menu, cursor, context, kCmdDownloadRecordAll, 27052);
    } else {
        CMenuManager sub = NamesMenu(names, kCmdFirstDownloadName);
        // NamesMenu holds exactly n entries, so position n is just behind the last one; for three
        // names the extra entry goes in at 3.
        int at = static_cast<int>(n);
        Entry(sub, at, context, kCmdDownloadRecordAll, 40044);
        Submenu(menu, cursor, context, 27052, sub);
    }
    Entry(menu, cursor, context, kCmdDownloadAll, 27117);
    // Playing depends on the number of names alone; the one-download setting does not affect it.
    if (n <= 1)
        Entry(menu, cursor, context, kCmdPlayRecord, 27056);
    else
        Submenu(menu, cursor, context, 27051, NamesMenu(names, kCmdFirstPlayName));
}

void AddSmoothPlaybackItems(CMenuManager& menu, const std::vector<std::wstring>& names, int& cursor,
                            const Context& context)
{
    if (names.size() <= 1)
        Entry(menu, cursor, context, kCmdSmoothPlay, 27096);
    else
        Submenu(menu, cursor, context, 27096, NamesMenu(names, kCmdFirstSmoothName));
}

void BuildTtsPresetMenu(CMenuManager& menu, const Context& context)
{
    bool any = false;
    // Bounded by both the fixed count and the list's size, so a short list is not overrun and
    // extra presets are ignored.
    for (int j = 0; j < kTtsPresetCount && static_cast<size_t>(j) < context.ttsPresets.size(); ++j) {
        const std::wstring& text = context.ttsPresets[static_cast<size_t>(j)];
        // Blank presets are skipped without renumbering. For the texts A, blank, C the commands
        // are kCmdFirstTtsPreset + 0 and + 2, so the offset still finds the right preset.
        if (text.empty())
            continue;
        menu.AddItem(kCmdFirstTtsPreset + j, text);
        any = true;
    }
    // Read after the loop, because AddItem has lengthened the menu by then. The separator appears
    // only if a preset was added; the edit entry is always there.
    int at = static_cast<int>(menu.GetItems().size());
    if (any)
        menu.InsertSeparatorAt(at);
    Entry(menu, at, context, kCmdEditTtsPresets, 37023);
}

void AddExportExcelItem(CMenuManager* menu, int& cursor, const Context& context)
{
    if (!menu)
        return;
    menu->InsertSeparatorAt(cursor);
    Entry(*menu, cursor, context, kCmdExportExcel, 35051);
}

namespace {

tree_menus::Context LayoutOnly(const Context& context)
{
    // Only the two layout flags and the text function are handed over; the other fields keep their
    // defaults. If the tree's item functions come to need another field, copy it here.
    tree_menus::Context tree;
    tree.showTrack = context.showTrack;
    tree.showPlayback = context.showPlayback;
    tree.text = context.text;
    return tree;
}

} // namespace

void AddTrackPlaybackItem(CMenuManager& menu, int& cursor, const Context& context)
{
    // Delegating keeps this entry the same as the one in the tree's menus.
    tree_menus::AddTrackPlaybackItem(menu, cursor, LayoutOnly(context));
}

void AddRecordPlaybackItem(CMenuManager& menu, int& cursor, const Context& context)
{
    tree_menus::AddRecordPlaybackItem(menu, cursor, LayoutOnly(context));
}

void AddEditColumnsItem(CMenuManager& menu, int& cursor, const Context& context)
{
    // Adds no separator of its own, unlike AddExportExcelItem, so a caller that wants one inserts
    // it first.
    Entry(menu, cursor, context, kCmdEditColumns, 84311);
}

} // namespace menu_fragments
