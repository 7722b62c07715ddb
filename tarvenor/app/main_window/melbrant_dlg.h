#pragma once
// The main window: a top-level window sized to the work area, built hidden
// with its permanent pages while the login runs, started after login in a
// fixed order, closed through the confirm-exit message and torn down in a
// fixed order. Pages of the later areas (work area, track and record pages,
// bars, panes) have their places here and are filled by those areas.
#include "controls/window/message_window.h"
#include "platform/win_types.h"
#include "tarvenor/alarm/checkpost/check_post_rules.h"
#include "tarvenor/devices/files/file_window_openers.h"
#include "tarvenor/devices/send/sms_window_openers.h"
#include "tarvenor/app/main_window/alarm_dispatch_rules.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/video/ptz/ptz_notice_limit.h"

#include <wx/frame.h>
#include <wx/weakref.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDlgPaneEvent;
class CDlgAreaUpload;
struct _tagGPSMapMarker;
class CDlgDevFence;
class CTarvenorApp;
class CProgramStoreLinks;
class CDlgPaneMapManager;
class CPlayWav;
class CDlgPaneDev;
class CDlgPaneEvent;
class CDlgPanePreview;
class CDlgMain;
class CDlgPaneNav;
class CDlgPaneCam;
class CDlgBottom;
class CDlgOtherSet;
class CDlgSystemSetup;
class IMapPaneActions;
class IAlarmStoreLinks;
class CDlgTopTag;
class ITopBarOwner;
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
    // The customisation tool (a CDlgCustom) once made; null before or when it could not be made.
    wxWindow* GetCustomisationTool() const { return m_pCustomTool.get(); }
    // Asks for a voice call to a device that requested one (UM_START_VOIP).
    bool PostStartVoipCall(int deviceId);
    // The voice calls and check-post records taken (the voice page and the
    // check-post answer carry them out): how many, and the last of each.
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
    CDlgPanePreview* GetPanePreview() const;
    // A vehicle came online or went offline (the alarm body after the
    // device id). Its action link is an empty item, so it only counts and
    // logs the change.
    void OnStatusChangeLinkage(long vehicle, const uint8_t* alarmBody, bool online);
    // Edition 11's start: the track information shown, the pages laid out.
    void ShowEditionTrackInfo();
    // Edition 3's start, before the children: the real-time layout without
    // the run panel (for this run only).
    void StartEditionRealTimeLayout();
    int GetStatusChangeCount() const { return m_statusChangeCount; }

    // Windows of other areas that commands ask for by name (the device
    // pane's video, picture preview, recorder, record page, device
    // administration, JT808 panel and alarm windows), with their values.
    // The latest requests are kept in order; false, and an error in the
    // log, for a name no window answers to.
    bool RequestAreaWindow(const std::string& window, const std::vector<long>& values);
    const std::deque<std::string>& GetAreaWindowRequests() const { return m_areaWindowRequests; }
    // The device fence list: made when missing, then shown in front.
    CDlgDevFence* ShowDevFenceDlg();

    // The administrative region picker (melbrant_region_windows.cpp): shown
    // modeless, raised when already open; null when it cannot be made.
    wxWindow* ShowAdministrativeRegionDlg();
    wxWindow* GetAdministrativeRegionDlg() const;

    // The area upload window: made on first demand and kept (Cancel hides
    // it); the marker calls and the busy question reach it only while it
    // exists (melbrant_area_upload.cpp).
    CDlgAreaUpload* ShowAreaUploadDlg();
    CDlgAreaUpload* GetAreaUploadDlg() const { return m_pAreaUpload; }
    void AreaUploadCommand(int kind, long id);
    void AreaUploadAddMarker(const _tagGPSMapMarker& marker);
    void AreaUploadDeleteMarker(int id);
    int IsAreaUploadBusy(bool show);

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
    // The video-idle close: every playing cell of every preview page.
    void CloseIdleVideo();

    // Library callbacks (library thread): they only post.
    static void OnLoginStateCallback(int code, void* user);
    static void OnServerMsgCallback(_tagMngCmdMsg* message, void* user);

