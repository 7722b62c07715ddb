// The application object: start-up, login, main window, tear-down, relaunch.
#include "tarvenor/track/file_gps.h"
#include "tarvenor/app/application/tarvenor_app.h"
#include "tarvenor/app/application/polling_demo_run.h"
#include "tarvenor/app/application/toolkit_diagnostics.h"

#include "base/file_name_part.h"
#include "base/log_writer.h"
#include "base/module_path.h"
#include "components/libmapview/mapview_map.h"
#include "components/libvideodraw/videodraw.h"
#include "controls/base/process_start.h"
#include "controls/base/crash_report.h"
#include "controls/base/language.h"
#include "controls/skin/img_base.h"
#include "controls/skin/theme_source.h"
#include "controls/window/held_delivery.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/geo/addr_parse_mgr.h"
#include "libdeskbase/settings/alarm_shield.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/library_objects.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/user_privileges.h"
#include "components/librecstore/recstore.h"
#include "libframedec/avdec.h"
#include "libmedialink/medialink.h"
#include "libsvrlink/svrlink.h"
#include "libsvrlink/svrlink_command.h"
#include "platform/code_page.h"
#include "platform/program_paths.h"
#include "platform/tick_clock.h"
#include "tarvenor/devices/params/jt808_openers.h"
#include "tarvenor/alarm/notice/dlg_expired_tip.h"
#include "tarvenor/app/application/instance_lock.h"
#include "tarvenor/app/application/web_url.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/wiring/wire_app.h"
#include "tarvenor/app/work_area/dlg_main.h"
#include "tarvenor/video/decoder_card/plugin_other.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"
#include "tarvenor/video/records/search_page/dlg_rec_search.h"
#include "tarvenor/shell/plugins/config_plugin_filter.h"
#include "tarvenor/shell/plugins/page_plugin_list.h"
#include "tarvenor/shell/plugins/plugin_device_config_mgr.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/shell/services/app_services.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/hot_key_mgr.h"
#include "tarvenor/shell/services/system_hot_keys.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/services/timer_manager.h"
#include "tarvenor/shell/tasks/login_tasks.h"
#include "tarvenor/shell/upgrade/upgrade_manifest.h"

#if __has_include("tarvenor/shell/login/dlg_login.h")
#include "controls/combos/mru_combo_box.h"
#include "tarvenor/shell/login/dlg_login.h"
#include <wx/textctrl.h>
#define TARVENOR_HAS_LOGIN_WINDOW 1
#endif

#include <wx/combobox.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>

#include <cstdlib>
#include <cstring>

namespace {

CTarvenorApp* g_app = nullptr;

// The program's crash reports go to the user's folder too.
std::unique_ptr<CMiniDumper> g_dumper;

int32_t InstalledVersionForTasks() { return g_app ? g_app->GetInstalledVersion() : 0; }

void RequestUpdaterFromTasks(int32_t /*offered*/)
{
    if (g_app)
        g_app->RequestUpdaterLaunch();
}

uint32_t LastInputForTimers() { return g_app ? g_app->GetLastInputTick() : 0; }

// Fills a text field of the login window.
void SetLoginField(wxWindow* control, const std::wstring& text)
{
    if (auto* entry = dynamic_cast<wxTextEntry*>(control))
        entry->ChangeValue(wxString(text));
}

} // namespace

CTarvenorApp* GetTarvenorApp() { return g_app; }

CTarvenorApp::CTarvenorApp() : m_pUpgradeManifest(std::make_unique<CUpgradeManifest>())
{
    m_dwLastInputTick = platform::GetTickCount();
    g_app = this;
    m_services = MakeAppServices(*this);
    SetAppServices(m_services.get());
}

CTarvenorApp::~CTarvenorApp()
{
    if (m_started)
        CAppUiContext::GetInstance()->SetKeyFlagStorage(nullptr, nullptr);
    if (m_systemHotKeys)
        CHotKeyMgr::GetInstance()->SetSystemHotKeys(nullptr);
    if (GetAppServices() == m_services.get())
        SetAppServices(nullptr);
    if (g_app == this)
        g_app = nullptr;
}

