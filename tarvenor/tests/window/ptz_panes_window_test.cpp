// The camera pane's PTZ pad and the Kesh picture pad inside a main window,
// the real-time bottom bar and the capture plan window, as real windows
// driven by real mouse events, with screenshots in build/screenshots/.
#include "base/log_writer.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/cx_button.h"
#include "controls/sliders/wnd_slider.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/user_privileges.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/shell/main_window/melbrant_dlg.h"
#include "tarvenor/shell/settings/custom/dlg_custom_version.h"
#include "tarvenor/shell/work_area/dlg_pane_cam.h"
#include "tarvenor/shell/work_area/dlg_real_bottom.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "tarvenor/video/ptz/dlg_pane_ptz.h"
#include "tarvenor/video/ptz/dlg_pane_ptz_kesh.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace ptz_panes_window_test {

using login_test_env::LoginEnvFixture;
using window_test::Pump;
using window_test::WaitUntil;
namespace fs = std::filesystem;

std::string ShotPath(const char* name)
{
    fs::create_directories(gallery_checks::ScreenshotFolder());
    return gallery_checks::ScreenshotFolder() + name;
}

std::string ReadLog()
{
    const std::string path = CLogWriter::GetInstance()->CurrentFilePath();
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Occurrences of a line fragment in the log.
int CountInLog(const std::string& fragment)
{
    const std::string log = ReadLog();
    int count = 0;
    for (size_t at = log.find(fragment); at != std::string::npos; at = log.find(fragment, at + 1))
        ++count;
    return count;
}

// Press, hold and release the left button over a window, through the display server.
void PressAndRelease(wxWindow* window)
{
    ASSERT_TRUE(WaitUntil([&] { return window->IsShownOnScreen(); }, 5000));
    wxUIActionSimulator mouse;
    mouse.MouseMove(window->ClientToScreen(wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2)));
    Pump(40);
    mouse.MouseDown();
    Pump(80);
    mouse.MouseUp();
    Pump(80);
}

void ClickOn(wxWindow* window, wxPoint at = wxDefaultPosition)
{
    ASSERT_TRUE(WaitUntil([&] { return window->IsShownOnScreen(); }, 5000));
    window_test::ClickAt(window, at);
}

// An operator with every client function, the camera pane expanded, and a
// main window (without login) holding the camera pane.
class PtzPanesTest : public LoginEnvFixture {
protected:
    void SetUp() override
    {
        LoginEnvFixture::SetUp();
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        _tagUserPrivilege record{};
        CStaticObject<CUserPrivilegeManger>::GetInstance()->SetUserPrivilege(record);
        _tagClientFunction functions{};
        std::memset(functions.bySwitch, 1, sizeof(functions.bySwitch));
        CStaticObject<CLayoutMgr>::GetInstance()->SetClientFunction(&functions);
        Settings().WriteIniInt(INI_ID_CLIENT_LAYOUT_SHOW_PANE_NAV, 1);
        m_savedVersions = Versions().GetVersionValue();
    }
    void TearDown() override
    {
        if (m_main)
            m_main->Destroy();
        if (m_frame)
            m_frame->Destroy();
        Pump(50);
        Versions().SetVersionValue(m_savedVersions);
        LoginEnvFixture::TearDown();
    }

    static CVersionsMgr& Versions() { return *CStaticObject<CVersionsMgr>::GetInstance(); }

    CMelbrantDlg* OpenMain()
    {
        m_main = new CMelbrantDlg(nullptr);
        m_main->SetSize(40, 40, 640, 420);
        m_main->Show();
        EXPECT_TRUE(WaitUntil([&] { return m_main->IsShownOnScreen(); }, 5000));
        return m_main;
    }

    CDlgPaneCam* OpenCameraPane()
    {
        OpenMain();
        auto* cam = new CDlgPaneCam(m_main, CDlgPaneCam::Host{});
        cam->SetSize(10, 10, 250, 220);
        cam->RecalcLayout();
        Pump(80);
        return cam;
    }

    CMelbrantDlg* m_main = nullptr;
    wxFrame* m_frame = nullptr;
    int m_savedVersions = 0;
};

