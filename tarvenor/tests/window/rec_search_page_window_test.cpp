// The record search page as a real window against the loopback platform
// server: a device search pressed by a real click fills the timeline and the
// file list sorted by day and begin (the server answers out of order), a
// real double click on the timeline plays from its offset, a 3601-second
// file asks for a range before it plays while a 3600-second one plays at
// once, a search the library refuses to start ends at once with its
// message, a server search lists the server's files, a local search by
// vehicle finds what the recorder wrote, and two editions lay out the page
// their own way. Screenshots of the page with its timeline and its file
// list, and of the two editions.
#include "controls/base/language.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/sliders/wnd_record_info.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/layout_checks.h"
#include "controls/tests/window/real_input.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "libdeskbase/settings/ui_manager.h"
#include "tarvenor/tests/fleet_fixture.h"
#include "tarvenor/tests/vehicle_media_fixture.h"
#include "controls/skin/cx_button.h"
#include "tarvenor/fleet/map_pane/dlg_quib_res_and_back.h"
#include "tarvenor/fleet/pickers/dlg_dev_list.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "libdeskbase/settings/static_object.h"
#include "tarvenor/video/records/search_page/dlg_rec_search.h"
#include "components/librecstore/recstore.h"
#include "platform/code_page.h"
#include "tarvenor/video/recording/capture_record_list.h"
#include "tarvenor/video/recording/video_record.h"
#include "tarvenor/video/streams/pv_data_proc.h"
#include "tarvenor/video/streams/video_data_recv.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_folder.h"
#include "tools/platform-sim/record_server.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <string>
#include <vector>

namespace rec_search_page_window_test {

using window_test::Pump;
using window_test::WaitUntil;

// The ids "D7" and "V7" and the name "Truck 7" are written out in the tests below, so a change of
// this number has to be carried into them too.
constexpr int kVehicle = 7;

// Makes the folder on each call, so a test run alone can save its picture. The name is appended
// without a separator, so the folder string must already end with one.
std::string Shot(const char* name)
{
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    return gallery_checks::ScreenshotFolder() + name;
}

// The playback window's stand-in: remembers every request.
class PlaybackRecorder : public IRecPlaybackWindow {
public:
    // Copies of the request's fields, readable after the call has returned, when the request and
    // its entry pointer may be gone. The start is an offset into the file in milliseconds,
    // endSecond a second of the day.
    struct Play {
        std::string name;
        int channel = 0;
        int start = 0;
        int endSecond = 0;
    };
    // The panel is a child of the given window, which deletes it as wxWidgets does with children;
    // the recorder only keeps the pointer.
    explicit PlaybackRecorder(wxWindow* parent) : m_panel(new wxPanel(parent)) {}
    void PlayRecord(const _tagPlaybackRecInfo& request, int endSecond) override
    {
        // A request without an entry is still recorded, with an empty name, so it counts as a play
        // and fails the name check instead of crashing.
        plays.push_back({request.entry ? request.entry->file.szFile : "", request.channel, request.start, endSecond});
    }
    void StopPlay() override { ++stops; }
    void ShowLocalFile(const std::wstring&) override {}
    wxWindow* GetWindow() override { return m_panel; }

    std::vector<Play> plays;
    int stops = 0;

private:
    wxPanel* m_panel;
};

// Builds a recording dated today, since the tests leave the page's search day as it is. Begin and
// end are seconds of the day: 20000 is 05:33:20.
sim::SimRecording Recording(const std::string& name, int channel, int begin, int end)
{
    const wxDateTime today = wxDateTime::Today();
    sim::SimRecording r;
    r.name = name;
    r.channel = channel;
    r.itemChannel = channel;
    r.year = today.GetYear();
    // wxDateTime counts months from 0, the recording from 1, so January becomes 1.
    r.month = static_cast<int>(today.GetMonth()) + 1;
    r.day = today.GetDay();
    r.begin = begin;
    r.end = end;
    r.type = 0;
    r.size = 4096;
    return r;
}

// Sets up one vehicle and a frame, and keeps what the page sends out. A test gives the server its
// recordings, calls ShowPage, then searches and reads the rows. The page's callbacks capture the
// fixture and append to its vectors, so the page must be gone before the fixture is.
class RecSearchPageWindowTest : public vehicle_media::OneVehicleFixture {
protected:
    RecSearchPageWindowTest() : OneVehicleFixture(kVehicle, "Truck 7") {}