private:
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
    wxWeakRef<wxWindow> m_pDevFenceDlg; // a CDlgDevFence; destroys itself with this window
    ConfirmExitAsk m_confirmAsk;
    BusyProbe m_busyProbe;
    int m_customisationToolRequests = 0;
    wxWeakRef<wxWindow> m_pCustomTool; // a CDlgCustom, destroyed with this window
    int m_voipCallRequests = 0;
    int m_lastVoipDevice = 0;
    int m_checkPostEntries = 0;
    std::vector<uint8_t> m_lastCheckPostEntry;
    std::map<uint32_t, DeviceNotifySeen> m_deviceNotifySeen;
    int m_statusChangeCount = 0;
    std::deque<std::string> m_areaWindowRequests; // the latest 64
    CDlgAreaUpload* m_pAreaUpload = nullptr; // a child window, destroyed with this one
    // ---- Frame: bars, pages, layouts, full screen, resize border, child
    // windows, server messages (the frame's own files: melbrant_frame.cpp,
    // melbrant_children.cpp, melbrant_server_msg.cpp).
public:
    // Page types: 0-3 and 6 the work area, 4 the track page, 5 the record
    // page; 7 the page plug-in page of a second index.
    enum { kPageSlots = 7, kPageTrack = 4, kPageRecord = 5, kPagePlugin = 7 };
    void Relayout();
    void ApplyLayout();
    void ShowPage(int type, int pluginIndex = 0);
    wxWindow* EnsurePluginPage(int index);
    void ToggleFullScreen();
    // The resize border of edition 21 (screen coordinates): the hit-test code, -2 none.
    int OnNcHitTest(const wxPoint& screenPoint);
    int GetHitTest() const { return m_nHitTest; }
    const wxRect& GetWorkRect() const { return m_rcWork; }
    const wxRect& GetPagesRect() const { return m_rcPages; }
    int GetRelayoutCount() const { return m_relayoutCount; }

    // Slots the other areas fill (the main window places and shows them).
    void SetTopBar(wxWindow* bar);
    void SetWorkArea(wxWindow* workArea);
    void SetPage(int type, wxWindow* page);
    wxWindow* GetPage(int type) const;
    // The page plug-ins: their number, the page made (hidden) for one, its
    // file name and the attaching of the plug-in to its page. The program's
    // source is the page plug-in list; tests put their own.
    struct PluginPageSource {
        std::function<int()> count;
        std::function<wxWindow*(wxWindow* parent, int index)> make;
        std::function<std::wstring(int index)> name;
        std::function<void(wxWindow* page, int index)> attach;
    };
    void SetPluginPageSource(PluginPageSource source);
    // One slot per loaded page plug-in, however many loaded.
    int GetPluginPageSlots() const;
    wxWindow* GetPluginPage(int index) const;

    // Accessors: null where the window or the path to it is missing.
    wxWindow* GetPaneTrack() const { return GetPage(kPageTrack); }
    wxWindow* GetRecSearch() const { return GetPage(kPageRecord); }
    CDlgTopTag* GetTopTag() const;
    CDlgBottom* GetBottom() const;
    CDlgOtherSet* GetOtherSet() const;
    // The work area's settings page; null without a work area.
    CDlgSystemSetup* GetSystemSetup() const;
    // The media list, made hidden at start; ShowMediaList shows it (command 33309).
    wxWindow* GetMediaList() const;
    wxWindow* ShowMediaList();
    wxWindow* GetVumqPage() const { return m_pVumqPage.get(); }
    int GetVumqPageIndex() const { return m_nVumqPage; }
    // The index of the report plug-in, whether or not its page was made; -1
    // when no such plug-in is loaded.
    int FindVumqPluginIndex() const;
    // The document-expiry window, or null while it is not open.
    wxWindow* GetChuanTipDlg() const;
    static int GetAudioVolume() { return 100; }
    int ShowAboutBox();
    // The notification popup; returns it (it deletes itself).
    wxWindow* ShowPopupTip(const std::wstring& text, const std::wstring& title, bool nearCursor, int seconds);
    // Drag-and-drop formats, the same numbers for the process's life.
    static int32_t GetDevChnDragFormat();
    static int32_t GetDevNodeDragFormat();
    static int32_t GetVideoDragFormat();
    static int32_t GetChnGroupDragFormat();
    // The server message of UM_SERVER_MSG (the payload releases it).
    void OnServerMessage(const _tagMngCmdMsg* message);

