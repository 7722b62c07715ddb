// The page plug-in pane as a real window in a test frame, hosting the test
// page plug-in loaded by the page plug-in list: its calls at attach, the
// plug-in's window inside the pane following its size, keys passed to the
// plug-in first, the map configuration, and the messages the plug-in tells
// the pane. Fills the process-wide plug-in list and map configuration.
#include "controls/gallery/gallery_shots.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "base/status_records.h"
#include "libdeskbase/model/mapobj/user_map_config.h"
#include "tarvenor/shell/plugins/page_plugin_list.h"
#include "tarvenor/shell/plugins/plugin_report_entity.h"
#include "tarvenor/app/work_area/dlg_pane_report.h"
#include "tarvenor/tests/page_plugin_test_support.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <filesystem>
#include <vector>

namespace page_plugin_pane_window_test {
namespace {

using page_plugin_test_support::ListedOrder;
using page_plugin_test_support::PageRoot;
using window_test::Pump;
using window_test::WaitUntil;
namespace fs = std::filesystem;

const std::wstring kStartUrl = L"http://web.example.test:6612/login.html?userSession=abc&ctype=1&lang=en";

// Matches a recorded call as a whole, so an expected string has to carry the arguments as well as
// the call's name.
bool Contains(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Gives the width-by-height form in which the test plug-in records CP_MoveWnd: a 600 by 380 size
// becomes "600x380".
std::string SizeText(const wxSize& size) { return std::to_string(size.x) + "x" + std::to_string(size.y); }

// Holds one test plug-in folder tree, one frame and one pane per test. The usual order is
// LoadOnePlugin, ShowPane, then Attach in the test itself, so that a test can look at the pane
// before a plug-in is in it.
class PagePluginPaneTest : public testing::Test {
protected:
    void SetUp() override
    {
        environment.startAddress = [] { return report_pane_rules::StartAddress{kStartUrl, 0}; };
        // Reads the member at the moment the pane asks, not now, so a test can still fill
        // mapConfig after SetUp as long as it does so before Attach. The closures point at the
        // fixture, which therefore has to outlive the pane.
        environment.mapConfig = [this] { return mapConfig; };
        environment.devicesChanged = [this](intptr_t code) { devicesChanged.push_back(code); };
    }

    void TearDown() override
    {
        // Null when a test ended before ShowPane made the frame.
        if (frame)
            frame->Destroy();
        // Destroying a top-level window only queues it for deletion; the event loop deletes it
        // later, and the pane with it. Pumping here lets that happen before the plug-in list the
        // pane was attached to is destroyed.
        Pump(50);
        CPagePluginList::Destroy();
    }

    // One plug-in "libclientplugin_page.so", loaded by the list.
    void LoadOnePlugin()
    {
        plugins.Place("libclientplugin_page", "test", kModule);
        CPagePluginList::LoadFrom(plugins.Root());
        ASSERT_EQ(CPagePluginList::GetCount(), 1);
        // Drops whatever loading recorded, so the tests' expected lists start with the first call
        // made by the pane.
        plugins.ClearCalls();
    }

    // A frame holding the pane, on the screen.
    void ShowPane(CDlgPaneReport::Environment paneEnvironment)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "page plug-in pane", wxPoint(40, 40), wxSize(640, 440));
        pane = new CDlgPaneReport(frame, CDlgPaneReport::kTemplateId, std::move(paneEnvironment));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(pane, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        // A width over 100 shows that the sizer has stretched the pane, so client sizes read after
        // this come from the real layout.
        ASSERT_TRUE(WaitUntil([&] { return pane->IsShownOnScreen() && pane->GetClientSize().x > 100; }, 5000));
        Pump(50);
    }

    wxWindow* PluginWindow(const std::string& module) const
    {
        // Searches only below the pane, so a plug-in window that was opened elsewhere comes back
        // as null.
        return wxWindow::FindWindowByName("page_plugin:" + module, pane);
    }

    // Tells the pane a message the way the plug-in does.
    void Tell(CPluginReportEntity* plugin, uint32_t message, intptr_t lParam)
    {
        // dlsym returns an untyped pointer, so the signature written here must be kept equal to
        // the plug-in's exported function; the compiler can't check it.
        auto tell = reinterpret_cast<int32_t (*)(uint32_t, int32_t, intptr_t)>(
            dlsym(plugin->ModuleHandle(), "TestPagePlugin_Tell"));
        ASSERT_NE(tell, nullptr);
        ASSERT_EQ(tell(message, 0, lParam), 0);
    }

    const std::string kModule = "libclientplugin_page.so";
    PageRoot plugins;
    CDlgPaneReport::Environment environment;
    // Empty stands for a map configuration that isn't loaded yet.
    std::optional<_tagUserMapConfig> mapConfig;
    // The codes handed to the device reload callback, in order of arrival.
    std::vector<intptr_t> devicesChanged;
    wxFrame* frame = nullptr;
    // A child of the frame and deleted with it, so no test deletes it.
    CDlgPaneReport* pane = nullptr;
};

TEST_F(PagePluginPaneTest, FirstAttachInitializesSetsTheAddressOpensTheWindowInsideAndSizesIt)
{
    LoadOnePlugin();
    ShowPane(environment);
    CPluginReportEntity* plugin = CPagePluginList::GetPlugin(0);
    pane->Attach(plugin);

    const wxSize client = pane->GetClientSize();
    // No map configuration yet: no 0x1000001.
    EXPECT_EQ(plugins.CallsOf(kModule),
              (std::vector<std::string>{"CP_Initialize",
                                        "CP_SetURL http://web.example.test:6612/login.html?userSession=abc&ctype=1&lang=en 0",
                                        "CP_OpenHandle parent place", "CP_MoveWnd " + SizeText(client)}));
    wxWindow* window = PluginWindow(kModule);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetParent(), pane);
    EXPECT_EQ(pane->GetPluginWindow(), static_cast<void*>(window));
    ASSERT_TRUE(WaitUntil([&] { return window->IsShownOnScreen(); }, 5000));
    EXPECT_EQ(window->GetSize(), client);
    EXPECT_EQ(pane->GetPlaceholder()->GetSize(), client);
    // The placeholder keeps following the pane's size even while the plug-in's window covers for
    // it and it is hidden.
    EXPECT_FALSE(pane->GetPlaceholder()->IsShown());
    Pump(100);
    fs::create_directories(gallery_checks::ScreenshotFolder());
    EXPECT_TRUE(CaptureWindowPng(frame, gallery_checks::ScreenshotFolder() + "page_plugin_pane.png"));
}

TEST_F(PagePluginPaneTest, TheTwelfthPluginOfALongListIsShownInItsPane)
{
    for (int n = 0; n < 10; ++n)
        fs::create_directories(plugins.Folder("libclientplugin_f" + std::to_string(n)));
    // The folders have to exist before their listing order can be asked for. The first nine get
    // one module each and the tenth gets three, 9 + 3 = 12, so index 11 falls in the last folder.
    const std::vector<std::string> folders = ListedOrder(plugins.RootPath());
    for (int i = 0; i < 9; ++i)
        plugins.Place(folders[i], "test", "libclientplugin_m" + std::to_string(i) + ".so");
    for (int i = 9; i < 12; ++i)
        plugins.Place(folders[9], "test", "libclientplugin_m" + std::to_string(i) + ".so");
    CPagePluginList::LoadFrom(plugins.Root());
    ASSERT_EQ(CPagePluginList::GetCount(), 12);
    // Asked from the list because the order of the three modules inside the last folder isn't
    // assumed.
    const std::string twelfth = platform::WideToUtf8(CPagePluginList::GetName(11));
    plugins.ClearCalls();

    ShowPane(environment);
    pane->Attach(CPagePluginList::GetPlugin(11));
    EXPECT_EQ(plugins.CallsOf(twelfth).front(), "CP_Initialize");
    EXPECT_EQ(plugins.Calls().size(), plugins.CallsOf(twelfth).size()) << "only the twelfth was called";
    wxWindow* window = PluginWindow(twelfth);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return window->IsShownOnScreen(); }, 5000));
    EXPECT_EQ(window->GetSize(), pane->GetClientSize());
}

