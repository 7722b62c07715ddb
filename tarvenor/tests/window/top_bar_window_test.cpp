// The top bar as a real window in a borderless test frame, driven through
// the display server: module buttons switch the layout, a menu open on one
// menu button gives way to the next when the pointer reaches it, maximise
// and restore, dragging by the bar, the logo and logo.ini fetched from the
// loopback platform server; screenshots of the bar in three editions.
#include "base/command_records.h"
#include "controls/base/language.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/loop_rescue.h"
#include "controls/tests/window/real_input.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/mgr_logo.h"
#include "libdeskbase/settings/system_name.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/user_privileges.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"
#include "tarvenor/shell/services/hot_key_mgr.h"
#include "tarvenor/shell/plugins/page_plugin_list.h"
#include "tarvenor/app/work_area/dlg_top_tag.h"
#include "tarvenor/app/work_area/popup_menu_cancel.h"
#include "tarvenor/tests/page_plugin_test_support.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "tools/platform-sim/http_server.h"
#include "tools/platform-sim/platform_sim.h"

#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace top_bar_window_test {

using login_test_env::LoginEnvFixture;
using window_test::Pump;
using window_test::WaitUntil;
using namespace top_bar_rules;
namespace fs = std::filesystem;

std::string Shot(const char* name)
{
    fs::create_directories(gallery_checks::ScreenshotFolder());
    return gallery_checks::ScreenshotFolder() + name;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string PngPicture(int width, int height)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), 200, 40, 40);
    image.SetRGB(wxRect(width / 4, height / 4, width / 2, height / 2), 250, 250, 250);
    wxMemoryOutputStream out;
    image.SaveFile(out, wxBITMAP_TYPE_PNG);
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// The main window's side, recorded.
class TestOwner : public ITopBarOwner {
public:
    explicit TestOwner(wxFrame* frame) : m_frame(frame) {}
    wxTopLevelWindow* GetFrame() override { return m_frame; }
    void ShowPage(int type, int subType) override { pages.emplace_back(type, subType); }
    void ToggleFullScreen() override { ++fullScreen; }
    void ShowAboutBox() override { ++about; }
    void ShowLauncher() override { ++launcher; }
    void ConfirmExit(int wParam) override { exits.push_back(wParam); }
    void SetRestartFlag() override { ++restart; }

    std::vector<std::pair<int, int>> pages;
    int fullScreen = 0, about = 0, launcher = 0, restart = 0;
    std::vector<int> exits;

private:
    wxFrame* m_frame;
};

