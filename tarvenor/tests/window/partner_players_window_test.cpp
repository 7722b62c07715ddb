// The partner player windows as real windows over fake hosted controls: the
// Varnok window does not restart the same key, the Quillet window connects
// and plays once the control says it is connected, the Brenmar window opens
// channels into its split and answers its buttons and its controls' events.
#include "libdeskbase/settings/svr_ver.h"
#include "controls/dialogs/window_capture.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/skin/cx_text_button.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/tests/fleet_fixture.h"
#include "tarvenor/tests/partner_control_fake.h"
#include "tarvenor/video/partners/dlg_brenmar_ocx.h"
#include "tarvenor/video/partners/dlg_quillet_ocx.h"
#include "tarvenor/video/partners/dlg_varnok_ocx.h"
#include "tarvenor/video/partners/partner_classes.h"
#include "testsupport/fleet_block.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/stattext.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace partner_players_window_test {

using control_host::DispatchArgs;
using partner_fake::Call;
using window_test::WaitUntil;
namespace classes = partner_classes;

// Vehicles: 1 "Bus 7" with 6 channels, 2 "Van" with 12, 3 "Cart" without a SIM.
bool LoadPartnerFleet()
{
    // The block is built first and the SIM texts are patched into it afterwards, because the fleet
    // entries pushed here carry no SIM. The last number of each entry is the channel count that
    // the split and layout tests rely on.
    test_fleet::Fleet fleet;
    fleet.groups.push_back({1, "Fleet", 0});
    fleet.vehicles.push_back({1, "Bus 7", 1, 1, 6});
    fleet.vehicles.push_back({2, "Van", 1, 1, 12});
    fleet.vehicles.push_back({3, "Cart", 1, 1, 4});
    std::vector<uint8_t> block = test_fleet::MakeBlock(fleet);
    const char* sims[] = {"13900000001", "13900000002", ""};
    // Vehicle records follow the list head and one group record. The offset fits this fleet of
    // exactly one group; a second group would shift the records by another
    // sizeof(_tagGPSDEVGroup), and the SIMs would land in the wrong bytes.
    const size_t vehicles = kDeviceListHeadSize + sizeof(_tagGPSDEVGroup);
    for (size_t i = 0; i < 3; ++i) {
        _tagGPSDevInfo vehicle{};
        // Each record is copied out, changed and copied back. The block is a plain byte vector, so
        // a pointer cast to the struct could be misaligned.
        std::memcpy(&vehicle, block.data() + vehicles + i * sizeof vehicle, sizeof vehicle);
        test_fleet::PutText(vehicle.szSIM, sims[i]);
        std::memcpy(block.data() + vehicles + i * sizeof vehicle, &vehicle, sizeof vehicle);
    }
    deskbase::FleetLoad load;
    // A block that cannot be built returns before UpdateManagers, and the assertion in SetUp then
    // keeps the test body from running without its vehicles.
    if (!load.Build(block.data(), block.size()))
        return false;
    load.UpdateManagers();
    return true;
}