void CTarvenorApp::SetRelaunchHandler(RelaunchHandler handler) { m_relaunch = std::move(handler); }

void CTarvenorApp::SetLoginRunner(LoginRunner runner) { m_loginRunner = std::move(runner); }

CLogWriter* CTarvenorApp::Log() const { return m_log ? m_log : CLogWriter::GetInstance(); }

void CTarvenorApp::LogStep(int step)
{
    CLogWriter::Write(Log(), 2, "CTarvenorApp::InitInstance()  %d", step);
}

bool CTarvenorApp::OnInit()
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i].utf8_string());
    ParseAppRunOptions(args, m_options);

    StartUp();
    RunLoginAndMainWindow();
    // The main loop runs either way: the quit path closes the hidden window
    // through its own message, and the loop ends with it.
    return true;
}

int CTarvenorApp::OnExit()
{
    m_pollingDemo.reset();
    TearDown();
    ExitInstance();
    return wxApp::OnExit();
}

void CTarvenorApp::StartUp()
{
    if (m_started)
        return;
    m_started = true;

    // 0: logger. The rich-edit initialisation has no counterpart.
    if (CLogWriter* log = CLogWriter::GetInstance())
        log->SetModuleName("orvex");
    toolkit_diagnostics::RouteToLog();
    if (!g_dumper)
        g_dumper = std::make_unique<CMiniDumper>(L"orvex_debug", platform::UserConfigDir() + "Mdump/");
    LogStep(0);
    // 1: OLE has no counterpart.
    LogStep(1);
    // 2: control containment and DPI awareness have no counterpart; the
    // system-wide hot keys go to the display's key grabs.
    LogStep(2);
    m_systemHotKeys = CreateX11SystemHotKeys();
    CHotKeyMgr::GetInstance()->SetSystemHotKeys(m_systemHotKeys.get());
    // 3: sockets need no start; the image codecs do.
    if (m_manageLibraries)
        GdiplusStartupImages();
    LogStep(3);
    // 4: upgrade manifest, the single-instance lock (never enforced), the
    // profile (the user's profile.ini, controls/combos/app_profile.h).
    m_pUpgradeManifest->Read(platform::Utf8ToWide(GetModuleDir()));
    m_hInstanceMutex = std::make_unique<CAppInstanceLock>(CAppInstanceLock::DefaultPath());
    if (m_hInstanceMutex->IsOpen() && !m_hInstanceMutex->IsHeld())
        CLogWriter::Write(Log(), 2, "CTarvenorApp::InitInstance another instance runs");
    LogStep(4);
    // 5: libdeskbase.
    LIBCOMMON_Initialize();
    CStaticObject<CMgrConfig>::GetInstance()->Init(0);
    {
        std::string folder = GetSkinImageFolder();
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(folder));
    }
    LogStep(5);
    // 6: settings, local shield, language, server library, watermark.
    CConfigPelquinINI* config = CStaticObject<CConfigPelquinINI>::GetInstance();
    config->Init();
    CStaticObject<CUserPrivilegeManger>::GetInstance()->InitLocalShield();
    std::wstring language;
    CStaticObject<CLangMgr>::GetInstance()->ReadLanguage(language);
    CLanguage::GetInstance()->SetLanguageFile(language);
    if (m_manageLibraries) {
        SVRLINK_Initialize(0);
        SVRLINK_MCStartWork();
    }
    if (AVDEC_DEC_HANDLE dec = AVDEC_GetDecHandle())
        AVDEC_SetWaterEable(dec, config->ReadIniInt(INI_ID_WATER_DATA_WATER));
    LogStep(6);
    // 7: the JT808 panel gets its language path (and its openers); the map
    // component starts with the current language.
    jt808_host::StartUp();
    if (m_manageLibraries) {
        MAP_Initialize();
        MAP_InitLangague(language.c_str());
    }
    LogStep(7);
    // 8: the video drawing surface starts with the forced drawing mode; the
    // desktop draw surface of one old system is never opened here. The login
    // runs on this thread (no second UI thread).
    if (m_manageLibraries) {
        VIDEODRAW_Initialize();
        VIDEODRAW_SetDdrawMode(config->ReadIniInt(INI_ID_IS_FORCE_DDRAW));
    }
    LogStep(8);

    CTaskGetAppInfo::SetInstalledVersionHook(&InstalledVersionForTasks);
    CTaskGetAppInfo::SetUpgradeHook(&RequestUpdaterFromTasks);
    CTimerManager::GetInstance()->SetLastInputReader(&LastInputForTimers);
    CAppUiContext::GetInstance()->SetKeyFlagStorage(&m_bAllowEnter, &m_bAllowEsc);
}

