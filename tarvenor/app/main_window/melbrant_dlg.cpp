// The main window: hidden build, post-login start, messages, timers, close.
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/video/cells/pv_frame_wnd.h"
#include "tarvenor/video/grid/dlg_pane_view.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"

#include "base/log_writer.h"
#include "controls/base/dialog_checks.h"
#include "controls/layout/monitors.h"
#include "controls/base/language.h"
#include "controls/window/messaging.h"
#include "controls/window/registered_message.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/geo/addr_parse_mgr.h"
#include "libdeskbase/model/regions/admin_region.h"
#include "libdeskbase/model/talkback/request_talkback_mgr.h"
#include "libdeskbase/settings/alarm_shield.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/library_objects.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "libsvrlink/svrlink.h"
#include "libsvrlink/svrlink_command.h"
#include "platform/code_page.h"
#include "platform/tick_clock.h"
#include "tarvenor/alarm/query/alarm_query_opener.h"
#include "tarvenor/devices/send/dev_user_info.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/app/wiring/program_store_links.h"
#include "tarvenor/app/wiring/wire_devices.h"
#include "tarvenor/app/wiring/wire_video.h"
#include "tarvenor/app/wiring/wiring.h"
#include "libdeskbase/settings/svr_ver.h"
#include "tarvenor/devices/status/dev_costs_openers.h"
#include "tarvenor/devices/tasks/task_openers.h"
#include "tarvenor/fleet/areas/dlg_area_upload.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/event_pane/event_pane_host.h"
#include "tarvenor/fleet/event_pane/event_row_store.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map_manager.h"
#include "tarvenor/fleet/map_pane/map_pane_actions.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/fleet/tree/tree_item_index.h"
#include "tarvenor/fleet/push_data/running_subscription.h"
#include "tarvenor/fleet/push_data/sub_vehi_alarm.h"
#include "tarvenor/fleet/push_data/vehicle_running.h"
#include "tarvenor/fleet/realtime/check_scope_tree.h"
#include "tarvenor/fleet/realtime/real_request.h"
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"
#include "tarvenor/app/application/tarvenor_app.h"
#include "tarvenor/shell/login/dlg_start_picture.h"
#include "tarvenor/video/voice/requests/dlg_request_tb.h"
#include "tarvenor/shell/settings/custom/dlg_custom.h"
#include "tarvenor/video/records/search_page/dlg_rec_search.h"
#include "tarvenor/track/page/dlg_pane_track_new.h"
#include "tarvenor/video/snapshots/dlg_media_list.h"
#include "tarvenor/video/snapshots/snapshot_windows.h"
#include "tarvenor/app/main_window/alarm_dispatch_rules.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"
#include "tarvenor/shell/plugins/page_plugin_list.h"
#include "tarvenor/shell/plugins/plugin_device_config_mgr.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/hot_key_mgr.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/services/timer_manager.h"
#include "tarvenor/shell/tasks/io_alarm_status_poll.h"
#include "tarvenor/app/work_area/dlg_bottom.h"
#include "tarvenor/app/work_area/dlg_control.h"
#include "tarvenor/app/work_area/dlg_main.h"
#include "tarvenor/app/work_area/dlg_other_set.h"
#include "tarvenor/app/work_area/dlg_pane_nav.h"
#include "tarvenor/app/work_area/dlg_top_tag.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"
#include "tarvenor/video/sound/alarm_repeat.h"
#include "tarvenor/video/sound/play_wav.h"

#include "tarvenor/video/recording/video_record.h"

#include <wx/dcbuffer.h>
#include <wx/dialog.h>

#include <sys/stat.h>
#include <cstring>
#include <vector>

using namespace mainmsg;

namespace {

constexpr int kTextConfirmExit = 69308;
constexpr int kTextRestartNeeded = 39013;
constexpr int kTextRestartNow = 39073;
constexpr uint32_t kCloseIdleStepMs = 50;
constexpr int kLayoutTrackPage = 4;
constexpr int kLayoutRecordPage = 5;
constexpr std::size_t kAreaWindowRequestsKept = 64;

// The logout-idle callback posts once until the notice has been handled.
std::atomic<bool> g_logoutIdlePosted{false};

uint32_t LogoutIdleMessage()
{
    static const uint32_t msg = wnd::RegisterWindowMessage(L"tarvenor.main.logout-idle");
    return msg;
}

// The video-idle callback likewise posts once until its close has run.
std::atomic<bool> g_videoIdlePosted{false};

uint32_t VideoIdleMessage()
{
    static const uint32_t msg = wnd::RegisterWindowMessage(L"tarvenor.main.video-idle");
    return msg;
}

wnd::TargetId TargetFromUser(intptr_t user) { return static_cast<wnd::TargetId>(user); }

CConfigPelquinINI* Settings() { return CStaticObject<CConfigPelquinINI>::GetInstance(); }

} // namespace

CMelbrantDlg::CMelbrantDlg(CTarvenorApp* app)
    // Borderless: the top bar drags, minimises, maximises and closes it.
    : CMessageWindowT<wxFrame>(nullptr, wxID_ANY, wxString("tarvenor"), wxDefaultPosition, wxSize(1036, 569),
                               wxBORDER_NONE | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX | wxSYSTEM_MENU |
                                   wxCLIP_CHILDREN),
      m_app(app),
      m_pSound(std::make_unique<CPlayWav>())
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CMelbrantDlg::OnPaint, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMelbrantDlg::OnCloseWindow, this);
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnCommandId(static_cast<uint32_t>(event.GetId())); },
         CMD_TOGGLE_EVENT_PANEL);
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnCommandId(static_cast<uint32_t>(event.GetId())); },
         CMD_CUSTOMISATION_TOOL);
    Bind(wxEVT_ACTIVATE, &CMelbrantDlg::OnActivateWindow, this);
    BindMessages();
    wiring::ConnectWindows(*this);
}