    void SetUp() override
    {
        OneVehicleFixture::SetUp();
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(L"");
        m_frame = new wxFrame(nullptr, wxID_ANY, "record search", wxPoint(10, 10), wxSize(1000, 720));
    }
    void TearDown() override
    {
        // Destroy only queues a top-level window for deletion. Pumping events lets the frame and
        // its page go while the fixture's members, which the callbacks use, are still there and
        // before the base class tears down its part.
        m_frame->Destroy();
        Pump(50);
        OneVehicleFixture::TearDown();
    }

    // The page filling the frame, with the stand-ins for messages, ranges and
    // playing; the search sessions are the program's.
    void ShowPage(RecSearchFactory searches = DefaultRecSearchFactory(),
                  rec_page::PageEdition edition = rec_page::PageEdition::kPlain)
    {
        CDlgRecSearch::Environment env = CDlgRecSearch::DefaultEnvironment();
        // A fixed width, so the layout does not depend on what the default environment would
        // answer.
        env.leftWidth = [] { return 260; };
        env.edition = edition;
        env.topBarCommand = [this](int command) { topBarCommands.push_back(command); };
        env.ownWindows = false;
        env.condition.searches = std::move(searches);
        // Answers true without showing anything; a modal message box would wait for a user who is
        // not there.
        env.condition.message = [this](const std::wstring& text, bool) {
            messages.push_back(text);
            return true;
        };
        // Records the range offered and chooses a part of it. For a file from 3600 to 7201 it
        // returns 4200 and 4800, so playing should start 600 seconds into the file.
        env.info.askRange = [this](int begin, int end) -> std::optional<std::pair<int, int>> {
            ranges.emplace_back(begin, end);
            return std::pair<int, int>(begin + 600, begin + 1200);
        };
        env.info.playLocal = [this](const std::wstring& file, int fileType) {
            playedLocal.emplace_back(file, fileType);
        };
        // The frame owns the page. The recorder comes second because its panel needs the page as
        // parent, and it is handed over before Start.
        m_page = new CDlgRecSearch(m_frame, env);
        m_playback = std::make_unique<PlaybackRecorder>(m_page);
        m_page->SetPlaybackWindow(m_playback.get());
        m_page->Start();
        m_page->SetSize(m_frame->GetClientSize());
        m_frame->Show();
        // An ASSERT macro returns from the function it stands in, so the helpers that use one must
        // return void.
        ASSERT_TRUE(WaitUntil([&] { return m_frame->IsShownOnScreen(); }, 5000));
        Pump(100);
        // Every test starts with the vehicle already chosen; the chooser test sets it back to 0
        // first.
        m_page->SetSearchDevice(kVehicle, -1);
    }

    // Stores the same list under both of the vehicle's device ids, so a search finds it whichever
    // of the two it asks for. Call it before the search is pressed.
    void SetRecordings(const std::vector<sim::SimRecording>& recordings)
    {
        for (const char* id : {"D7", "V7"})
            m_sim.Records().SetRecordings(id, recordings);
    }

    // Presses search by a real click and waits for the search to end.
    void SearchByClick()
    {
        CDlgRecSearchCondition* condition = m_page->GetCondition();
        window_test::ClickAt(condition->GetSearchButton());
        // The condition pane's search state and the page's loading view are separate, so both must
        // have ended before the rows are read.
        ASSERT_TRUE(WaitUntil([&] { return !condition->IsSearching() && !m_page->IsLoadingShown(); }, 20000));
        Pump(50);
    }

