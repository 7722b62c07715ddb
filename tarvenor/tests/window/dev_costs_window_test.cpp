// The device statistics window as the real-time bottom bar opens it for the
// device pane's cost statistics, over the loopback server's fleet: no page
// at first, a tab clicked fills its list, the export button writes a
// workbook that reads back, a row click selects the vehicle in the device
// tree, Enter hides the window. And the camera pane's status page counting
// its rows again when setting 144 changes. Screenshot of the statistics.
#include "controls/gallery/gallery_shots.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/ui_manager.h"
#include "platform/code_page.h"
#include "tarvenor/devices/status/dlg_dev_costs_total.h"
#include "tarvenor/devices/status/dlg_dev_status.h"
#include "tarvenor/fleet/panes/device_pane_link.h"
#include "tarvenor/shell/export/excel_export.h"
#include "tarvenor/shell/settings/custom/apply_changed_setting.h"
#include "tarvenor/app/wiring/main_window_setting_target.h"
#include "tarvenor/app/work_area/dlg_pane_cam.h"
#include "tarvenor/app/work_area/dlg_real_bottom.h"
#include "tarvenor/tests/fleet_fixture.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "tarvenor/tests/xlsx_read_back.h"
#include "testsupport/fleet_block.h"
#include "testsupport/sim_fleet_model.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <filesystem>

namespace dev_costs_window_test {

using login_test_env::LoginEnvFixture;
using window_test::Pump;
using window_test::WaitUntil;

// Runs over a six-vehicle fleet loaded into the process-wide model, with a small visible frame as
// parent for the windows under test. The server version and application info are singletons too,
// so SetUp copies them before overwriting them and TearDown puts the copies back for whichever
// test runs next.
class DevCostsWindowTest : public LoginEnvFixture {
protected:
    void SetUp() override
    {
        LoginEnvFixture::SetUp();
        // A generation-6 server: the maintenance pages are not offered.
        m_savedServer = CStaticObject<CSvrVer>::GetInstance()->GetSvrVer();
        m_savedAppInfo = CStaticObject<CMgrAppInfo>::GetInstance()->GetAppInfo();
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
        CStaticObject<CMgrAppInfo>::GetInstance()->SetAppInfo(_tagGPSAppInfo{});
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        test_fleet::Clear();
        // A fatal failure here ends SetUp before the frame exists, and gtest still runs TearDown,
        // which is why m_frame is checked for null there.
        ASSERT_TRUE(sim_model::Load(fleet));
        m_frame = new wxFrame(nullptr, wxID_ANY, "statistics", wxPoint(20, 20), wxSize(900, 80));
        m_frame->Show();
    }
    void TearDown() override
    {
        // The chooser installed by the export test refers to a local path of the test body, so it
        // must be gone before anything else could ask for a file name.
        SetExcelPathChooser({});
        SetCurrentDevicePane(nullptr);
        if (m_frame)
            m_frame->Destroy();
        // Destroy on a top-level window only queues the deletion. Pumping events lets the frame
        // and its child windows go while the fleet model they show is still loaded.
        Pump(20);
        test_fleet::Clear();
        CStaticObject<CMgrAppInfo>::GetInstance()->SetAppInfo(m_savedAppInfo);
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(m_savedServer);
        LoginEnvFixture::TearDown();
    }
    int m_savedServer = 0;
    _tagGPSAppInfo m_savedAppInfo{};
    static std::string Shot(const char* name)
    {
        // An existing folder is not an error for create_directories. The name is appended
        // directly, so the folder string has to end with its own separator.
        std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
        return gallery_checks::ScreenshotFolder() + name;
    }
    // Turns a position in the fleet into the model's device handle. Handles and fleet ids are
    // different numbers: the model calls take the handle, while list rows and tree selections are
    // compared with the id.
    long Vehicle(size_t i) const { return COMMONMGRVEHI_FindDvsDeviceByID(fleet.Vehicles().at(i).id); }
    // Every device of vehicle i.
    void SetOnline(size_t i, bool online)
    {
        long* devices = nullptr;
        int count = 0;
        // The call hands out an array that this method must release. Starting from null and zero
        // means a vehicle without devices runs the loop no times and releases nothing.
        COMMONVEHICLE_GetDevList(Vehicle(i), &devices, count);
        for (int d = 0; devices && d < count; ++d)
            COMMONDEV_SetOnline(devices[d], online ? 1 : 0);
        if (devices)
            LIBCOMMON_Release(devices);
    }

