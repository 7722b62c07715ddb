#pragma once
// The whole program against the loopback platform server: the application
// object with its login runner driven from the test's loop, the server's
// port in the settings, relaunches recorded instead of run.
#include "controls/dialogs/dialog_results.h"
#include "controls/tests/window/event_pump.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/alarm/notice/dlg_expired_tip.h"
#include "tarvenor/app/application/tarvenor_app.h"
#include "tarvenor/shell/login/dlg_login.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/shell/services/timer_manager.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "base/log_writer.h"
#include "tools/platform-sim/platform_sim.h"

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace app_flow {

using window_test::Pump;
using window_test::WaitUntil;

// Keys reach the program's own filter as they do when it is the toolkit's application.
class AppKeyFilter : public wxEventFilter {
public:
    explicit AppKeyFilter(CTarvenorApp& app) : m_app(app) { wxEvtHandler::AddFilter(this); }
    ~AppKeyFilter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override { return m_app.FilterEvent(event); }

private:
    CTarvenorApp& m_app;
};

struct Relaunches {
    std::vector<std::string> programs;
    std::vector<std::vector<std::string>> argvs;
};

class AppFlowTest : public login_test_env::LoginEnvFixture {
protected:
    void SetUp() override
    {
        login_test_env::LoginEnvFixture::SetUp();
        m_sim = StartSim("127.0.0.1", m_fleetSize);
        ASSERT_TRUE(m_sim);
        // The program object is not the toolkit's application here.
        wxAppConsole* toolkitApp = wxApp::GetInstance();
        m_app = std::make_unique<CTarvenorApp>();
        wxApp::SetInstance(toolkitApp);
        m_app->SetManageLibraries(false);
        m_app->SetRelaunchHandler([this](const std::string& program, const std::vector<std::string>& argv) {
            m_relaunches.programs.push_back(program);
            m_relaunches.argvs.push_back(argv);
            return true;
        });
        m_app->StartUp();
        Settings().WriteIniInt(INI_ID_DIR_PORT, m_sim->DirectoryPort());
    }

    void TearDown() override
    {
        CDlgExpiredTip::SetShownObserver({});
        if (m_main) {
            m_main->Destroy();
            Pump(20);
        }
        CTimerManager::GetInstance()->Stop();
        ReleaseServices();
        wxAppConsole* toolkitApp = wxApp::GetInstance();
        m_app.reset();
        wxApp::SetInstance(toolkitApp);
        // The log writer follows the user folder it was made in, which goes now.
        CLogWriter::DeleteInstance();
        login_test_env::LoginEnvFixture::TearDown();
    }

    // Runs the login with the given steps; true when the main window started.
    // The login window is driven as the operator would, from this loop (the
    // program runs it modally: the installed-program test covers that).
    bool RunFlow(std::function<void(CDlgLogin&)> steps)
    {
        m_app->SetLoginRunner([steps, this](CTarvenorApp&) {
            auto* login = new CDlgLogin(nullptr);
            login->Show();
            Pump(50);
            steps(*login);
            WaitUntil([login] { return !login->IsShown(); }, m_loginWaitMs);
            m_loginResult = login->GetReturnCode();
            login->Destroy();
            Pump(20);
            return m_loginResult == IDOK;
        });
        const bool started = m_app->RunLoginAndMainWindow();
        m_main = m_app->GetMainWindow();
        return started;
    }

    static void FillAndSend(CDlgLogin& login)
    {
        login.GetUserCombo()->SetWindowText("demo");
        login.GetPasswordEdit()->ChangeValue("demo");
        login.GetServerCombo()->SetWindowText("127.0.0.1");
        login.OnBtnLogin();
    }

    // Logs in as the operator would ("demo" at the loopback server); true
    // when the main window started.
    bool LogIn() { return RunFlow(FillAndSend); }

    // What a fixture set up beside the program goes first on tear-down:
    // after the main window and the timers, before the program object.
    virtual void ReleaseServices() {}

    bool WaitMainWindowGone()
    {
        return WaitUntil([&] { return !m_main; }, 20000);
    }

    // The server's fleet size and how long the login window may stay open,
    // as a fixture's constructor sets them.
    int m_fleetSize = 5;
    int m_loginWaitMs = 30000;
    std::unique_ptr<sim::PlatformSim> m_sim;
    std::unique_ptr<CTarvenorApp> m_app;
    wxWeakRef<wxWindow> m_main;
    Relaunches m_relaunches;
    int m_loginResult = -1;
};

} // namespace app_flow
