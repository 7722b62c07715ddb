// The dispatch command window and the device information window as real
// windows over the loopback server's fleet: dispatch rows filled by a caller
// and by drops, a row unchecked by a click, a text typed and sent with
// Enter in both modes with each answer on its own row; the information
// window switched to another device before its answer shows that device.
// Screenshots of both.
#include "base/module_path.h"
#include "controls/base/language.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/settings/ui_manager.h"
#include "platform/code_page.h"
#include "tarvenor/devices/send/dlg_send_cmd.h"
#include "tarvenor/devices/status/dev_status_record.h"
#include "tarvenor/devices/status/dlg_dev_info.h"
#include "tarvenor/devices/status/dlg_dev_status.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/tick_clock.h"
#include "tarvenor/tests/device_tree_env.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "testsupport/fleet_block.h"
#include "testsupport/sim_fleet_model.h"
#include "tools/platform-sim/command_peer.h"
#include "tools/platform-sim/device_status.h"
#include "tools/platform-sim/directory_server.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>

namespace dev_admin_window_test {

// A scripted answer: a result, after a delay.
sim::CommandAnswer AnswerWith(int result, std::chrono::milliseconds delay = std::chrono::milliseconds(0))
{
    sim::CommandAnswer answer;
    // The cast keeps the low eight bits, so a result has to lie in 0 to 255: 256 would be sent as
    // 0, the value the tests use for success.
    answer.result = static_cast<uint8_t>(result);
    answer.delay = delay;
    return answer;
}

using window_test::Pump;
using window_test::WaitUntil;

// Fixture that gives each test its own simulated server with three vehicles, a client library
// logged in to it and a shown frame to parent the window under test. Tests script answers through
// sim.Commands(), drive the window with real input, then compare its rows or fields with the
// simulator's own fleet.
class DevAdminWindowTest : public ::testing::Test {
protected:
    DevAdminWindowTest() : sim(sim::SimOptions{.vehicles = 3}) {}

    // The order matters: the server has to run before the login, and sim_model::Load takes the
    // same sim fleet that Device() and VehicleId() read, so ids used by a test match what the
    // windows know. A fatal failure here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        device_tree_env::StartSession(L"devadminwindow");
        CLanguage::GetInstance()->SetLanguageFile(
            std::filesystem::path(login_test_env::SourceRoot() + "/dist/Language/english").wstring());
        messages.emplace();
        SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        test_fleet::Clear();
        ASSERT_TRUE(sim.Start());
        login_test_env::StartServerLibrary();
        // A fatal assertion inside a helper returns only from that helper. The wrapper makes SetUp
        // stop as well, so no test body runs without a login.
        ASSERT_NO_FATAL_FAILURE(login_test_env::LogInServerLibrary(sim, codes, 2));
        ASSERT_TRUE(sim_model::Load(sim.GetFleet()));
        frame = new wxFrame(nullptr, wxID_ANY, "device administration", wxPoint(20, 20), wxSize(300, 200));
        frame->Show();
    }

    // Runs even when SetUp stopped halfway, which is why frame is tested for null before use.
    void TearDown() override
    {
        messages.reset();
        if (frame)
            frame->Destroy();
        // Destroying a top-level wx window only queues its deletion. Pumping events lets the
        // deletion happen, and the child windows with it, while the theme and the library link are
        // still in place.
        Pump(20);
        SVRLINK_RegLoginMsg(nullptr, nullptr);
        SVRLINK_LogoutDirSvr();
        test_fleet::Clear();
        SetActiveTheme(nullptr);
    }

    // Expected texts are looked up by id in the loaded language file, so the checks follow that
    // file instead of repeating its wording.
    static std::wstring Text(int id) { return CLanguage::GetInstance()->GetString(id); }
    static std::string Shot(const char* name)
    {
        std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
        // The name is appended without a separator, so ScreenshotFolder() has to end in one.
        return gallery_checks::ScreenshotFolder() + name;
    }
    const sim::FleetDevice& Device(size_t i) { return sim.GetFleet().AllDevices().at(i); }
    // Device(i).vehicle is an index into Vehicles(), not an id. Keep the three identities apart:
    // the dispatch and status windows take the vehicle id, the information window takes
    // Device(i).id, and scripted answers are keyed by the text Device(i).deviceId.
    int VehicleId(size_t i) { return sim.GetFleet().Vehicles().at(Device(i).vehicle).id; }

