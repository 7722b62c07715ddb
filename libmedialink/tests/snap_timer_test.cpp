// The timed snapshots: a job's schedule and picture, the manager's
// registrations, and pictures taken against the simulator.
#include "media_session_fixture.h"
#include "snap_test_support.h"

#include "libmedialink/session/media_messages.h"
#include "libmedialink/snap/down_snapshot.h"
#include "libmedialink/snap/mgr_snapshot.h"
#include "libmedialink/snap/snap_delivery.h"
#include "libmedialink/snap/snap_picture.h"
#include "platform/tick_clock.h"

#include <atomic>
#include <thread>

using namespace media_test;
using namespace snap_test;

namespace {

// One shot of a job without a session: due, begun, then ended by message.
bool ShootIfDue(CDownSnapshot& job, int message = MEDIALINK_MSG_FINISHED)
{
    if (!job.TakeDue())
        return false;
    job.BeginShot();
    job.OnPiece(reinterpret_cast<const uint8_t*>("jpeg"), 4, 0);
    job.OnMessage(message);
    return true;
}

struct TimerPictures {
    std::mutex mutex;
    std::vector<std::tuple<std::string, int, std::vector<uint8_t>>> pictures;
    std::atomic<int> count{0};

    static void Callback(const char* devId, int channel, const char* picture, int length, void* user)
    {
        auto* self = static_cast<TimerPictures*>(user);
        std::lock_guard<std::mutex> guard(self->mutex);
        self->pictures.emplace_back(devId, channel, std::vector<uint8_t>(picture, picture + length));
        ++self->count;
    }
};

} // namespace

// Interval 60 s, spacing 2 s, 3 pictures: at once, after 2 s and 4 s, and the
// next burst 60 s after the previous one began.
TEST(SnapJobSchedule, BurstsOfPicturesAtTheirSpacingEachInterval)
{
    platform::ScopedManualTicks clock(500);
    CSnapDeliveryList delivery;
    CDownSnapshot job;
    job.Assign("dev-s", 1, &delivery);
    job.SetTiming(60, 2, 3);

    std::vector<uint32_t> shots;
    for (uint32_t t = 0; t <= 125000; t += 250) {
        clock.Set(500 + t);
        if (ShootIfDue(job))
            shots.push_back(t);
    }
    EXPECT_EQ(shots, (std::vector<uint32_t>{0, 2000, 4000, 60000, 62000, 64000, 120000, 122000, 124000}));
    EXPECT_EQ(delivery.Count(), shots.size());

    // One picture per interval with a burst count of 0, the first after one interval.
    clock.Set(200000);
    job.SetTiming(10, 2, 0);
    shots.clear();
    for (uint32_t t = 0; t <= 30000; t += 250) {
        clock.Set(200000 + t);
        if (ShootIfDue(job))
            shots.push_back(t);
    }
    EXPECT_EQ(shots, (std::vector<uint32_t>{10000, 20000, 30000}));
}

TEST(SnapJobSchedule, BusyJobIsNeverDueAndAFailedShotStillCounts)
{
    platform::ScopedManualTicks clock(1000);
    CSnapDeliveryList delivery;
    CDownSnapshot job;
    job.Assign("dev-b", 0, &delivery);
    job.SetTiming(60, 1, 2);
    ASSERT_TRUE(job.TakeDue());
    job.BeginShot();
    clock.Advance(30000);
    EXPECT_FALSE(job.TakeDue()) << "a shot still running";
    job.OnMessage(MEDIALINK_MSG_CONN_ACCEPTED);
    job.OnMessage(MEDIALINK_MSG_RUNNING);
    EXPECT_TRUE(job.IsBusy()) << "-5 and 0 do not end the shot";
    job.OnPiece(reinterpret_cast<const uint8_t*>("abc"), 3, 0);
    job.OnMessage(MEDIALINK_MSG_DISCONNECT);
    EXPECT_FALSE(job.IsBusy());
    EXPECT_EQ(job.ShotsInBurst(), 1);
    EXPECT_EQ(delivery.Count(), 0u) << "a lost shot is not delivered";
    EXPECT_TRUE(job.TakeDue()) << "the next shot at its due time";
}

