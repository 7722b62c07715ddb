#pragma once
// The program's hot keys: records that say which key with which modifiers
// posts which numbered message to which window, kept by one manager. Local
// hot keys are recognised by the application's key filter while the program
// has the focus; a record for the main window's WM_HOTKEY is looked up by id.
// Registering system-wide keys with the display server is not built yet:
// records asking for it stay local-only and unregistered.
#include "base/mutex_lock.h"
#include "controls/window/target_registry.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

struct CHotKeyItem {
    enum Flags : int32_t {
        kCtrl = 0x1,
        kAlt = 0x2,
        kShift = 0x4,
        kExtended = 0x8,
        kSystemWide = 0x10,
        kRegistered = 0x20,
        kActive = 0x40,
    };

    int32_t id = -1;
    int32_t flags = 0;
    int32_t virtualKey = 0; // the system's virtual-key code (F1 = 112, 'R' = 82)
    wnd::TargetId target = wnd::kNoTarget;
    uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;

    // Clears the record and gives it an id.
    void Reset(int32_t newId);
    // Modifiers, key and the message it posts.
    void Init(bool ctrl, bool alt, bool shift, bool extended, int32_t key, wnd::TargetId to, uint32_t msg,
              WPARAM w, LPARAM l);
    void SetActive(bool active);
    bool IsActive() const { return (flags & kActive) != 0; }
    // The key with exactly these modifiers.
    bool Matches(int32_t key, bool ctrl, bool alt, bool shift) const;
    // "Ctrl+Shift+Alt+" (those held) and the key's name; empty without key
    // and modifiers.
    std::wstring GetKeyText() const;
};

class CHotKeyMgr {
public:
    static CHotKeyMgr* GetInstance();

    // -1 when a record with the same id exists (nothing changes), else 0.
    int AddItem(const CHotKeyItem& item);
    std::optional<CHotKeyItem> FindItem(int32_t id);
    void RemoveItem(int32_t id);
    void RemoveAll();

    // A key pressed in the program: the first active, local record that
    // matches posts its message; true when one did (the key is consumed).
    bool PreTranslateKeyDown(int32_t virtualKey, bool ctrl, bool alt, bool shift);
    // The system reported hot key id: posts its record's message; false
    // when there is no such record or the post failed.
    bool PostItem(int32_t id);

    // The key text of an active record, else empty.
    std::wstring GetKeyTextById(int32_t id);
    // caption, then a tab and the key text when the hot key has one.
    std::wstring GetMenuText(const std::wstring& caption, int32_t id);
    // The same with the caption from a language text id.
    std::wstring GetMenuTextById(int textId, int32_t id);

    // The virtual-key code of a toolkit key code (letters, digits, F1..F24);
    // 0 for keys no hot key uses.
    static int32_t VirtualKeyOf(int wxKeyCode);

private:
    CMutexLock m_lock;
    std::map<int32_t, CHotKeyItem> m_items;
};
