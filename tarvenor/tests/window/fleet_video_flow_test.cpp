// The fleet windows reach video, voice and records in the program as it
// runs after a login to the loopback platform server, with no hook of the
// test's own: the device tree's double click, selection, hover, menus and
// commands, the map's vehicle menu, the event pane's alarm menu and the
// record page's download failures and activation.
#include "controls/tests/window/real_input.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/shell/settings/dlg_system_set_max.h"
#include "tarvenor/shell/settings/dlg_system_setup.h"
#include "tarvenor/shell/settings/settings_page.h"
#include "tarvenor/alarm/linkage/dlg_linkage_alarm.h"
#include "tarvenor/alarm/picture/dlg_alarm_pic.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/app/main_window/popup_tip.h"
#include "tarvenor/app/work_area/dlg_pane_cam.h"
#include "tarvenor/app/work_area/camera_tabs_rules.h"
#include "tarvenor/devices/status/dlg_dev_info.h"
#include "tarvenor/devices/status/dlg_dev_status.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/device_pane/pane_dev_messages.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map.h"
#include "tarvenor/fleet/map_pane/map_pane_actions.h"
#include "tarvenor/fleet/map_pane/map_pane_messages.h"
#include "tarvenor/fleet/menus/tree_menus.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/shell/services/app_services.h"
#include "tarvenor/tests/window/app_flow_fixture.h"
#include "tarvenor/track/page/dlg_pane_track_new.h"
#include "tarvenor/video/cells/pv_frame_wnd.h"
#include "tarvenor/video/cells/pv_real_play.h"
#include "tarvenor/video/cells/pv_title_wnd.h"
#include "tarvenor/video/cells/pv_video_wnd.h"
#include "tarvenor/video/cells/pv_view_wnd.h"
#include "tarvenor/video/grid/dlg_pane_view.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"
#include "tarvenor/video/records/playback/dlg_rec_playback.h"
#include "tarvenor/video/records/playback/dlg_rec_playback_control.h"
#include "tarvenor/video/records/queue/dlg_rec_download_list.h"
#include "tarvenor/video/records/search_page/condition_rules.h"
#include "tarvenor/video/records/sessions/record_entries.h"
#include "tarvenor/video/records/search_page/dlg_rec_search.h"
#include "tarvenor/video/recording/video_record.h"
#include "components/libmapview/api/component.h"
#include "components/libmapview/mapview_map.h"
#include "components/libmapview/model/map_state.h"
#include "components/libvideodraw/video_draw_target.h"
#include "controls/gallery/gallery_shots.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/media_conn_peer.h"
#include "tools/platform-sim/media_server.h"
#include "tools/platform-sim/record_server.h"
#include "testsupport/temp_folder.h"
#include "base/media_records.h"
#include "controls/base/language.h"
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/tipwin.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <compare>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fleet_video_flow_test {

using window_test::Pump;
using window_test::WaitUntil;

// A live request as the media server read its path: device, channel,
// stream type (0 main, 1 sub).
struct LiveRequest {
    std::string device;
    int channel = -1;
    int stream = -1;
    // The defaulted comparison goes by device, then channel, then stream. std::set needs that
    // order, and the equality that comes with it lets whole sets be compared in an expectation.
    // The same channel on two streams is therefore two elements.
    auto operator<=>(const LiveRequest&) const = default;
};

// Keeps the order and the repeats of the connection log. The path "s,3,DEV,1,0,f,0" splits into
// seven fields, of which indexes 2, 3 and 4 become {DEV, channel 1, stream 0}.
std::vector<LiveRequest> LiveRequests(const std::vector<sim::MediaConnRecord>& connections)
{
    std::vector<LiveRequest> live;
    for (const sim::MediaConnRecord& record : connections) {
        if (record.kind != sim::MediaConnRecord::Kind::Rtsp)
            continue;
        // "session,3,device,channel,stream,flag,0"
        std::vector<std::string> fields;
        std::stringstream text(record.pathText);
        for (std::string field; std::getline(text, field, ',');)
            fields.push_back(field);
        // Index 4 is read below, so five fields are the least that will do; a shorter path is
        // dropped without a failure. A channel or stream that is not a number makes std::stoi
        // throw, which fails the running test.
        if (fields.size() >= 5)
            live.push_back({fields[2], std::stoi(fields[3]), std::stoi(fields[4])});
    }
    return live;
}

// Each test acts on the program's windows and then checks either the windows themselves or what
// the simulated media server logged. Most effects arrive through the message loop or the network,
// so the helpers poll with WaitUntil, and a check without a wait means the effect must already be
// there.
class FleetVideoFlowTest : public app_flow::AppFlowTest {
protected:
    void SetUp() override
    {
        app_flow::AppFlowTest::SetUp();
        // The program starts the map component itself when it manages the libraries.
        ASSERT_EQ(MAP_Initialize(), 0);
        // Set only after the start succeeded. GoogleTest calls TearDown even when SetUp fails
        // fatally, so the flag keeps the map component from being stopped when it never started.
        m_mapStarted = true;
        ASSERT_TRUE(LogIn());
        // Tree() goes through Main() and Pane() without null checks, so both are settled here,
        // before the wait below uses them.
        ASSERT_NE(Main(), nullptr);
        ASSERT_NE(Pane(), nullptr);
        // A tree that is not loading may simply hold nothing yet, so the wait also asks for
        // vehicle 1 as proof that the fleet's items are there.
        ASSERT_TRUE(WaitUntil([&] { return !Mgr()->IsTreeLoadBusy(Tree()) && VehicleItem(1) != nullptr; }, 60000));
        Pump(100);
    }

    void TearDown() override
    {
        // This is not the mirror of SetUp: the base class goes down first here as well, so the map
        // component is still running while the base class cleans up.
        app_flow::AppFlowTest::TearDown();
        if (m_mapStarted)
            MAP_UnInitialize();
    }

    // The cast is unchecked, but a null window stays null through it, which is what the assertion
    // in SetUp tests.
    CMelbrantDlg* Main() const { return static_cast<CMelbrantDlg*>(m_main.get()); }
    CDlgPaneDev* Pane() const { return Main()->GetPaneDev(); }
    CDGTreeCtrl* Tree() const { return Pane()->GetTree(); }
    static CDevCtrlMgr* Mgr() { return CStaticObject<CDevCtrlMgr>::GetInstance(); }
    static CConfigPelquinINI* Settings() { return CStaticObject<CConfigPelquinINI>::GetInstance(); }
    HTREEITEM VehicleItem(int id) const { return Mgr()->FindVehicleItem(Tree(), id); }
    // Channels count from 0 and are kept as the item data of the vehicle's children, so the search
    // compares numbers and not labels. The vehicle is left expanded. Null comes back when no child
    // carries the number.
    HTREEITEM ChannelItem(int id, int channel) const
    {
        HTREEITEM vehicle = VehicleItem(id);
        Tree()->Expand(vehicle, TVE_EXPAND);
        for (HTREEITEM c = Tree()->GetChildItem(vehicle); c; c = Tree()->GetNextSiblingItem(c))
            if (static_cast<int>(Tree()->GetItemData(c)) == channel)
                return c;
        return nullptr;
    }
    // Vehicle ids count from 1 and the simulator's list from 0, so id 2 reads index 1. An id
    // outside the fleet, 0 included, makes at() throw instead of reading past the list.
    const sim::FleetVehicle& SimVehicle(int id) const { return m_sim->GetFleet().Vehicles().at(static_cast<size_t>(id - 1)); }
    CDlgPanePreview* Preview() const { return Main()->GetPanePreview(); }
    CDlgRecSearch* RecordPage() const { return dynamic_cast<CDlgRecSearch*>(Main()->GetRecSearch()); }

    // The item's label, scrolled into view, as a client point of the tree.
    wxPoint LabelOf(HTREEITEM item) const
    {
        // Scrolling moves the item, so it has to come before the rectangle is read, with a short
        // pump in between for the tree to settle.
        Tree()->EnsureVisible(item);
        Pump(30);
        wxRect text;
        EXPECT_TRUE(Tree()->GetItemRect(item, &text, true));
        // Six pixels into the text and halfway down the row: a label at (40, 100) that is 18 high
        // gives (46, 109).
        return wxPoint(text.x + 6, text.y + text.height / 2);
    }
    // Moves the real mouse pointer and returns once the system reports it there, so a click that
    // follows lands on the point. A fatal assertion leaves only this helper, which is why callers
    // wrap it in ASSERT_NO_FATAL_FAILURE.
    void MoveTo(const wxPoint& client)
    {
        wxUIActionSimulator().MouseMove(Tree()->ClientToScreen(client));
        ASSERT_TRUE(WaitUntil([&] { return Tree()->ScreenToClient(wxGetMousePosition()) == client; }, 5000));
    }
    void DoubleClick(HTREEITEM item)
    {
        ASSERT_NO_FATAL_FAILURE(MoveTo(LabelOf(item)));
        // Read before the click, so that the wait sees this double click and not an earlier one.
        // The count says that the pane took the click; what the click opens is for the test to
        // wait for.
        const int before = Pane()->GetDoubleClicks();
        wxUIActionSimulator().MouseDblClick();
        ASSERT_TRUE(WaitUntil([&] { return Pane()->GetDoubleClicks() > before; }, 5000));
    }
    // The live requests of a device the media server took, as a set.
    std::set<LiveRequest> LiveOf(const std::string& device) const
    {
        // As a set, a request repeated for the same channel and stream counts once, so the size
        // can be compared with a number of channels.
        std::set<LiveRequest> found;
        for (const LiveRequest& request : LiveRequests(m_sim->Media().Connections()))
            if (request.device == device)
                found.insert(request);
        return found;
    }
    // Unlike LiveOf, this keeps repeats and the order of the log, so element 0 is the first
    // matching connection listed. Callers must know the result is not empty before they index it.
    std::vector<sim::MediaConnRecord> ConnsOf(uint32_t kind) const
    {
        std::vector<sim::MediaConnRecord> found;
        for (const sim::MediaConnRecord& record : m_sim->Media().Connections())
            if (record.kind == sim::MediaConnRecord::Kind::Conn && record.requestKind == kind)
                found.push_back(record);
        return found;
    }
    // The popup tips the main window shows now, by their text.
    static std::vector<std::wstring> PopupTexts()
    {
        std::vector<std::wstring> texts;
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* tip = dynamic_cast<CPopupTip*>(top))
                texts.push_back(tip->GetTextItem()->GetLabel().ToStdWstring());
        return texts;
    }
    static bool PopupContains(const std::wstring& part)
    {
        // A match on part of the text is enough, so a tip may carry other words around the part
        // looked for. The tips are collected again on each call, which lets WaitUntil poll this.
        for (const std::wstring& text : PopupTexts())
            if (text.find(part) != std::wstring::npos)
                return true;
        return false;
    }
    bool EventRowContains(const std::wstring& part) const
    {
        CDlgPaneEvent* events = Main()->GetPaneEvent();
        // The pane is tested in the loop condition, so without an event pane the loop does not run
        // and the answer is false.
        for (size_t i = 0; events && i < events->GetEventCount(); ++i)
            if (events->GetEventAt(i)->text.find(part) != std::wstring::npos)
                return true;
        return false;
    }
    bool m_mapStarted = false;

    // The colour at the middle of what the screen shows of the window.
    static wxColour MiddleColour(wxWindow* window, const std::string& shot)
    {
        // The capture goes through a PNG file at the given path, which is read back for its
        // pixels. If the capture or the reading fails, the null colour is returned, and its IsOk()
        // is false, so a caller can tell failure from black.
        if (!CaptureWindowPng(window, shot))
            return wxNullColour;
        wxImage image;
        if (!image.LoadFile(shot) || !image.IsOk())
            return wxNullColour;
        const int x = image.GetWidth() / 2, y = image.GetHeight() / 2;
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }

    bool MenuHas(HTREEITEM item, int command) const
    {
        // The menu is built afresh from the item's present state on each call, so asking before
        // and after a command shows how the offer changed.
        const tree_menus::TreeMenu menu = tree_menus::BuildTreeMenu(tree_menus::CurrentForItem(Tree(), item));
        for (const auto& entry : menu.menu.GetItems())
            if (entry.command == command)
                return true;
        return false;
    }
};

