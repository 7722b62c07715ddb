// The snapshot task queue: due times strictly in the past, repeated pictures
// at their interval, the limit of 10 running tasks, the time budgets, what a
// finished task becomes (capture entry, picture shown or not, failure
// report), the pieces of a picture (and one past the picture limit), and
// real snapshots against the loopback platform server's media server: a
// JPEG, a video key frame that becomes a JPEG, a refusal.
#include "base/fleet_records.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/fleet_load.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libmedialink/snap/snap_picture.h"
#include "libmedialink/tests/media_session_fixture.h"
#include "platform/code_page.h"
#include "platform/tick_clock.h"
#include "tarvenor/video/recording/capture_record_list.h"
#include "tarvenor/shell/tasks/snapshot_picture_file.h"
#include "tarvenor/shell/tasks/snapshot_task_queue.h"
#include "tarvenor/tests/vehicle_media_fixture.h"
#include "testsupport/eventually.h"
#include "testsupport/media_units.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace snapshot_queue_test {

// A task that opens no session: the test sets its outcome.
class FakeTask : public CTaskSnapshot {
public:
    explicit FakeTask(std::vector<FakeTask*>* started) : m_started(started) {}
    // Recording the pointer is all a start does, so the task counts as running until a test sets
    // its outcome. The queue owns the task: the pointer must not be used once ReapFinished has let
    // the task go.
    void Start() override { m_started->push_back(this); }
    void Stop() override { ++stops; }
    int stops = 0;

private:
    std::vector<FakeTask*>* m_started;
};

class SnapshotQueue : public ::testing::Test {
protected:
    // The capture list and the settings are singletons shared with other tests, so the list is
    // emptied first and the picture folder is pointed at this test's temporary folder. The clock,
    // factory, failure sink and viewer are all replaced with lambdas that capture the fixture.
    void SetUp() override
    {
        m_queue.SetClock([this] { return m_now; });
        m_queue.SetTaskFactory([this] { return std::make_unique<FakeTask>(&m_started); });
        m_queue.SetFailureSink([this](int32_t vehicle, int32_t channel) { m_failures.emplace_back(vehicle, channel); });
        m_queue.SetPictures(CCaptureRecordList::GetInstance());
        CCaptureRecordList::GetInstance()->RemoveAll();
        CCaptureRecordList::GetInstance()->SetPictureViewer([this](const std::wstring& file) { m_shown.push_back(file); });
        CStaticObject<CConfigPelquinINI>::GetInstance()->Init();
        CStaticObject<CConfigPelquinINI>::GetInstance()->UpdateIniStr(
            INI_ID_IMGPATH, platform::Utf8ToWide(m_captures.Path() + "/"));
    }
    // The viewer is taken out because its lambda captures this fixture, while the capture list
    // outlives it. Leaving it set would let a later test call into a destroyed object.
    void TearDown() override
    {
        m_queue.StopAll();
        CCaptureRecordList::GetInstance()->SetPictureViewer(nullptr);
        CCaptureRecordList::GetInstance()->RemoveAll();
    }

    // Two clocks are in play: these manual millisecond ticks measure the walk budgets, and m_now,
    // in seconds, decides when a job is due. Neither moves unless a test moves it.
    platform::ScopedManualTicks m_ticks{1000};
    int64_t m_now = 1'700'000'000;
    std::vector<FakeTask*> m_started;
    std::vector<std::pair<int32_t, int32_t>> m_failures;
    std::vector<std::wstring> m_shown;
    TempFolder m_captures{"tarvenor-captures"};
    // The queue is declared last so that it is destroyed first, while the vectors and clocks its
    // lambdas refer to still exist.
    CSnapshotTaskQueue m_queue;
};

TEST_F(SnapshotQueue, AJobStartsOnlyOnceItsDueSecondHasPassed)
{
    // The arguments are the vehicle, the channel, the number of pictures, the seconds between
    // them, 0 for manual or 1 for alarm, and the alarm type and subtype.
    m_queue.AddSnapshot(7, 2, 1, 0, 0, 0, 0);
    m_queue.StartDueJobs(50);
    EXPECT_TRUE(m_started.empty()); // queued this second
    ++m_now;
    m_queue.StartDueJobs(50);
    ASSERT_EQ(m_started.size(), 1u);
    EXPECT_EQ(m_started[0]->GetVehicleId(), 7);
    EXPECT_EQ(m_started[0]->GetChannel(), 2);
    EXPECT_EQ(m_queue.GetJobCount(), 0u);
}

