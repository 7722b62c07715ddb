// The alarm plug-ins in the whole program: after a real login to a loopback
// platform server the main window has loaded the real plug-in from the
// program folder and handed its alarm types to the user's alarm shield; when
// the main window goes, the plug-ins go.
#include "base/log_writer.h"
#include "controls/dialogs/dialog_results.h"
#include "libdeskbase/settings/alarm_shield.h"
#include "platform/ini_profile.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/app/application/tarvenor_app.h"
#include "tarvenor/shell/login/dlg_login.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"
#include "tarvenor/shell/services/timer_manager.h"
#include "tarvenor/tests/fixed_shield_list.h"
#include "tarvenor/tests/window/app_flow_fixture.h"

#include <wx/textctrl.h>
#include <wx/weakref.h>

namespace alarm_plugins_login_test {

using window_test::Pump;
using window_test::WaitUntil;

class AlarmPluginsLoginTest : public app_flow::AppFlowTest {
protected:
    AlarmPluginsLoginTest() { m_fleetSize = 3; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppFlowTest::SetUp());
        // The plug-ins of the build's program folder (this test runs from
        // another folder).
        CAlarmPluginMgr::GetInstance()->SetPluginRoot(platform::Utf8ToWide(REAL_ALARM_PLUGIN_ROOT));
    }

    void ReleaseServices() override { CAlarmPluginMgr::GetInstance()->UnloadAll(); }
};

TEST_F(AlarmPluginsLoginTest, AfterTheLoginTheRealPluginIsLoadedAndItsTypesAreInTheAlarmShield)
{
    // Types the fixed shield list names: a plug-in that claims one takes it off.
    const FixedShieldList fixed(Settings(), L"2,52,7777");
    ASSERT_TRUE(fixed.Written());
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
