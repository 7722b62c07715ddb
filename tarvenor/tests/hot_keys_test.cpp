// The hot-key records and their manager: ids, exact modifiers, key codes.
#include "tarvenor/shell/services/hot_key_mgr.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

namespace {

// Builds active records with Item and checks how they and their manager answer key presses, id
// lookups and menu captions. Neither the settings store nor system registration is set up, so the
// keys here are matched locally. Keys are given as virtual keys, for example 122 for F11, and
// toolkit codes are turned into them by VirtualKeyOf.
CHotKeyItem Item(int32_t id, bool ctrl, bool alt, bool shift, int32_t key)
{
    CHotKeyItem item;
    item.Reset(id);
    item.Init(ctrl, alt, shift, false, key, wnd::kNoTarget, 0x111, 33307, 0);
    item.SetActive(true);
    return item;
}

TEST(HotKeys, ASecondRecordWithTheSameIdChangesNothing)
{
    CHotKeyMgr manager;
    ASSERT_EQ(manager.AddItem(Item(4098, false, false, false, 122)), 0);
    // The second record differs in both key and modifiers, so the checks below would notice if
    // either had replaced the first record's.
    EXPECT_EQ(manager.AddItem(Item(4098, true, false, false, 82)), -1);
    const auto stored = manager.FindItem(4098);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->virtualKey, 122);
    EXPECT_FALSE(stored->flags & CHotKeyItem::kCtrl);
    EXPECT_FALSE(manager.FindItem(-1).has_value());
    manager.RemoveAll();
    EXPECT_FALSE(manager.FindItem(4098).has_value());
}

TEST(HotKeys, KeysMatchWithExactlyTheirModifiersAndOnlyWhileActive)
{
    CHotKeyItem ctrlR = Item(4097, true, false, false, 'R');
    // The flags after the key are Ctrl, Alt and Shift. A modifier too many fails just like one too
    // few.
    EXPECT_TRUE(ctrlR.Matches('R', true, false, false));
    EXPECT_FALSE(ctrlR.Matches('R', true, false, true)); // Ctrl+Shift+R
    EXPECT_FALSE(ctrlR.Matches('R', false, false, false));
    EXPECT_FALSE(ctrlR.Matches('S', true, false, false));

    CHotKeyMgr manager;
    // The same press matched above, so being inactive is the one reason left for the manager to
    // refuse it.
    ctrlR.SetActive(false);
    manager.AddItem(ctrlR);
    EXPECT_FALSE(manager.PreTranslateKeyDown('R', true, false, false)) << "an inactive hot key takes no key";
}

TEST(HotKeys, ToolkitKeyCodesBecomeVirtualKeys)
{
    // Letters lose their case, digits keep their code and F1 to F24 become 112 to 135. Escape and
    // a bare Shift give 0, meaning no hot key.
    const std::pair<int, int32_t> rows[] = {{'r', 'R'}, {'R', 'R'},      {'7', '7'},  {WXK_F1, 112},
                                            {WXK_F11, 122}, {WXK_F24, 135}, {WXK_ESCAPE, 0}, {WXK_SHIFT, 0}};
    for (const auto& [key, virtualKey] : rows)
        EXPECT_EQ(CHotKeyMgr::VirtualKeyOf(key), virtualKey) << key;
}

TEST(HotKeys, KeyTextsNameTheModifiersInOrderThenTheKey)
{
    struct Case {
        bool ctrl, alt, shift;
        int32_t key;
        const wchar_t* text;
    };
    // The text puts Shift before Alt, although the fields and Item's arguments have Alt first.
    const Case cases[] = {
        {false, false, false, 0, L""},
        {false, false, false, 122, L"F11"},
        {true, false, false, 112, L"Ctrl+F1"},
        {true, false, false, 'R', L"Ctrl+R"},
        {true, true, true, '1', L"Ctrl+Shift+Alt+1"},
        {false, true, false, 'S', L"Alt+S"},
        {false, false, true, 0, L"Shift+"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Item(4097, c.ctrl, c.alt, c.shift, c.key).GetKeyText(), c.text) << c.key;
}

TEST(HotKeys, MenuCaptionsCarryTheKeyOfAnActiveRecordOnly)
{
    CHotKeyMgr manager;
    ASSERT_EQ(manager.AddItem(Item(4098, false, false, false, 122)), 0);
    CHotKeyItem inactive = Item(4097, true, false, false, 'R');
    inactive.SetActive(false);
    ASSERT_EQ(manager.AddItem(inactive), 0);

    EXPECT_EQ(manager.GetKeyTextById(4098), L"F11");
    // A tab parts caption and key. Without an active record the caption comes back unchanged, with
    // no tab.
    EXPECT_EQ(manager.GetMenuText(L"Full screen", 4098), L"Full screen\tF11");
    EXPECT_EQ(manager.GetMenuText(L"Snapshot", 4097), L"Snapshot");
    EXPECT_EQ(manager.GetMenuText(L"Video", 4100), L"Video") << "no record";
    EXPECT_EQ(manager.GetMenuText(L"", 4098), L"\tF11");
}

} // namespace
