// The work area as a real window in a test frame: the slots of each layout
// type, the event pane switched off, the event pane's drag by its upper edge
// and by its size, full screen, the camera pane collapsed and expanded, the
// login-done build, setting 139 kept, and the partner players through a test
// provider.
#include "controls/tests/window/real_input.h"
#include "platform/code_page.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/user_privileges.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map_manager.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/app/work_area/dlg_control.h"
#include "tarvenor/app/work_area/dlg_main.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"
#include "tarvenor/app/work_area/dlg_pane_cam.h"
#include "tarvenor/app/work_area/dlg_pane_nav.h"
#include "tarvenor/app/work_area/partner_players.h"
#include "tarvenor/tests/partner_control_fake.h"
#include "tarvenor/video/partners/dlg_quillet_ocx.h"
#include "tarvenor/video/partners/dlg_varnok_ocx.h"
#include "tarvenor/video/partners/partner_classes.h"
#include "tarvenor/tests/window/login_test_env.h"

#include <wx/frame.h>
#include <wx/uiaction.h>

#include <cstring>
#include <vector>

namespace work_area_layout_window_test {

using login_test_env::LoginEnvFixture;
using window_test::Pump;
using window_test::WaitUntil;

// Every client function on, layout 1, camera pane expanded; a frame whose
// client area (1200 x 640) the work area fills.
class WorkAreaLayoutWindowTest : public LoginEnvFixture {
protected:
    void SetUp() override
    {
        LoginEnvFixture::SetUp();
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        _tagUserPrivilege record{};
        CStaticObject<CUserPrivilegeManger>::GetInstance()->SetUserPrivilege(record);
        SetFunctions(true);
        Layout().SetCurLayoutType(1, 0);
        if (Layout().IsFullScreen())
            Layout().FullScreen();
        Settings().WriteIniInt(INI_ID_CLIENT_LAYOUT_SHOW_PANE_NAV, 1);
        Settings().WriteIniInt(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN, 1);
        Settings().WriteIniInt(INI_ID_EVENT_WND_SIZE, 25);
        m_frame = new wxFrame(nullptr, wxID_ANY, "work area", wxPoint(10, 10), wxSize(1200, 640));
        m_frame->SetClientSize(1200, 640);
        m_area = new CDlgMain(m_frame);
        m_frame->Show();
        ASSERT_TRUE(WaitUntil([&] { return m_area->IsShownOnScreen() && m_area->GetSize() == wxSize(1200, 640); },
                              5000));
        m_area->RecalcLayout();
        Pump(50);
    }
    void TearDown() override
    {
        control_host::SetControlProvider(nullptr);
        SetMsgTipResponder({});
        Versions().SetVersions(18, 0);
        if (Layout().IsFullScreen())
            Layout().FullScreen();
        if (m_frame)
            m_frame->Destroy();
        Pump(30);
        LoginEnvFixture::TearDown();
    }

    static CLayoutMgr& Layout() { return *CStaticObject<CLayoutMgr>::GetInstance(); }
    static CVersionsMgr& Versions() { return *CStaticObject<CVersionsMgr>::GetInstance(); }
    static void SetFunctions(bool all, int only = -1)
    {
        _tagClientFunction functions{};
        if (all)
            std::memset(functions.bySwitch, 1, sizeof(functions.bySwitch));
        if (only >= 0)
            functions.bySwitch[only] = 1;
        Layout().SetClientFunction(&functions);
    }
    void Relayout(int type)
    {
        Layout().SetCurLayoutType(type, 0);
        m_area->RecalcLayout();
        Pump(30);
    }
    CDlgPaneMapManager* Map() const { return m_area->GetMapContainer(); }
    CDlgPaneEvent* Events() const { return m_area->GetPaneEvent(); }
    CDlgControl* Column() const { return m_area->GetControl(); }

