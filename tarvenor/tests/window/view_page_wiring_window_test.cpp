// The cells of a real main window's preview pane reach the program through
// the root's connections, with no hook of the test's own: a capture lands in
// the captures folder and the media list, a recording writes its file under
// the recordings folder and reddens the title, a device snapshot is queued,
// the device tree's talkback, monitoring and recording entries show in the
// cell's menu, channel states reach the device pane, the orientation
// commands turn the channel, device control and picture flips go to the
// device pane, the focus cell's light and wiper reach the PTZ page, and the
// remembered channels open again in a new main window.
#include "components/librecstore/recstore.h"
#include "controls/tests/window/event_pump.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/work_area/dlg_main.h"
#include "tarvenor/app/work_area/dlg_pane_cam.h"
#include "tarvenor/devices/send/dlg_send_ctrl_set.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/device_pane/pane_dev_commands.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/tasks/snapshot_task_queue.h"
#include "tarvenor/tests/device_tree_env.h"
#include "tarvenor/tests/fleet_fixture.h"
#include "tarvenor/tests/vehicle_media_fixture.h"
#include "tarvenor/video/cells/pv_frame_wnd.h"
#include "tarvenor/video/cells/pv_real_play.h"
#include "tarvenor/video/cells/pv_title_wnd.h"
#include "tarvenor/video/channel_groups/mgr_channel_group.h"
#include "tarvenor/video/grid/dlg_pane_view.h"
#include "tarvenor/video/grid/toolbar_layout.h"
#include "tarvenor/video/orientation/mirror_config.h"
#include "tarvenor/video/orientation/mirror_mode.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"
#include "tarvenor/video/ptz/dlg_pane_ptz.h"
#include "tarvenor/video/recording/capture_record_list.h"
#include "tarvenor/video/recording/video_record.h"
#include "tarvenor/video/streams/video_data_recv.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <wx/timer.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <list>
#include <string>
#include <utility>
#include <vector>

namespace view_page_wiring_window_test {

using window_test::Pump;
using window_test::WaitUntil;

constexpr int kVehicle = 7; // "Truck 7", channels "CH1" to "CH4"

// Every command of a menu, submenus included.
void CollectCommands(const std::vector<PopupMenuItem>& items, std::vector<int>& out)
{
    for (const PopupMenuItem& item : items) {
        if (item.command)
            out.push_back(item.command);
        CollectCommands(item.submenu, out);
    }
}

bool HasCommand(const std::vector<PopupMenuItem>& items, int command)
{
    std::vector<int> commands;
    CollectCommands(items, commands);
    return std::find(commands.begin(), commands.end(), command) != commands.end();
}

// Cancels the device control prompt once it is on the screen, noting that it came.
class ControlPromptCloser {
public:
    ControlPromptCloser()
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* prompt = dynamic_cast<CDlgSendCtrlSet*>(window); prompt && prompt->IsShown() && !m_shown) {
                    m_shown = true;
                    prompt->EndModal(wxID_CANCEL);
                }
        });
        m_timer.Start(30);
    }
    bool Shown() const { return m_shown; }

private:
    wxTimer m_timer;
    bool m_shown = false;
};

class ViewPageWiringWindowTest : public vehicle_media::OnlineVehicleFixture {
protected:
    ViewPageWiringWindowTest() : OnlineVehicleFixture(kVehicle, "Truck 7") {}

    static void SetUpTestSuite() { fleet_test::EnsureEnvironment(); }