CMelbrantDlg::~CMelbrantDlg()
{
    CHotKeyMgr::GetInstance()->SetMainWindow(wnd::kNoTarget);
    // The children go while the members they use (the top bar's owner) live.
    DestroyChildren();
    wiring::DisconnectWindows(*this);
}

void CMelbrantDlg::BindMessages()
{
    OnMessage(MM_MCINOTIFY, [this](WPARAM code, LPARAM device, wnd::MessagePayload&) {
        ContinueAlarmSound(*m_pSound, GetTargetId(), static_cast<uint32_t>(code), static_cast<uint32_t>(device),
                           m_strSoundFile, m_nSoundRepeat);
        return LRESULT(0);
    });
    OnMessage(UM_LOGIN_STATE, [this](WPARAM code, LPARAM, wnd::MessagePayload&) {
        HandleLoginState(static_cast<int>(code));
        return LRESULT(0);
    });
    OnMessage(UM_SERVER_MSG, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        OnServerMessage(static_cast<const _tagMngCmdMsg*>(payload.PeekHandle()));
        // The message goes back to the library in every case (the payload's release).
        payload.Reset();
        return LRESULT(0);
    });
    OnMessage(UM_LINKAGE_RECORD, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        if (const LinkageRecord* record = payload.Peek<LinkageRecord>())
            OnLinkageRecord(*record);
        return LRESULT(0);
    });
    OnMessage(UM_DEVICE_NOTIFY, [this](WPARAM kind, LPARAM, wnd::MessagePayload& payload) {
        HandleDeviceNotify(static_cast<uint32_t>(kind), payload);
        return LRESULT(0);
    });
    OnMessage(UM_DOWNLOAD_ENDED, [this](WPARAM result, LPARAM, wnd::MessagePayload&) {
        m_bModalBusy = 1;
        if (result == 1 || result == 3)
            if (CDlgPaneEvent* events = GetPaneEvent())
                wnd::Post(events->GetTargetId(), UM_DOWNLOAD_RELAY, result, 0);
        m_bModalBusy = 0;
        return LRESULT(0);
    });
    OnMessage(WM_COMMAND, [this](WPARAM id, LPARAM, wnd::MessagePayload&) {
        OnCommandId(static_cast<uint32_t>(id));
        return LRESULT(0);
    });
    OnMessage(WM_HOTKEY, [](WPARAM id, LPARAM, wnd::MessagePayload&) {
        // A hot key the system reported: its record's message goes out.
        CHotKeyMgr::GetInstance()->PostItem(static_cast<int32_t>(id));
        return LRESULT(0);
    });
    OnMessage(UM_START_VOIP, [this](WPARAM device, LPARAM, wnd::MessagePayload&) {
        StartVoipCall(static_cast<int>(device));
        return LRESULT(0);
    });
    OnMessage(UM_ALARM_RECORD, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        OnAlarmRecord(payload);
        return LRESULT(0);
    });
    OnMessage(UM_CONFIRM_EXIT, [this](WPARAM ask, LPARAM, wnd::MessagePayload&) {
        OnConfirmExit(static_cast<uintptr_t>(ask));
        return LRESULT(0);
    });
    OnMessage(LogoutIdleMessage(), [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        OnLogoutNotice();
        return LRESULT(0);
    });
    OnMessage(VideoIdleMessage(), [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        g_videoIdlePosted = false;
        CloseIdleVideo();
        return LRESULT(0);
    });
}

void CMelbrantDlg::SignalLoginResult(int result)
{
    if (result)
        m_loggedInSignalled = true;
    else
        m_quitSignalled = true;
}

bool CMelbrantDlg::CreatePermanentChildren()
{
    StartEditionRealTimeLayout();
    // The screen's density is read before any child takes the shared font:
    // above 96 DPI that font is made larger first.
    CAppUiContext* ui = CAppUiContext::GetInstance();
    ui->GetScreenDpi();
    // The page plug-ins load here, for the program's life.
    CPagePluginList::LoadAll();
    if (IsQuitSignalled()) {
        QuitPath();
        return false;
    }
    m_nPageCount = 0;
    // The work area, with the left column, map container and event pane;
    // they stay hidden until its first layout and are started after login.
    LinkSendCmdWindow();
    m_pWorkArea = new CDlgMain(this);
    SetWorkArea(m_pWorkArea.get());
    // Top bar, launcher and bottom bar.
    CreateFrameChildren();
    // The record page, hidden until its layout type is shown.
    auto* recordPage = new CDlgRecSearch(this, wiring::RecordPageEnvironment(*this));
    recordPage->Hide();
    SetPage(kPageRecord, recordPage);
    // The track page, hidden until its layout type is shown.
    CreateTrackPage();
    // The media list, hidden and centred, takes media-file alarms from now on.
    snapshot_windows::CreateMediaList(this);
    ui->ApplyDpiFont(this);
    // The regions for the event pane's region tab and the region picker.
    CStaticObject<CAdministrativeRegion>::GetInstance()->Init();
    return true;
}