TEST_F(FleetVideoFlowTest, DoubleClickOpensTheVehicleOrTheChannelOnTheStreamOfTheSetting)
{
    const sim::FleetVehicle& vehicle = SimVehicle(1);
    // With a single channel, opening the vehicle could not be told from opening one channel, and
    // the preview is asked for channel 1 below.
    ASSERT_GE(vehicle.channels, 2);
    // The setting and the wire count in opposite ways: 0 here leads to stream type 1 in the
    // request, and 1 leads to type 0. It is written before the double click that is to use it.
    Settings()->WriteIniInt(INI_ID_DRAGMAINSTREAM, 0);
    DoubleClick(VehicleItem(1));
    // One live request per channel, every one on the sub-stream (stream
    // type 1 on the wire; 0 is the main stream).
    ASSERT_TRUE(WaitUntil([&] { return static_cast<int>(LiveOf(vehicle.deviceId).size()) == vehicle.channels; },
                          20000));
    // The size alone could also be reached by some channels asking for both streams. With each
    // stream equal to 1, the entries must be different channels, so all of them were opened.
    for (const LiveRequest& request : LiveOf(vehicle.deviceId))
        EXPECT_EQ(request.stream, 1) << request.channel;
    // The preview's stream argument counts as the setting does, 0 for the sub-stream, and not as
    // the wire does.
    EXPECT_TRUE(WaitUntil([&] { return Preview()->FindOpenChannel(1, 1, 0, nullptr) != 0; }, 10000));

    // A channel of another vehicle, on the main stream now, in a cell made free.
    for (int channel = 0; channel < vehicle.channels; ++channel)
        Preview()->CloseChannelAll(1, channel, 0);
    // A second vehicle has no requests from the first half of the test, so its set can be compared
    // whole: one entry, channel 1 on the main stream.
    const sim::FleetVehicle& second = SimVehicle(2);
    Settings()->WriteIniInt(INI_ID_DRAGMAINSTREAM, 1);
    DoubleClick(ChannelItem(2, 1));
    ASSERT_TRUE(WaitUntil([&] { return !LiveOf(second.deviceId).empty(); }, 20000));
    EXPECT_EQ(LiveOf(second.deviceId), (std::set<LiveRequest>{{second.deviceId, 1, 0}}));
}