class TopBarFixture : public LoginEnvFixture {
protected:
    void SetUp() override
    {
        LoginEnvFixture::SetUp();
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        _tagUserPrivilege record{};
        CStaticObject<CUserPrivilegeManger>::GetInstance()->SetUserPrivilege(record);
        _tagClientFunction functions{};
        std::memset(functions.bySwitch, 1, sizeof(functions.bySwitch));
        Layout().SetClientFunction(&functions);
        Layout().SetCurLayoutType(0, 0);
        Settings().WriteIniInt(INI_ID_CLIENT_LAYOUT_LAYOUT, 0);
        // A theme and program folder of the test's own: no local logo, no
        // system name, so the server's logo and logo.ini are fetched.
        fs::create_directories(m_folder.File("user"));
        fs::create_directories(m_folder.File("theme"));
        fs::create_directories(m_folder.File("program"));
        Logo().SetThemeLogoFolder(platform::Utf8ToWide(m_folder.File("theme/")));
        Logo().Init(platform::Utf8ToWide(m_folder.File("user")));
        Name().SetProgramFolder(platform::Utf8ToWide(m_folder.File("program/")));
        Name().CheckTarvenorIni(platform::Utf8ToWide(m_folder.File("user")),
                                platform::Utf8ToWide(m_folder.File("program/")));
    }
    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        Pump(30);
        SetEdition({});
        LoginEnvFixture::TearDown();
    }

    static CLayoutMgr& Layout() { return *CStaticObject<CLayoutMgr>::GetInstance(); }
    static CMgrLogo& Logo() { return *CStaticObject<CMgrLogo>::GetInstance(); }
    static CConfigSystemName& Name() { return *CStaticObject<CConfigSystemName>::GetInstance(); }
    static void SetEdition(std::initializer_list<int> bits, int subMask = 0)
    {
        int mask = 0;
        for (int bit : bits)
            mask |= 1 << bit;
        CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(mask);
        CStaticObject<CVersionsMgr>::GetInstance()->SetSubVersionValue(subMask);
    }

    void MakeBar(int width = 1000)
    {
        // The pointer away from where the menu buttons will be: one under it
        // would drop its menu.
        wxUIActionSimulator().MouseMove(wxPoint(2, 2));
        Pump(30);
        m_frame = new wxFrame(nullptr, wxID_ANY, "top bar", wxPoint(40, 40), wxSize(width, 300), wxBORDER_NONE);
        m_owner = std::make_unique<TestOwner>(m_frame);
        // The frame would stretch a lone child over its client area: the bar
        // sits on a page of its own, as in the main window.
        auto* page = new wxPanel(m_frame);
        m_bar = new CDlgTopTag(page, *m_owner);
        m_bar->SetSize(wxRect(0, 0, width, m_bar->GetBarHeight()));
        m_frame->Show();
        ASSERT_TRUE(WaitUntil([&] { return m_bar->IsShownOnScreen(); }, 5000));
        Pump(50);
    }

    void Click(int id)
    {
        CCxButton* button = m_bar->GetButton(id);
        ASSERT_TRUE(button);
        ASSERT_TRUE(WaitUntil([&] { return button->IsShownOnScreen(); }, 5000)) << id;
        window_test::ClickAt(button);
    }

    // Logged in to the loopback server, whose web server answers on its
    // directory port.
    void LogInTo(sim::PlatformSim& sim)
    {
        CMgrAppInfo& info = *CStaticObject<CMgrAppInfo>::GetInstance();
        info.SetLoginInfo(L"127.0.0.1", sim.DirectoryPort(), L"c", L"ops", nullptr, L"fleet");
        _tagGPSAppInfo app{};
        app.nWebPort = sim.DirectoryPort();
        info.SetAppInfo(app);
    }

    wxFrame* m_frame = nullptr;
    std::unique_ptr<TestOwner> m_owner;
    CDlgTopTag* m_bar = nullptr;
};

