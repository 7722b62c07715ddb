// Fetching a device's parameter file and the requests that hand a stored
// file to a device, through the exports, against the platform simulator.
#include "libsvrlink/svrlink.h"
#include "libsvrlink/tests/transfer_fixture.h"
#include "tools/platform-sim/upload_peer.h"

#include <cstring>
#include <string>

namespace {

using namespace transfer_test;

// One call of the data callback, copied so that it can be compared later. word is the callback's
// third argument; the fetch test expects the first number given to Record there, 7 and then 8.
struct Piece {
    std::string data;
    uint32_t word = 0;
};

// Collects data callbacks. The mutex is needed because a callback may arrive while the test thread
// reads the list, and All hands out a copy for the same reason.
class PieceLog {
public:
    static void Callback(const void* data, int length, uint32_t word, void* user)
    {
        auto* self = static_cast<PieceLog*>(user);
        std::lock_guard<std::mutex> guard(self->m_mutex);
        // Copies exactly length bytes, so embedded zeros survive and no terminator is needed.
        // length must not be negative: the cast to size_t would turn -1 into a huge count.
        self->m_pieces.push_back({std::string(static_cast<const char*>(data), static_cast<size_t>(length)), word});
    }
    std::vector<Piece> All()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_pieces;
    }

private:
    std::mutex m_mutex;
    std::vector<Piece> m_pieces;
};

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

class DevParamTest : public TransferFixture {};

TEST_F(DevParamTest, FetchHandsDataRecordsOfKind16ToTheDataCallbackAndEndsOnTheEndFrame)
{
    // A short frame that claims to be a record, a record of another kind and
    // the parameter file in two records, split across reads.
    std::vector<uint8_t> tooShort = sim::MakeFrame(kStreamFrameData, {1, 2, 3, 4});
    // Only the two kDevCfgRecordKind records may come through. The record of kind 15 carries
    // number 9, so a leak would show as a third piece with word 9.
    Data().QueueScripts({sim::DataScript()
                             .Send(tooShort)
                             .Record(9, 15, Bytes("not a parameter record"))
                             .Record(7, kDevCfgRecordKind, Bytes("[video]\nchannels=4\n"), 5)
                             .Record(8, kDevCfgRecordKind, Bytes("[audio]\n"))
                             .End()});
    SVRLINK_DEVCFGHANDLE handle = nullptr;
    ASSERT_EQ(SVRLINK_DLOpenGetDevCfg(&handle, "DEV-0123456789-0123456789-0123456789"), 0);
    ASSERT_NE(handle, nullptr);
    PieceLog pieces;
    EXPECT_EQ(SVRLINK_DLSetGetDCfgMsgCB(handle, &m_msgs, &MsgLog::Callback), 0);
    EXPECT_EQ(SVRLINK_DLSetGetDCfgDataCB(handle, &pieces, &PieceLog::Callback), 0);
    // Start answers 1 on success here, while Open, the setters and Close answer 0.
    EXPECT_EQ(SVRLINK_DLStartGetDevCfg(handle), 1);
    ASSERT_TRUE(m_msgs.WaitCount(1));
    ASSERT_TRUE(AllFinished(Data(), 1));
    // The end frame becomes message 3 with value 0. Once it has arrived both records must already
    // be in pieces, which is why they are read only from here on.
    EXPECT_EQ(m_msgs.All(), (std::vector<Msg>{{3, 0}}));
    const std::vector<Piece> got = pieces.All();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].data, "[video]\nchannels=4\n");
    EXPECT_EQ(got[0].word, 7u);
    EXPECT_EQ(got[1].data, "[audio]\n");
    EXPECT_EQ(got[1].word, 8u);

    const sim::DataConnection c = Data().Connections()[0];
    EXPECT_EQ(c.command, kDataCmdRecvConnect);
    EXPECT_EQ(c.session, m_session);
    ASSERT_EQ(c.payload.size(), sizeof(_tagSessionParams));
    uint32_t kind = 0;
    std::memcpy(&kind, c.payload.data(), 4);
    EXPECT_EQ(kind, 4u);
    // The device id is cut to 31 characters and stays terminated.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.payload.data() + 4)), "DEV-0123456789-0123456789-01234");
    EXPECT_EQ(c.goodbyes, 1);

    // The first Stop still answers 1 although the transfer ended by itself; the second finds
    // nothing left to stop and answers 0.
    EXPECT_EQ(SVRLINK_DLStopGetDevCfg(handle), 1);
    EXPECT_EQ(SVRLINK_DLStopGetDevCfg(handle), 0);
    EXPECT_EQ(SVRLINK_DLCloseGetDevCfg(handle), 0);
}