// Queued at second q, the pictures start at q+1, q+6 and q+11. The first waits for its due second
// to pass, and the rest keep the interval of five without slipping by a further second each time.
TEST_F(SnapshotQueue, ThreePicturesFiveSecondsApartThenTheJobIsGone)
{
    const int64_t queued = m_now;
    m_queue.AddSnapshot(7, 0, 3, 5, 1, 11, 3);
    std::vector<int64_t> startTimes;
    // The clock goes on to q+20, beyond the q+16 at which a fourth picture would start, so the
    // list of three start times also shows that the job ended.
    for (int64_t t = queued; t <= queued + 20; ++t) {
        m_now = t;
        const size_t before = m_started.size();
        m_queue.StartDueJobs(50);
        if (m_started.size() > before)
            startTimes.push_back(t);
        // Finishing the tasks by hand is enough, as nothing is reaped in this test. That keeps the
        // pointers in m_started valid for the checks after the loop.
        for (FakeTask* task : m_started)
            if (!task->IsDone())
                task->SetResult(false, true);
    }
    EXPECT_EQ(startTimes, (std::vector<int64_t>{queued + 1, queued + 6, queued + 11}));
    ASSERT_EQ(m_started.size(), 3u);
    EXPECT_EQ(m_started[0]->GetJob().remaining, 3); // the copy is made before the count drops
    EXPECT_EQ(m_started[2]->GetJob().remaining, 1);
    EXPECT_EQ(m_started[2]->GetJob().alarmType, 11);
    EXPECT_EQ(m_started[2]->GetJob().alarmSubType, 3);
    EXPECT_EQ(m_queue.GetJobCount(), 0u);
}

TEST_F(SnapshotQueue, TenRunTheEleventhWaitsForAReap)
{
    for (int channel = 0; channel < 12; ++channel)
        m_queue.AddSnapshot(7, channel, 1, 0, 1, 11, 0);
    ++m_now;
    m_queue.StartDueJobs(50);
    EXPECT_EQ(m_queue.GetRunningCount(), 10u);
    // A second walk with ten running tasks starts nothing, and the two jobs left stay queued
    // instead of being dropped.
    m_queue.StartDueJobs(50);
    EXPECT_EQ(m_queue.GetRunningCount(), 10u);
    EXPECT_EQ(m_queue.GetJobCount(), 2u);
    // The slot opens through ReapFinished, which takes the count from 10 to 9. The next walk then
    // starts one waiting job.
    m_started[4]->SetResult(true, true);
    m_queue.ReapFinished(50);
    EXPECT_EQ(m_queue.GetRunningCount(), 9u);
    m_queue.StartDueJobs(50);
    EXPECT_EQ(m_queue.GetRunningCount(), 10u);
    // Channels 0 to 9 took the first ten places, so the job started now is channel 10: waiting
    // jobs run in the order they were queued.
    EXPECT_EQ(m_started.back()->GetChannel(), 10);
}

TEST_F(SnapshotQueue, EachWalkStopsWhenItsBudgetIsSpent)
{
    // Every task start costs 10 ms of the manual clock: five fit in 50 ms.
    m_queue.SetTaskFactory([this] {
        // The factory itself spends the time: after five tasks the manual clock has moved 5 x 10 =
        // 50 ms and the walk ends, leaving 8 - 5 = 3 jobs for the next one.
        m_ticks.Advance(10);
        return std::make_unique<FakeTask>(&m_started);
    });
    for (int channel = 0; channel < 8; ++channel)
        m_queue.AddSnapshot(7, channel, 1, 0, 1, 11, 0);
    ++m_now;
    m_queue.StartDueJobs(50);
    EXPECT_EQ(m_started.size(), 5u);
    EXPECT_EQ(m_queue.GetJobCount(), 3u);
}

