// The device settings windows as real windows against the loopback server:
// rename applied and a taken name refused, the data-flow window read and
// saved, the oil page's tables down and up and its list menu, the small
// windows' checks and answers, and the motion-detection window with the
// picture before and after the parameters, areas drawn by mouse drags and
// saved to the server, with screenshots.
#include "base/manual_event.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/img_base.h"
#include "controls/tests/window/gallery_checks.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/svr_ver.h"
#include "tarvenor/app/wiring/wire_settings.h"
#include "tarvenor/devices/settings/dev_rename_rules.h"
#include "tarvenor/devices/settings/dlg_dev_3g_config.h"
#include "tarvenor/devices/settings/dlg_dev_chn_motion_detect_config.h"
#include "tarvenor/devices/settings/dlg_dev_gps_interval.h"
#include "tarvenor/devices/settings/dlg_dev_rename.h"
#include "tarvenor/devices/settings/dlg_devia_time_setup.h"
#include "tarvenor/devices/settings/dlg_do_dev_status.h"
#include "tarvenor/devices/settings/dlg_oil_resistance.h"
#include "tarvenor/devices/settings/user_transparent_holder.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/settings/dlg_sys_ctrl_max.h"
#include "tarvenor/shell/settings/dlg_system_set_max.h"
#include "tarvenor/shell/settings/dlg_system_setup.h"
#include "tarvenor/shell/settings/settings_page.h"
#include "tarvenor/shell/settings/settings_pages.h"
#include "controls/window/messaging.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "tarvenor/video/motion/dectect_motion.h"
#include "tarvenor/video/snapshots/down_snapshot.h"
#include "base/motion_records.h"
#include "controls/tests/window/real_input.h"
#include "libmedialink/medialink.h"
#include "platform/code_page.h"
#include "testsupport/temp_folder.h"
#include "tools/platform-sim/media_server.h"
#include "tools/platform-sim/motion_store.h"
#include "testsupport/fleet_block.h"
#include "tools/platform-sim/device_settings.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/uiaction.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <thread>
#include <filesystem>

namespace {

using login_test_env::LoginEnvFixture;
using window_test::Pump;
using window_test::WaitUntil;
using window_test::ClickAt;

// Creates the folder on demand, so a capture works on a fresh checkout. The name is joined
// straight onto the folder string, with no separator added here.
std::string SettingsShot(const char* name)
{
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    return gallery_checks::ScreenshotFolder() + name;
}

// Hands a button event directly to the button's own handler instead of clicking with the mouse, so
// it runs even when the button is covered or disabled. The id must exist in the dialog, because
// the found window is used without a null check. The handler has finished when ProcessEvent
// returns; the Pump afterwards delivers whatever it posted.
void PressSettingsButton(wxWindow* dialog, int id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog->FindWindow(id));
    dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(click);
    Pump(30);
}

// Moves the real mouse pointer, so the window must be visible on screen at that point. The pause
// between move and click lets the window process the move before the button message arrives.
void OilRightClick(wxWindow* window, wxPoint client)
{
    wxUIActionSimulator mouse;
    mouse.MouseMove(window->ClientToScreen(client));
    Pump(30);
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    Pump(60);
}

// Gives null when the id is missing or belongs to another kind of control. The tests use the
// result at once, so they must pass the id of a text field.
wxTextCtrl* EditOf(wxWindow* dialog, int id) { return dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id)); }

