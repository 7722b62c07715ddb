// The camera pane's PTZ pad and the Kesh picture pad inside a main window,
// the real-time bottom bar and the capture plan window, as real windows
// driven by real mouse events, with screenshots in build/screenshots/. The
// pads act on a live cell of the main window's preview pane that plays from
// the loopback platform server, which decodes and logs the PTZ commands.
#include "base/log_writer.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/cx_text_button.h"
#include "controls/sliders/wnd_slider.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libmedialink/medialink.h"
#include "platform/code_page.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/user_privileges.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/main_window/popup_tip.h"
#include "tarvenor/shell/settings/custom/dlg_custom_version.h"
#include "tarvenor/app/work_area/dlg_main.h"
#include "tarvenor/app/work_area/dlg_pane_cam.h"
#include "tarvenor/devices/status/dlg_dev_costs_total.h"
#include "tarvenor/app/work_area/dlg_real_bottom.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "tarvenor/video/ptz/dlg_pane_ptz.h"
#include "tarvenor/video/cells/pv_frame_wnd.h"
#include "tarvenor/video/grid/dlg_pane_view.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"
#include "tarvenor/video/ptz/dlg_pane_ptz_kesh.h"
#include "tarvenor/video/streams/video_data_recv.h"
#include "testsupport/fleet_block.h"
#include "testsupport/login_codes.h"
#include "tools/platform-sim/command_peer.h"
#include "tools/platform-sim/device_controls.h"
#include "tools/platform-sim/platform_sim.h"
#include "platform/code_page.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
        if (m_sim) {
            EXPECT_EQ(CVideoDataRecv::GetInstance()->GetStreamCount(), 0u) << "a cell left a stream open";
            MEDIALINK_UnInitialize();
            SVRLINK_LogoutDirSvr();
            m_sim->Stop();
            test_fleet::Clear();
        }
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

    // withVideo: the loopback server, its vehicle and the main window's
    // work area first (LiveEnvironment), the camera pane over them.
    CDlgPaneCam* OpenCameraPane(bool withVideo = false)
    {
        OpenMain();
        if (withVideo)
            LiveEnvironment();
        auto* cam = new CDlgPaneCam(m_main, CDlgPaneCam::Host{});
        cam->SetSize(10, 10, 250, 220);
        cam->RecalcLayout();
        Pump(80);
        return cam;
    }

    // The server library logged in to a loopback server and media sessions
    // pointed at it; vehicle 7 ("Truck 7", "V7", channels 1-4)
    // online; the main window's work area made (hidden: the preview pane
    // works without being shown).
    void LiveEnvironment()
    {
        m_sim = StartSim();
        ASSERT_TRUE(m_sim);
        login_test_env::LogInServerLibrary(*m_sim, m_codes, 2);
        // A sixth-generation server: the vehicle is its own device there.
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
        ASSERT_EQ(MEDIALINK_Initialize(0, 128, 2000, 2), 0);
        MEDIALINK_SetDirSvr("127.0.0.1", m_sim->DirectoryPort());
        MEDIALINK_SetSession("ptz-panes-test");
        ASSERT_TRUE(test_fleet::LoadNumbered({{kVehicle, "Truck 7"}}, 1000));
        test_fleet::SetOnline(kVehicle, true);
        COMMONDEV_SetOnline(COMMONVEHICLE_GetDevInfo(test_fleet::FindVehicle(kVehicle), 9), 1);
        ASSERT_TRUE(m_main->CreatePermanentChildren());
        if (CDlgMain* area = m_main->GetWorkArea())
            area->Hide();
    }

    CDlgPaneView* CurrentPage() const
    {
        CDlgPanePreview* preview = m_main->GetPanePreview();
        return preview ? preview->GetCurPaneView() : nullptr;
    }

    // Channel 1 of vehicle 7 playing in the focus cell of the preview pane's
    // current page.
    CPVFrameWnd* OpenLiveCell()
    {
        CDlgPaneView* page = CurrentPage();
        EXPECT_NE(page, nullptr);
        if (!page)
            return nullptr;
        EXPECT_EQ(m_main->GetPanePreview()->OpenInFreeCell(kVehicle, 0, 0, -1), 1);
        CPVFrameWnd* cell = page->GetCell(page->GetFocus());
        EXPECT_TRUE(cell->IsShowing(kVehicle, 0, 0));
        EXPECT_TRUE(WaitUntil([] { return CVideoDataRecv::GetInstance()->GetStreamCount() == 1; }, 10000));
        return cell;
    }

    // The popup tips of the main window now open, by their text.
    std::vector<std::wstring> PopupTips() const
    {
        std::vector<std::wstring> texts;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* tip = dynamic_cast<CPopupTip*>(window))
                if (tip->GetParent() == m_main && !tip->IsBeingDeleted())
                    texts.push_back(tip->GetTextItem()->GetLabel().ToStdWstring());
        return texts;
    }

    // The PTZ commands the devices got so far.
    std::vector<sim::DeviceControlRecord> PtzLog() const
    {
        std::vector<sim::DeviceControlRecord> out;
        for (const sim::DeviceControlRecord& record : m_sim->Commands().Controls().Log())
            if (record.kind == sim::DeviceControlRecord::Kind::Ptz)
                out.push_back(record);
        return out;
    }

    static constexpr int kVehicle = 7;
    CMelbrantDlg* m_main = nullptr;
    wxFrame* m_frame = nullptr;
    int m_savedVersions = 0;
    std::unique_ptr<sim::PlatformSim> m_sim;
    test_support::LoginCodes m_codes;
};