void CMelbrantDlg::StartEditionRealTimeLayout()
{
    // Edition 3 opens on the real-time layout without the run panel; the
    // operator's saved choice on disk stays.
    if (!CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(3))
        return;
    Settings()->UpdateIniInt(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN, 0);
    CStaticObject<CLayoutMgr>::GetInstance()->SetCurLayoutType(0, 0);
}

wxWindow* CMelbrantDlg::GetMediaList() const { return snapshot_windows::GetMediaList(); }

wxWindow* CMelbrantDlg::ShowMediaList() { return snapshot_windows::OpenMediaList(this); }

CDlgPaneMapManager* CMelbrantDlg::GetMapContainer() const
{
    return m_pWorkArea ? m_pWorkArea->GetMapContainer() : nullptr;
}

CDlgSystemSetup* CMelbrantDlg::GetSystemSetup() const { return m_pWorkArea ? m_pWorkArea->GetSystemSetup() : nullptr; }

CDlgPaneEvent* CMelbrantDlg::GetPaneEvent() const { return m_pWorkArea ? m_pWorkArea->GetPaneEvent() : nullptr; }

CDlgPaneDev* CMelbrantDlg::GetPaneDev() const { return m_pWorkArea ? m_pWorkArea->GetPaneDev() : nullptr; }

CDlgPaneNav* CMelbrantDlg::GetPaneNav() const { return m_pWorkArea ? m_pWorkArea->GetPaneNav() : nullptr; }

CDlgPaneCam* CMelbrantDlg::GetPaneCam() const { return m_pWorkArea ? m_pWorkArea->GetPaneCam() : nullptr; }

mapcontainer::IHostedMapPane* CMelbrantDlg::GetPaneMap() const { return CDlgMain::GetPaneMap(m_pWorkArea.get()); }

void CMelbrantDlg::RunAfterLogin()
{
    if (IsQuitSignalled() || !IsLoggedInSignalled()) {
        m_app->EndLoginThread();
        QuitPath();
        return;
    }
    PostLoginStart();
}

void CMelbrantDlg::QuitPath()
{
    HideAllWindows();
    SetWindowStyleFlag(GetWindowStyleFlag() | wxFRAME_NO_TASKBAR);
    SetSize(0, 0, 0, 0);
    wnd::Post(GetTargetId(), UM_CONFIRM_EXIT, 0, 0);
}

void CMelbrantDlg::PostLoginStart()
{
    // 1: edition 3 starts on the real-time layout again.
    if (CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(3))
        CStaticObject<CLayoutMgr>::GetInstance()->SetCurLayoutType(0, 0);
    const uint32_t startTick = platform::GetTickCount();
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "CMelbrantDlg::OnInitDialog");
    CHotKeyMgr::GetInstance()->SetMainWindow(GetTargetId()); // system hot keys report here
    // 3: per-user settings and the local alarm shield.
    CStaticObject<CMgrConfig>::GetInstance()->Init(1);
    CStaticObject<CDevUserInfo>::GetInstance()->LoadCacheFile();
    CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance()->LoadLocalAlarmShield();
    // 4: the alarm subscription, posting to us (UM_DEVICE_NOTIFY); it follows
    // every device of the model until the device pane hands it its lists.
    CSubVehiAlarm::GetInstance()->SetNotify(GetTargetId(), UM_DEVICE_NOTIFY);
    CSubVehiAlarm::GetInstance()->Open();
    SetAlarmDevicesFromModel();
    // 5: reverse geocoding.
    CStaticObject<CGPSAddreeParseManager>::GetInstance()->Init();
    // 6: custom vehicle lists (the real-time list takes them from the device
    // tree's list index); the top bar, launcher, bottom bar, record page and
    // track page start.
    CStaticObject<CTreeItemIndex>::GetInstance()->Init();
    realtime::SetCustomGroupMembers(&realtime::TreeIndexMembers);
    if (CDlgTopTag* bar = GetTopTag())
        bar->RefreshAfterLogin();
    if (CDlgOtherSet* launcher = GetOtherSet())
        launcher->ApplyPrivileges();
    if (CDlgBottom* bottom = GetBottom())
        bottom->RefreshAfterLogin();
    if (auto* recordPage = dynamic_cast<CDlgRecSearch*>(GetRecSearch()))
        recordPage->Start();
    if (CDlgPaneTrackNew* trackPage = GetTrackPage())
        trackPage->Start();
    // 7: started; the event list opens with the link-up row.
    m_bStarted = 1;
    InsertLinkEvent(GetPaneEvent(), true);
    // The list shows one link row of the session's changes; the start's row
    // does not use it up, or a lost link would never show.
    LinkEventCounter() = 0;
    // 8: login-state and server-message callbacks, with our target id as user value.
    void* user = reinterpret_cast<void*>(static_cast<uintptr_t>(GetTargetId()));
    SVRLINK_RegLoginMsg(user, &CMelbrantDlg::OnLoginStateCallback);
    SVRLINK_MCRegMsgCB(user, &CMelbrantDlg::OnServerMsgCallback);
    // 9: the device-user information cache was loaded with the per-user settings (3).
    // 10: the work area of the desktop.
    SizeToWorkArea();
    Relayout();
    // 11: the work area starts the device pane (its first build fills the
    // running subscription), the map and the preview's pages, then the event pane.
    if (m_pWorkArea) {
        m_pWorkArea->Start();
        wnd::Send(m_pWorkArea->GetTargetId(), UM_LOGIN_DONE);
    }
    // Local recordings report to the device pane and the event pane.
    CVideoRecord::GetInstance()->SetTargets(GetPaneDev() ? GetPaneDev()->GetTargetId() : wnd::kNoTarget,
                                            GetPaneEvent() ? GetPaneEvent()->GetTargetId() : wnd::kNoTarget);
    devtree::SetChannelStates(CVideoRecord::GetInstance()->GetChannelStates());
    // 12: the timer service with our three callbacks.
    StartTimerService();
    // 13: edition 11 shows the track information and turns the real-time run
    // panel's setting over.
    if (CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(11))
        ShowEditionTrackInfo();
    // 14: updater (once after one second), snapshot queue (17), automatic video opening.
    SetTimer(TIMER_UPDATER, 1000);
    StartSnapshotQueue();
    SetTimer(TIMER_AUTO_OPEN_VIDEO, 3500);
    // 15: the alarm-centre link connects 3 s from now.
    StartAlarmCentre();
    // 16: the alarm plug-ins; the alarm types they name go to the user's alarm shield.
    CAlarmPluginMgr::GetInstance()->LoadAll();
    CAlarmDataManager::GetInstance()->ApplyPluginAlarmTypes();
    InstallStoreLinks(true);
    // 18: the configuration plug-ins (the record page's lists started at step 6).
    CPluginDeviceConfigMgr::GetInstance()->LoadAll();
    // 19: Ctrl+F1 opens the customisation tool after a login to a test server.
    RegisterTestServerHotKey();
    // 20: start picture.
    const int showTime = Settings()->ReadIniInt(INI_ID_START_PICTURE_SHOW_TIME);
    if (showTime != 0 && !m_pStartPicture) {
        auto* picture = new CDlgStartPicture(this);
        m_pStartPicture = picture;
        picture->SetShowTime(showTime);
        if (picture->Start()) {
            picture->Show();
            picture->Centre();
        }
    }
    // 21: the basic-data reminders on a provincial-standard server.
    OpenChuanTipAfterLogin();
    // 22: input-alarm status (49) and the check-post prompt sound (50).
    SetTimer(TIMER_IO_ALARM_STATUS, 1000);
    StartCheckPosts(true);
    // 23: the login has ended already (it ran modally on this thread).
    m_app->EndLoginThread();
    Show();
    Raise();
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "CMelbrantDlg::OnInitDialog started in %u ms",
                      platform::GetTickCount() - startTick);
}