// Gives each test its own simulated server, a finished login and a loaded fleet. The order in
// SetUp matters: the request handlers are installed before the login, and the fleet is loaded only
// after the login has succeeded.
class DeviceSettingsWindowTest : public LoginEnvFixture {
protected:
    void SetUp() override
    {
        LoginEnvFixture::SetUp();
        m_sim = StartSim();
        ASSERT_TRUE(m_sim);
        m_settings = std::make_unique<sim::DeviceSettings>(m_sim->GetFleet());
        m_settings->Install(m_sim->Downloads(), m_sim->Commands());
        // The lambda captures nothing, so it can serve as a plain callback, and the address of
        // m_loginCode travels as the user pointer. The atomic allows the store to come from
        // another thread than the one waiting below.
        SVRLINK_RegLoginMsg(&m_loginCode, [](int code, void* user) { static_cast<std::atomic<int>*>(user)->store(code); });
        // A zero here is not yet a login. The outcome comes separately through the registered
        // callback, which is why the next line waits for code 0.
        ASSERT_EQ(SVRLINK_LoginDirSvr("127.0.0.1", m_sim->DirectoryPort(), "", "admin", "pw", 1), 0);
        ASSERT_TRUE(WaitUntil([&] { return m_loginCode.load() == 0; }, 20000));
        test_fleet::Fleet fleet;
        fleet.groups = {{1, "Fleet", 0}};
        // Vehicles 1 and 2 are the ones the tests work with. An id outside 1 to 3, such as 99,
        // stands for a vehicle the model does not know.
        fleet.vehicles = {{1, "Bus 1", 1}, {2, "Bus 2", 1}, {3, "Bus 3", 1}};
        ASSERT_TRUE(test_fleet::Load(fleet));
    }
    // The simulator goes before m_settings, because m_settings has installed its handlers in it
    // and must outlive every request it may still serve. Left to the member order, the destruction
    // would run the other way round.
    void TearDown() override
    {
        SVRLINK_LogoutDirSvr();
        m_sim.reset();
        m_settings.reset();
        LoginEnvFixture::TearDown();
    }

    std::unique_ptr<sim::PlatformSim> m_sim;
    std::unique_ptr<sim::DeviceSettings> m_settings;
    // Starts at -1 so that the wait in SetUp cannot take the initial value for the success code 0.
    std::atomic<int> m_loginCode{-1};
};

TEST_F(DeviceSettingsWindowTest, RenameAppliedThenTakenNameRefused)
{
    auto* dlg = new CDlgDevReName(nullptr);
    dlg->SetVehicleId(2);
    dlg->Show();
    Pump(50);
    // The server version decides both the label of the name field and the command name expected in
    // the request further down.
    const bool v7 = CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7();
    EXPECT_EQ(dlg->FindWindow(CDlgDevReName::IDC_LABEL_NAME)->GetLabel(), Text(rename_rules::NameLabelTextId(v7)));
    EXPECT_EQ(EditOf(dlg, CDlgDevReName::IDC_NAME)->GetValue(), "Bus 2");
    EXPECT_EQ(EditOf(dlg, CDlgDevReName::IDC_IDNO)->GetValue(), "V2");

    // Unchanged: the success text, nothing sent.
    PressSettingsButton(dlg, IDOK);
    // The recorded messages pile up over the whole test, so each step expects the count to grow by
    // one and reads the newest entry.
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
    // This answer comes from the server, so the test has to wait for it. The two checks above were
    // decided inside the window and could be read straight after the press.
    ASSERT_TRUE(WaitUntil([&] { return m_messages.texts.size() == 3; }, 20000));
    EXPECT_EQ(m_messages.texts[2], Text(84801));
    EXPECT_EQ(EditOf(dlg, CDlgDevReName::IDC_NAME)->GetValue(), "Tanker");
    EXPECT_EQ(COMMONVEHICLE_GetDevStr(COMMONMGRVEHI_FindDvsDeviceByID(2), VEHI_STR_NAME), L"Tanker");
    // Exactly one request also proves that the two earlier presses sent nothing. With a version 7
    // server its text is "@RENAMEV7 2 Tanker": command, vehicle id, new name.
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
    // Destroy on a top-level window only schedules the deletion. The Pump after it lets the event
    // loop carry the deletion out before the fixture is taken down.
    dlg->Destroy();
    Pump(20);
}

