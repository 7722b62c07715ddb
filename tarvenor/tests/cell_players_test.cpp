// The players of the video cells against the loopback platform server: a
// real-play cell shows pictures and tells its cell and the device pane what
// happens, a second cell joins a running stream, refused streams reach the
// cell as stream errors, and a polling cell turns its group's channels on a
// test clock. Without the server: the overlay's scaling.
#include "components/libplaycore/player/headless_target.h"
#include "controls/base/language.h"
#include "controls/window/messaging.h"
#include "controls/window/target_registry.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "platform/tick_clock.h"
#include "tarvenor/tests/vehicle_media_fixture.h"
#include "tarvenor/video/cells/cell_messages.h"
#include "tarvenor/video/cells/pv_polling.h"
#include "tarvenor/video/cells/pv_real_play.h"
#include "tarvenor/video/channel_groups/mgr_channel_group.h"
#include "tarvenor/video/streams/pv_data_recv.h"
#include "tarvenor/video/streams/video_data_recv.h"
#include "testsupport/eventually.h"
#include "testsupport/fleet_block.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace cell_players_test {

using namespace std::chrono_literals;

constexpr int kVehicle = 7; // "Truck 7", four channels

// A channel's name as the model gives it (a default name when the device names none).
std::wstring ChannelName(int channel)
{
    return COMMONVEHICLE_GetDevStr(COMMONMGRVEHI_FindDvsDeviceByID(kVehicle), 3, channel);
}

std::wstring SourceFile(const char* relative)
{
    return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / relative).wstring();
}

// A window that takes numbered messages and keeps what it got.
struct MessageLog : wnd::IMessageTarget {
    struct Received {
        uint32_t msg;
        WPARAM wParam;
        LPARAM lParam;
        std::wstring text;
    };
    MessageLog() : id(wnd::RegisterTarget(this)) {}
    ~MessageLog() { wnd::UnregisterTarget(id); }
    LRESULT ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, wnd::MessagePayload& payload) override
    {
        const std::wstring* text = payload.Peek<std::wstring>();
        received.push_back({msg, wParam, lParam, text ? *text : std::wstring()});
        return 0;
    }
    void ReceiveHeldTimer(uint32_t) override {}

    std::vector<std::wstring> Texts(uint32_t msg) const
    {
        std::vector<std::wstring> out;
        for (const Received& r : received)
            if (r.msg == msg)
                out.push_back(r.text);
        return out;
    }
    // The texts of one message, for failure messages.
    std::string Joined(uint32_t msg) const
    {
        std::string out;
        for (const std::wstring& text : Texts(msg))
            out += "\"" + std::string(text.begin(), text.end()) + "\" ";
        return out;
    }
    bool Has(uint32_t msg, const std::wstring& text) const
    {
        for (const Received& r : received)
            if (r.msg == msg && r.text == text)
                return true;
        return false;
    }
    int Count(uint32_t msg, WPARAM wParam, LPARAM lParam) const
    {
        int count = 0;
        for (const Received& r : received)
            count += r.msg == msg && r.wParam == wParam && r.lParam == lParam;
        return count;
    }

    wnd::TargetId id;
    std::vector<Received> received;
};

// Delivers what was posted while waiting for the condition.
template <typename Pred>
bool Pumped(Pred pred, std::chrono::milliseconds timeout = 20s)
{
    return Eventually(
        [&] {
            wnd::DispatchPendingMessages();
            return pred();
        },
        timeout);
}

class CellPlayers : public vehicle_media::OneVehicleFixture {
protected:
    CellPlayers() : OneVehicleFixture(kVehicle, "Truck 7") {}

    static void SetUpTestSuite()
    {
        CLanguage::GetInstance()->SetLanguageFile(SourceFile("dist/Language/english"));
        // The numbered settings with their defaults, unless a test before made them.
        CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
        if (settings->ReadIniInt(INI_ID_POLLING) == 0)
            settings->Init();
    }

    void SetUp() override
    {
        OneVehicleFixture::SetUp();
        m_link.cell = m_cell.id;
        m_link.devicePane = m_devicePane.id;
        m_link.pageId = 1;
        m_link.index = 2;
    }
    void TearDown() override
    {
        wnd::DispatchPendingMessages();
        EXPECT_EQ(CVideoDataRecv::GetInstance()->GetStreamCount(), 0u) << "a player left a stream open";
        OneVehicleFixture::TearDown();
    }

    MessageLog m_cell;
    MessageLog m_devicePane;
    cells::PVCellLink m_link;
};