void CMelbrantDlg::SizeToWorkArea()
{
    const std::vector<MonitorInfo> monitors = ListMonitors();
    const int index = MonitorNearest(monitors, GetRect());
    if (index < 0)
        return;
    const MonitorInfo& monitor = monitors[static_cast<size_t>(index)];
    const int cx = monitor.geometry.GetWidth();
    const int cy = monitor.geometry.GetHeight();
    // The restored rectangle, also for the top bar's restore button.
    m_restoreRect = wxRect(wxPoint(cx / 8, cy / 6), wxPoint(cx - cx / 8 - 1, cy - cy / 6 - 1));
    if (CDlgTopTag* bar = GetTopTag())
        bar->SetRestoreRect(cx / 8, cy / 6, cx - cx / 8, cy - cy / 6);
    SetSize(monitor.workArea);
    Refresh();
}

void CMelbrantDlg::StartTimerService()
{
    CTimerManager* timers = CTimerManager::GetInstance();
    const intptr_t user = static_cast<intptr_t>(GetTargetId());
    timers->Start();
    timers->SetExpireCallback(&CMelbrantDlg::OnCountdownExpired, user);
    timers->SetVideoIdleCallback(&CMelbrantDlg::OnVideoIdle, user);
    timers->SetLogoutIdleCallback(&CMelbrantDlg::OnLogoutIdle, user);
    m_timerServiceStarted = true;
}

void CMelbrantDlg::StopTimerService()
{
    if (!m_timerServiceStarted)
        return;
    m_timerServiceStarted = false;
    CTimerManager* timers = CTimerManager::GetInstance();
    timers->Stop();
    timers->SetExpireCallback(nullptr, 0);
    timers->SetVideoIdleCallback(nullptr, 0);
    timers->SetLogoutIdleCallback(nullptr, 0);
}

int CMelbrantDlg::OnCountdownExpired(intptr_t user, const wchar_t* name, const uint32_t* lengthMs)
{
    int device = 0, channel = 0, stream = 0;
    if (!name || !lengthMs || !SplitStreamKey(name, device, channel, stream))
        return 0;
    LinkageRecord record{};
    record.deviceId = device;
    record.channel = channel;
    record.seconds = static_cast<int32_t>(*lengthMs / 1000);
    record.stop = 1;
    // Sent without the service's lock; cancelled when the window goes away.
    wnd::Send(TargetFromUser(user), UM_LINKAGE_RECORD, 0, 0, wnd::MessagePayload::Copy(record));
    return 0;
}

void CMelbrantDlg::OnVideoIdle(intptr_t user)
{
    bool expected = false;
    if (!g_videoIdlePosted.compare_exchange_strong(expected, true))
        return;
    if (!wnd::Post(TargetFromUser(user), VideoIdleMessage(), 0, 0))
        g_videoIdlePosted = false;
}

