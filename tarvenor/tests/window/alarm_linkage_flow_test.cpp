// Snapshots and alarm linkage in the whole program after a real login to the
// loopback platform server: a channel snapshot asked of the main window
// arrives as a JPEG in the capture list, a refused one reaches the event
// pane; a pushed alarm whose action plays a sound, snaps two channels and
// records 10 s does so in order, and its recording stops when the countdown
// runs out (the manual tick clock, no real 10 s wait).
#include "base/log_writer.h"
#include "base/subs_records.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/tests/window/event_pump.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/settings/alarm_shield.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/svr_ver.h"
#include "tarvenor/alarm/deal/dlg_alarm_deal.h"
#include "platform/code_page.h"
#include "platform/tick_clock.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/tests/square_wave.h"
#include "tarvenor/fleet/panes/event_info.h"
#include "tarvenor/app/application/tarvenor_app.h"
#include "tarvenor/shell/login/dlg_login.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/menus/top_bar_menus.h"
#include "tarvenor/app/work_area/dlg_top_tag.h"
#include "tarvenor/video/cells/pv_frame_wnd.h"
#include "tarvenor/video/grid/dlg_pane_view.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"
#include "tarvenor/video/snapshots/dlg_snapshot.h"
#include "tarvenor/video/snapshots/picture_play.h"
#include "tarvenor/video/snapshots/snapshot_windows.h"
#include "libdeskbase/settings/config_ini.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"
#include "tarvenor/shell/services/timer_manager.h"
#include "tarvenor/video/recording/capture_record_list.h"
#include "tarvenor/shell/tasks/snapshot_task_queue.h"
#include "tarvenor/video/recording/video_record.h"
#include "tarvenor/tests/window/app_flow_fixture.h"
#include "tarvenor/devices/send/cmd_send_rules.h"
#include "tarvenor/devices/send/dlg_cmd_send.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/media_file_alarms.h"
#include "tools/platform-sim/picture_files.h"
#include "tools/platform-sim/media_server.h"
#include "tools/platform-sim/push_kinds.h"
#include "tools/platform-sim/subs_server.h"

#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace alarm_linkage_flow_test {

using window_test::Pump;
using window_test::WaitUntil;

// 3 s of a square tone: still playing when the test looks.
std::string ToneWave() { return test_wave::SquareToneWave(24000); }

class AlarmLinkageFlowTest : public app_flow::AppFlowTest {
protected:
    AlarmLinkageFlowTest()
    {
        m_fleetSize = 3;
        m_loginWaitMs = 60000;
    }

    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_NO_FATAL_FAILURE(AppFlowTest::SetUp());
        m_sim->Subs().SetPushInterval(0);
        CAlarmPluginMgr::GetInstance()->SetPluginRoot(platform::Utf8ToWide(REAL_ALARM_PLUGIN_ROOT));
        // The queue's seconds are the test's: a job is due once they move on.
        CSnapshotTaskQueue::GetInstance()->SetClock([this] { return m_now.load(); });
        CCaptureRecordList::GetInstance()->RemoveAll();
    }

    void ReleaseServices() override
    {
        CAlarmPluginMgr::GetInstance()->UnloadAll();
        CSnapshotTaskQueue::GetInstance()->ClearJobs();
        CSnapshotTaskQueue::GetInstance()->SetClock(nullptr);
        CCaptureRecordList::GetInstance()->RemoveAll();
        m_ticks.reset();
        if (!m_wave.empty())
            std::filesystem::remove(m_wave);
    }

    // The first device of the fleet and its vehicle's id in the model.
    bool FindFirstVehicle(std::string& device, int& vehicleId)
    {
        device = m_sim->GetFleet().Devices().front();
        const long handle = COMMONMGRDEV_FindDvsDeviceByIDNO(device.c_str());
        const long vehicle = handle ? COMMONMGRVEHI_FindVehicleFromDev(device.c_str()) : 0;
        vehicleId = vehicle ? COMMONVEHICLE_GetDevInt(vehicle, 1) : 0;
        return vehicleId != 0;
    }

    // The server pushes the device's alarm once its alarm link lists the device.
    void PushAlarm(const std::string& device, const std::vector<uint8_t>& record)
    {
        ASSERT_TRUE(m_sim->Subs().WaitFor([&](const std::vector<sim::SubsLinkInfo>& links) {
            return std::any_of(links.begin(), links.end(), [&](const sim::SubsLinkInfo& link) {
                return link.kind == kSubsKindAlarm &&
                       std::find(link.devices.begin(), link.devices.end(), device) != link.devices.end();
            });
        })) << "an alarm link lists " << device;
        ASSERT_EQ(m_sim->Subs().PushRecord(kSubsKindAlarm, device, record.data(), record.size()), 1);
    }

    std::vector<std::wstring> EventTexts()
    {
        std::vector<std::wstring> texts;
        if (CDlgPaneEvent* events = m_main ? m_app->GetMainWindow()->GetPaneEvent() : nullptr)
            for (size_t row = 0; row < events->GetEventCount(); ++row)
                texts.push_back(events->GetEventAt(row)->text);
        return texts;
    }

    bool HasEventText(const std::wstring& part)
    {
        for (const std::wstring& text : EventTexts())
            if (text.find(part) != std::wstring::npos)
                return true;
        return false;
    }

    std::atomic<int64_t> m_now{1'700'000'000};
    std::unique_ptr<platform::ScopedManualTicks> m_ticks;
    std::string m_wave;
};