TEST_F(TopBarFixture, ModuleButtonsSwitchTheLayoutOnceAndHighlightTheModule)
{
    MakeBar();
    Click(IDC_MAP);
    ASSERT_TRUE(WaitUntil([&] { return m_owner->pages.size() == 1; }, 5000));
    EXPECT_EQ(m_owner->pages.back(), std::make_pair(3, 0));   // map and video
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_CLIENT_LAYOUT_LAYOUT), 3);
    EXPECT_EQ(m_bar->GetButton(IDC_MAP)->GetSelected(), 1);
    EXPECT_EQ(m_bar->GetButton(IDC_VIDEO)->GetSelected(), 0);

    // The same layout again: nothing is shown again.
    Click(IDC_MAP);
    Pump(100);
    EXPECT_EQ(m_owner->pages.size(), 1u);

    Click(IDC_VIDEO);
    ASSERT_TRUE(WaitUntil([&] { return m_owner->pages.size() == 2; }, 5000));
    EXPECT_EQ(m_owner->pages.back(), std::make_pair(2, 0));
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_CLIENT_LAYOUT_LAYOUT), 2);
    EXPECT_EQ(m_bar->GetButton(IDC_VIDEO)->GetSelected(), 1);
    EXPECT_EQ(m_bar->GetButton(IDC_MAP)->GetSelected(), 0);

    Click(IDC_TRACK);
    ASSERT_TRUE(WaitUntil([&] { return m_owner->pages.size() == 3; }, 5000));
    EXPECT_EQ(m_owner->pages.back(), std::make_pair(4, 0));
    EXPECT_EQ(m_bar->GetButton(IDC_TRACK)->GetSelected(), 1);

    Click(IDC_OTHER);
    ASSERT_TRUE(WaitUntil([&] { return m_owner->launcher == 1; }, 5000));
    Click(IDC_EXIT);
    ASSERT_TRUE(WaitUntil([&] { return m_owner->exits == std::vector<int>{1}; }, 5000));

    // F11 through the hot keys: the full-screen toggle.
    EXPECT_TRUE(CHotKeyMgr::GetInstance()->PreTranslateKeyDown(122, false, false, false));
    ASSERT_TRUE(WaitUntil([&] { return m_owner->fullScreen == 1; }, 5000));

    // Log in again asks first; confirmed, it restarts without asking again.
    Click(IDC_RELOGIN);
    ASSERT_TRUE(WaitUntil([&] { return m_owner->restart == 1; }, 5000));
    EXPECT_EQ(m_owner->exits, (std::vector<int>{1, 0}));
    EXPECT_EQ(m_messages.texts.back(), Text(69307));
}

TEST_F(TopBarFixture, ThePointerOnAnotherMenuButtonClosesTheOpenMenuAndDropsItsOwn)
{
    MakeBar();
    std::vector<int> opened;
    m_bar->SetMenuOpenedHook([&](int buttonId, wxMenu* menu) {
        opened.push_back(buttonId);
        wxUIActionSimulator mouse;
        if (buttonId == IDC_MENU_VIEW) {
            // On to the Settings button while the View menu is open.
            CCxButton* settings = m_bar->GetButton(IDC_MENU_SETTINGS);
            mouse.MouseMove(settings->ClientToScreen(wxPoint(settings->GetSize().x / 2, settings->GetSize().y / 2)));
        } else {
            popup_menu_cancel::CancelMenu(menu);
        }
    });
    CCxButton* view = m_bar->GetButton(IDC_MENU_VIEW);
    ASSERT_TRUE(view->IsShownOnScreen());
    // A simulator for each move, as in the hook: one kept for the whole test
    // can move the pointer back after the hook moved it.
    wxUIActionSimulator().MouseMove(m_bar->ClientToScreen(wxPoint(5, 40)));
    Pump(50);
    // A real event loop, as the program runs: the menus run their own loops
    // inside it, which a test's yielding pump would not let run.
    wxGUIEventLoop loop;
    window_test::LoopRescue rescue(15000);
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (opened.size() == 2 && m_bar->GetOpenMenu() == -1)
            loop.ScheduleExit();
    });
    watch.Start(50);
    m_bar->CallAfter([&] {
        wxUIActionSimulator().MouseMove(view->ClientToScreen(wxPoint(view->GetSize().x / 2, view->GetSize().y / 2)));
    });
    loop.Run();
    watch.Stop();
    EXPECT_FALSE(rescue.Fired()) << "menus opened: " << opened.size();
    EXPECT_EQ(m_bar->GetOpenMenu(), -1);
    EXPECT_EQ(opened, (std::vector<int>{IDC_MENU_VIEW, IDC_MENU_SETTINGS}));
}

