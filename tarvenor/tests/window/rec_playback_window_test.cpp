// The record playback window as a real window against the loopback
// platform server: a recording played into the cell with picture, paused
// and resumed by clicks, a click on the slider's channel seeking, "all data
// received" filling the progress while the picture plays on, a capture
// joining the media list, the end
// stopping the bar; and a dragged slider that the position timer leaves
// alone until it is let go.
#include "base/module_path.h"
#include "components/libmapview/api/component.h"
#include "components/libvideodraw/video_draw_target.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/skin/cx_button.h"
#include "controls/sliders/bitmap_slider.h"
#include "controls/sliders/pro_slider_ctrl.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/model/mapobj/user_map_config.h"
#include "libdeskbase/settings/user_privileges.h"
#include "components/libmapview/mapview_map.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map.h"
#include "tarvenor/fleet/map_pane/map_pane_messages.h"
#include "tarvenor/tests/window/map_tiles_env.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "platform/code_page.h"
#include "tarvenor/fleet/mapobj/playback_track.h"
#include "tarvenor/tests/fleet_fixture.h"
#include "tarvenor/tests/vehicle_media_fixture.h"
#include "tarvenor/video/cells/pv_cell_env.h"
#include "tarvenor/video/cells/pv_frame_wnd.h"
#include "tarvenor/video/cells/pv_video_wnd.h"
#include "tarvenor/video/cells/pv_view_wnd.h"
#include "tarvenor/video/grid/dlg_pane_view.h"
#include "tarvenor/video/records/playback/dlg_rec_playback.h"
#include "tarvenor/video/records/playback/dlg_rec_playback_control.h"
#include "tarvenor/video/records/sessions/playback.h"
#include "tarvenor/video/records/sessions/record_entries.h"
#include "tarvenor/video/recording/capture_record_list.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/uiaction.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

namespace rec_playback_window_test {

using namespace rec_playback;
using window_test::ClickAt;
using window_test::Pump;
using window_test::WaitUntil;

constexpr int kVehicle = 7;  // "Truck 7", device "D7"
constexpr int kBegin = 10 * 3600;

SearchFileEntry Recording(int seconds)
{
    SearchFileEntry entry;
    std::strcpy(entry.file.szFile, "/mnt/hdd/rec/ch1-0050.264");
    std::strcpy(entry.file.szDevIDNO, "D7");
    entry.file.iYear = 2026;
    entry.file.iMonth = 12;
    entry.file.iDay = 15;
    entry.file.iBegin = kBegin;
    entry.file.iEnd = kBegin + seconds;
    entry.file.iLocation = 1;
    entry.fileType = 2;
    entry.location = 1;
    return entry;
}

class RecPlaybackWindowTest : public vehicle_media::OneVehicleFixture {
protected:
    RecPlaybackWindowTest() : OneVehicleFixture(kVehicle, "Truck 7") {}

    static void SetUpTestSuite() { fleet_test::EnsureEnvironment(); }

    void SetUp() override
    {
        OneVehicleFixture::SetUp();
        m_savedCaptureFolder = Settings()->ReadIniStr(INI_ID_IMGPATH);
        Settings()->WriteIniStr(INI_ID_IMGPATH, platform::Utf8ToWide(m_folder.Path() + "/"));
        _tagClientFunction* current = nullptr;
        CStaticObject<CLayoutMgr>::GetInstance()->GetClientFunction(&current);
        m_savedFunctions = *current;
        _tagClientFunction functions{};
        std::memset(functions.bySwitch, 1, sizeof functions.bySwitch); // the playback map among them
        CStaticObject<CLayoutMgr>::GetInstance()->SetClientFunction(&functions);
        m_frame = new wxFrame(nullptr, wxID_ANY, "playback", wxPoint(20, 20), wxSize(820, 520));
        m_window = new CDlgRecPlayback(m_frame);
        m_window->SetSize(m_frame->GetClientSize());
        m_window->Start();
        m_frame->Show();
        ASSERT_TRUE(WaitUntil([&] { return m_frame->IsShownOnScreen(); }, 5000));
        Pump(100);
    }
    void TearDown() override
    {
        CPlaybackTrack::GetInstance().DeleteTrack();
        m_frame->Destroy();
        Pump(50);
        if (m_mapStarted) {
            CPlaybackTrack::GetInstance().SetMap(0);
            MAP_UnInitialize();
        }
        CCaptureRecordList::GetInstance()->RemoveAll();
        Settings()->WriteIniStr(INI_ID_IMGPATH, m_savedCaptureFolder);
        // The layout's switches are process-wide: later suites get theirs back.
        CStaticObject<CLayoutMgr>::GetInstance()->SetClientFunction(&m_savedFunctions);
        OneVehicleFixture::TearDown();
    }