private:
    void CreateFrameChildren();
    void PlaceFrame();
    void OnFrameSize(wxSizeEvent& event);
    void OnBorderMouse(wxMouseEvent& event);
    void SendFullScreenToMaps();
    void InstallMapActions(bool install);

    wxWeakRef<wxWindow> m_pTopTag;
    wxWeakRef<wxWindow> m_pages[kPageSlots];
    std::vector<wxWeakRef<wxWindow>> m_pluginPages;
    PluginPageSource m_pluginSource;
    wxWeakRef<wxWindow> m_pVumqPage;
    int m_nVumqPage = -1;
    wxWeakRef<wxWindow> m_pBottom;
    wxWeakRef<wxWindow> m_pOtherSet;
    int m_bLayoutBusy = 0;
    int m_relayoutCount = 0;
    wxRect m_rcWork;
    wxRect m_rcPages;
    int m_nHitTest = -2;
    int m_resizeEdge = -2;
    wxPoint m_resizeStart;
    wxRect m_resizeRect;
    std::unique_ptr<IMapPaneActions> m_mapActions;
    std::unique_ptr<ITopBarOwner> m_topBarOwner;
    // ---- Alarm dispatch, linkage and the snapshot queue (melbrant_alarm.cpp).
public:
    // A pushed alarm (UM_DEVICE_NOTIFY kind 0x1402): the alarm-centre link,
    // the plug-ins' handling code and what it asks for. Only after the
    // post-login start; the record is the caller's.
    void DispatchAlarm(const uint8_t* record, std::size_t size);
    void HandleAlarmCode(int code, const uint8_t* record, std::size_t size);
    // The linkage of an action item for the record's device and vehicle.
    void ExecuteLinkage(long vehicle, long device, const uint8_t* record, const struct _tagArmActionItemEx& item,
                        const std::vector<int>& channels, bool end);
    void AddAlarmEventEntry(const uint8_t* record, std::size_t size);
    // A manual snapshot of a vehicle channel, queued (the device pane's 32798).
    void QueueChannelSnapshot(int vehicleId, int channel);
    // Every linkage recording record taken (0x1409), in order.
    // The latest linkage records (64 at most).
    const std::deque<mainmsg::LinkageRecord>& GetLinkageRecords() const { return m_linkageRecords; }
    // The device record the last check-post prompt was given.
    const std::vector<uint8_t>& GetLastCheckPostDeviceRecord() const { return m_lastCheckPostDevice; }
    // Alarms dispatched, and platform user states taken.
    int GetDispatchedAlarms() const { return m_dispatchedAlarms; }
    int GetPlatformUserStates() const { return m_platformUserStates; }
    // The dispatcher's host side: one step of a handling code, a platform user state.
    void OnAlarmStep(alarm_dispatch::HandleStep step, int code, const uint8_t* record, std::size_t size);
    void OnPlatformUserState(const uint8_t* record, std::size_t size);

private:
    void OnLinkageRecord(const mainmsg::LinkageRecord& record);
    void LinkageByAction(const uint8_t* record, std::size_t size, bool timeWindow);
    void ApplyRelationChange(const uint8_t* record, std::size_t size);
    void ShowPrompt162(const uint8_t* record);
    void StartSnapshotQueue();
    void StopSnapshotQueue();
    void OnSnapshotQueueTick();
    std::deque<mainmsg::LinkageRecord> m_linkageRecords; // the latest 64
    std::vector<uint8_t> m_lastCheckPostDevice;
    int m_dispatchedAlarms = 0;
    int m_platformUserStates = 0;
    // ---- The alarm store's links to the windows (melbrant_store_links.cpp).
