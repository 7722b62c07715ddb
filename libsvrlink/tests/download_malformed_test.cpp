// Replies shorter than their counts announce: no record is delivered, the
// attempt fails (result 1), is asked again and is reported as (2, 1).
#include "libsvrlink/tests/download_fixture.h"

namespace download_test {
namespace {

using sim::DownloadReply;

// One row of the table: the reply to plant under (type, command) and the calls that open and close
// the download asking for it. A row that leaves out type gets 6, and the `{}` and default values
// let the designated initializers below skip fields. close has no usable default: the test calls
// it unconditionally, so a new row must set it.
struct ShortCase {
    std::string name{};
    uint8_t type = 6;
    uint16_t command = 0;
    std::vector<uint8_t> payload{};
    StartFn start{};
    CloseFn close = nullptr;
    bool subKind = false;   // the end comes to the sub-kind callback
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const ShortCase& c, std::ostream* os) { *os << c.name; }

// Counterpart of Steps for downloads that report through the sub-kind callback. The three
// functions run when the test calls the result, in the order open, register, start: the callback
// has to be in place before replies can arrive. The library is given the address of sink, so the
// sink must outlive the handle.
StartFn SubKindSteps(int (*open)(SVRLINK_DOWNHANDLE*), int (*reg)(SVRLINK_DOWNHANDLE, void*, SvrLinkSubKindCallback),
                     HandleFn start)
{
    // The function pointers are captured by copy because the lambda is stored in the table and
    // runs long after this function has returned. EXPECT is used since ASSERT cannot leave a
    // function that returns a value; a failed open shows up as a null handle in the test.
    return [=](Sink& sink) {
        SVRLINK_DOWNHANDLE handle = nullptr;
        EXPECT_EQ(open(&handle), 0);
        EXPECT_EQ(reg(handle, &sink, &Sink::SubKind), 0);
        EXPECT_EQ(start(handle), 0);
        return handle;
    };
}

// These adapters fix the extra arguments of the exports, so that they fit the one-argument open
// and start steps.
int OpenRemind1(SVRLINK_DOWNHANDLE* handle) { return SVRLINK_RMOpenRemindInfo(handle, 1, nullptr); }
int OpenSubUsers(SVRLINK_DOWNHANDLE* handle) { return SVRLINK_USROpenDownUsrList(handle, 1, 0); }
int OpenUserInfo(SVRLINK_DOWNHANDLE* handle) { return SVRLINK_USROpenDownUsrListEx(handle, 1, 0); }
int StartDevList(SVRLINK_DOWNHANDLE handle) { return SVRLINK_DEVStartDevDownEx(handle, 0, 0); }
int StartDevIP(SVRLINK_DOWNHANDLE handle)
{
    const std::vector<char> ids = Ids({"10001"});
    return SVRLINK_DEVStartGetDevIP(handle, ids.data(), 1);
}

// Builds the rows once, when the suite is instantiated. Nothing here may depend on a running
// library or simulator; the start functions are stored and called later by the test body.
std::vector<ShortCase> ShortCases()
{
    // Shared by the three DeviceList rows; shield below serves the two ArmShield rows.
    const StartFn devList = Steps(SVRLINK_DEVOpenDevDownEx, SVRLINK_DEVRegDevDownCBEx, StartDevList);
    const StartFn shield = Steps(SVRLINK_DEVOpenArmShieldDown, SVRLINK_DEVRegArmShieldDownCB,
                                 SVRLINK_DEVStartArmShieldDown);
    // The payloads fall short in different ways. ArmShieldOneShort announces 3 values and carries
    // 2, so 4 + 2 * 4 = 12 bytes stand where 16 are due; ArmShieldCountCut has 3 bytes, less than
    // the 4-byte count itself. RemindersCut has one full block of 300 bytes and then 299, so the
    // good first record must be held back too. DeviceListHugeCount announces 0xFFFFFFFF records:
    // multiplied by a record size such as 104 this no longer fits 32 bits, so the length check
    // must not wrap.
    return {
        {.name = "DeviceListEmpty", .type = 2, .command = 32, .payload = {}, .start = devList,
         .close = SVRLINK_DEVCloseDevDownEx},
        {.name = "DeviceListVehicleMissing", .type = 2, .command = 32,
         .payload = Bytes().U32(1).U32(1).Fill(104, 1), .start = devList, .close = SVRLINK_DEVCloseDevDownEx},
        {.name = "DeviceListHugeCount", .type = 2, .command = 32,
         .payload = Bytes().U32(0xFFFFFFFF).U32(0xFFFFFFFF).Fill(104, 1), .start = devList,
         .close = SVRLINK_DEVCloseDevDownEx},
        {.name = "ArmShieldOneShort", .command = 3, .payload = Bytes().U32(3).U32(1).U32(2), .start = shield,
         .close = SVRLINK_DEVCloseArmShieldDown},
        {.name = "ArmShieldCountCut", .command = 3, .payload = Bytes().Fill(3, 0), .start = shield,
         .close = SVRLINK_DEVCloseArmShieldDown},
        {.name = "MapTablesLineCut", .command = 21, .payload = Bytes().U32(0).U32(1).U32(0).Fill(1000, 1),
         .start = Steps(SVRLINK_DEVOpenMapTabDown, SVRLINK_DEVRegMapTabDownCB, SVRLINK_DEVStartMapTabDown),
         .close = SVRLINK_DEVCloseMapTabDown},
        {.name = "SubUsersCut", .command = 52, .payload = Bytes().U32(1).Zero(16).Fill(67, 1),
         .start = Steps(OpenSubUsers, SVRLINK_USRSetDownUsrListCB, SVRLINK_USRStartDownUsrList),
         .close = SVRLINK_USRCloseDownUsrList},
        {.name = "UserInfoGroupCut", .command = 92, .payload = Bytes().U32(1).U32(1).Zero(12).Fill(68, 1).Fill(103, 2),
         .start = Steps(OpenUserInfo, SVRLINK_USRSetDownUsrListCB, SVRLINK_USRStartDownUsrList),
         .close = SVRLINK_USRCloseDownUsrList},
        {.name = "OilResistanceCut", .command = 56, .payload = Bytes().U32(1).Fill(1063, 1),
         .start = Steps(SVRLINK_USROpenDevOliResistance, SVRLINK_USRSetDevOliResistanceCB,
                        SVRLINK_USRStartDevOliResistance),
         .close = SVRLINK_USRCloseDevOliResistance},
        {.name = "SnapshotPlansCut", .command = 60, .payload = Bytes().U32(2).Fill(156, 1),
         .start = Steps(SVRLINK_USROpenDevSnapshotPlan, SVRLINK_USRSetDevSnapshotPlanCB,
                        SVRLINK_USRStartDevSnapshotPlan),
         .close = SVRLINK_USRCloseDevSnapshotPlan},
        {.name = "FencesCut", .command = 64, .payload = Bytes().U32(1).Fill(603, 1),
         .start = Steps(SVRLINK_USROpenDevFence, SVRLINK_USRSetDevFence, SVRLINK_USRStartDevFence),
         .close = SVRLINK_USRCloseDevFence},
        {.name = "DriveStatusCut", .command = 88, .payload = Bytes().U32(1).Fill(1087, 1),
         .start = Steps(SVRLINK_USROpenVehiDirveStatus, SVRLINK_USRSetVehiDirveStatus,
                        SVRLINK_USRStartVehiDirveStatus),
         .close = SVRLINK_USRCloseVehiDirveStatus},
        {.name = "OfflineFilesCut", .command = 72, .payload = Bytes().U32(2).Fill(256, 1),
         .start = Steps(SVRLINK_OFLOpenGetFileInfo, SVRLINK_OFLSetGetFileInfoCB, SVRLINK_OFLStartGetOflFileInfo),
         .close = SVRLINK_OFLCloseGetFileInfo},
        {.name = "DeviceAddressesCut", .type = 2, .command = 58, .payload = Bytes().U32(1).U32(0).Fill(67, 1),
         .start = Steps(SVRLINK_DEVOpenGetDevIP, SVRLINK_DEVSetGetDevIPCB, StartDevIP),
         .close = SVRLINK_DEVCloseGetDevIP},
        {.name = "AddMapLineWithoutValue", .command = 25, .payload = Bytes().Fill(2, 1),
         .start =
             [](Sink& sink) {
                 // This export takes the callback and returns a started handle in a single call,
                 // so Steps does not fit. The line is a local block that is gone once the lambda
                 // returns.
                 const std::vector<uint8_t> line = Filled(kDownMapLineSize, 1);
                 SVRLINK_DOWNHANDLE handle = nullptr;
                 EXPECT_EQ(SVRLINK_CMDAddMapLine(line.data(), &sink, &Sink::Record, &handle), 0);
                 return handle;
             },
         .close = SVRLINK_CMDReleaseHandle},
        {.name = "UserConfigSectionCut", .command = 49, .payload = Bytes().U32(0x03).Fill(4, 1).Fill(1027, 2),
         .start = SubKindSteps(SVRLINK_DEVOpenUserInfoDown, SVRLINK_DEVRegUserInfoDownCB, SVRLINK_DEVStartUserInfoDown),
         .close = SVRLINK_DEVCloseUserInfoDown, .subKind = true},
        {.name = "RemindersCut", .command = 90, .payload = Bytes().U32(2).Fill(300, 1).Fill(299, 2),
         .start = SubKindSteps(OpenRemind1, SVRLINK_RMSetRemindInfoCB, SVRLINK_RMStartRemindInfo),
         .close = SVRLINK_RMCloseRemindInfo, .subKind = true},
    };
}

class ShortReplies : public DownloadFixture, public ::testing::WithParamInterface<ShortCase> {};

// Runs one row: plant the short reply, start the download, wait for its end, close it, then
// compare the events and the number of requests.
TEST_P(ShortReplies, DeliverNothingAndFailAfterTheRetries)
{
    const ShortCase& c = GetParam();
    Login();
    // Planted before the start, which sends the request. It has to answer the repeated request as
    // well: a whole reply the second time would deliver records.
    sim.Downloads().SetReply(c.type, c.command, DownloadReply{.payload = c.payload});
    Sink sink(Sizes{.record = {{0, 1}, {1, 1}, {4, 1}, {5, 1}, {7, 1}, {8, 1}}, .sub = {{0, 1}, {1, 1}}});
    SVRLINK_DOWNHANDLE handle = c.start(sink);
    // Without a handle no event would come, and the wait below would run to its timeout.
    ASSERT_NE(handle, nullptr);
    // Waiting for the end before closing lets the retry run its course, so the request count read
    // afterwards is final.
    ASSERT_TRUE(sink.WaitCount(1));
    EXPECT_EQ(c.close(handle), 0);
    // The whole event list is compared, so a single record delivered before the failure breaks the
    // test. The end carries result 1 and comes through the callback that the row registered.
    EXPECT_EQ(sink.Events(), std::vector<Event>{c.subKind ? SubEnd(1) : RecEnd(1)});
    // The first request and one repeat.
    EXPECT_EQ(TcpRequests(sim, c.type, c.command).size(), 2u);
}

// The row name becomes part of the test name, so it must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(All, ShortReplies, ::testing::ValuesIn(ShortCases()),
                         [](const ::testing::TestParamInfo<ShortCase>& info) { return info.param.name; });

// The status poll: one record per device asked for, or nothing. The
// simulator always answers whole, so a raw peer answers here.
TEST(DownloadStatusReply, FewerRecordsThanDevicesAskedForFail)
{
    // A plain TEST without the fixture, so the library is started and stopped by hand.
    ASSERT_EQ(SVRLINK_Initialize(0), 0);
    // The reply has no count in front: the number of records expected follows from the devices
    // asked for. One record is 32 + 72 = 104 bytes, so two devices need 208 and this reply is half
    // of that.
    RawReplyPeer peer(0, Bytes().Text("10001", 32).Zero(72));   // one record for two devices
    // Points the library at the peer without a login, which the raw peer could not answer.
    ASSERT_EQ(SVRLINK_SetUserSvrInfo("127.0.0.1", peer.Port()), 0);
    Sink sink(Sizes{.record = {{1, 32}}});
    SVRLINK_DOWNHANDLE handle = nullptr;
    ASSERT_EQ(SVRLINK_DEVOpenDevStatusDown(&handle), 0);
    const std::vector<char> ids = Ids({"10001", "10002"});
    ASSERT_EQ(SVRLINK_DEVSetStatusDevice(handle, ids.data(), 2), 0);
    ASSERT_EQ(SVRLINK_DEVRegDevStatusCB(handle, &sink, &Sink::Record), 0);
    ASSERT_EQ(SVRLINK_DEVStartDevStatusDown(handle), 0);
    ASSERT_TRUE(sink.WaitCount(1));
    EXPECT_EQ(SVRLINK_DEVCloseDevStatusDown(handle), 0);
    EXPECT_EQ(sink.Events(), std::vector<Event>{RecEnd(1)});
    EXPECT_EQ(peer.Requests(), 2);

    // The same reply for one device is whole.
    Sink one(Sizes{.record = {{1, 32}}});
    // The second round has its own sink, so the failed end of the first round is not counted in
    // it. The handle variable can be reused because the first download was closed above.
    ASSERT_EQ(SVRLINK_DEVOpenDevStatusDown(&handle), 0);
    // The count decides how many 32-byte ids are taken from the block: with 1, just "10001" is
    // asked for and 104 bytes are enough.
    ASSERT_EQ(SVRLINK_DEVSetStatusDevice(handle, ids.data(), 1), 0);
    ASSERT_EQ(SVRLINK_DEVRegDevStatusCB(handle, &one, &Sink::Record), 0);
    ASSERT_EQ(SVRLINK_DEVStartDevStatusDown(handle), 0);
    // Two events this time, the record and then the end with result 0.
    ASSERT_TRUE(one.WaitCount(2));
    EXPECT_EQ(SVRLINK_DEVCloseDevStatusDown(handle), 0);
    EXPECT_EQ(one.Events(), (std::vector<Event>{Rec(1, IdField("10001")), RecEnd(0)}));
    SVRLINK_UnInitialize();
}

} // namespace
} // namespace download_test
