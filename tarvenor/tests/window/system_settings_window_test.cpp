// The system settings windows as real windows: the page container with its
// tab strip driven by clicks (pages shown and hidden, the video, shield and
// oil notices, the close chain, tabs past the 21st), the popup host opened
// through the top bar, the work-area host, the restart on closing after a
// cancelled restart question, and screenshots.
#include "controls/gallery/gallery_shots.h"
#include "controls/dialogs/window_capture.h"
#include "controls/skin/cx_text_button.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/loop_rescue.h"
#include "controls/tests/window/real_input.h"
#include "controls/dialogs/wnd_popo_title.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/user_privileges.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"
#include "tarvenor/app/application/tarvenor_app.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/menus/top_bar_menus.h"
#include "tarvenor/app/wiring/wire_settings.h"
#include "tarvenor/shell/settings/dlg_sys_ctrl_max.h"
#include "tarvenor/shell/settings/dlg_system_set.h"
#include "tarvenor/shell/settings/dlg_system_setup.h"
#include "tarvenor/shell/settings/dlg_system_set_max.h"
#include "tarvenor/shell/settings/settings_main_window.h"
#include "tarvenor/shell/settings/settings_page.h"
#include "tarvenor/app/work_area/dlg_main.h"
#include "tarvenor/app/work_area/dlg_other_set.h"
#include "tarvenor/app/work_area/dlg_top_tag.h"
#include "tarvenor/app/work_area/top_bar_owner.h"
#include "tarvenor/tests/window/login_test_env.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

namespace system_settings_window_test {

using login_test_env::LoginEnvFixture;
using window_test::ClickAt;
using window_test::Pump;
using window_test::WaitUntil;

std::string Shot(const char* name)
{
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    return gallery_checks::ScreenshotFolder() + name;
}

// Counts the numbered messages a window receives.
struct MessageLog {
    std::map<uint32_t, int> counts;
    void Watch(wxWindow* window, std::initializer_list<uint32_t> messages)
    {
        wnd::CMessageWindow* target = wnd::FindMessageWindow(wnd::TargetOf(window));
        ASSERT_TRUE(target);
        for (uint32_t msg : messages)
            target->OnMessage(msg, [this, msg](WPARAM, LPARAM, wnd::MessagePayload&) {
                ++counts[msg];
                return LRESULT(0);
            });
    }
    int Count(uint32_t msg) const
    {
        const auto it = counts.find(msg);
        return it == counts.end() ? 0 : it->second;
    }
};

// A host page of the test's: a message window the container sits in.
using TestHost = wnd::CMessageWindowT<wxPanel>;

class SettingsContainerTest : public LoginEnvFixture {
protected:
    void SetUp() override
    {
        LoginEnvFixture::SetUp();
        // The pointer away from the tabs: hovering one would change its look.
        wxUIActionSimulator().MouseMove(wxPoint(2, 2));
        m_frame = new wxFrame(nullptr, wxID_ANY, "settings container", wxPoint(40, 40), wxSize(760, 820));
        m_host = new TestHost(m_frame, wxID_ANY);
        m_container = new CDlgSystemSetMax(m_host);
        // As a settings host does: the container fills it at every size.
        m_host->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            m_container->LayoutFill();
            event.Skip();
        });
    }
    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        Pump(30);
        LoginEnvFixture::TearDown();
    }

    int Add(int templateId, int caption)
    {
        auto* page = new CSettingsPage(m_container);
        return m_container->AddPage(page, templateId, caption);
    }
    void ShowFrame()
    {
        m_container->Init();
        m_frame->Show();
        ASSERT_TRUE(WaitUntil([&] { return m_container->IsShownOnScreen(); }, 5000));
        Pump(50);
    }
    void ClickTab(int index)
    {
        CCxLongTextButton* tab = m_container->GetStrip()->GetTabButton(index);
        ASSERT_TRUE(tab) << index;
        ClickAt(tab);
    }
    std::vector<bool> Shown() const
    {
        std::vector<bool> shown;
        for (int i = 0; i < m_container->GetPageCount(); ++i)
            shown.push_back(m_container->GetPage(i)->IsShown());
        return shown;
    }

    wxFrame* m_frame = nullptr;
    TestHost* m_host = nullptr;
    CDlgSystemSetMax* m_container = nullptr;
};