// A shot whose session does not start (the library's pools are down) ends at
// once: it counts, and the job is not left busy for ever.
TEST(SnapJobSchedule, AShotWhoseSessionDoesNotStartEndsAtOnce)
{
    MEDIALINK_UnInitialize();
    platform::ScopedManualTicks clock(1000);
    CSnapDeliveryList delivery;
    CDownSnapshot job;
    job.Assign("dev-ns", 0, &delivery);
    job.SetTiming(60, 1, 2);
    job.Step();
    EXPECT_FALSE(job.IsBusy());
    EXPECT_EQ(job.ShotsInBurst(), 1);
    clock.Advance(1000);
    job.Step();
    EXPECT_EQ(job.ShotsInBurst(), 2) << "the next shot at its due time";
    EXPECT_EQ(delivery.Count(), 0u);
}

TEST(SnapPictureAssembly, PiecesOutOfOrderAndBeyondTheFirstBuffer)
{
    CSnapPicture picture;
    picture.Begin();
    EXPECT_EQ(picture.Size(), CSnapPicture::kInitialSize);
    const std::vector<uint8_t> bytes = PatternBytes(CSnapPicture::kInitialSize + 5000);
    const uint32_t piece = 7000;
    std::vector<uint32_t> offsets;
    for (uint32_t at = 0; at < bytes.size(); at += piece)
        offsets.push_back(at);
    std::reverse(offsets.begin(), offsets.end());
    for (uint32_t at : offsets)
        ASSERT_TRUE(picture.Put(at, bytes.data() + at, std::min<uint32_t>(piece, bytes.size() - at)));
    EXPECT_EQ(picture.Size(), bytes.size());
    EXPECT_EQ(picture.Copy(), bytes);

    // The next picture starts at the size the last one needed.
    picture.Free();
    picture.Begin();
    EXPECT_EQ(picture.Size(), bytes.size());
    EXPECT_EQ(picture.Received(), 0u);
}

TEST(SnapPictureAssembly, PiecesThatWrapOrPassTheLimitAreRefused)
{
    CSnapPicture picture;
    picture.Begin();
    const std::vector<uint8_t> bytes(512, 1);
    EXPECT_FALSE(picture.Put(0xFFFFFF00u, bytes.data(), 512)) << "offset plus length wraps";
    EXPECT_FALSE(picture.Put(CSnapPicture::kMaxSize - 100, bytes.data(), 101));
    EXPECT_TRUE(picture.Put(CSnapPicture::kMaxSize - 100, bytes.data(), 100)) << "up to the limit";
    EXPECT_EQ(picture.Size(), CSnapPicture::kMaxSize);
    EXPECT_EQ(picture.Received(), 100u);
}

// A refused piece fails the shot: the picture is not delivered, even when the
// end frame follows.
TEST(SnapJobPicture, RefusedPieceFailsTheShot)
{
    platform::ScopedManualTicks clock(1000);
    CSnapDeliveryList delivery;
    CDownSnapshot job;
    job.Assign("dev-lie", 3, &delivery);
    job.SetTiming(60, 1, 2);
    ASSERT_TRUE(job.TakeDue());
    job.BeginShot();
    const std::vector<uint8_t> bytes(512, 7);
    job.OnPiece(bytes.data(), 512, 0);
    job.OnPiece(bytes.data(), 512, 0xFFFFFF00u);
    job.OnMessage(MEDIALINK_MSG_FINISHED);
    EXPECT_EQ(delivery.Count(), 0u);
    EXPECT_EQ(job.BufferSize(), CSnapPicture::kInitialSize) << "nothing was allocated for the lie";
    EXPECT_EQ(job.ShotsInBurst(), 1);

    clock.Advance(1000);
    ASSERT_TRUE(job.TakeDue());
    job.BeginShot();
    job.OnPiece(bytes.data(), 512, 0);
    job.OnMessage(MEDIALINK_MSG_FINISHED);
    SnapDelivery record;
    ASSERT_TRUE(delivery.Pop(record)) << "the next shot is sound again";
    EXPECT_STREQ(record.devId, "dev-lie");
    EXPECT_EQ(record.channel, 3);
    EXPECT_EQ(record.picture, bytes);
}