    // The dispatch records the server received since the last call.
    std::vector<std::pair<std::string, _tagDispatchCommand>> TakeDispatches()
    {
        std::vector<std::pair<std::string, _tagDispatchCommand>> out;
        for (const sim::RequestRecord& r : sim.Directory().Requests()) {
            // Only type 2, command 34 with a payload of exactly a 32-byte head plus one record
            // counts, the same pair the scripted dispatch answers use. Other traffic, or a record
            // whose size has changed, is passed over, so a layout mismatch shows up as too few
            // dispatches.
            if (r.type != 2 || r.command != 34 || r.payload.size() != 32 + sizeof(_tagDispatchCommand))
                continue;
            _tagDispatchCommand record;
            // Copied out because the bytes at offset 32 carry no alignment guarantee for the
            // record type.
            std::memcpy(&record, r.payload.data() + 32, sizeof record);
            // The device id is read up to its first zero byte, so the 32-byte head has to contain
            // one.
            out.emplace_back(std::string(reinterpret_cast<const char*>(r.payload.data())), record);
        }
        // This drops the other recorded requests too, not just the dispatches returned.
        sim.Directory().ClearRequests();
        return out;
    }

    // Members outlive TearDown, so the server is still there when the library logs out.
    sim::PlatformSim sim;
    test_support::LoginCodes codes;
    std::optional<login_test_env::RecordedMessages> messages;
    wxFrame* frame = nullptr;
};

