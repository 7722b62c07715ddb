// The device settings windows as real windows against the loopback server:
// rename applied and a taken name refused, the data-flow window read and
// saved, the oil page's tables down and up, the small windows' checks and
// answers, with screenshots.
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/tests/window/gallery_checks.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/svr_ver.h"
#include "tarvenor/devices/settings/dev_rename_rules.h"
#include "tarvenor/devices/settings/dlg_dev_3g_config.h"
#include "tarvenor/devices/settings/dlg_dev_gps_interval.h"
#include "tarvenor/devices/settings/dlg_dev_rename.h"
#include "tarvenor/devices/settings/dlg_devia_time_setup.h"
#include "tarvenor/devices/settings/dlg_do_dev_status.h"
#include "tarvenor/devices/settings/dlg_oil_resistance.h"
#include "tarvenor/devices/settings/user_transparent_holder.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "testsupport/fleet_block.h"
#include "tools/platform-sim/device_settings.h"

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <atomic>
#include <filesystem>

namespace {

using login_test_env::LoginEnvFixture;
using window_test::Pump;
using window_test::WaitUntil;

std::string SettingsShot(const char* name)
{
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    return gallery_checks::ScreenshotFolder() + name;
}

void PressSettingsButton(wxWindow* dialog, int id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog->FindWindow(id));
    dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(click);
    Pump(30);
}

wxTextCtrl* EditOf(wxWindow* dialog, int id) { return dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id)); }

class DeviceSettingsWindowTest : public LoginEnvFixture {
protected:
    void SetUp() override
    {
        LoginEnvFixture::SetUp();
        m_sim = StartSim();
        ASSERT_TRUE(m_sim);
        m_settings = std::make_unique<sim::DeviceSettings>(m_sim->GetFleet());
        m_settings->Install(m_sim->Downloads(), m_sim->Commands());
        SVRLINK_RegLoginMsg(&m_loginCode, [](int code, void* user) { static_cast<std::atomic<int>*>(user)->store(code); });
        ASSERT_EQ(SVRLINK_LoginDirSvr("127.0.0.1", m_sim->DirectoryPort(), "", "admin", "pw", 1), 0);
        ASSERT_TRUE(WaitUntil([&] { return m_loginCode.load() == 0; }, 20000));
        test_fleet::Fleet fleet;
        fleet.groups = {{1, "Fleet", 0}};
        fleet.vehicles = {{1, "Bus 1", 1}, {2, "Bus 2", 1}, {3, "Bus 3", 1}};
        ASSERT_TRUE(test_fleet::Load(fleet));
    }
    void TearDown() override
    {
        SVRLINK_LogoutDirSvr();
        m_sim.reset();
        m_settings.reset();
        LoginEnvFixture::TearDown();
    }

    std::unique_ptr<sim::PlatformSim> m_sim;
    std::unique_ptr<sim::DeviceSettings> m_settings;
    std::atomic<int> m_loginCode{-1};
};

TEST_F(DeviceSettingsWindowTest, RenameAppliedThenTakenNameRefused)
{
    auto* dlg = new CDlgDevReName(nullptr);
    dlg->SetVehicleId(2);
    dlg->Show();
    Pump(50);
    const bool v7 = CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7();
    EXPECT_EQ(dlg->FindWindow(CDlgDevReName::IDC_LABEL_NAME)->GetLabel(), Text(rename_rules::NameLabelTextId(v7)));
    EXPECT_EQ(EditOf(dlg, CDlgDevReName::IDC_NAME)->GetValue(), "Bus 2");
    EXPECT_EQ(EditOf(dlg, CDlgDevReName::IDC_IDNO)->GetValue(), "V2");

    // Unchanged: the success text, nothing sent.
    PressSettingsButton(dlg, IDOK);
    ASSERT_EQ(m_messages.texts.size(), 1u);
    EXPECT_EQ(m_messages.texts[0], Text(84801));
    // Another vehicle's identifying name (its number here): refused before
    // anything is sent.
    EditOf(dlg, CDlgDevReName::IDC_NEW_NAME)->ChangeValue("V1");
    PressSettingsButton(dlg, IDOK);
    ASSERT_EQ(m_messages.texts.size(), 2u);
    EXPECT_EQ(m_messages.texts[1], Text(84803));
    EXPECT_TRUE(m_settings->RenameRequests().empty());

    EditOf(dlg, CDlgDevReName::IDC_NEW_NAME)->ChangeValue("Tanker");
    PressSettingsButton(dlg, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return m_messages.texts.size() == 3; }, 20000));
    EXPECT_EQ(m_messages.texts[2], Text(84801));
    EXPECT_EQ(EditOf(dlg, CDlgDevReName::IDC_NAME)->GetValue(), "Tanker");
    EXPECT_EQ(COMMONVEHICLE_GetDevStr(COMMONMGRVEHI_FindDvsDeviceByID(2), VEHI_STR_NAME), L"Tanker");
    ASSERT_EQ(m_settings->RenameRequests().size(), 1u);
    EXPECT_EQ(m_settings->RenameRequests()[0], std::string(v7 ? "@RENAMEV7" : "@RENAMEV6") + " 2 Tanker");
    ASSERT_TRUE(CaptureWindowPng(dlg, SettingsShot("device_rename.png")));

    // The server refuses: its text, the model unchanged; the window stays.
    m_settings->SetRenameRefusal(5);
    EditOf(dlg, CDlgDevReName::IDC_NEW_NAME)->ChangeValue("Lorry");
    PressSettingsButton(dlg, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return m_messages.texts.size() == 4; }, 20000));
    EXPECT_EQ(m_messages.texts[3], Text(84802));
    EXPECT_EQ(COMMONVEHICLE_GetDevStr(COMMONMGRVEHI_FindDvsDeviceByID(2), VEHI_STR_NAME), L"Tanker");
    EXPECT_TRUE(dlg->IsShown());
    dlg->Destroy();
    Pump(20);
}

