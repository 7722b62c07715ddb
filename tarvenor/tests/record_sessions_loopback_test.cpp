// The record sessions against the loopback platform server over real
// sockets: device and server searches of every recording shape, the
// generation-7 search by vehicle number, a local search over what the
// recorder wrote, a whole-file download with progress, a segment download,
// and a playback that reports positions and its end.
#include "base/playback_records.h"
#include "components/librecstore/recstore.h"
#include "controls/window/message_payload.h"
#include "controls/window/messaging.h"
#include "controls/window/target_registry.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libframedec/avdec.h"
#include "platform/code_page.h"
#include "tarvenor/fleet/mapobj/playback_track.h"
#include "tarvenor/tests/vehicle_media_fixture.h"
#include "tarvenor/video/records/sessions/down_file.h"
#include "tarvenor/video/records/sessions/playback.h"
#include "tarvenor/video/records/sessions/record_codes.h"
#include "tarvenor/video/records/sessions/search.h"
#include "tarvenor/video/recording/capture_record_list.h"
#include "tarvenor/video/recording/video_record.h"
#include "tarvenor/video/streams/pv_data_proc.h"
#include "tarvenor/video/streams/video_data_recv.h"
#include "testsupport/eventually.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_folder.h"
#include "tools/platform-sim/record_files.h"
#include "tools/platform-sim/record_server.h"
#include "tools/platform-sim/record_shapes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace record_sessions_loopback_test {

using namespace std::chrono_literals;

// The same number goes to the fixture and to the Attach, StartRecord, StopRecord and Detach calls
// of the recorder test, so the recorder works on the one vehicle the fixture sets up.
constexpr int kVehicle = 7;
// The tests pick these numbers themselves and hand them to SetNotify. The state and file messages
// of a search reach the same window, and Of and Has tell them apart by number, so the two must
// differ.
constexpr uint32_t kStateMsg = 0x1401;
constexpr uint32_t kFileMsg = 0x1402;
constexpr uint32_t kDownMsg = 0x2410;

// A window as the sessions see it: what it was posted, in order.
struct Window : wnd::IMessageTarget {
    struct Message {
        uint32_t msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    // The registry gets the raw this pointer, so a Window has to stay where it was built. A copy
    // would carry the same id, and its destructor would unregister the original.
    Window() : id(wnd::RegisterTarget(this)) {}
    ~Window() { wnd::UnregisterTarget(id); }
    // Keeps every message and then tries the two payload types in turn. A status message adds to
    // messages alone, while a file or position also adds its record. The record is copied because
    // the taken payload lives no longer than its if statement.
    LRESULT ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, wnd::MessagePayload& payload) override
    {
        messages.push_back({msg, wParam, lParam});
        if (auto file = payload.Take<_tagGPSFile>())
            files.push_back(*file);
        if (auto point = payload.Take<playback_track::GpsPoint>())
            points.push_back(*point);
        return 0;
    }
    void ReceiveHeldTimer(uint32_t) override {}
    // Delivers what was posted until pred holds (bounded by real time).
    template <class Pred>
    bool WaitFor(Pred pred, std::chrono::milliseconds timeout = 20s)
    {
        // Each poll dispatches first and then tests pred, so pred sees what arrived in that same
        // round. Without the dispatch a wait for a message would run to its timeout, because
        // nothing else in the loop delivers what was posted.
        return Eventually([&] {
            wnd::DispatchPendingMessages();
            return pred();
        }, timeout);
    }
    // The lParam plays no part in the match. A test that needs it, such as the byte counts of a
    // download, goes through Of.
    bool Has(uint32_t msg, WPARAM wParam)
    {
        for (const Message& m : messages)
            if (m.msg == msg && m.wParam == wParam)
                return true;
        return false;
    }
    // Answers copies, so a result stays as it was when a later dispatch adds to messages.
    std::vector<Message> Of(uint32_t msg) const
    {
        std::vector<Message> out;
        for (const Message& m : messages)
            if (m.msg == msg)
                out.push_back(m);
        return out;
    }
    wnd::TargetId id;
    std::vector<Message> messages;
    std::vector<_tagGPSFile> files;
    std::vector<playback_track::GpsPoint> points;
};