TEST_F(DeviceSettingsWindowTest, DataFlowReadShownAndSaved)
{
    // Zeroed first, so every field not set below is 0. That is why the month warning box is
    // expected to be unchecked while the day warning box is checked.
    _tagNetFlowParam flow{};
    flow.nMonitor = 1;
    flow.nDayWarning = 1;
    flow.fDayLimit = 10;
    flow.nDayThreshold = 80;
    flow.fMonthLimit = 500;
    flow.fDayUsed = 9;
    // This value has an exact binary form, so the equality check after the save needs no
    // tolerance.
    flow.fMonthUsed = 123.25f;
    flow.nSettlementDay = 5;
    // A marker in a reserved byte that the window has no field for. It must come back unchanged
    // after saving, which shows that the window edits the block it read instead of building a new
    // one.
    flow.ucReserve2[0] = 0x5A;
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(1);
    const long device = COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_MAIN);
    // Checked before the next line, since building a std::string from a null pointer is undefined.
    ASSERT_NE(COMMONDEV_GetIDNOForChar(device), nullptr);
    const std::string idno = COMMONDEV_GetIDNOForChar(device);
    m_settings->SetFlow(idno, flow);
    auto* dlg = new CDlgDev3gConfig(nullptr);
    dlg->SetDevice(device);
    // A fixed date keeps the day count independent of when the test runs.
    dlg->SetToday(2026, 2, 20);
    dlg->Show();
    ASSERT_TRUE(WaitUntil([&] { return dlg->GetStatusText() == wxString(Text(68022)); }, 20000));
    EXPECT_FALSE(dlg->IsBusy());
    EXPECT_EQ(EditOf(dlg, CDlgDev3gConfig::IDC_MONTH)->GetValue(), "123.25");
    // The month limit less the month's use: 500 - 123.25 = 376.75.
    EXPECT_EQ(EditOf(dlg, CDlgDev3gConfig::IDC_REMAIN)->GetValue(), "376.75");
    // Days up to settlement day 5, counted from 20 February 2026 with both ends included: nine
    // days from the 20th to the 28th, plus five in March, make 14.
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
    // The stored block must hold the new day together with the values that were not edited. The
    // refused 45 never reached the server.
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
    // Scales and quantities are parallel lists: the entry at one position in the first belongs to
    // the same position in the second. This table reads 0 to 0, 20 to 50 and 40 to 90, so row 2 of
    // the list shows the quantity 90.
    std::strcpy(stored.szScales, "0,20,40");
    std::strcpy(stored.szQuantities, "0,50,90");
    m_settings->SetOil(stored);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "oil", wxDefaultPosition, wxSize(520, 420));
    auto* page = new CDlgOilResistance(frame);
    page->SetSize(frame->GetClientSize());
    frame->Show();
    // The tables have to be in before SetVehicle, which picks the vehicle's table out of those
    // downloaded.
    ASSERT_TRUE(WaitUntil([&] { return page->IsDownloaded(); }, 20000));
    EXPECT_EQ(page->GetStatusText(), wxString(Text(60003)));
    page->SetVehicle(1);
    ASSERT_EQ(page->GetList()->GetItemCount(), 3);
    EXPECT_EQ(page->GetList()->GetItemText(2, 1), "90");
    EXPECT_EQ(EditOf(page, CDlgOilResistance::IDC_THRESHOLD)->GetValue(), "9");

    // The point window: a point against the table's direction is refused.
    page->OpenAddWindow();
    Pump(50);
    // Scale 30 falls between 20 and 40, whose quantities are 50 and 90. A quantity of 100 would
    // rise above 90 and then drop again, so it is refused; 70 keeps the column rising and is
    // inserted as a row between them.
    EXPECT_FALSE(page->AddPoint("30", "100"));
    EXPECT_TRUE(page->AddPoint("30", "70"));
    ASSERT_EQ(page->GetList()->GetItemCount(), 4);
    ASSERT_TRUE(CaptureWindowPng(frame, SettingsShot("device_oil_resistance.png")));

    // The list's right-click menu: on a row edit, delete and clear; below
    // the rows clear alone (the store keeps the downloaded table).
    std::vector<int> offered;
    int answer = oil_table::kCommandDelete;
    // Answers the popup menu in place of a user and records what was offered. Both locals are
    // captured by reference, so changing answer later changes the next choice, and the responder
    // must be removed before they go out of scope.
    SetPopupMenuResponder([&](const std::vector<PopupMenuItem>& items) {
        offered.clear();
        for (const PopupMenuItem& item : items)
            offered.push_back(item.command);
        return answer;
    });
    wxRect row;
    // Row 1 is the point at scale 20. Once it is deleted, the point at 30 moves up into row 1,
    // which is what the text check below looks for.
    ASSERT_TRUE(page->GetList()->GetItemRect(1, row, LVIR_BOUNDS));
    OilRightClick(page->GetList(), wxPoint(row.x + 20, row.y + row.height / 2));
    ASSERT_TRUE(WaitUntil([&] { return page->GetList()->GetItemCount() == 3; }, 3000));
    EXPECT_EQ(offered, (std::vector<int>{33020, 33019, 33290}));
    EXPECT_EQ(page->GetList()->GetItemText(1, 0), "30");
    answer = oil_table::kCommandClear;
    // Five pixels above the bottom edge of the list, well below its three remaining rows, so the
    // click hits no item.
    OilRightClick(page->GetList(), wxPoint(row.x + 20, page->GetList()->GetClientSize().y - 5));
    ASSERT_TRUE(WaitUntil([&] { return page->GetList()->GetItemCount() == 0; }, 3000));
    EXPECT_EQ(offered, (std::vector<int>{33290}));
    SetPopupMenuResponder(nullptr);

    // A vehicle without a table starts from the defaults.
    page->SetVehicle(2);
    EXPECT_EQ(page->GetList()->GetItemCount(), 0);
    EXPECT_EQ(EditOf(page, CDlgOilResistance::IDC_THRESHOLD)->GetValue(), "2");
    // Going back reloads the three downloaded points, since the clear emptied the list but not the
    // store. Adding 30 again therefore gives a table of four points to upload.
    page->SetVehicle(1);
    ASSERT_TRUE(page->AddPoint("30", "70"));
    // The return value tells only that the upload was started. Its result arrives later as a
    // message, and the stored tables are read after that.
    EXPECT_EQ(page->Apply(), 1);
    ASSERT_TRUE(WaitUntil([&] { return !m_messages.texts.empty(); }, 20000));
    EXPECT_EQ(m_messages.texts[0], Text(39012));
    EXPECT_FALSE(page->IsUploading());
    EXPECT_STREQ(m_settings->OilTables().at("V1").szScales, "0,20,30,40");
    EXPECT_STREQ(m_settings->OilTables().at("V1").szQuantities, "0,50,70,90");

    // The upload closed the page's window.
    Pump(50);

    // In the work area's settings window the page fetches its tables when
    // it is first shown and takes vehicles picked in the device tree.
    // The root's links, as a main window makes them: the oil page among the pages.
    wiring::CSettingsLinks links;
    auto* host = new wxFrame(nullptr, wxID_ANY, "settings", wxDefaultPosition, wxSize(900, 560));
    // The pages are created with the window, but none of them has to be visible yet.
    auto* setup = new CDlgSystemSetup(host, CreateSystemSetupPages, [] {});
    host->Show();
    CDlgSystemSetMax* container = setup->GetContainer();
    const int index = container->FindPageByTemplate(settings_msg::kTemplateOil);
    ASSERT_GE(index, 0);
    auto* hosted = dynamic_cast<CDlgOilResistance*>(container->GetPage(index));
    ASSERT_NE(hosted, nullptr);
    // The page exists but its tab has not been opened, so no download may have begun.
    EXPECT_TRUE(hosted->GetStatusText().empty());
    EXPECT_FALSE(hosted->IsDownloaded());
    // A real click on the tab, because showing the page is what triggers the fetch. The request
    // counter below makes sure this happens once.
    ClickAt(container->GetStrip()->GetTabButton(index));
    ASSERT_TRUE(WaitUntil([&] { return hosted->IsDownloaded(); }, 20000));
    EXPECT_EQ(setup->GetOilQueryRequests(), 1);
    EXPECT_EQ(hosted->GetStatusText(), wxString(Text(60003)));
    // The message carries the handle found for vehicle 1, not the id itself. It is posted, so it
    // takes effect when the event loop next runs, and the test waits for the list to fill. Four
    // rows appear because the page fetched the table uploaded above, with the point at 30.
    ASSERT_TRUE(wnd::Post(setup->GetTargetId(), settings_msg::UM_SETUP_VEHICLE_PICK, 0,
                          COMMONMGRVEHI_FindDvsDeviceByID(1)));
    ASSERT_TRUE(WaitUntil([&] { return hosted->GetList()->GetItemCount() == 4; }, 3000));
    ASSERT_TRUE(CaptureWindowPng(host, SettingsShot("system_settings_oil_page.png")));
    host->Destroy();
    Pump(50);
}

