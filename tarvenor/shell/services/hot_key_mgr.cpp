// The program's hot-key records and their manager.
#include "tarvenor/shell/services/hot_key_mgr.h"

#include "controls/window/messaging.h"
#include "controls/base/language.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "tarvenor/shell/services/hot_key_setting.h"
#include "tarvenor/shell/services/system_hot_keys.h"

#include <wx/defs.h>

namespace {

// Keeps hot-key records in a map by id and posts their messages along two paths. A record the
// system has registered is answered by PostItem with the id the system reports; an active record
// without a registration is matched in PreTranslateKeyDown against the pressed key. The
// kRegistered flag separates the two, so it has to agree with what the system holds: stored
// records are unregistered before they are changed or erased and registered again afterwards,
// under m_lock. Messages are posted from copies, after the lock is released.
constexpr int32_t kFirstFunctionKey = 0x70; // F1
constexpr int kFunctionKeys = 24;

} // namespace

// Assigning a fresh record clears the target, the registration window and all flags, kRegistered
// included, without telling the system. On a stored record it therefore belongs inside ChangeItem,
// which unregisters first.
void CHotKeyItem::Reset(int32_t newId)
{
    *this = CHotKeyItem();
    id = newId;
}

void CHotKeyItem::Init(bool ctrl, bool alt, bool shift, bool extended, int32_t key, wnd::TargetId to,
                       uint32_t msg, WPARAM w, LPARAM l)
{
    // Just the four modifier bits are replaced; the active, system-wide and registered bits
    // survive, so Init does not switch a record on or off.
    flags &= ~(kCtrl | kAlt | kShift | kExtended);
    flags |= (ctrl ? kCtrl : 0) | (alt ? kAlt : 0) | (shift ? kShift : 0) | (extended ? kExtended : 0);
    virtualKey = key;
    target = to;
    message = msg;
    wParam = w;
    lParam = l;
}

void CHotKeyItem::SetActive(bool active)
{
    if (active)
        flags |= kActive;
    else
        flags &= ~kActive;
}

void CHotKeyItem::SetKeyFromHotKeyCtrl(int32_t key, int32_t controlFlags)
{
    using namespace hot_key_setting;
    virtualKey = key;
    flags &= ~(kCtrl | kAlt | kShift | kExtended);
    // The control numbers its bits differently from the record, so they are mapped one by one.
    // Control flags 6 (Ctrl 2 + Alt 4) become record flags 3 (kCtrl 1 + kAlt 2); copied raw, a
    // control Shift (1) would turn into kCtrl.
    flags |= ((controlFlags & kControlCtrl) ? kCtrl : 0) | ((controlFlags & kControlAlt) ? kAlt : 0) |
             ((controlFlags & kControlShift) ? kShift : 0) | ((controlFlags & kControlExtended) ? kExtended : 0);
}

void CHotKeyItem::GetHotKeyCtrlValue(int32_t& key, int32_t& controlFlags) const
{
    using namespace hot_key_setting;
    key = virtualKey;
    controlFlags = ((flags & kCtrl) ? kControlCtrl : 0) | ((flags & kAlt) ? kControlAlt : 0) |
                   ((flags & kShift) ? kControlShift : 0) | ((flags & kExtended) ? kControlExtended : 0);
}

void CHotKeyItem::SetEnabled(bool systemWide)
{
    // Reads the modifiers already in the record, so it must run after the key is set; SetUpItem
    // keeps that order. Alt+R with systemWide false still gets kSystemWide, while Ctrl+Alt+R stays
    // local.
    const bool altWithoutCtrl = (flags & kAlt) && !(flags & kCtrl);
    if (systemWide || altWithoutCtrl)
        flags |= kSystemWide;
    else
        flags &= ~kSystemWide;
}

uint32_t CHotKeyItem::SystemModifiers() const
{
    // Ctrl and Alt trade places against the record's own bits: Ctrl alone is 1 in flags and 2
    // here. kExtended has no counterpart and is dropped.
    return ((flags & kAlt) ? 1u : 0u) | ((flags & kCtrl) ? 2u : 0u) | ((flags & kShift) ? 4u : 0u);
}

bool CHotKeyItem::Matches(int32_t key, bool ctrl, bool alt, bool shift) const
{
    // Key 0 is refused first, because a record without a key also holds 0 and would otherwise
    // match every key that VirtualKeyOf does not know. The extended bit is not compared.
    return key != 0 && key == virtualKey && ctrl == ((flags & kCtrl) != 0) && alt == ((flags & kAlt) != 0) &&
           shift == ((flags & kShift) != 0);
}