class RecordSessionsLoopback : public vehicle_media::OneVehicleFixture {
protected:
    RecordSessionsLoopback() : OneVehicleFixture(kVehicle, "Truck 7") {}
    void TearDown() override
    {
        // The version object is shared by the whole process. The server search test changes it, so
        // it goes back to 0 here, even when a test ended early on a failed assertion.
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
        OneVehicleFixture::TearDown();
    }

    // Runs one search to its end and answers the files it posted.
    std::vector<_tagGPSFile> Search(int location, const wchar_t* device, int channel = -1, int fileClass = -1)
    {
        // The window is declared before the search and is therefore destroyed after it, so the
        // search never outlives the target it posts to.
        Window page;
        std::unique_ptr<CSearch> search(CSearch::Create(location, records::kFileTypeRecording));
        EXPECT_NE(search, nullptr);
        if (!search)
            return {};
        // Has to come before Start, since the results are posted to the window and message numbers
        // set here.
        search->SetNotify(page.id, kStateMsg, kFileMsg);
        // Seconds of the day 0 to 86399 cover the whole of 2026-12-15. A channel or file class of
        // -1 does not narrow the search.
        EXPECT_EQ(search->Start(device, channel, fileClass, 2026, 12, 15, 0, 86399, 0), 0);
        // The status message marks the end. Messages arrive in the order they were posted, so once
        // it is here the files posted before it are already in page.files.
        EXPECT_TRUE(page.WaitFor([&] { return !page.Of(kStateMsg).empty(); }));
        const auto states = page.Of(kStateMsg);
        // After a timeout states is empty. The check lets the test fail on the expectation above
        // instead of reading a first element that does not exist.
        if (!states.empty()) {
            EXPECT_EQ(states[0].wParam, static_cast<WPARAM>(records::kSearchFinished));
            EXPECT_EQ(states[0].lParam, 0);
        }
        return page.files;
    }
};

TEST_F(RecordSessionsLoopback, DeviceSearchDeliversEveryShape)
{
    m_sim.Records().SetRecordings("V7", sim::ShapedRecordings("V7", 2026, 12, 15));
    const std::vector<_tagGPSFile> files = Search(records::kLocationDevice, L"V7");
    // The checks below go by index, so they rely on the files arriving in the order the simulator
    // lists its shapes. The size must be asserted first, or the indexing could run past the end.
    ASSERT_EQ(files.size(), 8u);
    for (const _tagGPSFile& file : files) {
        EXPECT_STREQ(file.szDevIDNO, "V7");
        EXPECT_EQ(file.iLocation, 1) << "a device search";
        EXPECT_EQ(file.iYear, 2026);
        EXPECT_EQ(file.iDay, 15);
    }
    // Times are seconds since midnight: 8 * 3600 = 28800 is 08:00:00, and 600 more gives 29400,
    // which is 08:10:00.
    EXPECT_EQ(files[0].iBegin, 8 * 3600);
    EXPECT_EQ(files[0].iEnd, 8 * 3600 + 600);
    EXPECT_EQ(files[1].iFileType, 1) << "alarm class";
    EXPECT_EQ(files[1].iAlarmKind, 0x5);
    EXPECT_EQ(files[1].iValue308, 1);
    EXPECT_STREQ(files[2].szFile, ("/mnt/sd/" + sim::HRecordingName(2026, 12, 15, 9, 0x0F)).c_str());
    EXPECT_EQ(files[2].iValue308, 98);
    EXPECT_EQ(files[3].iValue248, 0x6);
    EXPECT_EQ(files[4].ucValue242, 1) << "segment flag";
    EXPECT_EQ(files[5].ucValue243, 1) << "notice flag";
    // The OR is 0 only when both flags are 0, so the plain recording is shown to carry neither the
    // segment flag nor the notice flag.
    EXPECT_EQ(files[0].ucValue242 | files[0].ucValue243, 0);
}