// The operator who clicks a menu button sees its menu: a click on the button
// whose menu dropped on hover leaves it open, and once the menu is closed
// with the pointer still on the button, a click drops it again.
TEST_F(TopBarFixture, AClickOnAMenuButtonLeavesItsMenuOpen)
{
    MakeBar();
    wxMenu* openMenu = nullptr;
    m_bar->SetMenuOpenedHook([&](int, wxMenu* menu) { openMenu = menu; });
    const std::vector<int> buttons{IDC_MENU_SYSTEM, IDC_MENU_VIEW, IDC_MENU_SETTINGS};
    for (int id : buttons)
        ASSERT_TRUE(WaitUntil([&] { return m_bar->GetButton(id)->IsShownOnScreen(); }, 5000)) << id;

    // Steps in turn from a timer, which also runs inside the menus' own loops.
    enum Step { kHover, kHoverDropped, kClickKept, kClosed, kClickDropped, kDone };
    std::size_t button = 0;
    Step step = kHover;
    int keptBefore = 0;
    std::vector<std::string> failures;
    wxUIActionSimulator input;
    const auto centre = [&] {
        CCxButton* b = m_bar->GetButton(buttons[button]);
        return b->ClientToScreen(wxPoint(b->GetSize().x / 2, b->GetSize().y / 2));
    };
    const auto menuShown = [&] {
        return m_bar->GetOpenMenu() == CDlgTopTag::MenuIndexOf(buttons[button]) && openMenu &&
               popup_menu_cancel::MenuScreenRect(openMenu);
    };
    wxGUIEventLoop loop;
    window_test::LoopRescue rescue(40000);
    wxTimer driver;
    // The simulator's input yields, in which a menu may drop and run its
    // loop; a timer's handler does not run again inside itself, so each
    // input goes from a timer of its own and the driver goes on meanwhile.
    std::vector<std::unique_ptr<wxTimer>> inputs;
    const auto send = [&](std::function<void()> input) {
        inputs.push_back(std::make_unique<wxTimer>());
        inputs.back()->Bind(wxEVT_TIMER, [input](wxTimerEvent&) { input(); });
        inputs.back()->StartOnce(1);
    };
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (button == buttons.size())
            return;
        const std::string name = "button " + std::to_string(buttons[button]) + ": ";
        switch (step) {
        case kHover:
            openMenu = nullptr;
            step = kHoverDropped;
            send([&input, at = centre()] { input.MouseMove(at); });
            break;
        case kHoverDropped:
            if (!menuShown())
                break;
            keptBefore = m_bar->GetKeptMenuClicks();
            step = kClickKept;
            send([&input] { input.MouseClick(); });
            break;
        case kClickKept:
            if (m_bar->GetOpenMenu() == -1) {
                failures.push_back(name + "the click on the button closed its open menu");
                button = buttons.size();
                loop.ScheduleExit();
            } else if (m_bar->GetKeptMenuClicks() >= keptBefore + 2) {
                // Press and release both went by: still open, then Esc.
                if (!menuShown())
                    failures.push_back(name + "the menu is not on the screen after the click");
                step = kClosed;
                send([&input] { input.Char(WXK_ESCAPE); });
            }
            break;
        case kClosed:
            if (m_bar->GetOpenMenu() != -1)
                break;
            openMenu = nullptr;
            step = kClickDropped;
            send([&input] { input.MouseClick(); });
            break;
        case kClickDropped:
            if (!menuShown())
                break;
            step = kDone;
            popup_menu_cancel::CancelMenu(openMenu);
            break;
        case kDone:
            if (m_bar->GetOpenMenu() != -1)
                break;
            if (++button == buttons.size()) {
                loop.ScheduleExit();
                break;
            }
            // Off the bar first, so that the next button is entered afresh.
            step = kHover;
            send([&input, at = m_bar->ClientToScreen(wxPoint(5, m_bar->GetSize().y - 2))] { input.MouseMove(at); });
            break;
        }
    });
    driver.Start(40);
    loop.Run();
    driver.Stop();
    for (const auto& pending : inputs)
        pending->Stop();
    EXPECT_FALSE(rescue.Fired()) << "stopped at button " << button << ", step " << step;
    EXPECT_EQ(failures, std::vector<std::string>{});
}