TEST_F(DevAdminWindowTest, DispatchRowsAreSentInBothModesAndEachAnswerMarksItsOwnRow)
{
    auto* dlg = new CDlgSendCMD(frame);
    // A caller's list: every vehicle, ticked; a drop adds nothing already listed.
    std::vector<mapcontainer::SendCmdTarget> targets(2);
    for (size_t i = 0; i < 2; ++i) {
        targets[i].vehicleId = VehicleId(i);
        // Yields "Bus A" for i = 0 and "Bus B" for i = 1. The copy below brings no terminator, so
        // the end of the name relies on the rest of the array being zero already.
        const std::u16string name = u"Bus " + std::u16string(1, static_cast<char16_t>(u'A' + i));
        std::copy(name.begin(), name.end(), targets[i].name);
    }
    dlg->SetTargetPosition(113250000, 22500000);
    dlg->FillDeviceList(targets);
    // A drop is two 32-bit integers, a kind and an id; 3 is the kind that goes with a vehicle id.
    // The list starts with two rows, the listed vehicle adds none, and the new one dropped twice
    // adds one, giving three.
    const int32_t dropSame[2] = {3, VehicleId(0)};
    const int32_t dropNew[2] = {3, VehicleId(2)};
    dlg->DropBytes(dropSame, sizeof dropSame);
    dlg->DropBytes(dropNew, sizeof dropNew);
    dlg->DropBytes(dropNew, sizeof dropNew);
    // Fatal on purpose, since the lines below index rows up to 2.
    ASSERT_EQ(dlg->Rows().Size(), 3u);
    EXPECT_EQ(dlg->CellText(0, 0), L"Bus A");
    EXPECT_TRUE(dlg->Rows().Rows()[0].checked);
    EXPECT_FALSE(dlg->Rows().Rows()[2].checked) << "a dropped vehicle comes unchecked";
    dlg->CentreAndShow();
    Pump(100);

    // A real click on the third row's first column ticks it.
    wxRect rect;
    ASSERT_TRUE(dlg->TargetList()->GetItemRect(2, rect, LVIR_BOUNDS));
    window_test::ClickAt(dlg->TargetList(), wxPoint(rect.x + 20, rect.y + rect.height / 2));
    ASSERT_TRUE(WaitUntil([&] { return dlg->Rows().Rows()[2].checked; }, 5000));

    // Mode 0: three requests, three GUIDs; the second device refuses.
    sim.Commands().SetDeviceAnswer(2, 34, Device(1).deviceId, AnswerWith(1));
    // Forgets earlier requests so that the count of three taken below covers this send alone.
    sim.Directory().ClearRequests();
    ASSERT_NO_FATAL_FAILURE(login_test_env::TypeInto(dlg->InputCtrl(), "go to gate 3"));
    window_test::PressKeys(dlg->InputCtrl(), {WXK_RETURN});
    // The answers arrive independently, so the wait covers the three rows together; waiting for
    // one would let the checks below run while another row is still pending.
    ASSERT_TRUE(WaitUntil([&] { return dlg->Rows().Rows()[2].statusId == dispatch::kTextSucceeded &&
                                       dlg->Rows().Rows()[1].statusId == dispatch::kTextFailed &&
                                       dlg->Rows().Rows()[0].statusId == dispatch::kTextSucceeded; },
                          20000));
    EXPECT_EQ(dlg->CellText(1, 1), wxString(Text(dispatch::kTextFailed)));
    EXPECT_TRUE(dlg->InputCtrl()->GetValue().empty());
    EXPECT_NE(dlg->LogCtrl()->GetValue().Find(L"go to gate 3"), wxNOT_FOUND);
    EXPECT_TRUE(dlg->SendButton()->IsEnabled());
    auto sent = TakeDispatches();
    ASSERT_EQ(sent.size(), 3u);
    // A set drops duplicates, so a size of 3 after three inserts proves that the ids differ.
    std::set<std::string> ids;
    for (const auto& [idno, record] : sent) {
        ids.insert(dispatch::DispatchIdOf(record));
        EXPECT_EQ(dispatch::DispatchIdOf(record).size(), 32u);
        EXPECT_EQ(record.nLongitude, 113250000);
        EXPECT_EQ(record.nLatitude, 22500000);
        EXPECT_STREQ(record.szText, "go to gate 3");
    }
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_TRUE(CaptureWindowPng(dlg, Shot("dispatch_command.png")));

    // Mode 1: one alarm id for all; now the first device refuses and each
    // answer still marks its own row.
    sim.Commands().ClearScripts();
    // Moving the refusal from the second device to the first forces rows 0 and 1 to swap results,
    // so statuses left from the first send cannot satisfy the wait below. With one id shared by
    // the three requests, that id cannot tell the answers apart.
    sim.Commands().SetDeviceAnswer(2, 34, Device(0).deviceId, AnswerWith(1));
    dlg->SetMode(dispatch::kModeAlarm);
    dlg->SetRelatedAlarm("ALARM-0042");
    ASSERT_NO_FATAL_FAILURE(login_test_env::TypeInto(dlg->InputCtrl(), "alarm here"));
    window_test::ClickAt(dlg->SendButton());
    ASSERT_TRUE(WaitUntil([&] { return dlg->Rows().Rows()[0].statusId == dispatch::kTextFailed &&
                                       dlg->Rows().Rows()[1].statusId == dispatch::kTextSucceeded &&
                                       dlg->Rows().Rows()[2].statusId == dispatch::kTextSucceeded; },
                          20000));
    sent = TakeDispatches();
    ASSERT_EQ(sent.size(), 3u);
    for (const auto& [idno, record] : sent)
        EXPECT_EQ(dispatch::DispatchIdOf(record), "ALARM-0042");

    // The edit keeps at most 255 characters.
    dlg->InputCtrl()->SetValue(wxString(256, L'x'));
    // 256 is the first length over the limit, so exactly one character is lost.
    EXPECT_EQ(dlg->InputCtrl()->GetValue().length(), 255u);
    dlg->InputCtrl()->Clear();

    // Cancel empties the rows and hides the window, the log stays.
    window_test::ClickAt(dlg->CloseButton());
    EXPECT_TRUE(WaitUntil([&] { return !dlg->IsShown(); }, 5000));
    EXPECT_EQ(dlg->Rows().Size(), 0u);
    EXPECT_NE(dlg->LogCtrl()->GetValue().Find(L"alarm here"), wxNOT_FOUND);
}

TEST_F(DevAdminWindowTest, ARequestTheLibraryRefusesMarksItsRowFailedAndLeavesTheWindowUsable)
{
    auto* dlg = new CDlgSendCMD(frame);
    std::vector<mapcontainer::SendCmdTarget> targets(1);
    targets[0].vehicleId = VehicleId(0);
    dlg->FillDeviceList(targets);
    dlg->CentreAndShow();
    Pump(100);
    // Logging out after the window is filled leaves a ticked row to send but no link to send it
    // over. The row must then fail without a server answer.
    SVRLINK_LogoutDirSvr();

    ASSERT_NO_FATAL_FAILURE(login_test_env::TypeInto(dlg->InputCtrl(), "no link"));
    window_test::ClickAt(dlg->SendButton());
    // Waits for any result, 0 meaning none yet, and checks which one afterwards, so a wrong status
    // is reported by value and not as a timeout.
    ASSERT_TRUE(WaitUntil([&] { return dlg->Rows().Rows()[0].statusId != 0; }, 5000));
    EXPECT_EQ(dlg->Rows().Rows()[0].statusId, dispatch::kTextFailed);
    EXPECT_EQ(dlg->CellText(0, 1), wxString(Text(dispatch::kTextFailed)));
    EXPECT_TRUE(dlg->SendButton()->IsEnabled());
    EXPECT_TRUE(dlg->CloseButton()->IsEnabled());
    EXPECT_TRUE(dlg->TargetList()->IsEnabled());
}