    void Script(int durationMs, int speedPercent)
    {
        sim::MediaConnScript script;
        script.playback.durationMs = durationMs;
        script.playback.speedPercent = speedPercent;
        Media().SetDefaultConnScript(script);
    }
    CDlgRecPlaybackControl* Bar() { return m_window->GetControl(); }
    CVideoDrawTarget* Target()
    {
        return m_window->GetView()->GetCell(0)->GetViewWnd()->GetVideo()->GetRenderTarget();
    }
    PlayState State() { return Bar()->Rules().State(); }

    static CConfigPelquinINI* Settings() { return CStaticObject<CConfigPelquinINI>::GetInstance(); }

    TempFolder m_folder;
    std::wstring m_savedCaptureFolder;
    _tagClientFunction m_savedFunctions{};
    wxFrame* m_frame = nullptr;
    CDlgRecPlayback* m_window = nullptr;
    bool m_mapStarted = false;
};

TEST_F(RecPlaybackWindowTest, PlaysPausesSeeksReceivesAllAndEnds)
{
    // The server sends as fast as the socket takes it: every byte is in
    // long before the picture reaches the end.
    Script(8000, 0);
    const SearchFileEntry entry = Recording(8);
    EXPECT_EQ(m_window->GetView()->GetHostKind(), 2);
    EXPECT_EQ(m_window->GetView()->GetSplitMode(), 1);
    EXPECT_TRUE(m_window->HasMap());
    EXPECT_TRUE(m_window->GetMap()->IsShown());
    EXPECT_FALSE(Bar()->GetButton(kIdStop)->IsEnabled());

    m_window->PlayRequest(entry, 0, 0, 0);
    ASSERT_EQ(State(), PlayState::kPlaying);
    EXPECT_EQ(Bar()->Rules().BeginText(), L"10:00:00");
    EXPECT_EQ(Bar()->Rules().EndText(), L"10:00:08");
    ASSERT_TRUE(WaitUntil([&] { return Target()->HasPicture(); }, 20000));
    EXPECT_TRUE(Bar()->GetButton(kIdStop)->IsEnabled());

    // Report 1027: the progress fills, the rate goes, the picture plays on.
    ASSERT_TRUE(WaitUntil([&] { return Bar()->Rules().Progress() == 100; }, 20000));
    EXPECT_EQ(Bar()->GetPositionSlider()->GetProgressPos(), 100);
    EXPECT_EQ(Bar()->Rules().RateText(), L"");
    EXPECT_EQ(State(), PlayState::kPlaying);
    EXPECT_FALSE(Bar()->IsTimerRunning(kTimerRate));
    EXPECT_TRUE(Bar()->IsTimerRunning(kTimerPosition));

    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    const std::string shot = gallery_checks::ScreenshotFolder() + "record_playback.png";
    ASSERT_TRUE(CaptureWindowPng(m_frame, shot));
    EXPECT_TRUE(gallery_checks::IsRealPicture(shot));

    ClickAt(Bar()->GetButton(kIdPlayPause));
    EXPECT_EQ(State(), PlayState::kPaused);
    EXPECT_EQ(Bar()->GetButton(kIdPlayPause)->GetLabel(), wxString(cellenv::Text(27101)));
    // A capture of the paused picture joins the media list for the vehicle
    // and channel played; the temporary file goes.
    const int captures = CCaptureRecordList::GetInstance()->GetCount();
    ClickAt(Bar()->GetButton(kIdCapture));
    ASSERT_EQ(CCaptureRecordList::GetInstance()->GetCount(), captures + 1);
    CCaptureRecordList::Entry capture;
    ASSERT_TRUE(CCaptureRecordList::GetInstance()->GetEntry(captures, capture));
    EXPECT_EQ(capture.vehicleId, kVehicle);
    EXPECT_EQ(capture.channel, 0);
    EXPECT_TRUE(std::filesystem::exists(platform::WideToUtf8(capture.fileName)));
    ClickAt(Bar()->GetButton(kIdPlayPause));
    EXPECT_EQ(State(), PlayState::kPlaying);

    // A click on the channel three quarters along puts the thumb there
    // and seeks the player to it.
    CProSliderCtrl* slider = Bar()->GetPositionSlider();
    const wxRect channel = slider->GetChannelRect();
    ClickAt(slider, wxPoint(channel.x + channel.width * 3 / 4, slider->GetClientSize().y / 2));
    EXPECT_GE(slider->GetPos(), 70);
    EXPECT_LE(slider->GetPos(), 80);
    EXPECT_FALSE(Bar()->Rules().Dragging());
    ASSERT_TRUE(WaitUntil([&] {
        int position = 0;
        std::wstring text;
        return Bar()->Player().GetPlayTime(&position, &text) == 0 && position >= 70;
    }, 20000));

    // Played to its end (1025): stopped, slider and progress back to 0.
    ASSERT_TRUE(WaitUntil([&] { return State() == PlayState::kStopped; }, 30000));
    EXPECT_EQ(slider->GetPos(), 0);
    EXPECT_EQ(slider->GetProgressPos(), 0);
    EXPECT_EQ(Bar()->Rules().TimeText(), L"");
    EXPECT_FALSE(Bar()->GetButton(kIdStop)->IsEnabled());
    EXPECT_FALSE(Bar()->IsTimerRunning(kTimerPosition));

    // Play again replays the same file from its start.
    ClickAt(Bar()->GetButton(kIdPlayPause));
    EXPECT_EQ(State(), PlayState::kPlaying);
    ClickAt(Bar()->GetButton(kIdStop));
    EXPECT_EQ(State(), PlayState::kStopped);
    EXPECT_FALSE(Bar()->Player().IsOpen());
}

TEST_F(RecPlaybackWindowTest, ADraggedSliderIsLeftAloneUntilLetGo)
{
    // The data arrives at once; the picture plays at its own pace, so the
    // position moves on while the thumb is held.
    Script(30000, 0);
    m_window->PlayRequest(Recording(30), 0, 0, 0);
    ASSERT_EQ(State(), PlayState::kPlaying);
    CProSliderCtrl* slider = Bar()->GetPositionSlider();
    ASSERT_TRUE(WaitUntil([&] { return slider->GetPos() >= 1; }, 20000));

    const wxRect thumb = slider->GetThumbRect();
    const wxRect channel = slider->GetChannelRect();
    wxUIActionSimulator mouse;
    mouse.MouseMove(slider->ClientToScreen(wxPoint(thumb.x + thumb.width / 2, thumb.y + thumb.height / 2)));
    Pump(30);
    mouse.MouseDown();
    Pump(60);
    mouse.MouseMove(slider->ClientToScreen(wxPoint(channel.x + channel.width * 3 / 5, thumb.y + thumb.height / 2)));
    ASSERT_TRUE(WaitUntil([&] { return Bar()->Rules().Dragging(); }, 5000));
    const int held = slider->GetPos();
    EXPECT_GE(held, 50);
    // Two ticks of the position timer pass over the held thumb.
    for (int tick = 0; tick < 2; ++tick) {
        const std::wstring before = Bar()->Rules().TimeText();
        ASSERT_TRUE(WaitUntil([&] { return Bar()->Rules().TimeText() != before; }, 20000));
    }
    EXPECT_EQ(slider->GetPos(), held);
    int position = 0;
    std::wstring text;
    mouse.MouseUp();
    ASSERT_TRUE(WaitUntil([&] { return !Bar()->Rules().Dragging(); }, 5000));
    // Let go: the player seeks there and the timer follows it again.
    ASSERT_TRUE(WaitUntil([&] {
        return Bar()->Player().GetPlayTime(&position, &text) == 0 && position >= held - 1;
    }, 20000));
    m_window->StopPlay();
    EXPECT_EQ(State(), PlayState::kStopped);
}

TEST_F(RecPlaybackWindowTest, TheVolumeSlidersPicturesComeFromTheTheme)
{
    SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
    const std::unique_ptr<void, void (*)(void*)> programTheme(this, [](void*) { SetActiveTheme(nullptr); });
    // Both pairs the bar may ask for are in the program's theme.
    for (const char* name : {"345.bmp", "346.bmp", "451.bmp", "135.bmp"}) {
        wxImage picture;
        EXPECT_TRUE(picture.LoadFile(SkinImagePath(name), wxBITMAP_TYPE_BMP)) << name;
    }
    // A bar made under the theme takes the groove's size as its least and the thumb's width.
    auto* bar = new CDlgRecPlaybackControl(m_frame, wnd::kNoTarget);
    CBitmapSlider* volume = bar->GetVolumeSlider();
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->GetMinSize(), wxSize(90, 20));
    EXPECT_EQ(volume->GetThumbRect().width, 10);
    bar->Destroy();
}