TEST_F(SnapshotQueue, FinishedTasksBecomeEntriesShownOnlyWhenManualAndFailuresAreReported)
{
    m_queue.AddSnapshot(70007, 1, 1, 0, 0, 0, 0);   // manual
    m_queue.AddSnapshot(70008, 2, 1, 0, 1, 11, 4);  // alarm
    m_queue.AddSnapshot(70009, 3, 1, 0, 0, 0, 0);   // fails
    ++m_now;
    m_queue.StartDueJobs(50);
    ASSERT_EQ(m_started.size(), 3u);
    const uint8_t picture[] = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 0xFF, 0xD9};
    // The first two tasks get a whole picture at offset 0 and then message -12, which ends a shot
    // as a success. The third gets -11 and no data, which ends it as a failure.
    for (int i = 0; i < 2; ++i) {
        m_started[i]->OnPiece(picture, sizeof picture, 0);
        m_started[i]->OnMessage(-12);
    }
    m_started[2]->OnMessage(-11);
    // The path is copied before the reap because the task is gone afterwards; the last check uses
    // it to see that the temporary file went too.
    const std::wstring temp0 = m_started[0]->GetPicturePath();
    ASSERT_FALSE(temp0.empty());
    m_queue.ReapFinished(50);
    EXPECT_EQ(m_queue.GetRunningCount(), 0u);
    EXPECT_EQ(m_failures, (std::vector<std::pair<int32_t, int32_t>>{{70009, 3}}));
    ASSERT_EQ(CCaptureRecordList::GetInstance()->GetCount(), 2);
    CCaptureRecordList::Entry manual, alarm;
    ASSERT_TRUE(CCaptureRecordList::GetInstance()->GetEntry(0, manual));
    ASSERT_TRUE(CCaptureRecordList::GetInstance()->GetEntry(1, alarm));
    // For a manual picture the entry's state is -1, and for an alarm picture it is the alarm type,
    // here 11, with the subtype beside it.
    EXPECT_EQ(manual.state, -1);
    EXPECT_EQ(alarm.state, 11);
    EXPECT_EQ(alarm.subType, 4);
    // Vehicles unknown to the model (ids no test fleet has): "<id>/<date>/CH<n>E-<date>-<time>.BMP" under the capture folder.
    const std::string name = platform::WideToUtf8(alarm.fileName);
    // rfind with position 0 can match only at the very start, so this is a "starts with" test. The
    // name below has CH3 for channel 2, since file names count channels from one.
    EXPECT_EQ(name.rfind(m_captures.Path() + "/70008/", 0), 0u) << name;
    EXPECT_NE(name.find("/CH3E-"), std::string::npos) << name;
    std::ifstream saved(name, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.size(), sizeof picture);
    // Only the manual picture is shown; the temporary files are gone.
    EXPECT_EQ(m_shown, std::vector<std::wstring>{manual.fileName});
    EXPECT_FALSE(std::filesystem::exists(platform::WideToUtf8(temp0)));
}