TEST_F(CellPlayers, RealPlayShowsPicturesAndReportsToItsCell)
{
    playcore::HeadlessTarget target;
    CPVRealPlay player;
    player.SetCellLink(m_link);
    player.SetRenderTarget(&target);

    ASSERT_EQ(player.OpenChannel(kVehicle, 1, 0), 1); // sub stream of channel "2"
    EXPECT_EQ(player.IsOpen(), 1);
    EXPECT_EQ(player.GetStreamType(), 1);
    EXPECT_EQ(CVideoDataRecv::GetInstance()->IsOpen(kVehicle, 1, 1), 1);
    EXPECT_EQ(player.GetStatusText(), L"Opening the video...");
    ASSERT_TRUE(Pumped([&] { return m_cell.Has(cells::UM_CELL_VIEW_TEXT, L"Opening the video..."); }));

    // Pictures arrive; the running stream clears the status text, the view
    // text goes, and the device pane redraws the channel.
    ASSERT_TRUE(target.WaitPresents(3, 20000));
    ASSERT_TRUE(Pumped([&] {
        return player.GetStatusText().empty() && m_devicePane.Count(cells::UM_RECORD_STATE, kVehicle, 1) >= 1;
    }));
    EXPECT_EQ(m_cell.Texts(cells::UM_CELL_VIEW_TEXT).back(), L"");
    EXPECT_EQ(player.GetPictureShown(), 1);
    EXPECT_EQ(player.GetFirstPicturePending(), 0);
    int vehicle = 0, channel = -1;
    EXPECT_EQ(player.GetChannel(&vehicle, &channel), 1);
    EXPECT_EQ(vehicle, kVehicle);
    EXPECT_EQ(channel, 1);

    // The same channel again changes nothing.
    const int presents = target.Presents();
    EXPECT_EQ(player.OpenChannel(kVehicle, 1, 0), 1);
    EXPECT_EQ(CVideoDataRecv::GetInstance()->GetStreamCount(), 1u);
    EXPECT_TRUE(target.WaitPresents(presents + 2, 20000)) << "the open channel went on playing";

    const int paneStates = m_devicePane.Count(cells::UM_RECORD_STATE, kVehicle, 1);
    EXPECT_EQ(player.Close(), 1);
    EXPECT_EQ(player.Close(), 0);
    EXPECT_FALSE(player.IsDecoderOpen());
    EXPECT_EQ(CVideoDataRecv::GetInstance()->IsOpen(kVehicle, 1, 1), 0);
    ASSERT_TRUE(Pumped([&] { return m_devicePane.Count(cells::UM_RECORD_STATE, kVehicle, 1) == paneStates + 1; }));
}

TEST_F(CellPlayers, SecondCellJoinsARunningStreamFromItsHead)
{
    playcore::HeadlessTarget firstTarget, secondTarget;
    CPVRealPlay first, second;
    first.SetCellLink(m_link);
    first.SetRenderTarget(&firstTarget);
    cells::PVCellLink otherCell = m_link;
    otherCell.index = 3;
    second.SetCellLink(otherCell);
    second.SetRenderTarget(&secondTarget);

    ASSERT_EQ(first.OpenChannel(kVehicle, 0, 1), 1); // main stream
    ASSERT_TRUE(firstTarget.WaitPresents(5, 20000));
    ASSERT_EQ(second.OpenChannel(kVehicle, 0, 1), 1);
    EXPECT_EQ(CVideoDataRecv::GetInstance()->GetStreamCount(), 1u);
    int rtsp = 0;
    for (const sim::MediaConnRecord& record : Media().Connections())
        rtsp += record.kind == sim::MediaConnRecord::Kind::Rtsp;
    EXPECT_EQ(rtsp, 1) << "one media connection for both cells";
    ASSERT_TRUE(secondTarget.WaitPresents(3, 20000));
    EXPECT_EQ(second.GetHeadDelivered(), 1);

    first.Close();
    EXPECT_EQ(CVideoDataRecv::GetInstance()->IsOpen(kVehicle, 0, 0), 1) << "the second cell keeps the stream";
    second.Close();
}

