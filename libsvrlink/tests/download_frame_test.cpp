// The download frame through the exports: retries and refusals, the end
// report rules, Start and Stop, and the release of one-shot handles.
#include "libsvrlink/tests/download_fixture.h"

namespace download_test {
namespace {

using sim::DownloadReply;

// The caller owns the returned handle and has to close it with the matching export.
const StartFn kArmShield =
    Steps(SVRLINK_DEVOpenArmShieldDown, SVRLINK_DEVRegArmShieldDownCB, SVRLINK_DEVStartArmShieldDown);

// Counts the calls that reach a callback registered with user value 0.
std::atomic<int> g_recordCalls{0};
// Globals, because a null user value leaves the callback nothing to find its counters by. They
// keep their values from test to test, so a test zeroes what it uses.
std::atomic<int> g_subKindCalls{0};
void CountRecord(int, const void*, void*) { ++g_recordCalls; }
void CountSubKind(int, int, const void*, void*) { ++g_subKindCalls; }

TEST_F(DownloadFixture, RefusalIsAskedAgainAndTheLastCodeReported)
{
    Login();
    // Two refusals use up the two attempts allowed by the retry count of 2, so code 5 ends the
    // run. Only one report may follow, not one for each attempt.
    sim.Downloads().QueueReplies(6, 3, {DownloadReply{.result = 5}, DownloadReply{.result = 5}});
    Sink sink;
    SVRLINK_DOWNHANDLE handle = kArmShield(sink);
    ASSERT_TRUE(sink.WaitCount(1));
    EXPECT_EQ(SVRLINK_DEVCloseArmShieldDown(handle), 0);
    EXPECT_EQ(sink.Events(), std::vector<Event>{RecEnd(5)});
    EXPECT_EQ(TcpRequests(sim, 6, 3).size(), 2u);
}

TEST_F(DownloadFixture, RefusalThenSuccessDeliversTheSecondReply)
{
    Login();
    // The reply is a count of 1 followed by one four-byte record holding 4. The refusal with 9
    // only costs an attempt and is not reported.
    sim.Downloads().QueueReplies(6, 3, {DownloadReply{.result = 9}, DownloadReply{.payload = Bytes().U32(1).U32(4)}});
    // Without this size the sink would store the callback's argument itself as a value instead of
    // copying the four bytes.
    Sink sink(Sizes{.record = {{1, 4}}});
    SVRLINK_DOWNHANDLE handle = kArmShield(sink);
    ASSERT_TRUE(sink.WaitCount(2));
    EXPECT_EQ(SVRLINK_DEVCloseArmShieldDown(handle), 0);
    EXPECT_EQ(sink.Events(), (std::vector<Event>{Rec(1, Le32(4)), RecEnd(0)}));
}

TEST_F(DownloadFixture, SubKindAndRawCallbacksGetTheirEndReports)
{
    Login();
    // SetReply gives the same answer to each attempt, so there is no need to know how many are
    // made.
    sim.Downloads().SetReply(6, 49, DownloadReply{.result = 4});
    Sink sink;
    SVRLINK_DOWNHANDLE handle = nullptr;
    ASSERT_EQ(SVRLINK_DEVOpenUserInfoDown(&handle), 0);
    ASSERT_EQ(SVRLINK_DEVRegUserInfoDownCB(handle, &sink, &Sink::SubKind), 0);
    ASSERT_EQ(SVRLINK_DEVStartUserInfoDown(handle), 0);
    ASSERT_TRUE(sink.WaitCount(1));
    EXPECT_EQ(SVRLINK_DEVCloseUserInfoDown(handle), 0);
    EXPECT_EQ(sink.Events(), std::vector<Event>{SubEnd(4)});

    // The transparent download reports a failure, though not its success.
    sim.Downloads().SetReply(6, 68, DownloadReply{.result = 6});
    Sink raw;
    ASSERT_EQ(SVRLINK_OpenUserTransparent(&handle), 0);
    ASSERT_EQ(SVRLINK_RegUserTransparentCB(handle, &raw, &Sink::RawData), 0);
    ASSERT_EQ(SVRLINK_StartUserTransparent(handle), 0);
    ASSERT_TRUE(raw.WaitCount(1));
    EXPECT_EQ(SVRLINK_CloseUserTransparent(handle), 0);
    EXPECT_EQ(raw.Events(), std::vector<Event>{RawEnd(6)});
}

TEST_F(DownloadFixture, UnreachableServerWithOneAttemptReportsOnce)
{
    // No login: the current server is set directly to a port nobody serves.
    ASSERT_EQ(SVRLINK_SetUserSvrInfo("127.0.0.1", UnusedPort()), 0);
    // One attempt only, so the test does not wait for a second connection; the guard puts the
    // count back to 2 at the end. The failed connection is reported as result 1.
    RetryCountGuard retries(1);
    Sink sink;
    SVRLINK_DOWNHANDLE handle = kArmShield(sink);
    ASSERT_TRUE(sink.WaitCount(1));
    EXPECT_EQ(SVRLINK_DEVCloseArmShieldDown(handle), 0);
    EXPECT_EQ(sink.Events(), std::vector<Event>{RecEnd(1)});
}

// Exchange failures are attempts of result 1: asked again, then reported.
TEST_F(DownloadFixture, FaultyRepliesAreRetriedThenReportedAsOne)
{
    Login();
    const DownloadReply::Fault faults[] = {DownloadReply::Fault::Close, DownloadReply::Fault::WrongCommand,
                                           DownloadReply::Fault::WrongType, DownloadReply::Fault::ShortBody};
    for (DownloadReply::Fault fault : faults) {
        SCOPED_TRACE(static_cast<int>(fault));
        sim.Downloads().SetReply(6, 3, DownloadReply{.payload = Bytes().U32(0), .fault = fault});
        // The request log grows across the loop, so each round counts from where it began: two
        // more requests every time, 0 to 2, then 2 to 4.
        const size_t before = TcpRequests(sim, 6, 3).size();
        Sink sink;
        SVRLINK_DOWNHANDLE handle = kArmShield(sink);
        ASSERT_TRUE(sink.WaitCount(1));
        EXPECT_EQ(SVRLINK_DEVCloseArmShieldDown(handle), 0);
        EXPECT_EQ(sink.Events(), std::vector<Event>{RecEnd(1)});
        EXPECT_EQ(TcpRequests(sim, 6, 3).size() - before, 2u);
    }
}

TEST_F(DownloadFixture, CallbacksWithUserZeroGetNoEndReport)
{
    Login();
    g_recordCalls = 0;
    g_subKindCalls = 0;
    // Device list: the records and the end go nowhere for user 0; the raw
    // callback, set with a user value, still gets its end report.
    sim.Downloads().QueueReplies(2, 32, {DownloadReply{.payload = Bytes().U32(1).U32(0).Fill(104, 1)}});
    Sink raw;
    SVRLINK_DOWNHANDLE handle = nullptr;
    ASSERT_EQ(SVRLINK_DEVOpenDevDownEx(&handle), 0);
    // A null user value makes the library skip this callback, although the reply holds a record.
    // The raw callback beside it has its own user value and is judged separately.
    ASSERT_EQ(SVRLINK_DEVRegDevDownCBEx(handle, nullptr, &CountRecord), 0);
    ASSERT_EQ(SVRLINK_DEVRegDevDownDataCBEx(handle, &raw, &Sink::RawData), 0);
    ASSERT_EQ(SVRLINK_DEVStartDevDownEx(handle, 0, 0), 0);
    ASSERT_TRUE(raw.WaitCount(1));
    EXPECT_EQ(SVRLINK_DEVCloseDevDownEx(handle), 0);
    EXPECT_EQ(raw.Events(), std::vector<Event>{RawEnd(0)});
    EXPECT_EQ(g_recordCalls.load(), 0);

    // User configuration, sub-kind callback with user 0, failing.
    sim.Downloads().SetReply(6, 49, DownloadReply{.result = 3});
    Sink record;
    ASSERT_EQ(SVRLINK_DEVOpenUserInfoDown(&handle), 0);
    // The same run has two callbacks, and the failure must reach the one with a user value and
    // pass over the one without.
    ASSERT_EQ(SVRLINK_DEVRegUserInfoDownCB(handle, nullptr, &CountSubKind), 0);
    // The shared record setter serves every download.
    ASSERT_EQ(SVRLINK_DOWNRegAppInfoCB(handle, &record, &Sink::Record), 0);
    ASSERT_EQ(SVRLINK_DEVStartUserInfoDown(handle), 0);
    ASSERT_TRUE(record.WaitCount(1));
    EXPECT_EQ(SVRLINK_DEVCloseUserInfoDown(handle), 0);
    EXPECT_EQ(record.Events(), std::vector<Event>{RecEnd(3)});
    EXPECT_EQ(g_subKindCalls.load(), 0);
}

TEST_F(DownloadFixture, DriveStatusRecordsGoToAnyUserValueButNotTheEnd)
{
    Login();
    g_recordCalls = 0;
    sim.Downloads().QueueReplies(6, 88, {DownloadReply{.payload = Bytes().U32(2).Zero(2 * 1088)}});
    SVRLINK_DOWNHANDLE handle = nullptr;
    ASSERT_EQ(SVRLINK_USROpenVehiDirveStatus(&handle), 0);
    ASSERT_EQ(SVRLINK_USRSetVehiDirveStatus(handle, nullptr, &CountRecord), 0);
    ASSERT_EQ(SVRLINK_USRStartVehiDirveStatus(handle), 0);
    // No end report is expected, so there is nothing to wait for but the counter itself.
    EXPECT_TRUE(exports_test::Eventually([] { return g_recordCalls.load() == 2; }));
    EXPECT_EQ(SVRLINK_USRCloseVehiDirveStatus(handle), 0);
    // Checked again after Close: an end report would have made it 3.
    EXPECT_EQ(g_recordCalls.load(), 2);
}

TEST_F(DownloadFixture, StartIsRefusedWhileHeldAndStopAllowsANewRun)
{
    Login();
    Sink sink;
    SVRLINK_DOWNHANDLE handle = nullptr;
    ASSERT_EQ(SVRLINK_USROpenDevSnapshotPlan(&handle), 0);
    ASSERT_EQ(SVRLINK_USRSetDevSnapshotPlanCB(handle, &sink, &Sink::Record), 0);
    EXPECT_EQ(SVRLINK_USRStopDevSnapshotPlan(handle), 1);   // never started
    // Start answers 0 on success and 1 when refused, and Stop answers 1 when nothing is held.
    ASSERT_EQ(SVRLINK_USRStartDevSnapshotPlan(handle), 0);
    ASSERT_TRUE(sink.WaitCount(1));
    // Ended by itself, still held.
    EXPECT_EQ(SVRLINK_USRStartDevSnapshotPlan(handle), 1);
    EXPECT_EQ(SVRLINK_USRStopDevSnapshotPlan(handle), 0);
    EXPECT_EQ(SVRLINK_USRStopDevSnapshotPlan(handle), 1);
    ASSERT_EQ(SVRLINK_USRStartDevSnapshotPlan(handle), 0);
    ASSERT_TRUE(sink.WaitCount(2));
    EXPECT_EQ(SVRLINK_USRCloseDevSnapshotPlan(handle), 0);
    EXPECT_EQ(sink.Events(), (std::vector<Event>{RecEnd(0), RecEnd(0)}));
    // One request for each accepted Start; the refused one sent nothing.
    EXPECT_EQ(TcpRequests(sim, 6, 60).size(), 2u);
}

TEST_F(DownloadFixture, StopAndCloseBreakAWaitingRequestWithoutAnEndReport)
{
    Login();
    // The request is never answered, so the run would stay in its wait until Stop or Close breaks
    // it.
    sim.Downloads().SetReply(6, 3, DownloadReply{.fault = DownloadReply::Fault::Silent});
    Sink sink;
    SVRLINK_DOWNHANDLE handle = kArmShield(sink);
    // Waits until the request has reached the simulator, so that Stop interrupts the wait for a
    // reply and not an earlier step.
    ASSERT_TRUE(sim.Directory().WaitForCommand(6, 3));
    EXPECT_EQ(SVRLINK_DEVStopArmShieldDown(handle), 0);
    ASSERT_EQ(SVRLINK_DEVStartArmShieldDown(handle), 0);
    // The two requests come from two Starts, not from a retry. The count is polled because
    // WaitForCommand could be satisfied by the first request, which is still in the log.
    EXPECT_TRUE(exports_test::Eventually([&] { return TcpRequests(sim, 6, 3).size() == 2; }));
    EXPECT_EQ(SVRLINK_DEVCloseArmShieldDown(handle), 0);
    EXPECT_EQ(sink.Count(), 0u);

    // A one-shot released while it waits.
    sim.Downloads().SetReply(6, 66, DownloadReply{.fault = DownloadReply::Fault::Silent});
    const uint32_t ids[] = {1};
    // A one-shot opens, registers and starts in a single call, and hands back a handle that
    // CMDReleaseHandle gives up.
    ASSERT_EQ(SVRLINK_MCDelDevFence(ids, 1, &sink, &Sink::Record, &handle), 0);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(sim.Directory().WaitForCommand(6, 66));
    EXPECT_EQ(SVRLINK_CMDReleaseHandle(handle), 0);
    EXPECT_EQ(sink.Count(), 0u);
}

// A handle released from its own callback: no further callback, no crash.
struct SelfRelease {
    std::atomic<SVRLINK_DOWNHANDLE> handle{nullptr};
    std::atomic<int> calls{0};
    static void Callback(int, const void*, void* user)
    {
        auto* self = static_cast<SelfRelease*>(user);
        ++self->calls;
        while (self->handle.load() == nullptr)   // the export stores it after Start
            std::this_thread::sleep_for(1ms);
        // Runs inside the callback of the handle being released, so the release must not wait for
        // this callback to return: that would block for good.
        EXPECT_EQ(SVRLINK_CMDReleaseHandle(self->handle.load()), 0);
    }
};

TEST_F(DownloadFixture, ReleasedFromItsOwnCallbackNothingMoreArrives)
{
    Login();
    // Two records would come, then the end report.
    sim.Downloads().QueueReplies(6, 60, {DownloadReply{.payload = Bytes().U32(2).Zero(2 * 156)}});
    SelfRelease self;
    SVRLINK_DOWNHANDLE handle = nullptr;
    ASSERT_EQ(SVRLINK_USROpenDevSnapshotPlan(&handle), 0);
    ASSERT_EQ(SVRLINK_USRSetDevSnapshotPlanCB(handle, &self, &SelfRelease::Callback), 0);
    // Stored before Start, so the loop in the callback does not have to spin here.
    self.handle = handle;
    ASSERT_EQ(SVRLINK_USRStartDevSnapshotPlan(handle), 0);
    ASSERT_TRUE(exports_test::Eventually([&] { return self.calls.load() == 1; }));
    // Something that must not happen cannot be waited for, so the second record and the end report
    // get 300 ms to show up wrongly.
    std::this_thread::sleep_for(300ms);
    // No Close follows, since the callback has already given the handle up.
    EXPECT_EQ(self.calls.load(), 1);
}

TEST_F(DownloadFixture, OneShotsRefuseMissingRecordsAndNullHandles)
{
    Login();
    Sink sink;
    // A non-null start value, so that the null check after the refused call proves that the export
    // cleared it.
    SVRLINK_DOWNHANDLE handle = reinterpret_cast<SVRLINK_DOWNHANDLE>(1);
    EXPECT_EQ(SVRLINK_CMDAddMapLine(nullptr, &sink, &Sink::Record, &handle), 1);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(SVRLINK_MCSetDevFence(nullptr, nullptr, 0, &sink, &Sink::Record, &handle), 1);
    EXPECT_EQ(SVRLINK_MCSetDevOflTask(nullptr, &sink, &Sink::Record, &handle), 1);
    EXPECT_EQ(SVRLINK_MCDelDevFence(nullptr, 0, &sink, &Sink::Record, nullptr), 1);
    EXPECT_EQ(SVRLINK_CMDReleaseHandle(nullptr), 1);

    // A missing list is sent as a count of 0.
    ASSERT_EQ(SVRLINK_MCDelDevDloadTask(nullptr, 3, &sink, &Sink::Record, &handle), 0);
    ASSERT_TRUE(sink.WaitCount(2));
    EXPECT_EQ(SVRLINK_CMDReleaseHandle(handle), 0);
    const std::vector<sim::RequestRecord> requests = TcpRequests(sim, 6, 84);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].payload, Le32(0));
}