// A drawing target that counts what the player asks of it.
// Points on the playback map's track line, -1 while it has no track.
int TrackPoints()
{
    const long track = CPlaybackTrack::GetInstance().GetTrack();
    const auto state = track != 0 ? mapview::Component::Get().MapOfTrack(track) : nullptr;
    if (!state)
        return -1;
    std::lock_guard<std::mutex> guard(state->shapesLock);
    const auto line = state->tracks.All().find(track);
    if (line == state->tracks.All().end())
        return -1;
    return static_cast<int>(line->second.drawn.size() + line->second.pending.size());
}

TEST_F(RecPlaybackWindowTest, PositionsOfThePlaybackGrowTheMapTrackWhichStaysAfterStop)
{
    sim::MediaConnScript script;
    script.playback.durationMs = 6000;
    script.playback.infoWord52 = 18;
    script.playback.positionsEveryMs = 500;
    Media().SetDefaultConnScript(script);

    // A map to draw on: the playback map follows the track page's map, which
    // follows the real-time map, all on the loopback server's tiles.
    CConfigPelquinINI* store = Settings();
    store->UpdateIniInt(INI_ID_MAP_MAPTYPE, 1);
    store->UpdateIniInt(INI_ID_MAPMARKER_B_MARKER, 0);
    store->UpdateIniInt(INI_ID_IS_ENABLE_MAP_GROUP, 0);
    store->UpdateIniInt(INI_ID_MAP_TYPE_COUNT, 0);
    CStaticObject<CLayoutMgr>::GetInstance()->SetCurLayoutType(3, 0);
    map_tiles_env::AdministratorMapAt(14);
    ASSERT_NO_FATAL_FAILURE(map_tiles_env::StartMapOnLoopbackTiles(m_sim.DirectoryPort()));
    m_mapStarted = true;
    m_window->Destroy();
    m_window = new CDlgRecPlayback(m_frame);
    m_window->SetSize(0, 0, m_frame->GetClientSize().x, m_frame->GetClientSize().y - 40);
    auto* real = new CDlgPaneMap(m_frame, mappane::kModeRealtime);
    auto* trackPage = new CDlgPaneMap(m_frame, mappane::kModeTrack);
    real->SetSize(0, m_frame->GetClientSize().y - 40, 100, 40);
    trackPage->SetSize(100, m_frame->GetClientSize().y - 40, 100, 40);
    real->Start();
    trackPage->Start();
    m_window->Start();
    ASSERT_TRUE(m_window->HasMap());
    ASSERT_TRUE(WaitUntil([&] { return m_window->GetMap()->IsReady(); }, 20000));
    EXPECT_EQ(CPlaybackTrack::GetInstance().GetMap(), m_window->GetMap()->GetMapHandle());

    m_window->PlayRequest(Recording(6), 0, 0, 0);
    ASSERT_EQ(State(), PlayState::kPlaying);
    EXPECT_EQ(CPlaybackTrack::GetInstance().GetDeviceIdno(), "D7");
    ASSERT_TRUE(WaitUntil([&] { return TrackPoints() >= 2; }, 20000));

    // Stop leaves the played track on the map; the next play starts it anew.
    ClickAt(Bar()->GetButton(kIdStop));
    EXPECT_EQ(State(), PlayState::kStopped);
    EXPECT_NE(CPlaybackTrack::GetInstance().GetTrack(), 0);
    EXPECT_GE(TrackPoints(), 2);
}