    sim::Fleet fleet{6};
    wxFrame* m_frame = nullptr;
    TempFolder m_out{"tarvenor-costs"};
};

// Takes one window through a chain of states, where each step builds on the last: no page, page 1
// filled, a row selected, the page exported, hidden, then shown again on page 3.
TEST_F(DevCostsWindowTest, TheFeeCommandOpensItEmptyThenATabFillsExportsAndSelects)
{
    // Two of six vehicles online: four offline.
    for (size_t i = 0; i < fleet.Vehicles().size(); ++i)
        SetOnline(i, i == 1 || i == 4);
    std::vector<long> all;
    for (size_t i = 0; i < fleet.Vehicles().size(); ++i)
        all.push_back(Vehicle(i));
    auto* bar = new CDlgRealBottom(m_frame);
    bar->SetSize(0, 0, 880, 24);
    // Page -1 stands for no page chosen yet, and GetPage reports it back below. The six handles
    // passed here match the (6) expected in the title.
    bar->ShowCostStatistics(-1, all, L"North depot");
    CDlgDevCostsTotal* window = bar->GetStatisticsWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return window->IsShownOnScreen(); }, 5000));
    EXPECT_EQ(window->GetPage(), -1);
    EXPECT_EQ(window->GetSize(), wxSize(800, 550));
    EXPECT_FALSE(window->ExportButton()->IsEnabled());
    // The button's caption carries the row count of the current page: (0) while there is no page,
    // (4) once the offline page is filled.
    EXPECT_EQ(window->ExportButton()->GetButtonText(), wxString(Text(35016) + L"(0)"));
    EXPECT_EQ(window->GetTitle(), wxString(Text(20013) + L" " + Text(10026) + L" - North depot(6)"));

    // The click is real mouse input that is handled later by the event loop, so the page number is
    // waited for instead of being read straight away.
    window_test::ClickAt(window->TabButton(1));
    ASSERT_TRUE(WaitUntil([&] { return window->GetPage() == 1; }, 5000));
    CXListCtrl* list = window->CurrentList();
    ASSERT_EQ(list, window->GetList(CDlgDevCostsTotal::IDC_LIST_B));
    EXPECT_TRUE(list->IsShown());
    EXPECT_FALSE(window->GetList(CDlgDevCostsTotal::IDC_LIST_A)->IsShown());
    // Vehicles 1 and 4 are online, so the rows are vehicles 0, 2, 3 and 5 in fleet order. Row 0 is
    // therefore vehicle 0, row 2 is vehicle 3 and row 3 is vehicle 5, which the checks on text, id
    // and selection rely on.
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(window->TabButton(1)->GetSelected(), 1);
    EXPECT_EQ(window->TabButton(0)->GetSelected(), 0);
    EXPECT_TRUE(window->ExportButton()->IsEnabled());
    EXPECT_EQ(window->ExportButton()->GetButtonText(), wxString(Text(35016) + L"(4)"));
    EXPECT_EQ(list->GetItemText(0, 1), wxString(COMMONVEHICLE_GetDevStr(Vehicle(0), VEHI_STR_NAME)));
    EXPECT_EQ(list->GetItemId(3), fleet.Vehicles().at(5).id);
    EXPECT_EQ(list->GetStatusColor(0), static_cast<COLORREF>(0x808080)) << "NoSpeed rows are grey";
    EXPECT_FALSE(window->TabButton(9)->IsShown()) << "no maintenance page below generation 7";
    Pump(100);
    EXPECT_TRUE(CaptureWindowPng(window, Shot("device_statistics.png")));

    // A click on the third row selects its vehicle in the device tree.
    auto pane = std::make_shared<fleet_test::DeviceRecorder>();
    SetCurrentDevicePane(pane);
    wxRect row;
    ASSERT_TRUE(list->GetItemRect(2, row, LVIR_BOUNDS));
    // The rectangle is in the list's own coordinates. Going 20 pixels in and half the height down
    // lands inside the row and not on its border.
    window_test::ClickAt(list, wxPoint(row.x + 20, row.y + row.height / 2));
    ASSERT_TRUE(WaitUntil([&] { return !pane->selected.empty(); }, 5000));
    EXPECT_EQ(pane->selected.front(), fleet.Vehicles().at(3).id);

    // The export button writes the page under its tab's name.
    const std::string path = m_out.File("offline.xlsx");
    // Answers in place of a file dialog, which would wait for a user. It captures path by
    // reference, so it may only be called while this test body runs.
    SetExcelPathChooser([&](const ExcelPathRequest&) { return std::optional<std::wstring>(platform::Utf8ToWide(path)); });
    window_test::ClickAt(window->ExportButton());
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(path); }, 5000));
    const auto sheet = xlsx_read_back::ReadFirstSheet(path);
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.sheetNames, std::vector<std::string>{platform::WideToUtf8(Text(19994))});
    EXPECT_EQ(sheet.cells.at("A1"), platform::WideToUtf8(Text(39649)));
    // Row 1 of the sheet is the header, so four vehicles fill rows 2 to 5 and the last one is
    // numbered 4. A missing A6 shows that nothing follows them.
    EXPECT_EQ(sheet.cells.at("A5"), "4");
    EXPECT_EQ(sheet.cells.count("A6"), 0u);

    // Enter hides the window; the bar shows it again with a new page.
    window_test::PressKeys(window, {WXK_RETURN});
    // Enter hides the window without destroying it, so this pointer stays usable and the bar can
    // show the same object again.
    ASSERT_TRUE(WaitUntil([&] { return !window->IsShown(); }, 5000));
    bar->ShowCostStatistics(3, all, L"North depot");
    EXPECT_EQ(bar->GetStatisticsWindow(), window) << "made once";
    ASSERT_TRUE(WaitUntil([&] { return window->IsShown(); }, 5000));
    EXPECT_EQ(window->GetPage(), 3);
    EXPECT_EQ(window->CurrentList()->GetItemCount(), 0) << "nobody parked";
}

