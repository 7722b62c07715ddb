// File uploads through the exports against the platform simulator's file
// server side: transfer parameters per kind, resume, progress, the result
// block and its name and id.
#include "base/md5_digest.h"
#include "libsvrlink/svrlink.h"
#include "libsvrlink/tests/transfer_fixture.h"
#include "testsupport/file_bytes.h"
#include "testsupport/temp_folder.h"
#include "tools/platform-sim/upload_peer.h"

#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>

namespace {

using namespace transfer_test;

// Byte i is i * 7 + 3 cut to eight bits. As 7 is odd, the pattern repeats only after 256 bytes, so
// a shift by fewer bytes changes the content.
std::string UploadPattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}

// Copies the bytes, so the offset needs no alignment. The caller makes sure that four bytes are
// there.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// Stops at the first zero or at the field's width, whichever comes first, so a full field needs no
// terminator.
std::string TextAt(const std::vector<uint8_t>& bytes, size_t offset, size_t width)
{
    const char* text = reinterpret_cast<const char*>(bytes.data() + offset);
    return std::string(text, strnlen(text, width));
}

class UploadTest : public TransferFixture {
protected:
    // Starts the upload and waits for count messages and the connection's end.
    void RunUpload(SVRLINK_ULHANDLE handle, size_t count)
    {
        ASSERT_NE(handle, nullptr);
        // Set before the start, so that no message is missed.
        EXPECT_EQ(SVRLINK_ULSetUploadMsgCB(handle, &m_msgs, &MsgLog::Callback), 0);
        ASSERT_EQ(SVRLINK_ULStartUpload(handle), 0);
        ASSERT_TRUE(m_msgs.WaitCount(count));
        // The messages alone do not show that the server side is done; the tests read the recorded
        // connection only after this wait.
        ASSERT_TRUE(AllFinished(Data(), 1));
    }

    TempFolder m_folder{"upload-test"};
};

TEST_F(UploadTest, ParameterFileResumesAtTheServersOffsetAndReportsTheStoredName)
{
    // Three full blocks and a rest, 12388 bytes. Resuming at 8192 leaves a block of 4096 bytes and
    // one of 100.
    const std::string content = UploadPattern(3 * 4096 + 100);
    const std::string path = m_folder.File("dev.cfg");
    WriteFileBytes(path, content);
    Dir().SetAddressServerId(41);
    Data().QueueScripts({sim::UploadScript(0, "2024/dev_0001.cfg", 9001, 8192)});
    SVRLINK_ULHANDLE handle = nullptr;
    ASSERT_EQ(SVRLINK_ULOpenDevParamFile(&handle, path.c_str()), 0);
    RunUpload(handle, 3);
    // Progress of each block from its offset, then the result.
    const std::vector<Msg> msgs = m_msgs.All();
    ASSERT_EQ(msgs.size(), 3u);
    // Progress is the block's start offset in percent, rounded down: 819200 / 12388 gives 66 and
    // 1228800 / 12388 gives 99. It therefore does not reach 100 before the result message.
    EXPECT_EQ(msgs[0], Msg(3, 8192 * 100 / 12388));
    EXPECT_EQ(msgs[1], Msg(3, 12288 * 100 / 12388));
    EXPECT_EQ(msgs[2], Msg(2, 0));

    const sim::DataConnection c = Data().Connections()[0];
    EXPECT_EQ(U32At(c.payload, 0), 3u);
    // The parameters carry the size of the whole file, although only the part from the server's
    // offset is sent.
    EXPECT_EQ(U32At(c.payload, 40), content.size());
    std::vector<uint8_t> sent;
    uint32_t first = 0;
    ASSERT_TRUE(sim::UploadedBytes(c, sent, first));
    EXPECT_EQ(first, 8192u);
    EXPECT_EQ(std::string(sent.begin(), sent.end()), content.substr(8192));
    EXPECT_EQ(c.frames.back().type, kStreamFrameEnd);

    int svrId = 0;
    char name[256] = "unchanged";
    uint32_t id = 0;
    EXPECT_EQ(SVRLINK_ULGetDestFileName(handle, &svrId, name), 0);
    EXPECT_EQ(SVRLINK_ULGetDestFileID(handle, &id), 0);
    // The server id comes from the address answer set above, while the name and file id come from
    // the result block.
    EXPECT_EQ(svrId, 41);
    EXPECT_STREQ(name, "2024/dev_0001.cfg");
    EXPECT_EQ(id, 9001u);
    // The first stop succeeds although the transfer has ended, since the upload still counts as
    // started until then.
    EXPECT_EQ(SVRLINK_ULStopUpload(handle), 0);
    EXPECT_EQ(SVRLINK_ULStopUpload(handle), 1);
    EXPECT_EQ(SVRLINK_ULCloseUpload(handle), 0);
}

