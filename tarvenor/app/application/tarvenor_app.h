#pragma once
// The application object: brings the process up in a fixed order, runs the
// login modally on the main thread while the main window waits hidden under
// held delivery, tears down in a fixed order and relaunches on request.
#include "tarvenor/app/main_window/melbrant_dlg.h"

#include <wx/app.h>
#include <wx/weakref.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CLogWriter;
class CUpgradeManifest;
class CAppInstanceLock;
class CPollingDemoRun;

// What the command line asks of a run (all optional).
struct AppRunOptions {
    std::wstring server;        // --server ADDR: put first in the server history
    std::wstring user;          // --user NAME: put first in the user history
    std::string passwordEnv;    // --password-env VAR: the password is read from VAR
    bool autoLogin = false;     // --auto-login: press the login button once the window is up
    bool exitAfterLogin = false; // --exit-after-login: close the main window once it is shown
    std::string openVehicleVideo; // --open-vehicle-video DEVICE: after login, its channels in the preview pane
    std::string demoRecordings;   // --demo-recordings DEVICE: after login, its recordings of today searched, one played and downloaded
    std::string demoPolling;      // --demo-polling DEVICE: after login, the polling window shows its live video
};

// Parses argv[1..]; unknown arguments are ignored. False on a flag without its value.
bool ParseAppRunOptions(const std::vector<std::string>& args, AppRunOptions& options);
// The password in the environment variable of --password-env; the variable
// is removed (and its text cleared), so that no program started later
// inherits it. Empty when the name is empty or the variable is not set.
std::wstring TakePasswordFromEnvironment(const std::string& variable);

class ISystemHotKeys;
class IAppServices;

class CTarvenorApp : public wxApp {
public:
    // Starts a program with an argument vector (no shell); true when started.
    using RelaunchHandler = std::function<bool(const std::string& program, const std::vector<std::string>& argv)>;
    // Shows the login window modally; returns true when it ended with OK.
    using LoginRunner = std::function<bool(CTarvenorApp& app)>;

    CTarvenorApp();
    ~CTarvenorApp() override;

    // wxApp: OnInit runs start-up, the login and the post-login start;
    // OnExit the tear-down and the relaunch.
    bool OnInit() override;
    int OnExit() override;
    int FilterEvent(wxEvent& event) override;

    // The pieces of the life of the program (OnInit/OnExit call them; tests
    // drive them one by one without making this the toolkit's application).
    void StartUp();                 // steps 0..8 with their log lines
    bool RunLoginAndMainWindow();   // step 9 up to the main window running; false: quit
    void TearDown();                // step 10
    void ExitInstance();            // relaunch and the rest of the shut-down

    void SetRunOptions(const AppRunOptions& options) { m_options = options; }
    const AppRunOptions& GetRunOptions() const { return m_options; }
    void SetRelaunchHandler(RelaunchHandler handler);
    // Whether start-up and tear-down bring the server library, the image
    // codecs and the logger up and down (default); tests that keep them up
    // for the whole run turn it off.
    void SetManageLibraries(bool manage) { m_manageLibraries = manage; }
    void SetLoginRunner(LoginRunner runner);
    // The log its own lines go to (default, or nullptr: the module's log).
    void SetLogWriter(CLogWriter* log) { m_log = log; }

    // Called by the login side: TRUE after the login and its downloads
    // succeeded (post-login media set-up), FALSE when it was cancelled
    // (the main window's quit signal).
    void OnLoginFinished(int bLoggedIn);
    void MarkMainWindowWaiting() { m_bMainWindowWaiting = 1; }
    bool IsMainWindowWaiting() const { return m_bMainWindowWaiting != 0; }
    // The login runs on the main thread: ends a login modal that still runs.
    void EndLoginThread();

    int GetInstalledVersion() const;
    void RequestUpdaterLaunch() { m_bLaunchUpdater = 1; }
    // Starts the updater when requested; true when a process was started.
    bool LaunchUpdater();

    // Input tick: the operator's last key or mouse-button release.
    void StampInput();
    uint32_t GetLastInputTick() const { return m_dwLastInputTick.load(); }

    // Count-down notice; returns the window's result (2 when not modal or
    // nothing was shown).
    int ShowNotice(int mode, int items, bool modal, long owner, const std::wstring& body, const std::wstring& title);

    // The web address with the login session; the log line never shows the session.
    std::wstring GetWebUrlSession(bool clientType) const;

    // Null once the toolkit has deleted it.
    CMelbrantDlg* GetMainWindow() const { return m_pMainWnd.get(); }
    bool IsLoginModal() const { return m_loginModal; }
    bool IsRestartRequested() const { return m_bRestart != 0; }
    void SetRestart(bool restart) { m_bRestart = restart ? 1 : 0; }

    // Process-wide state read by other windows (the names of the design).
    std::wstring m_strLoginUser;
    std::wstring m_strLoginServer;
    int m_nUserType = 0;
    int m_bRestart = 0;
    std::atomic<uint32_t> m_dwLastInputTick{0};
    std::atomic<int> m_bMainWindowWaiting{0};
    int m_bLaunchUpdater = 0;
    // Set by the shared UI context while a modal popup wants the key (main thread).
    int m_bAllowEnter = 0;
    int m_bAllowEsc = 0;

private:
    CLogWriter* Log() const;
    void LogStep(int step);
    void PostLoginMediaSetup();
    bool Relaunch();
    bool DefaultRunLogin();

    std::unique_ptr<CAppInstanceLock> m_hInstanceMutex;
    std::unique_ptr<CUpgradeManifest> m_pUpgradeManifest;
    std::unique_ptr<ISystemHotKeys> m_systemHotKeys;
    std::unique_ptr<IAppServices> m_services; // installed for the life of this object
    wxWeakRef<CMelbrantDlg> m_pMainWnd; // a top-level window: the toolkit deletes it
    AppRunOptions m_options;
    std::unique_ptr<CPollingDemoRun> m_pollingDemo;
    RelaunchHandler m_relaunch;
    LoginRunner m_loginRunner;
    CLogWriter* m_log = nullptr;
    bool m_manageLibraries = true;
    bool m_loginModal = false; // the login window's own loop runs
    bool m_started = false;
    bool m_tornDown = false;
    bool m_exited = false;
};

// The one application object (nullptr before it is made or after it ends).
CTarvenorApp* GetTarvenorApp();
