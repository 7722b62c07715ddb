// The rest of the hot keys: the stored text, the hot-key control's flags,
// the Alt-without-Ctrl rule, system registration and the setting window's rules.
#include "libdeskbase/settings/config_ini.h"
#include "tarvenor/tests/device_tree_env.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "platform/x11/key_grab.h"
#include "tarvenor/shell/menus/dlg_hotkey_set_rules.h"
#include "tarvenor/shell/services/hot_key_mgr.h"
#include "tarvenor/shell/services/hot_key_setting.h"
#include "tarvenor/shell/services/system_hot_keys.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

#include <string>
#include <vector>

namespace {

using hot_key_setting::Value;

// Follows hot keys from their stored text to the system's key grabs: parsing, conversion between
// flag encodings, registration by the manager and the setting window's changes. A recording object
// takes the place of the system, so the tests see which window, id, modifiers and key the manager
// asks for; it is detached from the manager before the test ends. The store tests share one
// settings entry, 4097, and write it, directly or through Apply, before they read it back.
TEST(HotKeySettingText, ParsesWholeValuesOnly)
{
    struct Case {
        const wchar_t* text;
        std::optional<Value> value;
    };
    // In "1_0_82_2" the leading 1 makes the record active, 82 is the key R and 2 is Ctrl. A key of
    // 255 and modifiers of 15 still pass, while 256, 16 and a leading 2 are refused. Whitespace
    // around the text is dropped, but a space inside it, a sign, an empty part or a fifth number
    // spoils the whole text.
    const Case cases[] = {
        {L"1_0_82_2", Value{true, false, 82, 2}},
        {L"0_1_83_4", Value{false, true, 83, 4}},
        {L" 1_0_122_0\r\n", Value{true, false, 122, 0}},
        {L"0_0_0_0", Value{}},
        {L"1_0_255_15", Value{true, false, 255, 15}},
        {L"", std::nullopt},
        {L"1_0_82", std::nullopt},
        {L"1_0_82_2_7", std::nullopt},
        {L"1_0_82_2x", std::nullopt},
        {L"1__82_2", std::nullopt},
        {L"1_0_-82_2", std::nullopt},
        {L"1_0_+82_2", std::nullopt},
        {L"2_0_82_2", std::nullopt},
        {L"1_0_256_2", std::nullopt},
        {L"1_0_82_16", std::nullopt},
        {L"1_0_99999999999999999999_2", std::nullopt},
        {L"1 _0_82_2", std::nullopt},
        {L"1,0,82,2", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hot_key_setting::Parse(c.text), c.value) << std::wstring(c.text).size();
    // Format must give exactly the text that Parse accepts above, so that a saved key reads back
    // as the same value.
    EXPECT_EQ(hot_key_setting::Format(Value{true, false, 82, 2}), L"1_0_82_2");
    EXPECT_EQ(hot_key_setting::Format(Value{false, true, 83, 4}), L"0_1_83_4");
}

// Three encodings of the same modifiers meet here. The control has Shift 1, Ctrl 2, Alt 4 and
// extended 8; the system has Alt 1, Ctrl 2 and Shift 4; the record has its own bits. Mixing up the
// first two would go unnoticed for Ctrl and for all three together, so the rows with Shift or Alt
// alone matter most.
TEST(HotKeyRecords, ControlFlagsMapToModifiersBothWays)
{
    struct Case {
        int32_t controlFlags;
        int32_t recordFlags;
        uint32_t systemModifiers;
    };
    const Case cases[] = {
        {0, 0, 0},
        {1, CHotKeyItem::kShift, 4},
        {2, CHotKeyItem::kCtrl, 2},
        {4, CHotKeyItem::kAlt, 1},
        {8, CHotKeyItem::kExtended, 0},
        {7, CHotKeyItem::kCtrl | CHotKeyItem::kAlt | CHotKeyItem::kShift, 7},
    };
    for (const Case& c : cases) {
        CHotKeyItem item;
        item.Reset(4097);
        // Switched on before the key is set, because setting the key must replace the modifier
        // bits and leave this flag standing. The comparison of record flags masks it out.
        item.SetActive(true);
        item.SetKeyFromHotKeyCtrl('S', c.controlFlags);
        EXPECT_EQ(item.flags & ~CHotKeyItem::kActive, c.recordFlags) << c.controlFlags;
        EXPECT_TRUE(item.IsActive()) << "the key leaves the other flags";
        EXPECT_EQ(item.SystemModifiers(), c.systemModifiers) << c.controlFlags;
        int32_t key = 0;
        // Starts at -1, which no row expects, so a call that leaves the flags unwritten fails even
        // in the row that expects 0.
        int32_t flags = -1;
        item.GetHotKeyCtrlValue(key, flags);
        EXPECT_EQ(key, 'S');
        EXPECT_EQ(flags, c.controlFlags);
    }
}

// SetEnabled carries the wish for a system-wide key, but Alt without Ctrl overrules a wish for a
// local one. Alt+S with the wish false stays system wide, while Ctrl+Alt+S follows the wish and
// becomes local.
TEST(HotKeyRecords, AltWithoutCtrlStaysSystemWide)
{
    struct Case {
        int32_t controlFlags; // Shift 1, Ctrl 2, Alt 4
        bool wish;
        bool systemWide;
    };
    const Case cases[] = {
        {4, false, true},      // Alt+S
        {4 | 1, false, true},  // Alt+Shift+S
        {4 | 2, false, false}, // Ctrl+Alt+S
        {2, false, false},     // Ctrl+S
        {0, false, false},     // S
        {1, false, false},     // Shift+S
        {2, true, true},
        {0, true, true},
    };
    for (const Case& c : cases) {
        CHotKeyItem item;
        item.Reset(4097);
        item.SetKeyFromHotKeyCtrl('S', c.controlFlags);
        // The flag is set beforehand, so a row that expects false proves that SetEnabled cleared
        // it and not merely that it was never set.
        item.flags |= CHotKeyItem::kSystemWide;
        item.SetEnabled(c.wish);
        EXPECT_EQ((item.flags & CHotKeyItem::kSystemWide) != 0, c.systemWide) << c.controlFlags << " " << c.wish;
    }
}

// Records what the manager registers with the system.
class RecordingSystemKeys : public ISystemHotKeys {
public:
    // The defaulted comparison covers all four members, so one expectation checks the window along
    // with the id, modifiers and key.
    struct Registration {
        wnd::TargetId window;
        int32_t id;
        uint32_t modifiers;
        int32_t key;
        bool operator==(const Registration&) const = default;
    };
    // The request is noted before the answer is given, so refused registrations are in the list
    // too and its size counts attempts.
    bool Register(wnd::TargetId window, int32_t id, uint32_t modifiers, int32_t key) override
    {
        registered.push_back({window, id, modifiers, key});
        return accept;
    }
    void Unregister(int32_t id) override { unregistered.push_back(id); }

    // The answer to later Register calls; false plays a system that refuses the key.
    bool accept = true;
    std::vector<Registration> registered;
    std::vector<int32_t> unregistered;
};

// Builds an active record from control flags. SetEnabled has to follow SetKeyFromHotKeyCtrl,
// because the Alt rule looks at the modifiers: flags 4 with systemWide false still give a
// system-wide record, as the first registration below shows. The default target 7 is an arbitrary
// window id, chosen apart from the main window's 99.
CHotKeyItem Record(int32_t id, int32_t controlFlags, int32_t key, bool systemWide, wnd::TargetId target = 7)
{
    CHotKeyItem item;
    item.Reset(id);
    item.Init(false, false, false, false, key, target, 0x111, 32820, 0);
    item.SetKeyFromHotKeyCtrl(key, controlFlags);
    item.SetActive(true);
    item.SetEnabled(systemWide);
    return item;
}

TEST(HotKeyRecords, SystemWideRecordsRegisterWithTheirWindowAndUnregisterOnRemoval)
{
    RecordingSystemKeys keys;
    CHotKeyMgr manager;
    manager.SetSystemHotKeys(&keys);

    // Before the main window is up the target is the registration window.
    ASSERT_EQ(manager.AddItem(Record(4097, 4, 'S', false)), 0);
    ASSERT_EQ(keys.registered.size(), 1u);
    // Alt is 4 in the control's flags and 1 in the system's, so a record built with 4 must
    // register with modifiers 1.
    EXPECT_EQ(keys.registered[0], (RecordingSystemKeys::Registration{7, 4097, 1, 'S'}));
    EXPECT_TRUE(manager.FindItem(4097)->flags & CHotKeyItem::kRegistered);
    EXPECT_FALSE(manager.PreTranslateKeyDown('S', false, true, false)) << "a registered key is not local";

    // A local record registers nothing; with the main window noted, window 0 is it.
    manager.SetMainWindow(99);
    ASSERT_EQ(manager.AddItem(Record(4098, 0, 122, false)), 0);
    EXPECT_EQ(keys.registered.size(), 1u);
    // ChangeItem edits the record through the callback and then brings the registration in line
    // with it, so no separate call is needed to register the key.
    ASSERT_TRUE(manager.ChangeItem(4098, [](CHotKeyItem& item) { item.SetEnabled(true); }));
    ASSERT_EQ(keys.registered.size(), 2u);
    // The record still names window 7, yet 99 is registered, since a main window is now known.
    // Modifiers 0 with key 122 is a plain F11.
    EXPECT_EQ(keys.registered[1], (RecordingSystemKeys::Registration{99, 4098, 0, 122}));

    // Switching a key off unregisters it; refused registrations leave it local.
    ASSERT_TRUE(manager.ChangeItem(4098, [](CHotKeyItem& item) { item.SetActive(false); }));
    EXPECT_EQ(keys.unregistered, (std::vector<int32_t>{4098}));
    // Refusal does not make AddItem fail: it still returns 0 and the record is kept, just without
    // the registered flag.
    keys.accept = false;
    ASSERT_EQ(manager.AddItem(Record(4099, 2 | 4, 'Q', true)), 0);
    EXPECT_FALSE(manager.FindItem(4099)->flags & CHotKeyItem::kRegistered);
    EXPECT_FALSE(manager.ChangeItem(4100, [](CHotKeyItem&) {}));

    manager.RemoveItem(4097);
    EXPECT_EQ(keys.unregistered, (std::vector<int32_t>{4098, 4097}));
    manager.RemoveAll();
    // Key 4098 was released when it was switched off and 4099 was never granted, so RemoveAll
    // finds nothing more to release.
    EXPECT_EQ(keys.unregistered, (std::vector<int32_t>{4098, 4097})) << "only registered keys are released";
    manager.SetSystemHotKeys(nullptr);
}

// The helpers reach the same process-wide settings object that SetUpItem reads and Apply writes.
// An entry is addressed by the hot-key setting together with the record's id.
class HotKeySettingStore : public ::testing::Test {
protected:
    static void SetUpTestSuite() { device_tree_env::StartSession(L"hotkeys"); }
    // A failed write ends this helper and not the calling test, because a fatal assertion just
    // returns from the function it stands in.
    static void Store(int32_t id, const std::wstring& text)
    {
        ASSERT_TRUE(CStaticObject<CConfigPelquinINI>::GetInstance()->WriteIniStrEx(INI_ID_HOTKEY, id, text));
    }
    static std::wstring Stored(int32_t id)
    {
        return CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniStrEx(INI_ID_HOTKEY, id);
    }
};

// SetUpItem starts from the given defaults and takes over the stored text only if all of it
// parses. "1_0_83" lacks its modifiers, so neither its active flag nor its key 83 may leak in, and
// the record stays an inactive Ctrl+R.
TEST_F(HotKeySettingStore, AStoredCtrlRRestoresAnActiveLocalKeyAndBadTextKeepsTheDefaults)
{
    struct Case {
        const wchar_t* stored;
        bool active;
        int32_t key;
        int32_t flags;
    };
    // Defaults: inactive Ctrl+R.
    const Case cases[] = {
        {L"1_0_82_2", true, 'R', CHotKeyItem::kCtrl},
        {L"1_0_83_1", true, 'S', CHotKeyItem::kShift},
        {L"1_0_83", false, 'R', CHotKeyItem::kCtrl},
        {L"junk", false, 'R', CHotKeyItem::kCtrl},
        {L"1_0_82_2_1", false, 'R', CHotKeyItem::kCtrl},
    };
    for (const Case& c : cases) {
        Store(4097, c.stored);
        // Each row needs a new manager, since SetUpItem returns -1 for an id the manager already
        // holds.
        CHotKeyMgr manager;
        CHotKeyItem item;
        item.Reset(4097);
        item.Init(true, false, false, false, 'R', 7, 0x111, 32820, 0);
        ASSERT_EQ(manager.SetUpItem(item), 0);
        const auto stored = manager.FindItem(4097);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->IsActive(), c.active) << std::wstring(c.stored).size();
        EXPECT_EQ(stored->virtualKey, c.key);
        EXPECT_EQ(stored->flags & (CHotKeyItem::kCtrl | CHotKeyItem::kAlt | CHotKeyItem::kShift), c.flags);
        EXPECT_FALSE(stored->flags & CHotKeyItem::kSystemWide);
        EXPECT_EQ(Stored(4097), c.stored) << "reading never rewrites the entry";
        EXPECT_EQ(manager.SetUpItem(item), -1);
    }
    // The restored Ctrl+R takes Ctrl+R and not Ctrl+Shift+R.
    Store(4097, L"1_0_82_2");
    CHotKeyMgr manager;
    CHotKeyItem item;
    item.Reset(4097);
    item.Init(true, false, false, false, 'R', wnd::kNoTarget, 0x111, 32820, 0);
    manager.SetUpItem(item);
    EXPECT_TRUE(manager.PreTranslateKeyDown('R', true, false, false));
    EXPECT_FALSE(manager.PreTranslateKeyDown('R', true, false, true));
}

TEST_F(HotKeySettingStore, TheSettingWindowStoresItsChoiceAndKeepsAltSSystemWide)
{
    RecordingSystemKeys keys;
    CHotKeyMgr manager;
    manager.SetSystemHotKeys(&keys);
    CHotKeyItem item = Record(hot_key_set_rules::kSnapshotHotKey, 2, 'R', false);
    // Record switches its item on, so this puts the window's starting point back to an inactive
    // Ctrl+R, which has no registration to release later.
    item.SetActive(false);
    ASSERT_EQ(manager.AddItem(item), 0);

    const hot_key_set_rules::Shown shown = hot_key_set_rules::Initial(manager.FindItem(4097));
    EXPECT_FALSE(shown.checked);
    EXPECT_FALSE(shown.controlEnabled);
    // The key of an inactive record is still shown, as R with the control's Ctrl flag 2, although
    // the control cannot be used.
    EXPECT_EQ(shown.value, (hot_key_set_rules::ControlValue{'R', 2}));
    EXPECT_FALSE(hot_key_set_rules::Initial(std::nullopt).checked);

    // Alt+S, asked for as a local key.
    ASSERT_TRUE(hot_key_set_rules::Apply(manager, true, {'S', 4}));
    // The second number stays 0 although the record becomes system wide. The Alt rule acts on the
    // record and leaves the stored choice as it was asked for.
    EXPECT_EQ(Stored(4097), L"1_0_83_4");
    const auto stored = manager.FindItem(4097);
    EXPECT_TRUE(stored->IsActive());
    EXPECT_TRUE(stored->flags & CHotKeyItem::kSystemWide);
    EXPECT_TRUE(stored->flags & CHotKeyItem::kRegistered);
    ASSERT_FALSE(keys.registered.empty());
    EXPECT_EQ(keys.registered.back(), (RecordingSystemKeys::Registration{7, 4097, 1, 'S'}));

    // Ctrl+Shift+R becomes local again; an empty control changes nothing.
    ASSERT_TRUE(hot_key_set_rules::Apply(manager, true, {'R', 3}));
    EXPECT_EQ(Stored(4097), L"1_0_82_3");
    EXPECT_FALSE(manager.FindItem(4097)->flags & CHotKeyItem::kSystemWide);
    // Changing to a local key must give Alt+S back to the system, and must do so once.
    EXPECT_EQ(keys.unregistered, (std::vector<int32_t>{4097}));
    EXPECT_FALSE(hot_key_set_rules::Apply(manager, false, {}));
    EXPECT_EQ(Stored(4097), L"1_0_82_3");
    manager.RemoveAll();
    manager.SetSystemHotKeys(nullptr);
}

TEST(HotKeySetRules, KeyPressesInTheControl)
{
    using hot_key_set_rules::ControlValue;
    struct Case {
        int code;
        bool ctrl, alt, shift;
        // No value means the press is not taken, as with Home or Ctrl+Backspace. Backspace alone
        // gives an empty value instead, whose text is empty.
        std::optional<ControlValue> value;
        const wchar_t* text;
    };
    // A lower-case r becomes R, and Ctrl 2 with Shift 1 makes 3. Ctrl pressed by itself gives key
    // 0 with flags 2, shown as an unfinished "Ctrl+".
    const Case cases[] = {
        {'S', false, true, false, ControlValue{'S', 4}, L"Alt+S"},
        {'r', true, false, true, ControlValue{'R', 3}, L"Ctrl+Shift+R"},
        {WXK_F5, false, false, false, ControlValue{116, 0}, L"F5"},
        {WXK_CONTROL, true, false, false, ControlValue{0, 2}, L"Ctrl+"},
        {WXK_BACK, false, false, false, ControlValue{}, L""},
        {WXK_BACK, true, false, false, std::nullopt, nullptr},
        {WXK_HOME, false, false, false, std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        const auto value = hot_key_set_rules::ValueOfKeyPress(c.code, c.ctrl, c.alt, c.shift);
        EXPECT_EQ(value, c.value) << c.code;
        if (value && c.text) {
            EXPECT_EQ(hot_key_set_rules::TextOf(*value), c.text) << c.code;
        }
    }
}

TEST(HotKeyGrabs, KeysAndMasksOfTheDisplayGrabs)
{
    using namespace platform::x11;
    // The X protocol's key symbols and modifier bits (Shift 1, Lock 2,
    // Control 4, Mod1 8, Mod2 16).
    const std::pair<int32_t, unsigned long> symbols[] = {
        {'A', 0x61},    {'S', 0x73},   {'0', 0x30}, {112, 0xFFBE}, {122, 0xFFC8}, {135, 0xFFD5},
        {0x20, 0x20},   {0x2E, 0xFFFF}, {0, 0},     {0xA0, 0},     {136, 0}};
    // Letters map to their lower-case symbols, and function keys count up from F1: 122 is ten past
    // 112, and 0xFFBE plus ten is 0xFFC8. A result of 0 means the key has no symbol, as for 136,
    // one past F24.
    for (const auto& [vk, symbol] : symbols)
        EXPECT_EQ(KeySymOfVirtualKey(vk), symbol) << vk;
    EXPECT_EQ(MaskOfModifiers(kModAlt), 8u);
    EXPECT_EQ(MaskOfModifiers(kModAlt | kModCtrl | kModShift), 8u | 4u | 1u);
    // Lock and NumLock must not hide the key: one grab for each of their states.
    EXPECT_EQ(GrabMasks(8, 16), (std::vector<unsigned>{8, 8 | 2, 8 | 16, 8 | 16 | 2}));
    // Without a NumLock mask only Lock can vary, so two grabs are enough and no mask is listed
    // twice.
    EXPECT_EQ(GrabMasks(0, 0), (std::vector<unsigned>{0, 2}));
}

} // namespace