TEST_F(UploadTest, EachKindCarriesItsTransferParameters)
{
    const std::string content = UploadPattern(5000);
    const std::string path = m_folder.File("pic_0001.jpg");
    WriteFileBytes(path, content);
    const std::string md5 = CMd5Digest(content).HexText();
    // Zeroed first, because the payload is compared with the whole structure byte for byte.
    _tagUpgradeFileInfo info{};
    std::memcpy(info.szName, "T1.0", 4);
    info.iFileType = 1;
    info.iFileSize = 5000;
    uint8_t block[232];
    // The 232 values all differ, since fewer than 256 are used, so a part copied to the wrong
    // offset would show.
    for (size_t i = 0; i < sizeof(block); ++i)
        block[i] = static_cast<uint8_t>(0xA0 + i);

    // One way of opening an upload, with the check of the parameters it must send. Both functions
    // capture the test's locals by reference, so the rows are usable only inside this test.
    struct Row {
        const char* name;
        std::function<SVRLINK_ULHANDLE()> open;
        std::function<void(const std::vector<uint8_t>&)> check;
    };
    const std::vector<Row> rows = {
        {"upgrade file",
         [&] {
             SVRLINK_ULHANDLE h = nullptr;
             SVRLINK_ULOpenDevUpgradeFile(&h, &info, path.c_str());
             return h;
         },
         [&](const std::vector<uint8_t>& p) {
             EXPECT_EQ(U32At(p, 0), 1u);
             EXPECT_EQ(std::memcmp(p.data() + 40, &info, sizeof(info)), 0);
         }},
        {"file by MD5, wide path",
         [&] {
             SVRLINK_ULHANDLE h = nullptr;
             SVRLINK_ULOpenFile2SvrMD5W(&h, W(path).c_str(), -7);
             return h;
         },
         [&](const std::vector<uint8_t>& p) {
             EXPECT_EQ(U32At(p, 0), 6u);
             // Only the file name is sent, without the folder.
             EXPECT_EQ(TextAt(p, 40, 128), "pic_0001.jpg");
             EXPECT_EQ(U32At(p, 168), 5000u);
             EXPECT_EQ(TextAt(p, 172, 64), md5);
             // The value travels as 32 bits and must keep its sign.
             EXPECT_EQ(static_cast<int32_t>(U32At(p, 236)), -7);
         }},
        {"file by MD5 with information",
         [&] {
             SVRLINK_ULHANDLE h = nullptr;
             // Opening takes no file here; the path and the information block come with the second
             // call, which must precede the start.
             SVRLINK_ULOpenFile2SvrMD5Ex(&h);
             SVRLINK_ULSetFileInfoMD5Ex(h, path.c_str(), block);
             return h;
         },
         [&](const std::vector<uint8_t>& p) {
             EXPECT_EQ(U32At(p, 0), 7u);
             // The caller's block is sent from offset 40 with its middle replaced. Bytes 0 to 63
             // are kept, the size takes 4 and the digest 40, and the caller's bytes go on from 64
             // + 4 + 40 = 108.
             EXPECT_EQ(std::memcmp(p.data() + 40, block, 64), 0);
             EXPECT_EQ(U32At(p, 104), 5000u);
             EXPECT_EQ(TextAt(p, 108, 40), md5);
             // The digest text has 32 characters in a field of 40, so offsets 140 to 147 must be
             // zero and not hold the caller's bytes.
             EXPECT_EQ(std::count(p.begin() + 140, p.begin() + 148, 0), 8) << "digest field padded with zeros";
             EXPECT_EQ(std::memcmp(p.data() + 148, block + 108, 232 - 108), 0);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Drops the previous row's connection, so that index 0 below is this row's.
        Data().Reset();
        Data().QueueScripts({sim::UploadScript(0, "stored", 1)});
        MsgLog msgs;
        SVRLINK_ULHANDLE handle = row.open();
        ASSERT_NE(handle, nullptr);
        SVRLINK_ULSetUploadMsgCB(handle, &msgs, &MsgLog::Callback);
        ASSERT_EQ(SVRLINK_ULStartUpload(handle), 0);
        ASSERT_TRUE(msgs.WaitCount(3));
        ASSERT_TRUE(AllFinished(Data(), 1));
        // 5000 bytes make two blocks, at offsets 0 and 4096: 409600 / 5000 gives 81 after rounding
        // down.
        EXPECT_EQ(msgs.All(), (std::vector<Msg>{{3, 0}, {3, 81}, {2, 0}}));
        const sim::DataConnection c = Data().Connections()[0];
        // The payload has the same size for these kinds, however much of it each one fills.
        ASSERT_EQ(c.payload.size(), 404u);
        row.check(c.payload);
        std::vector<uint8_t> sent;
        // Starts at a wrong value, so the check for 0 proves that the offset was really filled in.
        uint32_t first = 1;
        ASSERT_TRUE(sim::UploadedBytes(c, sent, first));
        EXPECT_EQ(first, 0u);
        EXPECT_EQ(std::string(sent.begin(), sent.end()), content);
        EXPECT_EQ(SVRLINK_ULCloseUpload(handle), 0);
    }
}

TEST_F(UploadTest, EmptyFileSendsOnlyTheEndFrame)
{
    const std::string path = m_folder.File("empty.cfg");
    WriteFileBytes(path, "");
    Data().QueueScripts({sim::UploadScript(0, "e", 2)});
    SVRLINK_ULHANDLE handle = nullptr;
    ASSERT_EQ(SVRLINK_ULOpenDevParamFile(&handle, path.c_str()), 0);
    // Only the result is expected: without a block there is no progress message.
    RunUpload(handle, 1);
    EXPECT_EQ(m_msgs.All(), (std::vector<Msg>{{2, 0}}));
    const sim::DataConnection c = Data().Connections()[0];
    ASSERT_EQ(c.frames.size(), 1u);
    EXPECT_EQ(c.frames[0].type, kStreamFrameEnd);
    EXPECT_EQ(SVRLINK_ULCloseUpload(handle), 0);
}

TEST_F(UploadTest, ProgressOfALargeFileDoesNotOverflow)
{
    // 50 MB: offset × 100 passes 32 bits. The file is sparse; the server
    // resumes at its last block.
    const uint64_t size = 50ull * 1024 * 1024;
    const std::string path = m_folder.File("big.cfg");
    WriteFileBytes(path, "");
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0);
    // The last block starts at 52424704. Times 100 that is 5242470400, above the 32-bit limit of
    // 4294967295; wrapped, it would give 18 percent instead of 99.
    Data().QueueScripts({sim::UploadScript(0, "big", 3, static_cast<uint32_t>(size - 4096))});
    SVRLINK_ULHANDLE handle = nullptr;
    ASSERT_EQ(SVRLINK_ULOpenDevParamFile(&handle, path.c_str()), 0);
    RunUpload(handle, 2);
    EXPECT_EQ(m_msgs.All(), (std::vector<Msg>{{3, 99}, {2, 0}}));
    EXPECT_EQ(SVRLINK_ULCloseUpload(handle), 0);
}

TEST_F(UploadTest, RefusalsAndLyingResultFrames)
{
    const std::string path = m_folder.File("a.cfg");
    WriteFileBytes(path, "abc");
    // A result frame shorter than its block is not a result; the whole one is.
    sim::DataScript script;
    // Both results wait for the end frame, so the whole file has been sent before either arrives.
    // The first is cut to 100 bytes and must be passed over without ending the wait for the
    // second.
    script.WaitFrames(kStreamFrameEnd, 1)
        .Send(sim::MakeUploadResultFrame(0, "short", 5, 100))
        .Send(sim::MakeUploadResultFrame(17, std::string(300, 'n'), 6));
    Data().QueueScripts({script});
    SVRLINK_ULHANDLE handle = nullptr;
    ASSERT_EQ(SVRLINK_ULOpenDevParamFile(&handle, path.c_str()), 0);
    RunUpload(handle, 2);
    // A result other than 0 is reported as message 1 with the server's code; success is message 2
    // with 0.
    EXPECT_EQ(m_msgs.All(), (std::vector<Msg>{{3, 0}, {1, 17}}));
    int svrId = -1;
    char name[256];
    // Filled with a visible character, so a missing terminator would not go unnoticed.
    std::memset(name, 'z', sizeof(name));
    SVRLINK_ULGetDestFileName(handle, &svrId, name);
    EXPECT_EQ(std::string(name), std::string(255, 'n')) << "an unterminated name is cut and terminated";
    EXPECT_EQ(SVRLINK_ULCloseUpload(handle), 0);
}

TEST_F(UploadTest, StartNeedsAReadableFile)
{
    SVRLINK_ULHANDLE handle = nullptr;
    // Opening does not touch the file, so a missing one is reported only by the start, before a
    // connection is made.
    ASSERT_EQ(SVRLINK_ULOpenFile2SvrMD5(&handle, m_folder.File("missing.bin").c_str(), 1), 0);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(SVRLINK_ULStartUpload(handle), 1);
    // A failed start leaves nothing to stop.
    EXPECT_EQ(SVRLINK_ULStopUpload(handle), 1);
    EXPECT_EQ(SVRLINK_ULCloseUpload(handle), 0);
    EXPECT_EQ(Data().ConnectionCount(), 0u);

    const std::string path = m_folder.File("b.cfg");
    WriteFileBytes(path, "b");
    ASSERT_EQ(SVRLINK_ULOpenDevParamFile(&handle, path.c_str()), 0);
    EXPECT_EQ(SVRLINK_ULStartUpload(handle), 0);
    EXPECT_EQ(SVRLINK_ULStartUpload(handle), 1) << "the file is open already";
    EXPECT_EQ(SVRLINK_ULCloseUpload(handle), 0);

    EXPECT_EQ(SVRLINK_ULStartUpload(nullptr), 1);
    EXPECT_EQ(SVRLINK_ULGetDestFileID(nullptr, nullptr), 1);
    EXPECT_EQ(SVRLINK_ULCloseUpload(nullptr), 1);
}

TEST(UploadStoredName, ClientFileNamesCannotLeaveTheStoreFolder)
{
    _tagUploadMd5Params params{};
    params.uiKind = kUploadKindMd5;
    auto stored = [&](const char* name) {
        // Clears what is left of a longer name from the call before. The copy then leaves the last
        // byte zero.
        std::memset(params.szFileName, 0, sizeof(params.szFileName));
        std::strncpy(params.szFileName, name, sizeof(params.szFileName) - 1);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&params);
        return sim::StoredUploadName(std::vector<uint8_t>(bytes, bytes + sizeof(params)), 5);
    };
    EXPECT_EQ(stored("pic.jpg"), "5_pic.jpg");
    // Slashes become underscores and the dots stay, which is harmless inside one file name. A name
    // that is only ".." has its dots replaced too, an empty one becomes "upload", and a line break
    // becomes an underscore.
    EXPECT_EQ(stored("../../etc/passwd"), "5_.._.._etc_passwd");
    EXPECT_EQ(stored(".."), "5___");
    EXPECT_EQ(stored(""), "5_upload");
    EXPECT_EQ(stored("a\nb"), "5_a_b");
}