TEST_F(SettingsContainerTest, TabClicksShowTheirPageAndTellTheVideoShieldAndOilPages)
{
    using namespace settings_msg;
    EXPECT_EQ(Add(kTemplateSysParam, 39002), 0);
    EXPECT_EQ(m_container->AddPage(nullptr, kTemplateSysMap, 39015), -1); // takes no index
    EXPECT_EQ(Add(kTemplateSysVideo, 39004), 1);
    EXPECT_EQ(Add(kTemplateOil, 27086), 2);
    EXPECT_EQ(Add(kTemplateShield, 81015), 3);
    MessageLog pages, host;
    pages.Watch(m_container->GetPage(1), {UM_VIDEO_PAGE_SHOWN});
    pages.Watch(m_container->GetPage(3), {UM_SHIELD_PAGE_SHOWN});
    host.Watch(m_host, {UM_OIL_PAGE_SHOWN, WM_CLOSE});
    ShowFrame();

    // Page 0 is selected at the start; the host's client area is filled.
    ASSERT_TRUE(WaitUntil([&] { return m_container->GetCurrentPage() == 0; }, 3000));
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(m_container->GetStrip()->GetTabId(0), 61000);
    EXPECT_EQ(m_container->GetStrip()->GetTabId(3), 61003);
    EXPECT_EQ(m_container->GetStrip()->GetTabButton(0)->GetSelected(), 1);
    const int stripWidth = m_container->GetStrip()->GetStripWidth();
    EXPECT_EQ(stripWidth, 120); // the tab picture's width
    const wxSize client = m_host->GetClientSize();
    EXPECT_EQ(m_container->GetRect(), wxRect(wxPoint(0, 0), client));
    EXPECT_EQ(m_container->GetStrip()->GetRect(), wxRect(0, 0, stripWidth - 2, client.y));
    EXPECT_EQ(m_container->GetPage(2)->GetRect(), wxRect(stripWidth, 0, client.x - stripWidth, client.y));
    // The tabs stack from the top with no gap.
    EXPECT_EQ(m_container->GetStrip()->GetTabButton(1)->GetPosition(), wxPoint(0, 32));
    EXPECT_EQ(m_container->GetStrip()->GetTabButton(3)->GetPosition(), wxPoint(0, 96));
    EXPECT_EQ(pages.Count(UM_VIDEO_PAGE_SHOWN), 0);

    ClickTab(1);
    ASSERT_TRUE(WaitUntil([&] { return pages.Count(UM_VIDEO_PAGE_SHOWN) == 1 && Shown()[1]; }, 3000));
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(m_container->GetStrip()->GetTabButton(0)->GetSelected(), 0);
    EXPECT_EQ(m_container->GetStrip()->GetTabButton(1)->GetSelected(), 1);
    ClickTab(2);
    ASSERT_TRUE(WaitUntil([&] { return host.Count(UM_OIL_PAGE_SHOWN) == 1 && Shown()[2]; }, 3000));
    ClickTab(3);
    ASSERT_TRUE(WaitUntil([&] { return pages.Count(UM_SHIELD_PAGE_SHOWN) == 1 && Shown()[3]; }, 3000));
    // Selecting the video page again re-tells it.
    ClickTab(1);
    ASSERT_TRUE(WaitUntil([&] { return pages.Count(UM_VIDEO_PAGE_SHOWN) == 2; }, 3000));
    EXPECT_EQ(host.Count(UM_OIL_PAGE_SHOWN), 1);
    EXPECT_EQ(pages.Count(UM_SHIELD_PAGE_SHOWN), 1);

    // The strip paints its own colour below the tabs, the container white
    // in the gap beside the strip.
    const wxImage strip = CaptureWindowImage(m_container->GetStrip());
    ASSERT_TRUE(strip.IsOk());
    EXPECT_EQ(wxColour(strip.GetRed(10, 400), strip.GetGreen(10, 400), strip.GetBlue(10, 400)),
              wxColour(222, 227, 233));
    const wxImage container = CaptureWindowImage(m_container);
    ASSERT_TRUE(container.IsOk());
    const int gapX = stripWidth - 1;
    EXPECT_EQ(wxColour(container.GetRed(gapX, 400), container.GetGreen(gapX, 400), container.GetBlue(gapX, 400)),
              *wxWHITE);

    // A page's close request goes through the container to the host.
    ASSERT_TRUE(wnd::Post(m_container->GetTargetId(), WM_CLOSE));
    ASSERT_TRUE(WaitUntil([&] { return host.Count(WM_CLOSE) == 1; }, 3000));

    // In a popup with a title bar.
    m_container->LayoutPopup();
    EXPECT_EQ(m_container->GetRect(), wxRect(2, 31, client.x - 4, client.y - 33));
    EXPECT_EQ(m_container->GetPage(0)->GetRect(), wxRect(stripWidth, 0, client.x - 4 - stripWidth, client.y - 28));
}

