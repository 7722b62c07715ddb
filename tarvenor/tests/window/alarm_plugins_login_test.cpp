// The alarm plug-ins in the whole program: after a real login to a loopback
// platform server the main window has loaded the real plug-in from the
// program folder and handed its alarm types to the user's alarm shield; when
// the main window goes, the plug-ins go.
#include "base/log_writer.h"
#include "controls/dialogs/dialog_results.h"
#include "libdeskbase/settings/alarm_shield.h"
#include "platform/ini_profile.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/shell/app/tarvenor_app.h"
#include "tarvenor/shell/login/dlg_login.h"
#include "tarvenor/shell/main_window/melbrant_dlg.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"
#include "tarvenor/shell/services/timer_manager.h"
#include "tarvenor/tests/window/login_test_env.h"

#include <wx/textctrl.h>
#include <wx/weakref.h>

namespace alarm_plugins_login_test {

using login_test_env::LoginEnvFixture;
using window_test::Pump;
using window_test::WaitUntil;

class AlarmPluginsLoginTest : public LoginEnvFixture {
protected:
    void SetUp() override
    {
        LoginEnvFixture::SetUp();
        m_sim = StartSim("127.0.0.1", 3);
        ASSERT_TRUE(m_sim);
        wxAppConsole* toolkitApp = wxApp::GetInstance();
        m_app = std::make_unique<CTarvenorApp>();
        wxApp::SetInstance(toolkitApp);
        m_app->SetManageLibraries(false);
        m_app->StartUp();
        Settings().WriteIniInt(INI_ID_DIR_PORT, m_sim->DirectoryPort());
        // The plug-ins of the build's program folder (this test runs from
        // another folder).
        CAlarmPluginMgr::GetInstance()->SetPluginRoot(platform::Utf8ToWide(REAL_ALARM_PLUGIN_ROOT));
    }

    void TearDown() override
    {
        if (m_main) {
            m_main->Destroy();
            Pump(20);
        }
        CTimerManager::GetInstance()->Stop();
        CAlarmPluginMgr::GetInstance()->UnloadAll();
        wxAppConsole* toolkitApp = wxApp::GetInstance();
        m_app.reset();
        wxApp::SetInstance(toolkitApp);
        CLogWriter::DeleteInstance();
        LoginEnvFixture::TearDown();
    }

    bool LogIn()
    {
        m_app->SetLoginRunner([](CTarvenorApp&) {
            auto* login = new CDlgLogin(nullptr);
            login->Show();
            Pump(50);
            login->GetUserCombo()->SetWindowText("demo");
            login->GetPasswordEdit()->ChangeValue("demo");
            login->GetServerCombo()->SetWindowText("127.0.0.1");
            login->OnBtnLogin();
            WaitUntil([login] { return !login->IsShown(); }, 30000);
            const int result = login->GetReturnCode();
            login->Destroy();
            Pump(20);
            return result == IDOK;
        });
        const bool started = m_app->RunLoginAndMainWindow();
        m_main = m_app->GetMainWindow();
        return started;
    }

    std::unique_ptr<sim::PlatformSim> m_sim;
    std::unique_ptr<CTarvenorApp> m_app;
    wxWeakRef<wxWindow> m_main;
};

TEST_F(AlarmPluginsLoginTest, AfterTheLoginTheRealPluginIsLoadedAndItsTypesAreInTheAlarmShield)
{
    // Types the fixed shield list names: a plug-in that claims one takes it off.
    const std::wstring appIni = Settings().ReadIniStr(INI_ID_PATH_APP);
    ASSERT_TRUE(platform::ProfileWriteString(L"Alarm", L"ShieldFix", L"2,52,7777", platform::WideToUtf8(appIni)));
    Settings().Init();
    Settings().WriteIniInt(INI_ID_DIR_PORT, m_sim->DirectoryPort());
    EXPECT_TRUE(CAlarmPluginMgr::GetInstance()->GetPluginNames().empty()) << "nothing before the login";

    ASSERT_TRUE(LogIn());
    CMelbrantDlg* main = m_app->GetMainWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->IsStarted());
    EXPECT_EQ(CAlarmPluginMgr::GetInstance()->GetPluginNames(),
              std::vector<std::wstring>{L"libpluginalarm_standard.so"});
    CVMgrDeviceUserAlarmShield* shield = CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance();
    EXPECT_EQ(shield->FindAlarmType(2), 0) << "the emergency alarm is the plug-in's";
    EXPECT_EQ(shield->FindAlarmType(52), 0);
    EXPECT_EQ(shield->FindAlarmType(7777), 1) << "no plug-in claims 7777";
    const _tagAlarmTypeName* speeding = CAlarmDataManager::GetInstance()->FindAlarmType(11);
    ASSERT_NE(speeding, nullptr);
    EXPECT_EQ(speeding->nEndType, 61);

    // The plug-ins end with the main window.
    m_main->Destroy();
    ASSERT_TRUE(WaitUntil([&] { return !m_main; }, 20000));
    EXPECT_TRUE(CAlarmPluginMgr::GetInstance()->GetPluginNames().empty());
}

} // namespace alarm_plugins_login_test