    void SetUp() override
    {
        device_tree_env::StartSession(L"operator");
        OnlineVehicleFixture::SetUp();
        // The vehicle again with the tree's first vehicle icon, so that the
        // device tree tells its item from a channel's.
        test_fleet::Fleet fleet;
        fleet.groups = {{1, "Fleet", 0}};
        fleet.vehicles = {{kVehicle, "Truck 7", 1}};
        ASSERT_TRUE(test_fleet::Load(fleet));
        test_fleet::SetOnline(kVehicle, true);
        COMMONDEV_SetOnline(COMMONVEHICLE_GetDevInfo(Vehicle(), VEHI_DEV_LAST_MOUDLE0), 1);
        SetSetting(INI_ID_VIEW_WND_SHOW_BEST_VIEW_NUM, 4);
        SetSetting(INI_ID_CLIENT_LAYOUT_VIEWMODE, 2);
        SetSetting(INI_ID_CLIENT_LAYOUT_PANE_VIEW_MAX, 1);
        SetSetting(INI_ID_CLIENT_LAYOUT_CUR_SEL_TAB, 0);
        SetSetting(INI_ID_IS_SHOW_VIWE_TITLE, 1);
        SetSetting(INI_ID_DRAGMAINSTREAM, 0);
        SetSetting(INI_ID_VIDEO_COLSE, 0);
        SetSetting(INI_ID_SOUND_OPEN, 0);
        SetPrivileges({621, 622, 625, 627});
        m_savedCaptureFolder = Settings()->ReadIniStr(INI_ID_IMGPATH);
        Settings()->UpdateIniStr(INI_ID_IMGPATH, std::filesystem::path(m_captures.Path()).wstring() + L"/");
        // The program sets up its recording library after the login.
        ASSERT_EQ(RECSTORE_Initialize(nullptr, L"\\orvex\\", 0, 0, 0), 0);
        SetMsgTipResponder([this](const std::wstring& text, const std::wstring&, int) {
            m_tips.push_back(text);
            return 1;
        });
    }
    void TearDown() override
    {
        SetMsgTipResponder({});
        SetPopupMenuResponder({});
        CVideoRecord::GetInstance()->StopAll();
        CSnapshotTaskQueue::GetInstance()->ClearJobs();
        CCaptureRecordList::GetInstance()->PurgeFinished();
        CloseMain();
        EXPECT_EQ(CVideoDataRecv::GetInstance()->GetStreamCount(), 0u) << "a cell left a stream open";
        RECSTORE_UnInitialize();
        Settings()->UpdateIniStr(INI_ID_IMGPATH, m_savedCaptureFolder);
        OnlineVehicleFixture::TearDown();
    }

    // A main window with its work area, shown.
    CMelbrantDlg* OpenMain()
    {
        m_main = new CMelbrantDlg(nullptr);
        EXPECT_TRUE(m_main->CreatePermanentChildren());
        m_main->SetSize(20, 20, 1100, 760);
        m_main->Show();
        EXPECT_TRUE(WaitUntil([&] { return m_main->IsShownOnScreen(); }, 5000));
        Pump(100);
        return m_main;
    }
    void CloseMain()
    {
        if (!m_main)
            return;
        m_main->Destroy();
        m_main = nullptr;
        Pump(50);
    }

    CDlgPaneView* Page() const { return m_main->GetPanePreview()->GetCurPaneView(); }

    // The vehicle's channel playing in a cell of the current page, with a picture.
    CPVFrameWnd* PlayChannel(int channel)
    {
        CDlgPaneView* page = Page();
        EXPECT_EQ(page->OpenInFreeCell(kVehicle, channel, 0, -1), 1);
        int number = 0;
        EXPECT_EQ(page->FindChannel(kVehicle, channel, 0, &number), 1);
        CPVFrameWnd* cell = page->GetCell(number - 1);
        EXPECT_TRUE(cell && WaitUntil([&] { return cell->GetRealPlay()->GetPictureShown() != 0; }, 15000));
        return cell;
    }

    long Vehicle() const { return test_fleet::FindVehicle(kVehicle); }

    CMelbrantDlg* m_main = nullptr;
    TempFolder m_captures{"tarvenor-captures"};
    TempFolder m_data{"tarvenor-recordings"};
    ScopedEnv m_env{"XDG_DATA_HOME", m_data.Path().c_str()};
    std::wstring m_savedCaptureFolder;
    std::vector<std::wstring> m_tips;
};

