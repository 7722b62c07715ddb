// The menu fragments of the video, map and list windows as entry lists from
// plain contexts, and the map vehicle menu's entries.
#include "tarvenor/fleet/menus/menu_fragments.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/fleet/menus/tree_menus.h"
#include "tarvenor/tests/menu_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace menu_fragments_test {

namespace {

using namespace menu_fragments;
using namespace menu_test;
using Entries = std::vector<PopupMenuItem>;

// A context with no settings, privileges or editions added. The text source T gives each text id
// its own string, so an expected entry can be written down by id without loading a language file.
Context Base()
{
    Context c;
    c.text = T;
    return c;
}

PopupMenuItem Checked(int command, int textId) { return E(command, textId, true); }

// Takes its item by value, so it can wrap a plain or a ticked entry and keep the tick.
PopupMenuItem Grayed(PopupMenuItem item)
{
    item.grayed = true;
    return item;
}

TEST(MenuFragments, AspectAndPlayPriority)
{
    // The entries are not in command order: 32912 stands before 32911. Mode 0 ticks the first,
    // mode 1 the second and mode 7 the third.
    for (const auto& [mode, expected] : std::vector<std::pair<int, Entries>>{
             {0, {Checked(32910, 39503), E(32912, 39504), E(32911, 39505)}},
             {1, {E(32910, 39503), Checked(32912, 39504), E(32911, 39505)}},
             {7, {E(32910, 39503), E(32912, 39504), Checked(32911, 39505)}}}) {
        CMenuManager menu;
        AddAspectItems(&menu, mode, Base());
        EXPECT_EQ(menu.GetItems(), expected) << mode;
    }
    // A null menu has to be accepted. There is nothing to compare, so the call only has to return.
    AddAspectItems(nullptr, 0, Base());

    struct Case {
        int mode;
        std::set<int> editions;
        Entries expected;
    };
    // Edition 3 removes the second entry. Mode 1 then has no entry left to carry its tick, and the
    // first one stays unticked instead of taking it over.
    for (const Case& c : std::vector<Case>{{0, {}, {Checked(32913, 39501), E(32914, 39502)}},
                                           {2, {}, {E(32913, 39501), Checked(32914, 39502)}},
                                           {0, {3}, {Checked(32913, 39501)}},
                                           {1, {3}, {E(32913, 39501)}}}) {
        Context context = Base();
        context.editions = c.editions;
        CMenuManager menu;
        AddPlayPriorityItems(menu, c.mode, context);
        EXPECT_EQ(menu.GetItems(), c.expected) << c.mode;
    }
}

TEST(MenuFragments, RotationEntriesByDrawingSurface)
{
    struct Case {
        const char* name;
        bool rotates, forceDdraw;
        int mask;
        Entries expected;
    };
    // In the mask 4 stands for 90 degrees, 2 for 180 and 8 for 270. If two bits are set, 90 wins
    // over 180 and 180 over 270, so 4 | 2 ticks 90. Without a rotating surface the 90 and 270
    // entries are left out, and a stored 90 or 270 ticks the entry for no rotation.
    const std::vector<Case> cases = {
        {"none", true, false, 0, {Checked(33381, 39084), E(33378, 39081), E(33379, 39082), E(33380, 39083)}},
        {"90", true, false, 4 | 2, {E(33381, 39084), Checked(33378, 39081), E(33379, 39082), E(33380, 39083)}},
        {"180", true, false, 2 | 8, {E(33381, 39084), E(33378, 39081), Checked(33379, 39082), E(33380, 39083)}},
        {"270", true, false, 8, {E(33381, 39084), E(33378, 39081), E(33379, 39082), Checked(33380, 39083)}},
        {"90 stored, no rotating surface", false, false, 4, {Checked(33381, 39084), E(33379, 39082)}},
        {"270 stored, forced surface", true, true, 8, {Checked(33381, 39084), E(33379, 39082)}},
        {"180 without rotation", false, false, 2, {E(33381, 39084), Checked(33379, 39082)}},
    };
    for (const Case& c : cases) {
        Context context = Base();
        context.surfaceRotates = c.rotates;
        // Setting 127 overrules a surface that can rotate, which is why the forced case expects
        // the short list although its surface rotates.
        context.settings[127] = c.forceDdraw ? 1 : 0;
        EXPECT_EQ(Made([&](CMenuManager& m, int& at) { AddRotateItems(m, at, c.mask, false, context); }), c.expected)
            << c.name;
    }
}

TEST(MenuFragments, MirrorRatioAndDeviceFlip)
{
    const Context context = Base();
    const auto mirror = [&](int mask) {
        return Made([&](CMenuManager& m, int& at) { AddMirrorItems(m, at, mask, false, context); });
    };
    // Bit 1 ticks 33382 and bit 16 ticks 33383. With both set bit 1 wins, so there is one tick in
    // the group.
    EXPECT_EQ(mirror(0), (Entries{Checked(33384, 39087), E(33382, 39085), E(33383, 39086)}));
    EXPECT_EQ(mirror(1 | 16), (Entries{E(33384, 39087), Checked(33382, 39085), E(33383, 39086)}));
    EXPECT_EQ(mirror(16), (Entries{E(33384, 39087), E(33382, 39085), Checked(33383, 39086)}));
    EXPECT_EQ(Made([&](CMenuManager& m, int& at) { AddRatioItems(m, at, 32, false, context); }),
              (Entries{Checked(33388, 39088), E(33390, 39089)}));
    // The flag grays the entries without touching the tick. A mask without bit 32 ticks the second
    // ratio entry.
    EXPECT_EQ(Made([&](CMenuManager& m, int& at) { AddRatioItems(m, at, 0, true, context); }),
              (Entries{Grayed(E(33388, 39088)), Grayed(Checked(33390, 39089))}));

    // Without setting 156 the helper adds nothing, whatever its gray flag would have done.
    EXPECT_EQ(Made([&](CMenuManager& m, int& at) { AddDeviceFlipItems(m, at, false, context); }), Entries{});
    Context flip = Base();
    flip.settings[156] = 1;
    CMenuManager menu;
    // Both helpers share this position, so the second one inserts after the title entry and puts
    // its separator between them.
    int cursor = 0;
    AddWindowTitleItem(menu, cursor, flip);
    AddDeviceFlipItems(menu, cursor, true, flip);
    EXPECT_EQ(menu.GetItems(), (Entries{E(32961, 16120), kSep, Grayed(E(33321, 39079)), Grayed(E(33320, 39080))}));
}

TEST(MenuFragments, PictureSubmenu)
{
    struct Case {
        const char* name;
        std::map<int, int> settings;
        Entries expected;
    };
    // What the mask 1 | 32 | 4 gives with mirroring on: bit 1 ticks 33382 and bit 32 ticks 33388.
    // Bit 4 asks for 90 degrees, which this context's surface cannot show, so the entry for no
    // rotation is ticked. The separators divide rotation, mirror and ratio.
    const PopupMenuItem mirrorOn =
        Sub(39074, {Checked(33381, 39084), E(33379, 39082), kSep, E(33384, 39087), Checked(33382, 39085),
                    E(33383, 39086), kSep, Checked(33388, 39088), E(33390, 39089)});
    // Settings 208 and 156 decide what goes into the submenu. With neither on there is no submenu,
    // and its separator must not be left behind.
    const std::vector<Case> cases = {
        {"mirroring off, device flip off: nothing, not even a separator", {}, {E(32961, 16120)}},
        {"mirroring on", {{208, 1}}, {E(32961, 16120), kSep, mirrorOn}},
        {"device flip only", {{156, 1}}, {E(32961, 16120), kSep, Sub(39074, {E(33321, 39079), E(33320, 39080)})}},
    };
    for (const Case& c : cases) {
        Context context = Base();
        context.settings = c.settings;
        // Flip horizontal, ratio, and a 90-degree turn the surface cannot show.
        EXPECT_EQ(Made([&](CMenuManager& m, int& at) {
                      AddWindowTitleItem(m, at, context);
                      AddPictureSubmenu(m, at, 1 | 32 | 4, context);
                  }),
                  c.expected)
            << c.name;
    }
    // Alone in its menu, the submenu gets no leading separator.
    Context context = Base();
    context.settings = {{156, 1}};
    EXPECT_EQ(Made([&](CMenuManager& m, int& at) { AddPictureSubmenu(m, at, 0, context); }),
              (Entries{Sub(39074, {E(33321, 39079), E(33320, 39080)})}));
}

TEST(MenuFragments, WindowTitleAndMapType)
{
    Context context = Base();
    // Setting 36 changes the title entry's text from 16120 to 16121. Setting 9 picks the map type
    // to tick: 3 the last entry here and 1 the middle one below.
    context.settings = {{36, 1}, {9, 3}};
    EXPECT_EQ(Made([&](CMenuManager& m, int& at) {
                  AddWindowTitleItem(m, at, context);
                  AddMapTypeItems(m, at, context);
              }),
              (Entries{E(32961, 16121), E(32962, 39506), E(32963, 39507), Checked(32964, 39521)}));
    context.settings = {{9, 1}};
    EXPECT_EQ(Made([&](CMenuManager& m, int& at) { AddMapTypeItems(m, at, context); }),
              (Entries{E(32962, 39506), Checked(32963, 39507), E(32964, 39521)}));
    // The value 2 belongs to none of the three entries, so none is ticked.
    context.settings = {{9, 2}};
    EXPECT_EQ(Made([&](CMenuManager& m, int& at) { AddMapTypeItems(m, at, context); }),
              (Entries{E(32962, 39506), E(32963, 39507), E(32964, 39521)}));
}

TEST(MenuFragments, ChannelSubmenu)
{
    const std::vector<std::wstring> names = {L"Front", L"Cab", L"Rear"};
    const auto build = [&](const std::vector<std::wstring>& channels, int current, int stream) {
        return Made([&](CMenuManager& m, int& at) { AddChannelSubmenu(m, at, channels, current, stream, Base()); });
    };
    // The commands count up from 32972 by channel index. The current channel is ticked and its
    // text follows the stream: 16054 for stream 0, 16055 for stream 1. The other channels show the
    // opposite text. A separator closes the group.
    EXPECT_EQ(build(names, 1, 0), (Entries{Sub(82001, {PopupMenuItem{32972, L"Front(T16055)"},
                                                       PopupMenuItem{32973, L"Cab(T16054)", true},
                                                       PopupMenuItem{32974, L"Rear(T16055)"}}),
                                           kSep}));
    EXPECT_EQ(build(names, 0, 1), (Entries{Sub(82001, {PopupMenuItem{32972, L"Front(T16055)", true},
                                                       PopupMenuItem{32973, L"Cab(T16054)"},
                                                       PopupMenuItem{32974, L"Rear(T16054)"}}),
                                           kSep}));
    // A single channel leaves nothing to switch to, and an index outside 0 to 2 names no channel.
    // In these cases the closing separator is missing as well.
    EXPECT_EQ(build({L"Only"}, 0, 0), Entries{});
    EXPECT_EQ(build(names, 3, 0), Entries{});
    EXPECT_EQ(build(names, -1, 0), Entries{});
}

TEST(MenuFragments, RecordDownloadAndSmoothPlayback)
{
    const std::vector<std::wstring> two = {L"a.264", L"b.264"};
    struct Case {
        const char* name;
        std::vector<std::wstring> names;
        bool oneDownload;
        Entries expected;
    };
    // With fewer than two names the entries are plain commands and setting 149 makes no
    // difference. With two, each submenu numbers its files from its own base: 33267, 32972 or
    // 33140 plus the index. The download submenu ends with 33283, and setting 149 puts that
    // command directly in the menu in place of the submenu.
    const std::vector<Case> cases = {
        {"one name", {L"a.264"}, false, {E(32863, 27052), E(33308, 27117), E(32862, 27056), E(33123, 27096)}},
        {"no name", {}, true, {E(32863, 27052), E(33308, 27117), E(32862, 27056), E(33123, 27096)}},
        {"two names", two, false,
         {Sub(27052, {PopupMenuItem{33267, L"a.264"}, PopupMenuItem{33268, L"b.264"}, E(33283, 40044)}),
          E(33308, 27117), Sub(27051, {PopupMenuItem{32972, L"a.264"}, PopupMenuItem{32973, L"b.264"}}),
          Sub(27096, {PopupMenuItem{33140, L"a.264"}, PopupMenuItem{33141, L"b.264"}})}},
        {"two names, one download entry", two, true,
         {E(33283, 27052), E(33308, 27117), Sub(27051, {PopupMenuItem{32972, L"a.264"}, PopupMenuItem{32973, L"b.264"}}),
          Sub(27096, {PopupMenuItem{33140, L"a.264"}, PopupMenuItem{33141, L"b.264"}})}},
    };
    for (const Case& c : cases) {
        Context context = Base();
        context.settings[149] = c.oneDownload ? 1 : 0;
        EXPECT_EQ(Made([&](CMenuManager& m, int& at) {
                      AddRecordDownloadItems(m, c.names, at, context);
                      AddSmoothPlaybackItems(m, c.names, at, context);
                  }),
                  c.expected)
            << c.name;
    }
}

TEST(MenuFragments, TextToSpeechPresets)
{
    Context context = Base();
    // Twenty empty presets count as none: only the last entry appears, with no separator above it.
    context.ttsPresets.assign(20, L"");
    CMenuManager empty;
    BuildTtsPresetMenu(empty, context);
    EXPECT_EQ(empty.GetItems(), (Entries{E(33231, 37023)}));

    context.ttsPresets[0] = L"Slow down";
    // The command comes from the slot, not from the position in the menu: slot 19 gives 33211 + 19
    // = 33230 although it is only the second entry. Closing the gaps would make a command point at
    // the wrong preset.
    context.ttsPresets[19] = L"Call the office";
    CMenuManager some;
    BuildTtsPresetMenu(some, context);
    EXPECT_EQ(some.GetItems(), (Entries{PopupMenuItem{33211, L"Slow down"}, PopupMenuItem{33230, L"Call the office"},
                                        kSep, E(33231, 37023)}));
}

TEST(MenuFragments, SingleListEntries)
{
    Context context = Base();
    // Only track playback is enabled, so the record playback call below adds no entry of its own.
    // The same export helper is called twice, and a separator is expected before its second entry
    // but none at the top of the menu.
    context.showTrack = true;
    EXPECT_EQ(Made([&](CMenuManager& m, int& at) {
                  AddExportExcelItem(&m, at, context);
                  AddTrackPlaybackItem(m, at, context);
                  AddRecordPlaybackItem(m, at, context);
                  AddExportExcelItem(&m, at, context);
                  AddEditColumnsItem(m, at, context);
                  // With a null menu the call must leave both the entries and the position alone.
                  AddExportExcelItem(nullptr, at, context);
              }),
              (Entries{E(33291, 35051), E(33264, 69301), kSep, E(33291, 35051), E(33368, 84311)}));
}

tree_menus::DeviceFacts Device(uint32_t capabilities, bool online = true)
{
    tree_menus::DeviceFacts device;
    device.capabilities = capabilities;
    device.online = online;
    return device;
}

// hasSub is separate from the list because an entry can announce a submenu that turns out empty,
// as the last check of the menu test expects.
MapMenuEntry M(int index, int textId, std::vector<std::pair<int, std::wstring>> subs, bool hasSub = true)
{
    return {index, textId, T(textId), hasSub, std::move(subs)};
}

TEST(MenuFragments, MapVehicleMenu)
{
    tree_menus::VehicleFacts vehicle;
    vehicle.online = true;
    vehicle.videoAllowed = true;
    vehicle.channelNames = {L"CH1", L"CH2"};
    vehicle.anyCapability5 = vehicle.anyCapability6 = true;
    vehicle.gpsDevice = Device(1u << 8);
    // Channel 0 on a snapshot device, channel 1 on one without.
    tree_menus::DeviceFacts main = Device((1u << 0) | (1u << 1) | (1u << 5));
    main.upgradable = true;
    tree_menus::DeviceFacts other = Device(1u << 2);
    other.jt808 = true;
    vehicle.devices = {main, other};
    // Indexed by channel, each value being a position in devices: CH2 belongs to the second
    // device. That is why entry 3 below offers only CH1.
    vehicle.channelOwners = {0, 1};
    vehicle.mainDevice = main;
    // Set apart from the size of devices, which already holds two, so the first checks see the
    // form of the menu for a vehicle with one device.
    vehicle.deviceCount = 1;

    Context context = Base();
    context.privileges = {621, 623, 624, 625, 651, 652, 653, 656};
    // The submenu numbers are part of what is checked: entry 2 counts its channels from 1, while
    // entries 0 and 3 count from 0.
    const std::vector<MapMenuEntry> all = {
        M(0, 16081, {{0, L"CH1"}, {1, L"CH2"}}),
        M(1, 25023, {}, false),
        M(2, 25024, {{1, L"CH1"}, {2, L"CH2"}}),
        M(3, 10033, {{0, L"CH1"}}),
        M(4, 34006, {{0, T(39781)}, {1, T(60014)}, {2, T(16079)}, {3, T(16070)}, {4, T(16071)}}),
    };
    EXPECT_EQ(MapVehicleEntries(vehicle, context), all);

    // Two devices: each online device by whether it is positioning.
    vehicle.deviceCount = 2;
    EXPECT_EQ(MapVehicleEntries(vehicle, context).back(), M(5, 84305, {{1, T(60014)}, {5, T(16072)}, {6, T(16073)}}));
    // Only the size is compared, because with two devices the entry for the positioning device
    // also changes its text, from 34006 to 84304.
    EXPECT_EQ(MapVehicleEntries(vehicle, context).size(), all.size() + 1);
    // With the other device offline its entry goes, but the count is still 2, so the remaining one
    // keeps the text 84304 and not the single-device text.
    vehicle.devices[1].online = false;
    std::vector<MapMenuEntry> positioningOnly = all;
    positioningOnly.back().textId = 84304;
    positioningOnly.back().caption = T(84304);
    EXPECT_EQ(MapVehicleEntries(vehicle, context), positioningOnly);

    // Only control rights: the device entry needs oil or power control.
    context.privileges = {656};
    // Removes bits 1 and 5 from the first device. The second is still offline from above, so no
    // device is left that could fill the entry.
    vehicle.devices[0].capabilities = 1u << 0;
    EXPECT_TRUE(MapVehicleEntries(vehicle, context).empty());

    // The talk entry asks the GPS device, not the vehicle.
    context.privileges = {623};
    // The vehicle itself stays online, so the empty menu is due to the GPS device alone.
    vehicle.gpsDevice->online = false;
    EXPECT_TRUE(MapVehicleEntries(vehicle, context).empty());
    vehicle.gpsDevice->online = true;
    // Bit 4 alone is enough for the talk entry, just as bit 8 was in the full menu above.
    vehicle.gpsDevice->capabilities = 1u << 4;
    EXPECT_EQ(MapVehicleEntries(vehicle, context), (std::vector<MapMenuEntry>{M(1, 25023, {}, false)}));
    // Having no GPS device counts like one that is offline: no entry, even with the privilege.
    vehicle.gpsDevice.reset();
    EXPECT_TRUE(MapVehicleEntries(vehicle, context).empty());

    // A vehicle in arrears declares nothing; one without channels no video.
    context.privileges = {621, 624, 625};
    vehicle.arrears = true;
    EXPECT_TRUE(MapVehicleEntries(vehicle, context).empty());
    vehicle.arrears = false;
    vehicle.channelNames.clear();
    // Without channel names entries 0 and 3 disappear, while entry 2 stays with an empty submenu.
    EXPECT_EQ(MapVehicleEntries(vehicle, context), (std::vector<MapMenuEntry>{M(2, 25024, {})}));
}

} // namespace

} // namespace menu_fragments_test
