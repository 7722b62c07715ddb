// The track control pane as a real window against an in-process platform-sim
// whose track query answers scripted points: a query pressed by a real click
// runs to its end (one track file, not overwritten by the same query again,
// the mileage shown), a refusal and a lost connection show 39620, a single
// point shows 39621 and writes nothing, normal play steps on the manual
// clock at speed 1 and 10, fast play draws the whole track at once, play
// waits for slow data and resumes with auto play, pause, stop and clear, a
// generation-7 query of two devices keeps only the announced ones, and the
// distance filter goes out in the unit of setting 31. Its looks: the player
// buttons carry the theme's pictures (pause while playing), the static texts
// sit on UI colour 3, and editions 12 and 18 place the controls from a
// window-position file and draw header strips in their own colours.
#include "base/module_path.h"
#include "base/query_records.h"
#include "base/status_records.h"
#include "controls/base/language.h"
#include "controls/dialogs/window_capture.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/inputs/transparent_static.h"
#include "controls/layout/native_fit.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/img_base.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/sliders/pro_slider_ctrl.h"
#include "controls/sliders/slider_ctrl.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/layout_checks.h"
#include "controls/tests/window/real_input.h"
#include "controls/window/message_window.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"
#include "platform/tick_clock.h"
#include "tarvenor/fleet/pickers/dlg_dev_combobox.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/tests/fleet_fixture.h"
#include "tarvenor/tests/loopback_login.h"
#include "tarvenor/track/control/dlg_pane_track_back_control.h"
#include "tarvenor/track/data/track_play_data.h"
#include "tarvenor/track/file_gps.h"
#include "tarvenor/track/page/dlg_pane_track_new.h"
#include "testsupport/file_bytes.h"
#include "testsupport/temp_folder.h"
#include "tools/platform-sim/query_server.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace track_control_window_test {

using namespace track_control;
using window_test::ClickAt;
using window_test::Pump;
using window_test::WaitUntil;

// Remembers every message posted to it, in order.
class MessageLog : public wnd::IMessageTarget {
public:
    // Registration spans the object's whole life, so a pane that holds the id can post here until
    // the destructor takes the id away. The fixture keeps its logs as members, which outlive the
    // pane: TearDown destroys the frame first.
    MessageLog() : id(wnd::RegisterTarget(this)) {}
    ~MessageLog() { wnd::UnregisterTarget(id); }
    // Keeps the message number and wParam as an int; LPARAM and the payload are dropped, so tests
    // can judge a message by these two values only.
    LRESULT ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM, wnd::MessagePayload&) override
    {
        messages.emplace_back(msg, static_cast<int>(wParam));
        return 0;
    }
    void ReceiveHeldTimer(uint32_t) override {}
    // A negative wParam stands for any value, which is why the default of -1 counts every message
    // of that number. Count(UM_TRACK_LOADING, 1) counts the requests to show the overlay, and 0 as
    // second argument those to hide it.
    int Count(uint32_t msg, int wParam = -1) const
    {
        int n = 0;
        for (const auto& [m, w] : messages)
            n += m == msg && (wParam < 0 || w == wParam);
        return n;
    }
    // Searches from the newest entry backwards. The -1 for a message that never came differs from
    // wParam 0, so a wait for Last(UM_TRACK_LOADING) == 0 cannot succeed before the first loading
    // message.
    int Last(uint32_t msg) const
    {
        for (auto it = messages.rbegin(); it != messages.rend(); ++it)
            if (it->first == msg)
                return it->second;
        return -1;
    }

    wnd::TargetId id;
    std::vector<std::pair<uint32_t, int>> messages;
};

