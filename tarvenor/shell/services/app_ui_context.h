#pragma once
// State the program's windows share: the skinned lists that follow the colour
// scheme, the open modal popups (whether Enter and Esc may close dialogs),
// pending device-request prompts, a guard against opening a thing twice,
// and the screen DPI with its larger shared font.
#include "base/mutex_lock.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <set>

class wxWindow;
class CXListCtrl;

class CAppUiContext {
public:
    static CAppUiContext* GetInstance();

    CAppUiContext();
    ~CAppUiContext();
    CAppUiContext(const CAppUiContext&) = delete;
    CAppUiContext& operator=(const CAppUiContext&) = delete;

    // List registry: 1 when newly registered (its colours applied), 0 for a
    // null or already registered list.
    int RegisterListCtrl(CXListCtrl* list);
    void UnregisterListCtrl(CXListCtrl* list);
    bool IsListCtrlRegistered(CXListCtrl* list);
    // Applies the colours to every registered list; repaints the visible ones.
    void RefreshListCtrlColors();
    static void ApplyListColors(CXListCtrl* list);

    // The application's allow-Enter and allow-Esc flags. They live here unless
    // the application hands its own (SetKeyFlagStorage).
    void SetKeyFlagStorage(int* allowEnter, int* allowEsc);
    int IsEnterAllowed() const;
    int IsEscAllowed() const;
    void SetEnterAllowed(int allow);
    void SetEscAllowed(int allow);

    // Modal registry (popup keys are window addresses, never dereferenced).
    void BeginModalPopup(const void* popup, bool wantsEnter, bool wantsEsc);
    void EndModalPopup(const void* popup);

    // Device-request prompts (settings 157 and 158).
    int AddDevPromptTip(int32_t devId);
    void PurgeDevPromptTips();
    // 1 with the lowest waiting device id, after purging; 0 when none waits.
    int PeekDevPromptTip(int32_t& devId);
    uint32_t GetDevPromptTip(int32_t devId);
    void RemoveDevPromptTip(int32_t devId);
    void SetDevPromptOpen(int open);
    int IsDevPromptOpen();

    // Re-entry guard: 1 when the key was not held (it is now), else 0.
    int EnterOnce(int32_t key);
    void LeaveOnce(int32_t key);

    void BeginTiming();
    void EndTiming();
    uint32_t GetTimingElapsed() const;

    // Horizontal screen DPI, measured once (96 when it cannot be measured).
    int GetScreenDpi();
    // For tests and odd displays: the DPI to use instead of measuring (0: measure).
    void SetScreenDpiOverride(int dpi);
    // Above 96 DPI: the shared normal font on every child window.
    void ApplyDpiFont(wxWindow* window);

    // Where settings 157 and 158 are read; null: the program's settings.
    using SettingReader = int (*)(int settingId);
    static void SetSettingReader(SettingReader reader);

    static constexpr int kSettingProcDevRequest = 157;
    static constexpr int kSettingDevRequestTipTime = 158;

private:
    struct ModalEntry {
        uint8_t wasEnterAllowed;
        uint8_t wasEscAllowed;
        uint8_t wantsEnter;
        uint8_t wantsEsc;
    };

    CMutexLock m_listLock;
    std::set<CXListCtrl*> m_lists;
    CMutexLock m_modalLock;
    std::map<const void*, ModalEntry> m_modals;
    CMutexLock m_promptLock;
    std::map<int32_t, uint32_t> m_prompts;
    CMutexLock m_guardLock;
    std::set<int32_t> m_guards;
    CMutexLock m_noticeLock;
    int32_t m_promptOpen = 0;
    uint32_t m_timingStart = 0;
    uint32_t m_timingEnd = 0;
    std::atomic<int32_t> m_dpi{0};
    int32_t m_dpiOverride = 0;

    int m_ownAllowEnter = 1;
    int m_ownAllowEsc = 1;
    int* m_allowEnter = &m_ownAllowEnter;
    int* m_allowEsc = &m_ownAllowEsc;
};