// The fixture lends its own members to process-wide hooks: the control provider and the message
// responder both reach into this object. TearDown has to take them back before the object goes, or
// a later test would call into freed memory.
class PartnerPlayersWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fleet_test::EnsureEnvironment();
        // Names as a generation-6 server gives them, whatever an earlier test logged in to.
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
        ASSERT_TRUE(LoadPartnerFleet());
        // The dialogs create their controls while they are constructed, so the provider has to be
        // in place before a test makes one.
        control_host::SetControlProvider(&m_provider);
        // Message texts are recorded and answered with 1 at once, so a test can compare them and
        // no box waits for a user.
        SetMsgTipResponder([this](const std::wstring& text, const std::wstring&, int) {
            m_tips.push_back(text);
            return 1;
        });
        m_frame = new wxFrame(nullptr, wxID_ANY, "partners", wxPoint(10, 10), wxSize(300, 200));
        m_frame->Show();
    }
    void TearDown() override
    {
        // Google Test calls TearDown even when an assertion in SetUp failed, and then the frame
        // may not exist yet.
        if (m_frame)
            m_frame->Destroy();
        // Destroy on a top-level window only schedules its deletion. Pumping lets the frame and
        // its children go while the provider and the responder are still installed.
        window_test::Pump(20);
        control_host::SetControlProvider(nullptr);
        SetMsgTipResponder({});
        test_fleet::Clear();
    }
    static long Vehicle(int id) { return test_fleet::FindVehicle(id); }
    static CConfigPelquinINI& Settings() { return *CStaticObject<CConfigPelquinINI>::GetInstance(); }

    partner_fake::FakeProvider m_provider;
    std::vector<std::wstring> m_tips;
    wxFrame* m_frame = nullptr;
};

TEST_F(PartnerPlayersWindowTest, OnlyAProviderWithTheComponentMakesAControlInARealParent)
{
    const ComClassId varnok = classes::kVarnokClass;
    ASSERT_NE(control_host::CreateControl(varnok, m_frame, 1, wxRect(0, 0, 10, 10)), nullptr)
        << "the test provider makes the control in this parent";
    // A null provider brings back the built-in one, so the same call with the same parent now
    // yields null instead of a control.
    control_host::SetControlProvider(nullptr);
    EXPECT_EQ(control_host::CreateControl(varnok, m_frame, 1, wxRect(0, 0, 10, 10)), nullptr)
        << "the built-in provider has no components";
}

// ---------------------------------------------------------------- Varnok

TEST_F(PartnerPlayersWindowTest, VarnokStartsFourChannelsOnceAndStopsForAnotherKey)
{
    auto* dlg = new CDlgVarnokOCX(m_frame);
    ASSERT_TRUE(dlg->IsLoaded());
    // One file registration serves the four controls, which share one class.
    ASSERT_EQ(m_provider.registered.size(), 1u);
    EXPECT_NE(m_provider.registered[0].first.find(L"plugin/video/varnokocx/ViewControl.ocx"), std::wstring::npos);
    const auto views = m_provider.Of(classes::kVarnokClass);
    ASSERT_EQ(views.size(), 4u);
    const std::wstring server = Settings().ReadIniStr(INI_ID_VARNOKOCX_SERVER_IP);
    // The expected port is narrowed to 16 bits because the control takes it as int16_t; the
    // Quillet test further down expects its port as int32_t.
    const auto port = static_cast<int16_t>(Settings().ReadIniInt(INI_ID_VARNOKOCX_PORT));

    dlg->PlayVehicle(L"Bus 7", L"13900000001");
    // The repeated call with the same SIM must leave no trace. Each log below still reads 8, 10,
    // 1; a restart would have appended 2, 9, 8, 10, 1.
    dlg->PlayVehicle(L"Bus 7", L"13900000001");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(views[i]->id, wxID_ANY) << "33350 is beyond the toolkit's ids";
        ASSERT_EQ(views[i]->DispatchIds(), (std::vector<int>{8, 10, 1})) << "control " << i;
        // Channel numbers handed to the control start at 1, so the control at index 2 is given
        // channel 3. The SIM identifies the vehicle here, and its name goes into the title alone.
        EXPECT_EQ(views[i]->calls[0].args,
                  (DispatchArgs{server, port, static_cast<int16_t>(i + 1), std::wstring(L"13900000001"),
                                std::wstring(), std::wstring()}));
    }
    EXPECT_EQ(dlg->GetTitle(), L"Varnok视频 - Bus 7");

    dlg->PlayVehicle(L"Van", L"13900000002");
    // The log was not cleared, so it holds the first start (8, 10, 1), the stop (2, 9) and the
    // start for the new SIM (8, 10, 1). The stop has to come before the new start.
    EXPECT_EQ(views[3]->DispatchIds(), (std::vector<int>{8, 10, 1, 2, 9, 8, 10, 1}));
    EXPECT_EQ(dlg->GetKey(), L"13900000002");

    // The quarters of the client area below the band.
    dlg->Show();
    dlg->SetSize(wxSize(640, 520));
    // The rectangles meet at 320 and 260, half of 640 and 520. The last control covers x 320 to
    // 638 and y 260 to 518; the first covers x 1 to 319 and y 32 to 259, shorter because the band
    // lies above it. The wait allows for a resize that arrives later.
    ASSERT_TRUE(WaitUntil([&] { return views[3]->window->GetRect() == wxRect(320, 260, 319, 259); }, 5000));
    EXPECT_EQ(views[0]->window->GetRect(), wxRect(1, 32, 319, 228));
    dlg->Destroy();
    // The test shares ownership of the call logs, so they can still be read after the windows are
    // gone. Reading before alive turns false could miss the final stop calls.
    ASSERT_TRUE(WaitUntil([&] { return !views[0]->alive; }, 5000));
    EXPECT_EQ(views[0]->DispatchIds().back(), 9) << "destruction stops the playing controls";
}