TEST_F(DeviceSettingsWindowTest, DataFlowReadShownAndSaved)
{
    _tagNetFlowParam flow{};
    flow.nMonitor = 1;
    flow.nDayWarning = 1;
    flow.fDayLimit = 10;
    flow.nDayThreshold = 80;
    flow.fMonthLimit = 500;
    flow.fDayUsed = 9;
    flow.fMonthUsed = 123.25f;
    flow.nSettlementDay = 5;
    flow.ucReserve2[0] = 0x5A;
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(1);
    const long device = COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_MAIN);
    ASSERT_NE(COMMONDEV_GetIDNOForChar(device), nullptr);
    const std::string idno = COMMONDEV_GetIDNOForChar(device);
    m_settings->SetFlow(idno, flow);
    auto* dlg = new CDlgDev3gConfig(nullptr);
    dlg->SetDevice(device);
    dlg->SetToday(2026, 2, 20);
    dlg->Show();
    ASSERT_TRUE(WaitUntil([&] { return dlg->GetStatusText() == wxString(Text(68022)); }, 20000));
    EXPECT_FALSE(dlg->IsBusy());
    EXPECT_EQ(EditOf(dlg, CDlgDev3gConfig::IDC_MONTH)->GetValue(), "123.25");
    EXPECT_EQ(EditOf(dlg, CDlgDev3gConfig::IDC_REMAIN)->GetValue(), "376.75");
    EXPECT_EQ(EditOf(dlg, CDlgDev3gConfig::IDC_DAYS)->GetValue(), "14");
    EXPECT_TRUE(dynamic_cast<wxCheckBox*>(dlg->FindWindow(CDlgDev3gConfig::IDC_DAY_WARNING))->GetValue());
    EXPECT_FALSE(dynamic_cast<wxCheckBox*>(dlg->FindWindow(CDlgDev3gConfig::IDC_MONTH_WARNING))->GetValue());
    // 9 MB of a 10 MB day at an 80 % reminder: dark yellow.
    EXPECT_EQ(EditOf(dlg, CDlgDev3gConfig::IDC_TODAY)->GetForegroundColour(), wxColour(184, 134, 11));
    ASSERT_TRUE(CaptureWindowPng(dlg, SettingsShot("device_data_flow.png")));

    // A settlement day out of range is refused before anything is sent.
    EditOf(dlg, CDlgDev3gConfig::IDC_SETTLEMENT)->ChangeValue("45");
    PressSettingsButton(dlg, IDOK);
    ASSERT_EQ(m_messages.texts.size(), 1u);
    EXPECT_EQ(m_messages.texts[0], Text(68027));
    EditOf(dlg, CDlgDev3gConfig::IDC_SETTLEMENT)->ChangeValue("12");
    PressSettingsButton(dlg, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return dlg->GetStatusText() == wxString(Text(68025)); }, 20000));
    EXPECT_EQ(m_settings->Flow(idno).nSettlementDay, 12);
    EXPECT_EQ(m_settings->Flow(idno).ucReserve2[0], 0x5A);
    EXPECT_EQ(m_settings->Flow(idno).fMonthUsed, 123.25f);
    dlg->Destroy();
    Pump(20);
}