TEST_F(PtzPanesTest, HeldDirectionSendsItsCodeThenStopAtTheSliderSpeedToTheLiveCellsDevice)
{
    CDlgPaneCam* cam = OpenCameraPane(true);
    auto* ptz = dynamic_cast<CDlgPanePtz*>(cam->GetPage(camera_tabs_rules::kPtz));
    ASSERT_NE(ptz, nullptr);
    EXPECT_EQ(cam->GetPage(camera_tabs_rules::kPtzEdition3), nullptr) << "no picture pad outside edition 3";
    cam->SelectTab(camera_tabs_rules::kPtz);
    ASSERT_TRUE(WaitUntil([&] { return ptz->IsShownOnScreen(); }, 5000));

    // No cell plays: the page tells the operator (37031) and the light
    // keeps its state.
    ClickOn(ptz->GetButton(ptz_pane::IDC_LIGHT));
    ASSERT_TRUE(WaitUntil([&] { return PopupTips().size() == 1; }, 5000));
    EXPECT_EQ(PopupTips()[0], Text(37031));
    EXPECT_EQ(ptz->Rules().IsLightOn(), 0);

    ASSERT_NE(OpenLiveCell(), nullptr);
    // A click on the speed slider's groove, three quarters along, moves it.
    CWndSlider* slider = ptz->GetSpeedSlider();
    ClickOn(slider, wxPoint(slider->GetClientSize().x * 3 / 4, slider->GetClientSize().y / 2));
    ASSERT_TRUE(WaitUntil([&] { return slider->GetPos() != ptz_pane::kSpeedStart; }, 3000));
    const int speed = slider->GetPos();

    // Up held and released: 2, then 19, both at the slider's speed, to the
    // live channel of the focus cell.
    PressAndRelease(ptz->GetButton(ptz_pane::IDC_UP));
    ASSERT_TRUE(m_sim->Commands().Controls().WaitFor([](const sim::DeviceControlRecord& record) {
        return record.kind == sim::DeviceControlRecord::Kind::Ptz && record.command == 19;
    }));
    std::vector<sim::DeviceControlRecord> sent = PtzLog();
    ASSERT_EQ(sent.size(), 2u);
    for (const sim::DeviceControlRecord& record : sent) {
        EXPECT_EQ(record.device, "V7"); // the vehicle is its own device on this server
        EXPECT_EQ(record.channel, 0);
        EXPECT_EQ(record.speed, speed);
        EXPECT_EQ(record.parameter, 0);
    }
    EXPECT_EQ(sent[0].command, 2);
    EXPECT_EQ(sent[1].command, 19);

    // The light goes on once the device was told (its result comes back to
    // the page and is released there).
    ClickOn(ptz->GetButton(ptz_pane::IDC_LIGHT));
    ASSERT_TRUE(WaitUntil([&] { return ptz->Rules().IsLightOn() == 1; }, 5000));
    ASSERT_TRUE(m_sim->Commands().Controls().WaitFor(
        [](const sim::DeviceControlRecord& record) { return record.command == 14; }));
    // The camera pane hands on the device's light and wiper.
    cam->SetPtzStatus(0, 1, 0);
    EXPECT_EQ(ptz->Rules().IsLightOn(), 0);
    EXPECT_EQ(ptz->GetButton(ptz_pane::IDC_WIPER)->GetSelected(), 1);
    ASSERT_TRUE(CaptureWindowPng(cam, ShotPath("ptz_pane.png")));
}