TEST_F(PtzPanesTest, HeldDirectionSendsItsCodeThenStopAtTheSliderSpeedThroughTheMainWindow)
{
    CDlgPaneCam* cam = OpenCameraPane();
    auto* ptz = dynamic_cast<CDlgPanePtz*>(cam->GetPage(camera_tabs_rules::kPtz));
    ASSERT_NE(ptz, nullptr);
    EXPECT_EQ(cam->GetPage(camera_tabs_rules::kPtzEdition3), nullptr) << "no picture pad outside edition 3";
    cam->SelectTab(camera_tabs_rules::kPtz);
    ASSERT_TRUE(WaitUntil([&] { return ptz->IsShownOnScreen(); }, 5000));

    // A click on the speed slider's groove, three quarters along, moves it.
    CWndSlider* slider = ptz->GetSpeedSlider();
    ClickOn(slider, wxPoint(slider->GetClientSize().x * 3 / 4, slider->GetClientSize().y / 2));
    ASSERT_TRUE(WaitUntil([&] { return slider->GetPos() != ptz_pane::kSpeedStart; }, 3000));
    const int speed = slider->GetPos();

    const std::string pressed =
        "CMelbrantDlg::SendPtzCommand no video: command 2, parameter 0, speed " + std::to_string(speed);
    const std::string released =
        "CMelbrantDlg::SendPtzCommand no video: command 19, parameter 0, speed " + std::to_string(speed);
    const int pressedBefore = CountInLog(pressed);
    const int releasedBefore = CountInLog(released);
    PressAndRelease(ptz->GetButton(ptz_pane::IDC_UP));
    ASSERT_TRUE(WaitUntil([&] { return CountInLog(released) == releasedBefore + 1; }, 5000)) << ReadLog();
    EXPECT_EQ(CountInLog(pressed), pressedBefore + 1);
    const std::string log = ReadLog();
    EXPECT_LT(log.rfind(pressed), log.rfind(released)) << "the press goes first";

    // Without video the light keeps its state.
    ClickOn(ptz->GetButton(ptz_pane::IDC_LIGHT));
    ASSERT_TRUE(WaitUntil([&] { return CountInLog("command 14, parameter 0") > 0; }, 5000));
    EXPECT_EQ(ptz->Rules().IsLightOn(), 0);
    // The camera pane hands on the device's light and wiper.
    cam->SetPtzStatus(1, 1, 0);
    EXPECT_EQ(ptz->Rules().IsLightOn(), 1);
    EXPECT_EQ(ptz->GetButton(ptz_pane::IDC_WIPER)->GetSelected(), 1);
    ASSERT_TRUE(CaptureWindowPng(cam, ShotPath("ptz_pane.png")));
}

TEST_F(PtzPanesTest, PicturePadOfEdition3TurnsAndPansThePictureThroughThePictureControl)
{
    Versions().SetVersionValue(1 << 3);
    CDlgPaneCam* cam = OpenCameraPane();
    auto* kesh = dynamic_cast<CDlgPanePtzVersionKesh*>(cam->GetPage(camera_tabs_rules::kPtzEdition3));
    ASSERT_NE(kesh, nullptr);
    ClickOn(cam->GetTab(camera_tabs_rules::kPtzEdition3));
    ASSERT_TRUE(WaitUntil([&] { return kesh->IsShownOnScreen(); }, 5000))
        << cam->GetSelectedTab() << " " << kesh->IsShown() << " " << kesh->GetRect().width << "x" << kesh->GetRect().height
        << " tab " << cam->GetTab(camera_tabs_rules::kPtzEdition3)->GetRect().x << " ptz tab "
        << cam->GetTab(camera_tabs_rules::kPtz)->GetRect().x;
    EXPECT_FALSE(kesh->GetButton(ptz_pane::IDC_LIGHT)->IsShown());
    EXPECT_FALSE(kesh->GetButton(ptz_pane::IDC_ZOOM_PLUS)->IsShown());

    const std::string leftUp = "CMelbrantDlg::PictureControl no preview pane: code 4, value 0, 0";
    const std::string stop = "CMelbrantDlg::PictureControl no preview pane: code 19, value 0, 0";
    const std::string turnLeft = "CMelbrantDlg::PictureControl no preview pane: code 90, value 0, 0";
    const std::string turnRight = "CMelbrantDlg::PictureControl no preview pane: code -90, value 0, 0";
    const int stops = CountInLog(stop);
    const int lefts = CountInLog(turnLeft);
    const int rights = CountInLog(turnRight);
    PressAndRelease(kesh->GetButton(ptz_pane::IDC_LEFT_UP));
    ASSERT_TRUE(WaitUntil([&] { return CountInLog(stop) == stops + 1; }, 5000));
    EXPECT_LT(ReadLog().rfind(leftUp), ReadLog().rfind(stop));
    ClickOn(kesh->GetButton(ptz_pane_kesh::IDC_ROTATE_LEFT));
    ASSERT_TRUE(WaitUntil([&] { return CountInLog(turnLeft) == lefts + 1; }, 5000));
    ClickOn(kesh->GetButton(ptz_pane_kesh::IDC_ROTATE_RIGHT));
    ASSERT_TRUE(WaitUntil([&] { return CountInLog(turnRight) == rights + 1; }, 5000));
    ASSERT_TRUE(CaptureWindowPng(cam, ShotPath("ptz_pane_kesh.png")));
}