TEST_F(PagePluginPaneTest, ResizingThePaneMovesThePluginsWindowAndAPaneWithoutPluginIgnoresIt)
{
    LoadOnePlugin();
    ShowPane(environment);
    // Without a plug-in: nothing is told.
    frame->SetSize(600, 400);
    // A fixed pause, since there is no event to wait for when nothing is expected.
    Pump(100);
    EXPECT_TRUE(plugins.Calls().empty());

    pane->Attach(CPagePluginList::GetPlugin(0));
    wxWindow* window = PluginWindow(kModule);
    ASSERT_NE(window, nullptr);
    plugins.ClearCalls();
    const wxSize before = pane->GetClientSize();
    frame->SetSize(520, 330);
    // Both conditions are needed: the plug-in's window already matches the pane before the resize,
    // so the size comparison alone could pass at once.
    ASSERT_TRUE(WaitUntil([&] { return pane->GetClientSize() != before && window->GetSize() == pane->GetClientSize(); },
                          5000));
    const wxSize client = pane->GetClientSize();
    EXPECT_EQ(client, frame->GetClientSize());
    EXPECT_TRUE(Contains(plugins.CallsOf(kModule), "CP_MoveWnd " + SizeText(client)));
    EXPECT_EQ(pane->GetPlaceholder()->GetSize(), client);
}