// A menu closed while the pointer rests on it, away from its button, leaves
// the button unlit, and the pointer's return drops the menu again.
TEST_F(TopBarFixture, AfterAMenuClosedElsewhereTheButtonDropsItAgain)
{
    MakeBar();
    int opened = 0;
    m_bar->SetMenuOpenedHook([&](int, wxMenu* menu) {
        if (++opened > 1) {
            popup_menu_cancel::CancelMenu(menu);
            return;
        }
        // Onto the menu's own window, then closed as a chosen dialog would be.
        const std::optional<wxRect> rect = popup_menu_cancel::MenuScreenRect(menu);
        if (rect)
            wxUIActionSimulator().MouseMove(rect->GetLeft() + rect->GetWidth() / 2, rect->GetBottom() - 4);
        popup_menu_cancel::CancelMenu(menu);
    });
    CCxButton* view = m_bar->GetButton(IDC_MENU_VIEW);
    ASSERT_TRUE(view->IsShownOnScreen());
    const wxPoint centre = view->ClientToScreen(wxPoint(view->GetSize().x / 2, view->GetSize().y / 2));
    // A simulator for each move, as in the hook: one kept for the whole test
    // put the pointer back on the button after the hook had moved it onto
    // the menu (1 run in 10 under load).
    const auto toCentre = [&] { wxUIActionSimulator().MouseMove(centre); };
    wxGUIEventLoop loop;
    window_test::LoopRescue rescue(15000);
    bool away = false;
    bool back = false;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (m_bar->GetOpenMenu() != -1)
            return;
        if (opened == 1 && !away) {
            away = true;
            EXPECT_FALSE(view->IsHovered()) << "the button stays lit";
        } else if (away && !back) {
            back = true;
            m_bar->CallAfter(toCentre);
        } else if (opened == 2) {
            loop.ScheduleExit();
        }
    });
    watch.Start(50);
    m_bar->CallAfter(toCentre);
    loop.Run();
    watch.Stop();
    EXPECT_FALSE(rescue.Fired()) << "menus opened: " << opened;
    EXPECT_EQ(opened, 2);
}

// An entry chosen from a dropped menu runs its command, whose number lies
// above what the toolkit takes as item ids.
TEST_F(TopBarFixture, AnEntryChosenFromADroppedMenuRunsItsCommand)
{
    MakeBar();
    m_bar->SetMenuBuilder([](int, CMenuManager& menu) { menu.AddItem(32774, L"Map"); });
    bool keysSent = false;
    m_bar->SetMenuOpenedHook([&](int, wxMenu*) {
        if (std::exchange(keysSent, true))
            return;
        wxUIActionSimulator keys;
        keys.Char(WXK_DOWN);
        keys.Char(WXK_RETURN);
    });
    CCxButton* view = m_bar->GetButton(IDC_MENU_VIEW);
    wxUIActionSimulator mouse;
    wxGUIEventLoop loop;
    window_test::LoopRescue rescue(15000);
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!m_owner->pages.empty() && m_bar->GetOpenMenu() == -1)
            loop.ScheduleExit();
    });
    watch.Start(50);
    m_bar->CallAfter([&] {
        mouse.MouseMove(view->ClientToScreen(wxPoint(view->GetSize().x / 2, view->GetSize().y / 2)));
    });
    loop.Run();
    watch.Stop();
    EXPECT_FALSE(rescue.Fired());
    ASSERT_EQ(m_owner->pages.size(), 1u);
    EXPECT_EQ(m_owner->pages.back(), std::make_pair(1, 0));
}