TEST_F(PtzPanesTest, RealTimeBarDrawsItsLineAndOnlyItsTwoTextsOpenStatistics)
{
    m_frame = new wxFrame(nullptr, wxID_ANY, "real-time bar", wxPoint(40, 40), wxSize(900, 60));
    auto* bar = new CDlgRealBottom(m_frame);
    m_frame->Show();
    bar->SetSize(0, 0, 880, 24);
    ASSERT_TRUE(WaitUntil([&] { return !bar->GetFleetRect().IsEmpty(); }, 5000));
    EXPECT_TRUE(bar->GetTexts()[0].StartsWith(Text(39060) + ": 00:00:0"));
    EXPECT_TRUE(bar->GetTexts()[2].Contains(Text(39062) + ":0.00%")) << "no vehicles";

    ClickOn(bar, wxPoint(2, 12));
    Pump(100);
    EXPECT_EQ(bar->GetStatisticsRequests(), 0) << "outside the texts";
    const wxRect fleet = bar->GetFleetRect();
    ClickOn(bar, wxPoint(fleet.x + fleet.width / 2, fleet.y + fleet.height / 2));
    ASSERT_TRUE(WaitUntil([&] { return bar->GetStatisticsRequests() == 1; }, 5000));
    EXPECT_EQ(bar->GetLastStatisticsPage(), 0);
    const wxRect disk = bar->GetDiskAlarmRect();
    ClickOn(bar, wxPoint(disk.x + disk.width / 2, disk.y + disk.height / 2));
    ASSERT_TRUE(WaitUntil([&] { return bar->GetStatisticsRequests() == 2; }, 5000));
    EXPECT_EQ(bar->GetLastStatisticsPage(), 5);
    EXPECT_GT(CountInLog("CDlgRealBottom: no device statistics window for page 5"), 0);
    ASSERT_TRUE(CaptureWindowPng(bar, ShotPath("real_bottom_bar.png")));
}

TEST_F(PtzPanesTest, CustomisationButtonOpensTheEmptyCapturePlanWindowOnce)
{
    OpenMain();
    auto* page = new CDlgCustomVersion(m_main);
    page->SetSize(0, 0, 620, 400);
    Pump(80);
    wxButton* button = page->GetButton(CDlgCustomVersion::kIdCapturePlan);
    ASSERT_NE(button, nullptr);
    ClickOn(button);
    ASSERT_TRUE(WaitUntil([&] { return m_main->GetCapturePlan() && m_main->GetCapturePlan()->IsShownOnScreen(); },
                          5000));
    wxWindow* plan = m_main->GetCapturePlan();
    auto* list = dynamic_cast<CXListCtrl*>(plan->FindWindow(1595));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetColumnCount(), 8);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->GetColumnWidth(1), 110);
    EXPECT_EQ(list->GetColumnWidth(3), 0) << "plate colour hidden without setting 140";

    plan->Hide();
    ClickOn(button);
    ASSERT_TRUE(WaitUntil([&] { return plan->IsShownOnScreen(); }, 5000));
    EXPECT_EQ(m_main->GetCapturePlan(), plan) << "made once, brought forward again";
    ASSERT_TRUE(CaptureWindowPng(plan, ShotPath("capture_plan.png")));
}

} // namespace ptz_panes_window_test