TEST_F(ViewPageWiringWindowTest, CaptureRecordingAndSnapshotOfACellReachTheProgram)
{
    OpenMain();
    CPVFrameWnd* cell = PlayChannel(1);
    ASSERT_NE(cell, nullptr);
    // The player tells the device pane of the main window about its channel.
    ASSERT_NE(m_main->GetPaneDev(), nullptr);
    EXPECT_EQ(cell->GetRealPlay()->GetCellLink().devicePane, m_main->GetPaneDev()->GetTargetId());

    // CAP: a picture in the captures folder, listed in the media list.
    CCaptureRecordList* media = CCaptureRecordList::GetInstance();
    const int before = media->GetCount();
    Page()->SetFocusCell(cell->GetIndex());
    Page()->RunCommand(view_grid::kButtonCapture);
    ASSERT_EQ(media->GetCount(), before + 1);
    CCaptureRecordList::Entry picture;
    ASSERT_TRUE(media->GetEntry(before, picture));
    EXPECT_EQ(picture.kind, CCaptureRecordList::kKindPicture);
    EXPECT_EQ(picture.channel, 1);
    const std::filesystem::path pictureFile(picture.fileName);
    EXPECT_TRUE(std::filesystem::is_regular_file(pictureFile));
    EXPECT_GT(std::filesystem::file_size(pictureFile), 1000u);
    EXPECT_EQ(pictureFile.string().rfind(m_captures.Path(), 0), 0u) << pictureFile;

    // The cell's menu borrows the device tree's recording entry.
    const std::vector<PopupMenuItem> menu = cell->BuildContextMenu();
    EXPECT_TRUE(HasCommand(menu, 32880));

    // Recording: a growing file under the recordings folder, a media list
    // row, the title in red with the seconds recorded.
    cell->ExecuteCommand(32880);
    ASSERT_EQ(CVideoRecord::GetInstance()->IsRecording(kVehicle, 1), 1);
    EXPECT_TRUE(m_tips.empty());
    CCaptureRecordList::Entry recording;
    ASSERT_TRUE(WaitUntil([&] {
        for (int i = 0; i < media->GetCount(); ++i)
            if (media->GetEntry(i, recording) && recording.kind == CCaptureRecordList::kKindRecording)
                return true;
        return false;
    }, 15000));
    const std::filesystem::path recordFile(recording.fileName);
    EXPECT_EQ(recordFile.string().rfind(m_data.Path(), 0), 0u) << recordFile;
    ASSERT_TRUE(WaitUntil([&] {
        std::error_code error;
        return std::filesystem::file_size(recordFile, error) > 20000 && !error;
    }, 15000));
    EXPECT_EQ(cell->GetTitleWnd()->GetTitleColour(), 0x0000FFu);
    EXPECT_NE(cell->GetTitleWnd()->GetShownInfoText().find(L" s)"), std::wstring::npos)
        << cell->GetTitleWnd()->GetShownInfoText();
    EXPECT_TRUE(HasCommand(cell->BuildContextMenu(), 32882)) << "the entry now stops the recording";
    cell->ExecuteCommand(32882);
    EXPECT_EQ(CVideoRecord::GetInstance()->IsRecording(kVehicle, 1), 0);
    EXPECT_NE(cell->GetTitleWnd()->GetTitleColour(), 0x0000FFu);

    // A device snapshot of the channel waits in the main window's queue.
    CSnapshotTaskQueue* snapshots = CSnapshotTaskQueue::GetInstance();
    snapshots->ClearJobs();
    cell->ExecuteCommand(32798);
    const std::list<SnapshotJob> jobs = snapshots->GetJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs.front().vehicleId, kVehicle);
    EXPECT_EQ(jobs.front().channel, 1);

    // Swapped cells report with their new places.
    CDlgPaneView* page = Page();
    const int from = cell->GetIndex();
    const int to = from == 0 ? 1 : 0;
    page->SwapCells(from, to);
    EXPECT_EQ(page->GetCell(to), cell);
    EXPECT_EQ(cell->GetRealPlay()->GetCellLink().index, to);
    EXPECT_EQ(page->GetCell(from)->GetRealPlay()->GetCellLink().index, from);
    cell->CloseVideo();
}

TEST_F(ViewPageWiringWindowTest, OrientationCommandsAndTheLRMenuTurnTheChannel)
{
    SetSetting(INI_ID_MIRROR_ENABLE, 1);
    OpenMain();
    CPVFrameWnd* cell = PlayChannel(2);
    ASSERT_NE(cell, nullptr);
    CMirrorConfig* mirror = CMirrorConfig::GetInstance();
    mirror->WriteFlip(kVehicle, 2, 0);
    mirror->WriteRotate(kVehicle, 2, 0);
    mirror->WriteRatio(kVehicle, 2, 0);

    cell->ExecuteCommand(33382); // flip left-right
    EXPECT_EQ(mirror->GetMirrorMode(kVehicle, 2), kMirrorFlipLeftRight);
    cell->ExecuteCommand(33379); // half turn
    EXPECT_EQ(mirror->GetMirrorMode(kVehicle, 2), kMirrorFlipLeftRight | kMirrorRotate180);

    // The page's "L R" button offers the same choices for the focus cell.
    Page()->SetFocusCell(cell->GetIndex());
    std::vector<int> offered;
    SetPopupMenuResponder([&](const std::vector<PopupMenuItem>& items) {
        CollectCommands(items, offered);
        return 33383; // upside down
    });
    Page()->RunCommand(view_grid::kButtonOrientation);
    SetPopupMenuResponder({});
    EXPECT_NE(std::find(offered.begin(), offered.end(), 33384), offered.end());
    EXPECT_EQ(mirror->GetMirrorMode(kVehicle, 2), kMirrorFlipUpsideDown | kMirrorRotate180);

    cell->ExecuteCommand(33381);
    cell->ExecuteCommand(33384);
    EXPECT_EQ(mirror->GetMirrorMode(kVehicle, 2), 0);
    cell->CloseVideo();
}