TEST_F(SettingsContainerTest, TabsFromTheTwentySecondOnSelectNothing)
{
    for (int i = 0; i < 22; ++i)
        ASSERT_EQ(Add(1000 + i, 39002), i);
    ShowFrame();
    ASSERT_TRUE(WaitUntil([&] { return m_container->GetCurrentPage() == 0; }, 3000));
    EXPECT_EQ(m_container->GetStrip()->GetTabId(21), 61021);

    ClickTab(20);
    ASSERT_TRUE(WaitUntil([&] { return m_container->GetCurrentPage() == 20; }, 3000));
    int lastShows = 0;
    m_container->GetPage(21)->Bind(wxEVT_SHOW, [&](wxShowEvent& event) {
        lastShows += event.IsShown() ? 1 : 0;
        event.Skip();
    });
    // The 22nd tab's click, then the 20th's: once the later one is done the
    // earlier one has been handled too.
    ClickTab(21);
    ClickTab(19);
    ASSERT_TRUE(WaitUntil([&] { return m_container->GetCurrentPage() == 19; }, 3000));
    EXPECT_EQ(lastShows, 0);
    EXPECT_FALSE(m_container->GetPage(21)->IsShown());
    EXPECT_EQ(m_container->GetStrip()->GetTabButton(21)->GetSelected(), 0);
}


// ------------------------------------------------------------------ hosts

// The system settings popups open on the screen, newest last.
std::vector<CDlgSystemSet*> OpenPopups()
{
    std::vector<CDlgSystemSet*> popups;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* popup = dynamic_cast<CDlgSystemSet*>(window); popup && popup->IsShown())
            popups.push_back(popup);
    return popups;
}

// Runs script from inside a modal loop once a settings popup is on the
// screen; the loop is ended (and the test fails) if it hangs.
class ModalScript {
public:
    explicit ModalScript(std::function<void(CDlgSystemSet&)> script) : m_script(std::move(script))
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            const std::vector<CDlgSystemSet*> popups = OpenPopups();
            if (m_ran || popups.empty() || !popups.back()->IsShownOnScreen())
                return;
            m_ran = true;
            m_timer.Stop();
            m_script(*popups.back());
        });
        m_timer.Start(30);
    }
    bool Ran() const { return m_ran; }
    bool Rescued() const { return m_rescue.Fired(); }

private:
    std::function<void(CDlgSystemSet&)> m_script;
    wxTimer m_timer;
    bool m_ran = false;
    window_test::LoopRescue m_rescue{20000};
};

// Closes a popup as the operator does: its title bar's exit button.
void ClickExit(CDlgSystemSet& popup) { ClickAt(popup.GetTitleBar()->GetExitButton()); }

// A page with a Save button, as the real settings pages have, that takes
// the vehicle picks of the alarm linkage and oil pages.
class SavePage : public CSettingsPage {
public:
    explicit SavePage(wxWindow* parent) : CSettingsPage(parent)
    {
        m_save = new wxButton(this, 1051, "Save", wxDefaultPosition, wxSize(80, 26));
        OnMessage(settings_msg::UM_PAGE_VEHICLE_PICK, [this](WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) {
            picks.emplace_back(wParam, lParam);
            return LRESULT(0);
        });
    }
    wxButton* GetSaveButton() override { return m_save; }
    std::vector<std::pair<WPARAM, LPARAM>> picks;

private:
    wxButton* m_save;
};