// A vehicle that is not in the model opens nothing and fails; a channel no
// device carries opens nothing and is not a failure. With setting 73 on,
// the picture carries the vehicle's four on-screen lines.
TEST_F(CellPlayers, OpensOnlyWhatTheModelHasAndWritesOnScreenText)
{
    playcore::HeadlessTarget target;
    CPVRealPlay player;
    player.SetCellLink(m_link);
    player.SetRenderTarget(&target);
    EXPECT_EQ(player.OpenChannel(999, 0, 0), 0);
    EXPECT_EQ(player.OpenChannel(kVehicle, 11, 0), 1);
    EXPECT_FALSE(player.IsDecoderOpen());
    EXPECT_EQ(CVideoDataRecv::GetInstance()->GetStreamCount(), 0u);

    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    settings->UpdateIniInt(INI_ID_OSD, 1);
    settings->UpdateIniInt(INI_ID_OSDCOLOR, 0x00FF00);
    ASSERT_EQ(player.OpenChannel(kVehicle, 0, 0), 1);
    ASSERT_TRUE(target.WaitPresents(1, 20000));
    const std::vector<playcore::HeadlessTarget::OsdLine> osd = target.Last().osd;
    // Lines 0 and 1 (main device, tree label); the two extra texts are empty
    // and the player shows no empty line.
    ASSERT_EQ(osd.size(), 2u);
    EXPECT_EQ(osd[0].text, "V7") << "the main device (the vehicle itself on this server)";
    EXPECT_FALSE(osd[1].text.empty());
    for (size_t line = 0; line < osd.size(); ++line) {
        EXPECT_EQ(osd[line].x, 10);
        EXPECT_EQ(osd[line].y, 40 + 15 * static_cast<int>(line));
        EXPECT_EQ(osd[line].colour, 0x00FF00u);
    }
    player.Close();
    settings->UpdateIniInt(INI_ID_OSD, 0);
}

// A refused address request reaches the cell as a stream error with the
// player and the code; the cell (not the player) closes it.
TEST_F(CellPlayers, RefusedStreamPostsStreamError)
{
    struct Row {
        uint8_t refusal;
        int code;
    };
    for (const Row row : {Row{2, -2}, Row{45, -17}}) {
        SCOPED_TRACE(row.code);
        Dir().SetMediaAddressRefusal(row.refusal);
        playcore::HeadlessTarget target;
        CPVRealPlay player;
        player.SetCellLink(m_link);
        player.SetRenderTarget(&target);
        ASSERT_EQ(player.OpenChannel(kVehicle, 2, 0), 1);
        ASSERT_TRUE(Pumped([&] {
            return m_cell.Count(cells::UM_STREAM_ERROR, reinterpret_cast<WPARAM>(&player), row.code) >= 1;
        }));
        EXPECT_EQ(target.Presents(), 0);
        EXPECT_EQ(player.GetStatusText(), L"Opening the video...") << "a failure is the cell's to tell";
        player.Close();
        m_cell.received.clear();
    }
    Dir().SetMediaAddressRefusal(0);
}

TEST_F(CellPlayers, PollingTurnsTheGroupsOnlineChannels)
{
    platform::ScopedManualTicks ticks(5000);
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    const int pollingSeconds = settings->ReadIniInt(INI_ID_POLLING);
    settings->UpdateIniInt(INI_ID_POLLING, 10);
    test_fleet::SetOnline(kVehicle, true);
    const std::wstring group = L"Yard cameras";
    if (CMgrChannelGroup::GetInstance()->Find(group) == nullptr)
        CMgrChannelGroup::GetInstance()->AddGroup(group, {{kVehicle, 0}, {kVehicle, 2}});

    playcore::HeadlessTarget target;
    CPVPolling player;
    player.SetCellLink(m_link);
    player.SetRenderTarget(&target);
    EXPECT_EQ(player.LoadGroup(L"No such group"), 0);
    ASSERT_EQ(player.LoadGroup(group), 1);
    EXPECT_EQ(player.Start(), 0) << "already running";

    // The first pair, on the sub stream, with its title and seconds.
    ASSERT_TRUE(Pumped([&] { return m_cell.Has(cells::UM_CELL_TITLE, L" Yard cameras(0 s/10 s) - Truck 7 - " + ChannelName(0)); }))
        << m_cell.Joined(cells::UM_CELL_TITLE);
    EXPECT_EQ(player.GetCurrentIndex(), 0);
    ASSERT_TRUE(target.WaitPresents(2, 20000));
    EXPECT_EQ(CVideoDataRecv::GetInstance()->IsOpen(kVehicle, 0, 1), 1);

    // Four seconds, then a pause: the seconds stand still however long it lasts.
    ticks.Advance(4000);
    ASSERT_TRUE(Pumped([&] { return m_cell.Has(cells::UM_CELL_TITLE, L" Yard cameras(4 s/10 s) - Truck 7 - " + ChannelName(0)); }))
        << m_cell.Joined(cells::UM_CELL_TITLE);
    player.SetPaused(true);
    ticks.Advance(60000);
    // Two more rounds: the second began after the time moved, with the pause on.
    const int rounds = player.GetWorkerRounds();
    ASSERT_TRUE(Eventually([&] { return player.GetWorkerRounds() >= rounds + 2; }));
    player.SetPaused(false);
    ticks.Advance(1000);
    ASSERT_TRUE(Pumped([&] { return m_cell.Has(cells::UM_CELL_TITLE, L" Yard cameras(5 s/10 s) - Truck 7 - " + ChannelName(0)); }))
        << m_cell.Joined(cells::UM_CELL_TITLE);
    EXPECT_EQ(player.GetCurrentIndex(), 0);

    // Past the polling time the next pair shows.
    ticks.Advance(5001);
    ASSERT_TRUE(Pumped([&] { return player.GetCurrentIndex() == 1; }));
    ASSERT_TRUE(Pumped([&] { return m_cell.Has(cells::UM_CELL_TITLE, L" Yard cameras(0 s/10 s) - Truck 7 - " + ChannelName(2)); }))
        << m_cell.Joined(cells::UM_CELL_TITLE);
    EXPECT_EQ(CVideoDataRecv::GetInstance()->IsOpen(kVehicle, 0, 1), 0);
    int vehicle = 0, channel = 0;
    player.GetChannel(&vehicle, &channel);
    EXPECT_EQ(channel, 2);

    // Every vehicle offline: the pair is left and the group's notice shows.
    test_fleet::SetOnline(kVehicle, false);
    ticks.Advance(10001);
    ASSERT_TRUE(Pumped([&] { return m_cell.Has(cells::UM_CELL_TITLE, L" Yard cameras[No vehicle online] "); }))
        << m_cell.Joined(cells::UM_CELL_TITLE);
    EXPECT_TRUE(Eventually([&] { return CVideoDataRecv::GetInstance()->GetStreamCount() == 0; }));

    EXPECT_EQ(player.StopPolling(), 1);
    EXPECT_EQ(player.StopPolling(), 0);
    EXPECT_FALSE(player.IsRunning());
    EXPECT_FALSE(player.HasGroup());
    settings->UpdateIniInt(INI_ID_POLLING, pollingSeconds);
}