TEST_F(DeviceSettingsWindowTest, SmallWindowsCheckAndAnswer)
{
    auto* gps = new CDlgDevGpsIntervalSet(nullptr);
    gps->Show();
    Pump(50);
    // One above the upper limit. The message must name the limit of 3600 itself.
    EditOf(gps, CDlgDevGpsIntervalSet::IDC_INTERVAL)->ChangeValue("3601");
    PressSettingsButton(gps, IDOK);
    ASSERT_EQ(m_messages.texts.size(), 1u);
    EXPECT_NE(m_messages.texts[0].find(L"3600"), std::wstring::npos);
    // Zero is a valid interval here, unlike the minutes in the next window, where it is refused.
    EditOf(gps, CDlgDevGpsIntervalSet::IDC_INTERVAL)->ChangeValue("0");
    PressSettingsButton(gps, IDOK);
    // The window was opened with Show and not as a modal loop, so its result is read from the
    // return code. The object stays alive after OK, until Destroy below.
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

    // Lives until the end of the test, past the last Pump that deletes the status window, because
    // that window is given its address.
    CUserTransparentHolder holder;
    auto* status = new CDlgDoDevStatus(nullptr);
    status->SetHolder(&holder);
    status->SetRequest(1, 1234);
    status->Show();
    // No button is pressed: showing the window is enough to send the request, and the answer comes
    // back as a message.
    ASSERT_TRUE(WaitUntil([&] { return m_messages.texts.size() == 4; }, 20000));
    EXPECT_EQ(m_messages.texts[3], Text(24007));
    ASSERT_EQ(m_settings->StateRequests().size(), 1u);
    EXPECT_EQ(m_settings->StateRequests()[0].deviceId, 1234);
    status->Destroy();
    holder.Close();
    Pump(20);
}