TEST_F(PartnerPlayersWindowTest, VarnokWithoutItsControlSaysSoAndPlaysNothing)
{
    control_host::SetControlProvider(nullptr);
    auto* dlg = new CDlgVarnokOCX(m_frame);
    EXPECT_FALSE(dlg->IsLoaded());
    EXPECT_EQ(dlg->GetTitle(), L"Varnok视频 - 加载视频插件失败.");
    // Without its controls the dialog has to refuse the call before it stores anything: the key
    // stays empty and the failure title is not replaced by the vehicle name.
    dlg->PlayVehicle(L"Bus 7", L"13900000001");
    EXPECT_EQ(dlg->GetKey(), L"");
    EXPECT_EQ(dlg->GetTitle(), L"Varnok视频 - 加载视频插件失败.");
    dlg->Destroy();
}

// ---------------------------------------------------------------- Quillet

TEST_F(PartnerPlayersWindowTest, QuilletConnectsThenPlaysEightOfTwelveChannelsInLayoutNine)
{
    m_provider.Serve(L"QuilletOcx.ocx", classes::kQuilletClass);
    // Play calls are answered with 0, and the run below ends without a message. The answer is set
    // before the dialog exists, so it already holds for the first play.
    m_provider.results[CDlgQuilletOCX::kDispPlay] = int32_t{0};
    auto* dlg = new CDlgQuilletOCX(m_frame);
    // The component files in order, the control last.
    ASSERT_EQ(m_provider.registered.size(), 6u);
    EXPECT_NE(m_provider.registered[0].first.find(L"plugin/video/selvaneocx/DVRNetSource.ax"), std::wstring::npos);
    EXPECT_NE(m_provider.registered[5].first.find(L"plugin/video/selvaneocx/QuilletOcx.ocx"), std::wstring::npos);
    ASSERT_EQ(m_provider.created.size(), 1u);
    const auto player = m_provider.created[0];
    EXPECT_EQ(player->id, CDlgQuilletOCX::IDC_PLAYER);
    const std::wstring server = Settings().ReadIniStr(INI_ID_SELVANE_SERVER_IP);
    const int32_t port = Settings().ReadIniInt(INI_ID_SELVANE_PORT);

    dlg->PlayVehicle(Vehicle(2), -1);
    // The second request comes while the first is still waiting for its connection. It must not
    // send another 57, and nothing plays until the event arrives.
    dlg->PlayVehicle(Vehicle(2), -1);
    ASSERT_EQ(player->calls, (std::vector<Call>{{57, {server, port, std::wstring(), std::wstring()}}}))
        << "one connect while connecting";
    EXPECT_TRUE(dlg->IsConnecting());
    EXPECT_EQ(dlg->GetTitle(), L"Selvane video ---- Van(All channels)");

    dlg->Show();
    // Dropping the connect call means the list compared below holds just what the event sets off.
    player->calls.clear();
    player->Raise(CDlgQuilletOCX::kEventConnected, {true, int32_t{0}});
    EXPECT_TRUE(dlg->IsConnected());
    EXPECT_FALSE(dlg->IsConnecting());
    // The expected order has 51 calls: 23 and 20, a pair 41, 28 for each of eight windows (16),
    // one 49, then 40, 21, 41, 28 for each window (32). The layout is thus set after the first
    // pass over the windows and before the first play.
    std::vector<int> expected = {23, 20};
    for (int w = 1; w <= 8; ++w)
        expected.insert(expected.end(), {41, 28});
    expected.push_back(49);
    for (int w = 1; w <= 8; ++w)
        expected.insert(expected.end(), {40, 21, 41, 28});
    ASSERT_EQ(player->DispatchIds(), expected);
    EXPECT_EQ(player->CallsOf(49)[0].args, (DispatchArgs{int32_t{9}}));
    // The eighth play names window 8 and channel 8, both counted from 1. Van has 12 channels, yet
    // the sequence above ends after eight plays.
    const std::vector<Call> plays = player->CallsOf(40);
    EXPECT_EQ(plays[7].args, (DispatchArgs{std::wstring(L"Van"), int32_t{8}, int32_t{8}, server, port, int32_t{0},
                                           int32_t{0}, int32_t{0}}));
    // Call 28 is made in both passes, 16 times in all, so the last entry is the caption set after
    // the eighth play.
    const std::vector<Call> captions = player->CallsOf(28);
    EXPECT_EQ(captions.back().args, (DispatchArgs{int32_t{8}, std::wstring(L"CH8")}));
    EXPECT_TRUE(m_tips.empty());

    // Connected: one channel plays at once, window 1 with channel number 4.
    player->calls.clear();
    // The channel argument counts from 0 while the control and the title count from 1: 3 becomes
    // channel number 4 and "CH4". A single channel gets layout 1.
    dlg->PlayVehicle(Vehicle(1), 3);
    EXPECT_EQ(player->CallsOf(49)[0].args, (DispatchArgs{int32_t{1}}));
    ASSERT_EQ(player->CallsOf(40).size(), 1u);
    EXPECT_EQ(player->CallsOf(40)[0].args[2], control_host::DispatchValue{int32_t{4}});
    EXPECT_EQ(dlg->GetTitle(), L"Selvane video ---- Bus 7(CH4)");
    dlg->Destroy();
}