void CMelbrantDlg::CloseIdleVideo()
{
    CDlgPanePreview* preview = GetPanePreview();
    if (!preview)
        return;
    // Every cell of every preview page that plays video (live, polling or a
    // sequence); picture cells stay.
    for (int page = 0; page < preview->GetPageCount(); ++page) {
        CDlgPaneView* view = preview->GetPaneView(page);
        for (int i = 0; view && i < view->GetCellCountInPool(); ++i) {
            CPVFrameWnd* cell = view->GetCell(i);
            if (cell && cell->IsActive() && cell->GetMode() != cellwnd::kModePictures)
                cell->CloseContent();
        }
    }
}

void CMelbrantDlg::OnLogoutIdle(intptr_t user)
{
    bool expected = false;
    if (!g_logoutIdlePosted.compare_exchange_strong(expected, true))
        return;
    if (!wnd::Post(TargetFromUser(user), LogoutIdleMessage(), 0, 0))
        g_logoutIdlePosted = false;
}

void CMelbrantDlg::OnLogoutNotice()
{
    if (m_closing || m_bCloseConfirmed) {
        g_logoutIdlePosted = false;
        return;
    }
    // Mode 4: the log-out count-down. Its OK closes the program without a
    // question (it posts UM_CONFIRM_EXIT with 0 itself) and nothing starts
    // again; its Cancel keeps the operator logged in. This window may be
    // gone once the notice returns: nothing of it is touched afterwards.
    m_app->ShowNotice(4, 0, true, 0, std::wstring(), std::wstring());
    g_logoutIdlePosted = false;
}

void CMelbrantDlg::OnLoginStateCallback(int code, void* user)
{
    wnd::Post(static_cast<wnd::TargetId>(reinterpret_cast<uintptr_t>(user)), UM_LOGIN_STATE,
              static_cast<WPARAM>(code), 0);
}

void CMelbrantDlg::OnServerMsgCallback(_tagMngCmdMsg* message, void* user)
{
    if (!message)
        return;
    // On a failed post the payload, still ours, releases the message.
    wnd::MessagePayload payload = wnd::MessagePayload::Handle(
        message, [](void* handle) { SVRLINK_MCReleaseMsg(static_cast<_tagMngCmdMsg*>(handle)); });
    wnd::Post(static_cast<wnd::TargetId>(reinterpret_cast<uintptr_t>(user)), UM_SERVER_MSG, 0, 0,
              std::move(payload));
}

void CMelbrantDlg::HandleLoginState(int code)
{
    if (!m_bStarted)
        return;
    if (CDlgTopTag* bar = GetTopTag())
        bar->UpdatePlatformButton();
    if (code == LOGIN_STATE_LINK_RESTORED || code == LOGIN_STATE_LINK_LOST) {
        InsertLinkEvent(GetPaneEvent(), code == LOGIN_STATE_LINK_RESTORED);
        CLogWriter::Write(CLogWriter::GetInstance(), 2, "CMelbrantDlg::OnLoginState %d", code);
        return;
    }
    if (!IsSessionEndCode(code))
        return;
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "CMelbrantDlg::OnLoginState session ended %d", code);
    SVRLINK_RegLoginMsg(reinterpret_cast<void*>(static_cast<uintptr_t>(GetTargetId())), nullptr);
    const wxWeakRef<CMelbrantDlg> self(this);
    m_app->ShowNotice(3, code, true, 0, std::wstring(), std::wstring());
    if (!IsStillOpen(self))
        return;
    HideAllWindows();
    wnd::Post(GetTargetId(), UM_CONFIRM_EXIT, 0, 0);
}

void CMelbrantDlg::HandleDeviceNotify(uint32_t kind, wnd::MessagePayload& payload)
{
    const RecordCopy* record = payload.Peek<RecordCopy>();
    DeviceNotifySeen& seen = m_deviceNotifySeen[kind];
    ++seen.count;
    seen.lastSize = record ? record->size : 0;
    if (record && record->bytes && kind == mainmsg::NOTIFY_ALARM) {
        const wxWeakRef<CMelbrantDlg> self(this);
        DispatchAlarm(record->bytes.get(), record->size);
        // Its prompts are modal: the window may have closed meanwhile.
        if (!IsStillOpen(self)) {
            payload.Reset();
            return;
        }
    }
    if (record && record->bytes && kind == mainmsg::NOTIFY_RELATION_CHANGE)
        ApplyRelationChange(record->bytes.get(), record->size);
    // Type-132 records, and platform records on a generation-7 server, go
    // to the event pane's platform list; the copy is freed here.
    const bool toEventPane = kind == mainmsg::NOTIFY_ALARM_132 ||
                             (kind == mainmsg::NOTIFY_PLATFORM_RECORD &&
                              CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7());
    if (CDlgPaneEvent* events = toEventPane && record ? GetPaneEvent() : nullptr)
        events->AddPlatformRecordRow(kind, record->bytes.get(), record->size);
    payload.Reset();
}

CMelbrantDlg::DeviceNotifySeen CMelbrantDlg::GetDeviceNotifySeen(uint32_t kind) const
{
    const auto it = m_deviceNotifySeen.find(kind);
    return it == m_deviceNotifySeen.end() ? DeviceNotifySeen{} : it->second;
}

void CMelbrantDlg::SetAlarmDevices(const char* ids, int count)
{
    CSubVehiAlarm::GetInstance()->SetDevices(ids, count);
}

void CMelbrantDlg::SetAlarmDevicesFromModel()
{
    _tagGPSDeviceIDNO* ids = nullptr;
    int count = 0;
    COMMONMGRDEV_GetAllDev(&ids, count);
    SetAlarmDevices(reinterpret_cast<const char*>(ids), count);
    LIBCOMMON_Release(ids);
}