// Four bytes in the machine's own byte order, the form in which the count records carry their
// number.
std::vector<uint8_t> U32(uint32_t value)
{
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// A 144-byte track record: a valid position a minute after the one before,
// 100 m further east, with the odometer running.
std::vector<uint8_t> TrackRecord(const std::string& device, int index)
{
    // Starting from zeros matters: the device number is copied with at most 31 bytes into each of
    // two 32-byte slots, at offsets 4 and 36, so the last byte of a slot stays zero and ends the
    // text even for a long number.
    std::vector<uint8_t> bytes(144, 0);
    std::memcpy(bytes.data() + 4, device.data(), std::min<size_t>(device.size(), 31));
    std::memcpy(bytes.data() + 36, device.data(), std::min<size_t>(device.size(), 31));
    _tagGPSVehicleGps gps{};
    gps.GpsTime = GpsTimePack(2026, 12, 15, 8 + index / 60, index % 60, 0);
    // Positions are degrees times a million: 113900000 is 113.900000 degrees. A step of 1000 is
    // 0.001 degree of longitude, roughly 100 m at latitude 22.5, which agrees with the odometer's
    // step below.
    gps.nLongitude = 113900000 + index * 1000;
    gps.nLatitude = 22500000;
    gps.uiStatus1 = fleet_test::kValid;
    gps.uiSpeedFuel = 360;
    // Metres: point 0 stands at 10000 and point 11 at 11100, so a track of 12 points covers 1100 m
    // by the odometer.
    gps.uiMileage = 10000 + static_cast<uint32_t>(index) * 100;
    // The position block starts at offset 72 and has to fit in the 72 bytes that remain of the
    // 144. A larger struct would write past the vector.
    std::memcpy(bytes.data() + 72, &gps, sizeof gps);
    return bytes;
}

// Builds the record that announces devices: a 4-byte entry count, then 48 bytes per device with
// the number at 0, the flag at 32 and the point count at 36, the rest zero. Three devices make 4 +
// 3 * 48 = 148 bytes.
std::vector<uint8_t> DevCountRecord(const std::vector<std::tuple<std::string, int, int>>& entries)
{
    std::vector<uint8_t> bytes = U32(static_cast<uint32_t>(entries.size()));
    for (const auto& [device, flag, points] : entries) {
        std::vector<uint8_t> entry(48, 0);
        // At most 31 of the slot's 32 bytes are filled, so the device number stays
        // zero-terminated.
        std::memcpy(entry.data(), device.data(), std::min<size_t>(device.size(), 31));
        std::memcpy(entry.data() + 32, &flag, 4);
        std::memcpy(entry.data() + 36, &points, 4);
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    }
    return bytes;
}

// The play button's picture shows the pause bars: the right bar's ink at
// (18, 10), where the play triangle leaves the face bare.
bool ShowsPauseBars(CCxButton* button)
{
    // The width is tested before the pixel is read, because the capture may be smaller than
    // expected. A failed or too narrow capture counts as no pause bars. Red below 120 separates
    // the dark ink from the light face.
    const wxImage image = CaptureWindowImage(button);
    return image.IsOk() && image.GetWidth() > 18 && image.GetRed(18, 10) < 120;
}

// Scripts a whole answer: first the record with the announced total, then the points in order of
// time. A gap spreads the records out, so that a test can act while the query is still running.
sim::QueryScript PointsScript(const std::string& device, int points, std::chrono::milliseconds gap = {})
{
    sim::QueryScript script;
    // The announced total comes before the points because the pane measures its progress against
    // it. Tests that need a total that disagrees with the points sent replace this first record.
    script.records.push_back({kQueryKindTrackCount, U32(static_cast<uint32_t>(points))});
    for (int i = 0; i < points; ++i)
        script.records.push_back({kQueryKindTrack, TrackRecord(device, i)});
    script.recordGap = gap;
    return script;
}

// Fixture for the tests with a server. SetUp loads the fleet, directs track files to a temporary
// folder and installs the provider that answers track queries with m_script. A test calls Script,
// then ShowPane, runs a query and compares Data(), the tips, the two message logs and Requests().
class TrackControlWindowTest : public loopback_login::LoopbackLoginTest {
protected:
    TrackControlWindowTest() : LoopbackLoginTest(2) {}

    void SetUp() override
    {
        // Comes first because the simulator it starts is used further down, for the fleet model
        // and for the query providers.
        LoopbackLoginTest::SetUp();
        fleet_test::EnsureEnvironment();
        // The program's theme, whose pictures the player buttons load.
        SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(L"");
        // m_generation7 is read here, so a derived fixture has to set it in its constructor; its
        // own SetUp body after this one would be too late. A failed ASSERT leaves SetUp before the
        // frame exists, hence the null test in TearDown.
        ASSERT_TRUE(fleet_test::LoadModel(sim.GetFleet(), {}, m_generation7));
        ASSERT_TRUE(CStaticObject<CFileGPS>::GetInstance()->SetTrackFolder(
            std::filesystem::path(m_folder.Path()).wstring(), L"127.0.0.1", L"alice"));
        // Takes the place of the message boxes, so no test stops to wait for a person. Each text
        // is kept in order, and the answer 1 counts as yes, which lets questions such as the one
        // before clearing pass.
        SetMsgTipResponder([this](const std::wstring& text, const std::wstring&, int) {
            tips.push_back(text);
            return 1;
        });
        // Off unless a test asks for it, so a paused playback does not go on by itself when a
        // query ends. Going through SetSetting has the user's value put back afterwards.
        SetSetting(INI_ID_TRACK_AUTO_PLAY, 0);
        // Both query commands share one provider, so a test need not care which of them the pane
        // sends for the loaded fleet.
        for (uint16_t command : {kQueryCmdTrack, kQueryCmdTrack808})
            sim.Queries().SetProvider(command, [this](const _tagNetHead&, const std::vector<uint8_t>& payload) {
                _tagVehiTrackQuery body{};
                // Copies no more than either side holds: a shorter payload leaves the remaining
                // fields zero, a longer one is cut.
                std::memcpy(&body, payload.data(), std::min(payload.size(), sizeof body));
                {
                    // This guard ends with its inner block before the next one locks the same
                    // mutex. std::mutex is not recursive, so holding both at once would hang the
                    // query.
                    std::lock_guard<std::mutex> guard(m_requestLock);
                    m_requests.push_back(body);
                }
                std::lock_guard<std::mutex> guard(m_requestLock);
                // The lambda returns by value, so the script is copied while the lock is held. A
                // later Script() call changes the answer to the next query, not the one already
                // given.
                return m_script;
            });
        m_frame = new wxFrame(nullptr, wxID_ANY, "track control", wxPoint(20, 20), wxSize(300, 720));
    }
    void TearDown() override
    {
        // The responder captures this fixture, so it is taken out before the fixture goes away.
        SetMsgTipResponder({});
        if (m_frame)
            m_frame->Destroy();
        // Destroy only marks the frame for deletion; the event loop carries it out. Pumping here
        // lets the frame and its pane go while the model, the theme and the message logs they use
        // still exist.
        Pump(30);
        // Restores in reverse order. A test that sets auto play after SetUp did has two entries
        // for it: 0 goes back first, then the value from before the test, which therefore wins.
        // Forward order would leave 0 behind.
        for (auto saved = m_saved.rbegin(); saved != m_saved.rend(); ++saved)
            CStaticObject<CConfigPelquinINI>::GetInstance()->UpdateIniInt(saved->first, saved->second);
        fleet_test::ClearModel();
        SetActiveTheme(nullptr);
        // Last, in mirror order to SetUp, since the base class owns the simulator.
        LoopbackLoginTest::TearDown();
    }

    // Notes the present value before writing the new one, every time it is called. TearDown relies
    // on this list, so settings changed around this method are not put back.
    void SetSetting(int id, int value)
    {
        m_saved.emplace_back(id, CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(id));
        CStaticObject<CConfigPelquinINI>::GetInstance()->UpdateIniInt(id, value);
    }
    // The provider copies the script when a request arrives, so it has to be set before the click
    // that starts the query. The lock is the one the provider takes.
    void Script(sim::QueryScript script)
    {
        std::lock_guard<std::mutex> guard(m_requestLock);
        m_script = std::move(script);
    }
    // Returns a copy made under the lock, so a test can examine it while the server may still be
    // adding requests.
    std::vector<_tagVehiTrackQuery> Requests()
    {
        std::lock_guard<std::mutex> guard(m_requestLock);
        return m_requests;
    }

    // The pane in the frame, told of the page's and the info pane's stand-ins,
    // with vehicle 1 chosen.
    CDlgPaneTrackBackControl* ShowPane(CDlgPaneTrackBackControl::Environment env =
                                           CDlgPaneTrackBackControl::DefaultEnvironment())
    {
        // Replaces the sink in whatever environment the test passed; the other hooks of that
        // environment are kept.
        env.playEnabledSink = [this](bool enabled) { playEnabled.push_back(enabled); };
        // The frame owns the pane as its parent window and deletes it, so the pointer must not be
        // deleted here and is dead once TearDown has destroyed the frame.
        pane = new CDlgPaneTrackBackControl(m_frame, env);
        // Both targets are set before a vehicle is chosen, so messages caused by the choice or by
        // anything later land in the logs.
        pane->SetPageTarget(page.id);
        pane->SetInfoTarget(info.id);
        pane->SetSize(m_frame->GetClientSize());
        m_frame->Show();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method returns
        // the pane.
        EXPECT_TRUE(WaitUntil([&] { return m_frame->IsShownOnScreen(); }, 5000));
        Pump(50);
        pane->SelectVehicle(1);
        return pane;
    }
    // Takes a place in the fleet list counted from 0, while SelectVehicle takes an id: Device() is
    // the number that goes out for vehicle 1. A place outside the list throws.
    std::string Device(int vehicle = 0) { return sim.GetFleet().Vehicles().at(size_t(vehicle)).deviceId; }

    // Clicks search and waits for the query's end.
    void QueryToEnd()
    {
        // The ASSERTs below leave only this helper, not the test. Callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE so that a query that never ends also stops the test.
        ClickAt(pane->GetSearchButton());
        ASSERT_TRUE(WaitUntil([&] { return page.Count(UM_TRACK_LOADING, 1) > 0; }, 5000));
        // The end needs both signs: the pane reports no running query, and the last loading
        // message told the page to hide its overlay.
        ASSERT_TRUE(loopback_login::DispatchUntil([&] {
            Pump(1);
            return !pane->IsQueryRunning() && page.Last(UM_TRACK_LOADING) == 0;
        }));
        // A little more pumping lets messages still in the queue arrive before the test looks at
        // its results.
        Pump(30);
    }
    // Plays on the manual clock until playback has caught up with the points
    // that came and pauses to wait for more.
    void PlayUntilItWaitsForData(platform::ScopedManualTicks& clock)
    {
        // Works only while the query is still delivering. Once it has ended, playback that runs
        // out of points stops instead of pausing, and the wait below would time out.
        ClickAt(pane->GetImageButton(CDlgPaneTrackBackControl::IDC_PLAY));
        ASSERT_EQ(pane->GetPlayState(), kPlaying);
        ASSERT_TRUE(WaitUntil([&] {
            // 200 ms is one step at the speed the pane starts with. Each round needs only about 5
            // ms of real time, so playback overtakes points that arrive every 120 ms.
            clock.Advance(200);
            Pump(5);
            return pane->GetPlayState() == kPaused;
        }, 10000));
    }
    // Walks the folder tree, since the files may lie in subfolders, and returns bare file names
    // without their path.
    std::vector<std::string> TrackFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder.Path()))
            if (entry.path().extension() == ".gps")
                names.push_back(entry.path().filename().string());
        return names;
    }
    static std::wstring Text(int id) { return CLanguage::GetInstance()->GetString(id); }
    // The pane and the tests use the same shared track data, so points, current index and mileage
    // can be checked here without asking the pane.
    static CTrackPlayData& Data() { return GetTrackPlayData(); }

    // Set in a constructor or not at all; SetUp passes it to the model.
    bool m_generation7 = false;
    TempFolder m_folder{"track-control"};
    wxFrame* m_frame = nullptr;
    CDlgPaneTrackBackControl* pane = nullptr;
    MessageLog page;
    MessageLog info;
    std::vector<std::wstring> tips;
    std::vector<bool> playEnabled;