TEST_F(AlarmLinkageFlowTest, AChannelSnapshotArrivesAsAJpegAndARefusalReachesTheEventPane)
{
    ASSERT_TRUE(LogIn());
    CMelbrantDlg* main = m_app->GetMainWindow();
    std::string device;
    int vehicleId = 0;
    ASSERT_TRUE(WaitUntil([&] { return FindFirstVehicle(device, vehicleId); }, 20000));
    CCaptureRecordList* captures = CCaptureRecordList::GetInstance();

    main->QueueChannelSnapshot(vehicleId, 1);
    ++m_now;
    ASSERT_TRUE(WaitUntil([&] { return captures->GetCount() == 1; }, 20000));
    CCaptureRecordList::Entry entry;
    ASSERT_TRUE(captures->GetEntry(0, entry));
    EXPECT_EQ(entry.vehicleId, vehicleId);
    EXPECT_EQ(entry.channel, 1);
    EXPECT_EQ(entry.state, -1);
    EXPECT_EQ(captures->GetCurrentPicture(), 0); // a manual snapshot is shown
    wxImage picture;
    ASSERT_TRUE(picture.LoadFile(wxString(entry.fileName), wxBITMAP_TYPE_JPEG));
    EXPECT_EQ(picture.GetSize(), wxSize(320, 240));

    // The media server refuses the next one: the event pane says so.
    sim::MediaConnScript refusal;
    refusal.result = 3;
    m_sim->Media().SetDefaultConnScript(refusal);
    const size_t rows = EventTexts().size();
    main->QueueChannelSnapshot(vehicleId, 2);
    ++m_now;
    ASSERT_TRUE(WaitUntil([&] { return EventTexts().size() > rows; }, 20000));
    EXPECT_EQ(captures->GetCount(), 1);
    EXPECT_EQ(CSnapshotTaskQueue::GetInstance()->GetRunningCount(), 0u);
}