TEST_F(FleetVideoFlowTest, DoubleClickOnTheSettingsPageHandsItTheVehicle)
{
    // Edition 18 shows the settings page in the work area (layout type 6).
    CVersionsMgr* versions = CStaticObject<CVersionsMgr>::GetInstance();
    CLayoutMgr* layout = CStaticObject<CLayoutMgr>::GetInstance();
    const int savedLayout = layout->GetCurLayoutType();
    // Editions are single bits of the version value, so edition 18 is 1 shifted left by 18, which
    // is 262144.
    versions->SetVersionValue(1 << 18);
    layout->SetCurLayoutType(6, 0);
    CDlgSystemSetMax* container = Main()->GetSystemSetup()->GetContainer();
    const int index = container->FindPageByTemplate(settings_msg::kTemplateLinkage);
    ASSERT_GE(index, 0);
    auto* linkage = dynamic_cast<CDlgLinkageAlarm*>(container->GetPage(index));
    ASSERT_NE(linkage, nullptr);
    DoubleClick(VehicleItem(4));
    EXPECT_TRUE(WaitUntil([&] { return linkage->GetDeviceId() == 4; }, 5000));
    // That something does not happen cannot be waited for, so the loop runs for a while to give an
    // unwanted video request time to reach the server before the set is checked.
    Pump(200);
    EXPECT_TRUE(LiveOf(SimVehicle(4).deviceId).empty()) << "no video opens meanwhile";
    // The version and layout managers are shared by the whole process, so both values are put back
    // for the tests that follow.
    versions->SetVersionValue(0);
    layout->SetCurLayoutType(savedLayout, 0);
}