public:
    // The links installed after login (null before and after the session).
    IAlarmStoreLinks* GetStoreLinks() const;

private:
    void InstallStoreLinks(bool install);
    std::unique_ptr<CProgramStoreLinks> m_storeLinks;
    // ---- Check-post queries (melbrant_check_post.cpp).
public:
    // Opens the answer window for a row of the check-post list: while it
    // runs it counts as open and the prompt sound plays at the next tick.
    void OpenCheckPostAnswer(const _tagCheckPostRecord& record, int index);
    int GetOpenCheckPostAnswers() const { return m_openCheckPostAnswers.load(); }
    // The prompt sounds played so far.
    int GetCheckPostVoicePlays() const { return m_checkPostVoicePlays; }
    // One tick of the prompt sound's timer (50).
    void OnCheckPostVoiceTick();

private:
    void FileCheckPostRecord(const uint8_t* alarm);
    void StartCheckPosts(bool start);
    std::atomic<int> m_openCheckPostAnswers{0};
    int m_checkPostVoicePlays = 0;
    check_post::CPromptSoundRule m_checkPostSound;

    // ---- The alarm handling and alarm picture windows (melbrant_alarm_windows.cpp).
public:
    // Made hidden on first use and kept; null while the main window closes.
    class CDlgAlarmDeal* GetAlarmDeal();
    class CDlgAlarmPic* GetAlarmPicDlg();
    // The same without making them (null before the first use).
    class CDlgAlarmDeal* FindAlarmDeal() const;
    class CDlgAlarmPic* FindAlarmPicDlg() const;
    // The event pane's command 33069: the handling window at the row, over
    // the pane's alarm list.
    void OpenAlarmDeal(int row);
    // A type-38 alarm's pictures (a window already shown keeps its alarm).
    void ShowAlarmPicture(const struct _tagGPSVehicleAlarm& record);
    // Handling code 12: the alarm's picture fetched under the progress window, then shown.
    void DownloadAndShowPicture(const struct _tagGPSVehicleAlarm& record);
    // A custom alarm of sub-type 1 or 2: the top bar switches to the report
    // plug-in's page (made when it was never shown), which gets the record
    // and the sub-type. Nothing without that plug-in.
    void ShowAlarmReport(const struct _tagGPSVehicleAlarm& record, int subType);

private:
    wxWeakRef<wxWindow> m_pAlarmDeal;
    wxWeakRef<wxWindow> m_pAlarmPic;
    // ---- The platform messaging window (melbrant_chuan_platform.cpp).
public:
    // Made hidden on first use and kept; null while the main window closes.
    class CDlgChuanPlatform* GetChuanPlatform();
    class CDlgChuanPlatform* FindChuanPlatform() const;
    // Command 33354 (user -2) and a double click on a kind-106 event: shown
    // in the foreground, the user's conversation selected.
    void ShowChuanPlatform(int userId);

private:
    wxWeakRef<wxWindow> m_pChuanPlatform;

    // ---- The alarm class window (melbrant_alarm_classify.cpp).
public:
    // The event pane's command 33371: made once and shown (only made while
    // the main window is minimised).
    void ShowAlarmClassify();
    class CDlgAlarmClassify* FindAlarmClassify() const;

private:
    wxWeakRef<wxWindow> m_pAlarmClassify;
    // ---- In-area vehicle searches (melbrant_area_search_windows.cpp).