TEST_F(RecPlaybackWindowTest, WithoutThePlaybackMapTheMapIsHiddenAndTheViewCentred)
{
    _tagClientFunction functions{};
    CStaticObject<CLayoutMgr>::GetInstance()->SetClientFunction(&functions); // no map
    m_window->Start();
    EXPECT_FALSE(m_window->HasMap());
    ASSERT_NE(m_window->GetMap(), nullptr);
    EXPECT_FALSE(m_window->GetMap()->IsShown());
    const wxSize client = m_window->GetClientSize();
    const int width = client.y * 4 / 3;
    EXPECT_EQ(m_window->GetView()->GetRect(), wxRect((client.x - width) / 2, 1, width, client.y - 66));
}

class CountingTarget : public PLAYCORE_RenderTarget {
public:
    void Present(const PLAYCORE_PICTURE&) override { ++pictures; }
    void Refresh() override { ++refreshes; }
    std::atomic<int> pictures{0};
    std::atomic<int> refreshes{0};
};

TEST_F(RecPlaybackWindowTest, EveryLayoutTellsThePlayerItsWindowChangedSize)
{
    Script(30000, 0);
    const SearchFileEntry entry = Recording(30);
    CountingTarget target;
    // Whatever happens below, the player lets go of the target before it goes.
    const std::unique_ptr<CDlgRecPlaybackControl, void (*)(CDlgRecPlaybackControl*)> stopper(
        Bar(), [](CDlgRecPlaybackControl* bar) { bar->StopPlay(); });
    ASSERT_TRUE(Bar()->Play(&entry.file, 0, 0, 30000, &target));
    ASSERT_TRUE(WaitUntil([&] { return target.pictures > 0; }, 20000));
    const int before = target.refreshes;
    // A real resize of the frame lays the window out anew.
    m_frame->SetSize(wxSize(700, 460));
    ASSERT_TRUE(WaitUntil([&] { return m_window->GetClientSize().x == m_frame->GetClientSize().x; }, 5000));
    ASSERT_TRUE(WaitUntil([&] { return target.refreshes > before; }, 5000));
    const int afterFirst = target.refreshes;
    m_frame->SetSize(wxSize(760, 500));
    ASSERT_TRUE(WaitUntil([&] { return target.refreshes > afterFirst; }, 5000));
}

} // namespace rec_playback_window_test