// An upload stopped and started again from its own message callback: the
// stopped worker is still ending on that thread, so the new start cannot
// run and says so instead of reporting an upload that never sends.
TEST_F(UploadTest, AStartWhoseWorkerCannotRunIsRefused)
{
    const std::string path = m_folder.File("dev.cfg");
    WriteFileBytes(path, UploadPattern(3 * 4096 + 100));
    Data().QueueScripts({sim::UploadScript(0, "2024/dev_0001.cfg", 9001, 0)});
    SVRLINK_ULHANDLE handle = nullptr;
    ASSERT_EQ(SVRLINK_ULOpenDevParamFile(&handle, path.c_str()), 0);
    struct Restart {
        SVRLINK_ULHANDLE handle = nullptr;
        std::mutex lock;
        std::condition_variable done;
        // -1 means that the restart has not been tried; SVRLINK_ULStartUpload returns 0 or 1 here.
        int result = -1;
    } restart;
    restart.handle = handle;
    auto callback = [](int, int, void* user) {
        auto* r = static_cast<Restart*>(user);
        std::lock_guard<std::mutex> guard(r->lock);
        // Later messages must not restart the upload again.
        if (r->result != -1)
            return;
        // This runs on the worker's own thread, which cannot wait for its own end, so the worker
        // still exists when the start follows.
        SVRLINK_ULStopUpload(r->handle);
        r->result = SVRLINK_ULStartUpload(r->handle);
        r->done.notify_all();
    };
    ASSERT_EQ(SVRLINK_ULSetUploadMsgCB(handle, &restart, callback), 0);
    ASSERT_EQ(SVRLINK_ULStartUpload(handle), 0);
    {
        std::unique_lock<std::mutex> guard(restart.lock);
        // The condition is checked before waiting, so a callback that finished earlier is not
        // missed.
        ASSERT_TRUE(restart.done.wait_for(guard, std::chrono::seconds(20), [&] { return restart.result != -1; }));
    }
    EXPECT_EQ(restart.result, 1);
    // The callback holds the address of a local variable, so the upload is ended before the test
    // returns.
    SVRLINK_ULStopUpload(handle);
    SVRLINK_ULCloseUpload(handle);
}

} // namespace
