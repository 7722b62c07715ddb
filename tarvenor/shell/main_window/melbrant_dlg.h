#pragma once
// The main window: a top-level window sized to the work area, built hidden
// with its permanent pages while the login runs, started after login in a
// fixed order, closed through the confirm-exit message and torn down in a
// fixed order. Pages of the later areas (work area, track and record pages,
// bars, panes) have their places here and are filled by those areas.
#include "controls/window/message_window.h"
#include "tarvenor/shell/messages/main_messages.h"

#include <wx/frame.h>
#include <wx/weakref.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDlgPaneEvent;
class CTarvenorApp;
class CDlgPaneMapManager;
class CPlayWav;
class CDlgPaneDev;
class CDlgPaneEvent;
class CDlgPanePreview;
class CDlgMain;
class CDlgPaneNav;
class CDlgPaneCam;
namespace mapcontainer {
class IHostedMapPane;
}
class wxActivateEvent;
struct _tagMngCmdMsg;

class CMelbrantDlg : public wnd::CMessageWindowT<wxFrame> {
public:
    explicit CMelbrantDlg(CTarvenorApp* app);
    ~CMelbrantDlg() override;

    // Login side: 1 logged in, 0 quit. Any thread.
    void SignalLoginResult(int result);
    bool IsQuitSignalled() const { return m_quitSignalled.load(); }
    bool IsLoggedInSignalled() const { return m_loggedInSignalled.load(); }

    // Steps 1..5 of the start: built hidden, children created. False when
    // the quit signal came before (the quit path ran).
    bool CreatePermanentChildren();
    // After the login side signalled: the post-login start or the quit path.
    void RunAfterLogin();
    bool IsStarted() const { return m_bStarted != 0; }

    // Restart after settings changes: returns the message box result (7 No
    // when nothing changed).
    int NoteRestartNeeded(int changed, int bit);
    void RestartClient();
    uint32_t GetRestartBits() const { return m_dwRestartBits; }

    // An online or offline report of a device (online 0 or 1), or a vehicle
    // whose devices changed (its main device, 1): the running subscription
    // follows the device or lets it go.
    void UpdateRunningDevice(long device, int online);

    // Plays a sound file count times; 0 when the file does not exist.
    int PlayAlarmSound(const std::wstring& file, int count);
    // The alarm sound now playing (0 none) and the plays still to come.
    uint32_t GetAlarmSoundDevice() const;
    int GetAlarmSoundRepeat() const { return m_nSoundRepeat; }
    void HideAllWindows();
    void ToggleEventPanel();
    // Command 33307 (the test-server hot key): the customisation tool.
    void OpenCustomisationTool();
    int GetCustomisationToolRequests() const { return m_customisationToolRequests; }
    // Asks for a voice call to a device that requested one (UM_START_VOIP).
    bool PostStartVoipCall(int deviceId);
    // The voice calls and check-post records taken for the windows that
    // carry them out (not built yet): how many, and the last of each.
    int GetVoipCallRequests() const { return m_voipCallRequests; }
    int GetLastVoipDevice() const { return m_lastVoipDevice; }
    int GetCheckPostEntries() const { return m_checkPostEntries; }
    const std::vector<uint8_t>& GetLastCheckPostEntry() const { return m_lastCheckPostEntry; }

    // The device notices (UM_DEVICE_NOTIFY) handled, by kind: how many and
    // the size of the last copy.
    struct DeviceNotifySeen {
        int count = 0;
        std::size_t lastSize = 0;
    };
    DeviceNotifySeen GetDeviceNotifySeen(uint32_t kind) const;
    // The device list of the alarm subscription: count ids of 32 bytes.
    void SetAlarmDevices(const char* ids, int count);

    // The last linkage record taken (0x1409) and how many came.
    std::optional<mainmsg::LinkageRecord> GetLastLinkageRecord() const { return m_lastLinkage; }
    int GetLinkageRecordCount() const { return m_linkageCount; }
    const wxRect& GetRestoreRect() const { return m_restoreRect; }
    wxWindow* GetStartPicture() const { return m_pStartPicture.get(); }
    // The work area and its panes; null when missing or gone, callers do
    // nothing then.
    CDlgMain* GetWorkArea() const { return m_pWorkArea.get(); }
    CDlgPaneMapManager* GetMapContainer() const;
    CDlgPaneEvent* GetPaneEvent() const;
    CDlgPaneDev* GetPaneDev() const;
    CDlgPaneNav* GetPaneNav() const;
    CDlgPaneCam* GetPaneCam() const;
    mapcontainer::IHostedMapPane* GetPaneMap() const;
    CDlgPanePreview* GetPanePreview() const { return nullptr; }
    // A vehicle came online or went offline (the alarm body after the
    // device id). The online-change notice comes with the alarm area; the
    // calls are counted until then.
    void OnStatusChangeLinkage(long vehicle, const uint8_t* alarmBody, bool online);
    int GetStatusChangeCount() const { return m_statusChangeCount; }