void CMelbrantDlg::OnConfirmExit(uintptr_t ask)
{
    if (ask == 0) {
        m_bCloseConfirmed = 1;
    } else if (!m_bCloseConfirmed) {
        const wxWeakRef<CMelbrantDlg> self(this);
        const int answer = m_confirmAsk ? m_confirmAsk()
                                        : ShowMsgTipById(kTextConfirmExit, std::wstring(), kMsgTipQuestion);
        if (!IsStillOpen(self))
            return; // closed while the question was open (the idle log-out, the server)
        if (answer == 1)
            m_bCloseConfirmed = 1;
    }
    if (m_bCloseConfirmed)
        SetTimer(TIMER_CLOSE_WHEN_IDLE, kCloseIdleStepMs);
}

void CMelbrantDlg::CloseWhenIdle()
{
    // The real-time list's worker is told to stop and waited for; tree
    // builders join here with the device pane.
    CRealVehiData* realList = CRealVehiData::GetInstance();
    realList->StopWorker();
    CDevCtrlMgr* trees = CStaticObject<CDevCtrlMgr>::GetInstance();
    trees->StopAllTreeLoads();
    if (trees->IsAnyTreeLoadBusy() || realList->IsWorkerBusy() || (m_busyProbe && m_busyProbe())) {
        SetTimer(TIMER_CLOSE_WHEN_IDLE, kCloseIdleStepMs);
        return;
    }
    // The tree controls go before the window closes.
    if (CDlgPaneDev* pane = GetPaneDev())
        pane->Destroy();
    trees->DeleteAllTreeLoads();
    Close();
}

void CMelbrantDlg::OnCloseWindow(wxCloseEvent& event)
{
    if (!m_bCloseConfirmed && event.CanVeto()) {
        event.Veto();
        wnd::Post(GetTargetId(), UM_CONFIRM_EXIT, 1, 0);
        return;
    }
    if (m_closing) {
        if (event.CanVeto())
            event.Veto();
        return;
    }
    m_closing = true;
    Destroy();
}

void CMelbrantDlg::OnTimerTick(uint32_t id)
{
    switch (id) {
    case TIMER_UPDATER:
        KillTimer(id);
        m_app->LaunchUpdater();
        break;
    case TIMER_SNAPSHOT_QUEUE:
        OnSnapshotQueueTick();
        break;
    case TIMER_UNUSED_34:
        KillTimer(id);
        break;
    case TIMER_AUTO_OPEN_VIDEO:
        KillTimer(id);
        if (Settings()->ReadIniInt(INI_ID_OPEN_VIDEO) != 0)
            if (CDlgPanePreview* preview = GetPanePreview())
                preview->OpenAllOnShow();
        break;
    case TIMER_CLOSE_WHEN_IDLE:
        KillTimer(id);
        CloseWhenIdle();
        break;
    case TIMER_IO_ALARM_STATUS:
        KillTimer(id);
        CIOAlarmStatusPoll::GetInstance()->OnTick(Settings()->ReadIniInt(INI_ID_JUXAIO_ENABLE) != 0,
                                                  Settings()->ReadIniInt(INI_ID_JUXAIO_TIME_OUT));
        SetTimer(TIMER_IO_ALARM_STATUS, 1000);
        break;
    case TIMER_ALARM_CENTRE:
        OnAlarmCentreTick();
        break;
    case TIMER_CHECKPOST_VOICE:
        KillTimer(id);
        OnCheckPostVoiceTick();
        SetTimer(TIMER_CHECKPOST_VOICE, 1000);
        break;
    default:
        break;
    }
}

int CMelbrantDlg::NoteRestartNeeded(int changed, int bit)
{
    const uint32_t mask = bit >= 0 && bit < 32 ? (1u << bit) : 0u;
    if (!changed) {
        m_dwRestartBits &= ~mask;
        return 7;
    }
    CLanguage* language = CLanguage::GetInstance();
    const wxWeakRef<CMelbrantDlg> self(this);
    int result = 0;
    if (CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(18)) {
        result = ShowMsgTip(language->GetString(kTextRestartNeeded), std::wstring(), kMsgTipNotice);
    } else {
        result = ShowMsgTip(language->GetString(kTextRestartNeeded) + language->GetString(kTextRestartNow),
                            std::wstring(), kMsgTipQuestion);
    }
    if (IsStillOpen(self))
        m_dwRestartBits |= mask;
    return result;
}

void CMelbrantDlg::RestartClient()
{
    if (m_dwRestartBits == 0)
        return;
    m_app->SetRestart(true);
    wnd::Post(GetTargetId(), UM_CONFIRM_EXIT, 0, 0);
}

int CMelbrantDlg::PlayAlarmSound(const std::wstring& file, int count)
{
    return StartAlarmSound(*m_pSound, GetTargetId(), file, count, m_strSoundFile, m_nSoundRepeat);
}

void CMelbrantDlg::UpdateRunningDevice(long device, int online)
{
    ::UpdateRunningDevice(*CVehicleRunning::GetInstance(), device, online);
}

uint32_t CMelbrantDlg::GetAlarmSoundDevice() const { return m_pSound->GetPlayingDevice(); }