TEST_F(CellPlayers, PollingGroupOfOnePairNeverSwitches)
{
    platform::ScopedManualTicks ticks(100);
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    const int pollingSeconds = settings->ReadIniInt(INI_ID_POLLING);
    settings->UpdateIniInt(INI_ID_POLLING, 10);
    test_fleet::SetOnline(kVehicle, true);
    const std::wstring group = L"Single";
    if (CMgrChannelGroup::GetInstance()->Find(group) == nullptr)
        CMgrChannelGroup::GetInstance()->AddGroup(group, {{kVehicle, 3}});

    playcore::HeadlessTarget target;
    CPVPolling player;
    player.SetCellLink(m_link);
    player.SetRenderTarget(&target);
    ASSERT_EQ(player.LoadGroup(group), 1);
    ASSERT_TRUE(Pumped([&] { return m_cell.Has(cells::UM_CELL_TITLE, L" Single(0 s/10 s) - Truck 7 - " + ChannelName(3)); }))
        << m_cell.Joined(cells::UM_CELL_TITLE);
    ticks.Advance(35000);
    ASSERT_TRUE(Pumped([&] { return m_cell.Has(cells::UM_CELL_TITLE, L" Single(35 s/10 s) - Truck 7 - " + ChannelName(3)); }))
        << m_cell.Joined(cells::UM_CELL_TITLE);
    EXPECT_EQ(player.GetCurrentIndex(), 0);
    EXPECT_EQ(CVideoDataRecv::GetInstance()->IsOpen(kVehicle, 3, 1), 1);
    player.StopPolling();
    settings->UpdateIniInt(INI_ID_POLLING, pollingSeconds);
}

// The zoom rectangle is kept in picture pixels, scaled from the window's.
TEST(CellPlayerOverlay, ZoomRectangleFollowsThePictureSize)
{
    CPVRealPlay player;
    cells::CellRect rect;
    player.SetZoomRect({10, 20, 110, 220}, {0, 0, 320, 240});
    EXPECT_FALSE(player.GetZoomRect(rect)) << "no picture size yet";

    player.DrawOverlay(nullptr, 640, 360); // a headless target gives no canvas
    EXPECT_EQ(player.GetPictureShown(), 1);
    player.SetZoomRect({10, 20, 111, 221}, {0, 0, 320, 240});
    ASSERT_TRUE(player.GetZoomRect(rect));
    EXPECT_EQ(rect, (cells::CellRect{20, 30, 222, 331}));
    player.ClearZoomRect();
    EXPECT_FALSE(player.GetZoomRect(rect));
}

} // namespace cell_players_test