TEST_F(TopBarFixture, RestoreWithItsMonitorGoneComesBackOnAMonitorAndTheButtonFollows)
{
    MakeBar();
    EXPECT_TRUE(m_bar->IsMaximized());
    EXPECT_EQ(m_bar->GetTipText(IDC_MAXIMIZE), Text(69316));
    // The restore rectangle lies where no monitor is any more.
    m_bar->SetRestoreRect(9000, 9000, 9400, 9300);
    Click(IDC_MAXIMIZE);
    ASSERT_TRUE(WaitUntil([&] { return !m_bar->IsMaximized(); }, 5000));
    EXPECT_EQ(m_bar->GetTipText(IDC_MAXIMIZE), Text(69315));
    const wxRect screen(wxPoint(0, 0), wxGetDisplaySize());
    const wxRect restore = m_bar->GetRestoreRect();
    EXPECT_TRUE(screen.Contains(restore)) << restore.x << "," << restore.y;
    ASSERT_TRUE(WaitUntil([&] { return m_frame->GetRect() == restore; }, 5000));

    // A double click on a free spot of the bar maximises again.
    wxUIActionSimulator mouse;
    mouse.MouseMove(m_bar->ClientToScreen(wxPoint(5, 40)));
    Pump(30);
    mouse.MouseDblClick();
    ASSERT_TRUE(WaitUntil([&] { return m_bar->IsMaximized(); }, 5000));
    EXPECT_EQ(m_bar->GetTipText(IDC_MAXIMIZE), Text(69316));
    EXPECT_EQ(m_bar->GetRestoreRect(), restore);
}

TEST_F(TopBarFixture, TheBarDragsTheRestoredWindowOnly)
{
    MakeBar();
    // Maximised on one monitor: the bar does not move the window.
    const wxPoint start = m_frame->GetPosition();
    wxUIActionSimulator mouse;
    wxPoint dragFrom(8, 30);
    const auto drag = [&](wxPoint by) {
        const wxPoint from = m_bar->ClientToScreen(dragFrom);
        mouse.MouseMove(from);
        Pump(30);
        mouse.MouseDown();
        Pump(30);
        for (int step = 1; step <= 4; ++step) {
            mouse.MouseMove(from + wxPoint(by.x * step / 4, by.y * step / 4));
            Pump(30);
        }
        mouse.MouseUp();
        Pump(60);
    };
    drag(wxPoint(60, 40));
    EXPECT_EQ(m_frame->GetPosition(), start);

    m_bar->SetRestoreRect(100, 80, 900, 380);
    m_bar->ToggleMaximize();
    ASSERT_TRUE(WaitUntil([&] { return m_frame->GetPosition() == wxPoint(100, 80); }, 5000));
    EXPECT_TRUE(m_bar->CanDragWindow());
    // Pressed far from the first press, so the two make no double click.
    dragFrom = wxPoint(8, 62);
    drag(wxPoint(60, 40));
    EXPECT_TRUE(WaitUntil([&] { return m_frame->GetPosition() == wxPoint(160, 120); }, 5000))
        << m_frame->GetPosition().x << "," << m_frame->GetPosition().y;
}

TEST_F(TopBarFixture, ThePlatformReplyShowsItsResultAndOneWithoutRecordIsReleasedUnshown)
{
    MakeBar();
    int released = 0;
    const auto release = [&](void* handle) {
        ++released;
        delete static_cast<_tagMngCmdMsg*>(handle);
    };
    const size_t before = m_messages.texts.size();
    wnd::Send(m_bar->GetTargetId(), CDlgTopTag::UM_JT809_REPLY, 0, 0);
    EXPECT_EQ(m_messages.texts.size(), before);

    auto* done = new _tagMngCmdMsg{};
    wnd::Send(m_bar->GetTargetId(), CDlgTopTag::UM_JT809_REPLY, 0, 0, wnd::MessagePayload::Handle(done, release));
    ASSERT_EQ(m_messages.texts.size(), before + 1);
    EXPECT_EQ(m_messages.texts.back(), Text(82509));

    auto* refused = new _tagMngCmdMsg{};
    refused->nResult = 3;
    wnd::Send(m_bar->GetTargetId(), CDlgTopTag::UM_JT809_REPLY, 0, 0, wnd::MessagePayload::Handle(refused, release));
    ASSERT_EQ(m_messages.texts.size(), before + 2);
    EXPECT_EQ(m_messages.texts.back(), IDIRErrorString(3));
    EXPECT_EQ(released, 2);
}

