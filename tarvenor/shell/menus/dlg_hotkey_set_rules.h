#pragma once
// What the hot-key setting window decides, apart from its controls: what it
// shows for the snapshot hot key, what a key press puts into its hot-key
// control, and what OK changes and stores.
#include "tarvenor/shell/services/hot_key_mgr.h"

#include <cstdint>
#include <optional>
#include <string>

namespace hot_key_set_rules {

constexpr int32_t kSnapshotHotKey = 4097;

// The hot-key control's value: a virtual key and its flags (Shift 1, Ctrl 2,
// Alt 4, extended 8); all 0: empty.
struct ControlValue {
    int32_t key = 0;
    int32_t flags = 0;
    bool Empty() const { return key == 0 && flags == 0; }
    bool operator==(const ControlValue&) const = default;
};

struct Shown {
    bool checked = false;
    bool controlEnabled = false;
    ControlValue value;
};
// The record's key and whether it is active; unchecked, disabled and empty
// without a record.
Shown Initial(const std::optional<CHotKeyItem>& record);

// A key pressed in the control (a toolkit key code): the modifiers held and
// the key when it is one a hot key can use; Backspace and Delete without
// modifiers empty the control. nullopt: the value stays.
std::optional<ControlValue> ValueOfKeyPress(int wxKeyCode, bool ctrl, bool alt, bool shift);
// The control's text, "Ctrl+Shift+Alt+R" style.
std::wstring TextOf(const ControlValue& value);

// OK: with a key or flags in the control, the snapshot record takes them,
// the check box and the local wish (the Alt-without-Ctrl rule may keep it
// system-wide), and setting 122 stores (active, 0, key, flags). Returns
// whether anything was saved.
bool Apply(CHotKeyMgr& manager, bool checked, const ControlValue& value);

} // namespace hot_key_set_rules