TEST_F(RecordSessionsLoopback, ServerSearchAsksForTheVehicleOnGenerationSeven)
{
    // The server keeps the files under the vehicle's number; any other
    // number gets the default listing.
    m_sim.Records().SetRecordings("V7", sim::ShapedRecordings("V7", 2026, 12, 15));
    // Both halves search for the same device D7 and differ only in this version. With 2 the answer
    // comes back under V7, with 0 under D7. It must be set before the search starts.
    CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(2);
    const std::vector<_tagGPSFile> v7 = Search(records::kLocationStorageServer, L"D7");
    ASSERT_EQ(v7.size(), 8u);
    EXPECT_STREQ(v7[0].szDevIDNO, "V7") << "the vehicle's number was sent";
    // Two numbers share the field: 4 sits above the low 16 bits and 113 within them, which makes
    // 262144 + 113 = 262257.
    EXPECT_EQ(v7[7].iAlarmKind, (4 << 16) | 113) << "a server alarm type with its sub-type";
    EXPECT_EQ(v7[7].iLocation, 2);

    CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
    const std::vector<_tagGPSFile> v6 = Search(records::kLocationStorageServer, L"D7");
    ASSERT_FALSE(v6.empty());
    EXPECT_STREQ(v6[0].szDevIDNO, "D7") << "generation 6 sends the device's number";
}

TEST_F(RecordSessionsLoopback, ARefusedSearchPostsNothingAndAStoppedOneNothingMore)
{
    sim::RecordFaults faults;
    faults.silent = true;
    m_sim.Records().SetFaults(faults);
    Window page;
    std::unique_ptr<CSearch> search(CSearch::Create(records::kLocationStorageServer, records::kFileTypeRecording));
    search->SetNotify(page.id, kStateMsg, kFileMsg);
    ASSERT_EQ(search->Start(L"V7", -1, -1, 2026, 12, 15, 0, 86399, 0), 0);
    // Stop is held back until the simulator has logged a request, so it cuts off a search that is
    // under way and not one that was never sent.
    ASSERT_TRUE(Eventually([&] { return !m_sim.Directory().Requests().empty(); }));
    search->Stop();
    EXPECT_FALSE(search->IsOpen());
    search.reset();
    m_sim.Records().SetFaults({});
    // Dispatching comes after Stop and the deletion, so a message queued at any point of the
    // search's life would turn up in page.messages now.
    wnd::DispatchPendingMessages();
    EXPECT_TRUE(page.messages.empty());
}

namespace {

// A cell that keeps the live stream running for the recorder.
struct Cell : CPVDataProc {
    void OnFrame(const unsigned char*, int, uint32_t, uint32_t, uint32_t) override { ++frames; }
    // Atomic, so the test can poll the count while the stream delivers frames.
    std::atomic<int> frames{0};
};

} // namespace