TEST_F(TopBarFixture, TheServerLogoAndLogoIniAreFetchedInstalledAndDrawn)
{
    sim::PlatformSim sim;
    ASSERT_TRUE(sim.Start());
    LogInTo(sim);
    sim::HttpAnswer logo;
    logo.body = PngPicture(120, 30);
    logo.contentType = "image/png";
    logo.delay = std::chrono::milliseconds(300);
    sim.Http().SetRoute("/product/orvex/install/logo.png", logo);
    sim::HttpAnswer ini;
    ini.body = "[NAME]\r\nNAME=Loopback Fleet Centre\r\n";
    ini.contentType = "text/plain";
    sim.Http().SetRoute("/product/orvex/install/logo.ini", ini);

    MakeBar();
    m_bar->RefreshAfterLogin();
    EXPECT_TRUE(m_bar->IsDownloading());
    // A second request while the logo is fetched starts nothing.
    m_bar->StartLogoDownload();
    m_bar->StartLogoTextDownload();
    EXPECT_EQ(m_bar->GetDownloadStarts(), 1);

    ASSERT_TRUE(WaitUntil([&] { return m_bar->IsLogoLoaded(); }, 15000));
    EXPECT_EQ(ReadFile(platform::WideToUtf8(Logo().GetSvrLogoFile())), logo.body);
    // Then logo.ini, into the operator's copy.
    const std::string userIni = platform::WideToUtf8(Name().GetConfigPath());
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(userIni) == ini.body && !m_bar->IsDownloading(); }, 15000));
    EXPECT_EQ(m_bar->GetDownloadStarts(), 2);
    m_bar->Refresh();
    ASSERT_TRUE(WaitUntil([&] { return m_bar->GetLastLogoRect().has_value(); }, 5000));
    // A small logo keeps its size.
    EXPECT_EQ(m_bar->GetLastLogoRect()->GetSize(), wxSize(120, 30));
    ASSERT_TRUE(CaptureWindowPng(m_bar, Shot("top_bar_logo.png")));

    // logo.ini answered with 404: the operator's copy stays as it was.
    sim::HttpAnswer missing;
    missing.status = 404;
    missing.reason = "Not Found";
    missing.body = "gone";
    sim.Http().SetRoute("/product/orvex/install/logo.ini", missing);
    m_bar->StartLogoTextDownload();
    ASSERT_TRUE(WaitUntil([&] { return m_bar->GetDownloadStarts() == 3 && !m_bar->IsDownloading(); },
                          15000));
    EXPECT_EQ(ReadFile(userIni), ini.body);

    // A server logo that is no picture is not installed: the logo stays.
    sim::HttpAnswer broken;
    broken.body = "<html>not a picture</html>";
    broken.contentType = "image/png";
    sim.Http().SetRoute("/product/orvex/install/logo.png", broken);
    wnd::Send(m_bar->GetTargetId(), CDlgTopTag::UM_LOGO_RELOAD, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return m_bar->GetDownloadStarts() >= 4 && !m_bar->IsDownloading(); }, 15000));
    EXPECT_EQ(ReadFile(platform::WideToUtf8(Logo().GetSvrLogoFile())), logo.body);
    EXPECT_TRUE(m_bar->IsLogoLoaded());
    EXPECT_FALSE(fs::exists(platform::WideToUtf8(Logo().GetTmpLogoFile())));
}