private:
    // Guards m_script and m_requests, which both the query provider and the test use.
    std::mutex m_requestLock;
    sim::QueryScript m_script;
    std::vector<_tagVehiTrackQuery> m_requests;
    std::vector<std::pair<int, int>> m_saved;
};

TEST_F(TrackControlWindowTest, AQueryRunsToItsEndAndItsFileIsWrittenOnce)
{
    Script(PointsScript(Device(), 12));
    ShowPane();
    ASSERT_NO_FATAL_FAILURE(QueryToEnd());

    // Twelve points were announced and twelve came, so the points held and the points expected
    // agree.
    EXPECT_EQ(Data().GetPointCount(), 12);
    EXPECT_EQ(pane->GetExpectedPoints(), 12);
    EXPECT_TRUE(pane->IsQueryFinished());
    EXPECT_TRUE(tips.empty());
    EXPECT_EQ(info.Count(UM_TRACK_INFO_VEHICLE), 1);
    EXPECT_EQ(info.Count(UM_TRACK_INFO_LISTS), 1);
    // 11 steps of 100 m by the odometer.
    EXPECT_FALSE(pane->GetMileageEdit()->GetValue().empty());
    EXPECT_EQ(pane->GetMileageEdit()->GetValue().ToStdWstring(), Data().GetTotalMileageText());
    // Generation 6: the main device number, parking 3 minutes, no distance filter.
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_STREQ(Requests()[0].szDevIDNO, Device().c_str());
    EXPECT_EQ(Requests()[0].nValue1, 1);
    EXPECT_EQ(Requests()[0].nValue2, 0);
    // The form's 3 minutes of parking go out in seconds: 3 * 60 = 180.
    EXPECT_EQ(Requests()[0].nValue3, 180);
    const std::vector<std::string> files = TrackFiles();
    ASSERT_EQ(files.size(), 1u);
    // The form was left alone, so its range begins at midnight of the current day, and that start
    // is part of the file name. The time has dashes because a Windows file name cannot hold
    // colons.
    EXPECT_NE(files[0].find(" " + wxDateTime::Today().Format("%Y-%m-%d").ToStdString() + " 00-00-00~"),
              std::string::npos) << files[0];
    std::filesystem::path written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder.Path()))
        if (entry.path().extension() == ".gps")
            written = entry.path();
    // Size and write time together show whether the file was touched. A file of 5 points would be
    // 7 records shorter, and rewriting the same content would still change the time.
    const auto firstSize = std::filesystem::file_size(written);
    const auto firstTime = std::filesystem::last_write_time(written);

    // The same query with fewer points leaves the first file as it was.
    Script(PointsScript(Device(), 5));
    ASSERT_NO_FATAL_FAILURE(QueryToEnd());
    // Only the file keeps the first result. The data in memory follows the new query and holds its
    // 5 points.
    EXPECT_EQ(Data().GetPointCount(), 5);
    EXPECT_EQ(TrackFiles().size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(written), firstSize);
    EXPECT_EQ(std::filesystem::last_write_time(written), firstTime);
}

TEST_F(TrackControlWindowTest, ALongTracksFileIsWholeWhenThePageShowsTheEnd)
{
    // More points than the file writer takes in one hand-over.
    Script(PointsScript(Device(), 2500));
    ShowPane();
    ASSERT_NO_FATAL_FAILURE(QueryToEnd());
    ASSERT_EQ(Data().GetPointCount(), 2500);

    // Collects every regular file whatever its extension, unlike TrackFiles(), so that a temporary
    // file left beside the track would be counted.
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder.Path()))
        if (entry.is_regular_file())
            entries.push_back(entry.path());
    ASSERT_EQ(entries.size(), 1u) << "the track file alone, no temporary file beside it";
    ASSERT_EQ(entries[0].extension(), ".gps");
    const std::string bytes = ReadFileBytes(entries[0].string());
    // The file is one head followed by the raw track records without padding or trailer, so its
    // size follows exactly from the number of points.
    ASSERT_EQ(bytes.size(), sizeof(_tagTrackFileHead) + 2500 * sizeof(_VehicleTrack_S));
    // Copied out instead of cast in place, because the string's bytes need not be aligned for the
    // struct.
    _tagTrackFileHead head{};
    std::memcpy(&head, bytes.data(), sizeof head);
    EXPECT_STREQ(head.szMagic, kTrackFileMagic);
    EXPECT_EQ(head.nVehiID, 1);
    // Compares each record byte by byte with the point held at the same index, so a missing,
    // doubled or swapped block shows up and not just a wrong length. ASSERT ends the loop at the
    // first difference.
    for (int i = 0; i < 2500; ++i) {
        const _VehicleTrack_S* held = Data().GetPoint(i);
        ASSERT_NE(held, nullptr);
        ASSERT_EQ(std::memcmp(bytes.data() + sizeof head + size_t(i) * sizeof *held, held, sizeof *held), 0)
            << "point " << i << " as held";
    }
}

TEST_F(TrackControlWindowTest, RefusalAndLostConnectionShowTheServersError)
{
    sim::QueryScript refused;
    // A non-zero result with no records: the server refuses before any point is sent.
    refused.result = 3;
    Script(refused);
    ShowPane();
    ClickAt(pane->GetSearchButton());
    ASSERT_TRUE(loopback_login::DispatchUntil([&] {
        Pump(1);
        return !tips.empty();
    }));
    // rfind from position 0 tests for a prefix. Only the text and the colon are fixed here; what
    // follows describes the error and is left open.
    EXPECT_EQ(tips[0].rfind(Text(39620) + L":", 0), 0u) << tips[0];
    EXPECT_FALSE(pane->IsQueryRunning());
    EXPECT_EQ(page.Last(UM_TRACK_LOADING), 0);
    // Text 27009 is the button's label at rest. While a query runs it shows 25031, so this proves
    // the button is ready for a new search.
    EXPECT_EQ(pane->GetSearchButton()->GetLabel().ToStdWstring(), Text(27009));

    // The connection closes after two points, without the end.
    sim::QueryScript lost = PointsScript(Device(), 2);
    // Ten points are announced but two follow, so what arrived is plainly incomplete when the
    // connection closes.
    lost.records.front() = {kQueryKindTrackCount, U32(10)};
    lost.sendEnd = false;
    lost.closeAfter = true;
    Script(lost);
    // The wait below ends on any tip, so the one from the refusal has to go first.
    tips.clear();
    ClickAt(pane->GetSearchButton());
    ASSERT_TRUE(loopback_login::DispatchUntil([&] {
        Pump(1);
        return !tips.empty();
    }));
    EXPECT_EQ(tips[0], Text(39620) + L":" + IDIRErrorString(110));
    EXPECT_FALSE(pane->IsQueryRunning());
    // No longer running is not the same as finished: a broken query leaves this false, and no
    // track file is written from its partial points.
    EXPECT_FALSE(pane->IsQueryFinished());
    EXPECT_TRUE(TrackFiles().empty());
}