class SettingsHostTest : public LoginEnvFixture {
protected:
    void SetUp() override
    {
        LoginEnvFixture::SetUp();
        wxUIActionSimulator().MouseMove(wxPoint(2, 2));
        _tagClientFunction functions{};
        std::memset(functions.bySwitch, 1, sizeof(functions.bySwitch));
        Layout().SetClientFunction(&functions);
        ShowRealMap(true);
        m_frame = new wxFrame(nullptr, wxID_ANY, "settings host", wxPoint(30, 30), wxSize(1000, 560));
    }
    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        Pump(30);
        ShowRealMap(true);
        SetEdition(0);
        LoginEnvFixture::TearDown();
    }

    static CLayoutMgr& Layout() { return *CStaticObject<CLayoutMgr>::GetInstance(); }
    // The real-time map is shown to an operator with privilege 613; user
    // type 0 holds every privilege.
    static void ShowRealMap(bool show)
    {
        _tagUserPrivilege record{};
        record.nUserType = show ? 0 : 1;
        CStaticObject<CUserPrivilegeManger>::GetInstance()->SetUserPrivilege(record);
        ASSERT_EQ(Layout().IsShowRealMap() != 0, show);
    }
    static void SetEdition(int mask) { CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(mask); }
    static std::vector<int> Templates(const CDlgSystemSetMax& container)
    {
        std::vector<int> templates;
        for (int i = 0; i < container.GetPageCount(); ++i)
            templates.push_back(container.GetPageTemplate(i));
        return templates;
    }

    wxFrame* m_frame = nullptr;
};

// The main window's side for the top bar, recorded.
class BarOwner : public ITopBarOwner {
public:
    explicit BarOwner(wxFrame* frame) : m_frame(frame) {}
    wxTopLevelWindow* GetFrame() override { return m_frame; }
    void ShowPage(int, int) override {}
    void ToggleFullScreen() override {}
    void ShowAboutBox() override {}
    void ShowLauncher() override {}
    void ConfirmExit(int) override {}
    void SetRestartFlag() override {}

private:
    wxFrame* m_frame;
};

TEST_F(SettingsHostTest, ThePopupOpensFromTheTopBarCommandOnceWithItsPages)
{
    BarOwner owner(m_frame);
    auto* page = new wxPanel(m_frame);
    auto* bar = new CDlgTopTag(page, owner);
    bar->SetSize(wxRect(0, 0, 1000, bar->GetBarHeight()));
    m_frame->Show();
    ASSERT_TRUE(WaitUntil([&] { return bar->IsShownOnScreen(); }, 5000));

    MessageLog video;
    std::vector<int> templates;
    int popupsWhileOpen = 0;
    ModalScript script([&](CDlgSystemSet& popup) {
        CDlgSystemSetMax* container = popup.GetContainer();
        templates = Templates(*container);
        EXPECT_EQ(popup.GetTitle(), Text(39001));
        // Placed 1 pixel in, 28 below the top and 8 above the bottom.
        const wxSize client = popup.GetClientSize();
        EXPECT_EQ(container->GetRect(), wxRect(1, 28, client.x - 2, client.y - 36));
        video.Watch(container->GetPage(1), {settings_msg::UM_VIDEO_PAGE_SHOWN});
        window_test::ClickAt(container->GetStrip()->GetTabButton(1));
        EXPECT_TRUE(WaitUntil([&] { return video.Count(settings_msg::UM_VIDEO_PAGE_SHOWN) == 1; }, 5000));
        EXPECT_TRUE(container->GetPage(1)->IsShown());
        EXPECT_FALSE(container->GetPage(0)->IsShown());
        const std::string path = Shot("system_settings_popup.png");
        EXPECT_TRUE(CaptureWindowPng(&popup, path));
        EXPECT_TRUE(gallery_checks::IsRealPicture(path));
        // The command again while the popup runs opens no second one.
        bar->RunCommand(top_bar_menus::kCmdSystemSettings);
        popupsWhileOpen = static_cast<int>(OpenPopups().size());
        ClickExit(popup);
    });
    bar->RunCommand(top_bar_menus::kCmdSystemSettings);
    EXPECT_TRUE(script.Ran());
    EXPECT_FALSE(script.Rescued());
    EXPECT_EQ(templates, (std::vector<int>{397, 398, 399}));
    EXPECT_EQ(popupsWhileOpen, 1);
    EXPECT_TRUE(OpenPopups().empty());
    // Closed, the command opens it again.
    ModalScript again([&](CDlgSystemSet& popup) { ClickExit(popup); });
    bar->RunCommand(top_bar_menus::kCmdSystemSettings);
    EXPECT_TRUE(again.Ran());
}

