// The settings page container as a real window: its tab strip driven by
// clicks (pages shown and hidden, the video, shield and oil notices, the
// close chain, tabs past the 21st).
#include "controls/gallery/gallery_shots.h"
#include "controls/dialogs/window_capture.h"
#include "controls/skin/cx_text_button.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "controls/window/messaging.h"
#include "tarvenor/shell/settings/dlg_sys_ctrl_max.h"
#include "tarvenor/shell/settings/dlg_system_set_max.h"
#include "tarvenor/shell/settings/settings_page.h"
#include "tarvenor/tests/window/login_test_env.h"

#include <wx/frame.h>

#include <filesystem>
#include <map>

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

class ContainerFixture : public LoginEnvFixture {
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

TEST_F(ContainerFixture, TabClicksShowTheirPageAndTellTheVideoShieldAndOilPages)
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

TEST_F(ContainerFixture, TabsFromTheTwentySecondOnSelectNothing)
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


} // namespace system_settings_window_test
