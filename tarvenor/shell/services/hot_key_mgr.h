#pragma once
// The program's hot keys: records that say which key with which modifiers
// posts which numbered message to which window, kept by one manager. Local
// hot keys are recognised by the application's key filter while the program
// has the focus; system-wide ones are registered with the display
// (ISystemHotKeys) and come back as the main window's WM_HOTKEY. A stored
// key lives in setting 122 as "active_systemwide_key_controlflags".
#include "base/mutex_lock.h"
#include "controls/window/target_registry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

class ISystemHotKeys;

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
    // The window the system hot key is registered with; kNoTarget: the
    // main window, or the target before the main window is up.
    wnd::TargetId registrationWindow = wnd::kNoTarget;

    // Clears the record and gives it an id.
    void Reset(int32_t newId);
    // Modifiers, key and the message it posts.
    void Init(bool ctrl, bool alt, bool shift, bool extended, int32_t key, wnd::TargetId to, uint32_t msg,
              WPARAM w, LPARAM l);
    void SetActive(bool active);
    bool IsActive() const { return (flags & kActive) != 0; }
    // Key and modifiers from the hot-key control's value (flags: Shift 1,
    // Ctrl 2, Alt 4, extended 8), and back.
    void SetKeyFromHotKeyCtrl(int32_t key, int32_t controlFlags);
    void GetHotKeyCtrlValue(int32_t& key, int32_t& controlFlags) const;
    // The system-wide wish. A local key is seen by the application's key
    // filter only as a plain key press, which Alt without Ctrl is not: such
    // a key stays system-wide.
    void SetEnabled(bool systemWide);
    // Alt 1, Ctrl 2, Shift 4, as a system registration takes them.
    uint32_t SystemModifiers() const;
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
    // Stores a copy, registered with the system when it is active and
    // system-wide.
    int AddItem(const CHotKeyItem& item);
    std::optional<CHotKeyItem> FindItem(int32_t id);
    // Changes a stored record in place, then registers it again (as the
    // record's setters do); false when there is no such record.
    bool ChangeItem(int32_t id, const std::function<void(CHotKeyItem&)>& change);
    void RemoveItem(int32_t id);
    void RemoveAll();
    // The setting-up pattern: nothing when the id exists (-1); else the
    // stored key of setting 122 (active, key, system-wide) over the
    // defaults of the record, then AddItem.
    int SetUpItem(CHotKeyItem item);

    // Where system-wide keys go (not owned; null: nowhere, they stay local).
    // Records registered now are registered again with the new one.
    void SetSystemHotKeys(ISystemHotKeys* keys);
    // The main window, which registration window 0 stands for.
    void SetMainWindow(wnd::TargetId window);

    // Setting 122 of the id: true when it holds a whole, valid value (the
    // outputs are left alone otherwise).
    static bool LoadKeyFromIni(int32_t id, bool& active, bool& systemWide, int32_t& key, int32_t& controlFlags);
    static bool SaveKeyToIni(int32_t id, bool active, bool systemWide, int32_t key, int32_t controlFlags);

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
    // Unregisters when registered; registers when active and system-wide.
    void Register(CHotKeyItem& item);
    void Unregister(CHotKeyItem& item);

    CMutexLock m_lock;
    std::map<int32_t, CHotKeyItem> m_items;
    ISystemHotKeys* m_systemKeys = nullptr;
    wnd::TargetId m_mainWindow = wnd::kNoTarget;
};