TEST_F(SettingsHostTest, TheLaunchersSystemButtonOpensThePopup)
{
    m_frame->Show();
    auto* launcher = new CDlgOtherSet(m_frame);
    launcher->Show();
    CCxButton* system = launcher->GetButton(launcher_rules::kSystem);
    ASSERT_TRUE(WaitUntil([&] { return system->IsShownOnScreen() && system->IsEnabled(); }, 5000));
    // The launcher at the screen's right edge, clear of the popup.
    const wxRect screen = wxGetClientDisplayRect();
    launcher->Move(screen.GetRight() - launcher->GetSize().x, screen.y);
    CCxButton* linkage = launcher->GetButton(launcher_rules::kAlarmLinkage);
    ASSERT_TRUE(WaitUntil([&] { return linkage->IsShownOnScreen(); }, 5000));
    Pump(100);
    const wxImage captionBefore = CaptureWindowImage(linkage);
    ASSERT_TRUE(captionBefore.IsOk());
    int pages = 0;
    bool captionKept = false;
    ModalScript script([&](CDlgSystemSet& popup) {
        pages = popup.GetContainer()->GetPageCount();
        popup.Move(screen.x, screen.y);
        Pump(300);
        // The launcher's other buttons keep their pictures and captions.
        const wxImage captionWhile = CaptureWindowImage(linkage);
        captionKept = captionWhile.IsOk() && captionWhile.GetSize() == captionBefore.GetSize() &&
                      std::equal(captionBefore.GetData(), captionBefore.GetData() + captionBefore.GetWidth() * captionBefore.GetHeight() * 3,
                                 captionWhile.GetData());
        ClickExit(popup);
    });
    ClickAt(system);
    ASSERT_TRUE(WaitUntil([&] { return script.Ran() && OpenPopups().empty(); }, 10000));
    EXPECT_FALSE(script.Rescued());
    EXPECT_EQ(pages, 3);
    EXPECT_TRUE(captionKept);
    launcher->Destroy();
}

TEST_F(SettingsHostTest, WorkAreaHostWithoutTheMapNumbersItsPagesOnAndPassesVehiclePicks)
{
    ShowRealMap(false);
    // The root's links, as a main window makes them: the alarm and oil pages.
    wiring::CSettingsLinks links;
    SavePage* linkage = nullptr;
    SavePage* oil = nullptr;
    // The default pages with alarm linkage, the alarm shield and the oil
    // page last; linkage and oil stand-ins join, to see what the host does with such pages.
    auto pages = [&](wxWindow* parent) {
        std::vector<SettingsPageEntry> entries = CreateSystemSetupPages(parent);
        // The real oil page comes last; a stand-in takes its place.
        EXPECT_EQ(entries.back().templateId, settings_msg::kTemplateOil);
        EXPECT_EQ(entries.back().captionTextId, 27086);
        if (!entries.empty() && entries.back().templateId == settings_msg::kTemplateOil) {
            entries.back().page->Destroy();
            entries.pop_back();
        }
        EXPECT_EQ(entries.back().templateId, settings_msg::kTemplateShield);
        auto real = std::find_if(entries.begin(), entries.end(),
                                 [](const SettingsPageEntry& e) { return e.templateId == settings_msg::kTemplateLinkage; });
        EXPECT_NE(real, entries.end());
        if (real != entries.end()) {
            EXPECT_EQ(real->captionTextId, 30003);
            real->page->Destroy();
            entries.erase(real);
        }
        linkage = new SavePage(parent);
        oil = new SavePage(parent);
        entries.insert(entries.end() - 1, {linkage, settings_msg::kTemplateLinkage, 30003});
        entries.push_back({oil, settings_msg::kTemplateOil, 27086});
        return entries;
    };
    int restarts = 0;
    // On a page of its own: the frame would stretch a lone child.
    auto* holder = new wxPanel(m_frame);
    auto* setup = new CDlgSystemSetup(holder, pages, [&] { ++restarts; });
    m_frame->Show();
    ASSERT_TRUE(WaitUntil([&] { return setup->IsShownOnScreen(); }, 5000));
    CDlgSystemSetMax* container = setup->GetContainer();
    // The map page is missing: the alarm linkage page takes index 2.
    EXPECT_EQ(Templates(*container), (std::vector<int>{397, 398, 409, 254, 357}));
    EXPECT_EQ(container->GetPage(2), linkage);

    // The container fills the host, whatever its size.
    setup->SetSize(900, 500);
    ASSERT_TRUE(WaitUntil([&] { return container->GetSize() == wxSize(900, 500); }, 3000));
    const int stripWidth = container->GetStrip()->GetStripWidth();
    EXPECT_EQ(linkage->GetRect(), wxRect(stripWidth, 0, 900 - stripWidth, 500));
    setup->PlaceSaveButtons();
    EXPECT_EQ(linkage->GetSaveButton()->GetPosition(), wxPoint(900 - stripWidth - 20 - 80, 500 - 20 - 26));

    // A vehicle picked in the device tree reaches linkage and oil pages only.
    ASSERT_TRUE(wnd::Post(setup->GetTargetId(), settings_msg::UM_SETUP_VEHICLE_PICK, 7, 4242));
    ASSERT_TRUE(WaitUntil([&] { return linkage->picks.size() == 1 && oil->picks.size() == 1; }, 3000));
    EXPECT_EQ(linkage->picks[0], std::make_pair(WPARAM(0), LPARAM(4242)));
    EXPECT_EQ(oil->picks[0], std::make_pair(WPARAM(0), LPARAM(4242)));

    // Selecting the oil page reaches the host.
    window_test::ClickAt(container->GetStrip()->GetTabButton(4));
    ASSERT_TRUE(WaitUntil([&] { return setup->GetOilQueryRequests() == 1; }, 3000));

    // WM_CLOSE restarts in edition 18 only; the page stays.
    wnd::Send(setup->GetTargetId(), settings_msg::WM_CLOSE);
    EXPECT_EQ(restarts, 0);
    SetEdition(1 << 18);
    ASSERT_TRUE(wnd::Post(container->GetTargetId(), settings_msg::WM_CLOSE));
    ASSERT_TRUE(WaitUntil([&] { return restarts == 1; }, 3000));
    EXPECT_TRUE(setup->IsShown());
    const std::string path = Shot("system_settings_work_area.png");
    EXPECT_TRUE(CaptureWindowPng(setup, path));
    // Going away it runs the restart check once more.
    setup->Destroy();
    EXPECT_EQ(restarts, 2);
}

