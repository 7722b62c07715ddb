// The shared UI context: list colours, modal key policy, device prompts, re-entry guard, DPI.
#include "tarvenor/shell/services/app_ui_context.h"

#include "base/tick.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/global_font.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/ui_manager.h"
#include "platform/tick_clock.h"

#include <wx/app.h>
#include <wx/dcscreen.h>
#include <wx/window.h>

namespace {

// Keeps the state that windows share, in groups that have separate locks: registered lists, modal
// popups, waiting device prompts, held keys and the prompt-open flag. Lists and popups are held as
// bare pointers, so their owners must pair RegisterListCtrl with UnregisterListCtrl and
// BeginModalPopup with EndModalPopup. Device prompts are stamped with a tick when added and
// dropped by age when peeked. The screen DPI is worked out on first use and kept, and it decides
// whether child windows get the shared font.
constexpr int kBaseDpi = 96;
constexpr int kDpiMeasureAttempts = 3;

std::atomic<CAppUiContext::SettingReader> g_settingReader{nullptr};

int ReadUiSetting(int id)
{
    // Loaded once into a local, so a reader replaced by another thread cannot change between the
    // test and the call.
    if (const CAppUiContext::SettingReader reader = g_settingReader.load())
        return reader(id);
    return CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(id);
}

} // namespace

CAppUiContext* CAppUiContext::GetInstance()
{
    static CAppUiContext instance;
    return &instance;
}

CAppUiContext::CAppUiContext() = default;
CAppUiContext::~CAppUiContext() = default;

void CAppUiContext::SetSettingReader(SettingReader reader)
{
    g_settingReader.store(reader);
}

// ---- list registry ----

int CAppUiContext::RegisterListCtrl(CXListCtrl* list)
{
    if (!list)
        return 0;
    CAutoLock guard(&m_listLock);
    // The set refuses a duplicate, and a list already in it is not coloured again.
    if (!m_lists.insert(list).second)
        return 0;
    ApplyListColors(list);
    return 1;
}

// Must run before the list is destroyed, since RefreshListCtrlColors calls into every pointer in
// the set. An unknown list is ignored.
void CAppUiContext::UnregisterListCtrl(CXListCtrl* list)
{
    CAutoLock guard(&m_listLock);
    m_lists.erase(list);
}

bool CAppUiContext::IsListCtrlRegistered(CXListCtrl* list)
{
    CAutoLock guard(&m_listLock);
    return m_lists.count(list) != 0;
}

void CAppUiContext::RefreshListCtrlColors()
{
    CAutoLock guard(&m_listLock);
    for (CXListCtrl* list : m_lists) {
        ApplyListColors(list);
        // A hidden list has taken the new colours too and needs no repaint now. The false leaves
        // the background unerased.
        if (list->IsShown())
            list->Refresh(false);
    }
}

void CAppUiContext::ApplyListColors(CXListCtrl* list)
{
    if (!list)
        return;
    const CUIManager* ui = CStaticObject<CUIManager>::GetInstance();
    list->SetHeaderColors(ui->GetUIColorEx(13), ui->GetUIColorEx(14));
    list->SetHeaderSortColors(ui->GetUIColorEx(15), ui->GetUIColorEx(16));
    // Colour 20 is the header's text colour: the one further colour the list draws with.
    list->SetHeaderTextColor(ui->GetUIColorEx(20));
    list->SetRowBrushes(ui->GetUIColorEx(17), ui->GetUIColorEx(18));
    list->SetBkBrush(ui->GetUIColorEx(19));
}

// ---- key policy and modal registry ----

void CAppUiContext::SetKeyFlagStorage(int* allowEnter, int* allowEsc)
{
    // Null returns a flag to the context's own storage. The value is not carried over, and storage
    // handed in must outlive its use here.
    CAutoLock guard(&m_modalLock);
    m_allowEnter = allowEnter ? allowEnter : &m_ownAllowEnter;
    m_allowEsc = allowEsc ? allowEsc : &m_ownAllowEsc;
}

int CAppUiContext::IsEnterAllowed() const
{
    return *m_allowEnter;
}

int CAppUiContext::IsEscAllowed() const
{
    return *m_allowEsc;
}

void CAppUiContext::SetEnterAllowed(int allow)
{
    *m_allowEnter = allow;
}

void CAppUiContext::SetEscAllowed(int allow)
{
    *m_allowEsc = allow;
}

// Records the flags as they stood, then raises those the popup wants. Example: Esc is 0 and the
// popup wants it, so it becomes 1 and EndModalPopup puts it back to 0; had it been 1 already,
// closing would leave it at 1.
void CAppUiContext::BeginModalPopup(const void* popup, bool wantsEnter, bool wantsEsc)
{
    CAutoLock guard(&m_modalLock);
    // A popup registered twice is ended first, so the values recorded below are those from before
    // it and not the ones it raised itself.
    EndModalPopup(popup);
    ModalEntry entry;
    entry.wasEnterAllowed = *m_allowEnter ? 1 : 0;
    entry.wasEscAllowed = *m_allowEsc ? 1 : 0;
    entry.wantsEnter = wantsEnter ? 1 : 0;
    entry.wantsEsc = wantsEsc ? 1 : 0;
    m_modals[popup] = entry;
    if (!entry.wasEscAllowed && wantsEsc)
        *m_allowEsc = 1;
    if (!entry.wasEnterAllowed && wantsEnter)
        *m_allowEnter = 1;
}