    wxFrame* m_frame = nullptr;
    CDlgMain* m_area = nullptr;
};

// Client 1200 x 640: left column 245, content from 246, event pane 25 % = 160,
// side column (1200 - 246) / 4 = 238, raised to 284.
TEST_F(WorkAreaLayoutWindowTest, EachLayoutTypePlacesTheSlots)
{
    ASSERT_NE(Map(), nullptr);
    ASSERT_NE(Events(), nullptr);
    ASSERT_NE(Column(), nullptr);
    EXPECT_NE(m_area->GetPanePreview(), nullptr) << "the preview pane comes with the work area";
    struct Case {
        int type;
        bool mapShown;
        wxRect map, event;
    };
    const Case cases[] = {
        {0, false, wxRect(), wxRect(246, 480, 954, 160)},
        {1, true, wxRect(246, 0, 954, 480), wxRect(246, 480, 954, 160)},
        {2, true, wxRect(916, 0, 284, 640), wxRect(246, 480, 670, 160)},
        {3, true, wxRect(246, 0, 670, 480), wxRect(246, 480, 670, 160)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Relayout(c.type);
        EXPECT_EQ(Column()->GetRect(), wxRect(0, 0, 245, 640));
        EXPECT_TRUE(Column()->IsShown());
        EXPECT_EQ(m_area->GetPaneNav()->GetRect(), wxRect(1, 1, 243, 638));
        EXPECT_EQ(Map()->IsShown(), c.mapShown);
        if (c.mapShown) {
            EXPECT_EQ(Map()->GetRect(), c.map);
        }
        EXPECT_TRUE(Events()->IsShown());
        EXPECT_EQ(Events()->GetRect(), c.event);
    }

    // Edition 18's settings page: a 285-pixel column, a quarter for the event
    // pane, the map hidden and the device pane down to the bottom.
    Versions().SetVersions(18, 1);
    Relayout(6);
    EXPECT_EQ(Column()->GetRect(), wxRect(0, 0, 285, 640));
    EXPECT_FALSE(Map()->IsShown());
    EXPECT_EQ(Events()->GetRect(), wxRect(286, 480, 914, 160));
    EXPECT_FALSE(m_area->GetPaneCam()->IsShown());
    EXPECT_EQ(m_area->GetPaneDev()->GetSize().y, 638);
    Versions().SetVersions(18, 0);

    // Setting 114 off: no event pane, the map the whole height.
    Settings().WriteIniInt(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN, 0);
    Relayout(1);
    EXPECT_FALSE(Events()->IsShown());
    EXPECT_EQ(Map()->GetRect(), wxRect(246, 0, 954, 640));
}

TEST_F(WorkAreaLayoutWindowTest, LoginDoneBuildsAndShowsTheEventPane)
{
    ASSERT_FALSE(Events()->IsBuilt());
    EXPECT_EQ(wnd::Send(m_area->GetTargetId(), mainmsg::UM_LOGIN_DONE), 0);
    EXPECT_TRUE(Events()->IsBuilt());
    EXPECT_TRUE(Events()->IsShown());
}

// The upper edge dragged by the mouse to 40 % is stored; sizes of 23 % and
// 51 % (past the drag limits) resize the map or leave everything; 139 is
// written when the work area goes.
TEST_F(WorkAreaLayoutWindowTest, EventPaneDragResizesTheContent)
{
    Relayout(1);
    ASSERT_TRUE(WaitUntil([&] { return Events()->IsShownOnScreen(); }, 5000));
    const wxRect before = Events()->GetScreenRect();
    const int x = before.x + before.width / 2;
    wxUIActionSimulator mouse;
    mouse.MouseMove(x, before.y + 5);
    Pump(30);
    mouse.MouseDown();
    Pump(30);
    // Up by 96: 256 pixels, 40 % of 640.
    for (int step = 1; step <= 4; ++step) {
        mouse.MouseMove(x, before.y + 5 - 24 * step);
        Pump(20);
    }
    mouse.MouseUp();
    ASSERT_TRUE(WaitUntil([&] { return Events()->GetSize().y == 256; }, 5000)) << Events()->GetSize().y;
    EXPECT_EQ(Events()->GetRect(), wxRect(246, 384, 954, 256)) << "the bottom stays";
    EXPECT_TRUE(WaitUntil([&] { return m_area->GetEventPercent() == 40; }, 3000));
    EXPECT_EQ(Map()->GetRect(), wxRect(246, 0, 954, 384));

    // 148 pixels, 23 %: the map follows, the percentage stays.
    Events()->SetSize(246, 640 - 148, 954, 148);
    ASSERT_TRUE(WaitUntil([&] { return Map()->GetSize().y == 492; }, 3000)) << Map()->GetSize().y;
    EXPECT_EQ(m_area->GetEventPercent(), 40);
    // 327 pixels, 51 %: nothing.
    Events()->SetSize(246, 640 - 327, 954, 327);
    Pump(100);
    EXPECT_EQ(Map()->GetSize().y, 492);
    EXPECT_EQ(m_area->GetEventPercent(), 40);

    // The next layout uses the stored percentage; destroying keeps it.
    m_area->RecalcLayout();
    EXPECT_EQ(Events()->GetRect(), wxRect(246, 384, 954, 256));
    m_frame->Destroy();
    m_frame = nullptr;
    Pump(30);
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_EVENT_WND_SIZE), 40);
}