public:
    // The search window over a marker (onMap 0: not yet a saved marker) or a
    // region; while a history search runs only text 27093 is shown.
    void ShowDevSearchFenceDlg(const struct _tagGPSMapMarker& marker, int onMap);
    void ShowDevSearchRegionDlg(const struct _tagAdministrativeRegions* region);
    // The multi-area search panel, in a frame of its own until the track page hosts it.
    void ShowDevSearchFenceMultiDlg();
    class CDlgDevSearchFence* GetDevSearchFenceDlg() const;
    class CDlgDevSearchFenceMulti* GetDevSearchFenceMulti() const;

private:
    bool DevSearchFenceBusy();
    wxWeakRef<wxWindow> m_pDevSearchFence;
    wxWeakRef<wxWindow> m_pDevSearchMultiFrame;
    // ---- PTZ and picture commands, capture plan window (melbrant_ptz.cpp).
public:
    // To the focus cell of the preview pane's current page; 1 when the
    // request went out. The page shows the "no video" tip on an idle focus
    // cell; without the pane the main window shows it (at most once every
    // 5 s). 0 then.
    int SendPtzCommand(int command, int parameter, int speed);
    // Pan, zoom or turn the focus cell's picture; 1 when the focus cell
    // applied the command, 0 when it did nothing or no page exists.
    int DigitalPtz(int command);
    // The picture pad's entry (code, value, 0): the digital PTZ of the focus
    // cell (code as the command); 0 and nothing done without the preview pane.
    int PictureControl(int code, int value, int unused);
    // The capture plan window: made on first use, then brought to the front.
    wxWindow* ShowCapturePlan();
    wxWindow* GetCapturePlan() const { return m_pCapturePlan.get(); }

private:
    CPtzNoticeLimit m_ptzNotice;
    wxWeakRef<wxWindow> m_pCapturePlan;
    // ---- Channel polling (melbrant_polling.cpp).
public:
    // Command 32943: the polling window, made on first use and shown in front.
    class CDlgPolling* ShowPollingDlg();
    // Null before the first use.
    class CDlgPolling* GetPollingDlg() const;
    // ---- Talkback requests (melbrant_talkback_request.cpp).
public:
    // A device asked for a talkback (its IDNO): queued, and the request
    // window shown when setting 157 is on.
    void OnTalkbackRequest(const std::string& deviceIdno);
    // Command 33329: the request window, made on first use and shown in front.
    class CDlgRequestTB* ShowRequestTBDlg();
    // Null before the first use.
    class CDlgRequestTB* GetRequestTBDlg() const;
    // ---- Basic-data reminders (melbrant_chuan_tip.cpp).
public:
    // Command 33347: the reminder window, made on first use and shown in front.
    class CDlgChuanTip* ShowChuanTip();
    // Null before the first use.
    class CDlgChuanTip* GetChuanTip() const;
    // The end of the start-up opens it on a provincial-standard server.
    void OpenChuanTipAfterLogin();

    // The alarm-centre link (melbrant_alarm_centre.cpp).
    void StartAlarmCentre();
    void RestartAlarmCentreTimer();
    void OnAlarmCentreTick();
    void ForwardToAlarmCentre(const uint8_t* record, std::size_t size);
    void ShowAlarmCentreSetup();
    // ---- The track page (melbrant_track_page.cpp).
public:
    // The track page, null before it is made.
    class CDlgPaneTrackNew* GetTrackPage() const;
    // Switches to the track page (command 32937 of the top bar).
    void ShowTrackPage();
    // Requests of the device tree, the area search and the record list
    // for the track page; false when the request is none of them.
    bool RequestTrackPage(const std::string& window, const std::vector<long>& values);
    // The record list's track playback (33264): the vehicle text and the range.
    void TrackPlaybackOfRange(const std::wstring& vehicleText, const SYSTEMTIME& begin, const SYSTEMTIME& end);

private:
    void CreateTrackPage();
    // ---- Push-to-talk window and decoder-card settings (melbrant_ptt_card.cpp).