TEST_F(RecordSessionsLoopback, LocalSearchFindsWhatTheRecorderWrote)
{
    TempFolder data;
    // Set before RECSTORE_Initialize, so that the library works under the temporary folder. The
    // folder is declared first and so outlives the changed variable.
    ScopedEnv env{"XDG_DATA_HOME", data.Path().c_str()};
    ASSERT_EQ(RECSTORE_Initialize(nullptr, L"\\orvex\\", 0, 0, 0), 0);
    auto streams = std::make_unique<CVideoDataRecv>();
    CCaptureRecordList media;
    std::string path;
    {
        // The recorder holds plain pointers to streams and media. Both are declared outside this
        // block, so they are still alive when it is destroyed at the end of it.
        CVideoRecord recorder(streams.get(), &media);
        Cell cell;
        streams->Attach(kVehicle, 1, 1, &cell);
        ASSERT_TRUE(Eventually([&] { return cell.frames >= 1; })) << "the stream runs";
        ASSERT_EQ(recorder.StartRecord(kVehicle, 1, 0, 0), 1);
        ASSERT_TRUE(Eventually([&] { return media.GetCount() == 1; })) << "the library opened its file";
        recorder.StopRecord(kVehicle, 1);
        CCaptureRecordList::Entry entry;
        ASSERT_TRUE(media.GetEntry(0, entry));
        path = platform::WideToUtf8(entry.fileName);
        // The stream source outlives this block but the cell does not, so the cell has to be
        // detached before it goes out of scope.
        streams->Detach(kVehicle, 1, 1, &cell);
        recorder.StopAll();
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    // root/<device>/<YYYY-MM-DD>/<name>
    const std::filesystem::path file(path);
    // For root/D7/2026-12-15/a.zrec the parent folder gives the day 2026-12-15 and the folder
    // above it the device D7.
    const std::string device = file.parent_path().parent_path().filename().string();
    const std::string day = file.parent_path().filename().string();
    // The day is read from the folder name and not from the clock, so a run that passes midnight
    // still searches the day the file was stored under.
    int year = 0, month = 0, dayOfMonth = 0;
    ASSERT_EQ(std::sscanf(day.c_str(), "%d-%d-%d", &year, &month, &dayOfMonth), 3);

    // Each call builds its own window and search, so the files of one query cannot be counted in
    // the next.
    auto search = [&](int channel, int fileClass, int begin, int end) {
        Window page;
        std::unique_ptr<CSearch> local(CSearch::Create(records::kLocationLocal, 2));
        local->SetNotify(page.id, kStateMsg, kFileMsg);
        EXPECT_EQ(local->Start(platform::Utf8ToWide(device).c_str(), channel, fileClass, year, month, dayOfMonth,
                               begin, end, 77),
                  0);
        EXPECT_TRUE(page.WaitFor([&] { return !page.Of(kStateMsg).empty(); }));
        EXPECT_TRUE(page.Has(kStateMsg, records::kSearchFinished));
        return page.files;
    };
    const std::vector<_tagGPSFile> found = search(-1, -1, 0, 86399);
    ASSERT_EQ(found.size(), 1u);
    // The record holds its path in the legacy code page, so it is turned into UTF-8 before it is
    // compared with the path taken from the list.
    EXPECT_EQ(platform::AnsiToUtf8(found[0].szFile), path);
    // The channel given to StartRecord. The query for channel 0 further down must therefore find
    // nothing.
    EXPECT_EQ(found[0].iValue308, 1);
    EXPECT_EQ(found[0].iFileType, 0) << "a manual recording is of the normal class";
    EXPECT_EQ(found[0].iFileLen, static_cast<int32_t>(std::filesystem::file_size(path)));
    EXPECT_EQ(found[0].iYear, year);
    EXPECT_LE(found[0].iBegin, found[0].iEnd);
    EXPECT_EQ(found[0].szDevIDNO[0], '\0');
    EXPECT_EQ(found[0].iLocation, 0);

    EXPECT_TRUE(search(0, -1, 0, 86399).empty()) << "another channel";
    EXPECT_TRUE(search(-1, 1, 0, 86399).empty()) << "alarm recordings only";
    // A recording that starts at second 0 has no time before it, and the range would end at -1.
    // Otherwise a start of 36000 gives the range 0 to 35999, which stops one second short of the
    // file.
    if (found[0].iBegin > 0) {
        EXPECT_TRUE(search(-1, -1, 0, found[0].iBegin - 1).empty()) << "before the recording";
    }
    RECSTORE_UnInitialize();
}

namespace {

struct Reports {
    // A plain function pointer carries no object, so the Reports instance travels as user and is
    // cast back here. The lock is needed because reports may arrive while the test thread is busy
    // elsewhere.
    static int OnReport(int kind, int value, void* user)
    {
        auto* self = static_cast<Reports*>(user);
        std::lock_guard<std::mutex> guard(self->mutex);
        self->kinds.emplace_back(kind, value);
        return 0;
    }
    std::mutex mutex;
    std::vector<std::pair<int, int>> kinds;
};

// A file that cannot be opened gives an empty vector, which then fails the comparison with the
// expected bytes.
std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST_F(RecordSessionsLoopback, WholeFileDownloadReportsProgressAndArrivesByteForByte)
{
    sim::SimRecording recording;
    recording.name = "/mnt/sd/V7/whole.264";
    recording.year = 2026;
    recording.month = 12;
    recording.day = 15;
    recording.begin = 36000;
    recording.end = 36600;
    // 1,572,941 bytes. The size is no multiple of 1024, so a transfer in whole kilobytes has to
    // end with a short piece.
    recording.size = 1536 * 1024 + 77;
    m_sim.Records().SetRecordings("V7", {recording});
    const std::vector<_tagGPSFile> found = Search(records::kLocationDevice, L"V7");
    ASSERT_EQ(found.size(), 1u);
    // A slow link: the transfer takes longer than the one-second progress period.
    sim::RecordFaults slow;
    slow.chunkPauseMs = 60;
    m_sim.Records().SetFaults(slow);

    TempFolder folder;
    const std::string path = folder.File("whole.264");
    // The download keeps the address of reports and the id of queue, so both are declared before
    // it and destroyed after it.
    Window queue;
    Reports reports;
    CDownFile down(records::kFileTypeRecording);
    down.SetNotify(queue.id, kDownMsg);
    down.SetCallback(&reports, &Reports::OnReport);
    ASSERT_EQ(down.Start(found[0], platform::Utf8ToWide(path).c_str()), 1);
    EXPECT_TRUE(down.IsWholeFileOpen());
    // A value GetProgress would not produce by chance: finding 55 again shows that an answer of 1
    // leaves the output alone.
    int percent = 55;
    EXPECT_EQ(down.GetProgress(&percent), 1) << "whole files report progress by message";
    EXPECT_EQ(percent, 55);
    ASSERT_TRUE(queue.WaitFor([&] { return queue.Has(kDownMsg, records::kDownFinished); }, 30s));
    // Stop answers 1 when it ends a whole-file download, even one already finished, and 0 when no
    // such download is open.
    EXPECT_EQ(down.Stop(), 1);
    EXPECT_FALSE(down.IsWholeFileOpen());

    // The finished report uses the same message number, so the values are filtered by wParam. They
    // count bytes, not percent, which is why they are held against recording.size below.
    const auto progress = [&] {
        std::vector<int> values;
        for (const Window::Message& m : queue.Of(kDownMsg))
            if (m.wParam == static_cast<WPARAM>(records::kDownProgress))
                values.push_back(static_cast<int>(m.lParam));
        return values;
    }();
    ASSERT_FALSE(progress.empty()) << "at least one progress report";
    EXPECT_GT(progress.front(), 0);
    EXPECT_LE(progress.back(), static_cast<int>(recording.size));
    {
        std::lock_guard<std::mutex> guard(reports.mutex);
        EXPECT_EQ(reports.kinds.size(), queue.Of(kDownMsg).size()) << "each posted report also reaches the function";
    }
    std::vector<uint8_t> expected(recording.size);
    // The simulator derives a file's contents from its name and an offset, so the same call from
    // offset 0 rebuilds what the server sent.
    sim::FillRecordBytes(recording.name, 0, expected.data(), expected.size());
    EXPECT_TRUE(FileBytes(path) == expected);
}

TEST_F(RecordSessionsLoopback, ARefusedWholeFileStartLeavesNothingOpen)
{
    TempFolder folder;
    _tagGPSFile file{};
    std::strcpy(file.szFile, "x.264");
    std::strcpy(file.szDevIDNO, "V7");
    CDownFile down(records::kFileTypeRecording);
    // A folder that does not exist: the library cannot open the local file.
    EXPECT_EQ(down.Start(file, platform::Utf8ToWide(folder.Path() + "/missing/x.264").c_str()), 0);
    EXPECT_FALSE(down.IsWholeFileOpen());
    EXPECT_EQ(down.Stop(), 0);
}

namespace {

// Counts the pictures a playback shows.
struct CountingTarget : PLAYCORE_RenderTarget {
    void Present(const PLAYCORE_PICTURE&) override { ++presents; }
    std::atomic<int> presents{0};
};

// Begins at 36000, which is 10:00:00, and lasts the given number of seconds: PlayRecord(3) ends at
// 36003. The check of the picture's time of day depends on this start.
_tagGPSFile PlayRecord(int seconds)
{
    _tagGPSFile file{};
    std::strcpy(file.szFile, "/mnt/sd/V7/play.264");
    std::strcpy(file.szDevIDNO, "V7");
    file.iYear = 2026;
    file.iMonth = 12;
    file.iDay = 15;
    file.iBegin = 10 * 3600;
    file.iEnd = 10 * 3600 + seconds;
    file.iValue308 = 0;
    file.iLocation = 1;
    return file;
}

} // namespace

TEST_F(RecordSessionsLoopback, PlaybackReportsPositionsAndItsEnd)
{
    sim::MediaConnScript script;
    // Matches the three seconds of PlayRecord(3). With a position every 1000 ms, the stream has
    // room for the two points the test waits for.
    script.playback.durationMs = 3000;
    script.playback.infoWord52 = 18;
    script.playback.positionsEveryMs = 1000;
    Media().SetDefaultConnScript(script);

    ASSERT_NE(AVDEC_Initialize(0), nullptr);
    // The window and the render target are declared before the playback, which uses both until it
    // is destroyed.
    Window window;
    CountingTarget target;
    CPlayback playback;
    playback.SetNotify(window.id, records::UM_PLAYBACK_MSG);
    playback.SetGpsNotify(window.id, playback_track::UM_PLAYBACK_GPS);
    const _tagGPSFile file = PlayRecord(3);
    // Play answers 0 on success, while the Start and StartSegment of CDownFile answer 1.
    ASSERT_EQ(playback.Play(&file, 0, 0, 0, 0, &target), 0);
    EXPECT_EQ(playback.GetLengthSeconds(), 3);

    // While it plays: the slider and the time of day of the picture.
    int position = -1;
    std::wstring text;
    // Polled because GetPlayTime has nothing to give until a picture has been played, and answers
    // non-zero until then.
    ASSERT_TRUE(Eventually([&] { return playback.GetPlayTime(&position, &text) == 0; }));
    EXPECT_GE(position, 0);
    EXPECT_LT(position, 100);
    EXPECT_EQ(text.substr(0, 6), L"10:00:") << "the picture's time of day";

    ASSERT_TRUE(window.WaitFor([&] { return window.points.size() >= 2; }));
    _tagPlaybackGps gps{};
    ASSERT_TRUE(DecodePlaybackGps(window.points[0].record.data(), window.points[0].record.size(), gps));
    EXPECT_EQ(gps.nValid, 1);
    // 22 degrees 32 minutes is about 22.533333, and 113 degrees 56 minutes about 113.933333.
    EXPECT_NEAR(gps.dLatitude, 22.0 + 32.0 / 60, 1e-6);
    EXPECT_NEAR(gps.dLongitude, 113.0 + 56.0 / 60, 1e-6);
    EXPECT_EQ(window.Of(playback_track::UM_PLAYBACK_GPS).size(), window.points.size());

    ASSERT_TRUE(window.WaitFor([&] { return window.Has(records::UM_PLAYBACK_MSG, records::kPlayEnded); }));
    EXPECT_TRUE(window.Has(records::UM_PLAYBACK_MSG, records::kPlayAllReceived));
    // Running to the end by itself is reported as ended, not as stopped.
    EXPECT_FALSE(window.Has(records::UM_PLAYBACK_MSG, records::kPlayStopped));
    EXPECT_GT(target.presents.load(), 0);

    // Played again from the stored record, into the stored target.
    window.messages.clear();
    // The old messages had to go first, or the kPlayEnded of the first run would satisfy the next
    // wait at once. The null record and null target stand for those of the first call, so target
    // must still be alive.
    ASSERT_EQ(playback.Play(nullptr, 5, 1000, 0, 0, nullptr), 0);
    ASSERT_TRUE(window.WaitFor([&] { return window.Has(records::UM_PLAYBACK_MSG, records::kPlayEnded); }));
    EXPECT_EQ(playback.GetChannel(), 0) << "the stored channel";
    playback.Stop();
    playback.Close();
    EXPECT_EQ(playback.Pause(1), 1) << "closed";
}

TEST_F(RecordSessionsLoopback, SegmentDownloadWritesTheRangeAndReportsAllReceived)
{
    sim::MediaConnScript script;
    script.playback.durationMs = 4000;
    Media().SetDefaultConnScript(script);
    TempFolder folder;
    const std::string path = folder.File("segment.264");
    Window queue;
    CDownFile down(records::kFileTypeRecording);
    down.SetSegmentNotify(queue.id, records::UM_PLAYBACK_MSG);
    ASSERT_EQ(down.StartSegment(PlayRecord(4), platform::Utf8ToWide(path).c_str(), 1000, 3000), 1);
    EXPECT_TRUE(down.HasSegmentPlayer());
    // A segment reports with the playback codes and through its own notify setting, so the wait is
    // for all data received and not for kDownFinished.
    ASSERT_TRUE(queue.WaitFor([&] { return queue.Has(records::UM_PLAYBACK_MSG, records::kPlayAllReceived); }));
    // The answer is 0 although a segment was running, because no whole-file download was open.
    // HasSegmentPlayer shows that the player is gone.
    EXPECT_EQ(down.Stop(), 0);
    EXPECT_FALSE(down.HasSegmentPlayer());
    EXPECT_GT(std::filesystem::file_size(path), 512u) << "a head and frames";
}

} // namespace record_sessions_loopback_test
