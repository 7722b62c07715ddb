// The hot-key setting window's rules.
#include "tarvenor/shell/menus/dlg_hotkey_set_rules.h"

#include "tarvenor/shell/services/hot_key_setting.h"

#include <wx/defs.h>

namespace hot_key_set_rules {

// Without a record the defaults of Shown stand. Otherwise the key field is enabled only for an
// active hot key, the same link the check box keeps later.
Shown Initial(const std::optional<CHotKeyItem>& record)
{
    Shown shown;
    if (!record)
        return shown;
    record->GetHotKeyCtrlValue(shown.value.key, shown.value.flags);
    shown.checked = record->IsActive();
    shown.controlEnabled = shown.checked;
    return shown;
}

std::optional<ControlValue> ValueOfKeyPress(int wxKeyCode, bool ctrl, bool alt, bool shift)
{
    using namespace hot_key_setting;
    // Backspace or Delete alone empties the field; with a modifier, as in Ctrl+Delete, the press
    // goes on as an ordinary key.
    if ((wxKeyCode == WXK_BACK || wxKeyCode == WXK_DELETE) && !ctrl && !alt && !shift)
        return ControlValue{};
    const int32_t flags = (ctrl ? kControlCtrl : 0) | (alt ? kControlAlt : 0) | (shift ? kControlShift : 0);
    const int32_t key = CHotKeyMgr::VirtualKeyOf(wxKeyCode);
    const bool modifierKey = wxKeyCode == WXK_CONTROL || wxKeyCode == WXK_ALT || wxKeyCode == WXK_SHIFT;
    // A key without a virtual key code gives nullopt, but a modifier key passes even with key 0.
    if (key == 0 && !modifierKey)
        return std::nullopt;
    return ControlValue{key, flags};
}

std::wstring TextOf(const ControlValue& value)
{
    CHotKeyItem item;
    item.SetKeyFromHotKeyCtrl(value.key, value.flags);
    return item.GetKeyText();
}

// An empty value returns false before anything changes. Otherwise the manager's item is changed
// first, then the same values are saved, and the result of saving is returned.
bool Apply(CHotKeyMgr& manager, bool checked, const ControlValue& value)
{
    if (value.Empty())
        return false;
    manager.ChangeItem(kSnapshotHotKey, [&](CHotKeyItem& item) {
        item.SetKeyFromHotKeyCtrl(value.key, value.flags);
        item.SetActive(checked);
        item.SetEnabled(false);
    });
    return CHotKeyMgr::SaveKeyToIni(kSnapshotHotKey, checked, false, value.key, value.flags);
}

} // namespace hot_key_set_rules
