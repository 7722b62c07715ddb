// The device tree's context menus as entry lists, built from plain
// contexts: per item kind, edition, right, layout switch and setting, the
// entries in order with their commands, captions ("T<id>"), check marks,
// separators and submenus.
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/fleet/menus/tree_menus.h"
#include "tarvenor/tests/menu_test_support.h"

#include <gtest/gtest.h>

#include <wx/gdicmn.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tree_menus_test {

namespace {

using namespace tree_menus;
using namespace menu_test;
using Entries = std::vector<PopupMenuItem>;

// Capability bits as a mask.
uint32_t Caps(std::initializer_list<int> bits)
{
    // Bits are OR-ed in, so their order and repeats do not matter: {0, 6, 8} gives 1 + 64 + 256 =
    // 321, and an empty list gives 0. A bit must lie in 0 to 31, because a shift by the width of
    // the mask or more is undefined.
    uint32_t mask = 0;
    for (int bit : bits)
        mask |= 1u << bit;
    return mask;
}

// Fields other than the online flag and the capability mask keep the defaults of DeviceFacts. A
// test that depends on the handle, protocol, factory type or arrears has to set it on the returned
// device.
DeviceFacts Device(std::initializer_list<int> bits, bool online = true)
{
    DeviceFacts device;
    device.online = online;
    device.capabilities = Caps(bits);
    return device;
}

// The starting point is deliberately bare: an online vehicle with no rights, settings, editions or
// devices added. Each test adds just what its entries need, so an entry that turns up unasked
// fails the comparison. With T as the text source, captions follow from their ids and need no
// resource strings.
Context Base(ItemKind kind = ItemKind::kVehicle)
{
    Context c;
    c.kind = kind;
    c.text = T;
    c.vehicle.online = true;
    return c;
}

// Runs the whole BuildTreeMenu, where tests using Made call a single Add function. Besides
// returning the entries it checks two rules on each menu it builds: the insertion cursor ends at
// the number of top-level entries, and the first entry is not a separator. Both are EXPECTs, since
// an ASSERT cannot be used in a function that returns a value.
Entries Build(const Context& c, TreeMenu* out = nullptr)
{
    TreeMenu made = BuildTreeMenu(c);
    EXPECT_EQ(static_cast<size_t>(made.cursor), made.menu.GetItems().size());
    EXPECT_FALSE(StartsWithSeparator(made.menu.GetItems()));
    // The entries are copied before the menu may be moved into *out, because made must not be read
    // after the move.
    const Entries items = made.menu.GetItems();
    if (out)
        *out = std::move(made);
    return items;
}

TEST(TreeMenus, KindFromTheItemImages)
{
    struct Case {
        int image, selected;
        bool root, custom;
        ItemKind kind;
    };
    // The vehicle range is pinned at both ends: 15 and 144 are vehicles, their neighbours 14 and
    // 145 are not. The 144 case also sets the root and custom flags, so the image has to win over
    // them. Images 5 and 1 depend on more than the first number: 1/1 is a group while 1/0 is
    // nothing, and 1/5 becomes a custom group through its flag.
    const std::vector<Case> cases = {
        {15, 0, false, false, ItemKind::kVehicle},   {144, 144, true, true, ItemKind::kVehicle},
        {145, 145, false, false, ItemKind::kNone},   {5, 14, false, false, ItemKind::kChannel},
        {14, 15, false, false, ItemKind::kNone},     {1, 1, false, false, ItemKind::kGroup},
        {1, 0, false, false, ItemKind::kNone},       {0, 0, true, false, ItemKind::kRoot},
        {1, 5, false, true, ItemKind::kCustomGroup}, {0, 0, false, false, ItemKind::kNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KindOfItem(c.image, c.selected, c.root, c.custom), c.kind) << c.image << "/" << c.selected;
}

// Opening (32965) needs the vehicle online, right 621 and video allowed. Once a picture is shown,
// 32966 appears without the right or the video permission. Offline, a picture cell alone does not
// count, but channel 0 stream 0 does. Arrears hide both entries, and edition 18 hides them only
// together with layout 6, which is why each half of that pair has a case of its own.
TEST(TreeMenus, PicturePreviewEntryOfAVehicle)
{
    struct Case {
        const char* name;
        bool online, picture, channel0, right, video, arrears;
        std::set<int> editions;
        int layout;
        Entries expected;
    };
    const std::vector<Case> cases = {
        {"online, may open", true, false, false, true, true, false, {}, 0, {E(32965, 16098)}},
        {"online, shown", true, true, false, false, false, false, {}, 0, {E(32966, 16099)}},
        {"online without the right", true, false, false, false, true, false, {}, 0, {}},
        {"online, video not allowed", true, false, false, true, false, false, {}, 0, {}},
        {"offline, channel 0 shown", false, false, true, true, true, false, {}, 0, {E(32966, 16099)}},
        {"offline, a picture cell only", false, true, false, true, true, false, {}, 0, {}},
        {"offline never opens", false, false, false, true, true, false, {}, 0, {}},
        {"in arrears", true, true, true, true, true, true, {}, 0, {}},
        {"edition 18 in layout 6", true, true, false, true, true, false, {18}, 6, {}},
        {"edition 18 in another layout", true, true, false, true, true, false, {18}, 0, {E(32966, 16099)}},
        {"layout 6 without edition 18", true, true, false, true, true, false, {}, 6, {E(32966, 16099)}},
    };
    for (const Case& c : cases) {
        // A fresh context per case keeps rights and editions of one case from reaching the next.
        Context context = Base();
        context.vehicle.online = c.online;
        context.vehicle.previewShowsPicture = c.picture;
        context.vehicle.previewShowsChannel0Stream0 = c.channel0;
        context.vehicle.videoAllowed = c.video;
        context.vehicle.arrears = c.arrears;
        if (c.right)
            context.privileges.insert(621);
        context.editions = c.editions;
        context.layoutType = c.layout;
        EXPECT_EQ(Build(context), c.expected) << c.name;
    }
}

// A type-4 device replaces the usual vehicle menu, so the context is loaded with rights, settings
// and layout switches that would otherwise bring in more entries. Entry 32898 needs the vehicle
// online, a device with capability 3 and right 656. Entry 33200 needs only edition 15, and its
// separator is added only when 32898 stands before it, as the offline case shows.
TEST(TreeMenus, VehicleWithAType4DeviceOffersOnlyShortMessages)
{
    struct Case {
        const char* name;
        bool online, capability3, right, edition15;
        Entries expected;
    };
    const std::vector<Case> cases = {
        {"online", true, true, true, false, {E(32898, 16076)}},
        {"offline", false, true, true, false, {}},
        {"no device with capability 3", true, false, true, false, {}},
        {"without the right", true, true, false, false, {}},
        {"edition 15", true, true, true, true, {E(32898, 16076), kSep, E(33200, 82404)}},
        {"edition 15, offline", false, true, true, true, {E(33200, 82404)}},
    };
    for (const Case& c : cases) {
        Context context = Base();
        context.vehicle.hasType4Device = true;
        context.vehicle.online = c.online;
        context.vehicle.anyCapability3 = c.capability3;
        // Everything else a vehicle menu could hold stays away.
        context.privileges = {621, 627, 653};
        if (c.right)
            context.privileges.insert(656);
        context.vehicle.videoAllowed = true;
        context.showPlayback = context.showTrack = true;
        context.settings = {{133, 1}, {178, 1}};
        if (c.edition15)
            context.editions.insert(15);
        EXPECT_EQ(Build(context), c.expected) << c.name;
    }
}

TEST(TreeMenus, VehicleMediaEntries)
{
    struct Case {
        const char* name;
        std::function<void(Context&)> change;
        Entries expected;
    };
    // The full list in menu order; the cases below strike entries from it or swap one. Talkback in
    // progress turns 32821 into 32851, and listening to channel 98 turns 32869 into 32868, each in
    // the same place. A change of order in the builder therefore fails nearly all of these cases.
    const Entries all = {E(32821, 16015), E(32869, 16066), E(32883, 16096), E(32962, 16097), E(33264, 69301),
                         E(32862, 27051)};
    const std::vector<Case> cases = {
        {"all", [](Context&) {}, all},
        {"not positioning: recordings only", [](Context& c) { c.vehicle.positioning = false; }, {E(32862, 27051)}},
        {"GPS device of protocol 1, factory 4: no talkback",
         [](Context& c) { c.vehicle.gpsDevice->protocol = 1, c.vehicle.gpsDevice->factoryType = 4; },
         {E(32869, 16066), E(32883, 16096), E(32962, 16097), E(33264, 69301), E(32862, 27051)}},
        {"in talkback with the GPS device", [](Context& c) { c.vehicle.gpsDevice->inTalkback = true; },
         {E(32851, 16016), E(32869, 16066), E(32883, 16096), E(32962, 16097), E(33264, 69301), E(32862, 27051)}},
        {"listening to channel 98", [](Context& c) { c.vehicle.gpsDevice->monitoredChannels = {98}; },
         {E(32821, 16015), E(32868, 16067), E(32883, 16096), E(32962, 16097), E(33264, 69301), E(32862, 27051)}},
        {"every channel recorded", [](Context& c) { c.vehicle.recordedChannels = {0, 1}; },
         {E(32821, 16015), E(32869, 16066), E(32962, 16097), E(33264, 69301), E(32862, 27051)}},
        {"offline, nothing recorded",
         [](Context& c) {
             // The vehicle and its GPS device carry separate online flags, so the case has to
             // clear both. The recorded set is emptied as well, and what remains is 33264 and
             // 32862, which do not depend on a connection.
             c.vehicle.online = false, c.vehicle.gpsDevice->online = false, c.vehicle.recordedChannels.clear();
         },
         {E(33264, 69301), E(32862, 27051)}},
        {"the GPS device's vehicle lacks a positioning first device",
         [](Context& c) { c.vehicle.gpsVehicleFirstDeviceCapability0 = false; },
         {E(32821, 16015), E(32869, 16066), E(33264, 69301), E(32862, 27051)}},
        {"without the recording right", [](Context& c) { c.privileges.erase(627); },
         {E(32821, 16015), E(32869, 16066), E(33264, 69301), E(32862, 27051)}},
        {"layout without talkback, monitor, track and playback",
         [](Context& c) { c.showTalkback = c.showAudioMonitor = c.showTrack = c.showPlayback = false; },
         {E(32883, 16096), E(32962, 16097)}},
    };
    for (const Case& c : cases) {
        Context context = Base();
        context.vehicle.positioning = true;
        context.vehicle.gpsDevice = Device({0, 6, 8});
        context.vehicle.gpsVehicleFirstDeviceCapability0 = true;
        context.vehicle.channelCount = 2;
        // One of the two channels is recorded, so 32883 and 32962 both appear in the full list.
        // When the set becomes {0, 1} no channel is left unrecorded and 32883 goes while 32962
        // stays. The channel count and this set must be changed together to keep that meaning.
        context.vehicle.recordedChannels = {1};
        context.privileges = {627};
        context.showTalkback = context.showAudioMonitor = context.showTrack = context.showPlayback = true;
        // The change runs after all defaults are set, so a case states only how it differs from
        // the full list. Moving it up would let the defaults overwrite it.
        c.change(context);
        EXPECT_EQ(Build(context), c.expected) << c.name;
    }
}

// Edition 1 follows its own rule: right 623 decides, and the online state, the layout switch and a
// session in progress are ignored, so the offline case still gets the start entry 32821. Other
// editions ignore the right and need the device online and the layout switch on. Capability 8 and
// arrears are decisive in edition 1 too. Edition 5 differs only in offering the start entry during
// a session.
TEST(TreeMenus, TalkbackEntryByEditionAndSession)
{
    struct Case {
        const char* name;
        std::set<int> editions;
        bool right, online, layout, inTalkback, capability8, arrears;
        Entries expected;
    };
    const std::vector<Case> cases = {
        {"start", {}, false, true, true, false, true, false, {E(32821, 16015)}},
        {"stop for the device in the session", {}, false, true, true, true, true, false, {E(32851, 16016)}},
        {"edition 5 always starts", {5}, false, true, true, true, true, false, {E(32821, 16015)}},
        {"edition 1 with the right, offline", {1}, true, false, false, true, true, false, {E(32821, 16015)}},
        {"edition 1 without the right", {1}, false, true, true, false, true, false, {}},
        {"offline", {}, false, false, true, false, true, false, {}},
        {"layout without talkback", {}, false, true, false, false, true, false, {}},
        {"no capability 8", {1}, true, true, true, false, false, false, {}},
        {"in arrears", {1}, true, true, true, false, true, true, {}},
    };
    for (const Case& c : cases) {
        Context context = Base();
        context.editions = c.editions;
        if (c.right)
            context.privileges.insert(623);
        context.showTalkback = c.layout;
        // Both arms name the initializer_list type because a bare braced list cannot be an operand
        // of the conditional operator.
        DeviceFacts device = Device(c.capability8 ? std::initializer_list<int>{8} : std::initializer_list<int>{},
                                    c.online);
        device.inTalkback = c.inTalkback;
        device.arrears = c.arrears;
        // The lambda gets the menu and the insertion position by reference, so AddTalkbackItem is
        // tested alone, without the vehicle entries that BuildTreeMenu would add around it.
        EXPECT_EQ(Made([&](CMenuManager& m, int& at) { AddTalkbackItem(m, at, context, device); }), c.expected)
            << c.name;
    }
}

TEST(TreeMenus, DeviceEntriesOfAGenericDevice)
{
    struct Case {
        const char* name;
        std::function<void(Context&, DeviceFacts&)> change;
        Entries expected;
    };
    // Separators belong to groups, and the cases show which go with which. With serverFunctions =
    // ~2u bit 1 is clear, so 32899 and 32900 vanish together with the separator before them, and
    // 33157 follows 32897 directly. The V7 case keeps command 32903 but changes its caption from
    // 16078 to 82311, and adds 32999 and 33119. Offline, the list ends on a separator, which is
    // expected.
    const std::vector<Case> cases = {
        {"everything",
         [](Context&, DeviceFacts&) {},
         {E(32898, 16076), kSep, E(32894, 16070), E(32895, 16071), kSep, E(32896, 16072), E(32897, 16073), kSep,
          E(32899, 16074), E(32900, 16075), E(33157, 16126), kSep, E(32915, 16080), E(32903, 16078), kSep,
          E(33003, 16124), kSep, E(33013, 40043), E(32908, 16079)}},
        {"V7 server, protocol 1 factory 6",
         [](Context& c, DeviceFacts& d) { c.serverV7 = true, d.protocol = 1, d.factoryType = 6, d.protocol1 = true; },
         {E(32898, 16076), kSep, E(32894, 16070), E(32895, 16071), kSep, E(32896, 16072), E(32897, 16073), kSep,
          E(32899, 16074), E(32900, 16075), E(33157, 16126), kSep, E(32915, 16080), E(32999, 16100),
          E(32903, 82311), kSep, E(33003, 16124), kSep, E(33013, 40043), E(33119, 40100), E(32908, 16079)}},
        {"the server without device control: no restart group",
         [](Context& c, DeviceFacts&) { c.serverFunctions = ~2u; },
         {E(32898, 16076), kSep, E(32894, 16070), E(32895, 16071), kSep, E(32896, 16072), E(32897, 16073),
          E(33157, 16126), kSep, E(32915, 16080), E(32903, 16078), kSep, E(33003, 16124), kSep, E(33013, 40043),
          E(32908, 16079)}},
        {"edition 17: no generic entries",
         [](Context& c, DeviceFacts&) { c.editions = {17}; },
         {E(32898, 16076), kSep, E(32894, 16070), E(32895, 16071), kSep, E(32896, 16072), E(32897, 16073),
          E(32908, 16079)}},
        {"offline",
         [](Context&, DeviceFacts& d) { d.online = false; },
         {E(33157, 16126), E(32903, 16078), kSep}},
        {"in arrears",
         [](Context&, DeviceFacts& d) { d.arrears = true; },
         {E(33013, 40043), E(32908, 16079)}},
        {"protocol 1 factory 4: no control, parameter or information entries",
         [](Context&, DeviceFacts& d) { d.protocol = 1, d.factoryType = 4; },
         {E(32899, 16074), kSep, E(32994, 64100), E(32995, 64101), E(32996, 64102), E(32997, 64103),
          E(32933, 64007), E(33157, 16126), E(33013, 40043), E(32908, 16079)}},
    };
    for (const Case& c : cases) {
        Context context = Base();
        context.privileges = {651, 652, 653, 656, 657};
        context.settings = {{59, 1}, {60, 1}};
        // Capabilities 0 to 3, five rights and two settings are on, which is what the "everything"
        // list needs. Cases only take away or alter from here, so a new condition in
        // AddDeviceItems usually means a new default at this point too.
        DeviceFacts device = Device({0, 1, 2, 3});
        device.deviceType = 1;
        c.change(context, device);
        EXPECT_EQ(Made([&](CMenuManager& m, int& at) { AddDeviceItems(m, at, context, device); }), c.expected)
            << c.name;
    }
}

TEST(TreeMenus, DoubledAndTrailingSeparatorsStay)
{
    // Restore-factory group in edition 21: its separator with no entry, then
    // the transparent-data separator.
    Context edition21 = Base();
    edition21.editions = {21};
    edition21.privileges = {656};
    edition21.settings = {{60, 1}};
    // Capability 1 without 0 keeps the positioning entries out, so the two separators meet with
    // nothing between them. The expected list spells out both, and merging neighbouring separators
    // in AddDeviceItems would fail here.
    const DeviceFacts oilDevice = Device({1});
    EXPECT_EQ(Made([&](CMenuManager& m, int& at) { AddDeviceItems(m, at, edition21, oilDevice); }),
              (Entries{E(32894, 16070), E(32895, 16071), kSep, kSep, E(33003, 16124), kSep, E(33013, 40043)}));

    // Edition 3: the generic entries end on their separator.
    Context edition3 = Base();
    edition3.editions = {3};
    edition3.privileges = {652};
    // The same command 32903 carries caption 39807 in edition 3, where the generic list above has
    // 16078. With right 652 alone nothing follows it but the closing separator.
    EXPECT_EQ(Made([&](CMenuManager& m, int& at) { AddDeviceItems(m, at, edition3, Device({0})); }),
              (Entries{E(32903, 39807), kSep}));
}

TEST(TreeMenus, DeviceCommandEntries)
{
    // Written out in full because the two entries share text id 64108 and differ only by the " 1"
    // and " 2" appended to it and by their commands, 33005 and 33006.
    const PopupMenuItem format1{33005, L"T64108 1", false, 64108};
    const PopupMenuItem format2{33006, L"T64108 2", false, 64108};
    struct Case {
        const char* name;
        int protocol, factory;
        std::map<int, int> settings;
        std::set<int> editions;
        bool right, online;
        Entries expected;
    };
    // Mileage (setting 57) and alarm (setting 58) share one separator, placed by whichever comes
    // first: with both on it stands before 33007, with 58 alone before 33027. Factory 16 gets the
    // two format entries without setting 56, even offline, and setting 56 must not add them a
    // second time. Without right 656 nothing is added, whatever the settings and factory.
    const std::vector<Case> cases = {
        {"factory 4 with every setting", 1, 4, {{53, 1}, {56, 1}, {57, 1}, {58, 1}}, {13}, true, true,
         {E(32994, 64100), E(32995, 64101), E(32996, 64102), E(32997, 64103), kSep, E(33000, 64104), E(33001, 64105),
          kSep, format1, format2, kSep, E(33032, 20039), E(33034, 20040)}},
        {"mileage and alarm share a separator", 0, 0, {{53, 1}, {57, 1}, {58, 1}}, {}, true, true,
         {E(33000, 64104), E(33001, 64105), kSep, E(33007, 64109), E(33027, 20036)}},
        {"alarm alone gets its separator", 0, 0, {{53, 1}, {58, 1}}, {}, true, true,
         {E(33000, 64104), E(33001, 64105), kSep, E(33027, 20036)}},
        {"edition 3: no alarm entry", 0, 0, {{58, 1}}, {3}, true, true, {}},
        {"factory 16 gets the format entries", 1, 16, {{53, 1}}, {}, true, true,
         {E(33000, 64104), E(33001, 64105), kSep, format1, format2}},
        {"factory 16 with the format setting: once", 1, 16, {{56, 1}}, {}, true, true, {format1, format2}},
        {"factory 16 offline", 1, 16, {}, {}, true, false, {format1, format2}},
        {"factory 16 without the device command right", 1, 16, {{53, 1}, {56, 1}}, {}, false, true, {}},
        {"without the right", 0, 0, {{53, 1}, {56, 1}, {57, 1}}, {}, false, true, {}},
    };
    for (const Case& c : cases) {
        Context context = Base();
        context.settings = c.settings;
        context.editions = c.editions;
        if (c.right)
            context.privileges.insert(656);
        DeviceFacts device = Device({}, c.online);
        device.protocol = c.protocol;
        device.factoryType = c.factory;
        EXPECT_EQ(Made([&](CMenuManager& m, int& at) { AddDeviceCommandItems(m, at, context, device); }), c.expected)
            << c.name;
    }
}

// The part that the online JT808 lists below have in common. It ends on its separator, so the
// lists appended to it start with an entry. It is returned by value, which lets each list extend
// its own copy.
Entries JT808Head()
{
    return {E(33109, 83036),
            Sub(83001, {E(33044, 83002), E(33055, 83007), E(33048, 83003), E(33056, 83008), E(33049, 83004),
                        E(33057, 83009), E(33050, 83005), E(33060, 83010)}),
            Sub(83012, {E(33064, 83011), E(33065, 83013), E(33067, 83014)}),
            kSep};
}

const PopupMenuItem kRecorderSub =
    Sub(83024, {E(33098, 83027), E(33099, 83028), E(33096, 83029), E(33097, 83030)});
// Present in each online list of the JT808 test, while kRecorderSub belongs to the full list
// alone.
const PopupMenuItem kMediaSub =
    Sub(83031, {E(33100, 10016), E(33101, 83033), E(33103, 83034), E(33233, 83042), E(33105, 83035)});

// One context and one device run through four stages, each changing what the stage before left
// behind: the full list, the short form, offline, and the call through AddDeviceItems. The stages
// cannot be reordered or cut out without setting their state anew.
TEST(TreeMenus, JT808DeviceEntries)
{
    Context context = Base();
    context.privileges = {651, 652, 653, 656, 657};
    context.settings = {{168, 1}, {59, 1}};
    DeviceFacts device = Device({0, 1, 3});
    device.jt808 = true;
    device.jt808FactorySet = true;
    device.protocol = 6;
    device.factoryType = 6;
    device.vehicleFound = true;

    // The captions of this submenu are literal text rather than text ids, so they do not pass
    // through T and show no "T<id>". Its own command is 0, since it only opens the submenu.
    PopupMenuItem chuan{0, L"川标"};
    chuan.submenu = {PopupMenuItem{33344, L"夜间驾驶参数设置"}, PopupMenuItem{33345, L"禁止驾驶参数设置"}};
    chuan.popup = true;
    Entries full = JT808Head();
    const Entries rest = {E(33122, 83045), E(33071, 83015), kSep, E(33079, 83016), E(33080, 83017),
                          E(33081, 83018), E(33082, 83019), kSep, E(33083, 83020), E(33084, 83021),
                          E(33085, 83022), kSep, E(33087, 83023), kRecorderSub, E(33095, 83026), kMediaSub,
                          chuan, kSep, E(33159, 16080), PopupMenuItem{33375, L"参数配置(常用)"},
                          // the factory set's control, restart, Wi-Fi and information entries
                          kSep, E(32894, 16070), E(32895, 16071), E(32899, 16074), E(33157, 16126),
                          E(32903, 16078), E(33111, 83037), E(33113, 83038), E(33119, 40100)};
    full.insert(full.end(), rest.begin(), rest.end());
    EXPECT_EQ(Made([&](CMenuManager& m, int& at) { AddJT808Items(m, at, context, device); }), full);

    // Edition 25 with sub-edition 0, no text messages, tracked on the map,
    // factory 20 outside the set: the short form.
    context.edition25Sub0 = true;
    // Clearing the settings and cutting the capabilities to bit 0 shortens the list: 33122, 33080
    // to 33082, 33087 and the recorder submenu drop out, among others. Entry 33113 stays but its
    // caption moves from 83038 to 83039 because the device is now tracked on the map.
    context.settings = {};
    device.capabilities = Caps({0});
    device.jt808FactorySet = false;
    device.factoryType = 20;
    device.mapTracking = true;
    Entries shortForm = JT808Head();
    const Entries shortRest = {E(33071, 83015), kSep, E(33079, 83016), kSep, E(33083, 83020), E(33084, 83021),
                               E(33085, 83022), kSep, E(33095, 83026), kMediaSub, kSep, E(33159, 16080),
                               PopupMenuItem{33375, L"参数配置(常用)"}, E(32999, 16100), E(33113, 83039)};
    shortForm.insert(shortForm.end(), shortRest.begin(), shortRest.end());
    EXPECT_EQ(Made([&](CMenuManager& m, int& at) { AddJT808Items(m, at, context, device); }), shortForm);

    // Offline: only the offline task, for a device of the factory set.
    device.online = false;
    device.jt808FactorySet = true;
    EXPECT_EQ(Made([&](CMenuManager& m, int& at) { AddJT808Items(m, at, context, device); }),
              (Entries{E(33119, 40100)}));
    // A JT808 device in a vehicle menu takes the JT808 entries, not the generic ones.
    device.online = true;
    // The state of the short form carries on, with edition 25 sub-edition 0 and capability 0 only,
    // but the factory set is on again and no right is held. The list ends with 33113 right after
    // the media submenu; 33159, 33375 and 32999 are gone.
    context.privileges = {};
    Entries inDevice = JT808Head();
    const Entries inDeviceRest = {E(33071, 83015), kSep, E(33079, 83016), kSep, E(33083, 83020), E(33084, 83021),
                                  E(33085, 83022), kSep, E(33095, 83026), kMediaSub, E(33113, 83039)};
    inDevice.insert(inDevice.end(), inDeviceRest.begin(), inDeviceRest.end());
    EXPECT_EQ(Made([&](CMenuManager& m, int& at) { AddDeviceItems(m, at, context, device); }), inDevice);
}

TEST(TreeMenus, DeviceSubmenusByDeviceCount)
{
    Context context = Base();
    context.privileges = {653};
    DeviceFacts first = Device({0});
    first.handle = 11;
    // Offline and without capabilities, so its submenu comes out empty. It is still expected in
    // the menu, with its handle in deviceSubmenus, because the places have to match the order of
    // the devices.
    DeviceFacts second = Device({}, false);
    second.handle = 12;
    context.vehicle.devices = {first, second};
    context.vehicle.mainDevice = first;
    const Entries firstEntries = {E(33003, 16124), kSep, E(33013, 40043), E(32908, 16079)};

    // The layout follows deviceCount, a field separate from the size of the devices list: two
    // gives a submenu per device, one puts the entries straight into the menu, three gives
    // nothing. The test has to keep count and list in step where that matters.
    context.vehicle.deviceCount = 2;
    TreeMenu made;
    EXPECT_EQ(Build(context, &made), (Entries{Sub(84304, firstEntries), Sub(84305, {})}));
    EXPECT_EQ(made.deviceSubmenus, (std::vector<long>{11, 12}));
    // Both submenus hold 32908 when both devices are online: the choice's
    // place tells them apart.
    EXPECT_EQ(made.DeviceSubmenuOf({32908, 0}), 0);
    // The second submenu is empty in this menu, yet place 1 is accepted: a place that is named is
    // not checked against the submenu's contents. Place 2 lies past the last submenu and gives -1,
    // as does an empty choice.
    EXPECT_EQ(made.DeviceSubmenuOf({32908, 1}), 1);
    EXPECT_EQ(made.DeviceSubmenuOf({32908, 2}), -1);
    EXPECT_EQ(made.DeviceSubmenuOf({}), -1);

    // A responder's choice is placed in the first submenu holding the
    // command unless it names the place itself.
    SetPopupMenuResponder([](const Entries&) { return 32908; });
    EXPECT_EQ(made.DeviceSubmenuOf(made.menu.TrackChoiceAt(nullptr, wxDefaultPosition)), 0);
    // The plain responder is still installed here, so the result 1 also shows that the choice
    // responder goes first. TrackAt returns the command alone, which is why it reads 32908 without
    // telling the submenus apart.
    SetPopupMenuChoiceResponder([](const Entries&) { return CMenuManager::Choice{32908, 1}; });
    EXPECT_EQ(made.DeviceSubmenuOf(made.menu.TrackChoiceAt(nullptr, wxDefaultPosition)), 1);
    EXPECT_EQ(made.menu.TrackAt(nullptr, wxDefaultPosition), 32908);
    // Responders are set through free functions and are shared by all menus, so they must be
    // cleared before the test ends or later menus in the same process would be answered by them.
    // The checks above are EXPECTs, so a failed one still reaches these lines.
    SetPopupMenuChoiceResponder({});
    SetPopupMenuResponder({});

    // Both devices are still in the list; the count alone makes the first device's entries appear
    // without a submenu. No submenu means no handles, so deviceSubmenus must be empty even though
    // made held two from the earlier build.
    context.vehicle.deviceCount = 1;
    EXPECT_EQ(Build(context, &made), firstEntries);
    EXPECT_TRUE(made.deviceSubmenus.empty());

    context.vehicle.deviceCount = 3;
    context.vehicle.devices.push_back(first);
    EXPECT_EQ(Build(context), Entries{});
}

// The base context yields no entries of its own, so each list holds only what the case switched
// on. Command 33294 keeps its id and changes its caption from 17000 to 17001 once the vehicle is
// in attention. The platform requests need setting 86, a V7 server and the vehicle online, and
// they get a separator only when an entry stands before them.
TEST(TreeMenus, VehicleTailEntries)
{
    struct Case {
        const char* name;
        std::function<void(Context&)> change;
        Entries expected;
    };
    const Entries requests = {E(33238, 16136), E(33239, 16137), E(33240, 16138), E(33241, 16139), E(33260, 83044)};
    const std::vector<Case> cases = {
        {"rename in edition 3", [](Context& c) { c.editions = {3}; }, {E(33292, 84800)}},
        {"attention, not yet in it", [](Context& c) { c.settings[133] = 1; }, {E(33294, 17000)}},
        {"attention, in it", [](Context& c) { c.settings[133] = 1, c.vehicle.inAttention = true; },
         {E(33294, 17001)}},
        {"partner video in order",
         [](Context& c) { c.settings = {{172, 1}, {175, 1}, {178, 1}, {182, 1}}, c.ortiskPlayExists = true; },
         {E(33335, 84306), E(33350, 84308), E(33349, 84307), PopupMenuItem{33356, kBrenmarVideoCaption}}},
        {"the partner player's file missing", [](Context& c) { c.settings = {{175, 1}}; }, {}},
        {"platform requests on a V7 server",
         [](Context& c) { c.settings = {{133, 1}, {86, 1}}, c.serverV7 = true; },
         {E(33294, 17000), kSep, Sub(10044, requests)}},
        {"platform requests alone", [](Context& c) { c.settings = {{86, 1}}, c.serverV7 = true; },
         {Sub(10044, requests)}},
        {"no platform requests offline",
         [](Context& c) { c.settings = {{86, 1}}, c.serverV7 = true, c.vehicle.online = false; }, {}},
        {"no platform requests on a V6 server", [](Context& c) { c.settings = {{86, 1}}, c.serverV6 = true; }, {}},
        {"edition 15 without a type-4 device", [](Context& c) { c.editions = {15}; }, {}},
    };
    for (const Case& c : cases) {
        Context context = Base();
        c.change(context);
        EXPECT_EQ(Build(context), c.expected) << c.name;
    }
}

TEST(TreeMenus, ChannelMenu)
{
    struct Case {
        const char* name;
        std::function<void(Context&)> change;
        Entries expected;
        // The flags a case leaves out default to sub stream shown and main stream not, which
        // matches the context built below. They describe the built menu, not the input:
        // previewShowsSub stays true in the offline and arrears cases, yet subStreamShown is
        // expected false because the stream entries were not offered.
        bool mainShown = false, subShown = true;
    };
    const std::vector<Case> cases = {
        {"online",
         [](Context&) {},
         {E(33116, 16050), E(33117, 82306), E(32862, 27051), E(32798, 33031), E(32821, 16015), E(32869, 16066),
          E(32880, 16068), E(32901, 16077), E(32935, 67000), E(32996, 64102), E(32997, 64103)}},
        {"main shown, channel recorded, no motion right",
         [](Context& c) {
             // Showing the main stream keeps command 33116 and changes its caption from 16050 to
             // 82305. Recording channel 1, the channel under test, swaps 32880 for 32882.
             c.channel.previewShowsMain = true, c.vehicle.recordedChannels = {1}, c.privileges.erase(655);
             c.vehicle.factoryType = 0;
         },
         {E(33116, 82305), E(33117, 82306), E(32862, 27051), E(32798, 33031), E(32821, 16015), E(32869, 16066),
          E(32882, 16069), E(32901, 16077)},
         true, true},
        {"no positioning: only shown streams",
         [](Context& c) { c.vehicle.devices[0].capabilities &= ~1u, c.vehicle.protocol = 0; },
         {E(33117, 82306), E(32862, 27051), E(32798, 33031), E(32821, 16015), E(32869, 16066), E(32880, 16068),
          E(32901, 16077)}},
        {"edition 0 without video right",
         [](Context& c) { c.editions = {0}, c.privileges.erase(621), c.vehicle.protocol = 0; },
         {E(32862, 27051), E(32821, 16015), E(32869, 16066), E(32880, 16068), E(32901, 16077)}, false, false},
        {"channel 98 of a vehicle-style device: no monitor",
         [](Context& c) {
             c.channel.channel = 98, c.vehicle.devices[0].vehicleStyle = true, c.vehicle.protocol = 0;
             // The owner list is indexed by channel and holds an index into devices. It starts
             // with two elements, so it has to grow to 99 for channel 98 to have an owner, and the
             // new elements are 0, the only device. Without this the menu would be empty, as it is
             // for channel 5 in the case without an owner.
             c.vehicle.channelOwners.resize(99, 0), c.vehicle.recorderCapable = false;
         },
         {E(33116, 16050), E(33117, 82306), E(32862, 27051), E(32798, 33031), E(32821, 16015)}},
        {"channel 98 of another device: monitor",
         [](Context& c) {
             // Differs from the case above only in vehicleStyle, which stays at its default here,
             // so entry 32869 at the end of the list can be put down to that flag.
             c.channel.channel = 98, c.vehicle.protocol = 0;
             c.vehicle.channelOwners.resize(99, 0), c.vehicle.recorderCapable = false;
         },
         {E(33116, 16050), E(33117, 82306), E(32862, 27051), E(32798, 33031), E(32821, 16015), E(32869, 16066)}},
        {"device offline",
         [](Context& c) { c.vehicle.devices[0].online = false, c.vehicle.online = false; },
         {E(32901, 16077), E(32862, 27051)}, false, false},
        {"device offline, vehicle online by another device",
         [](Context& c) { c.vehicle.devices[0].online = false, c.vehicle.channelsWithLastFile.clear(); },
         {E(32880, 16068), E(32862, 27051)}, false, false},
        {"owner in arrears", [](Context& c) { c.vehicle.devices[0].arrears = true; }, {}, false, false},
        {"no owner", [](Context& c) { c.channel.channel = 5; }, {}, false, false},
        {"edition 18 in layout 6", [](Context& c) { c.editions = {18}, c.layoutType = 6; }, {}, false, false},
    };
    for (const Case& c : cases) {
        Context context = Base(ItemKind::kChannel);
        DeviceFacts device = Device({0, 5, 6, 8});
        device.videoAllowed = true;
        context.vehicle.devices = {device};
        // Channels 0 and 1 both belong to the device at index 0; the values are positions in
        // devices, not handles.
        context.vehicle.channelOwners = {0, 0};
        context.vehicle.protocol = 1;
        context.vehicle.factoryType = 4;
        context.vehicle.recorderCapable = true;
        context.vehicle.channelsWithLastFile = {1};
        context.channel.channel = 1;
        context.channel.previewShowsSub = true;
        context.privileges = {621, 625, 627, 655};
        context.showPlayback = context.showTalkback = context.showAudioMonitor = true;
        c.change(context);
        TreeMenu made;
        EXPECT_EQ(Build(context, &made), c.expected) << c.name;
        EXPECT_EQ(made.mainStreamShown, c.mainShown) << c.name;
        EXPECT_EQ(made.subStreamShown, c.subShown) << c.name;
    }
}

TEST(TreeMenus, GroupRootAndCustomListMenus)
{
    // The inner separators split the six entries into three pairs. The whole submenu hangs on
    // treeHasCheckBoxes, which the loop below turns on before each change.
    const PopupMenuItem selection = Sub(20200, {E(33301, 20201), E(33302, 20202), kSep, E(33303, 20203),
                                                E(33304, 20204), kSep, E(33305, 20205), E(33306, 20206)});
    struct Case {
        const char* name;
        ItemKind kind;
        std::function<void(Context&)> change;
        Entries expected;
    };
    const std::vector<Case> cases = {
        {"group", ItemKind::kGroup, [](Context&) {},
         {selection, E(32898, 16076), E(33004, 10026), E(33354, 84309)}},
        {"root: no platform link", ItemKind::kRoot, [](Context&) {}, {selection, E(32898, 16076), E(33004, 10026)}},
        {"custom list", ItemKind::kCustomGroup, [](Context&) {}, {selection, E(32898, 16076), E(33004, 10026)}},
        {"no check boxes, no right, shield 503", ItemKind::kGroup,
         [](Context& c) {
             // Together these changes strike all four entries of a group. Server level 5 by itself
             // takes only 33354, as the next case shows.
             c.group.treeHasCheckBoxes = false, c.privileges.clear(), c.privilegeShields = {503};
             c.serverLevel = 5;
         },
         {}},
        {"server level below 6", ItemKind::kGroup, [](Context& c) { c.serverLevel = 5; },
         {selection, E(32898, 16076), E(33004, 10026)}},
        {"edition 3: no cost statistics", ItemKind::kRoot, [](Context& c) { c.editions = {3}; },
         {selection, E(32898, 16076)}},
        {"group id rejected", ItemKind::kGroup, [](Context& c) { c.group.groupIdAccepted = false; }, {}},
        {"group in edition 15", ItemKind::kGroup, [](Context& c) { c.editions = {15}; }, {}},
        {"custom list in edition 15", ItemKind::kCustomGroup, [](Context& c) { c.editions = {15}; }, {}},
        {"root in edition 15", ItemKind::kRoot, [](Context& c) { c.editions = {15}; },
         {selection, E(32898, 16076), E(33004, 10026)}},
        {"unknown custom list", ItemKind::kCustomGroup, [](Context& c) { c.group.customGroupKnown = false; }, {}},
        {"edition 0", ItemKind::kRoot, [](Context& c) { c.editions = {0}; }, {}},
        {"edition 17", ItemKind::kRoot, [](Context& c) { c.editions = {17}; }, {}},
        {"edition 18 in layout 6", ItemKind::kRoot, [](Context& c) { c.editions = {18}, c.layoutType = 6; }, {}},
    };
    // The defaults make the group menu complete: right 656, a V7 server, setting 168 and server
    // level 6. The root and custom list leave out 33354 under the same defaults, so the item kind
    // alone decides that. Edition 15 empties the group and custom list menus but not the root's.
    for (const Case& c : cases) {
        Context context = Base(c.kind);
        context.group.treeHasCheckBoxes = true;
        context.privileges = {656};
        context.serverV7 = true;
        context.settings = {{168, 1}};
        context.serverLevel = 6;
        c.change(context);
        EXPECT_EQ(Build(context), c.expected) << c.name;
    }
}

TEST(TreeMenus, ItemOfNoKindShowsNothing)
{
    // For a vehicle these same facts would bring in at least 32965, since it is online, video is
    // allowed and right 621 is held. The empty menu therefore comes from the kind and not from a
    // lack of rights.
    Context context = Base(ItemKind::kNone);
    context.privileges = {621, 656};
    context.vehicle.videoAllowed = true;
    EXPECT_TRUE(BuildTreeMenu(context).Empty());
}

} // namespace

} // namespace tree_menus_test