    bool Destroy() override;
    bool IsCloseConfirmed() const { return m_bCloseConfirmed != 0; }
    bool IsClosing() const { return m_closing; }

    // The question before closing (OK/Cancel); replaceable by tests. Returns
    // 1 when confirmed.
    using ConfirmExitAsk = std::function<int()>;
    void SetConfirmExitAsk(ConfirmExitAsk ask) { m_confirmAsk = std::move(ask); }

    // Busy test of the close-when-idle step (tree builders, real-time list
    // worker); tests replace it. True while something still works.
    using BusyProbe = std::function<bool()>;
    void SetBusyProbe(BusyProbe probe) { m_busyProbe = std::move(probe); }

    // Callbacks of the timer service (main window as user value).
    static int OnCountdownExpired(intptr_t user, const wchar_t* name, const uint32_t* lengthMs);
    static void OnVideoIdle(intptr_t user);
    static void OnLogoutIdle(intptr_t user);

    // Library callbacks (library thread): they only post.
    static void OnLoginStateCallback(int code, void* user);
    static void OnServerMsgCallback(_tagMngCmdMsg* message, void* user);

private:
    // The work area in the client area (under the top bar once it exists).
    void LayoutWorkArea();
    void BindMessages();
    void OnTimerTick(uint32_t id) override;
    void OnCloseWindow(wxCloseEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnDestroyWindow();
    void OnLogoutNotice();
    void QuitPath();
    void PostLoginStart();
    void SizeToWorkArea();
    void StartTimerService();
    void StopTimerService();
    void OnConfirmExit(uintptr_t ask);
    void CloseWhenIdle();
    void HandleLoginState(int code);
    void HandleDeviceNotify(uint32_t kind, wnd::MessagePayload& payload);
    void OnCommandId(uint32_t id);
    void OnActivateWindow(wxActivateEvent& event);
    void RegisterTestServerHotKey();
    void StartVoipCall(int deviceId);
    void OnAlarmRecord(wnd::MessagePayload& payload);
    // Every device of the model to the alarm subscription.
    void SetAlarmDevicesFromModel();
    // After a modal box run from a handler of ours: false when this window
    // was destroyed meanwhile (it may be deleted already; touch nothing).
    static bool IsStillOpen(const wxWeakRef<CMelbrantDlg>& self);
    void CloseModalDialogsOverThis();

    CTarvenorApp* m_app;
    std::atomic<bool> m_quitSignalled{false};
    std::atomic<bool> m_loggedInSignalled{false};
    int m_bModalBusy = 0;
    int m_bStarted = 0;
    int m_nPageCount = 0;
    uint32_t m_dwRestartBits = 0;
    int m_bCloseConfirmed = 0;
    bool m_closing = false;
    bool m_destroyed = false;
    bool m_timerServiceStarted = false;
    std::unique_ptr<CPlayWav> m_pSound; // the alarm sound player
    std::wstring m_strSoundFile;
    int m_nSoundRepeat = 0;
    std::optional<mainmsg::LinkageRecord> m_lastLinkage;
    int m_linkageCount = 0;
    wxRect m_restoreRect;
    wxWeakRef<wxWindow> m_pStartPicture; // closes and deletes itself
    wxWeakRef<CDlgMain> m_pWorkArea;
    ConfirmExitAsk m_confirmAsk;
    BusyProbe m_busyProbe;
    int m_customisationToolRequests = 0;
    int m_voipCallRequests = 0;
    int m_lastVoipDevice = 0;
    int m_checkPostEntries = 0;
    std::vector<uint8_t> m_lastCheckPostEntry;
    std::map<uint32_t, DeviceNotifySeen> m_deviceNotifySeen;
    int m_statusChangeCount = 0;
};
