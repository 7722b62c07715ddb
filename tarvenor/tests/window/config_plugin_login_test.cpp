// The configuration plug-in host in the whole program: after a real login the
// main window has loaded the real terminal setup plug-in from the program
// folder; on a protocol-6 device it is chosen and shows its pages in a host
// window, the application's keys pass through it first (Esc swallowed), and
// a close message closes its pages.
#include "controls/tests/window/real_input.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/static_object.h"
#include "tarvenor/shell/plugins/plugin_device_config_entity.h"
#include "tarvenor/shell/plugins/plugin_device_config_mgr.h"
#include "tarvenor/tests/window/app_flow_fixture.h"

#include <wx/frame.h>
#include <wx/panel.h>

#include <algorithm>

namespace config_plugin_login_test {
namespace {

using window_test::Pump;
using window_test::WaitUntil;

// The program's own filter, as when it is the toolkit's application, noting
// how it answered each Esc.
class CountingKeyFilter : public wxEventFilter {
public:
    explicit CountingKeyFilter(CTarvenorApp& app) : m_app(app) { wxEvtHandler::AddFilter(this); }
    ~CountingKeyFilter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        const int result = m_app.FilterEvent(event);
        if (event.GetEventType() == wxEVT_CHAR_HOOK &&
            static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_ESCAPE)
            ++m_escapes;
        return result;
    }
    int Escapes() const { return m_escapes; }

private:
    CTarvenorApp& m_app;
    int m_escapes = 0;
};

int ExchangeNothing(int, ConfigExchangeBuffer*, ConfigExchangeBuffer*, void*) { return 0; }

class ConfigPluginLoginTest : public app_flow::AppFlowTest {
protected:
    void SetUp() override
    {
        app_flow::AppFlowTest::SetUp();
        // The plug-ins of the build's program folder (this test runs from another folder).
        CPluginDeviceConfigMgr::GetInstance()->SetPluginRoot(platform::Utf8ToWide(REAL_CONFIG_PLUGIN_ROOT));
    }
    void TearDown() override
    {
        if (m_host)
            m_host->Destroy();
        Pump(20);
        CPluginDeviceConfigMgr::GetInstance()->SetActiveEntity(nullptr);
        app_flow::AppFlowTest::TearDown();
        CPluginDeviceConfigMgr::DestroyInstance();
    }

    wxWeakRef<wxFrame> m_host;
};

TEST_F(ConfigPluginLoginTest, TerminalSetupOnAProtocol6DeviceSwallowsEscAndClosesOnWmClose)
{
    CPluginDeviceConfigMgr* mgr = CPluginDeviceConfigMgr::GetInstance();
    EXPECT_TRUE(mgr->GetPluginNames().empty()) << "nothing before the login";
    ASSERT_TRUE(RunFlow(&AppFlowTest::FillAndSend));
    CMelbrantDlg* main = m_app->GetMainWindow();
    ASSERT_NE(main, nullptr);
    const std::vector<std::string> names = mgr->GetPluginNames();
    ASSERT_NE(std::find(names.begin(), names.end(), "libconfig_termsetup.so"), names.end());

    // The first device of the fleet, made a protocol-6 terminal.
    long* devices = nullptr;
    int count = 0;
    COMMONMGRDEV_GetAllDevMap(&devices, count, -1, -1, -1);
    ASSERT_GT(count, 0);
    const long device = devices[0];
    LIBCOMMON_Release(devices);
    EXPECT_EQ(mgr->FindEntityForDevice(COMMONDEV_GetDevInt(device, 9), COMMONDEV_GetDevInt(device, 10), 0), nullptr)
        << "the demo fleet's protocol is not the plug-in's";
    COMMONDEV_GetDevRelationInfo(device)->cProtocol = 6;
    CPluginDeviceConfigEntity* plugin =
        mgr->FindEntityForDevice(COMMONDEV_GetDevInt(device, 9), COMMONDEV_GetDevInt(device, 10), 0);
    ASSERT_NE(plugin, nullptr);

    // The parameter window's calls, in its order, with a host window of the test.
    plugin->SetDevChannelNum(COMMONDEV_GetDevInt(device, 2));
    plugin->SetDevType(static_cast<uint8_t>(COMMONDEV_GetDevRelationInfo(device)->nDevType));
    const wxSize size(plugin->GetDisplayWidth(), plugin->GetDisplayHeight());
    EXPECT_EQ(size, wxSize(1000, 600));
    EXPECT_EQ(plugin->IsLoadConfigFile(), 0);
    m_host = new wxFrame(nullptr, wxID_ANY, "parameters", wxDefaultPosition, size);
    auto* pages = new wxPanel(m_host);
    m_host->Show();
    plugin->SetConfigFunction(&ExchangeNothing, nullptr, m_host.get());
    plugin->SetConfigFunctionEx(nullptr, 0);
    plugin->DisplayConfig(pages, L"");
    mgr->SetActiveEntity(plugin);
    ASSERT_EQ(pages->GetChildren().size(), 1u) << "the plug-in's pages are in the host window";

    // Esc, which leaves full screen elsewhere, is the plug-in's while it is on screen.
    CountingKeyFilter filter(*m_app);
    CLayoutMgr* layout = CStaticObject<CLayoutMgr>::GetInstance();
    main->ToggleFullScreen();
    ASSERT_TRUE(WaitUntil([&] { return layout->IsFullScreen() != 0; }, 5000));
    window_test::PressKeys(main, {WXK_ESCAPE});
    ASSERT_TRUE(WaitUntil([&] { return filter.Escapes() >= 1; }, 5000));
    Pump(50);
    EXPECT_NE(layout->IsFullScreen(), 0) << "the plug-in swallowed Esc";
    ASSERT_EQ(pages->GetChildren().size(), 1u);

    // The close message closes its pages; then Esc is the program's again.
    MSG close{};
    close.message = voru::kWmClose;
    plugin->DllPreTranslateMessage(&close);
    mgr->SetActiveEntity(nullptr);
    EXPECT_TRUE(pages->GetChildren().empty());
    window_test::PressKeys(main, {WXK_ESCAPE});
    ASSERT_TRUE(WaitUntil([&] { return layout->IsFullScreen() == 0; }, 5000));
}

} // namespace
} // namespace config_plugin_login_test