TEST_F(PartnerPlayersWindowTest, QuilletReportsAFailedConnectionAndStopsRegisteringAtTheFirstFailure)
{
    m_provider.Serve(L"QuilletOcx.ocx", classes::kQuilletClass);
    auto* dlg = new CDlgQuilletOCX(m_frame);
    const auto player = m_provider.created.at(0);
    dlg->PlayVehicle(Vehicle(1), -1);
    dlg->Show();
    // The first event argument decides: false leaves the dialog unconnected, shows one message and
    // drops the pending play, so call 40 is absent from the log.
    player->Raise(CDlgQuilletOCX::kEventConnected, {false, int32_t{-5}});
    EXPECT_FALSE(dlg->IsConnected());
    ASSERT_EQ(m_tips.size(), 1u);
    EXPECT_EQ(m_tips[0], L"could not connect to the video server");
    EXPECT_TRUE(player->CallsOf(40).empty());
    dlg->Destroy();

    partner_fake::FakeProvider refusing;
    refusing.Serve(L"QuilletOcx.ocx", classes::kQuilletClass);
    refusing.refused.insert(L"LAVVideo.ax");
    control_host::SetControlProvider(&refusing);
    auto* empty = new CDlgQuilletOCX(m_frame);
    // A complete run registers six files, and this one ends at three. QuilletOcx.ocx is the last
    // of the six, so it is not reached and no control gets made.
    EXPECT_EQ(refusing.registered.size(), 3u);
    EXPECT_TRUE(refusing.created.empty());
    EXPECT_EQ(empty->GetPlayer(), nullptr);
    empty->PlayVehicle(Vehicle(1), -1); // no control: nothing to call
    EXPECT_FALSE(empty->IsConnecting());
    empty->Destroy();
}