TEST_F(WorkAreaLayoutWindowTest, FullScreenShowsOnlyTheMainContentAndLeavingRestores)
{
    for (int type : {1, 3}) {
        SCOPED_TRACE(type);
        Relayout(type);
        Layout().FullScreen();
        m_area->RecalcLayout();
        Pump(30);
        EXPECT_FALSE(Column()->IsShown());
        EXPECT_FALSE(Events()->IsShown());
        EXPECT_TRUE(Map()->IsShown());
        EXPECT_EQ(Map()->GetRect(), wxRect(0, 0, 1200, 640));
        Layout().FullScreen();
        m_area->RecalcLayout();
        Pump(30);
        EXPECT_TRUE(Column()->IsShown());
        EXPECT_TRUE(Events()->IsShown());
        EXPECT_EQ(Map()->GetRect().x, 246);
    }
    // Layout 0 has the preview as main content; with its slot empty nothing
    // shows in its place, and the map stays hidden.
    Relayout(0);
    Layout().FullScreen();
    m_area->RecalcLayout();
    EXPECT_FALSE(Column()->IsShown());
    EXPECT_FALSE(Map()->IsShown());
}

// Navigation container 243 x 638: expanded, the camera pane 204 high; one
// camera tool alone gives the tree 22 more pixels; collapsed, a 21-pixel strip.
TEST_F(WorkAreaLayoutWindowTest, CameraPaneCollapsedExpandedAndTheSingleToolCase)
{
    CDlgPaneNav* nav = m_area->GetPaneNav();
    ASSERT_NE(nav, nullptr);
    CDlgPaneDev* dev = m_area->GetPaneDev();
    CDlgPaneCam* cam = m_area->GetPaneCam();
    ASSERT_NE(dev, nullptr);
    ASSERT_NE(cam, nullptr);
    nav->RecalcLayout();
    EXPECT_EQ(dev->GetRect(), wxRect(0, 0, 243, 434));
    EXPECT_EQ(cam->GetRect(), wxRect(0, 434, 243, 204));
    EXPECT_TRUE(cam->IsShown());

    nav->ToggleCamPane();
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_CLIENT_LAYOUT_SHOW_PANE_NAV), 0);
    EXPECT_EQ(dev->GetRect(), wxRect(0, 0, 243, 617));
    EXPECT_EQ(cam->GetRect(), wxRect(0, 617, 243, 21));
    nav->ToggleCamPane();
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_CLIENT_LAYOUT_SHOW_PANE_NAV), 1);
    EXPECT_EQ(dev->GetRect(), wxRect(0, 0, 243, 434));

    // Only the colour switch (byte 7).
    SetFunctions(false, 7);
    ASSERT_TRUE(Layout().IsShowColor());
    ASSERT_FALSE(Layout().IsShowPTZ());
    ASSERT_FALSE(Layout().IsShowDevStatus());
    ASSERT_FALSE(Layout().IsShowVoipDlg());
    nav->RecalcLayout();
    EXPECT_EQ(dev->GetRect(), wxRect(0, 0, 243, 456));
    EXPECT_EQ(cam->GetRect(), wxRect(0, 456, 243, 182));
}