TEST_F(FleetVideoFlowTest, SelectionHandsTheVehicleToTheRecordTrackAndCameraPages)
{
    const int vehicleId = 2;
    auto* status = dynamic_cast<CDlgDevStatus*>(Main()->GetPaneCam()->GetPage(camera_tabs_rules::kStatus));
    ASSERT_NE(status, nullptr);
    // A channel item is clicked, not the vehicle's own, so that the record page has both a vehicle
    // and a channel to receive.
    ASSERT_NO_FATAL_FAILURE(MoveTo(LabelOf(ChannelItem(vehicleId, 1))));
    wxUIActionSimulator().MouseClick();
    ASSERT_TRUE(WaitUntil([&] { return Pane()->GetLastSelectedVehicle() == vehicleId; }, 5000));
    // From here on nothing is waited for: the record, status and track pages must hold the vehicle
    // by the time the pane reports the selection.
    EXPECT_EQ(RecordPage()->GetCondition()->GetVehicleId(), vehicleId);
    EXPECT_EQ(RecordPage()->GetCondition()->GetChannel(), 1);
    EXPECT_EQ(status->VehicleId(), vehicleId);
    std::wstring trackVehicle;
    wxDateTime begin, end;
    // The call also fills in the two times, which are not checked. The name comes back as wide
    // text and is turned into UTF-8 to compare with the simulator's.
    ASSERT_TRUE(Main()->GetTrackPage()->GetQueryForm(trackVehicle, begin, end));
    EXPECT_EQ(platform::WideToUtf8(trackVehicle), SimVehicle(vehicleId).name);
}

TEST_F(FleetVideoFlowTest, TreeCommandsReachThePicturePreviewAndTheRecordPage)
{
    const int vehicleId = 3;
    HTREEITEM vehicle = VehicleItem(vehicleId);
    // RunCommand is given no item, so the selection made here decides which vehicle the command is
    // for.
    Tree()->SelectItem(vehicle);
    ASSERT_TRUE(MenuHas(vehicle, 32965));
    ASSERT_TRUE(Pane()->RunCommand(32965));
    // FindPictureCell answers 0 when no cell shows the vehicle's picture, so the same call proves
    // the opening here and the closing further down.
    ASSERT_NE(Preview()->FindPictureCell(vehicleId, nullptr), 0);
    // The menu now offers to close it, and closing empties the cell.
    EXPECT_TRUE(MenuHas(vehicle, 32966));
    EXPECT_FALSE(MenuHas(vehicle, 32965));
    ASSERT_TRUE(Pane()->RunCommand(32966));
    EXPECT_EQ(Preview()->FindPictureCell(vehicleId, nullptr), 0);

    // Record playback: the record page shows, with the vehicle's channel.
    Tree()->SelectItem(ChannelItem(vehicleId, 2));
    ASSERT_TRUE(Pane()->RunCommand(32862));
    EXPECT_TRUE(WaitUntil([&] { return RecordPage()->IsShown(); }, 5000));
    EXPECT_EQ(RecordPage()->GetCondition()->GetVehicleId(), vehicleId);
    EXPECT_EQ(RecordPage()->GetCondition()->GetChannel(), 2);

    // A name no window answers to is refused, not taken silently.
    EXPECT_FALSE(Main()->RequestAreaWindow("NoSuchWindow", {1}));
    EXPECT_TRUE(Main()->RequestAreaWindow("SetSearchDevice", {vehicleId, -1}));
    // The same answers reach the windows below the root through the application.
    ASSERT_NE(GetAppServices(), nullptr);
    EXPECT_FALSE(GetAppServices()->RequestAreaWindow("NoSuchWindow", {1}));
    EXPECT_TRUE(GetAppServices()->RequestAreaWindow("SetSearchDevice", {vehicleId, -1}));
}