bool CTarvenorApp::RunLoginAndMainWindow()
{
    // 9: the main window, built hidden with its pages, under held delivery
    // while the login window runs modally on this thread.
    m_pMainWnd = new CMelbrantDlg(this);
    SetTopWindow(m_pMainWnd.get());
    wnd::CDeliveryHold hold;
    wnd::PlaceUnderHold(m_pMainWnd->GetTargetId());
    if (m_pMainWnd->CreatePermanentChildren()) {
        // The login side waits for this before it hands over.
        MarkMainWindowWaiting();
        m_loginModal = true;
        const bool ok = m_loginRunner ? m_loginRunner(*this) : DefaultRunLogin();
        m_loginModal = false;
        if (!m_pMainWnd->IsLoggedInSignalled() && !m_pMainWnd->IsQuitSignalled()) {
            if (ok)
                m_pMainWnd->SignalLoginResult(1);
            else
                OnLoginFinished(0);
        }
    }
    hold.Release();
    m_pMainWnd->RunAfterLogin();
    if (m_pMainWnd->IsStarted() && !m_options.openVehicleVideo.empty()) {
        if (CDlgPanePreview* preview = CDlgMain::GetPanePreview(m_pMainWnd->GetWorkArea()))
            preview->OpenVehicleWhenListed(m_options.openVehicleVideo);
    }
    if (m_pMainWnd->IsStarted() && !m_options.demoRecordings.empty()) {
        if (auto* recordPage = dynamic_cast<CDlgRecSearch*>(m_pMainWnd->GetRecSearch()))
            recordPage->RunDemo(m_options.demoRecordings);
    }
    if (m_pMainWnd->IsStarted() && !m_options.demoPolling.empty())
        m_pollingDemo = std::make_unique<CPollingDemoRun>(*m_pMainWnd, m_options.demoPolling);
    if (m_pMainWnd->IsStarted() && m_options.exitAfterLogin) {
        CLogWriter::Write(Log(), 2, "CTarvenorApp exit after login");
        wnd::Post(m_pMainWnd->GetTargetId(), mainmsg::UM_CONFIRM_EXIT, 0, 0);
    }
    return m_pMainWnd->IsStarted();
}

bool CTarvenorApp::DefaultRunLogin()
{
#ifdef TARVENOR_HAS_LOGIN_WINDOW
    CDlgLogin login(nullptr);
    const AppRunOptions options = m_options;
    // Read once and taken out of the environment, so that neither a
    // relaunched instance nor the updater inherits it.
    const std::wstring password = TakePasswordFromEnvironment(options.passwordEnv);
    // Fields from the command line, then (when asked) the login button, as
    // soon as the window's loop runs.
    login.CallAfter([&login, options, password] {
        if (!options.server.empty())
            login.GetServerCombo()->SetWindowText(wxString(options.server));
        if (!options.user.empty())
            login.GetUserCombo()->SetWindowText(wxString(options.user));
        if (!password.empty())
            SetLoginField(login.GetPasswordEdit(), password);
        if (options.autoLogin)
            login.OnBtnLogin();
    });
    return RunModal(login) == IDOK;
#else
    CLogWriter::Write(Log(), 2, "CTarvenorApp no login window in this build");
    return false;
#endif
}