TEST_F(PagePluginPaneTest, KeysGoToThePluginFirstAndThenOnToTheWindows)
{
    LoadOnePlugin();
    ShowPane(environment);
    pane->Attach(CPagePluginList::GetPlugin(0));
    wxWindow* window = PluginWindow(kModule);
    ASSERT_NE(window, nullptr);
    int keysSeenByWindow = 0;
    window->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& event) {
        ++keysSeenByWindow;
        // Lets the key event continue to its normal handling after it is counted.
        event.Skip();
    });
    ASSERT_TRUE(WaitUntil([&] { return window->IsShownOnScreen(); }, 5000));
    window_test::ClickAt(window);
    window->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == window; }, 5000));
    // Cleared only after the click and focus change, so what they caused isn't mixed with the key
    // press.
    plugins.ClearCalls();

    window_test::PressKeys(window, {'K'});
    ASSERT_TRUE(WaitUntil([&] { return keysSeenByWindow > 0; }, 5000));
    // 75 is the character code of 'K'.
    EXPECT_TRUE(Contains(plugins.CallsOf(kModule), "CP_PreTranslateMessage own 0x100 75"))
        << ::testing::PrintToString(plugins.CallsOf(kModule));
}

TEST_F(PagePluginPaneTest, WithTheMapConfigurationLoadedThePluginGetsItAtAttach)
{
    LoadOnePlugin();
    _tagUserMapConfig config{};
    config.nMapType = 2;
    config.nZoom = 13;
    mapConfig = config;
    ShowPane(environment);
    pane->Attach(CPagePluginList::GetPlugin(0));
    const std::vector<std::string> calls = plugins.CallsOf(kModule);
    // Guards the two indexed reads below. The configuration is expected right after CP_OpenHandle,
    // as the fourth call.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[2], "CP_OpenHandle parent place");
    EXPECT_EQ(calls[3], "CP_MSG 0x1000001 1 data zoom 13");

    // The program's own source: the operator's configuration once downloaded.
    CDlgPaneReport::Environment programs = CDlgPaneReport::DefaultEnvironment();
    config.nZoom = 9;
    // This object is shared by the whole process and keeps the value after the test. The other
    // tests here take their configuration from the fixture's environment, so they don't see it.
    CStaticObject<CUserMapConfig>::GetInstance()->SetUserMapConfig(1, config);
    const auto loaded = programs.mapConfig();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->nZoom, 9);
}

TEST_F(PagePluginPaneTest, SendToPluginPassesTheAlarmRecordWithItsValue)
{
    LoadOnePlugin();
    ShowPane(environment);
    _tagGPSVehicleAlarm record{};
    // Copies the ten characters without a terminator; the zero-initialised record supplies it.
    std::memcpy(record.szAlarmId, "pane-alarm", 10);
    record.sAlarmType = 113;
    pane->SendToPlugin(&record, 2); // nothing attached: nothing sent
    pane->Attach(CPagePluginList::GetPlugin(0));
    plugins.ClearCalls();
    // The 2 arrives as the number after the message code, and the alarm type 113 is read from the
    // record.
    pane->SendToPlugin(&record, 2);
    EXPECT_EQ(plugins.CallsOf(kModule),
              (std::vector<std::string>{"CP_MSG 0x2000001 2 data alarm pane-alarm type 113"}));
}

TEST_F(PagePluginPaneTest, ChangedDeviceDataReloadsTheDevicesUnlessTheCodeIsMinusTwo)
{
    LoadOnePlugin();
    ShowPane(environment);
    CPluginReportEntity* plugin = CPagePluginList::GetPlugin(0);
    pane->Attach(plugin);

    // Told in this order, taken in this order: only the last one reloads.
    Tell(plugin, 0x502, -2);
    Tell(plugin, 0x501, 4);
    Tell(plugin, 0x777, 5);
    Tell(plugin, 0x502, 7);
    // Tell returns before the pane has handled the message. Because messages are taken in order,
    // the arrival of 7 means the three before it were handled too.
    ASSERT_TRUE(WaitUntil([&] { return !devicesChanged.empty(); }, 5000));
    Pump(50);
    // Had 0x501 also caused a reload, the list would read 4, 7.
    EXPECT_EQ(devicesChanged, (std::vector<intptr_t>{7}));
}

} // namespace
} // namespace page_plugin_pane_window_test