TEST(SnapTimerManager, RegistrationResults)
{
    CMgrSnapshot manager;
    EXPECT_EQ(manager.SetSnapshotDev("dev-r", 1, 0, 60, 2, 3), 0);
    EXPECT_EQ(manager.SetSnapshotDev("dev-r", 1, 0, 60, 2, 3), 1) << "added twice";
    EXPECT_EQ(manager.SetSnapshotDev("dev-r", 2, 0, 60, 2, 3), 0) << "another channel";
    EXPECT_EQ(manager.SetSnapshotDev("dev-r", 2, 2, 30, 1, 1), 0);
    EXPECT_EQ(manager.SetSnapshotDev("dev-x", 2, 2, 30, 1, 1), 1) << "changing an absent one";
    EXPECT_EQ(manager.SetSnapshotDev("dev-r", 2, 3, 30, 1, 1), 1) << "type 3";
    EXPECT_EQ(manager.JobCount(), 2u);
    EXPECT_EQ(manager.SetSnapshotDev("dev-r", 1, 1, 0, 0, 0), 0);
    EXPECT_EQ(manager.SetSnapshotDev("dev-r", 1, 1, 0, 0, 0), 1) << "removing an absent one";
    EXPECT_EQ(manager.JobCount(), 1u);
    EXPECT_EQ(manager.StopTimer(), 0);
    EXPECT_EQ(manager.JobCount(), 0u) << "stopping gives every job back";
}

namespace {
using SnapTimerLoopback = MediaSimFixture;
} // namespace

// The manager's turns taken by hand: the first shot at once, the next after
// the spacing; a picture over 1 MiB arrives whole, once a second at most.
TEST_F(SnapTimerLoopback, SweepsShootAndDeliverWholePictures)
{
    platform::ScopedManualTicks clock(1000);
    sim::MediaConnScript big;
    big.item = PatternBytes(CSnapPicture::kInitialSize + 300000);
    big.pieceSize = 8000;
    big.piecesReversed = true;
    Media().QueueConnScripts({big});
    CMgrSnapshot manager;
    TimerPictures seen;
    manager.SetDataCB(&seen, &TimerPictures::Callback);
    ASSERT_EQ(manager.SetSnapshotDev("dev-t", 4, 0, 60, 2, 2), 0);
    manager.SweepTurn();
    EXPECT_TRUE(ConnRecords().empty()) << "the sweep interval has not passed";
    clock.Advance(100);
    manager.SweepTurn();
    ASSERT_TRUE(Eventually([&] { return manager.PendingDeliveries() == 1; }));
    EXPECT_FALSE(manager.FindJob("dev-t", 4)->IsBusy());
    ASSERT_TRUE(manager.DeliverTurn());
    ASSERT_EQ(seen.count, 1);
    EXPECT_EQ(std::get<0>(seen.pictures[0]), "dev-t");
    EXPECT_EQ(std::get<1>(seen.pictures[0]), 4);
    EXPECT_EQ(std::get<2>(seen.pictures[0]), big.item);
    EXPECT_FALSE(manager.DeliverTurn());

    clock.Advance(1000);
    manager.SweepTurn();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(ConnRecords().size(), 1u) << "not before the 2 s spacing";
    clock.Advance(1000);
    manager.SweepTurn();
    ASSERT_TRUE(Eventually([&] { return manager.PendingDeliveries() == 1; }));
    manager.DeliverTurn();
    EXPECT_EQ(std::get<2>(seen.pictures[1]), TestJpeg());
    EXPECT_EQ(ConnRecords().size(), 2u);
    EXPECT_EQ(ConnRecords()[1].requestKind, 1u);

    // A removed device channel is not shot again.
    ASSERT_EQ(manager.SetSnapshotDev("dev-t", 4, 1, 0, 0, 0), 0);
    clock.Advance(120000);
    manager.SweepTurn();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(ConnRecords().size(), 2u);
}