TEST_F(ViewPageWiringWindowTest, DeviceControlFlipsAndLightWiperGoThroughTheMainWindowsPanes)
{
    OpenMain();
    CDlgPaneDev* devicePane = m_main->GetPaneDev();
    ASSERT_NE(devicePane, nullptr);
    devicePane->LoadDevInfo();
    CPVFrameWnd* cell = PlayChannel(0);
    ASSERT_NE(cell, nullptr);

    // The device's light is on for channel 0: the focus cell tells the PTZ page.
    const long device = COMMONVEHICLE_GetDevInfo(Vehicle(), VEHI_DEV_MAIN);
    ASSERT_NE(device, 0);
    COMMONDEV_SetPTZStatus(device, 14, 0);
    auto* ptz = dynamic_cast<CDlgPanePtz*>(m_main->GetPaneCam()->GetPage(camera_tabs_rules::kPtz));
    ASSERT_NE(ptz, nullptr);
    EXPECT_EQ(ptz->Rules().IsLightOn(), 0);
    Page()->SetFocusCell(cell->GetIndex());
    EXPECT_EQ(ptz->Rules().IsLightOn(), 1);
    EXPECT_EQ(ptz->Rules().IsWiperOn(), 0);
    // The focus cell turns to channel 1, whose wiper runs: the page shows
    // channel 1's states, so the next light press sends "on".
    COMMONDEV_SetPTZStatus(device, 16, 1);
    Page()->OpenInFocusCell(kVehicle, 1, 0);
    EXPECT_EQ(ptz->Rules().IsLightOn(), 0);
    EXPECT_EQ(ptz->Rules().IsWiperOn(), 1);
    // Back on channel 0, then its video closed: no camera, nothing shown on.
    Page()->OpenInFocusCell(kVehicle, 0, 0);
    EXPECT_EQ(ptz->Rules().IsLightOn(), 1);
    Page()->GetCell(Page()->GetFocus())->CloseVideo();
    EXPECT_EQ(ptz->Rules().IsLightOn(), 0);
    EXPECT_EQ(ptz->Rules().IsWiperOn(), 0);
    COMMONDEV_SetPTZStatus(device, 15, 0);
    COMMONDEV_SetPTZStatus(device, 17, 1);
    cell = PlayChannel(0);
    ASSERT_NE(cell, nullptr);

    // Device control (33142) and the device picture flip (33321) select the
    // vehicle in the tree and open the device pane's control prompt.
    ASSERT_TRUE(WaitUntil([&] {
        devicePane->SelectVehicleItemAlways(kVehicle);
        return devicePane->GetTree()->GetSelectedItem() != nullptr;
    }, 15000));
    {
        ControlPromptCloser closer;
        cell->ExecuteCommand(33142);
        EXPECT_TRUE(closer.Shown());
        EXPECT_TRUE(devicePane->IsMode18());
    }
    {
        ControlPromptCloser closer;
        cell->ExecuteCommand(33321);
        EXPECT_TRUE(closer.Shown());
        EXPECT_EQ(devicePane->Commands().GetControlKind(), 16);
    }
    cell->CloseVideo();
}

TEST_F(ViewPageWiringWindowTest, RememberedChannelsOpenAgainInTheNextMainWindow)
{
    OpenMain();
    ASSERT_NE(PlayChannel(3), nullptr);
    CloseMain();
    ASSERT_EQ(CVideoDataRecv::GetInstance()->GetStreamCount(), 0u);

    // After the next login the work area starts, and opening video after
    // login opens every page's remembered channels.
    OpenMain();
    EXPECT_EQ(Page()->FindChannel(kVehicle, 3, 0, nullptr), 0);
    m_main->GetWorkArea()->Start();
    m_main->GetPanePreview()->OpenAllOnShow();
    int number = 0;
    ASSERT_TRUE(WaitUntil([&] { return Page()->FindChannel(kVehicle, 3, 0, &number) == 1; }, 5000));
    CPVFrameWnd* cell = Page()->GetCell(number - 1);
    EXPECT_TRUE(WaitUntil([&] { return cell->GetRealPlay()->GetPictureShown() != 0; }, 15000));
    cell->CloseVideo();
}