void CAppUiContext::EndModalPopup(const void* popup)
{
    CAutoLock guard(&m_modalLock);
    auto found = m_modals.find(popup);
    if (found == m_modals.end())
        return;
    const ModalEntry& entry = found->second;
    // Only a flag this popup raised is lowered. A popup opened over another that had already
    // raised the flag recorded 1 and leaves it alone.
    if (!entry.wasEscAllowed && entry.wantsEsc)
        *m_allowEsc = 0;
    if (!entry.wasEnterAllowed && entry.wantsEnter)
        *m_allowEnter = 0;
    m_modals.erase(found);
}

// ---- device-request prompts ----

int CAppUiContext::AddDevPromptTip(int32_t devId)
{
    if (ReadUiSetting(kSettingProcDevRequest) == 0)
        return 0;
    const uint32_t now = platform::GetTickCount();
    CAutoLock guard(&m_promptLock);
    auto [it, added] = m_prompts.emplace(devId, now);
    // A device that asks again has its waiting time restarted, but the answer is 0 because its
    // prompt was already there.
    if (!added)
        it->second = now;
    return added ? 1 : 0;
}

void CAppUiContext::PurgeDevPromptTips()
{
    // Switching the setting off discards the prompts already waiting, not just new ones.
    if (ReadUiSetting(kSettingProcDevRequest) == 0) {
        CAutoLock guard(&m_promptLock);
        m_prompts.clear();
        return;
    }
    const int seconds = ReadUiSetting(kSettingDevRequestTipTime);
    // Zero or a negative time means that prompts do not expire.
    if (seconds < 1)
        return;
    // Seconds to milliseconds, 30 becoming 30000, in the unit of the stored ticks.
    const uint32_t ms = static_cast<uint32_t>(seconds) * 1000u;
    CAutoLock guard(&m_promptLock);
    while (!m_prompts.empty() && IsTimeElapsed(m_prompts.begin()->second, ms))
        m_prompts.erase(m_prompts.begin());
}

int CAppUiContext::PeekDevPromptTip(int32_t& devId)
{
    PurgeDevPromptTips();
    // The purge has released its lock by now, so emptiness is tested again under this one. When 0
    // is returned devId is left as it was.
    CAutoLock guard(&m_promptLock);
    if (m_prompts.empty())
        return 0;
    devId = m_prompts.begin()->first;
    return 1;
}

uint32_t CAppUiContext::GetDevPromptTip(int32_t devId)
{
    CAutoLock guard(&m_promptLock);
    auto found = m_prompts.find(devId);
    return found == m_prompts.end() ? 0 : found->second;
}

void CAppUiContext::RemoveDevPromptTip(int32_t devId)
{
    CAutoLock guard(&m_promptLock);
    m_prompts.erase(devId);
}

void CAppUiContext::SetDevPromptOpen(int open)
{
    CAutoLock guard(&m_noticeLock);
    m_promptOpen = open;
}

int CAppUiContext::IsDevPromptOpen()
{
    CAutoLock guard(&m_noticeLock);
    return m_promptOpen;
}

// ---- re-entry guard ----

int CAppUiContext::EnterOnce(int32_t key)
{
    CAutoLock guard(&m_guardLock);
    // Testing and claiming are a single insert under the lock, so two threads asking for the same
    // key cannot both get 1.
    return m_guards.insert(key).second ? 1 : 0;
}

// Only the caller that got 1 from EnterOnce should call this; a caller that got 0 would release
// somebody else's hold.
void CAppUiContext::LeaveOnce(int32_t key)
{
    CAutoLock guard(&m_guardLock);
    m_guards.erase(key);
}

// ---- timing and DPI ----

void CAppUiContext::BeginTiming()
{
    m_timingStart = platform::GetTickCount();
}

void CAppUiContext::EndTiming()
{
    m_timingEnd = platform::GetTickCount();
}

uint32_t CAppUiContext::GetTimingElapsed() const
{
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32.
    return m_timingEnd - m_timingStart;
}

void CAppUiContext::SetScreenDpiOverride(int dpi)
{
    m_dpiOverride = dpi;
    // Zero marks the DPI as not yet known, so the next GetScreenDpi works it out again with the
    // new override.
    m_dpi = 0;
}

int CAppUiContext::GetScreenDpi()
{
    if (const int cached = m_dpi.load())
        return cached;
    int dpi = m_dpiOverride;
    // A positive override skips the loop. Otherwise measuring is repeated until it gives a
    // positive value or the attempts run out.
    for (int attempt = 0; dpi <= 0 && attempt < kDpiMeasureAttempts; ++attempt) {
        if (!wxTheApp)
            break;
        dpi = wxScreenDC().GetPPI().x;
    }
    if (dpi <= 0)
        dpi = kBaseDpi; // no display to ask: the normal density
    // The fallback of 96 is kept as well, so later calls do not measure again until
    // SetScreenDpiOverride clears it.
    m_dpi = dpi;
    if (dpi > kBaseDpi && wxTheApp)
        CGlobalFont::GetInstance()->ResetFont(0, -11 * (dpi / kBaseDpi), 700, wxT("Tahoma"));
    return dpi;
}

void CAppUiContext::ApplyDpiFont(wxWindow* window)
{
    // Asking for the DPI first matters: that call may reset the shared font, which is fetched only
    // afterwards.
    if (!window || GetScreenDpi() <= kBaseDpi)
        return;
    const wxFont& font = CGlobalFont::GetInstance()->GetNormalFont();
    // Only direct children are changed, not the window itself or windows nested deeper.
    for (wxWindow* child : window->GetChildren()) {
        child->SetFont(font);
        child->Refresh();
    }
}