TEST_F(DevAdminWindowTest, TheInformationWindowSwitchedBeforeItsAnswerShowsTheOtherDevice)
{
    auto* dlg = new CDlgDevInfo(frame);
    dlg->Show();
    Pump(50);
    // The first device answers late; the second at once.
    sim.Commands().SetDeviceAnswer(2, 11, Device(0).deviceId,
                                   AnswerWith(0, std::chrono::milliseconds(1500)));
    dlg->ShowDevice(Device(0).id);
    EXPECT_EQ(dlg->DeviceIdno(), Device(0).deviceId);
    // Read straight after ShowDevice, with no events pumped and the answer held back 1500 ms, so
    // this is the waiting text. The line later shows text 39804 after a success and starts with
    // 39805 after a refusal.
    EXPECT_EQ(dlg->FieldText(CDlgDevInfo::IDC_STATUS_LINE), wxString(Text(39803)));
    dlg->ShowDevice(Device(2).id);
    ASSERT_TRUE(WaitUntil([&] { return dlg->AnswersTaken() == 1; }, 20000));
    // The late answer for the first device arrives and is dropped.
    ASSERT_TRUE(WaitUntil([&] { return dlg->AnswersDropped() == 1; }, 20000));
    // The dropped answer must not be counted as taken as well; the field checks below then show
    // that it overwrote nothing.
    EXPECT_EQ(dlg->AnswersTaken(), 1);

    // Expected values are computed from the simulator's status for Device(2), so fields filled
    // from the first device's answer would be caught where the two differ.
    const _tagDevStatusInfo expected = sim::DemoDeviceStatus(Device(2));
    EXPECT_EQ(dlg->FieldText(1134), wxString::FromUTF8(Device(2).deviceId));
    EXPECT_EQ(dlg->FieldText(CDlgDevInfo::IDC_STATUS_LINE), wxString(Text(39804)));
    EXPECT_EQ(dlg->FieldText(CDlgDevInfo::IDC_VERSION), wxString::FromUTF8(dev_status::FieldText(expected.szVersion)));
    EXPECT_EQ(dlg->FieldText(1001), wxString::FromUTF8(dev_status::WirelessTypeText(expected.nWirelessType)));
    EXPECT_EQ(dlg->FieldText(1166), wxString::Format(L"%d", expected.cChannelCount));
    const auto disks = dev_status::DiskRows(expected);
    ASSERT_EQ(dlg->DiskList()->GetItemCount(), static_cast<int>(disks.size()));
    EXPECT_EQ(dlg->DiskList()->GetItemText(0, 1), wxString::FromUTF8(disks[0].total));
    ASSERT_EQ(dlg->ChannelList()->GetItemCount(), Device(2).channels);
    EXPECT_EQ(dlg->ChannelList()->GetItemText(0, 1), wxString(Text(39820)));

    // A refusal shows its error and leaves the fields cleared.
    sim.Commands().SetDeviceAnswer(2, 11, Device(2).deviceId, AnswerWith(1));
    // F5 asks again for the device on show. A refusal counts as a taken answer, so the counter
    // goes from 1 to 2.
    window_test::PressKeys(dlg, {WXK_F5});
    ASSERT_TRUE(WaitUntil([&] { return dlg->AnswersTaken() == 2; }, 20000));
    EXPECT_TRUE(dlg->FieldText(CDlgDevInfo::IDC_STATUS_LINE).StartsWith(Text(39805)));
    EXPECT_TRUE(dlg->FieldText(CDlgDevInfo::IDC_VERSION).empty());
    EXPECT_EQ(dlg->DiskList()->GetItemCount(), 0);

    sim.Commands().ClearScripts();
    dlg->RefreshDevice();
    ASSERT_TRUE(WaitUntil([&] { return dlg->AnswersTaken() == 3; }, 20000));
    EXPECT_TRUE(CaptureWindowPng(dlg, Shot("device_information.png")));
}