TEST_F(TrackControlWindowTest, OnePointShowsNoPointsAndWritesNoFile)
{
    Script(PointsScript(Device(), 1));
    ShowPane();
    // For the server this is a normal query that reaches its end. It is the pane that rejects the
    // result, because one point makes no track.
    ASSERT_NO_FATAL_FAILURE(QueryToEnd());
    ASSERT_TRUE(WaitUntil([&] { return !tips.empty(); }, 5000));
    EXPECT_EQ(tips.back(), Text(39621));
    // The single point is thrown away as well, and the expected count and the progress go back to
    // 0, so nothing is left to play.
    EXPECT_EQ(Data().GetPointCount(), 0);
    EXPECT_EQ(pane->GetExpectedPoints(), 0);
    EXPECT_EQ(pane->GetPositionSlider()->GetProgressPos(), 0);
    EXPECT_TRUE(TrackFiles().empty());
    EXPECT_FALSE(pane->GetImageButton(CDlgPaneTrackBackControl::IDC_PLAY)->IsEnabled());
}

TEST_F(TrackControlWindowTest, EditionSixteenStepsAtHalfTheSpeedThroughItsHook)
{
    // The program's own environment: the step comes from the edition hooks.
    CVersionsMgr* versions = CStaticObject<CVersionsMgr>::GetInstance();
    // The version value is shared by the whole process and put back on the last line. The checks
    // in between are EXPECT so that a failure does not skip that line; an ASSERT would leave
    // edition 16 set for later tests.
    const int saved = versions->GetVersionValue();
    versions->SetVersionValue(1 << 16);
    ShowPane();
    pane->GetSpeedSlider()->SetFocus();
    window_test::PressKeys(pane->GetSpeedSlider(), {WXK_HOME});
    // Home selects speed 1 and End speed 10. The usual interval is 1000 ms divided by the speed;
    // edition 16 doubles it, giving 2000 and 200 ms instead of 1000 and 100.
    EXPECT_TRUE(WaitUntil([&] { return pane->GetTimerInterval() == 2000; }, 3000)) << pane->GetTimerInterval();
    window_test::PressKeys(pane->GetSpeedSlider(), {WXK_END});
    EXPECT_TRUE(WaitUntil([&] { return pane->GetTimerInterval() == 200; }, 3000)) << pane->GetTimerInterval();
    // Edition 15 is another edition: the usual step.
    versions->SetVersionValue(1 << 15);
    window_test::PressKeys(pane->GetSpeedSlider(), {WXK_HOME});
    EXPECT_TRUE(WaitUntil([&] { return pane->GetTimerInterval() == 1000; }, 3000)) << pane->GetTimerInterval();
    versions->SetVersionValue(saved);
}

TEST_F(TrackControlWindowTest, NormalPlayStepsOnTheClockAtSpeedOneAndTen)
{
    Script(PointsScript(Device(), 6));
    ShowPane();
    ASSERT_NO_FATAL_FAILURE(QueryToEnd());
    // From here on playback time moves only with Advance, so the tests can place a step to the
    // millisecond. The query ran before this on real time.
    platform::ScopedManualTicks clock(100000);

    // Speed 1: a step per second.
    pane->GetSpeedSlider()->SetFocus();
    window_test::PressKeys(pane->GetSpeedSlider(), {WXK_HOME});
    ASSERT_TRUE(WaitUntil([&] { return pane->GetTimerInterval() == 1000; }, 3000));
    ClickAt(pane->GetImageButton(CDlgPaneTrackBackControl::IDC_PLAY));
    ASSERT_EQ(pane->GetPlayState(), kPlaying);
    EXPECT_EQ(info.Count(UM_TRACK_AUTO_PLAY), 1) << "curves refreshed when playback starts";
    EXPECT_GE(info.Count(UM_TRACK_INFO_PLAYBACK), 1);
    // Starting playback does not step at once; the first step falls due after one whole interval.
    EXPECT_EQ(Data().GetCurrentIndex(), 0);
    // One millisecond short of the interval. The 80 ms of real pumping gives a timer that ignored
    // the manual clock a chance to show itself; the single millisecond below then completes the
    // step.
    clock.Advance(999);
    Pump(80);
    EXPECT_EQ(Data().GetCurrentIndex(), 0);
    clock.Advance(1);
    ASSERT_TRUE(WaitUntil([&] { return Data().GetCurrentIndex() == 1; }, 3000));
    clock.Advance(1000);
    ASSERT_TRUE(WaitUntil([&] { return Data().GetCurrentIndex() == 2; }, 3000));
    // The index counts the points already played, while the slider stands on the last one shown,
    // counted from 0. After two steps that is 2 against 1.
    EXPECT_EQ(pane->GetPositionSlider()->GetPos(), 1);

    // Speed 10 while playing: a step per 100 ms from now on.
    pane->GetSpeedSlider()->SetFocus();
    window_test::PressKeys(pane->GetSpeedSlider(), {WXK_END});
    ASSERT_TRUE(WaitUntil([&] { return pane->GetTimerInterval() == 100; }, 3000));
    // Six points have the places 0 to 5, so the index ends at 6, one past the last. Playback still
    // counts as running there and needs one more interval to notice the end.
    for (int index = 3; index <= 6; ++index) {
        clock.Advance(100);
        ASSERT_TRUE(WaitUntil([&] { return Data().GetCurrentIndex() == index; }, 3000)) << index;
    }
    // Past the last point with the query ended: playback stops.
    clock.Advance(100);
    ASSERT_TRUE(WaitUntil([&] { return pane->GetPlayState() == kStopped; }, 3000));
    // Stopping by itself rewinds as the stop button does: index and slider go back to 0, ready for
    // another run.
    EXPECT_EQ(Data().GetCurrentIndex(), 0);
    EXPECT_EQ(pane->GetPositionSlider()->GetPos(), 0);
}