TEST_F(DevCostsWindowTest, Setting144MakesTheStatusPageCountItsRowsAgain)
{
    Settings().WriteIniInt(INI_ID_IS_SHOW_PLATFORM, 0);
    // The pane belongs to the frame and the page to the pane, so both are deleted with the frame
    // in TearDown and need no delete here.
    auto* cam = new CDlgPaneCam(m_frame, CDlgPaneCam::Host{});
    auto* page = new CDlgDevStatus(cam, [](int) {});
    cam->SetPage(camera_tabs_rules::kStatus, page);
    m_frame->SetSize(300, 400);
    Pump(50);
    ASSERT_EQ(page->List()->GetItemCount(), 9);

    // The customisation tool's change of 144, carried out on this pane.
    struct PaneTarget : changed_setting::ITarget {
        CDlgPaneCam* cam = nullptr;
        bool Apply(changed_setting::Effect effect) override
        {
            // Accepts one effect only. The left side of && is tested first, so another effect
            // returns false without touching the pane.
            return effect == changed_setting::Effect::DevStatusRows && CMainWindowSettingTarget::RefreshDevStatusRows(cam);
        }
    } target;
    target.cam = cam;
    Settings().WriteIniInt(INI_ID_IS_SHOW_PLATFORM, 1);
    // The new value is written before this call because the call carries only the number 144, not
    // the value. One row comes and goes with the setting: 9, then 10, then 9 again.
    EXPECT_TRUE(changed_setting::ApplyChangedSetting(144, &target).empty());
    EXPECT_EQ(page->List()->GetItemCount(), 10);
    Settings().WriteIniInt(INI_ID_IS_SHOW_PLATFORM, 0);
    EXPECT_TRUE(changed_setting::ApplyChangedSetting(144, &target).empty());
    EXPECT_EQ(page->List()->GetItemCount(), 9);
    // Without a pane the refresh reports false, so a caller may pass null when the camera pane
    // does not exist.
    EXPECT_FALSE(CMainWindowSettingTarget::RefreshDevStatusRows(nullptr));
}

} // namespace dev_costs_window_test