TEST_F(SettingsHostTest, MainWindowsConnectTheAlarmAndOilPagesUntilTheLastOneGoes)
{
    ShowRealMap(false);
    auto setupTemplates = [&] {
        std::vector<int> templates;
        for (const SettingsPageEntry& entry : CreateSystemSetupPages(m_frame)) {
            templates.push_back(entry.templateId);
            entry.page->Destroy();
        }
        return templates;
    };
    const std::vector<int> clientOnly{397, 398};
    const std::vector<int> withUpperPages{397, 398, 409, 254, 357};
    EXPECT_EQ(setupTemplates(), clientOnly) << "no main window, no pages of the floors above";
    EXPECT_EQ(settings_main::GetSettingsMainWindow(), nullptr);

    wxWeakRef<CMelbrantDlg> first(new CMelbrantDlg(nullptr));
    wxWeakRef<CMelbrantDlg> second(new CMelbrantDlg(nullptr));
    EXPECT_EQ(setupTemplates(), withUpperPages);
    settings_main::ISettingsMainWindow* host = settings_main::GetSettingsMainWindow();
    ASSERT_NE(host, nullptr);
    // A page reaches the main window it is in, and none from elsewhere.
    auto* inside = new wxPanel(second.get());
    EXPECT_NE(host->SettingTargetFor(inside), nullptr);
    EXPECT_EQ(host->SettingTargetFor(m_frame), nullptr);
    EXPECT_FALSE(host->ShowCapturePlan(m_frame));

    // The first one going leaves the second one's links.
    first->Destroy();
    ASSERT_TRUE(WaitUntil([&] { return !first; }, 5000));
    EXPECT_EQ(setupTemplates(), withUpperPages);
    EXPECT_EQ(settings_main::GetSettingsMainWindow(), host);
    second->Destroy();
    ASSERT_TRUE(WaitUntil([&] { return !second; }, 5000));
    EXPECT_EQ(setupTemplates(), clientOnly);
    EXPECT_EQ(settings_main::GetSettingsMainWindow(), nullptr);
}