TEST_F(DeviceSettingsWindowTest, OilPageDownloadsEditsAndUploads)
{
    // The page keys tables by the vehicle's main IDNO ("V1" in this fleet).
    _tagDevOliResistance stored{};
    std::strcpy(stored.szIDNO, "V1");
    stored.nThreshold = 9;
    std::strcpy(stored.szScales, "0,20,40");
    std::strcpy(stored.szQuantities, "0,50,90");
    m_settings->SetOil(stored);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "oil", wxDefaultPosition, wxSize(520, 420));
    auto* page = new CDlgOilResistance(frame);
    page->SetSize(frame->GetClientSize());
    frame->Show();
    ASSERT_TRUE(WaitUntil([&] { return page->IsDownloaded(); }, 20000));
    EXPECT_EQ(page->GetStatusText(), wxString(Text(60003)));
    page->SetVehicle(1);
    ASSERT_EQ(page->GetList()->GetItemCount(), 3);
    EXPECT_EQ(page->GetList()->GetItemText(2, 1), "90");
    EXPECT_EQ(EditOf(page, CDlgOilResistance::IDC_THRESHOLD)->GetValue(), "9");

    // The point window: a point against the table's direction is refused.
    page->OpenAddWindow();
    Pump(50);
    EXPECT_FALSE(page->AddPoint("30", "100"));
    EXPECT_TRUE(page->AddPoint("30", "70"));
    ASSERT_EQ(page->GetList()->GetItemCount(), 4);
    ASSERT_TRUE(CaptureWindowPng(frame, SettingsShot("device_oil_resistance.png")));

    // A vehicle without a table starts from the defaults.
    page->SetVehicle(2);
    EXPECT_EQ(page->GetList()->GetItemCount(), 0);
    EXPECT_EQ(EditOf(page, CDlgOilResistance::IDC_THRESHOLD)->GetValue(), "2");
    page->SetVehicle(1);
    ASSERT_TRUE(page->AddPoint("30", "70"));
    EXPECT_EQ(page->Apply(), 1);
    ASSERT_TRUE(WaitUntil([&] { return !m_messages.texts.empty(); }, 20000));
    EXPECT_EQ(m_messages.texts[0], Text(39012));
    EXPECT_FALSE(page->IsUploading());
    EXPECT_STREQ(m_settings->OilTables().at("V1").szScales, "0,20,30,40");
    EXPECT_STREQ(m_settings->OilTables().at("V1").szQuantities, "0,50,70,90");
    Pump(50);
}

TEST_F(DeviceSettingsWindowTest, SmallWindowsCheckAndAnswer)
{
    auto* gps = new CDlgDevGpsIntervalSet(nullptr);
    gps->Show();
    Pump(50);
    EditOf(gps, CDlgDevGpsIntervalSet::IDC_INTERVAL)->ChangeValue("3601");
    PressSettingsButton(gps, IDOK);
    ASSERT_EQ(m_messages.texts.size(), 1u);
    EXPECT_NE(m_messages.texts[0].find(L"3600"), std::wstring::npos);
    EditOf(gps, CDlgDevGpsIntervalSet::IDC_INTERVAL)->ChangeValue("0");
    PressSettingsButton(gps, IDOK);
    EXPECT_EQ(gps->GetReturnCode(), IDOK);
    EXPECT_EQ(gps->GetInterval(), 0);
    ASSERT_TRUE(CaptureWindowPng(gps, SettingsShot("device_gps_interval.png")));
    gps->Destroy();

    auto* minutes = new CDlgDeviaTimeSetup(nullptr);
    minutes->SetDeviceIdno("D1-1");
    minutes->Show();
    Pump(50);
    EditOf(minutes, CDlgDeviaTimeSetup::IDC_MINUTES)->ChangeValue("0");
    PressSettingsButton(minutes, CDlgDeviaTimeSetup::IDC_SEND);
    ASSERT_EQ(m_messages.texts.size(), 2u);
    EXPECT_EQ(m_messages.texts[1], Text(10528));
    EditOf(minutes, CDlgDeviaTimeSetup::IDC_MINUTES)->ChangeValue("60");
    PressSettingsButton(minutes, CDlgDeviaTimeSetup::IDC_SEND);
    ASSERT_TRUE(WaitUntil([&] { return m_messages.texts.size() == 3; }, 20000));
    EXPECT_EQ(m_messages.texts[2], Text(39742));
    EXPECT_FALSE(minutes->IsPending());   // the command handle went with its answer
    minutes->Destroy();

    CUserTransparentHolder holder;
    auto* status = new CDlgDoDevStatus(nullptr);
    status->SetHolder(&holder);
    status->SetRequest(1, 1234);
    status->Show();
    ASSERT_TRUE(WaitUntil([&] { return m_messages.texts.size() == 4; }, 20000));
    EXPECT_EQ(m_messages.texts[3], Text(24007));
    ASSERT_EQ(m_settings->StateRequests().size(), 1u);
    EXPECT_EQ(m_settings->StateRequests()[0].deviceId, 1234);
    status->Destroy();
    holder.Close();
    Pump(20);
}

} // namespace