// The pieces of one picture land at their offsets, in any order; a piece
// that reaches past the media library's picture limit fails the shot and
// writes nothing.
TEST(SnapshotPictureFile, PiecesLandAtTheirOffsetsAndOnePastTheLimitFailsTheShot)
{
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, std::vector<uint8_t>>> pieces;
        std::vector<uint8_t> expected;
    };
    // A skipped range reads as zeros, as in "gap", where bytes 1 to 3 had no piece. In "middle
    // last" the late piece at offset 2 fills such a hole without touching the byte already written
    // at 4.
    const std::vector<Case> cases = {
        {"in order", {{0, {1, 2, 3}}, {3, {4, 5}}}, {1, 2, 3, 4, 5}},
        {"reversed", {{3, {4, 5}}, {0, {1, 2, 3}}}, {1, 2, 3, 4, 5}},
        {"gap", {{0, {1}}, {4, {6}}}, {1, 0, 0, 0, 6}},
        {"middle last", {{0, {1, 2}}, {4, {6}}, {2, {3, 4}}}, {1, 2, 3, 4, 6}},
    };
    for (const Case& test : cases) {
        // The task is not started, so no session exists and the test feeds it the calls a session
        // would make.
        CTaskSnapshot task;
        for (const auto& [offset, bytes] : test.pieces)
            task.OnPiece(bytes.data(), static_cast<uint32_t>(bytes.size()), offset);
        task.OnMessage(-12);
        ASSERT_TRUE(task.IsDone()) << test.name;
        EXPECT_FALSE(task.IsFailed()) << test.name;
        std::ifstream file(platform::WideToUtf8(task.GetPicturePath()), std::ios::binary);
        const std::vector<uint8_t> got((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(got, test.expected) << test.name;
    }

    const uint32_t limit = CSnapPicture::kMaxSize;
    const uint8_t piece[16] = {9};
    // The offsets straddle the limit, begin on it, wrap, and lie far beyond it. 0xFFFFFFF8 + 16 is
    // 8 in 32 bits, so a check that added offset and size in that width would accept the piece.
    for (const uint32_t offset : {limit - 8, limit, 0xFFFFFFF8u, 64u * 1024 * 1024}) {
        CTaskSnapshot task;
        task.OnPiece(piece, 4, 0);
        // The path is read while the shot is still good, after its first four bytes. The size
        // check below then shows that the refused piece did not stretch the file out to its
        // offset.
        const std::string path = platform::WideToUtf8(task.GetPicturePath());
        task.OnPiece(piece, sizeof piece, offset);
        EXPECT_TRUE(task.IsDone()) << offset;
        EXPECT_TRUE(task.IsFailed()) << offset;
        EXPECT_LE(std::filesystem::file_size(path), 16u) << offset; // no gap zero-filled
        task.OnMessage(-12); // too late: the shot stays failed
        EXPECT_TRUE(task.IsFailed()) << offset;
    }
    // The last piece that still fits is taken.
    EXPECT_TRUE(CSnapshotPictureFile::PieceFits(limit - 16, 16));
    // A piece may end exactly on the limit: limit - 16 + 16 does, and starting one byte later ends
    // one past it.
    EXPECT_FALSE(CSnapshotPictureFile::PieceFits(limit - 15, 16));
}

// ---- Against the loopback platform server.

constexpr int kVehicle = 7;

class SnapshotLoopback : public vehicle_media::OneVehicleFixture {
protected:
    SnapshotLoopback() : OneVehicleFixture(kVehicle, "Truck/7") {}

    // The task is destroyed before the base fixture is torn down, so that it cannot outlive the
    // connection and server state it works with.
    void TearDown() override
    {
        m_task.reset();
        OneVehicleFixture::TearDown();
    }
    // A snapshot of the vehicle's channel 1, waited for.
    CTaskSnapshot& Shoot(int vehicle = kVehicle)
    {
        // Replacing m_task destroys the previous task, so a reference returned by an earlier Shoot
        // is dead after the next one. The test finishes with each result before shooting again.
        m_task = std::make_unique<CTaskSnapshot>();
        SnapshotJob job;
        job.vehicleId = vehicle;
        job.channel = 1;
        m_task->SetJob(job);
        m_task->Start();
        // This is an EXPECT because ASSERT returns without a value, which a function returning a
        // reference cannot do. After a timeout the caller still gets the unfinished task.
        EXPECT_TRUE(Eventually([&] { return m_task->IsDone(); }));
        return *m_task;
    }
    std::unique_ptr<CTaskSnapshot> m_task;
};

TEST_F(SnapshotLoopback, AJpegIsKeptAKeyFrameBecomesAJpegARefusalFails)
{
    const std::vector<uint8_t> jpeg = media::ReadFileBytes(sim::DefaultMediaDir() + "/snap_320x240.jpg");
    ASSERT_FALSE(jpeg.empty());
    CTaskSnapshot& first = Shoot();
    ASSERT_FALSE(first.IsFailed());
    {
        // The stored file must equal the served JPEG byte for byte, which rules out a decode and
        // re-encode on the way.
        std::ifstream file(platform::WideToUtf8(first.GetPicturePath()), std::ios::binary);
        const std::vector<uint8_t> got((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(got, jpeg);
    }
    const auto records = ConnRecords();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().channel, 1u);

    // The terminal answers with a video key frame: the picture is a JPEG made of it.
    const auto units = media::SplitAccessUnits(media::ReadFileBytes(sim::DefaultMediaDir() + "/h264_320x240_50f.h264"),
                                               false);
    ASSERT_FALSE(units.empty());
    sim::MediaConnScript keyFrame;
    // The first access unit of the recorded stream serves as the key frame, and the default script
    // makes the server give it to the next connection.
    keyFrame.item = units[0].data;
    Media().SetDefaultConnScript(keyFrame);
    CTaskSnapshot& second = Shoot();
    ASSERT_FALSE(second.IsFailed());
    const std::wstring converted = second.GetPicturePath();
    EXPECT_NE(platform::WideToUtf8(converted).find("tarvenorJPGE"), std::string::npos);
    wxImage picture;
    // Loading with the JPEG type fixed proves the conversion, since a raw video frame would not
    // load. The size must match the 320 x 240 stream.
    ASSERT_TRUE(picture.LoadFile(wxString(converted), wxBITMAP_TYPE_JPEG));
    EXPECT_EQ(picture.GetSize(), wxSize(320, 240));
    // Stop removes the converted file, so the picture has to be loaded before this call and the
    // path taken from the copy after it.
    second.Stop();
    EXPECT_FALSE(std::filesystem::exists(platform::WideToUtf8(converted)));

    sim::MediaConnScript refusal;
    refusal.result = 3;
    Media().SetDefaultConnScript(refusal);
    EXPECT_TRUE(Shoot().IsFailed());

    // A vehicle the model does not know fails at once.
    m_task = std::make_unique<CTaskSnapshot>();
    SnapshotJob job;
    job.vehicleId = 999;
    m_task->SetJob(job);
    m_task->Start();
    // No waiting here, unlike in Shoot: for an unknown vehicle the outcome is already set when
    // Start returns.
    EXPECT_TRUE(m_task->IsDone());
    EXPECT_TRUE(m_task->IsFailed());
}

} // namespace snapshot_queue_test