TEST_F(FleetVideoFlowTest, ADownloadedPictureShowsInTheRecordCellUntilARecordingPlaysThere)
{
    Tree()->SelectItem(ChannelItem(1, 0));
    ASSERT_TRUE(Pane()->RunCommand(32862));
    CDlgRecSearch* page = RecordPage();
    // Being shown on the screen is asked for, not just being shown, because the test later reads
    // the cell's colour from a screen capture.
    ASSERT_TRUE(WaitUntil([&] { return page->IsShownOnScreen(); }, 5000));
    CDlgRecPlayback* playback = page->GetOwnPlayback();
    ASSERT_NE(playback, nullptr);
    CPVFrameWnd* cell = playback->GetView()->GetCell(0);
    ASSERT_NE(cell, nullptr);
    CPVVideoWnd* video = cell->GetViewWnd()->GetVideo();

    // The download list hands the page a finished picture file.
    const TempFolder temp("tarvenor-rec-picture");
    const std::filesystem::path folder = temp.Path();
    ASSERT_FALSE(temp.Path().empty());
    const std::string picture = (folder / "downloaded.png").string();
    wxImage red(64, 48);
    // The checks below want red above 180 and green below 60, which leaves 40 on each side of the
    // painted 220 and 20 for changes made by scaling or by the screen.
    red.SetRGB(wxRect(0, 0, 64, 48), 220, 20, 20);
    ASSERT_TRUE(red.SaveFile(picture, wxBITMAP_TYPE_PNG));
    // A posted message is handled after this statement has ended and its temporary string is gone,
    // so the path travels as a payload and not as a pointer.
    wnd::Post(page->GetTargetId(), rec_condition::UM_REC_PLAY_LOCAL, 0, 0,
              wnd::MessagePayload::Copy(platform::Utf8ToWide(picture)));
    ASSERT_TRUE(WaitUntil([&] { return cell->GetMode() == cellwnd::kModeSequence; }, 5000));
    // The cell's mode can change before the cell is painted, so the loop runs a little longer
    // before the capture.
    Pump(100);
    const wxColour shown = MiddleColour(video, (folder / "cell.png").string());
    ASSERT_TRUE(shown.IsOk());
    EXPECT_GT(shown.Red(), 180);
    EXPECT_LT(shown.Green(), 60);

    // A recording played afterwards takes the cell: it leaves picture mode
    // and the player's pictures reach its target.
    SearchFileEntry entry;
    std::snprintf(entry.file.szFile, sizeof entry.file.szFile, "%s", "/mnt/hdd/rec/ch1-0001.264");
    std::snprintf(entry.file.szDevIDNO, sizeof entry.file.szDevIDNO, "%s", SimVehicle(1).deviceId.c_str());
    entry.file.iYear = 2026;
    entry.file.iMonth = 1;
    entry.file.iDay = 5;
    entry.file.iBegin = 36000;
    entry.file.iEnd = 36008;
    entry.file.iLocation = 1;
    entry.fileType = 2;
    entry.location = 1;
    _tagPlaybackRecInfo request;
    request.entry = &entry;
    // Sent and not posted: the request and the entry it points to are locals, and sending returns
    // only after the page has handled them. That is also why the mode and the play state are
    // checked at once, while the first picture has to be waited for.
    wnd::Send(page->GetTargetId(), rec_condition::UM_REC_PLAY, reinterpret_cast<WPARAM>(&request), 0);
    EXPECT_EQ(cell->GetMode(), cellwnd::kModeEmpty);
    EXPECT_EQ(playback->GetControl()->Rules().State(), rec_playback::PlayState::kPlaying);
    EXPECT_TRUE(WaitUntil([&] { return video->GetRenderTarget()->HasPicture(); }, 20000));
    wnd::Send(page->GetTargetId(), rec_condition::UM_REC_STOP_PLAY, 0, 0);
}