// ---------------------------------------------------------------- Brenmar

class BrenmarWindowTest : public PartnerPlayersWindowTest {
protected:
    void SetUp() override
    {
        // The order matters: the base installs the provider, the class and its play answer are
        // added to it, and only then is the dialog built, because its constructor creates the
        // sixteen controls.
        PartnerPlayersWindowTest::SetUp();
        m_provider.Register(classes::kBrenmarClass);
        m_provider.results[CDlgBrenmarOCX::kDispPlay] = int16_t{0};
        m_dlg = new CDlgBrenmarOCX(m_frame);
        // The index in this list is the window number used throughout these tests. Control ids run
        // from 101 to 116, so window w has id 101 + w.
        m_players = m_provider.Of(classes::kBrenmarClass);
        ASSERT_EQ(m_players.size(), 16u);
    }
    void TearDown() override
    {
        // The dialog goes before the base TearDown, which destroys the frame it was created with
        // and withdraws the provider.
        if (m_dlg)
            m_dlg->Destroy();
        PartnerPlayersWindowTest::TearDown();
    }
    // Calls pile up in the log until a test clears it, so the last entry, not the first, is the
    // current play.
    std::vector<Call> Plays(int window) const { return m_players[window]->CallsOf(CDlgBrenmarOCX::kDispPlay); }
    wxString Status() const { return static_cast<wxStaticText*>(m_dlg->FindWindow(CDlgBrenmarOCX::IDC_STATUS))->GetLabel(); }

    CDlgBrenmarOCX* m_dlg = nullptr;
    std::vector<std::shared_ptr<partner_fake::ControlLog>> m_players;
};

TEST_F(BrenmarWindowTest, ChannelsTwoThenFiveGoToWindowsZeroAndOneInSplitFour)
{
    EXPECT_EQ(m_dlg->GetTitle(), L"Brenmar视频设备");
    EXPECT_EQ(m_dlg->GetSize(), wxSize(600, 535));
    EXPECT_EQ(m_dlg->GetSplit(), 4);
    EXPECT_EQ(m_players[0]->id, 101);
    EXPECT_EQ(m_players[15]->id, 116);

    m_dlg->PlayVehicleVideo(Vehicle(1), 1);
    // Each single channel takes the next window and keeps those already open: index 1 becomes CH2
    // in window 0, index 4 becomes CH5 in window 1.
    m_dlg->PlayVehicleVideo(Vehicle(1), 4);
    EXPECT_EQ(m_dlg->GetSplit(), 4);
    EXPECT_EQ(m_dlg->GetTitle(), L"Brenmar视频设备  Bus 7 - (CH2,CH5)");
    ASSERT_EQ(Plays(0).size(), 1u);
    EXPECT_EQ(Plays(0)[0].args, (DispatchArgs{std::wstring(L"13900000001"), int16_t{2}}));
    ASSERT_EQ(Plays(1).size(), 1u);
    EXPECT_EQ(Plays(1)[0].args, (DispatchArgs{std::wstring(L"13900000001"), int16_t{5}}));
    // The log-in before each play carries the server, the port text and the account.
    const std::vector<Call> logins = m_players[1]->CallsOf(CDlgBrenmarOCX::kDispLogin);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].args, (DispatchArgs{Settings().ReadIniStr(INI_ID_BRENMAROCX_SERVER_IP), std::wstring(L"2290"),
                                            std::wstring(L"admin"), std::wstring(L"qoxel"), int16_t{1}}));
    EXPECT_EQ(Status(), L"手机号:13900000001");
    // Window 0 and 1 shown in the split, 4 and on hidden.
    EXPECT_TRUE(m_players[1]->window->IsShown());
    // IsShown gives the window's own flag, not whether it is on the screen, so it can be checked
    // although the dialog itself is not shown in this test.
    EXPECT_FALSE(m_players[4]->window->IsShown());
}