// ---- Motion detection

// The media library on the server of the test, for the channel snapshots.
class MotionMediaScope {
public:
    // A constructor cannot report a failed assertion to the test, so the result of the
    // initialization is kept for Ok, which the fixture asserts.
    explicit MotionMediaScope(int directoryPort)
    {
        m_ok = MEDIALINK_Initialize(0, 128, 2000, 2) == 0;
        MEDIALINK_SetDirSvr("127.0.0.1", directoryPort);
        MEDIALINK_SetSession("motion-window-test");
    }
    ~MotionMediaScope() { MEDIALINK_UnInitialize(); }
    bool Ok() const { return m_ok; }

private:
    bool m_ok = false;
};

// Adds the media library and a gate that decides when the picture arrives, so a test can choose
// whether the parameters or the picture come first.
class MotionWindowTest : public DeviceSettingsWindowTest {
protected:
    void SetUp() override
    {
        // A fatal assertion leaves only the function it stands in. Without this wrapper a failed
        // base SetUp would go on here and use an m_sim that may be null.
        ASSERT_NO_FATAL_FAILURE(DeviceSettingsWindowTest::SetUp());
        m_media = std::make_unique<MotionMediaScope>(m_sim->DirectoryPort());
        ASSERT_TRUE(m_media->Ok());
        GdiplusStartupImages(); // the picture's JPEG loader
    }
    void TearDown() override
    {
        // Opened first, so that a simulator thread still waiting for the gate is released before
        // the simulator is destroyed. The dialog is then deleted, with a Pump to complete it,
        // while the media library its snapshot uses is still up.
        m_pictureGate.Set();
        if (m_dialog)
            m_dialog->Destroy();
        Pump(30);
        m_media.reset();
        DeviceSettingsWindowTest::TearDown();
    }

    // The snapshot's picture waits until the test opens the gate.
    void HoldThePicture()
    {
        sim::MediaConnScript script;
        // Bounded, so a failed test never leaves the sim's thread waiting.
        script.beforeItem = [this] { m_pictureGate.Wait(20000); };
        // The script is queued for a media connection still to come, so this has to be called
        // before Open starts the snapshot.
        m_sim->Media().QueueConnScripts({script});
    }

    // Everything is set before Show, and the dialog takes over the snapshot. Channels count from 0
    // here, so channel 1 appears as CH2 in the title. Callers wrap this in
    // ASSERT_NO_FATAL_FAILURE, since an assertion failing inside does not stop them.
    void Open(int vehicleId, int channel)
    {
        auto snapshot = std::make_unique<CDownSnapshot>();
        snapshot->SetTarget(platform::Utf8ToWide(m_pictures.Path() + "/Pelquinbmp000001.jpg"));
        snapshot->SetChannel(vehicleId, channel);
        m_dialog = new CDlgDevChnMotionDetectConfig(nullptr);
        m_dialog->SetVehicleId(vehicleId);
        m_dialog->SetChannel(channel);
        m_dialog->SetLaunchParam(std::move(snapshot));
        m_dialog->Show();
        ASSERT_TRUE(WaitUntil([&] { return m_dialog->IsShownOnScreen(); }, 5000));
    }