std::wstring CHotKeyItem::GetKeyText() const
{
    const int32_t modifiers = flags & (kCtrl | kAlt | kShift);
    if (virtualKey == 0 && modifiers == 0)
        return {};
    std::wstring text;
    if (flags & kCtrl)
        text += L"Ctrl+";
    if (flags & kShift)
        text += L"Shift+";
    if (flags & kAlt)
        text += L"Alt+";
    // Letters and digits have their own character as key code. Function keys count from F1: 0x74
    // gives 0x74 - 0x70 + 1 = 5, so with Ctrl held the text is "Ctrl+F5".
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        text += static_cast<wchar_t>(virtualKey);
    else if (virtualKey >= kFirstFunctionKey && virtualKey < kFirstFunctionKey + kFunctionKeys)
        text += L"F" + std::to_wstring(virtualKey - kFirstFunctionKey + 1);
    return text;
}

CHotKeyMgr* CHotKeyMgr::GetInstance()
{
    static CHotKeyMgr manager;
    return &manager;
}

// Callers hold m_lock. The flag is cleared even when there is no system interface, so afterwards
// the record counts as local.
void CHotKeyMgr::Unregister(CHotKeyItem& item)
{
    if ((item.flags & CHotKeyItem::kRegistered) && m_systemKeys)
        m_systemKeys->Unregister(item.id);
    item.flags &= ~CHotKeyItem::kRegistered;
}

void CHotKeyMgr::Register(CHotKeyItem& item)
{
    // Dropping the old registration first makes a repeated call harmless and leaves the flag clear
    // on each early return below.
    Unregister(item);
    const bool wanted = item.IsActive() && (item.flags & CHotKeyItem::kSystemWide);
    if (!wanted || !m_systemKeys || item.id == -1)
        return;
    wnd::TargetId window = item.registrationWindow;
    // The record's own window comes first, then the main window, then the message target.
    if (window == wnd::kNoTarget)
        window = m_mainWindow != wnd::kNoTarget ? m_mainWindow : item.target;
    // The flag is set only on success. When the system refuses the key, an active record stays
    // without it and PreTranslateKeyDown still serves the key while the program has the focus.
    if (m_systemKeys->Register(window, item.id, item.SystemModifiers(), item.virtualKey))
        item.flags |= CHotKeyItem::kRegistered;
}

int CHotKeyMgr::AddItem(const CHotKeyItem& item)
{
    CAutoLock guard(&m_lock);
    // Id -1 is exempt from the duplicate test: such a record is neither registered nor found by
    // FindItem, but the key filter still sees it, and a second one replaces the first.
    if (item.id != -1 && m_items.count(item.id))
        return -1;
    CHotKeyItem stored = item;
    stored.flags &= ~CHotKeyItem::kRegistered; // a copy holds no registration of its own
    // Registered before it is stored, so that the map's copy carries the resulting kRegistered
    // flag.
    Register(stored);
    m_items[item.id] = stored;
    return 0;
}

bool CHotKeyMgr::ChangeItem(int32_t id, const std::function<void(CHotKeyItem&)>& change)
{
    CAutoLock guard(&m_lock);
    const auto it = m_items.find(id);
    if (id == -1 || it == m_items.end())
        return false;
    // Unregistering needs the old id and flag, so it comes before the callback. The callback runs
    // with m_lock held and should stay short.
    Unregister(it->second);
    change(it->second);
    // The callback may have reset the record or given it another id; the map key and the record's
    // id must agree, since the system reports and releases keys by that id.
    it->second.id = id;
    Register(it->second);
    return true;
}

int CHotKeyMgr::SetUpItem(CHotKeyItem item)
{
    // Saves reading the setting for a known id; AddItem tests again under the lock, so a record
    // added in between still gives -1.
    if (FindItem(item.id))
        return -1;
    bool active = false;
    bool systemWide = false;
    int32_t key = 0;
    int32_t controlFlags = 0;
    if (LoadKeyFromIni(item.id, active, systemWide, key, controlFlags)) {
        item.SetActive(active);
        item.SetKeyFromHotKeyCtrl(key, controlFlags);
        // After the key, because SetEnabled looks at the modifiers just loaded.
        item.SetEnabled(systemWide);
    }
    return AddItem(item);
}

void CHotKeyMgr::SetSystemHotKeys(ISystemHotKeys* keys)
{
    CAutoLock guard(&m_lock);
    // The old interface is still called here, so it must be alive: its owner passes null before
    // destroying it.
    for (auto& [id, item] : m_items)
        Unregister(item);
    m_systemKeys = keys;
    for (auto& [id, item] : m_items)
        Register(item);
}