// ---------------------------------------------------------------- players

TEST_F(WorkAreaLayoutWindowTest, PartnerPlayersAreCreatedOnceAndPlacedOverTheMapOrTheDefaultRectangle)
{
    using partner_players::Kind;
    partner_fake::FakeProvider provider;
    provider.Register(partner_classes::kQuilletClass);
    control_host::SetControlProvider(&provider);
    Relayout(1);
    m_area->ShowQuilletPlayer(0, 1);
    wxWindow* quillet = m_area->GetPartnerPlayer(Kind::Quillet);
    ASSERT_NE(quillet, nullptr);
    m_area->ShowQuilletPlayer(7, 2);
    m_area->ShowQuilletPlayer(7, 3);
    EXPECT_EQ(m_area->GetPartnerPlayer(Kind::Quillet), quillet);
    EXPECT_TRUE(quillet->IsShown());
    EXPECT_EQ(quillet->GetRect(), wxRect(Map()->GetScreenPosition(), Map()->GetSize()));
    // One control; a null vehicle plays nothing, the first play connects.
    const auto players = provider.Of(partner_classes::kQuilletClass);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]->DispatchIds(), std::vector<int>{CDlgQuilletOCX::kDispConnect});

    // Layout 0 places over the preview pane.
    Relayout(0);
    m_area->ShowVarnokPlayer(0, 1);
    wxWindow* varnok = m_area->GetPartnerPlayer(Kind::Varnok);
    ASSERT_NE(varnok, nullptr);
    wxWindow* preview = m_area->GetPanePreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(varnok->GetRect(), wxRect(preview->GetScreenPosition(), preview->GetSize()));
    EXPECT_EQ(provider.Of(partner_classes::kVarnokClass).size(), 4u);
}

TEST_F(WorkAreaLayoutWindowTest, PartnerPlayersWithoutControlsStillOpenButBrenmarReportsAFailedRegistration)
{
    using partner_players::Kind;
    std::vector<std::pair<std::wstring, std::wstring>> tips;
    SetMsgTipResponder([&](const std::wstring& text, const std::wstring& caption, int) {
        tips.push_back({text, caption});
        return 1;
    });
    // Built-in provider: the Quillet window stays empty, the Varnok window
    // says so in its title, the Brenmar control cannot be registered.
    m_area->ShowQuilletPlayer(0, 1);
    m_area->ShowVarnokPlayer(0, 1);
    ASSERT_NE(m_area->GetPartnerPlayer(Kind::Quillet), nullptr);
    EXPECT_EQ(m_area->GetPartnerPlayers().Varnok()->GetTitle(), L"Varnok视频 - 加载视频插件失败.");
    m_area->ShowBrenmarPlayer(5, 1);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].first, L"OCX控件注册失败,无法显示窗口!");
    EXPECT_EQ(tips[0].second, L"");
    EXPECT_EQ(m_area->GetPartnerPlayer(Kind::Brenmar), nullptr);

    // A provider that registers it: registered and created once, not placed.
    partner_fake::FakeProvider provider;
    provider.Serve(L"BrenmarPlayer.ocx", partner_classes::kBrenmarClass);
    control_host::SetControlProvider(&provider);
    m_area->ShowBrenmarPlayer(5, 1);
    m_area->ShowBrenmarPlayer(6, -1);
    ASSERT_EQ(provider.registered.size(), 1u);
    EXPECT_NE(provider.registered[0].first.find(L"plugin/video/BrenmarPlayer/BrenmarPlayer.ocx"), std::wstring::npos);
    EXPECT_TRUE(provider.registered[0].second);
    EXPECT_EQ(provider.Of(partner_classes::kBrenmarClass).size(), 16u);
    wxWindow* brenmar = m_area->GetPartnerPlayer(Kind::Brenmar);
    ASSERT_NE(brenmar, nullptr);
    EXPECT_TRUE(brenmar->IsShown());
    EXPECT_EQ(brenmar->GetSize(), wxSize(600, 535));
    EXPECT_EQ(tips.size(), 1u);
}

} // namespace work_area_layout_window_test