TEST_F(SnapTimerLoopback, FailedShotIsNotDelivered)
{
    platform::ScopedManualTicks clock(1000);
    sim::MediaConnScript failing;
    failing.endFrames = {15};
    Media().QueueConnScripts({failing});
    CMgrSnapshot manager;
    ASSERT_EQ(manager.SetSnapshotDev("dev-f", 0, 0, 60, 1, 2), 0);
    clock.Advance(100);
    manager.SweepTurn();
    CDownSnapshot* job = manager.FindJob("dev-f", 0);
    ASSERT_TRUE(Eventually([&] { return !job->IsBusy(); }));
    EXPECT_EQ(job->ShotsInBurst(), 1);
    EXPECT_EQ(manager.PendingDeliveries(), 0u);
    clock.Advance(1000);
    manager.SweepTurn();
    EXPECT_TRUE(Eventually([&] { return manager.PendingDeliveries() == 1; })) << "the next shot is taken";
}

// A job that leaves the map, by removal or by the manager's stop, closes the
// session of its shot at once: the server sees the client go.
TEST_F(SnapTimerLoopback, AJobLeavingTheMapClosesItsSession)
{
    platform::ScopedManualTicks clock(1000);
    sim::MediaConnScript silent;
    silent.itemSilent = true; // the shot never ends by itself
    Media().SetDefaultConnScript(silent);
    CMgrSnapshot manager;
    // The server holds a silent shot's connection until the client goes (its
    // goodbye, its close, or a write that fails because it went).
    auto clientGone = [&](size_t index) {
        return Media().WaitFor([index](const auto& records) { return records.size() > index && records[index].finished; });
    };

    ASSERT_EQ(manager.SetSnapshotDev("dev-l", 0, 0, 60, 1, 1), 0);
    clock.Advance(100);
    manager.SweepTurn();
    CDownSnapshot* removed = manager.FindJob("dev-l", 0);
    ASSERT_TRUE(Media().WaitFor([](const auto& records) { return records.size() == 1; }));
    ASSERT_TRUE(removed->HasSession());
    ASSERT_EQ(manager.SetSnapshotDev("dev-l", 0, 1, 0, 0, 0), 0);
    EXPECT_FALSE(removed->HasSession());
    EXPECT_TRUE(clientGone(0)) << "removal";

    ASSERT_EQ(manager.SetSnapshotDev("dev-m", 1, 0, 60, 1, 1), 0);
    clock.Advance(100);
    manager.SweepTurn();
    CDownSnapshot* stopped = manager.FindJob("dev-m", 1);
    ASSERT_TRUE(Media().WaitFor([](const auto& records) { return records.size() == 2; }));
    ASSERT_EQ(manager.StopTimer(), 0);
    EXPECT_FALSE(stopped->HasSession());
    EXPECT_TRUE(clientGone(1)) << "stop";
}

// Through the exports, with the manager's own threads (they wait on real
// time: the first picture comes after about a second).
TEST_F(SnapTimerLoopback, ExportsRunTheTimerThreads)
{
    TimerPictures seen;
    ASSERT_EQ(MEDIALINK_SNSetSnapshotTimerInterval(10), 0);
    ASSERT_EQ(MEDIALINK_SNSetSnapshotTimerDataCB(&seen, &TimerPictures::Callback), 0);
    ASSERT_EQ(MEDIALINK_SNSetSnapshotDev("dev-e", 1, 0, 3600, 3600, 1), 0);
    ASSERT_EQ(MEDIALINK_SNOpenSnapshotTimer(), 0);
    EXPECT_EQ(MEDIALINK_SNOpenSnapshotTimer(), 0);
    ASSERT_TRUE(Eventually([&] { return seen.count == 1; }));
    {
        std::lock_guard<std::mutex> guard(seen.mutex);
        EXPECT_EQ(std::get<2>(seen.pictures[0]), TestJpeg());
    }
    EXPECT_EQ(MEDIALINK_SNStopSnapshotTimer(), 0);
    EXPECT_EQ(CMgrSnapshot::GetInstance().JobCount(), 0u);
    EXPECT_FALSE(CMgrSnapshot::GetInstance().IsRunning());
    EXPECT_EQ(MEDIALINK_SNSetSnapshotTimerDataCB(nullptr, nullptr), 0);
    MEDIALINK_SNSetSnapshotTimerInterval(100);
}