void CHotKeyMgr::SetMainWindow(wnd::TargetId window)
{
    CAutoLock guard(&m_lock);
    // Used by later registrations only; keys registered already stay with their window until they
    // are registered again.
    m_mainWindow = window;
}

bool CHotKeyMgr::LoadKeyFromIni(int32_t id, bool& active, bool& systemWide, int32_t& key, int32_t& controlFlags)
{
    const std::wstring text = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniStrEx(INI_ID_HOTKEY, id);
    const std::optional<hot_key_setting::Value> value = hot_key_setting::Parse(text);
    if (!value)
        return false;
    active = value->active;
    systemWide = value->systemWide;
    key = value->virtualKey;
    controlFlags = value->controlFlags;
    return true;
}

bool CHotKeyMgr::SaveKeyToIni(int32_t id, bool active, bool systemWide, int32_t key, int32_t controlFlags)
{
    // Writes the setting only. A record in the map keeps its old key until ChangeItem applies the
    // new one.
    const std::wstring text = hot_key_setting::Format({active, systemWide, key, controlFlags});
    return CStaticObject<CConfigPelquinINI>::GetInstance()->WriteIniStrEx(INI_ID_HOTKEY, id, text) != 0;
}

std::optional<CHotKeyItem> CHotKeyMgr::FindItem(int32_t id)
{
    if (id == -1)
        return std::nullopt;
    CAutoLock guard(&m_lock);
    const auto it = m_items.find(id);
    if (it == m_items.end())
        return std::nullopt;
    // A copy: changes to it do not reach the stored record, which is what ChangeItem is for.
    return it->second;
}

void CHotKeyMgr::RemoveItem(int32_t id)
{
    CAutoLock guard(&m_lock);
    const auto it = m_items.find(id);
    if (it == m_items.end())
        return;
    Unregister(it->second);
    m_items.erase(it);
}

void CHotKeyMgr::RemoveAll()
{
    CAutoLock guard(&m_lock);
    // Clearing the map alone would leave the keys taken in the system with no record to release
    // them.
    for (auto& [id, item] : m_items)
        Unregister(item);
    m_items.clear();
}

bool CHotKeyMgr::PreTranslateKeyDown(int32_t virtualKey, bool ctrl, bool alt, bool shift)
{
    std::optional<CHotKeyItem> hit;
    {
        CAutoLock guard(&m_lock);
        // The map runs in ascending id, so of two records with the same key the lower id wins.
        for (const auto& [id, item] : m_items) {
            // Registered records are skipped because the system reports them by id; matching them
            // here too could post the message twice.
            if (item.IsActive() && !(item.flags & CHotKeyItem::kRegistered) &&
                item.Matches(virtualKey, ctrl, alt, shift)) {
                hit = item;
                break;
            }
        }
    }
    if (!hit)
        return false;
    // Posted outside the lock: the target may add or remove records.
    wnd::Post(hit->target, hit->message, hit->wParam, hit->lParam);
    return true;
}

bool CHotKeyMgr::PostItem(int32_t id)
{
    const std::optional<CHotKeyItem> item = FindItem(id);
    return item && wnd::Post(item->target, item->message, item->wParam, item->lParam);
}

int32_t CHotKeyMgr::VirtualKeyOf(int wxKeyCode)
{
    // Lower case is folded to the capital, whose character is the virtual-key code: 'r' gives 114
    // - 97 + 65 = 82.
    if (wxKeyCode >= 'a' && wxKeyCode <= 'z')
        return wxKeyCode - 'a' + 'A';
    if ((wxKeyCode >= 'A' && wxKeyCode <= 'Z') || (wxKeyCode >= '0' && wxKeyCode <= '9'))
        return wxKeyCode;
    if (wxKeyCode >= WXK_F1 && wxKeyCode < WXK_F1 + kFunctionKeys)
        return kFirstFunctionKey + (wxKeyCode - WXK_F1);
    return 0;
}

std::wstring CHotKeyMgr::GetKeyTextById(int32_t id)
{
    const std::optional<CHotKeyItem> item = FindItem(id);
    // An inactive hot key yields no text, so GetMenuText shows the bare caption and the menu does
    // not promise a dead key.
    return item && item->IsActive() ? item->GetKeyText() : std::wstring();
}

std::wstring CHotKeyMgr::GetMenuText(const std::wstring& caption, int32_t id)
{
    const std::wstring key = GetKeyTextById(id);
    return key.empty() ? caption : caption + L"\t" + key;
}

std::wstring CHotKeyMgr::GetMenuTextById(int textId, int32_t id)
{
    return GetMenuText(CLanguage::GetInstance()->GetString(textId), id);
}