void CTarvenorApp::OnLoginFinished(int bLoggedIn)
{
    if (bLoggedIn) {
        // The account kind the user-information download brought.
        m_nUserType = CTaskUserInfo::GetAccountKind();
        PostLoginMediaSetup();
        return;
    }
    if (m_pMainWnd)
        m_pMainWnd->SignalLoginResult(0);
}

void CTarvenorApp::EndLoginThread()
{
    // The login is a modal window of this thread; by the time the main
    // window asks, it has ended. Nothing else runs for it.
}

void CTarvenorApp::PostLoginMediaSetup()
{
    // The local recording library, in the user's folders.
    RECSTORE_Initialize(MEDIALINK_GetDecHandle(), L"\\orvex\\", 0, 0, 0);
    RECSTORE_SetLanguage(CLanguage::GetInstance()->LanguageFile().c_str());
    // The track files' folder: <application data>/GPSData/<server>-<user>/.
    CFileGPS::GetInstance()->SetTrackFolder();
    if (AVDEC_DEC_HANDLE dec = AVDEC_GetDecHandle())
        AVDEC_SetDDrawParam(dec, CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_DDRAWRGB16));
}

int CTarvenorApp::GetInstalledVersion() const { return m_pUpgradeManifest ? m_pUpgradeManifest->GetVersionNumber() : 0; }

bool CTarvenorApp::LaunchUpdater()
{
    if (!m_bLaunchUpdater)
        return false;
    return LaunchUpdaterForLoggedInServer();
}

void CTarvenorApp::StampInput()
{
    const uint32_t now = platform::GetTickCount();
    m_dwLastInputTick = now;
    CTimerManager::SetLastInputTick(now);
}

int CTarvenorApp::ShowNotice(int mode, int items, bool modal, long owner, const std::wstring& body,
                             const std::wstring& title)
{
    if (!modal) {
        // Modeless: the notice deletes itself when it closes.
        auto* notice = new CDlgExpiredTip(m_pMainWnd.get());
        notice->SetMode(mode);
        notice->SetReasonCode(items);
        notice->SetDeviceId(static_cast<int>(owner));
        notice->SetTitleText(title);
        notice->SetBodyText(body);
        notice->ShowModeless();
        return 2;
    }
    auto runModal = [items](int noticeMode, long noticeOwner, const std::wstring& noticeTitle) {
        // Without a parent: a main window that closes meanwhile must not
        // delete a notice that lives on this stack.
        CDlgExpiredTip notice(nullptr);
        notice.SetDeviceId(static_cast<int>(noticeOwner));
        notice.SetTitleText(noticeTitle);
        notice.SetMode(noticeMode);
        notice.SetReasonCode(items);
        return RunModal(notice).Code();
    };
    if (mode != 2)
        return runModal(mode, owner, title);

    // Device requests: one prompt at a time; the others wait in the registry.
    CAppUiContext* context = CAppUiContext::GetInstance();
    if (context->AddDevPromptTip(static_cast<int32_t>(owner)) == 0 || context->IsDevPromptOpen())
        return 2;
    context->SetDevPromptOpen(1);
    const int result = runModal(2, owner, title);
    int32_t waiting = 0;
    while (context->PeekDevPromptTip(waiting)) {
        const long device = COMMONMGRDEV_FindDvsDeviceByID(waiting);
        if (device == 0)
            break;
        runModal(2, waiting, COMMONDEV_GetDevStr(device, 2));
        context->RemoveDevPromptTip(waiting); // never the same device twice
    }
    context->SetDevPromptOpen(0);
    return result;
}