TEST_F(AlarmLinkageFlowTest, APushedAlarmPlaysItsSoundSnapsTwoChannelsAndRecordsTenSeconds)
{
    ASSERT_TRUE(LogIn());
    CMelbrantDlg* main = m_app->GetMainWindow();
    std::string device;
    int vehicleId = 0;
    ASSERT_TRUE(WaitUntil([&] { return FindFirstVehicle(device, vehicleId); }, 20000));

    // The sound file in the alarm sound folder.
    const std::string wavFolder = platform::WideToUtf8(CStaticObject<CMgrConfig>::GetInstance()->GetAlarmWavPath());
    std::filesystem::create_directories(wavFolder);
    const std::string wavName = "linkage-test-" + std::to_string(getpid()) + ".wav";
    m_wave = wavFolder + "/" + wavName;
    std::ofstream(m_wave, std::ios::binary) << ToneWave();

    // Overspeed (11) of the vehicle: all day, sound twice, snapshots of
    // channels 0 and 1, 10 s recording of channel 0.
    const std::vector<uint8_t> record = sim::BuildPushRecord(m_sim->GetFleet(), device, 11, 0);
    _tagGPSVehicleAlarm alarm;
    std::memcpy(&alarm, record.data(), sizeof alarm);
    _tagArmActionLink link{};
    link.nVehicleID = vehicleId;
    link.nAlarmType = 11;
    link.nTimeEnable = 1;
    link.nBeginSecond = 0;
    link.nEndSecond = 86399;
    link.item.cAction = ARM_ACTION_SOUND | ARM_ACTION_SNAPSHOT | ARM_ACTION_RECORD;
    std::strncpy(link.item.szSoundFile, wavName.c_str(), sizeof link.item.szSoundFile - 1);
    link.item.nSoundCount = 2;
    link.item.uSnapshotChannels = 0b11;
    link.item.sSnapshotCount = 1;
    link.item.sSnapshotInterval = 0;
    link.item.uRecordChannels = 0b1;
    link.item.sRecordSeconds = 10;
    CAlarmPluginMgr::GetInstance()->SetDevAction(alarm, 1, &link);
    // The demo user's server list shields overspeed; this operator's shields nothing.
    CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance()->SetListAlarmShield(nullptr, 0);
    ASSERT_EQ(CAlarmPluginMgr::GetInstance()->GetAlarmHandle(alarm), 9);

    // The countdown runs on the manual clock from here on.
    m_ticks = std::make_unique<platform::ScopedManualTicks>(platform::GetTickCount());
    ASSERT_NO_FATAL_FAILURE(PushAlarm(device, record));

    // Sound, the 0x1409 start record with its event row, two snapshot jobs.
    ASSERT_TRUE(WaitUntil([&] { return main->GetLinkageRecords().size() == 1; }, 20000));
    EXPECT_NE(main->GetAlarmSoundDevice(), 0u);
    const mainmsg::LinkageRecord start = main->GetLinkageRecords()[0];
    EXPECT_EQ(start.deviceId, vehicleId);
    EXPECT_EQ(start.channel, 0);
    EXPECT_EQ(start.seconds, 10);
    EXPECT_EQ(start.stop, 0);
    EXPECT_EQ(start.alarmType, 11);
    const std::list<SnapshotJob> jobs = CSnapshotTaskQueue::GetInstance()->GetJobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs.front().channel, 0);
    EXPECT_EQ(jobs.back().channel, 1);
    EXPECT_EQ(jobs.front().alarmFlag, 1);
    EXPECT_EQ(jobs.front().alarmType, 11);
    ASSERT_TRUE(WaitUntil([&] { return HasEventText(L"Alarm linkage recording started"); }, 10000));

    // The snapshots arrive and are stored, not shown.
    ++m_now;
    CCaptureRecordList* captures = CCaptureRecordList::GetInstance();
    // The media list also holds the file the linkage recording writes.
    const auto entriesOf = [captures](int kind) {
        std::vector<CCaptureRecordList::Entry> out;
        CCaptureRecordList::Entry entry;
        for (int i = 0; captures->GetEntry(i, entry); ++i)
            if (entry.kind == kind)
                out.push_back(entry);
        return out;
    };
    ASSERT_TRUE(WaitUntil([&] { return entriesOf(CCaptureRecordList::kKindPicture).size() == 2; }, 20000));
    const CCaptureRecordList::Entry first = entriesOf(CCaptureRecordList::kKindPicture)[0];
    const CCaptureRecordList::Entry second = entriesOf(CCaptureRecordList::kKindPicture)[1];
    EXPECT_EQ(first.state, 11);
    EXPECT_EQ(first.channel + second.channel, 1);
    EXPECT_EQ(captures->GetCurrentPicture(), -1);

    // The recording of channel 0 opened its file (the stream's first key frame came).
    ASSERT_TRUE(WaitUntil([&] { return entriesOf(CCaptureRecordList::kKindRecording).size() == 1; }, 20000));
    EXPECT_EQ(entriesOf(CCaptureRecordList::kKindRecording)[0].state, CCaptureRecordList::kRecordingOpen);

    // Ten seconds later the countdown ends: the stop record and its event row.
    EXPECT_EQ(main->GetLinkageRecords().size(), 1u);
    m_ticks->Advance(10000);
    ASSERT_TRUE(WaitUntil([&] { return main->GetLinkageRecords().size() == 2; }, 10000));
    const mainmsg::LinkageRecord stop = main->GetLinkageRecords()[1];
    EXPECT_EQ(stop.channel, 0);
    EXPECT_EQ(stop.seconds, 10);
    EXPECT_EQ(stop.stop, 1);
    ASSERT_TRUE(WaitUntil([&] { return HasEventText(L"Alarm linkage recording stopped"); }, 10000));
    const std::vector<std::wstring> texts = EventTexts();
    size_t started = texts.size(), stopped = texts.size();
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].find(L"recording started") != std::wstring::npos)
            started = i;
        if (texts[i].find(L"recording stopped") != std::wstring::npos)
            stopped = i;
    }
    ASSERT_LT(started, texts.size());
    ASSERT_LT(stopped, texts.size());
    // The pane lists the newest first.
    EXPECT_LT(stopped, started);

    // Channel 0 was recorded for the alarm into a finished local file.
    EXPECT_EQ(CVideoRecord::GetInstance()->IsRecording(vehicleId, 0), 0);
    const std::vector<CCaptureRecordList::Entry> files = entriesOf(CCaptureRecordList::kKindRecording);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].channel, 0);
    EXPECT_EQ(files[0].subType, 11);
    EXPECT_EQ(files[0].state, CCaptureRecordList::kRecordingFinished);
    EXPECT_TRUE(std::filesystem::exists(platform::WideToUtf8(files[0].fileName)));
}

