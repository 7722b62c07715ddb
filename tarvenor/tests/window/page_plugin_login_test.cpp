// The page plug-in pane in the whole program: after a real login to a
// loopback platform server, a pane built with the program's own environment
// gives the test plug-in the web address of the login's session with the
// client-type suffix, and the plug-in's changed-device notice reloads the
// device pane's tree (but not with code -2).
#include "base/log_writer.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "libdeskbase/model/mapobj/user_map_config.h"
#include "libsvrlink/svrlink.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/app/application/tarvenor_app.h"
#include "tarvenor/shell/login/dlg_login.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/shell/plugins/page_plugin_list.h"
#include "tarvenor/shell/plugins/plugin_report_entity.h"
#include "tarvenor/shell/services/timer_manager.h"
#include "tarvenor/app/work_area/dlg_pane_report.h"
#include "tarvenor/tests/page_plugin_test_support.h"
#include "tarvenor/tests/window/app_flow_fixture.h"

#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <algorithm>

namespace page_plugin_login_test {

using page_plugin_test_support::PageRoot;
using window_test::Pump;
using window_test::WaitUntil;

class PagePluginLoginTest : public app_flow::AppFlowTest {
protected:
    void TearDown() override
    {
        app_flow::AppFlowTest::TearDown();
        CPagePluginList::Destroy();
    }

    // Tells the pane a message the way the plug-in does, then waits until
    // the pane has taken it.
    void Tell(CDlgPaneReport* pane, CPluginReportEntity* plugin, uint32_t message, intptr_t lParam)
    {
        auto tell = reinterpret_cast<int32_t (*)(uint32_t, int32_t, intptr_t)>(
            dlsym(plugin->ModuleHandle(), "TestPagePlugin_Tell"));
        ASSERT_NE(tell, nullptr);
        ASSERT_EQ(tell(message, 0, lParam), 0);
        bool taken = false;
        pane->CallAfter([&taken] { taken = true; });
        ASSERT_TRUE(WaitUntil([&] { return taken; }, 10000));
    }

    PageRoot m_plugins;
};

TEST_F(PagePluginLoginTest, ThePluginGetsTheSessionsWebAddressAndItsDeviceNoticeReloadsTheDevicePane)
{
    const std::string module = "libclientplugin_report.so";
    m_plugins.Place("libclientplugin_report", "test", module);
    ASSERT_TRUE(LogIn());
    CMelbrantDlg* main = m_app->GetMainWindow();
    ASSERT_NE(main, nullptr);
    CDlgPaneDev* devices = main->GetPaneDev();
    ASSERT_NE(devices, nullptr);
    CDevCtrlMgr* trees = CStaticObject<CDevCtrlMgr>::GetInstance();
    ASSERT_TRUE(WaitUntil([&] {
        return !trees->IsTreeLoadBusy(devices->GetTree()) &&
               trees->FindVehicleItem(devices->GetTree(), 3) != nullptr;
    }, 20000));

    CPagePluginList::LoadFrom(m_plugins.Root());
    ASSERT_EQ(CPagePluginList::GetCount(), 1);
    CPluginReportEntity* plugin = CPagePluginList::GetPlugin(0);
    auto* pane = new CDlgPaneReport(main);
    pane->SetSize(300, 200);
    pane->Attach(plugin);

    char session[65] = {};
    ASSERT_EQ(SVRLINK_GetSession(session, sizeof(session)), 0);
    ASSERT_NE(session[0], '\0');
    const std::vector<std::string> calls = m_plugins.CallsOf(module);
    const auto url = std::find_if(calls.begin(), calls.end(), [](const std::string& call) {
        return call.rfind("CP_SetURL ", 0) == 0;
    });
    ASSERT_NE(url, calls.end());
    EXPECT_NE(url->find(std::string("userSession=") + session + "&ctype=1&lang="), std::string::npos) << *url;
    EXPECT_EQ(url->substr(url->size() - 2), " 0");
    // The map configuration goes with the attach once the login has loaded it.
    const auto mapConfigSent = std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
        return call.rfind("CP_MSG 0x1000001 1 data", 0) == 0;
    });
    EXPECT_EQ(mapConfigSent, CStaticObject<CUserMapConfig>::GetInstance()->IsLoadUserMapConfigFinish() != 0 ? 1 : 0);

    // With the finished loader gone, a reload shows as a new loader.
    trees->DeleteTreeLoad(devices->GetTree());
    Tell(pane, plugin, 0x502, -2);
    EXPECT_EQ(trees->FindTreeLoad(devices->GetTree()), nullptr) << "-2 changes nothing";
    Tell(pane, plugin, 0x502, 1);
    EXPECT_NE(trees->FindTreeLoad(devices->GetTree()), nullptr) << "the device pane did not reload";
    ASSERT_TRUE(WaitUntil([&] {
        return !trees->IsTreeLoadBusy(devices->GetTree()) &&
               trees->FindVehicleItem(devices->GetTree(), 3) != nullptr;
    }, 20000));
}

} // namespace page_plugin_login_test