    // The key under which the simulator stores motion settings for a vehicle. It is empty when the
    // vehicle has no main device.
    static std::string MainIdno(int vehicleId)
    {
        const long device = COMMONVEHICLE_GetDevInfo(COMMONMGRVEHI_FindDvsDeviceByID(vehicleId), VEHI_DEV_MAIN);
        return device ? COMMONDEV_GetDevIDNOForChar(device) : "";
    }

    // A real drag over the picture from the middle of one cell to the
    // middle of another (row, column, counted with the border).
    void DragCells(int fromRow, int fromColumn, int toRow, int toColumn)
    {
        CStPictureEx* picture = m_dialog->GetPicture();
        const wxSize size = picture->GetClientSize();
        const double cw = size.x / double(picture->GetGridColumns());
        const double ch = size.y / double(picture->GetGridRows());
        auto at = [&](int row, int column) {
            // The added half aims at the middle of the cell, away from the lines where rounding
            // could pick a neighbour. With 8 columns on a picture 800 wide, column 1 gives 1.5 *
            // 100 = 150.
            return picture->ClientToScreen(wxPoint(int((column + 0.5) * cw), int((row + 0.5) * ch)));
        };
        wxUIActionSimulator mouse;
        mouse.MouseMove(at(fromRow, fromColumn));
        Pump(30);
        mouse.MouseDown();
        Pump(30);
        const wxPoint from = at(fromRow, fromColumn);
        const wxPoint to = at(toRow, toColumn);
        // Moves in four steps with pauses, so the picture sees a drag and not a single jump.
        // Multiplying before dividing makes the last step land exactly on the target.
        for (int step = 1; step <= 4; ++step) {
            mouse.MouseMove(from + wxPoint((to.x - from.x) * step / 4, (to.y - from.y) * step / 4));
            Pump(20);
        }
        mouse.MouseUp();
        Pump(60);
    }

    wxString Status() const { return m_dialog->GetStatusText(); }
    // A real click, so unlike PressSettingsButton it has no effect on a disabled button.
    void PressOk() { ClickAt(m_dialog->FindWindow(IDOK)); }

    std::unique_ptr<MotionMediaScope> m_media;
    TempFolder m_pictures{"tarvenor-motion"};
    CManualEvent m_pictureGate;
    // Not owned in the C++ sense: the window is deleted through Destroy. A test that destroys it
    // early must set this back to null, or TearDown would destroy it a second time.
    CDlgDevChnMotionDetectConfig* m_dialog = nullptr;
};