TEST_F(AlarmLinkageFlowTest, APushedAlarmOpensItsChannelInAFlaggedCellAndShowsTheAlarmHandlingWindow)
{
    ASSERT_TRUE(LogIn());
    CMelbrantDlg* main = m_app->GetMainWindow();
    std::string device;
    int vehicleId = 0;
    ASSERT_TRUE(WaitUntil([&] { return FindFirstVehicle(device, vehicleId); }, 20000));

    // Overspeed (11): linked video of channel 0 (main stream, titled) and the alarm window.
    const std::vector<uint8_t> record = sim::BuildPushRecord(m_sim->GetFleet(), device, 11, 0);
    _tagGPSVehicleAlarm alarm;
    std::memcpy(&alarm, record.data(), sizeof alarm);
    _tagArmActionLink link{};
    link.nVehicleID = vehicleId;
    link.nAlarmType = 11;
    link.nTimeEnable = 1;
    link.nBeginSecond = 0;
    link.nEndSecond = 86399;
    link.item.cAction = ARM_ACTION_PREVIEW | ARM_ACTION_ALARM_WINDOW;
    link.item.uPreviewChannels = 0b1;
    link.item.cStreamType = 1;
    CAlarmPluginMgr::GetInstance()->SetDevAction(alarm, 1, &link);
    CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance()->SetListAlarmShield(nullptr, 0);
    ASSERT_EQ(CAlarmPluginMgr::GetInstance()->GetAlarmHandle(alarm), 9);
    ASSERT_NO_FATAL_FAILURE(PushAlarm(device, record));

    CDlgPanePreview* preview = main->GetPanePreview();
    ASSERT_NE(preview, nullptr);
    int cellNumber = 0;
    ASSERT_TRUE(WaitUntil([&] { return preview->FindOpenChannel(vehicleId, 0, 1, &cellNumber) != 0; }, 20000));
    CDlgPaneView* page = preview->GetCurPaneView();
    ASSERT_NE(page, nullptr);
    bool flagged = false;
    for (int i = 0; i < page->GetCellCountInPool(); ++i)
        if (page->GetCell(i)->IsShowing(vehicleId, 0, 1))
            flagged = flagged || page->GetCell(i)->IsAlarmCell();
    EXPECT_TRUE(flagged) << "the linked cell carries the alarm flag";
    if (CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7())
        EXPECT_TRUE(WaitUntil([&] { return main->FindAlarmDeal() && main->FindAlarmDeal()->IsShown(); }, 10000));
    else
        EXPECT_TRUE(main->FindAlarmDeal() == nullptr || !main->FindAlarmDeal()->IsShown());

    // The operator stays idle beyond setting 32: the timer service's
    // callback closes every playing cell.
    CMelbrantDlg::OnVideoIdle(static_cast<intptr_t>(main->GetTargetId()));
    EXPECT_TRUE(WaitUntil([&] { return preview->FindOpenChannel(vehicleId, 0, 1, &cellNumber) == 0; }, 10000));
}

