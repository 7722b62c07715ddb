// The area upload window as a real window over the loopback server's fleet
// and a logged-in server library: devices added by command and by drop,
// checked by clicks, a real run whose uploaded bytes equal the golden file,
// a busy drop, a stop mid-run and the screenshot of the run.
#include "controls/gallery/gallery_shots.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "tarvenor/tests/dev_areas_golden.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/ui_manager.h"
#include "tarvenor/fleet/areas/dev_areas_xml.h"
#include "tarvenor/fleet/areas/dlg_area_upload.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "testsupport/file_bytes.h"
#include "testsupport/fleet_block.h"
#include "testsupport/sim_fleet_model.h"
#include "tools/platform-sim/area_transfers.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <cstring>
#include <filesystem>

namespace area_upload_window_test {

using window_test::Pump;
using window_test::WaitUntil;

std::string TestsFolder()
{
    // tarvenor/tests/window/<this file>
    return std::filesystem::path(__FILE__).parent_path().parent_path().string();
}

// The areas of the golden file.
void FillStore(CVMgrMyMapInfomation& store)
{
    store.DeleteAllMarker();
    dev_areas_golden::FillGoldenStore(store);
}

class AreaUploadWindowTest : public ::testing::Test {
protected:
    AreaUploadWindowTest() : sim(sim::SimOptions{.vehicles = 6}) {}

    void SetUp() override
    {
        CLanguage::GetInstance()->SetLanguageFile(
            std::filesystem::path(TestsFolder() + "/../../dist/Language/english").wstring());
        CStaticObject<CConfigPelquinINI>::GetInstance()->Init();
        // The program folder's theme and its list colours, as at start-up.
        SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        test_fleet::Clear();
        ASSERT_TRUE(sim.Start());
        login_test_env::StartServerLibrary();
        ASSERT_NO_FATAL_FAILURE(login_test_env::LogInServerLibrary(sim, codes, 2));
        ASSERT_TRUE(sim_model::Load(sim.GetFleet()));
        FillStore(*CStaticObject<CVMgrMyMapInfomation>::GetInstance());
        std::filesystem::create_directories(std::filesystem::path(CDevAreasXml::DefaultPath()).parent_path());
        std::filesystem::remove(CDevAreasXml::DefaultPath());
        SetMsgTipResponder([this](const std::wstring& text, const std::wstring&, int) {
            tips.push_back(text);
            return 1;
        });
        CDlgAreaUpload::SetFileShower([this](const std::string& path) { shown.push_back(path); });
        frame = new wxFrame(nullptr, wxID_ANY, "area upload", wxPoint(20, 20), wxSize(300, 200));
        frame->Show();
        dlg = new CDlgAreaUpload(frame);
        dlg->Show();
        dlg->Raise();
        Pump(100);
    }

    void TearDown() override
    {
        SetMsgTipResponder({});
        CDlgAreaUpload::SetFileShower({});
        if (frame)
            frame->Destroy();
        Pump(20);
        SVRLINK_RegLoginMsg(nullptr, nullptr);
        SVRLINK_LogoutDirSvr();
        CStaticObject<CVMgrMyMapInfomation>::GetInstance()->DeleteAllMarker();
        test_fleet::Clear();
        SetActiveTheme(nullptr);
    }

    static std::wstring Text(int id) { return CLanguage::GetInstance()->GetString(id); }

    void ClickDeviceRow(int row)
    {
        wxRect rect;
        ASSERT_TRUE(dlg->DeviceList()->GetItemRect(row, rect, LVIR_BOUNDS));
        window_test::ClickAt(dlg->DeviceList(), wxPoint(rect.x + 30, rect.y + rect.height / 2));
    }

    static std::string Shot(const char* name)
    {
        std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
        return gallery_checks::ScreenshotFolder() + name;
    }