TEST_F(SettingsHostTest, TheWorkAreaShowsItsSettingsPageInEditionEighteenOnly)
{
    CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
    // The root's links, as a main window makes them: the alarm and oil pages.
    wiring::CSettingsLinks links;
    if (Layout().IsFullScreen())
        Layout().FullScreen();
    Settings().WriteIniInt(INI_ID_CLIENT_LAYOUT_SHOW_PANE_NAV, 1);
    Settings().WriteIniInt(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN, 1);
    Settings().WriteIniInt(INI_ID_EVENT_WND_SIZE, 25);
    m_frame->SetClientSize(1200, 640);
    auto* area = new CDlgMain(m_frame);
    m_frame->Show();
    ASSERT_TRUE(WaitUntil([&] { return area->IsShownOnScreen() && area->GetSize() == wxSize(1200, 640); }, 5000));
    CDlgSystemSetup* setup = area->GetSystemSetup();
    ASSERT_NE(setup, nullptr);
    EXPECT_FALSE(setup->IsShown()) << "made hidden";

    // Layout 6 of edition 18: beside the 285-pixel column, above the event
    // pane's quarter; the container fills it.
    SetEdition(1 << 18);
    Layout().SetCurLayoutType(6, 0);
    area->RecalcLayout();
    ASSERT_TRUE(WaitUntil([&] { return setup->IsShownOnScreen(); }, 3000));
    EXPECT_EQ(setup->GetRect(), wxRect(286, 0, 914, 480));
    ASSERT_TRUE(WaitUntil([&] { return setup->GetContainer()->GetSize() == wxSize(914, 480); }, 3000));
    EXPECT_EQ(Templates(*setup->GetContainer()), (std::vector<int>{397, 398, 399, 409, 254, 357}));

    SetEdition(0);
    Layout().SetCurLayoutType(1, 0);
    area->RecalcLayout();
    EXPECT_FALSE(setup->IsShown());
}

// The restart question cancelled: the main window keeps the request, and
// closing the settings window restarts the program.
class SettingsRestartTest : public SettingsHostTest {
protected:
    void SetUp() override
    {
        SettingsHostTest::SetUp();
        // The program object is not the toolkit's application here.
        wxAppConsole* toolkitApp = wxApp::GetInstance();
        m_app = std::make_unique<CTarvenorApp>();
        wxApp::SetInstance(toolkitApp);
        m_main = new CMelbrantDlg(m_app.get());
        m_frame->Show();
    }
    void TearDown() override
    {
        SetMsgTipResponder({});
        if (m_main)
            m_main->Destroy();
        Pump(30);
        wxAppConsole* toolkitApp = wxApp::GetInstance();
        m_app.reset();
        wxApp::SetInstance(toolkitApp);
        SettingsHostTest::TearDown();
    }

    // Runs the popup modally with script, the main window's restart as the
    // host's restart.
    void RunPopup(std::function<void(CDlgSystemSet&)> body)
    {
        ModalScript script(std::move(body));
        {
            CDlgSystemSet popup(m_frame, CreateSystemSetPages, [main = m_main] {
                if (main)
                    main->RestartClient();
            });
            RunModal(popup);
        }
        EXPECT_TRUE(script.Ran());
        EXPECT_FALSE(script.Rescued());
    }

    std::unique_ptr<CTarvenorApp> m_app;
    wxWeakRef<CMelbrantDlg> m_main;
};

TEST_F(SettingsRestartTest, CancellingTheRestartQuestionKeepsTheRequestAndClosingRestarts)
{
    std::vector<std::wstring> questions;
    SetMsgTipResponder([&](const std::wstring& text, const std::wstring&, int type) {
        questions.push_back(text);
        EXPECT_EQ(type, kMsgTipQuestion);
        return 2; // Cancel
    });
    // A save that changed nothing restart-relevant: closed through the
    // container as a page closes it, and nothing restarts.
    RunPopup([&](CDlgSystemSet& popup) {
        EXPECT_EQ(m_main->NoteRestartNeeded(0, 1), 7);
        ASSERT_TRUE(wnd::Post(popup.GetContainer()->GetTargetId(), settings_msg::WM_CLOSE));
    });
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(m_app->m_bRestart, 0);

    // The language changed: the question is cancelled, the page stays open
    // and the operator closes the window later.
    RunPopup([&](CDlgSystemSet& popup) {
        EXPECT_EQ(m_main->NoteRestartNeeded(1, 1), 2);
        EXPECT_EQ(m_main->GetRestartBits(), 1u << 1);
        EXPECT_TRUE(popup.IsShown());
        EXPECT_EQ(m_app->m_bRestart, 0);
        ClickExit(popup);
    });
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(m_app->m_bRestart, 1);
    // UM_CONFIRM_EXIT with wParam 0: the main window closes without asking.
    EXPECT_TRUE(WaitUntil([&] { return !m_main || m_main->IsCloseConfirmed(); }, 5000));
}

} // namespace system_settings_window_test