TEST_F(TrackControlWindowTest, PauseStopAndClearByClicks)
{
    Script(PointsScript(Device(), 8));
    ShowPane();
    ASSERT_NO_FATAL_FAILURE(QueryToEnd());
    platform::ScopedManualTicks clock(5000);
    CCxButton* play = pane->GetImageButton(CDlgPaneTrackBackControl::IDC_PLAY);
    // Checked before the first click, so the later change to the pause bars is known to come from
    // playing.
    EXPECT_FALSE(ShowsPauseBars(play));
    ClickAt(play);
    clock.Advance(200);
    ASSERT_TRUE(WaitUntil([&] { return Data().GetCurrentIndex() == 1; }, 3000));
    EXPECT_TRUE(WaitUntil([&] { return ShowsPauseBars(play); }, 3000)) << "pause pictures while playing";
    // Export and the saved tracks are locked while playing and come back with the pause, as
    // checked below.
    EXPECT_FALSE(pane->GetButtonStates().exportList);
    EXPECT_FALSE(pane->GetSavedTracksButton()->IsEnabled());

    ClickAt(play); // pause
    EXPECT_EQ(pane->GetPlayState(), kPaused);
    EXPECT_TRUE(WaitUntil([&] { return !ShowsPauseBars(play); }, 3000)) << "play pictures again";
    // Five intervals at the starting speed, so a timer still running would have moved the index
    // well past 1.
    clock.Advance(1000);
    Pump(60);
    EXPECT_EQ(Data().GetCurrentIndex(), 1) << "no step while paused";
    EXPECT_TRUE(pane->GetImageButton(CDlgPaneTrackBackControl::IDC_EXPORT)->IsEnabled());
    EXPECT_TRUE(pane->GetSavedTracksButton()->IsEnabled());

    ClickAt(play); // on from where it paused
    EXPECT_EQ(pane->GetPlayState(), kPlaying);
    clock.Advance(200);
    ASSERT_TRUE(WaitUntil([&] { return Data().GetCurrentIndex() == 2; }, 3000));

    ClickAt(pane->GetImageButton(CDlgPaneTrackBackControl::IDC_STOP));
    EXPECT_EQ(pane->GetPlayState(), kStopped);
    EXPECT_EQ(Data().GetCurrentIndex(), 0);
    EXPECT_FALSE(pane->GetImageButton(CDlgPaneTrackBackControl::IDC_STOP)->IsEnabled());
    // Calling back() on an empty vector is undefined, so the list is tested first, with ASSERT.
    ASSERT_FALSE(playEnabled.empty());
    EXPECT_TRUE(playEnabled.back()) << "the validity-analysis pane hears that play is on";

    ClickAt(pane->GetImageButton(CDlgPaneTrackBackControl::IDC_CLEAR));
    // Clearing asks first. The responder's yes is what lets it go on, and the question stays in
    // tips as proof.
    ASSERT_FALSE(tips.empty());
    EXPECT_EQ(tips.back(), Text(39622));
    EXPECT_EQ(Data().GetPointCount(), 0);
    EXPECT_EQ(info.Count(UM_TRACK_INFO_CLEARED), 1);
    EXPECT_FALSE(play->IsEnabled());
    EXPECT_FALSE(playEnabled.back());
    EXPECT_FALSE(pane->GetImageButton(CDlgPaneTrackBackControl::IDC_CLEAR)->IsEnabled());

    // Enter and Escape on the pane close nothing.
    pane->GetParkingEdit()->SetFocus();
    window_test::PressKeys(pane->GetParkingEdit(), {WXK_RETURN, WXK_ESCAPE});
    EXPECT_TRUE(pane->IsShown());
    EXPECT_TRUE(m_frame->IsShown());
}

TEST_F(TrackControlWindowTest, FastPlayRunsTheWholeTrackAtOnce)
{
    Script(PointsScript(Device(), 9));
    ShowPane();
    ASSERT_NO_FATAL_FAILURE(QueryToEnd());
    ClickAt(pane->GetFastRadio());
    ASSERT_TRUE(WaitUntil([&] { return pane->GetPlayMode() == kModeFast; }, 3000));
    // A run without steps has no speed to set, no position to drag and nothing to stop, so these
    // controls are off in fast mode.
    EXPECT_FALSE(pane->GetSpeedSlider()->IsEnabled());
    EXPECT_FALSE(pane->GetPositionSlider()->IsEnabled());
    EXPECT_FALSE(pane->GetImageButton(CDlgPaneTrackBackControl::IDC_STOP)->IsEnabled());
    // The query has already sent loading messages of its own. Remembering the log's length lets
    // the check below take only those from the fast run.
    const size_t loadingBefore = page.messages.size();
    ClickAt(pane->GetImageButton(CDlgPaneTrackBackControl::IDC_PLAY));
    // The whole run happens within the click, so the state is stopped again by now and no clock
    // has to be moved.
    EXPECT_EQ(pane->GetPlayState(), kStopped);
    EXPECT_EQ(Data().GetCurrentIndex(), 0);
    // The last of nine points, counted from 0, which shows that the run reached the end before
    // rewinding.
    EXPECT_EQ(info.Last(UM_TRACK_INFO_INDEX), 8);
    // The loading overlay around the drawing: shown, then hidden.
    std::vector<int> overlay;
    for (size_t i = loadingBefore; i < page.messages.size(); ++i)
        if (page.messages[i].first == UM_TRACK_LOADING)
            overlay.push_back(page.messages[i].second);
    EXPECT_EQ(overlay, (std::vector<int>{1, 0}));
    ClickAt(pane->GetNormalRadio());
    ASSERT_TRUE(WaitUntil([&] { return pane->GetPlayMode() == kModeNormal; }, 3000));
    EXPECT_TRUE(pane->GetSpeedSlider()->IsEnabled());
}

TEST_F(TrackControlWindowTest, PlaybackWaitsForSlowDataAndResumesWithAutoPlay)
{
    SetSetting(INI_ID_TRACK_AUTO_PLAY, 1);
    // The gap of 120 ms stretches ten points over more than a second, which leaves time to start
    // playback and let it run dry before the query ends.
    Script(PointsScript(Device(), 10, std::chrono::milliseconds(120)));
    ShowPane();
    ClickAt(pane->GetSearchButton());
    ASSERT_TRUE(loopback_login::DispatchUntil([&] {
        Pump(1);
        return Data().GetPointCount() >= 3;
    }));
    ASSERT_TRUE(pane->IsQueryRunning());
    EXPECT_EQ(pane->GetSearchButton()->GetLabel().ToStdWstring(), Text(25031));
    EXPECT_FALSE(pane->GetSavedTracksButton()->IsEnabled());
    EXPECT_GT(pane->GetPositionSlider()->GetProgressPos(), 0) << "progress posted from the query thread";

    // Steps catch up with the points that came; then playback waits.
    platform::ScopedManualTicks clock(5000);
    ASSERT_NO_FATAL_FAILURE(PlayUntilItWaitsForData(clock));
    EXPECT_EQ(page.Last(UM_TRACK_LOADING), 1) << "the loading overlay shows while playback waits";
    // The end of the query hides it and plays on.
    ASSERT_TRUE(loopback_login::DispatchUntil([&] {
        Pump(1);
        return !pane->IsQueryRunning() && pane->GetPlayState() == kPlaying;
    }));
    EXPECT_EQ(page.Last(UM_TRACK_LOADING), 0);
    EXPECT_EQ(pane->GetExpectedPoints(), 10);
    // The query is over now, so running out of points means the end of the track and playback
    // stops instead of pausing again.
    ASSERT_TRUE(WaitUntil([&] {
        clock.Advance(200);
        Pump(5);
        return pane->GetPlayState() == kStopped;
    }, 10000));
    EXPECT_EQ(pane->GetPositionSlider()->GetProgressPos(), 100);
}

TEST_F(TrackControlWindowTest, DistanceFilterGoesInTheUnitOfSetting31)
{
    SetSetting(INI_ID_SPEEDUNIT, 1);
    Script(PointsScript(Device(), 3));
    ShowPane();
    pane->GetDistanceChoice()->SetSelection(5); // "1" mile
    pane->GetParkingEdit()->SetValue(L"0");
    ASSERT_NO_FATAL_FAILURE(QueryToEnd());
    ASSERT_EQ(Requests().size(), 1u);
    // One mile is 1609.344 m, sent as whole metres. The request is in metres whatever unit the
    // form shows.
    EXPECT_EQ(Requests()[0].nValue2, 1609);
    // A parking time of 0 goes out as 0 and is not replaced by the default of 3 minutes.
    EXPECT_EQ(Requests()[0].nValue3, 0);
}