TEST_F(FleetVideoFlowTest, RecordingShowsItsHintAndItsErrorAndALostChannelCloses)
{
    // Vehicle 2 has eight channels, vehicle 1 four.
    const int vehicleId = 2;
    ASSERT_GT(SimVehicle(vehicleId).channels, SimVehicle(1).channels);
    // With four channels on vehicle 1 this is channel 5, counted from 0. Vehicle 2 has it among
    // its channels 0 to 7, vehicle 1 with channels 0 to 3 does not, so it is lost when vehicle 2
    // takes on vehicle 1's channels.
    const int lost = SimVehicle(1).channels + 1;
    HTREEITEM channel = ChannelItem(vehicleId, lost);
    Tree()->SelectItem(channel);
    ASSERT_TRUE(Pane()->RunCommand(32818)); // live video on the stream of setting 17
    ASSERT_TRUE(Pane()->RunCommand(32880)); // local recording
    // Read back instead of assumed, since the live video opened on whatever stream the setting
    // holds; the lookups of the file and the cell need the same value.
    const int stream = Settings()->ReadIniInt(INI_ID_DRAGMAINSTREAM);
    CVideoRecord* records = CVideoRecord::GetInstance();
    ASSERT_TRUE(WaitUntil([&] { return !records->GetRecordFileName(vehicleId, lost, stream).empty(); }, 20000));
    ASSERT_TRUE(WaitUntil([&] { return Preview()->FindOpenChannel(vehicleId, lost, stream, nullptr) != 0; }, 10000));
    EXPECT_TRUE(MenuHas(channel, 32882)) << "the channel menu offers to stop the recording";

    // Hovering the recorded channel shows the file's name.
    ASSERT_NO_FATAL_FAILURE(MoveTo(LabelOf(channel)));
    ASSERT_TRUE(WaitUntil([&] { return Pane()->GetRecordTip() != nullptr; }, 5000));
    EXPECT_TRUE(WaitUntil([&] { return Pane()->GetRecordTip() == nullptr; }, 5000)) << "the tip goes by itself";

    // A kept channel's cell (sub stream), its title changed meanwhile.
    Preview()->OpenDeviceVideo(vehicleId, 0, 0);
    // Receives the cell's number counted from 1, hence the subtraction when the cell is fetched by
    // index.
    int kept = 0;
    ASSERT_TRUE(WaitUntil([&] { return Preview()->FindOpenChannel(vehicleId, 0, 0, &kept) != 0; }, 10000));
    CPVFrameWnd* keptCell = Preview()->GetCurPaneView()->GetCell(kept - 1);
    ASSERT_NE(keptCell, nullptr);
    // Waiting for a picture makes sure the channel has opened before its title is overwritten.
    ASSERT_TRUE(WaitUntil([&] { return keptCell->GetRealPlay()->GetPictureShown() != 0; }, 20000));
    // A deliberately wrong title. Had the right one been left in place, the check for the new
    // title would pass without any retitling.
    keptCell->SetTitleText(L"stale");

    // A channel the vehicle loses closes on the preview and stops recording;
    // the cells of a renamed channel are titled again from the vehicle's names.
    Pane()->ApplyRelationChange(COMMONMGRVEHI_FindDvsDeviceByID(vehicleId), COMMONMGRVEHI_FindDvsDeviceByID(1));
    EXPECT_EQ(Preview()->FindOpenChannel(vehicleId, lost, stream, nullptr), 0);
    EXPECT_EQ(records->IsRecording(vehicleId, lost), 0);
    // Channel 0 is titled CH1, because titles count from 1, and the space at the end belongs to
    // the title: a vehicle named "A" gives "A - CH1 ".
    const std::wstring retitled = platform::Utf8ToWide(SimVehicle(vehicleId).name) + L" - CH1 ";
    EXPECT_TRUE(WaitUntil([&] { return keptCell->GetTitleWnd()->GetTitleText() == retitled; }, 5000))
        << platform::WideToUtf8(keptCell->GetTitleWnd()->GetTitleText());

    // A recording whose stream fails: an event row, a popup, and it stops.
    Tree()->SelectItem(ChannelItem(vehicleId, 0));
    ASSERT_TRUE(Pane()->RunCommand(32880));
    ASSERT_TRUE(WaitUntil([&] { return records->IsRecording(vehicleId, 0) != 0; }, 20000));
    // The error is reported to the pane directly and not provoked in the stream: the message
    // carries the vehicle and channel 0, and its payload the error value.
    ASSERT_TRUE(wnd::Post(Pane()->GetTargetId(), panedev::UM_RECORD_ERROR, vehicleId, 0,
                          wnd::MessagePayload::Value(-2)));
    const std::wstring text = CLanguage::GetInstance()->GetString(16004);
    EXPECT_TRUE(WaitUntil([&] { return PopupContains(text); }, 5000));
    EXPECT_TRUE(EventRowContains(text));
    EXPECT_EQ(records->IsRecording(vehicleId, 0), 0);
}

TEST_F(FleetVideoFlowTest, MapVehicleMenuOpensVideoTalksSnapshotsAndDeviceWindows)
{
    CDlgPaneMap* map = CDlgPaneMap::FindPane(mappane::kModeRealtime);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return map->IsReady(); }, 30000));
    const int vehicleId = 1;
    const sim::FleetVehicle& vehicle = SimVehicle(vehicleId);
    MAP_VehicleRecord row{vehicleId, 0, 0};
    // The record is passed by address, so the message is sent and not posted, and the answer 1
    // confirms the insertion before the menu clicks use the record's handle.
    ASSERT_EQ(wnd::Send(map->GetTargetId(), mappane::UM_MAP_COMMAND, mappane::kCmdInsertVehicle, reinterpret_cast<LPARAM>(&row)), 1);
    // The entry goes into the low 16 bits and the sub-entry into the bits above. Sub-entry 1 of
    // entry 3 is 3 | 65536 = 65539, and sub-entry 2 of entry 0 is 131072.
    const auto click = [&](int item, int subItem) {
        wnd::Post(map->GetTargetId(), mappane::UM_MAP_MENU_CLICK, static_cast<WPARAM>(row.handle),
                  static_cast<LPARAM>(item | (subItem << 16)));
    };

    click(0, 2); // video of the third channel
    EXPECT_TRUE(WaitUntil([&] {
        const std::set<LiveRequest> live = LiveOf(vehicle.deviceId);
        // Exactly one request, so that opening the whole vehicle would fail; the third channel is
        // number 2 counted from 0.
        return live.size() == 1 && live.begin()->channel == 2;
    }, 20000));
    click(1, 0); // talk
    EXPECT_TRUE(WaitUntil([&] { return !ConnsOf(sim::kMediaRequestTalkback).empty(); }, 20000));
    click(3, 1); // snapshot of the second channel
    EXPECT_TRUE(WaitUntil([&] { return !ConnsOf(kMediaRequestSnapshot).empty(); }, 20000));
    // The expectation above does not end the test when it fails, so the list is checked again
    // before its first element is read.
    if (!ConnsOf(kMediaRequestSnapshot).empty()) {
        EXPECT_EQ(ConnsOf(kMediaRequestSnapshot)[0].device, vehicle.deviceId);
    }
    click(4, 0); // the device's information window
    EXPECT_TRUE(WaitUntil([&] {
        for (wxWindow* top : wxTopLevelWindows)
            if (dynamic_cast<CDlgDevInfo*>(top) && top->IsShown())
                return true;
        return false;
    }, 10000));

    // An alarm marker's picture entry acts on the newest alarm: a type-38
    // alarm's pictures open in their window.
    _tagGPSVehicleAlarm alarm{};
    std::snprintf(alarm.szDevIDNO, sizeof alarm.szDevIDNO, "%s", vehicle.deviceId.c_str());
    std::snprintf(alarm.szAlarmId, sizeof alarm.szAlarmId, "%s", "pictures-of-the-test");
    alarm.sAlarmType = 38;
    // The alarm has to be in the store before the marker's action runs, since the action takes the
    // newest one.
    CAlarmDataManager::GetInstance()->AddAlarm(&alarm, nullptr);
    GetMapPaneActions().AlarmMarkerAction(2);
    EXPECT_TRUE(WaitUntil([&] { return Main()->FindAlarmPicDlg() && Main()->FindAlarmPicDlg()->IsShown(); }, 5000));
}

