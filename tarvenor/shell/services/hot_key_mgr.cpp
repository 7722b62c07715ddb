// The program's hot-key records and their manager.
#include "tarvenor/shell/services/hot_key_mgr.h"

#include "controls/window/messaging.h"
#include "controls/base/language.h"

#include <wx/defs.h>

namespace {

constexpr int32_t kFirstFunctionKey = 0x70; // F1
constexpr int kFunctionKeys = 24;

} // namespace

void CHotKeyItem::Reset(int32_t newId)
{
    *this = CHotKeyItem();
    id = newId;
}

void CHotKeyItem::Init(bool ctrl, bool alt, bool shift, bool extended, int32_t key, wnd::TargetId to,
                       uint32_t msg, WPARAM w, LPARAM l)
{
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

bool CHotKeyItem::Matches(int32_t key, bool ctrl, bool alt, bool shift) const
{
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

int CHotKeyMgr::AddItem(const CHotKeyItem& item)
{
    CAutoLock guard(&m_lock);
    if (item.id != -1 && m_items.count(item.id))
        return -1;
    CHotKeyItem stored = item;
    stored.flags &= ~CHotKeyItem::kRegistered; // nothing is registered with the system yet
    m_items[item.id] = stored;
    return 0;
}

std::optional<CHotKeyItem> CHotKeyMgr::FindItem(int32_t id)
{
    if (id == -1)
        return std::nullopt;
    CAutoLock guard(&m_lock);
    const auto it = m_items.find(id);
    if (it == m_items.end())
        return std::nullopt;
    return it->second;
}

void CHotKeyMgr::RemoveItem(int32_t id)
{
    CAutoLock guard(&m_lock);
    m_items.erase(id);
}

void CHotKeyMgr::RemoveAll()
{
    CAutoLock guard(&m_lock);
    m_items.clear();
}

bool CHotKeyMgr::PreTranslateKeyDown(int32_t virtualKey, bool ctrl, bool alt, bool shift)
{
    std::optional<CHotKeyItem> hit;
    {
        CAutoLock guard(&m_lock);
        for (const auto& [id, item] : m_items) {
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