TEST_F(TrackControlWindowTest, ExportAndMapLineNeedPoints)
{
    std::vector<MapLine> kept;
    CDlgPaneTrackBackControl::Environment env = CDlgPaneTrackBackControl::DefaultEnvironment();
    // Catches the line that would otherwise be stored, so the test can look at its fields.
    env.keepMapLine = [&](const MapLine& line) {
        kept.push_back(line);
        return true;
    };
    Script(PointsScript(Device(), 4));
    ShowPane(env);
    // The handlers are called directly, so that their own check for an empty track is tested
    // whatever state the buttons are in. Each of them shows text 39669 and does nothing more.
    pane->OnExportButton();
    pane->OnMapLineButton();
    EXPECT_EQ(tips, (std::vector<std::wstring>{Text(39669), Text(39669)}));
    EXPECT_TRUE(kept.empty());

    ASSERT_NO_FATAL_FAILURE(QueryToEnd());
    tips.clear();
    ClickAt(pane->GetImageButton(CDlgPaneTrackBackControl::IDC_EXPORT));
    EXPECT_EQ(info.Count(UM_TRACK_INFO_EXPORT), 1);
    ClickAt(pane->GetImageButton(CDlgPaneTrackBackControl::IDC_MAP_LINE));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].points, 4);
    EXPECT_EQ(kept[0].kind, 4);
    EXPECT_EQ(kept[0].color, "FF0000");
    // The point's 113900000 millionths of a degree, written as degrees with six decimals.
    EXPECT_EQ(kept[0].longitudes.substr(0, 10), "113.900000");
    // Four latitudes in one string, separated by commas with none at the end, make three commas.
    EXPECT_EQ(std::count(kept[0].latitudes.begin(), kept[0].latitudes.end(), ','), 3);
    EXPECT_TRUE(tips.empty());
}

TEST_F(TrackControlWindowTest, ASavedTrackPlaysAsItsOwnVehicle)
{
    Script(PointsScript(Device(), 6));
    std::wstring chosen;
    CDlgPaneTrackBackControl::Environment env = CDlgPaneTrackBackControl::DefaultEnvironment();
    // Stands in for the file dialog and reads chosen at the moment of the click. The name can
    // therefore be filled in later, once the query has written the file; until then it reports
    // that nothing was chosen.
    env.chooseTrackFile = [&] { return CDlgPaneTrackBackControl::ChosenFile{!chosen.empty(), chosen}; };
    ShowPane(env);
    ASSERT_NO_FATAL_FAILURE(QueryToEnd());
    ASSERT_EQ(TrackFiles().size(), 1u);
    chosen = platform::Utf8ToWide(TrackFiles()[0]);

    // Vehicle 2 is picked for the next query; the file is vehicle 1's.
    pane->SelectVehicle(2);
    ASSERT_EQ(pane->GetQueryVehicleId(), 2);
    // Emptied first, so the six points checked below can only come from the file.
    ClickAt(pane->GetImageButton(CDlgPaneTrackBackControl::IDC_CLEAR));
    ASSERT_EQ(Data().GetPointCount(), 0);
    // The clock stands still from here on, so the loaded track cannot run on to its end before the
    // play state is checked.
    platform::ScopedManualTicks clock(1000);
    ClickAt(pane->GetSavedTracksButton());
    EXPECT_EQ(Data().GetPointCount(), 6);
    // Loading the file moves the form from vehicle 2 back to vehicle 1, the owner of the track, so
    // name, data and query vehicle agree.
    EXPECT_EQ(pane->GetQueryVehicleId(), 1);
    EXPECT_EQ(Data().GetVehicleId(), 1);
    EXPECT_EQ(pane->GetVehicleNameEdit()->GetValue().ToStdWstring(),
              COMMONVEHICLE_GetDevStr(COMMONMGRVEHI_FindDvsDeviceByID(1), 1));
    EXPECT_EQ(pane->GetExpectedPoints(), 6);
    EXPECT_EQ(pane->GetPlayState(), kPlaying) << "a loaded track plays at once";
}

TEST_F(TrackControlWindowTest, TheSearchButtonStopsARunningQueryAndClears)
{
    // Forty points 100 ms apart take about four seconds, so the query is certainly unfinished when
    // the third point arrives.
    Script(PointsScript(Device(), 40, std::chrono::milliseconds(100)));
    ShowPane();
    // SYSTEMTIME lists year, month, day of week, day, hour, minute, second and millisecond, so
    // these are 14 December 2026 06:30:00 and 18:15:05. The 0 in third place is the unused day of
    // week.
    SYSTEMTIME begin{2026, 12, 0, 14, 6, 30, 0, 0};
    SYSTEMTIME end{2026, 12, 0, 14, 18, 15, 5, 0};
    pane->SetQueryForm(L"", begin, end);
    pane->SelectVehicle(1);
    ClickAt(pane->GetSearchButton());
    ASSERT_TRUE(loopback_login::DispatchUntil([&] {
        Pump(1);
        return Data().GetPointCount() >= 3;
    }));
    ASSERT_EQ(pane->GetSearchButton()->GetLabel().ToStdWstring(), Text(25031));
    // The same button, now labelled 25031, stops the query. It also empties the data, so the
    // points already received do not stay as half a track.
    ClickAt(pane->GetSearchButton());
    ASSERT_TRUE(WaitUntil([&] { return !pane->IsQueryRunning(); }, 5000));
    // A point on its way while the stop was queued may still land; then nothing more comes.
    const int left = Data().GetPointCount();
    EXPECT_LE(left, 1);
    // Three gaps of 100 ms: a server still sending would have added about three points by now.
    Pump(300);
    EXPECT_EQ(Data().GetPointCount(), left);
    EXPECT_EQ(page.Last(UM_TRACK_LOADING), 0);
    EXPECT_GE(info.Count(UM_TRACK_INFO_CLEARED), 1);
    EXPECT_TRUE(tips.empty()) << "a query the operator stopped is no failure";
    EXPECT_EQ(pane->GetSearchButton()->GetLabel().ToStdWstring(), Text(27009));
    EXPECT_TRUE(TrackFiles().empty());
    // The form's range went to the server.
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].stBegin.wDay, 14);
    EXPECT_EQ(Requests()[0].stBegin.wHour, 6);
    EXPECT_EQ(Requests()[0].stBegin.wMinute, 30);
    EXPECT_EQ(Requests()[0].stEnd.wHour, 18);
    EXPECT_EQ(Requests()[0].stEnd.wSecond, 5);
}

TEST_F(TrackControlWindowTest, OptionsAskBeforeMarkingEveryPoint)
{
    ShowPane();
    ClickAt(pane->GetTimeOption());
    ASSERT_TRUE(pane->GetTimeOption()->GetValue());
    EXPECT_TRUE(tips.empty());
    ClickAt(pane->GetTimeOption());
    ASSERT_FALSE(pane->GetTimeOption()->GetValue());
    EXPECT_EQ(tips, (std::vector<std::wstring>{Text(31126)}));

    // The hidden speed option: anything but yes unchecks it; yes is remembered.
    SetMsgTipResponder([this](const std::wstring& text, const std::wstring&, int) {
        tips.push_back(text);
        return 0;
    });
    // SetValue changes a checkbox without sending an event, so the handler has to be called by
    // hand after it.
    pane->GetSpeedOption()->SetValue(true);
    pane->OnSpeedOption();
    EXPECT_FALSE(pane->GetSpeedOption()->GetValue());
    SetMsgTipResponder([this](const std::wstring& text, const std::wstring&, int) {
        tips.push_back(text);
        return 1;
    });
    pane->GetSpeedOption()->SetValue(true);
    pane->OnSpeedOption();
    EXPECT_TRUE(pane->GetSpeedOption()->GetValue());
    // The yes just given is remembered. From here on the number of questions must not grow.
    const size_t asked = tips.size();
    // The time option goes on before the speed option goes off, so at no moment are both off and
    // the confirmation stays in force. In the other order the question would be due again.
    ClickAt(pane->GetTimeOption());
    pane->GetSpeedOption()->SetValue(false);
    pane->OnSpeedOption();
    pane->GetSpeedOption()->SetValue(true);
    pane->OnSpeedOption();
    EXPECT_EQ(tips.size(), asked) << "confirmed once while an option stays on";
}