std::wstring CTarvenorApp::GetWebUrlSession(bool clientType) const
{
    char session[65] = {};
    SVRLINK_GetSession(session, sizeof(session));
    WebUrlParts parts;
    parts.base = CStaticObject<CMgrAppInfo>::GetInstance()->GetWebUrl();
    parts.v7 = CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7();
    parts.session = platform::Utf8ToWide(std::string(session, strnlen(session, 64)));
    parts.clientType = clientType;
    parts.lang = CStaticObject<CLangMgr>::GetInstance()->GetCurrentWebLang();
    const std::wstring url = ComposeWebUrlSession(parts);
    // Never the session itself in a log line.
    CLogWriter::Write(Log(), 1, "GetWebUrlSession[%s]",
                      platform::WideToUtf8(RedactWebUrlSession(url)).c_str());
    return url;
}

int CTarvenorApp::FilterEvent(wxEvent& event)
{
    // The configuration plug-in on screen sees every key first; what it takes goes nowhere else.
    if (PreTranslateForConfigPlugin(event))
        return Event_Processed;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_KEY_UP || type == wxEVT_LEFT_UP || type == wxEVT_RIGHT_UP) {
        StampInput();
        return Event_Skip;
    }
    // The login window of the design ran on its own thread, outside this
    // policy; it keeps Enter and Esc here too.
    if (type != wxEVT_CHAR_HOOK || m_loginModal)
        return Event_Skip;
    const int key = static_cast<wxKeyEvent&>(event).GetKeyCode();
    const bool esc = key == WXK_ESCAPE;
    const bool enter = key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
    if (esc && !m_bAllowEsc) {
        if (m_pMainWnd && CStaticObject<CLayoutMgr>::GetInstance()->IsFullScreen())
            m_pMainWnd->ToggleFullScreen();
        return Event_Processed;
    }
    if (enter && !m_bAllowEnter)
        return Event_Processed;
    // Local hot keys.
    const auto& keyEvent = static_cast<wxKeyEvent&>(event);
    if (CHotKeyMgr::GetInstance()->PreTranslateKeyDown(CHotKeyMgr::VirtualKeyOf(key), keyEvent.ControlDown(),
                                                        keyEvent.AltDown(), keyEvent.ShiftDown()))
        return Event_Processed;
    return Event_Skip;
}

void CTarvenorApp::TearDown()
{
    if (!m_started || m_tornDown)
        return;
    m_tornDown = true;
    // 10: the recording library first.
    RECSTORE_UnInitialize();
    jt808_host::RemoveOpeners();
    CTimerManager::GetInstance()->Stop();
    if (m_manageLibraries) {
        MAP_UnInitialize();
        SVRLINK_MCStopWork();
        SVRLINK_UnInitialize();
        LIBCOMMON_UnInitialize();
        CLanguage::ReleaseInstance();
    }
    if (m_manageLibraries)
        VIDEODRAW_UnInitialize();
    CHotKeyMgr::GetInstance()->RemoveAll();
    CHotKeyMgr::GetInstance()->SetSystemHotKeys(nullptr);
    m_systemHotKeys.reset();
    // The decoder card closes its outputs and lets its library go. The main
    // window is a top-level window the toolkit deletes.
    CPluginOther::GetInstance()->CloseAllDevices();
    m_pMainWnd = nullptr;
}

bool CTarvenorApp::Relaunch()
{
    const std::string program = "/proc/self/exe";
    const std::string path = platform::ProgramPath();
    const std::vector<std::string> args{path.empty() ? program : path};
    if (m_relaunch)
        return m_relaunch(path.empty() ? program : path, args);
    // None of our sockets or files go to the new instance.
    return StartProgram(path.empty() ? program : path, args) == 0;
}

void CTarvenorApp::ExitInstance()
{
    if (m_exited)
        return;
    m_exited = true;
    if (m_bRestart)
        Relaunch();
    CLogWriter::Write(Log(), 2, "CTarvenorApp ExitInstance");
    // The configuration and page plug-ins unload after the main window and its pages went.
    CPluginDeviceConfigMgr::DestroyInstance();
    CPagePluginList::Destroy();
    m_pUpgradeManifest.reset();
    if (m_manageLibraries) {
        GdiplusShutdownImages();
        CLogWriter::DeleteInstance();
    }
}