TEST_F(DownloadFixture, NullHandlesAreRefused)
{
    // Holds exports that take nothing but the handle, so one loop covers them. There is no Login
    // here: the refusal must not depend on a session.
    const HandleFn handleExports[] = {
        SVRLINK_DOWNStartAppInfo,       SVRLINK_DOWNStopAppInfo,         SVRLINK_DOWNCloseAppInfo,
        SVRLINK_DEVStopDevDownEx,       SVRLINK_DEVCloseDevDownEx,       SVRLINK_DEVStartDevStatusDown,
        SVRLINK_DEVStopDevStatusDown,   SVRLINK_DEVCloseDevStatusDown,   SVRLINK_DEVStartArmShieldDown,
        SVRLINK_DEVStopArmShieldDown,   SVRLINK_DEVCloseArmShieldDown,   SVRLINK_DEVStartMapTabDown,
        SVRLINK_DEVStopMapTabDown,      SVRLINK_DEVCloseMapTabDown,      SVRLINK_DEVStartUserInfoDown,
        SVRLINK_DEVStopUserInfoDown,    SVRLINK_DEVCloseUserInfoDown,    SVRLINK_DEVStopGetDevIPt,
        SVRLINK_DEVCloseGetDevIP,       SVRLINK_USRStartDownUsrList,     SVRLINK_USRStopDownUsrList,
        SVRLINK_USRCloseDownUsrList,    SVRLINK_USRStartDevOliResistance, SVRLINK_USRStopDevOliResistance,
        SVRLINK_USRCloseDevOliResistance, SVRLINK_USRStartDevSnapshotPlan, SVRLINK_USRStopDevSnapshotPlan,
        SVRLINK_USRCloseDevSnapshotPlan, SVRLINK_USRStartDevFence,       SVRLINK_USRStopDevFence,
        SVRLINK_USRCloseDevFence,       SVRLINK_USRStartVehiDirveStatus, SVRLINK_USRStopVehiDirveStatus,
        SVRLINK_USRCloseVehiDirveStatus, SVRLINK_OFLStartGetOflFileInfo, SVRLINK_OFLStopGetFileInfo,
        SVRLINK_OFLCloseGetFileInfo,    SVRLINK_OFLStartGetDevTask,      SVRLINK_OFLStopGetDevTask,
        SVRLINK_OFLCloseGetDevTask,     SVRLINK_RMStartRemindInfo,       SVRLINK_RMStopRemindInfo,
        SVRLINK_RMCloseRemindInfo,      SVRLINK_StartUserTransparent,    SVRLINK_StopUserTransparent,
        SVRLINK_CloseUserTransparent,   SVRLINK_CMDReleaseHandle,
    };
    for (HandleFn fn : handleExports)
        EXPECT_EQ(fn(nullptr), 1);
    // These take further arguments, which do not matter here; the null handle alone decides the
    // answer.
    EXPECT_EQ(SVRLINK_DEVStartDevDownEx(nullptr, 0, 0), 1);
    EXPECT_EQ(SVRLINK_DEVSetCharEx(nullptr, 1), 1);
    EXPECT_EQ(SVRLINK_DEVSetStatusDevice(nullptr, nullptr, 0), 1);
    EXPECT_EQ(SVRLINK_DEVStartGetDevIP(nullptr, nullptr, 0), 1);
    EXPECT_EQ(SVRLINK_DEVSetUserInfoConfigDown(nullptr, 1), 1);
    EXPECT_EQ(SVRLINK_OFLSetGetFileInfo(nullptr, 1, 2, 3, 4, 5), 1);
    EXPECT_EQ(SVRLINK_OFLSetQueryInfo(nullptr, "x", nullptr, nullptr), 1);
    EXPECT_EQ(SVRLINK_OFLSetGetDevTaskInfo(nullptr, "x", 1), 1);
    EXPECT_EQ(SVRLINK_SetUserTransData(nullptr, "x", 1), 1);
    EXPECT_EQ(SVRLINK_DEVRegArmShieldDownCB(nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(SVRLINK_DEVRegDevStatusCBEx(nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(SVRLINK_RMSetRemindInfoCB(nullptr, nullptr, nullptr), 1);
    // Open is given nowhere to store a handle.
    EXPECT_EQ(SVRLINK_DOWNOpenAppInfo(nullptr), 1);
}

} // namespace
} // namespace download_test