TEST_F(AlarmLinkageFlowTest, APushedPictureFileReachesThePictureCellOfItsVehicleAndTheMediaListOpensByCommand)
{
    ASSERT_TRUE(LogIn());
    CMelbrantDlg* main = m_app->GetMainWindow();
    std::string device;
    int vehicleId = 0;
    ASSERT_TRUE(WaitUntil([&] { return FindFirstVehicle(device, vehicleId); }, 20000));

    // The media list is made hidden at start; the Settings menu's command shows it.
    wxWindow* mediaList = main->GetMediaList();
    ASSERT_NE(mediaList, nullptr);
    EXPECT_FALSE(mediaList->IsShown());
    ASSERT_NE(main->GetTopTag(), nullptr);
    main->GetTopTag()->RunCommand(top_bar_menus::kCmdMediaList);
    EXPECT_EQ(main->GetMediaList(), mediaList);
    EXPECT_TRUE(mediaList->IsShown());
    mediaList->Hide();

    // A cell of the current preview page shows the vehicle's pictures.
    CDlgPanePreview* preview = main->GetPanePreview();
    ASSERT_NE(preview, nullptr);
    CDlgPaneView* page = preview->GetCurPaneView();
    ASSERT_NE(page, nullptr);
    CPVFrameWnd* cell = page->GetCell(1);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->OpenChannel(vehicleId, 0, 1, CPVFrameWnd::kOpenPictures), 1);
    CPicturePlay* play = cell->GetPicturePlay();
    ASSERT_NE(play, nullptr);
    ASSERT_FALSE(play->IsChannelLoaded(2));

    // The terminal announces a picture of channel 2 (type 129, which the
    // standard plug-in hands to the preview pages); the server pushes it.
    sim::MediaFileNotice notice;
    notice.deviceId = device;
    notice.channel = 2;
    notice.fileClass = 1;
    notice.alarmType = sim::kPictureFileAlarmType;
    const _tagGPSVehicleAlarm alarm = sim::BuildMediaFileAlarm(
        m_sim->GetFleet(), notice, sim::MediaFileOf(notice, sim::TestPictureJpeg(m_sim->Options().mediaDir)));
    CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance()->SetListAlarmShield(nullptr, 0);
    ASSERT_EQ(CAlarmPluginMgr::GetInstance()->GetAlarmHandle(alarm), 3);
    ASSERT_TRUE(m_sim->Subs().WaitFor([&](const std::vector<sim::SubsLinkInfo>& links) {
        for (const sim::SubsLinkInfo& link : links)
            if (link.kind == kSubsKindAlarm &&
                std::find(link.devices.begin(), link.devices.end(), device) != link.devices.end())
                return true;
        return false;
    }));
    ASSERT_EQ(sim::PushMediaFileAlarm(*m_sim, notice), 1);

    // The cell's picture play fetches it into the channel's slot.
    ASSERT_TRUE(WaitUntil([&] { return play->IsChannelLoaded(2); }, 30000));
    EXPECT_FALSE(play->IsChannelLoaded(1));
    cell->CloseContent();

    // Handling code 5: the text window shows the device's short text as a
    // result line, under the vehicle's name.
    _tagGPSVehicleAlarm uploaded = alarm;
    std::snprintf(uploaded.szDesc, sizeof uploaded.szDesc, "%s", "door opened");
    main->HandleAlarmCode(5, reinterpret_cast<const uint8_t*>(&uploaded), sizeof uploaded);
    CDlgCmdSend* texts = main->GetCmdSendDlg(cmd_send::kModeText);
    ASSERT_NE(texts, nullptr);
    EXPECT_TRUE(texts->IsShown());
    const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(device.c_str());
    ASSERT_NE(vehicle, 0);
    EXPECT_NE(texts->LogCtrl()->GetValue().ToStdWstring().find(L"[" + COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME) +
                                                                   L"] door opened"),
              std::wstring::npos);
    texts->Hide();

    // Handling code 12 (a type-130 picture notice while pictures show
    // themselves): the picture is fetched under the progress window and shown.
    CStaticObject<CConfigPelquinINI>::GetInstance()->WriteIniInt(75, 1);
    sim::MediaFileNotice shown;
    shown.deviceId = device;
    shown.channel = 1;
    shown.fileClass = 1;
    shown.dataOffset = 4096;
    const _tagGPSVehicleAlarm notice130 = sim::BuildMediaFileAlarm(
        m_sim->GetFleet(), shown, sim::MediaFileOf(shown, sim::TestPictureJpeg(m_sim->Options().mediaDir)));
    ASSERT_EQ(CAlarmPluginMgr::GetInstance()->GetAlarmHandle(notice130), 12);
    ASSERT_EQ(sim::PushMediaFileAlarm(*m_sim, shown), 1);
    ASSERT_TRUE(WaitUntil(
        [] {
            CDlgSnapshot* snapshot = snapshot_windows::GetSnapshotWindow();
            return snapshot && snapshot->IsShown() && snapshot->HasPicture();
        },
        30000));
}

} // namespace alarm_linkage_flow_test