public:
    // The push-to-talk window: made on first use, then brought to the front.
    class CDlgHalvikTalkBack* ShowHalvikTalkBackDlg();
    class CDlgHalvikTalkBack* GetHalvikTalkBackDlg() const;
    // Command 33317: the kept decoder-card page (made hidden on first use)
    // in a modal popup; the popup's result.
    int ShowKT5500RWSetDlg();
    class CDlgKT5500RWSet* GetKT5500RWSetPage() const;
    // Requests of other areas for these windows; false when the request is none of them.
    bool RequestPttCardWindow(const std::string& window, const std::vector<long>& values);
    // The JT808 panel host ("CDlgDB" {kind, vehicle id}) and roll call
    // ("DLL808_CallName" {device id}); false when the request is neither.
    bool RequestJt808Panel(const std::string& window, const std::vector<long>& values);
    // The parameter configuration window ("ShowParamConfModal" {device id, page kind}).
    bool RequestParamConf(const std::string& window, const std::vector<long>& values);
    // Runs the parameter configuration window for a non-null device, modally.
    void ShowParamConfModal(long device, int pageKind);
    // The event pane's command 33296: the alarm handling report of the row's alarm.
    void OpenAlarmHandleReport(int row);

private:
    wxWeakRef<wxWindow> m_pHalvikTalkBack;
    wxWeakRef<wxWindow> m_pKT5500RWSet;

    // ---- Live video, picture preview, local recording and the record
    // page's device (melbrant_video_requests.cpp).
private:
    bool RequestVideo(const std::string& window, const std::vector<long>& values);

    // ---- Voice calls (melbrant_voice.cpp).
public:
    // A running voice call ends only when the operator agrees: 1 when none
    // runs or it ended, 0 when it goes on.
    int ConfirmEndVoipCall();

private:
    // The device tree's voice requests; false when the request is none of them.
    bool RequestVoice(const std::string& window, const std::vector<long>& values);
    // ---- Command and text sending (melbrant_cmd_send.cpp).
public:
    // The window of a mode (1 text, 4096 transparent data), made on first
    // use with its mode, given the targets of a kind and value and shown in
    // front; null when it cannot be made.
    class CDlgCmdSend* ShowCmdSendDlg(int mode, int kind, int value);
    class CDlgCmdSend* GetCmdSendDlg(int mode) const;
    // A text a terminal uploaded: the text window shows "[vehicle] text".
    void ShowUploadedText(long vehicle, const std::wstring& text);
    // Handling code 7: the platform message's event line; sub-type 29 also in the panel host.
    void ShowPlatformRequest(const struct _tagGPSVehicleAlarm& record);
    // Setting 154 changed: the text window shows it.
    void ReloadTtsTimeOption();

private:
    bool RequestCmdSend(const std::string& window, const std::vector<long>& values);
    // The dispatch and device information windows (melbrant_dev_admin.cpp).
    bool RequestDevAdmin(const std::string& window, const std::vector<long>& values);
    wxWeakRef<wxWindow> m_pSendCmd;
    wxWeakRef<wxWindow> m_pDevInfo;
    void LinkSendCmdWindow();

public:
    class CDlgSendCMD* GetSendCmdDlg();
    class CDlgDevInfo* ShowDevInfoDlg(int deviceId);

private:
    bool RequestOfflineTask(const std::string& window, const std::vector<long>& values);
    wxWeakRef<wxWindow> m_pCmdSendText;
    wxWeakRef<wxWindow> m_pCmdSendData;
    // The device settings windows (rename, data flow, minutes, service state).
    bool RequestDeviceSettings(const std::string& window, const std::vector<long>& values);
    void ShowDoDevStatusModal(int deviceId, int state);
    bool m_devStatusOpen = false;
    // The file sending and upgrade windows.
    file_windows::COpeners m_fileWindows;

public:
    // The SMS command, number and sending windows.
    sms_windows::COpeners& SmsWindows() { return m_smsWindows; }
    file_windows::COpeners& FileWindows() { return m_fileWindows; }

private:
    sms_windows::COpeners m_smsWindows;
};