TEST_F(MotionWindowTest, ParametersBeforeThePictureThenAnAreaDrawnAndSaved)
{
    // A vehicle the model does not have: no snapshot, so no strategy; OK,
    // clear and drawing do nothing.
    ASSERT_NO_FATAL_FAILURE(Open(99, 0));
    EXPECT_EQ(m_dialog->GetStrategy(), nullptr);
    EXPECT_EQ(Status(), wxString(Text(24009)));
    EXPECT_FALSE(m_dialog->FindWindow(IDOK)->IsEnabled());
    // Sent to the dialog itself, because the disabled button would swallow a click. This shows
    // that the handler also ignores OK when there is no strategy.
    wxCommandEvent ok(wxEVT_BUTTON, IDOK);
    m_dialog->GetEventHandler()->ProcessEvent(ok);
    m_dialog->ClearArea();
    m_dialog->UpdateRegionFromRect(GridCellRect{1, 1, 2, 2});
    EXPECT_EQ(m_dialog->IsRectangleMode(), 1);
    Pump(30);
    EXPECT_EQ(Status(), wxString(Text(24009)));
    EXPECT_TRUE(m_dialog->IsShown());
    m_dialog->Destroy();
    m_dialog = nullptr;
    Pump(30);

    HoldThePicture();
    ASSERT_NO_FATAL_FAILURE(Open(1, 1));
    EXPECT_EQ(m_dialog->GetTitle(), wxString(Text(67000) + L" - Bus 1 - CH2"));
    EXPECT_EQ(Status(), wxString(Text(67010)));
    EXPECT_FALSE(m_dialog->FindWindow(IDOK)->IsEnabled());
    // The picture is still held back, so the parameters are sure to come first. They alone must
    // not enable the inputs.
    ASSERT_TRUE(WaitUntil([&] { return m_dialog->GetState().ParamsLoaded(); }, 20000));
    EXPECT_EQ(Status(), wxString(Text(67014)));
    EXPECT_FALSE(m_dialog->FindWindow(CDlgDevChnMotionDetectConfig::IDC_ENABLE)->IsEnabled());
    EXPECT_EQ(m_dialog->IsRectangleMode(), 1);

    // The picture comes; half a second later the window is ready.
    m_pictureGate.Set();
    ASSERT_TRUE(WaitUntil([&] { return m_dialog->GetState().PictureShown(); }, 20000));
    EXPECT_TRUE(m_dialog->GetPicture()->HasPicture());
    EXPECT_TRUE(m_dialog->FindWindow(IDOK)->IsEnabled());
    EXPECT_TRUE(m_dialog->FindWindow(CDlgDevChnMotionDetectConfig::IDC_ENABLE)->IsEnabled());
    EXPECT_EQ(Status(), wxString());
    EXPECT_EQ(m_dialog->GetPicture()->GetPosition().y, 60);

    // Rows 2 .. 4 and columns 2 .. 5 of the 9 by 11 grid.
    DragCells(2, 2, 4, 5);
    ASSERT_TRUE(WaitUntil([&] { return m_dialog->GetPicture()->m_selected.lastRow == 4; }, 5000));
    EXPECT_EQ(m_dialog->GetPicture()->m_selected, (GridCellRange{2, 2, 4, 5}));
    dynamic_cast<wxChoice*>(m_dialog->FindWindow(CDlgDevChnMotionDetectConfig::IDC_ENABLE))->SetSelection(1);
    dynamic_cast<wxChoice*>(m_dialog->FindWindow(CDlgDevChnMotionDetectConfig::IDC_SENSITIVITY))->SetSelection(2);
    ASSERT_TRUE(CaptureWindowPng(m_dialog, SettingsShot("device_motion_detect.png")));

    PressOk();
    ASSERT_TRUE(WaitUntil([&] { return Status() == wxString(Text(67015)); }, 20000)) << Status();
    _tagMotionParam expected{};
    // The grid counts a border row, so the selected rows 2 to 4 are masks 1 to 3. Each holds four
    // set bits, 5 to 8, for the four selected columns: 0x1E0.
    expected.uiRowMask[1] = expected.uiRowMask[2] = expected.uiRowMask[3] = 0x1E0;
    expected.nEnable = 1;
    expected.nSensitivity = 2;
    // Compares the whole stored block byte by byte, so any field other than the three set above
    // must have been sent as zero.
    EXPECT_EQ(m_sim->Commands().Motion().Param(MainIdno(1), 1),
              std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&expected),
                                   reinterpret_cast<uint8_t*>(&expected) + sizeof expected));

    // The next press only gives up the answered write; the one after writes.
    dynamic_cast<wxChoice*>(m_dialog->FindWindow(CDlgDevChnMotionDetectConfig::IDC_SENSITIVITY))->SetSelection(1);
    PressOk();
    EXPECT_EQ(Status(), wxString(Text(67011)));
    // Reads the first byte of the field, which holds the whole value for numbers as small as 1 and
    // 2 in little-endian order. It is still 2 because this press wrote nothing.
    EXPECT_EQ(m_sim->Commands().Motion().Param(MainIdno(1), 1)[offsetof(_tagMotionParam, nSensitivity)], 2);
    PressOk();
    ASSERT_TRUE(WaitUntil([&] { return Status() == wxString(Text(67015)); }, 20000)) << Status();
    EXPECT_EQ(m_sim->Commands().Motion().Param(MainIdno(1), 1)[offsetof(_tagMotionParam, nSensitivity)], 1);
}