TEST_F(FleetVideoFlowTest, AlarmMenuListensAndSnapshotsTheAlarmVehicle)
{
    const sim::FleetVehicle& vehicle = SimVehicle(2);
    _tagGPSVehicleAlarm alarm{};
    std::snprintf(alarm.szDevIDNO, sizeof alarm.szDevIDNO, "%s", vehicle.deviceId.c_str());
    std::snprintf(alarm.szAlarmId, sizeof alarm.szAlarmId, "%s", "alarm-of-the-test");
    alarm.sAlarmType = 2;
    CAlarmDataManager::GetInstance()->AddAlarm(&alarm, nullptr);
    CDlgPaneEvent* events = Main()->GetPaneEvent();
    CXListCtrl* list = events->GetAlarmList();
    ASSERT_TRUE(WaitUntil([&] { return list->GetItemCount() > 0; }, 5000));
    // The menu commands below name no alarm, so they act on the selected row. The row must exist
    // first, hence the wait above.
    list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);

    ASSERT_TRUE(wnd::Post(events->GetTargetId(), mainmsg::WM_COMMAND, 33121, 0));
    // Fatal on purpose, as the next lines read the first connection of the list.
    ASSERT_TRUE(WaitUntil([&] { return !ConnsOf(sim::kMediaRequestLiveAudio).empty(); }, 20000));
    EXPECT_EQ(ConnsOf(sim::kMediaRequestLiveAudio)[0].device, vehicle.deviceId);
    EXPECT_EQ(ConnsOf(sim::kMediaRequestLiveAudio)[0].channel, 0u);
    ASSERT_TRUE(wnd::Post(events->GetTargetId(), mainmsg::WM_COMMAND, 33100, 0));
    ASSERT_TRUE(WaitUntil([&] { return !ConnsOf(kMediaRequestSnapshot).empty(); }, 20000));
    EXPECT_EQ(ConnsOf(kMediaRequestSnapshot)[0].device, vehicle.deviceId);
}

TEST_F(FleetVideoFlowTest, EditionSixteenRemovesAndMarksTheSelectedAlarmRow)
{
    CAlarmDataManager* store = CAlarmDataManager::GetInstance();
    // The rows are addressed by number and counted below, so alarms left from earlier would shift
    // them.
    store->ClearAlarms();
    // The newest alarm stands on top, so after both are added row 0 is "alarm-newer" and row 1 is
    // "alarm-older".
    for (const char* id : {"alarm-older", "alarm-newer"}) {
        _tagGPSVehicleAlarm alarm{};
        std::snprintf(alarm.szDevIDNO, sizeof alarm.szDevIDNO, "%s", SimVehicle(2).deviceId.c_str());
        std::snprintf(alarm.szAlarmId, sizeof alarm.szAlarmId, "%s", id);
        alarm.sAlarmType = 2;
        store->AddAlarm(&alarm, nullptr);
    }
    CDlgPaneEvent* events = Main()->GetPaneEvent();
    CXListCtrl* list = events->GetAlarmList();
    ASSERT_TRUE(WaitUntil([&] { return list->GetItemCount() == 2; }, 5000));
    const std::wstring mark = CLanguage::GetInstance()->GetString(19981);
    ASSERT_FALSE(mark.empty());
    const std::wstring olderText = store->GetAlarmCellText(1, 4);
    ASSERT_NE(olderText, mark);
    // The command is sent, so it has been carried out before the row is deselected. Without the
    // deselecting, the next command would find two rows selected. State 0 with the selection mask
    // clears that one flag and leaves the others.
    auto command = [&](int id, int row) {
        list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        wnd::Send(events->GetTargetId(), mainmsg::WM_COMMAND, static_cast<WPARAM>(id), 0);
        list->SetItemState(row, 0, LVIS_SELECTED);
    };

    // Other editions leave the rows as they are.
    CVersionsMgr* versions = CStaticObject<CVersionsMgr>::GetInstance();
    const int savedVersion = versions->GetVersionValue();
    versions->SetVersionValue(0);
    command(19982, 1);
    command(33137, 0);
    EXPECT_EQ(store->GetAlarmCount(), 2);
    EXPECT_EQ(store->GetAlarmCellText(1, 4), olderText);

    // Edition 16: the older alarm is marked in its fifth column, the newer one
    // goes, and the mark stays with the older alarm, now the first row.
    versions->SetVersionValue(1 << 16);
    command(19982, 1);
    EXPECT_EQ(list->GetItemText(1, 4).ToStdWstring(), mark);
    EXPECT_NE(list->GetItemText(0, 4).ToStdWstring(), mark);
    command(33137, 0);
    // The edition is put back before the fatal checks, so a failure in them does not leave edition
    // 16 set for later tests.
    versions->SetVersionValue(savedVersion);
    ASSERT_EQ(store->GetAlarmCount(), 1);
    EXPECT_TRUE(WaitUntil([&] { return list->GetItemCount() == 1; }, 5000));
    EXPECT_EQ(list->GetItemText(0, 4).ToStdWstring(), mark);
    _tagGPSVehicleAlarm left{};
    ASSERT_TRUE(store->CopyAlarm(0, left));
    EXPECT_STREQ(left.szAlarmId, "alarm-older");
    store->ClearAlarms();
}