TEST_F(BrenmarWindowTest, AllChannelsOfASixChannelVehicleTakeSplitNine)
{
    // One channel is opened first so that the request for all of them has something to replace. It
    // leaves no mark in the title, which ends as the plain vehicle name.
    m_dlg->PlayVehicleVideo(Vehicle(1), 2);
    m_dlg->PlayVehicleVideo(Vehicle(1), -1);
    // Six channels do not fit into split 4 but do into 9, which leaves windows 6 to 8 visible and
    // idle.
    EXPECT_EQ(m_dlg->GetSplit(), 9);
    EXPECT_EQ(m_dlg->GetTitle(), L"Brenmar视频设备  Bus 7");
    // The last play is compared because window 0 has two: channel 3 from the single request, then
    // channel 1.
    for (int w = 0; w < 6; ++w)
        EXPECT_EQ(Plays(w).back().args[1], control_host::DispatchValue{static_cast<int16_t>(w + 1)}) << w;
    EXPECT_TRUE(Plays(6).empty());
    // Every window was stopped before all channels opened.
    EXPECT_EQ(m_players[15]->DispatchIds(), (std::vector<int>{4, 2, 4, 2}));
    EXPECT_TRUE(m_players[8]->window->IsShown());
    EXPECT_FALSE(m_players[9]->window->IsShown());
}

TEST_F(BrenmarWindowTest, OpenButtonOpensTheCurrentWindowAndShowsTheResult)
{
    m_dlg->PlayVehicleVideo(Vehicle(1), -1);
    m_dlg->Show();
    // Event 2 of any control selects the window of the id it carries.
    m_players[7]->Raise(CDlgBrenmarOCX::kEventSelectA, {int32_t{103}, std::wstring(L"x")});
    // The selection follows the id in the event, not the control that raised it: control 7 reports
    // 103, and 103 - 101 gives window 2.
    EXPECT_EQ(m_dlg->GetSelected(), 2);
    m_players[2]->calls.clear();
    wxWindow* open = m_dlg->FindWindow(CDlgBrenmarOCX::IDC_OPEN);
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return open->IsShownOnScreen(); }, 5000));
    window_test::ClickAt(open);
    ASSERT_TRUE(WaitUntil([&] { return !m_tips.empty(); }, 5000));
    EXPECT_EQ(m_tips[0], L"打开视频成功");
    // Opening again stops the window first: 4 and 2 are the same pair that an idle window receives
    // when everything is stopped.
    EXPECT_EQ(m_players[2]->DispatchIds(), (std::vector<int>{4, 2, 25, 3}));
    EXPECT_EQ(Plays(2)[0].args[1], control_host::DispatchValue{int16_t{3}}) << "all channels: the window's channel";

    // A play result other than 0 takes the failure message. It is set on this control's own log,
    // so the other windows keep answering 0.
    m_players[2]->results[CDlgBrenmarOCX::kDispPlay] = int16_t{7};
    window_test::ClickAt(open);
    ASSERT_TRUE(WaitUntil([&] { return m_tips.size() == 2; }, 5000));
    EXPECT_EQ(m_tips[1], L"打开视频失败");

    // Talkback on the current window, then off again.
    m_players[2]->results[CDlgBrenmarOCX::kDispTalkStart] = int16_t{0};
    wxWindow* talk = m_dlg->FindWindow(CDlgBrenmarOCX::IDC_TALK);
    window_test::ClickAt(talk);
    // The same button starts and stops talkback. GetTalkWindow holds the talking window's number,
    // or -1 when there is none, and the stop has to reach the control that was started.
    ASSERT_TRUE(WaitUntil([&] { return m_dlg->GetTalkWindow() == 2; }, 5000));
    EXPECT_EQ(static_cast<CCxTextButton*>(talk)->GetButtonText(), L"Stop talkback");
    window_test::ClickAt(talk);
    ASSERT_TRUE(WaitUntil([&] { return m_dlg->GetTalkWindow() == -1; }, 5000));
    EXPECT_EQ(m_players[2]->CallsOf(CDlgBrenmarOCX::kDispTalkStop).size(), 1u);
}