TEST_F(PtzPanesTest, PicturePadOfEdition3ZoomsAndPansTheLiveCellsPictureWithoutMovingTheCamera)
{
    Versions().SetVersionValue(1 << 3);
    CDlgPaneCam* cam = OpenCameraPane(true);
    auto* kesh = dynamic_cast<CDlgPanePtzVersionKesh*>(cam->GetPage(camera_tabs_rules::kPtzEdition3));
    ASSERT_NE(kesh, nullptr);
    ClickOn(cam->GetTab(camera_tabs_rules::kPtzEdition3));
    ASSERT_TRUE(WaitUntil([&] { return kesh->IsShownOnScreen(); }, 5000));
    EXPECT_FALSE(kesh->GetButton(ptz_pane::IDC_LIGHT)->IsShown());
    EXPECT_FALSE(kesh->GetButton(ptz_pane::IDC_ZOOM_PLUS)->IsShown());
    // The main window answers what the focus cell did: nothing while it is idle.
    EXPECT_EQ(m_main->DigitalPtz(11), 0);
    EXPECT_EQ(m_main->PictureControl(14, 0, 0), 0);

    CPVFrameWnd* cell = OpenLiveCell();
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->GetZoomIndex(), 0);
    // A live focus cell: a code with a step is applied, the light is not.
    EXPECT_EQ(m_main->PictureControl(14, 0, 0), 0);
    EXPECT_EQ(m_main->DigitalPtz(11), 1);
    ASSERT_TRUE(WaitUntil([&] { return cell->GetZoomIndex() == 1; }, 5000));
    EXPECT_EQ(m_main->DigitalPtz(10), 1);
    ASSERT_TRUE(WaitUntil([&] { return cell->GetZoomIndex() == 0; }, 5000));
    // "+" of the picture pad (11, then 19 on release) zooms the picture in
    // one step; left-up (4, then 19) pans within it and keeps the zoom.
    PressAndRelease(kesh->GetButton(ptz_pane::IDC_IRIS_PLUS));
    ASSERT_TRUE(WaitUntil([&] { return cell->GetZoomIndex() == 1; }, 5000));
    PressAndRelease(kesh->GetButton(ptz_pane::IDC_LEFT_UP));
    Pump(100);
    EXPECT_EQ(cell->GetZoomIndex(), 1);
    PressAndRelease(kesh->GetButton(ptz_pane::IDC_IRIS_MINUS));
    ASSERT_TRUE(WaitUntil([&] { return cell->GetZoomIndex() == 0; }, 5000));
    EXPECT_TRUE(PtzLog().empty()) << "the picture pad never moves the camera";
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
    // The bar's statistics window, on the disk-alarm page.
    ASSERT_NE(bar->GetStatisticsWindow(), nullptr);
    EXPECT_TRUE(bar->GetStatisticsWindow()->IsShown());
    EXPECT_EQ(bar->GetStatisticsWindow()->GetPage(), 5);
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