TEST_F(DevParamTest, FetchReportsTheServersErrorCode)
{
    // No data callback is set in this test, so the record has nowhere to go and must not keep the
    // error behind it from being reported.
    Data().QueueScripts({sim::DataScript().Record(1, kDevCfgRecordKind, Bytes("x")).Error(45)});
    SVRLINK_DEVCFGHANDLE handle = nullptr;
    ASSERT_EQ(SVRLINK_DLOpenGetDevCfg(&handle, "D1"), 0);
    SVRLINK_DLSetGetDCfgMsgCB(handle, &m_msgs, &MsgLog::Callback);
    ASSERT_EQ(SVRLINK_DLStartGetDevCfg(handle), 1);
    ASSERT_TRUE(m_msgs.WaitCount(1));
    // The error gives exactly one message, 1 with the server's code 45, and no message 3 as after
    // a clean end.
    EXPECT_EQ(m_msgs.All(), (std::vector<Msg>{{1, 45}}));
    EXPECT_EQ(SVRLINK_DLCloseGetDevCfg(handle), 0);
}

// The transfer parameters each request must carry, written out by offset.
std::vector<uint8_t> ExpectedParams(uint32_t kind, int32_t svrId, const std::string& stored)
{
    // The zero fill is part of the expectation, since the whole payload is compared: it terminates
    // the names and covers the unused fields. The last field starts at 372 and is 32 bytes wide,
    // which gives 404.
    std::vector<uint8_t> p(404, 0);
    std::memcpy(p.data(), &kind, 4);
    std::memcpy(p.data() + 4, "DEV7", 4);
    std::memcpy(p.data() + 36, &svrId, 4);
    std::memcpy(p.data() + 40, stored.data(), stored.size());
    return p;
}

TEST_F(DevParamTest, DeviceRequestsSendTheirTransferParametersAndReportProgressAndResult)
{
    _tagUpgradeFileInfo info{};
    std::memcpy(info.szName, "V2.1_4096", 9);
    info.iFileType = 3;
    info.iFileSize = 4096;

    // One way to open a device request and the exact payload it must produce. The lambdas hide the
    // differing argument lists, so one loop can drive them.
    struct Row {
        const char* name;
        std::function<int(SVRLINK_DEVSENDHANDLE*)> open;
        std::vector<uint8_t> params;
    };
    std::vector<Row> rows;
    rows.push_back({"set parameter file",
                    [](SVRLINK_DEVSENDHANDLE* h) { return SVRLINK_ULOpenSetDevCfg(h, "DEV7", 12, "cfg/a.ini"); },
                    ExpectedParams(4, 12, "cfg/a.ini")});
    {
        std::vector<uint8_t> p = ExpectedParams(5, 13, "area.bin");
        const int32_t fileKind = 102;
        std::memcpy(p.data() + 368, &fileKind, 4);
        std::memcpy(p.data() + 372, "area01.dat", 10);
        rows.push_back({"upload file",
                        [](SVRLINK_DEVSENDHANDLE* h) {
                            return SVRLINK_DUOpenDevUploadFile(h, "DEV7", 102, "area01.dat", 13, "area.bin");
                        },
                        p});
    }
    {
        std::vector<uint8_t> p = ExpectedParams(5, 13, "area.bin");
        const int32_t fileKind = 102;
        std::memcpy(p.data() + 368, &fileKind, 4); // empty device name: 32 zero bytes at 372
        rows.push_back({"upload file without a device name",
                        [](SVRLINK_DEVSENDHANDLE* h) {
                            return SVRLINK_DUOpenDevUploadFile(h, "DEV7", 102, "", 13, "area.bin");
                        },
                        p});
    }
    {
        std::vector<uint8_t> p = ExpectedParams(2, 14, "up.sw");
        std::memcpy(p.data() + 300, &info, sizeof(info));
        rows.push_back({"upgrade",
                        [&info](SVRLINK_DEVSENDHANDLE* h) { return SVRLINK_DUOpenDevUpgrade(h, "DEV7", &info, 14, "up.sw"); },
                        p});
    }

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears the previous row's connections, so that index 0 and the count of 1 below mean
        // this row's transfer.
        Data().Reset();
        // Result 0 with 250000 of 1000000 done: 250000 * 100 / 1000000 gives the 25 in the
        // progress message.
        Data().QueueScripts({sim::DeviceTransferScript(0, 1000000, 250000)});
        MsgLog msgs;
        SVRLINK_DEVSENDHANDLE handle = nullptr;
        ASSERT_EQ(row.open(&handle), 0);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(SVRLINK_ULSetSetDCfgMsgCB(handle, &msgs, &MsgLog::Callback), 0);
        EXPECT_EQ(SVRLINK_ULStartSetDevCfg(handle), 1);
        ASSERT_TRUE(msgs.WaitCount(2));
        ASSERT_TRUE(AllFinished(Data(), 1));
        // Message 3 carries the percentage here and message 2 the result, unlike the fetch, where
        // message 3 marks the end.
        EXPECT_EQ(msgs.All(), (std::vector<Msg>{{3, 25}, {2, 0}}));
        const sim::DataConnection c = Data().Connections()[0];
        EXPECT_EQ(c.command, kDataCmdSendConnect);
        EXPECT_EQ(c.payload, row.params);
        // Nothing but the end frame: the request is its parameters.
        ASSERT_EQ(c.frames.size(), 1u);
        EXPECT_EQ(c.frames[0].type, kStreamFrameEnd);
        EXPECT_EQ(SVRLINK_ULCloseSetDevCfg(handle), 0);
    }
}