    // The begin seconds in row order, so one comparison checks both the sorting and the number of
    // rows.
    std::vector<int> Begins() const
    {
        std::vector<int> out;
        for (int i = 0; i < m_page->GetInfo()->GetRowCount(); ++i)
            out.push_back(m_page->GetInfo()->GetRow(i).file.iBegin);
        return out;
    }

    // Moves the real pointer, so the window must be on screen with nothing over the point. The
    // first pause lets the window handle the move before the press, the second lets it handle the
    // double click.
    void DoubleClick(wxWindow* window, wxPoint client)
    {
        wxUIActionSimulator mouse;
        mouse.MouseMove(window->ClientToScreen(client));
        Pump(40);
        mouse.MouseDblClick();
        Pump(120);
    }

    // The frame and the page belong to wxWidgets. The recorder belongs to the fixture and is freed
    // after TearDown, so the page's pointer to it stays valid as long as the page lives.
    wxFrame* m_frame = nullptr;
    CDlgRecSearch* m_page = nullptr;
    std::unique_ptr<PlaybackRecorder> m_playback;
    std::vector<std::wstring> messages;
    std::vector<std::pair<int, int>> ranges;
    std::vector<std::pair<std::wstring, int>> playedLocal;
    std::vector<int> topBarCommands;
};

// The list holds begins 36000, 3600, 20000 and 3600, so the rows must be reordered. Of the two
// files that begin at 3600, a.264 arrives first and must stay first, which needs a stable sort.
TEST_F(RecSearchPageWindowTest, DeviceSearchFillsTimelineAndSortedListThenTimelinePlaysFromItsOffset)
{
    // Out of order as the device lists them.
    SetRecordings({Recording("/rec/c.264", 0, 36000, 39000), Recording("/rec/a.264", 1, 3600, 7200),
                   Recording("/rec/b.264", 0, 20000, 21000), Recording("/rec/a2.264", 2, 3600, 5000)});
    ShowPage();
    SearchByClick();
    CDlgRecSearchInfo* info = m_page->GetInfo();
    ASSERT_EQ(info->GetRowCount(), 4);
    EXPECT_EQ(Begins(), (std::vector<int>{3600, 3600, 20000, 36000}));
    EXPECT_STREQ(info->GetRow(0).file.szFile, "/rec/a.264") << "equal begins keep their arrival order";
    EXPECT_STREQ(info->GetRow(1).file.szFile, "/rec/a2.264");
    EXPECT_EQ(info->GetRow(0).fileType, 2);
    // Location tells the three kinds of search apart: 1 here for the device, 2 in the server test
    // and 3 in the local test.
    EXPECT_EQ(info->GetRow(0).location, 1);
    // The first 12 characters are left out of the comparison. The rest is the span: 20000 seconds
    // are 5 hours, 33 minutes and 20 seconds, and 21000 are 5 hours and 50 minutes.
    EXPECT_EQ(info->GetCellText(2, 0).substr(12), L"05:33:20 - 05:50:00");
    EXPECT_EQ(info->GetCellText(2, 2), L"Truck 7");
    EXPECT_EQ(info->GetCellText(2, 3), rec_model::Vehicle(kVehicle).channelNames.at(0))
        << "channel 0 by the vehicle's channel name";
    EXPECT_EQ(info->GetCellText(2, 6), L"/rec/b.264");

    CWndRecordInfo* timeline = info->GetTimeline();
    ASSERT_TRUE(timeline->IsShownOnScreen());
    // Segments are grouped by channel: b.264 and c.264 share channel 0, while a.264 and a2.264
    // have channels 1 and 2 to themselves.
    ASSERT_EQ(timeline->GetSegments(0).size(), 2u);
    ASSERT_EQ(timeline->GetSegments(1).size(), 1u);
    ASSERT_EQ(timeline->GetSegments(2).size(), 1u);
    ASSERT_TRUE(CaptureWindowPng(m_page, Shot("rec_search_page_timeline.png")));

    // A real double click inside channel 0's 10:00 segment.
    const wxRect segment = timeline->GetSegmentRect(0, 36000, 39000);
    const wxPoint point(segment.x + segment.width / 2, segment.y + segment.height / 2);
    // One pixel may stand for many seconds, so the expected second is read back from the timeline
    // and not computed as the segment's middle. The strict bounds make sure the offset is not
    // zero.
    const int second = timeline->SecondAtX(point.x);
    ASSERT_GT(second, 36000);
    ASSERT_LT(second, 39000);
    DoubleClick(timeline, point);
    ASSERT_TRUE(WaitUntil([&] { return !m_playback->plays.empty(); }, 5000));
    const PlaybackRecorder::Play play = m_playback->plays.front();
    EXPECT_EQ(play.name, "/rec/c.264");
    EXPECT_EQ(play.channel, 0);
    // The offset counts from the file's begin, in milliseconds: a click at second 37500 would give
    // 1500 seconds, or 1500000.
    EXPECT_EQ(play.start, (second - 36000) * 1000);
    // The file lasts 3000 seconds, so no range is asked for and the end stays 0.
    EXPECT_EQ(play.endSecond, 0);
    EXPECT_STREQ(info->GetRow(3).file.szFile, "/rec/c.264") << "the listed entry is unchanged";

    // The file list by its tab, shown for the second picture.
    window_test::ClickAt(info->GetTabButton(CDlgRecSearchInfo::View::Files));
    ASSERT_TRUE(WaitUntil([&] { return info->GetFileList()->IsShownOnScreen(); }, 5000));
    Pump(100);
    ASSERT_TRUE(CaptureWindowPng(m_page, Shot("rec_search_page_files.png")));
}

// The English texts are loaded before the page is made, because the location cell is compared with
// a literal English string.
TEST_F(RecSearchPageWindowTest, ServerSearchListsTheStorageServersFilesInTheFileList)
{
    // The storage server reports its own files as kept on it (location 2).
    CLanguage::GetInstance()->SetLanguageFile(
        std::filesystem::path(std::string(TARVENOR_SOURCE_DIR) + "/dist/Language/english").wstring());
    std::vector<sim::SimRecording> stored{Recording("/srv/late.264", 1, 30000, 30600),
                                          Recording("/srv/early.264", 0, 7200, 7800)};
    // Recording() does not set a location, so it is set here, before the list is handed to the
    // server.
    for (sim::SimRecording& recording : stored)
        recording.location = 2;
    SetRecordings(stored);
    ShowPage();
    CDlgRecSearchCondition* condition = m_page->GetCondition();
    const int server = condition->FindLocationIndex(0x20002);
    ASSERT_GE(server, 0);
    // SetSelection sends no event on a wxChoice, so the search has to read the selection itself
    // when the button is pressed.
    condition->GetLocationChoice()->SetSelection(server);
    SearchByClick();
    CDlgRecSearchInfo* info = m_page->GetInfo();
    ASSERT_EQ(info->GetRowCount(), 2);
    EXPECT_EQ(Begins(), (std::vector<int>{7200, 30000}));
    EXPECT_STREQ(info->GetRow(0).file.szFile, "/srv/early.264");
    EXPECT_EQ(info->GetRow(0).location, 2);
    EXPECT_EQ(info->GetCellText(0, 4), L"Storage server");
    EXPECT_EQ(info->GetCellText(1, 2), L"Truck 7");

    // The rows as the operator sees them, by the file list's tab.
    window_test::ClickAt(info->GetTabButton(CDlgRecSearchInfo::View::Files));
    CXListCtrl* list = info->GetFileList();
    ASSERT_TRUE(WaitUntil([&] { return list->IsShownOnScreen(); }, 5000));
    EXPECT_EQ(list->GetItemCount(), 2);
    wxRect row;
    EXPECT_TRUE(list->GetItemRect(1, row, 0));
    EXPECT_GT(row.height, 0);
    // Each column shows its heading and its cells whole (the time span's end was cut).
    EXPECT_TRUE(layout_checks::ColumnsShowWhole(list));
}

// Tests both sides of the limit: the first file lasts 3601 seconds, the second exactly 3600.
// Sorting by begin swaps them, so the one-hour file is row 0 and the long one row 1.
TEST_F(RecSearchPageWindowTest, LongFileAsksForARangeAndAnHourPlaysAtOnce)
{
    SetRecordings({Recording("/rec/long.264", 0, 3600, 3600 + 3601), Recording("/rec/hour.264", 1, 0, 3600)});
    ShowPage();
    SearchByClick();
    CDlgRecSearchInfo* info = m_page->GetInfo();
    ASSERT_EQ(info->GetRowCount(), 2);
    window_test::ClickAt(info->GetTabButton(CDlgRecSearchInfo::View::Files));
    CXListCtrl* list = info->GetFileList();
    ASSERT_TRUE(WaitUntil([&] { return list->IsShownOnScreen(); }, 5000));
    Pump(80);

    wxRect row;
    ASSERT_TRUE(list->GetItemRect(0, row, 0));
    // The point lies 60 pixels in from the row's left edge and halfway down it, so the click lands
    // inside the row.
    DoubleClick(list, wxPoint(row.x + 60, row.y + row.height / 2));
    ASSERT_TRUE(WaitUntil([&] { return !m_playback->plays.empty(); }, 5000));
    EXPECT_TRUE(ranges.empty()) << "a one-hour file plays without asking";
    EXPECT_EQ(m_playback->plays.back().name, "/rec/hour.264");
    EXPECT_EQ(m_playback->plays.back().start, 0);

    ASSERT_TRUE(list->GetItemRect(1, row, 0));
    DoubleClick(list, wxPoint(row.x + 60, row.y + row.height / 2));
    ASSERT_TRUE(WaitUntil([&] { return m_playback->plays.size() == 2; }, 5000));
    ASSERT_EQ(ranges.size(), 1u);
    // The range is offered as the file's own seconds of the day, not as a length or as offsets
    // from 0.
    EXPECT_EQ(ranges[0], (std::pair<int, int>{3600, 7201}));
    EXPECT_EQ(m_playback->plays.back().name, "/rec/long.264");
    EXPECT_EQ(m_playback->plays.back().start, 600000) << "from the chosen range's begin";
    // The chosen range is 4200 to 4800. Its begin reaches the player as an offset in milliseconds,
    // its end as the second of the day, 4800, so the two values use different units and origins.
    EXPECT_EQ(m_playback->plays.back().endSecond, 3600 + 1200);
}

TEST_F(RecSearchPageWindowTest, TheBandEditionAlignsItsButtonsWithTheDeviceBoxAndSwitchesByTheTopBar)
{
    ShowPage(DefaultRecSearchFactory(), rec_page::PageEdition::kBand);
    CDlgQuibResAndBack* band = m_page->GetBand();
    ASSERT_NE(band, nullptr);
    const wxSize client = m_page->GetClientSize();
    EXPECT_EQ(band->GetRect(), wxRect(0, 0, 285, 50));
    // The band takes the top 50 pixels of the left column and the condition pane the rest: with a
    // client height of 700 it would be 650 high. The playback window starts where the column ends.
    EXPECT_EQ(m_page->GetCondition()->GetRect(), wxRect(0, 50, 285, client.y - 50));
    EXPECT_EQ(m_playback->GetWindow()->GetPosition().x, 285);
    const wxRect box = m_page->GetCondition()->GetDeviceBoxRect();
    // Each position is relative to its own parent. They can be compared directly because the band
    // and the condition pane both start at x 0 of the page.
    EXPECT_EQ(band->GetTrackButton()->GetPosition().x, box.x) << "the buttons start at the device box";
    EXPECT_LE(band->GetRecordButton()->GetRect().GetRight(), box.GetRight() + 1);
    ASSERT_TRUE(CaptureWindowPng(m_page, Shot("rec_search_page_edition18.png")));

    // The track button asks the top bar for the track page, as its own button would.
    window_test::ClickAt(band->GetTrackButton());
    ASSERT_TRUE(WaitUntil([&] { return !topBarCommands.empty(); }, 5000));
    // The command only reaches the recording callback, so no other page opens during the test.
    EXPECT_EQ(topBarCommands.front(), 32937);
}

TEST_F(RecSearchPageWindowTest, TheInsetEditionKeepsThePaneInItsColumn)
{
    ShowPage(DefaultRecSearchFactory(), rec_page::PageEdition::kInset);
    const wxSize client = m_page->GetClientSize();
    EXPECT_EQ(m_page->GetBand(), nullptr);
    // A margin of 5 pixels on each side: the pane's height is the client height less 10, and its
    // right edge lies at 295, 10 pixels before the playback window.
    EXPECT_EQ(m_page->GetCondition()->GetRect(), wxRect(5, 5, 290, client.y - 10));
    EXPECT_EQ(m_playback->GetWindow()->GetPosition().x, 305);
    // The info pane is the lowest 30 percent, rounded down. With a client height of 715 it is 214
    // high and starts at 501. Both casts must round alike, or the pane would miss the page's
    // bottom edge.
    EXPECT_EQ(m_page->GetInfo()->GetRect(), wxRect(305, client.y - static_cast<int>(client.y * 0.3), client.x - 305,
                                                   static_cast<int>(client.y * 0.3)));
    ASSERT_TRUE(CaptureWindowPng(m_page, Shot("rec_search_page_edition12.png")));
}

// A search object whose library refuses the start.
class RefusedSearch : public IRecSearch {
public:
    // A nonzero result is the refusal. Nothing is reported afterwards, so the page has to end the
    // search on this return value alone.
    int Start(const RecSearchRequest&) override { return 7; }
    int Stop() override { return 0; }
};

TEST_F(RecSearchPageWindowTest, ASearchTheLibraryRefusesEndsAtOnceWithItsMessage)
{
    // The factory ignores its arguments and gives the page a refusing search, so the server plays
    // no part in the result.
    ShowPage([](int, int, wnd::TargetId, uint32_t, uint32_t) { return std::make_unique<RefusedSearch>(); });
    CDlgRecSearchCondition* condition = m_page->GetCondition();
    window_test::ClickAt(condition->GetSearchButton());
    ASSERT_TRUE(WaitUntil([&] { return !messages.empty(); }, 5000));
    // rfind from position 0 checks only that the message starts with this text, so more may follow
    // it.
    EXPECT_EQ(messages[0].rfind(CLanguage::GetInstance()->GetString(27033), 0), 0u);
    EXPECT_FALSE(condition->IsSearching());
    EXPECT_FALSE(m_page->IsLoadingShown());
    EXPECT_TRUE(condition->GetSearchButton()->IsEnabled());
    EXPECT_TRUE(condition->GetLocationChoice()->IsEnabled()) << "the conditions are usable again";
}

// A live consumer that only counts frames.
struct FrameCounter : CPVDataProc {
    void OnFrame(const unsigned char*, int, uint32_t, uint32_t, uint32_t) override { ++frames; }
    // Atomic, so the test can read the count while frames arrive on another thread.
    std::atomic<int> frames{0};
};

// Records a short piece of the live stream, then searches for it on the page and plays it. The
// recorder is gone before the search starts, so the page can find the file only through the
// library's storage.
TEST_F(RecSearchPageWindowTest, LocalSearchFindsWhatTheRecorderWroteAndPlaysItLocally)
{
    TempFolder data;
    // Set before the library starts, so its files go to the temporary folder. Locals are destroyed
    // in reverse order, so the variable is restored before the folder object goes.
    ScopedEnv env{"XDG_DATA_HOME", data.Path().c_str()};
    ASSERT_EQ(RECSTORE_Initialize(nullptr, L"\\orvex\\", 0, 0, 0), 0);
    std::string path;
    {
        // The recorder holds pointers to the streams and the media list, so it is declared after
        // them and destroyed before them. The cell is destroyed first of all, which is why it must
        // be detached before the block ends.
        auto streams = std::make_unique<CVideoDataRecv>();
        CCaptureRecordList media;
        CVideoRecord recorder(streams.get(), &media);
        FrameCounter cell;
        streams->Attach(kVehicle, 1, 1, &cell);
        // Recording starts only once a frame has arrived, so a failure further on is not down to a
        // stream that never ran.
        ASSERT_TRUE(WaitUntil([&] { return cell.frames >= 1; }, 20000)) << "the stream runs";
        // StartRecord reports success with 1, unlike RECSTORE_Initialize above, which returns 0.
        ASSERT_EQ(recorder.StartRecord(kVehicle, 1, 0, 0), 1);
        ASSERT_TRUE(WaitUntil([&] { return media.GetCount() == 1; }, 20000)) << "the library opened its file";
        recorder.StopRecord(kVehicle, 1);
        CCaptureRecordList::Entry entry;
        ASSERT_TRUE(media.GetEntry(0, entry));
        path = platform::WideToUtf8(entry.fileName);
        streams->Detach(kVehicle, 1, 1, &cell);
        recorder.StopAll();
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << path;

    // The fixture's vehicle has its main device ("V7") beside the video
    // device the recorder wrote for ("D7"): a search by the vehicle finds
    // the recording where the recorder filed it.
    ASSERT_NE(path.find("/D7/"), std::string::npos) << path;
    ShowPage();
    CDlgRecSearchCondition* condition = m_page->GetCondition();
    // Local recordings by their entry of the location list.
    wxChoice* location = condition->GetLocationChoice();
    const int local = condition->FindLocationIndex(0x20003);
    ASSERT_GE(local, 0);
    location->SetSelection(local);
    SearchByClick();
    CDlgRecSearchInfo* info = m_page->GetInfo();
    // Finds the row by its path, not its position, as other files may be listed too. The row's
    // name is in the ANSI code page and the path in UTF-8, so it is converted before comparing.
    int mine = -1;
    for (int i = 0; i < info->GetRowCount(); ++i) {
        if (platform::AnsiToUtf8(info->GetRow(i).file.szFile) == path)
            mine = i;
    }
    ASSERT_GE(mine, 0) << path << " searched as " << condition->GetDeviceIdno() << "; first row "
                       << (info->GetRowCount() ? info->GetRow(0).file.szFile : "");
    EXPECT_EQ(info->GetRow(mine).location, 3);
    EXPECT_EQ(condition->GetDeviceIdno(), "D7");
    EXPECT_EQ(info->GetCellText(mine, 4), CLanguage::GetInstance()->GetString(27063));

    // A double click on its row hands the file to the local player.
    window_test::ClickAt(info->GetTabButton(CDlgRecSearchInfo::View::Files));
    CXListCtrl* list = info->GetFileList();
    ASSERT_TRUE(WaitUntil([&] { return list->IsShownOnScreen(); }, 5000));
    Pump(80);
    wxRect row;
    // A real click needs the row on screen. The list scrolls first and is given time to settle,
    // because the rectangle read next depends on the scroll position.
    list->EnsureVisible(mine, false);
    Pump(50);
    ASSERT_TRUE(list->GetItemRect(mine, row, 0));
    DoubleClick(list, wxPoint(row.x + 60, row.y + row.height / 2));
    ASSERT_TRUE(WaitUntil([&] { return !playedLocal.empty(); }, 5000));
    EXPECT_EQ(platform::WideToUtf8(playedLocal[0].first), path);
    EXPECT_EQ(playedLocal[0].second, 2);
    EXPECT_TRUE(m_playback->plays.empty()) << "a local file does not go to the remote playback";
    RECSTORE_UnInitialize();
}

TEST_F(RecSearchPageWindowTest, TheVehicleChosenInTheChooserIsTheOneSearched)
{
    SetRecordings({Recording("/rec/a.264", 1, 3600, 7200)});
    ShowPage();
    // Clears the vehicle that ShowPage set, so that id 7 can afterwards come only from the
    // chooser.
    m_page->SetSearchDevice(0, -1);
    CDlgRecSearchCondition* condition = m_page->GetCondition();
    ASSERT_EQ(condition->GetVehicleId(), 0);

    // Inside the chooser's modal loop: a click on the vehicle, then on OK.
    const auto click = [](wxWindow* window, wxPoint client) {
        // Unlike DoubleClick this does not pump events: it runs inside a timer handler, and the
        // chooser's own loop handles the click once the handler returns.
        wxUIActionSimulator mouse;
        mouse.MouseMove(window->ClientToScreen(client));
        mouse.MouseClick();
    };
    bool pressedOk = false;
    wxTimer driver;
    // Each tick does one step: wait for the chooser, click the vehicle, then press OK. Only a tick
    // that finds the vehicle really selected goes on to OK, so a click that missed is simply tried
    // again.
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        CDlgDevList* chooser = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* found = dynamic_cast<CDlgDevList*>(window); found && found->IsShownOnScreen())
                chooser = found;
        if (!chooser || !chooser->GetTree() || pressedOk)
            return;
        CDGTreeCtrl* tree = chooser->GetTree();
        const HTREEITEM vehicle = CStaticObject<CDevCtrlMgr>::GetInstance()->FindVehicleItem(tree, kVehicle);
        if (!vehicle)
            return;
        if (tree->GetSelectedItem() != vehicle) {
            tree->EnsureVisible(vehicle);
            wxRect text;
            if (tree->GetItemRect(vehicle, &text, true))
                click(tree, wxPoint(text.x + text.width / 2, text.y + text.height / 2));
            return;
        }
        // Set before the click, so a tick that comes while the chooser is closing does not press
        // OK a second time.
        pressedOk = true;
        wxWindow* ok = chooser->GetOkButton();
        click(ok, wxPoint(ok->GetClientSize().x / 2, ok->GetClientSize().y / 2));
    });
    // If the clicks never get through, this cancels the chooser after 30 seconds, so the test
    // fails at its next check instead of hanging in the modal loop.
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* chooser = dynamic_cast<CDlgDevList*>(window); chooser && chooser->IsModal())
                chooser->EndModal(IDCANCEL);
    });
    // Both timers must run before the click below, since the chooser's modal loop then holds up
    // the test's own code until it closes.
    driver.Start(100);
    guard.StartOnce(30000);
    window_test::ClickAt(condition->FindWindow(CDlgRecSearchCondition::IDC_CHOOSE));
    ASSERT_TRUE(WaitUntil([&] { return condition->GetVehicleId() == kVehicle; }, 30000)) << "OK took the vehicle";
    driver.Stop();
    guard.Stop();
    EXPECT_TRUE(pressedOk);
    EXPECT_NE(condition->GetVehicleText()->GetValue().Find("Truck 7"), wxNOT_FOUND);
    SearchByClick();
    // The one row shows that the search used the vehicle from the chooser, as the test had cleared
    // the earlier choice.
    EXPECT_EQ(m_page->GetInfo()->GetRowCount(), 1);
}

} // namespace rec_search_page_window_test