void CMelbrantDlg::HideAllWindows()
{
    m_smsWindows.HideAll();
    m_fileWindows.HideAll();
    for (wxWindow* window : {static_cast<wxWindow*>(GetWorkArea()), GetPage(kPageTrack), GetPage(kPageRecord),
                             m_pDevInfo.get(), m_pAlarmPic.get(), m_pDevSearchFence.get(), m_pSendCmd.get(),
                             m_pCmdSendText.get(), m_pCmdSendData.get(), m_pHalvikTalkBack.get(),
                             m_pDevFenceDlg.get(), GetBottom() ? GetBottom()->GetRealBottom() : nullptr,
                             static_cast<wxWindow*>(m_pAreaUpload), m_pStartPicture.get()}) {
        if (window)
            window->Hide();
    }
}

void CMelbrantDlg::OnCommandId(uint32_t id)
{
    switch (id) {
    case CMD_TOGGLE_EVENT_PANEL:
        ToggleEventPanel();
        break;
    case CMD_CUSTOMISATION_TOOL:
        OpenCustomisationTool();
        break;
    case CMD_CHANNEL_POLLING:
        ShowPollingDlg();
        break;
    default:
        break;
    }
}

void CMelbrantDlg::OpenCustomisationTool()
{
    // Made on the first command, shown again on later ones.
    ++m_customisationToolRequests;
    if (!m_pCustomTool) {
        auto* tool = new CDlgCustom();
        if (!tool->Create(this)) {
            delete tool;
            CLogWriter::Write(CLogWriter::GetInstance(), 1, "CMelbrantDlg customisation tool not created");
            return;
        }
        m_pCustomTool = tool;
    }
    wxWindow* tool = m_pCustomTool.get();
    if (!tool->IsShown()) {
        tool->Show();
        tool->CentreOnParent();
    }
    tool->Raise();
}

void CMelbrantDlg::RegisterTestServerHotKey()
{
    if (!CStaticObject<CMgrAppInfo>::GetInstance()->IsTestIP())
        return;
    CHotKeyItem item;
    item.Reset(kHotKeyCustomisationTool);
    item.Init(true, false, false, false, kVirtualKeyF1, GetTargetId(), WM_COMMAND, CMD_CUSTOMISATION_TOOL, 0);
    item.SetActive(true);
    CHotKeyMgr::GetInstance()->AddItem(item);
}

void CMelbrantDlg::OnActivateWindow(wxActivateEvent& event)
{
    event.Skip();
    if (!event.GetActive() || !m_bStarted)
        return;
    // On the record page its refresh timer starts again.
    if (CStaticObject<CLayoutMgr>::GetInstance()->GetCurLayoutType() == kLayoutRecordPage)
        if (auto* recordPage = dynamic_cast<CDlgRecSearch*>(GetRecSearch()))
            recordPage->RestartRefresh();
}

bool CMelbrantDlg::PostStartVoipCall(int deviceId)
{
    return wnd::Post(GetTargetId(), UM_START_VOIP, static_cast<WPARAM>(deviceId), 0);
}


void CMelbrantDlg::OnAlarmRecord(wnd::MessagePayload& payload)
{
    const RecordCopy* record = payload.Peek<RecordCopy>();
    if (m_bStarted && record && record->bytes && record->size >= kAlarmRecordSize) {
        // The check-post entry: the alarm record at the start of a zeroed entry.
        std::vector<uint8_t> entry(kCheckPostEntrySize, 0);
        std::memcpy(entry.data(), record->bytes.get(), kAlarmRecordSize);
        m_lastCheckPostEntry = std::move(entry);
        ++m_checkPostEntries;
        // The prompt's device record is read from the 748-byte copy only.
        const auto device = alarm_dispatch::BuildCheckPostDeviceRecord(record->bytes.get(), kAlarmRecordSize);
        m_lastCheckPostDevice.assign(device.begin(), device.end());
        FileCheckPostRecord(record->bytes.get());
    }
    // The copy is freed at the end in every case.
    payload.Reset();
}

void CMelbrantDlg::ToggleEventPanel()
{
    // On the track page the toggle is its information panel; elsewhere the
    // work area's event panel (setting 114).
    CLayoutMgr* layout = CStaticObject<CLayoutMgr>::GetInstance();
    if (layout->GetCurLayoutType() == kLayoutTrackPage) {
        layout->SetShowTrackInfo();
        if (CDlgPaneTrackNew* trackPage = GetTrackPage())
            trackPage->LayoutPanes();
    } else {
        CConfigPelquinINI* settings = Settings();
        settings->WriteIniInt(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN,
                              settings->ReadIniInt(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN) ? 0 : 1);
        if (m_pWorkArea)
            m_pWorkArea->RecalcLayout();
    }
    if (CDlgBottom* bottom = GetBottom())
        bottom->UpdateButtons();
}

void CMelbrantDlg::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    CStaticObject<CUIManager>::GetInstance()->DrawDlgOVX(dc, GetClientRect());
}

bool CMelbrantDlg::Destroy()
{
    if (!m_destroyed) {
        m_destroyed = true;
        OnDestroyWindow();
    }
    return CMessageWindowT<wxFrame>::Destroy();
}

bool CMelbrantDlg::IsStillOpen(const wxWeakRef<CMelbrantDlg>& self)
{
    return self && !self->m_destroyed;
}