TEST_F(FleetVideoFlowTest, FullScreenReachesTheTrackPagesMap)
{
    CDlgPaneMap* trackMap = Main()->GetTrackPage() ? Main()->GetTrackPage()->GetPaneMap() : nullptr;
    ASSERT_NE(trackMap, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return trackMap->GetMapHandle() != 0; }, 20000));
    // The state is looked up once and read after each switch, so it has to be the map's live state
    // and not a snapshot.
    const auto state = mapview::Component::Get().FindMap(trackMap->GetMapHandle());
    ASSERT_NE(state, nullptr);
    CLayoutMgr* layout = CStaticObject<CLayoutMgr>::GetInstance();
    ASSERT_FALSE(layout->IsFullScreen());
    // The destructor runs on each way out of the test, a failed fatal check included, so the
    // program does not stay in full screen. It asks first, because switching when full screen is
    // already left would enter it again.
    struct LeaveFullScreen {
        CMelbrantDlg* main;
        ~LeaveFullScreen()
        {
            if (CStaticObject<CLayoutMgr>::GetInstance()->IsFullScreen())
                main->ToggleFullScreen();
        }
    } leave{Main()};
    // The map's full-screen tool shows "leave" in full screen (0) and
    // "enter" (1) outside it; start from the wrong one each time.
    MAP_ChangeToolbar(trackMap->GetMapHandle(), 5, 1);
    Main()->ToggleFullScreen();
    // The tool was set to 1 just before, so a 0 can only come from the switch reaching this map.
    EXPECT_EQ(state->tools[5].value, 0);
    MAP_ChangeToolbar(trackMap->GetMapHandle(), 5, 0);
    Main()->ToggleFullScreen();
    EXPECT_FALSE(layout->IsFullScreen());
    EXPECT_EQ(state->tools[5].value, 1);
}

TEST_F(FleetVideoFlowTest, RecordPageReportsFailedDownloadsAndRefreshesOnActivation)
{
    CDlgRecSearch* page = RecordPage();
    ASSERT_NE(page, nullptr);
    // Activated on the record page: the result list repaints again.
    CLayoutMgr* layout = CStaticObject<CLayoutMgr>::GetInstance();
    const int savedLayout = layout->GetCurLayoutType();
    layout->SetCurLayoutType(5, 0);
    wxActivateEvent activated(wxEVT_ACTIVATE, true);
    activated.SetEventObject(Main());
    // The event is handed straight to the main window's handlers, so the test does not depend on
    // the system really activating the window.
    Main()->ProcessWindowEvent(activated);
    EXPECT_TRUE(page->GetInfo()->IsTimerRunning(CDlgRecSearchInfo::kTimerRepaint));
    layout->SetCurLayoutType(savedLayout, 0);

    // A download the server answers with an error: a popup tip and an event
    // row name the file.
    sim::RecordFaults faults;
    // The fault is in place before the download is started, so the request meets it.
    faults.errorCode = 4;
    m_sim->Records().SetFaults(faults);
    SearchFileEntry entry;
    std::snprintf(entry.file.szFile, sizeof entry.file.szFile, "%s", "/mnt/sd/log/refused.log");
    std::snprintf(entry.file.szDevIDNO, sizeof entry.file.szDevIDNO, "%s", SimVehicle(1).deviceId.c_str());
    entry.file.iYear = 2026;
    entry.file.iMonth = 1;
    entry.file.iDay = 5;
    entry.file.iBegin = 36000;
    entry.file.iEnd = 36600;
    entry.file.iFileLen = 5000;
    entry.file.iLocation = 1;
    entry.fileType = 4;
    entry.location = 1;
    CDlgRecSearchInfo* info = page->GetInfo();
    wnd::Send(info->GetTargetId(), rec_condition::UM_REC_SEARCH_FILE, 0, 0, wnd::MessagePayload::Copy(entry));
    // The row must exist before row 0 is downloaded, so a wrong count ends the test here.
    ASSERT_EQ(info->GetRowCount(), 1);
    ASSERT_EQ(info->DownloadRow(0, CDlgRecDownloadList::kCmdDownload), 1);
    // The word looked for is part of the file's name, refused.log, so a tip with a general error
    // text would not pass.
    EXPECT_TRUE(WaitUntil([&] { return PopupContains(L"refused"); }, 30000));
    EXPECT_TRUE(EventRowContains(L"refused"));
}

} // namespace fleet_video_flow_test