TEST_F(MotionWindowTest, CellGridDragsToggleCellsAndThePictureFirstLeavesItStuck)
{
    // A device of protocol 1 and factory type 2 keeps cells: 4 by 6 here.
    const long device = COMMONVEHICLE_GetDevInfo(COMMONMGRVEHI_FindDvsDeviceByID(2), VEHI_DEV_MAIN);
    // Both values must be set before the window opens, as they decide which strategy it uses. The
    // cast to CDectectMotionAuds below depends on that choice.
    COMMONDEV_SetProtocol(device, 1);
    COMMONDEV_SetFactoryType(device, 2);
    _tagMotionCellParam cells{};
    cells.uiRows = 4;
    cells.uiColumns = 6;
    std::vector<uint8_t> block(sizeof cells);
    std::memcpy(block.data(), &cells, sizeof cells);
    m_sim->Commands().Motion().PutCells(MainIdno(2), 0, block);

    HoldThePicture();
    ASSERT_NO_FATAL_FAILURE(Open(2, 0));
    ASSERT_TRUE(WaitUntil([&] { return m_dialog->GetState().ParamsLoaded(); }, 20000));
    EXPECT_EQ(m_dialog->IsRectangleMode(), 0);
    // The 4 by 6 cells plus one border row or column on each side: 6 rows and 8 columns.
    EXPECT_EQ(m_dialog->GetPicture()->GetGridRows(), 6);
    EXPECT_EQ(m_dialog->GetPicture()->GetGridColumns(), 8);
    m_pictureGate.Set();
    ASSERT_TRUE(WaitUntil([&] { return m_dialog->FindWindow(IDOK)->IsEnabled(); }, 20000));

    // Rows 1 .. 2, columns 1 .. 3: cells 0, 1, 2, 6, 7 and 8 of the bitmap;
    // a second drag over row 1 alone turns its three back off.
    DragCells(1, 1, 2, 3);
    auto* strategy = dynamic_cast<CDectectMotionAuds*>(m_dialog->GetStrategy());
    ASSERT_NE(strategy, nullptr);
    // A cell's bit is (row - 1) * 6 + (column - 1). Cells 0, 1, 2, 6 and 7 fill byte 0 as 0x07 +
    // 0xC0 = 0xC7, and cell 8 is the lowest bit of byte 1.
    ASSERT_TRUE(WaitUntil([&] { return strategy->GetCells().ucCells[0] == 0xC7; }, 5000));
    EXPECT_EQ(strategy->GetCells().ucCells[1], 0x01);
    ASSERT_TRUE(CaptureWindowPng(m_dialog, SettingsShot("device_motion_detect_cells.png")));
    DragCells(1, 1, 1, 3);
    // The second drag clears bits 0 to 2 and leaves row 2 alone: 0xC7 becomes 0xC0, and byte 1
    // stays 0x01.
    ASSERT_TRUE(WaitUntil([&] { return strategy->GetCells().ucCells[0] == 0xC0; }, 5000));
    PressOk();
    ASSERT_TRUE(WaitUntil([&] { return Status() == wxString(Text(67015)); }, 20000)) << Status();
    const std::vector<uint8_t> stored = m_sim->Commands().Motion().Cells(MainIdno(2), 0);
    ASSERT_EQ(stored.size(), sizeof(_tagMotionCellParam));
    EXPECT_EQ(stored[0], 0xC0);
    EXPECT_EQ(stored[1], 0x01);

    // Clear empties the area the strategy keeps.
    ClickAt(m_dialog->FindWindow(CDlgDevChnMotionDetectConfig::IDC_CLEAR));
    EXPECT_EQ(strategy->GetCells().ucCells[0], 0);
    m_dialog->Destroy();
    m_dialog = nullptr;
    Pump(30);

    // Now the parameters come late: the picture is placed first and the
    // window stays with its inputs disabled after they arrived.
    sim::CommandAnswer late;
    late.delay = std::chrono::milliseconds(4000);
    // Wraps the simulator's usual motion handler, so the content of the answer is the normal one
    // and only its timing changes. Four seconds leave the picture time to arrive first.
    m_sim->Commands().SetProvider(2, 46, [this, late](const _tagNetHead& head, const std::vector<uint8_t>& payload, int) {
        sim::CommandAnswer answer = m_sim->Commands().Motion().Serve(head, payload).value_or(sim::CommandAnswer());
        answer.delay = late.delay;
        return answer;
    });
    m_pictureGate.Set();
    ASSERT_NO_FATAL_FAILURE(Open(2, 0));
    ASSERT_TRUE(WaitUntil([&] { return m_dialog->GetState().PictureShown(); }, 20000));
    EXPECT_EQ(Status(), wxString(Text(67017)));
    EXPECT_FALSE(m_dialog->FindWindow(IDOK)->IsEnabled());
    ASSERT_TRUE(WaitUntil([&] { return m_dialog->GetState().ParamsLoaded(); }, 20000));
    EXPECT_EQ(Status(), wxString(Text(67017)));
    EXPECT_FALSE(m_dialog->FindWindow(IDOK)->IsEnabled());
    EXPECT_FALSE(m_dialog->FindWindow(CDlgDevChnMotionDetectConfig::IDC_ENABLE)->IsEnabled());
    // The provider captures the fixture, so it is removed before the fixture is torn down.
    m_sim->Commands().SetProvider(2, 46, nullptr);
}

} // namespace