// The pane where the program puts it: the track page, whose loading overlay
// shows while playback waits for data.
TEST_F(TrackControlWindowTest, InThePagePlaybackWaitsUnderTheLoadingOverlay)
{
    SetSetting(INI_ID_TRACK_AUTO_PLAY, 1);
    Script(PointsScript(Device(), 10, std::chrono::milliseconds(120)));
    CDlgPaneTrackNew::Environment env = CDlgPaneTrackNew::DefaultEnvironment();
    // The page is built without its map, which this test does not need.
    env.createMap = false;
    m_frame->SetSize(1100, 760);
    auto* trackPage = new CDlgPaneTrackNew(m_frame, std::move(env));
    m_frame->Show();
    m_frame->SendSizeEvent();
    ASSERT_TRUE(WaitUntil([&] { return trackPage->IsShownOnScreen(); }, 5000));
    // The fixture's pointer is set to the page's own pane so that helpers such as
    // PlayUntilItWaitsForData work on it. This pane reports to the real page and not to the
    // message logs, so the overlay is read from the page.
    pane = trackPage->GetPaneControl();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return pane->GetSearchButton()->IsShownOnScreen(); }, 5000));
    pane->SelectVehicle(1);

    ClickAt(pane->GetSearchButton());
    ASSERT_TRUE(loopback_login::DispatchUntil([&] {
        Pump(1);
        return Data().GetPointCount() >= 3;
    }));
    EXPECT_TRUE(trackPage->IsLoadingShown()) << "shown while the query runs";
    platform::ScopedManualTicks clock(5000);
    ASSERT_NO_FATAL_FAILURE(PlayUntilItWaitsForData(clock));
    EXPECT_TRUE(trackPage->IsLoadingShown());
    ASSERT_TRUE(loopback_login::DispatchUntil([&] {
        Pump(1);
        return !pane->IsQueryRunning() && pane->GetPlayState() == kPlaying;
    }));
    EXPECT_FALSE(trackPage->IsLoadingShown()) << "hidden when the query ends and play resumes";
    EXPECT_EQ(TrackFiles().size(), 1u);
}

class TrackControlGeneration7Test : public TrackControlWindowTest {
protected:
    // Done in the constructor because the base SetUp loads the model with this flag.
    TrackControlGeneration7Test() { m_generation7 = true; }
};

TEST_F(TrackControlGeneration7Test, TwoDevicesAnnouncedThePointsOfOthersAreDropped)
{
    // The vehicle's name is the key; the device-count record comes first.
    sim::QueryScript script;
    // Nine is announced here, but the device record that follows decides: only DEV-A and DEV-B
    // carry flag 1, and their 3 + 5 points make the 8 that the pane expects in the end.
    script.records.push_back({kQueryKindTrackCount, U32(9)});
    script.records.push_back({kQueryKindTrackDevCount, DevCountRecord({{"DEV-A", 1, 3}, {"DEV-B", 1, 5},
                                                                        {"DEV-C", 0, 7}})});
    // Ten points are sent: three of DEV-A, five of DEV-B and two of DEV-C. The index runs on
    // across the devices, so their points interleave in time as one sequence.
    int i = 0;
    for (const char* device : {"DEV-A", "DEV-B", "DEV-C", "DEV-B", "DEV-A", "DEV-B", "DEV-C", "DEV-B", "DEV-A",
                               "DEV-B"})
        script.records.push_back({kQueryKindTrack, TrackRecord(device, i++)});
    Script(script);
    ShowPane();
    ASSERT_NO_FATAL_FAILURE(QueryToEnd());
    ASSERT_EQ(Requests().size(), 1u);
    const std::wstring name = COMMONVEHICLE_GetDevStr(COMMONMGRVEHI_FindDvsDeviceByID(1), 1);
    EXPECT_EQ(std::string(Requests()[0].szDevIDNO), platform::WideToUtf8(name));
    EXPECT_EQ(Data().GetPointCount(), 8) << "DEV-C was not announced with points";
    // DEV-B has five points against DEV-A's three.
    EXPECT_EQ(Data().GetMainDevice(), "DEV-B");
    EXPECT_EQ(Data().GetQueryDeviceCount(), 2);
    EXPECT_EQ(pane->GetExpectedPoints(), 8);
    EXPECT_EQ(TrackFiles().size(), 1u);
}

// ---- looks, without a server

// An edition's layout table: the groups in a narrower column with wider
// labels and date and time on rows of their own; the player buttons are
// listed too, but the pane keeps them in their own row.
constexpr const char* kLookWinPos =
    "[IDD_DLG_TRACKBACK_CONTROL]\n"
    "1249=5,4,280,60\n"
    "1250=5,64,280,200\n"
    "1323=12,90,70,108\n"
    "1326=72,84,278,110\n"
    "1325=72,112,278,138\n"
    "1070=12,148,70,166\n"
    "1327=72,142,278,168\n"
    "1324=72,170,278,196\n"
    "1251=5,204,280,300\n"
    "1312=12,230,130,248\n"
    "1313=134,224,200,250\n"
    "1318=204,230,278,248\n"
    "1316=12,256,130,274\n"
    "1000=134,250,200,276\n"
    "1319=204,256,278,274\n"
    "1322=12,278,130,296\n"
    "1003=134,274,278,298\n"
    "1368=5,308,280,356\n"
    "1366=12,330,130,352\n"
    "1367=140,330,278,352\n"
    "1369=5,360,280,408\n"
    "1410=12,382,278,404\n"
    "1298=0,0,0,0\n"
    "1364=12,418,70,436\n"
    "1406=74,414,278,440\n"
    "1330=12,448,70,466\n"
    "1407=74,444,278,470\n"
    "1135=200,600,230,626\n"
    "1089=12,512,140,540\n"
    "1014=146,512,278,540\n";