TEST_F(BrenmarWindowTest, TheSelectedWindowHasARedFrameAndTheOthersAWhiteOne)
{
    m_dlg->PlayVehicleVideo(Vehicle(1), -1);
    // The second selection event carries the id in the same way: 105 - 101 gives window 4.
    m_players[0]->Raise(CDlgBrenmarOCX::kEventSelectB, {int32_t{105}, std::wstring()});
    ASSERT_EQ(m_dlg->GetSelected(), 4);
    m_dlg->Show();
    const wxRect selected = m_players[4]->window->GetRect();
    const wxRect other = m_players[0]->window->GetRect();
    const auto colourAt = [](const wxImage& image, int x, int y) {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    wxImage shot;
    // The frame is painted by the dialog around its controls, so the pixel just left of each
    // control is sampled. Each round repaints and captures afresh, since an early capture may
    // precede the first paint.
    const bool framed = WaitUntil(
        [&] {
            m_dlg->Refresh();
            m_dlg->Update();
            shot = CaptureWindowImage(m_dlg);
            return shot.IsOk() && colourAt(shot, selected.x - 1, selected.y + selected.height / 2) == *wxRED &&
                   colourAt(shot, other.x - 1, other.y + other.height / 2) == *wxWHITE;
        },
        5000);
    // Pixels of an invalid image must not be read, so this has to stop the test before the
    // messages and checks below call colourAt.
    ASSERT_TRUE(shot.IsOk());
    EXPECT_TRUE(framed) << "selected frame " << colourAt(shot, selected.x - 1, selected.y + 10).GetAsString()
                        << ", other frame " << colourAt(shot, other.x - 1, other.y + 10).GetAsString();
    // Below and right of the selected window too.
    EXPECT_EQ(colourAt(shot, selected.x + 5, selected.GetBottom() + 1), *wxRED);
    // GetRight is the last column inside the rectangle, so one more is the first column of the
    // frame.
    EXPECT_EQ(colourAt(shot, selected.GetRight() + 1, selected.y + 5), *wxRED);
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    // Saving needs a PNG handler, which an earlier test may already have added. wxImage takes
    // ownership of the new one.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    shot.SaveFile(wxString::FromUTF8(gallery_checks::ScreenshotFolder() + "brenmar_player.png"), wxBITMAP_TYPE_PNG);
}

TEST_F(BrenmarWindowTest, AnEmptySimDisablesTheButtons)
{
    // Vehicle 3 exists but has an empty SIM, so the refusal comes from the SIM and not from a
    // failed lookup.
    m_dlg->PlayVehicleVideo(Vehicle(3), -1);
    EXPECT_EQ(Status(), L"SIM号为空,无法播放视频!");
    EXPECT_FALSE(m_dlg->FindWindow(CDlgBrenmarOCX::IDC_OPEN)->IsEnabled());
    EXPECT_FALSE(m_dlg->FindWindow(CDlgBrenmarOCX::IDC_TALK)->IsEnabled());
    for (const auto& player : m_players)
        EXPECT_TRUE(player->CallsOf(CDlgBrenmarOCX::kDispPlay).empty());
}

} // namespace partner_players_window_test