    sim::PlatformSim sim;
    test_support::LoginCodes codes;
    wxFrame* frame = nullptr;
    CDlgAreaUpload* dlg = nullptr;
    std::vector<std::wstring> tips;
    std::vector<std::string> shown;
};

TEST_F(AreaUploadWindowTest, ARunSendsTheGoldenFileAndStopsAtASilentDevice)
{
    // Every area is checked (setting 119), in id order.
    ASSERT_EQ(dlg->AreaList()->GetItemCount(), 3);
    EXPECT_TRUE(dlg->IsAreaChecked(0) && dlg->IsAreaChecked(2));
    EXPECT_EQ(dlg->AreaList()->GetItemText(0, 3), "101");

    // Device 3 by command; vehicle 6 and again vehicle 3 by the drag record;
    // a short record and devices that do not take the file add nothing.
    dlg->RunCommand(3, 3, true);
    const int32_t vehicle6[2] = {3, 6};
    const int32_t vehicle3[2] = {3, 3};
    const int32_t vehicle2[2] = {3, 2};
    EXPECT_EQ(dlg->DropBytes(vehicle6, sizeof vehicle6), 1);
    EXPECT_EQ(dlg->DropBytes(vehicle3, sizeof vehicle3), 1);
    EXPECT_EQ(dlg->DropBytes(vehicle2, sizeof vehicle2), 1);
    EXPECT_EQ(dlg->DropBytes(vehicle6, 7), 0);
    ASSERT_EQ(dlg->DeviceList()->GetItemCount(), 2);
    EXPECT_EQ(dlg->DeviceList()->GetItemData(0), 3);
    EXPECT_EQ(dlg->DeviceList()->GetItemData(1), 6);

    // Nothing checked: the run does not start.
    window_test::ClickAt(dlg->FindWindow(IDOK));
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], Text(40407));

    sim.AreaUploads().SetDeviceAnswer("10006", {sim::AreaTransfers::Answer::Silent});
    ClickDeviceRow(0);
    ClickDeviceRow(1);
    ASSERT_TRUE(dlg->Run().Rows()[0].checked && dlg->Run().Rows()[1].checked);
    window_test::ClickAt(dlg->FindWindow(IDOK));
    ASSERT_TRUE(WaitUntil([&] { return sim.AreaUploads().DeviceSends().size() == 2 && dlg->Run().SendOpen(); },
                          20000));
    Pump(100);
    EXPECT_EQ(dlg->DeviceList()->GetItemText(0, 4), "SUCCESS");
    EXPECT_EQ(dlg->DeviceList()->GetItemText(0, 2), "100%");
    EXPECT_EQ(dlg->DeviceList()->GetItemText(1, 3), Text(40404));
    EXPECT_EQ(dlg->StatusText(), Text(40405) + "100%");
    EXPECT_EQ(dlg->OkCaption(), Text(40403));
    EXPECT_FALSE(dlg->DeviceList()->IsEnabled());
    EXPECT_TRUE(CaptureWindowPng(dlg, Shot("area_upload_running.png")));

    std::vector<uint8_t> uploaded;
    ASSERT_TRUE(sim::AreaTransfers::LastUpload(sim.Data(), uploaded));
    EXPECT_EQ(std::string(uploaded.begin(), uploaded.end()), ReadFileBytes(dev_areas_golden::GoldenPath()));
    for (const auto& send : sim.AreaUploads().DeviceSends()) {
        EXPECT_EQ(send.fileName, sim::AreaTransfers::StoredName(1));
        EXPECT_EQ(send.devFileName, "dev_areas.xml");
    }

    // A drop while a device is being sent is refused with the busy text.
    EXPECT_EQ(dlg->DropBytes(vehicle3, sizeof vehicle3), 0);
    EXPECT_EQ(tips.back(), Text(40406));

    // OK stops the silent device after the question.
    window_test::ClickAt(dlg->FindWindow(IDOK));
    EXPECT_EQ(tips.back(), Text(40408));
    EXPECT_FALSE(dlg->Run().Running());
    EXPECT_EQ(dlg->DeviceList()->GetItemText(1, 3), Text(40403));
    EXPECT_EQ(dlg->OkCaption(), Text(40402));
    EXPECT_TRUE(dlg->DeviceList()->IsEnabled());

    // The hidden button 1015 shows the written file.
    wxCommandEvent show(wxEVT_BUTTON, CDlgAreaUpload::IDC_SHOW_FILE);
    dlg->ProcessWindowEvent(show);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], CDevAreasXml::DefaultPath());
}

} // namespace area_upload_window_test