// Fixture for the looks: theme, colours and a frame, but no simulator, fleet or query. Tests
// choose an edition in ShowPane and then check rectangles and the pixels of a capture.
class TrackControlLookTest : public testing::Test {
protected:
    void SetUp() override
    {
        fleet_test::EnsureEnvironment();
        SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(L"");
        WriteFileBytes(m_winPos, kLookWinPos);
        m_frame = new wxFrame(nullptr, wxID_ANY, "track control look", wxPoint(20, 20), wxSize(285, 560));
    }
    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        Pump(30);
        SetActiveTheme(nullptr);
    }
    // The pane in the frame with only this edition bit set.
    void ShowPane(int edition, bool subEdition0 = false)
    {
        CDlgPaneTrackBackControl::Environment env = CDlgPaneTrackBackControl::DefaultEnvironment();
        // The environment answers for the edition, so the process-wide version value is left alone
        // and needs no restoring.
        env.isEdition = [edition](int bit) { return bit == edition; };
        env.subEdition0 = [subEdition0] { return subEdition0; };
        env.winPosFile = [this] { return m_winPos; };
        pane = new CDlgPaneTrackBackControl(m_frame, env);
        pane->SetSize(m_frame->GetClientSize());
        m_frame->Show();
        ASSERT_TRUE(WaitUntil([&] { return m_frame->IsShownOnScreen(); }, 5000));
        Pump(50);
    }
    wxWindow* Control(int id) const { return pane->FindWindow(id); }
    // An unknown id gives an empty rectangle, so a missing control fails as a wrong position
    // instead of crashing the test.
    wxRect RectOf(int id) const { return Control(id) ? Control(id)->GetRect() : wxRect(); }
    // The pane as the screen shows it, kept in the screenshot folder.
    std::string Shot(const char* name)
    {
        std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
        const std::string path = gallery_checks::ScreenshotFolder() + name;
        EXPECT_TRUE(CaptureWindowPng(pane, path));
        return path;
    }
    // Placed from the file: listed controls where it says, the picker inside
    // its group box, the player buttons in a row under the position slider,
    // the group boxes hidden behind their header strips.
    void ExpectPlacedFromTheFile()
    {
        // The file holds left, top, right and bottom, while wxRect takes a size: 72,84,278,110
        // becomes 206 wide and 26 high.
        EXPECT_EQ(RectOf(1326), wxRect(72, 84, 206, 26));
        EXPECT_EQ(RectOf(1367), wxRect(140, 330, 138, 22));
        EXPECT_EQ(RectOf(1014), wxRect(146, 512, 132, 28));
        EXPECT_EQ(RectOf(1407), wxRect(74, 444, 204, 26));
        // Group 1249 is listed from 5,4 and is 275 wide. The picker lies 10 inside its left edge
        // and 20 below its top, and is 255 wide, which leaves 10 on the right as well.
        EXPECT_EQ(pane->GetVehiclePicker()->GetPosition(), wxPoint(15, 24));
        EXPECT_EQ(pane->GetVehiclePicker()->GetSize().x, 255);
        // Buttons of 30 with gaps of 6 give left edges of 74, 110, 146, 182 and 218. Their top at
        // 476 is 6 below control 1407, which ends at 470. The file lists 1135 at 200,600, and this
        // row shows that the entry is passed over.
        int x = 74;
        for (const int id : {1135, 1062, 1005, 1230, 1004}) {
            EXPECT_EQ(RectOf(id), wxRect(x, 476, 30, 26)) << id;
            x += 36;
        }
        for (int i = 0; i < 5; ++i)
            EXPECT_FALSE(pane->GetGroupBox(i)->IsShown()) << i;
    }

    TempFolder m_folder{"track-control-look"};
    // Has to stay below m_folder: members are initialised in the order of their declaration, and
    // this one asks the folder for a path.
    std::string m_winPos = m_folder.File("WinPos.ini");
    wxFrame* m_frame = nullptr;
    CDlgPaneTrackBackControl* pane = nullptr;
};

TEST_F(TrackControlLookTest, ThePlayerButtonsCarryTheThemesPicturesAndTheTextsSitOnUiColour3)
{
    ShowPane(0);
    for (const int id : {1135, 1062, 1005, 1230, 1004}) {
        CCxButton* button = pane->GetImageButton(id);
        for (const int state : {CCxButton::kNormal, CCxButton::kHover, CCxButton::kPressed}) {
            // The pointer is tested before IsLoaded, so a state without a picture fails the check
            // and does not crash it.
            const CImgBase* picture = button->GetStateImage(state);
            EXPECT_TRUE(picture && picture->IsLoaded()) << id << " state " << state;
        }
        EXPECT_EQ(button->GetSize(), wxSize(30, 26)) << id << " takes its picture's size";
        EXPECT_TRUE(button->GetButtonText().Trim().empty()) << id << " draws no symbol";
    }
    // Without an edition the pane lays itself out: the file is not read.
    EXPECT_NE(RectOf(1014), wxRect(146, 512, 132, 28));
    EXPECT_TRUE(pane->GetGroupBox(0)->IsShown());

    // The labels draw on colour 3 (222, 227, 233 in the grey scheme) over the
    // colour manager's gradient, with the text in black.
    const wxRect label = RectOf(1312);
    ASSERT_FALSE(label.IsEmpty());
    ASSERT_NE(dynamic_cast<CTransparentStatic*>(Control(1312)), nullptr);
    const std::string path = Shot("track_control_plain.png");
    // Half of the label's area has to match the ground within a narrow tolerance, which leaves
    // room for the letters. The text needs only a few pixels and a wide tolerance, because
    // smoothed letters are seldom pure black.
    EXPECT_TRUE(gallery_checks::ShowsAll(path, {{"colour 3 under a label", 222, 227, 233,
                                                 label.width * label.height / 2, label, 2},
                                                {"its text", 0, 0, 0, 4, label, 60}}));
}

TEST_F(TrackControlLookTest, TheTimeLabelsAreAsWideAsTheirTexts)
{
    ShowPane(0);
    for (const int id : {int(CDlgPaneTrackBackControl::IDC_LABEL_BEGIN), int(CDlgPaneTrackBackControl::IDC_LABEL_END)}) {
        wxWindow* label = Control(id);
        ASSERT_NE(label, nullptr) << id;
        const wxString text = label->GetLabel();
        ASSERT_FALSE(text.empty()) << id;
        // Measured with the label's own font on the text it shows, so the check holds for any
        // language the program runs in.
        EXPECT_GE(label->GetSize().x, label->GetTextExtent(text).x) << id << " \"" << text << "\" is cut";
    }
    // The fields beside them start right of the labels.
    EXPECT_GE(RectOf(1326).x, RectOf(CDlgPaneTrackBackControl::IDC_LABEL_BEGIN).GetRight());
}

TEST_F(TrackControlLookTest, TheTimePickersGetTheToolkitsHeightAndNothingOverlaps)
{
    // As tall as the track page's left column.
    m_frame->SetClientSize(wxSize(285, 660));
    ShowPane(0);
    using Pane = CDlgPaneTrackBackControl;
    for (const int id : {int(Pane::IDC_BEGIN_DATE), int(Pane::IDC_BEGIN_TIME), int(Pane::IDC_END_DATE),
                         int(Pane::IDC_END_TIME)})
        EXPECT_GE(RectOf(id).height, kNativePickerHeight) << id;
    // The time group holds its four pickers.
    const wxRect group = pane->GetGroupBox(1)->GetRect();
    // Contains needs the whole picker inside the box, so a group that is too short for the row
    // with the end time fails here.
    EXPECT_TRUE(group.Contains(RectOf(Pane::IDC_END_TIME))) << group.GetBottom();
    EXPECT_TRUE(layout_checks::LaidOutCleanly(pane));
}

TEST_F(TrackControlLookTest, EditionTwelvePlacesFromTheFileAndDrawsHeaderStrips)
{
    ShowPane(12);
    ExpectPlacedFromTheFile();
    const std::string path = Shot("track_control_edition12.png");
    // The group box itself is hidden in this edition, but its rectangle still marks where the
    // strip and its line are drawn.
    const wxRect time = RectOf(1250);
    EXPECT_TRUE(gallery_checks::ShowsAll(
        path, {{"the flat colour 3 ground", 222, 227, 233, 20000, wxRect(), 2},
               {"the strip's line under the time group", 220, 220, 220, 200,
                wxRect(0, time.GetBottom(), 285, 1), 2},
               {"the strip's logo", 40, 110, 185, 20, wxRect(time.x, time.y, 16, 16), 40}}));
}

TEST_F(TrackControlLookTest, EditionEighteenPlacesFromTheFileOnItsOwnGround)
{
    ShowPane(18);
    ExpectPlacedFromTheFile();
    const wxRect label = RectOf(1312);
    const std::string path = Shot("track_control_edition18.png");
    EXPECT_TRUE(gallery_checks::ShowsAll(
        path, {{"the blue ground", 65, 126, 183, 20000, wxRect(), 2},
               {"a label on the pane's brush", 65, 126, 183, label.width * label.height / 2, label, 2},
               {"its white text", 255, 255, 255, 4, label, 40}}));
    // White, the same in either byte order of a colour value.
    EXPECT_EQ(pane->GetColours().text, 0x00FFFFFFu);
}

} // namespace track_control_window_test