TEST_F(ViewPageWiringWindowTest, EditionThirteenGivesEachDevicesFirstChannelACellWhenTheWorkAreaStarts)
{
    CVersionsMgr& versions = *CStaticObject<CVersionsMgr>::GetInstance();
    struct Restore {
        CVersionsMgr& versions;
        const int saved;
        ~Restore() { versions.SetVersionValue(saved); }
    } restore{versions, versions.GetVersionValue()};
    versions.SetVersionValue(1 << 13);
    OpenMain();
    CPVRealPlay* first = Page()->GetCell(0)->GetRealPlay();

    // The work area's start hands the preview the operator's rights: the
    // first cell takes the only device's channel 0 and opens nothing.
    m_main->GetWorkArea()->Start();
    EXPECT_EQ(first->GetVehicleId(), kVehicle);
    EXPECT_EQ(first->GetChannelIndex(), 0);
    EXPECT_FALSE(Page()->GetCell(0)->IsActive());
    EXPECT_EQ(CVideoDataRecv::GetInstance()->GetStreamCount(), 0u);
}

TEST_F(ViewPageWiringWindowTest, ColumnModeFullScreenAndChannelGroupsReachEveryPage)
{
    SetSetting(INI_ID_CLIENT_LAYOUT_PANE_VIEW_MAX, 2);
    CLayoutMgr& layout = *CStaticObject<CLayoutMgr>::GetInstance();
    const std::pair<int, int> savedLayout{layout.GetCurLayoutType(), layout.GetCurLayoutSubType()};
    layout.SetCurLayoutType(0, 0);
    OpenMain();
    CDlgPanePreview* preview = m_main->GetPanePreview();
    ASSERT_EQ(preview->GetPageCount(), 2);

    // The map with the video column: every page lays out four cells in a column.
    layout.SetCurLayoutType(3, 0);
    m_main->GetWorkArea()->RecalcLayout();
    EXPECT_TRUE(preview->GetPaneView(0)->IsColumnMode());
    EXPECT_TRUE(preview->GetPaneView(1)->IsColumnMode());
    layout.SetCurLayoutType(0, 0);
    m_main->GetWorkArea()->RecalcLayout();
    EXPECT_FALSE(preview->GetPaneView(0)->IsColumnMode());

    // Full screen: the pages lay out without their toolbar, and with it again after.
    CDlgPaneView* page = Page();
    ASSERT_TRUE(WaitUntil([&] { return page->GetButton(view_grid::kButtonSplit4)->IsShown(); }, 5000));
    m_main->ToggleFullScreen();
    EXPECT_TRUE(WaitUntil([&] { return !page->GetButton(view_grid::kButtonSplit4)->IsShown(); }, 5000));
    m_main->ToggleFullScreen();
    EXPECT_TRUE(WaitUntil([&] { return page->GetButton(view_grid::kButtonSplit4)->IsShown(); }, 5000));

    // A channel group's command polls it in the current page's free cell;
    // the same command again stops it on every page that polls it.
    CMgrChannelGroup* groups = CMgrChannelGroup::GetInstance();
    const int groupIndex = static_cast<int>(groups->GetCount());
    groups->AddGroup(L"Doors", {{kVehicle, 0}, {kVehicle, 1}});
    preview->GetPaneView(1)->OpenGroupInCell(L"Doors", 2);
    EXPECT_EQ(preview->FindGroupCell(L"Doors"), 1);
    page->RunCommand(view_grid::kCmdGroupFirst + groupIndex);
    EXPECT_EQ(preview->FindGroupCell(L"Doors"), 0) << "the group polled on page 2 stopped from page 1";
    page->RunCommand(view_grid::kCmdGroupFirst + groupIndex);
    int cell = -1;
    ASSERT_EQ(page->FindGroupCell(L"Doors", &cell), 1);
    EXPECT_EQ(cell, page->GetFocus());
    page->StopGroup(L"Doors");
    layout.SetCurLayoutType(savedLayout.first, savedLayout.second);
}

} // namespace view_page_wiring_window_test