void CMelbrantDlg::CloseModalDialogsOverThis()
{
    CloseChildModalDialogs(this);
    // The program's message boxes and notices run without a parent, so that
    // this window going cannot delete them under their loops; this window is
    // their owner all the same.
    std::vector<wxWeakRef<wxDialog>> boxes;
    for (wxWindow* top : wxTopLevelWindows) {
        auto* dialog = wxDynamicCast(top, wxDialog);
        if (dialog && !dialog->GetParent() && dialog->IsModal())
            boxes.emplace_back(dialog);
    }
    for (const wxWeakRef<wxDialog>& box : boxes) {
        if (box)
            CloseChildModalDialogs(box.get());
    }
}

void CMelbrantDlg::OnDestroyWindow()
{
    KillTimer(TIMER_UPDATER);
    StopSnapshotQueue();
    KillTimer(TIMER_AUTO_OPEN_VIDEO);
    KillTimer(TIMER_IO_ALARM_STATUS);
    CIOAlarmStatusPoll::GetInstance()->Reset();
    InstallStoreLinks(false);
    StartCheckPosts(false);
    // Every modal box over this window ends now: a handler of ours that
    // waits in one returns to find this window closing.
    CloseModalDialogsOverThis();
    // No more messages from here on: a countdown that sends now is
    // cancelled instead of waiting for us.
    DetachMessages();
    SVRLINK_RegLoginMsg(nullptr, nullptr);
    SVRLINK_MCRegMsgCB(nullptr, nullptr);
    SVRLINK_LogoutDirSvr();
    CVideoRecord::GetInstance()->StopAll();
    CVideoRecord::GetInstance()->SetTargets(wnd::kNoTarget, wnd::kNoTarget);
    devtree::SetChannelStates(nullptr);
    CSubVehiAlarm::GetInstance()->Close();
    CVehicleRunning::GetInstance()->Close();
    m_pSound->Close();
    m_pSound->CloseOpenDevice();
    StopTimerService();
    if (m_bStarted)
        CStaticObject<CGPSAddreeParseManager>::GetInstance()->Free();
    // The alarm plug-ins end with the session, before the libraries they use.
    CAlarmPluginMgr::GetInstance()->UnloadAll();
    InstallMapActions(false);
    // The plug-in pages go while their plug-ins are loaded.
    for (wxWeakRef<wxWindow>& page : m_pluginPages) {
        if (page)
            page->Destroy();
    }
    if (CDlgPaneDev* pane = GetPaneDev())
        pane->Destroy();
    if (m_pStartPicture) {
        m_pStartPicture->Destroy();
        m_pStartPicture = nullptr;
    }
    // The other children are destroyed here in the fixed order as they come.
    CStaticObject<CAdministrativeRegion>::GetInstance()->UnInit();
    if (m_bStarted)
        CStaticObject<CTreeItemIndex>::GetInstance()->SaveAndClear();
    // The request window goes before the requests it lists.
    if (wxWindow* requests = GetRequestTBDlg())
        requests->Destroy();
    CStaticObject<CRequestTalkbackMgr>::GetInstance()->Clear();
}

void CMelbrantDlg::ShowEditionTrackInfo()
{
    CStaticObject<CLayoutMgr>::GetInstance()->SetShowTrackInfo();
    if (CDlgPaneTrackNew* trackPage = GetTrackPage())
        trackPage->LayoutPanes();
    if (CDlgPaneNav* nav = GetPaneNav())
        nav->RecalcLayout();
    CDlgBottom* bottom = GetBottom();
    if (bottom)
        bottom->UpdateButtons();
    Settings()->WriteIniInt(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN,
                            Settings()->ReadIniInt(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN) == 0 ? 1 : 0);
    if (m_pWorkArea)
        m_pWorkArea->RecalcLayout();
    if (bottom)
        bottom->UpdateButtons();
}

void CMelbrantDlg::OnStatusChangeLinkage(long vehicle, const uint8_t* alarmBody, bool online)
{
    (void)alarmBody;
    ++m_statusChangeCount;
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "CMelbrantDlg online change of %ld: %d", vehicle, online ? 1 : 0);
}

bool CMelbrantDlg::RequestAreaWindow(const std::string& window, const std::vector<long>& values)
{
    std::string text = window;
    for (long value : values)
        text += " " + std::to_string(value);
    m_areaWindowRequests.push_back(text);
    if (m_areaWindowRequests.size() > kAreaWindowRequestsKept)
        m_areaWindowRequests.pop_front();
    if (RequestTrackPage(window, values) || RequestVoice(window, values) || RequestPttCardWindow(window, values) ||
        RequestJt808Panel(window, values) || RequestCmdSend(window, values) || RequestDevAdmin(window, values) ||
        RequestParamConf(window, values) || RequestDeviceSettings(window, values) ||
        dev_tasks::RequestWindow(this, window, values) || RequestOfflineTask(window, values) ||
        dev_costs_open::RequestWindow(wiring::CostStatisticsOf(*this), window, values) ||
        m_fileWindows.Request(this, window, values) || m_smsWindows.Request(this, window, values))
        return true;
    if (window == "CDlgChuanPlatform" && values.size() == 1) {
        ShowChuanPlatform(static_cast<int>(values[0]));
        return true;
    }
    if (window == "CDlgAlarmQuery") {
        ShowAlarmQueryWindow(this);
        return true;
    }
    if (window == "CDlgAreaUpload" && values.size() == 2) {
        AreaUploadCommand(static_cast<int>(values[0]), values[1]);
        return true;
    }
    if (RequestVideo(window, values))
        return true;
    // A name no window answers to is a caller's mistake, not a window to come.
    CLogWriter::Write(CLogWriter::GetInstance(), 1, "CMelbrantDlg unknown window request: %s", text.c_str());
    return false;
}
