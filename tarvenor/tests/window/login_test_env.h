#pragma once
// What the login and dialog window tests share: settings and profile in a
// private folder, the English texts, the server library started once, a
// loopback platform server, message boxes answered and recorded, and the
// build tree's screenshot folder.
#include "controls/base/language.h"
#include "controls/combos/app_profile.h"
#include "controls/combos/mru_combo_box.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "base/module_path.h"
#include "controls/tests/window/event_pump.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libsvrlink/svrlink.h"
#include "tarvenor/shell/login/dlg_login.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "testsupport/login_codes.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_folder.h"
#include "tools/platform-sim/directory_server.h"
#include "tools/platform-sim/platform_sim.h"

#include <gtest/gtest.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/frame.h>
#include <wx/window.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace login_test_env {

inline std::string SourceRoot()
{
    // tarvenor/tests/window/<this file>
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path().string();
}

// Every time, not once per process: other suites stop the command manager
// and uninitialise the library in their tear-down, and a command queued to a
// stopped manager is never sent (it times out about 20 s later).
inline void StartServerLibrary()
{
    SVRLINK_Initialize(0);
    SVRLINK_MCStartWork();   // 1 when already running: nothing to do
}

// For a test that checks what its own command manager sends: another test
// of this process may have left one running, which is stopped first. Whether
// the new one started.
inline bool StartOwnCommandManager()
{
    if (SVRLINK_MCStartWork() == 0)
        return true;
    SVRLINK_MCStopWork();
    return SVRLINK_MCStartWork() == 0;
}

// Logs the started server library in to the loopback server as "alice",
// the server answering as the given kind, and keeps the server's version
// as the login does. Fails the test when the login is refused.
inline void LogInServerLibrary(sim::PlatformSim& sim, test_support::LoginCodes& codes, int serverKind)
{
    ASSERT_EQ(SVRLINK_RegLoginMsg(&codes, &test_support::LoginCodes::Callback), 0);
    sim::LoginOutcome outcome;
    outcome.serverKind = serverKind;
    sim.Directory().SetLoginOutcome(outcome);
    ASSERT_EQ(SVRLINK_LoginDirSvr("127.0.0.1", sim.DirectoryPort(), "", "alice", "secret", 1), 0);
    ASSERT_EQ(codes.WaitFirst(), 0);
    CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(SVRLINK_GetSvrVersion());
}

// Message boxes: answered at once with OK, their texts kept.
class RecordedMessages {
public:
    RecordedMessages()
    {
        SetMsgTipResponder([this](const std::wstring& text, const std::wstring&, int) {
            texts.push_back(text);
            return 1;
        });
    }
    ~RecordedMessages() { SetMsgTipResponder({}); }
    std::vector<std::wstring> texts;
};

// Types through the display server into a field (a combo box takes the keys
// in its own edit).
inline void TypeInto(wxWindow* target, const char* text)
{
    // Keys from the display server go to the active window: make the field's
    // window active first (a window just opened may not have the focus yet).
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(target))) {
        top->Raise();
        window_test::WaitUntil([&] { return top->IsActive(); }, 3000);
    }
    target->SetFocus();
    const bool focused = window_test::WaitUntil(
        [&] {
            const wxWindow* focus = wxWindow::FindFocus();
            return focus != nullptr && (focus == target || focus->GetParent() == target);
        },
        5000);
    ASSERT_TRUE(focused);
    wxUIActionSimulator keys;
    for (const char* p = text; *p; ++p) {
        keys.Char(static_cast<unsigned char>(*p));
        window_test::Pump(15);
    }
    window_test::Pump(50);
}

// Writes a remembered list (newest first) into the application profile, as
// the window's own history list keeps it.
inline void SeedHistory(const wchar_t* section, const std::vector<std::wstring>& newestFirst)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "seed");
    auto* combo = new CMRUComboBox();
    combo->CComboBox::CreateCombo(frame, wxID_ANY, wxRect(0, 0, 120, 24), CBS_DROPDOWN);
    combo->SetHistorySection(section);
    combo->SetEntryFormat(L"#%d");
    combo->SetSaveOnAdd(true);
    combo->SetHistorySize(30);
    combo->LoadHistory();
    for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it)
        combo->AddEntry(*it);
    combo->SaveHistory();
    frame->Destroy();
}

// A private configuration folder with the settings placed in it, and the
// English language file.
class LoginEnvFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.Path().empty());
        m_xdg = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", m_folder.Path().c_str());
        // No desktop secret store in the tests unless a test installs one.
        m_bus = std::make_unique<ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent-tarvenor-bus");
        SetAppProfilePath(m_folder.File("profile.ini"));
        // The library's own folder object took its paths when it loaded:
        // one made now places the settings in the private folder.
        CMgrConfig placed;
        placed.Init(0);
        Settings().Init();
        // Values a test before may have left in the settings' cache.
        Settings().WriteIniInt(INI_ID_LOGIN_AUTO_LOGIN, 0);
        CLanguage::GetInstance()->SetLanguageFile(
            std::filesystem::path(SourceRoot() + "/dist/Language/english").wstring());
        StartServerLibrary();
        // The program folder's theme (pictures of buttons and overlays).
        SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
    }

    void TearDown() override
    {
        SVRLINK_RegLoginMsg(nullptr, nullptr);
        SVRLINK_LogoutDirSvr();
        SetAppProfilePath(std::string());
        SetActiveTheme(nullptr);
        // Settings back in the process's own folders: the private folder goes
        // with the fixture, and a later test's setting writes would fail there.
        m_bus.reset();
        m_xdg.reset();
        CMgrConfig placed;
        placed.SetAppPath(std::filesystem::path(SourceRoot() + "/dist/").wstring());
        placed.Init(0);
        Settings().Init();
    }

    static std::wstring Text(int id) { return CLanguage::GetInstance()->GetString(id); }
    static CConfigPelquinINI& Settings() { return *CStaticObject<CConfigPelquinINI>::GetInstance(); }

    // A loopback platform server with a small fleet; the port is written to
    // the port setting as the login settings window would.
    std::unique_ptr<sim::PlatformSim> StartSim(const std::string& bind = "127.0.0.1", int vehicles = 3)
    {
        sim::SimOptions options;
        options.bindAddress = bind;
        options.vehicles = vehicles;
        auto platform = std::make_unique<sim::PlatformSim>(options);
        if (!platform->Start())
            return nullptr;
        return platform;
    }

    TempFolder m_folder{"tarvenor-login"};
    std::unique_ptr<ScopedEnv> m_xdg;
    std::unique_ptr<ScopedEnv> m_bus;
    RecordedMessages m_messages;
};

// A login window of the test's making against a platform server on the port
// of the settings; the window is destroyed after the test.
class LoginWindowSimFixture : public LoginEnvFixture {
protected:
    void SetUp() override
    {
        LoginEnvFixture::SetUp();
        m_sim = StartSim();
        ASSERT_TRUE(m_sim);
        Settings().WriteIniInt(INI_ID_DIR_PORT, m_sim->DirectoryPort());
    }

    void TearDown() override
    {
        if (m_dlg) {
            m_dlg->Destroy();
            m_dlg = nullptr;
            window_test::Pump(20);
        }
        LoginEnvFixture::TearDown();
    }

    std::unique_ptr<sim::PlatformSim> m_sim;
    CDlgLogin* m_dlg = nullptr;
};

} // namespace login_test_env