TEST_F(DevParamTest, DeviceRequestStartsOnceAndReportsARefusal)
{
    Data().QueueScripts({sim::DeviceTransferScript(22)});
    SVRLINK_DEVSENDHANDLE handle = nullptr;
    ASSERT_EQ(SVRLINK_DUOpenDevUploadFile(&handle, "DEV7", 1, "x", 1, "y"), 0);
    SVRLINK_DUSetDevUploadFileMsgCB(handle, &m_msgs, &MsgLog::Callback);
    EXPECT_EQ(SVRLINK_DUStartDevUploadFile(handle), 1);
    // The refusal may arrive before or after this call, so a second Start must answer 0 whether
    // the transfer is still running or already over.
    EXPECT_EQ(SVRLINK_DUStartDevUploadFile(handle), 0);
    ASSERT_TRUE(m_msgs.WaitCount(1));
    EXPECT_EQ(m_msgs.All(), (std::vector<Msg>{{1, 22}}));
    EXPECT_EQ(SVRLINK_DUStopDevUploadFile(handle), 1);
    EXPECT_EQ(SVRLINK_DUStopDevUploadFile(handle), 0);
    EXPECT_EQ(SVRLINK_DUCloseDevUploadFile(handle), 0);
}

// Needs no fixture, since a null handle has to be turned away without a session. In this group 1
// is the refusal value even for Start and Stop, which also answer 1 when they succeed on a live
// handle.
TEST(DevParamExports, NullHandlesAreRefused)
{
    EXPECT_EQ(SVRLINK_DLOpenGetDevCfg(nullptr, "D"), 1);
    EXPECT_EQ(SVRLINK_DLStartGetDevCfg(nullptr), 1);
    EXPECT_EQ(SVRLINK_DLStopGetDevCfg(nullptr), 1);
    EXPECT_EQ(SVRLINK_DLCloseGetDevCfg(nullptr), 1);
    EXPECT_EQ(SVRLINK_DLSetGetDCfgDataCB(nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(SVRLINK_ULOpenSetDevCfg(nullptr, "D", 1, "f"), 1);
    EXPECT_EQ(SVRLINK_DUStartDevUpgrade(nullptr), 1);
    EXPECT_EQ(SVRLINK_DUStopDevUgprade(nullptr), 1);
    EXPECT_EQ(SVRLINK_DUCloseDevUpgrade(nullptr), 1);
}

} // namespace
