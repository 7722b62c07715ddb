// The hot-key records and their manager: ids, exact modifiers, key codes.
#include "tarvenor/shell/services/hot_key_mgr.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

namespace {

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
    EXPECT_TRUE(ctrlR.Matches('R', true, false, false));
    EXPECT_FALSE(ctrlR.Matches('R', true, false, true)); // Ctrl+Shift+R
    EXPECT_FALSE(ctrlR.Matches('R', false, false, false));
    EXPECT_FALSE(ctrlR.Matches('S', true, false, false));

    CHotKeyMgr manager;
    ctrlR.SetActive(false);
    manager.AddItem(ctrlR);
    EXPECT_FALSE(manager.PreTranslateKeyDown('R', true, false, false)) << "an inactive hot key takes no key";
}

TEST(HotKeys, ToolkitKeyCodesBecomeVirtualKeys)
{
    const std::pair<int, int32_t> rows[] = {{'r', 'R'}, {'R', 'R'},      {'7', '7'},  {WXK_F1, 112},
                                            {WXK_F11, 122}, {WXK_F24, 135}, {WXK_ESCAPE, 0}, {WXK_SHIFT, 0}};
    for (const auto& [key, virtualKey] : rows)
        EXPECT_EQ(CHotKeyMgr::VirtualKeyOf(key), virtualKey) << key;
}

} // namespace