// The page buttons come from the program's page plug-in list: one per
// plug-in with its caption; a click shows that plug-in's page once.
TEST_F(TopBarFixture, PageButtonsFollowThePagePluginListAndShowTheirPage)
{
    page_plugin_test_support::PageRoot plugins;
    plugins.Place("libclientplugin_first", "test", "libclientplugin_first.so");
    plugins.Place("libclientplugin_second", "test", "libclientplugin_second.so");
    CPagePluginList::LoadFrom(plugins.Root());
    ASSERT_EQ(CPagePluginList::GetCount(), 2);
    struct ListOwner : TestOwner {
        using TestOwner::TestOwner;
        std::vector<TopBarPage> GetPagePlugins() override { return PagePluginButtons(); }
    };
    m_frame = new wxFrame(nullptr, wxID_ANY, "top bar", wxPoint(40, 40), wxSize(1100, 300), wxBORDER_NONE);
    auto owner = std::make_unique<ListOwner>(m_frame);
    auto* page = new wxPanel(m_frame);
    m_bar = new CDlgTopTag(page, *owner);
    m_bar->SetSize(wxRect(0, 0, 1100, m_bar->GetBarHeight()));
    m_frame->Show();
    ASSERT_TRUE(WaitUntil([&] { return m_bar->IsShownOnScreen(); }, 5000));

    ASSERT_EQ(m_bar->GetPageButtons().size(), 2u);
    // Each button has its own plug-in's caption, in the list's order.
    for (int i = 0; i < 2; ++i) {
        char16_t caption[260] = {};
        CPagePluginList::GetButtonCaption(i, caption, 260);
        EXPECT_EQ(m_bar->GetPageButtons()[i]->GetButtonText(), wxString(platform::Utf16ToWide(caption)));
        EXPECT_TRUE(m_bar->GetPageButtons()[i]->GetButtonText().StartsWith("Caption libclientplugin_"));
    }
    EXPECT_NE(m_bar->GetPageButtons()[0]->GetButtonText(), m_bar->GetPageButtons()[1]->GetButtonText());
    Click(41001);
    ASSERT_TRUE(WaitUntil([&] { return owner->pages.size() == 1; }, 5000));
    EXPECT_EQ(owner->pages.back(), std::make_pair(7, 1));
    EXPECT_EQ(m_bar->GetButton(41001)->GetSelected(), 1);
    // The other plug-in's page is another page.
    Click(41000);
    ASSERT_TRUE(WaitUntil([&] { return owner->pages.size() == 2; }, 5000));
    EXPECT_EQ(owner->pages.back(), std::make_pair(7, 0));
    EXPECT_EQ(m_bar->GetButton(41001)->GetSelected(), 0);
    m_frame->Destroy();
    m_frame = nullptr;
    Pump(30);
    CPagePluginList::Destroy();
}

// The bar in the default edition and in editions 12 and 18.
TEST_F(TopBarFixture, ScreenshotsOfTheBarByEdition)
{
    struct Case {
        const char* file;
        std::initializer_list<int> bits;
        int sub;
    };
    const Case cases[] = {{"top_bar_default.png", {}, 0},
                          {"top_bar_edition12.png", {12}, 0},
                          {"top_bar_edition18.png", {18}, 1}};
    for (const Case& c : cases) {
        SetEdition(c.bits, c.sub);
        MakeBar(1100);
        EXPECT_EQ(m_bar->GetBarHeight(), 68);
        const bool edition12 = c.bits.size() && *c.bits.begin() == 12;
        EXPECT_EQ(m_bar->GetButton(IDC_MENU_VIEW)->IsShown(), c.bits.size() == 0) << c.file;
        EXPECT_EQ(m_bar->GetPageButtons().size(), c.bits.size() ? 1u : 0u) << c.file;
        if (edition12) {
            EXPECT_EQ(m_bar->GetPageButtons()[0]->GetButtonText(), Text(39001));
        }
        ASSERT_TRUE(CaptureWindowPng(m_bar, Shot(c.file))) << c.file;
        m_frame->Destroy();
        m_frame = nullptr;
        Pump(30);
    }
}

} // namespace top_bar_window_test