TEST_F(DevAdminWindowTest, TheStatusPageShowsTheVehicleRowsBySettingAndRedrawsOnItsInterval)
{
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    settings->WriteIniInt(INI_ID_IS_SHOW_PLATFORM, 0);
    settings->WriteIniStr(INI_ID_PLATFORM_NAME, L"North depot");
    settings->WriteIniInt(INI_ID_GPS_UPDATE_TIME, 5000);
    CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(0);
    // The page shows values only while the operator's functions allow the
    // status page; the switches are process-wide, so earlier suites may have
    // left others.
    CLayoutMgr* layout = CStaticObject<CLayoutMgr>::GetInstance();
    _tagClientFunction* current = nullptr;
    layout->GetClientFunction(&current);
    // Copied by value before the switches change, so the saved state does not depend on what the
    // pointer refers to later.
    const _tagClientFunction saved = *current;
    _tagClientFunction functions{};
    std::memset(functions.bySwitch, 1, sizeof functions.bySwitch);
    layout->SetClientFunction(&functions);
    // A failing ASSERT returns from the test body at once; restoring in a destructor puts the
    // switches back on that path too.
    struct RestoreSwitches {
        CLayoutMgr* layout;
        _tagClientFunction saved;
        ~RestoreSwitches() { layout->SetClientFunction(&saved); }
    } restore{layout, saved};
    // Time now stands at 100000 and moves only through Advance, so the interval checks below do
    // not depend on how fast the test runs.
    platform::ScopedManualTicks ticks(100000);
    frame->SetSize(320, 360);
    auto* page = new CDlgDevStatus(frame, [](int) {});
    page->SetSize(frame->GetClientSize());
    page->Show();
    Pump(50);
    EXPECT_EQ(page->CellText(0, 1), wxString()) << "no vehicle yet";

    const int vehicle = VehicleId(0);
    page->ShowDevice(vehicle, 3);
    page->ShowDevice(1, 2); // a group leaves the vehicle on show
    EXPECT_EQ(page->VehicleId(), vehicle);
    ASSERT_EQ(page->List()->GetItemCount(), 9);
    EXPECT_EQ(page->CellText(0, 0), wxString(Text(69101)));
    EXPECT_FALSE(page->CellText(0, 1).empty());
    EXPECT_EQ(page->CellText(1, 1), wxString::FromUTF8(Device(0).deviceId));
    EXPECT_EQ(page->CellText(3, 0), wxString(Text(21006)));
    EXPECT_EQ(page->CellText(8, 0), wxString(Text(10084)));

    // Setting 144: ten rows, no group row, the platform name shown.
    settings->WriteIniInt(INI_ID_IS_SHOW_PLATFORM, 1);
    page->RefreshRowCount();
    ASSERT_EQ(page->List()->GetItemCount(), 10);
    EXPECT_EQ(page->CellText(3, 0), wxString(Text(27035)));
    EXPECT_EQ(page->CellText(8, 1), wxString(L"North depot"));

    // Redrawn once more than 5000 ms have passed, on the tick clock.
    page->OnRedrawTick();
    EXPECT_EQ(page->Redraws(), 0);
    // The clock reaches 105001, and 5001 ms is just over the 5000 ms interval, so the next tick
    // redraws. The tick after it finds no time passed since that redraw and leaves the count at 1.
    ticks.Advance(5001);
    page->OnRedrawTick();
    EXPECT_EQ(page->Redraws(), 1);
    page->OnRedrawTick();
    EXPECT_EQ(page->Redraws(), 1);
    settings->WriteIniInt(INI_ID_GPS_UPDATE_TIME, 0);
    // 60000 ms exceeds an interval of 0, so a plain comparison would redraw here; 0 has to be
    // handled as its own case.
    ticks.Advance(60000);
    page->OnRedrawTick();
    EXPECT_EQ(page->Redraws(), 1) << "0 stops the redraw";
    Pump(50);
    EXPECT_TRUE(CaptureWindowPng(page, Shot("device_status.png")));
    settings->WriteIniInt(INI_ID_IS_SHOW_PLATFORM, 0);
}

} // namespace dev_admin_window_test
