// The record file download against the loopback server: the request block,
// chunks written at their offsets, resuming, refused offsets, progress and
// the empty file removed at stop.
#include "media_session_fixture.h"

#include "base/search_records.h"
#include "libmedialink/download/down_chunk.h"
#include "platform/tick_clock.h"
#include "testsupport/temp_folder.h"
#include "tools/platform-sim/data_listener.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdlib.h>
#include <string>
#include <unistd.h>

using namespace media_test;

namespace {

// Collects the (kind, code) pairs the download reports, under a mutex because the test thread
// polls while the callback appends. The tests read (3, 0) as a finished download, kind 1 as one
// that ended early with a reason in the code, and kind 4 as progress with a byte position in the
// code.
struct DownMsgs {
    std::mutex mutex;
    std::vector<std::pair<int, int>> messages;
    // Static, so it can be registered as a plain function pointer. The user pointer has to be the
    // DownMsgs itself, which must outlive the handle it is registered on.
    static void Callback(int kind, int code, void* user)
    {
        auto* self = static_cast<DownMsgs*>(user);
        std::lock_guard<std::mutex> guard(self->mutex);
        self->messages.emplace_back(kind, code);
    }
    bool Has(int kind, int code)
    {
        std::lock_guard<std::mutex> guard(mutex);
        return std::find(messages.begin(), messages.end(), std::make_pair(kind, code)) != messages.end();
    }
    int Count(int kind)
    {
        std::lock_guard<std::mutex> guard(mutex);
        return static_cast<int>(std::count_if(messages.begin(), messages.end(),
                                              [&](const auto& m) { return m.first == kind; }));
    }
};

// The step of 7 shares no factor with 256, so the pattern repeats after 256 bytes and a chunk
// shifted by a few bytes shows up as a mismatch. Values wrap at 256: DownBytes(3, 250) gives 250,
// 1, 8.
std::vector<uint8_t> DownBytes(size_t n, uint8_t seed)
{
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>(seed + i * 7);
    return out;
}

// A file that is missing or cannot be opened reads as an empty vector, so a test may poll the size
// while the download is still running.
std::vector<uint8_t> DownReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Sets up one record whose data starts at offset 100 on the wire and holds 5000 bytes. The local
// position of a chunk is its wire offset minus 100, so the tests spell offsets as 100 plus the
// place in the local file.
class DownloadFileTest : public MediaSimFixture {
protected:
    void SetUp() override
    {
        MediaSimFixture::SetUp();
        char pattern[] = "/tmp/downfile-XXXXXX";
        // mkdtemp replaces the X characters in place, which is why the pattern is a writable array
        // and not a pointer to a literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_path = m_dir + "/rec.264";
        std::memset(&m_file, 0, sizeof(m_file));
        std::strcpy(m_file.szFile, "/mnt/sd/rec.264");
        std::strcpy(m_file.szDevIDNO, "dev-down");
        // Not zero, so that mixing up wire offsets and local positions shows: wire offset 1100
        // must land at local byte 1000.
        m_file.iBaseOffset = 100;
        m_file.iBegin = 10;
        m_file.iEnd = 20;
        m_file.iFileLen = 5000;
        m_file.iLocation = 1;
        ASSERT_EQ(MEDIALINK_DFOpenDownFile(&m_handle, 2), 0);
        MEDIALINK_DFSetDFileMsgCB(m_handle, &m_msgs2, &DownMsgs::Callback);
    }
    void TearDown() override
    {
        // The handle is closed while the library is still initialised, since the base TearDown
        // shuts it down. The file goes before its directory because rmdir takes only an empty one;
        // a file already gone makes remove fail without harm.
        MEDIALINK_DFCloseDownFile(m_handle);
        std::remove(m_path.c_str());
        rmdir(m_dir.c_str());
        MediaSimFixture::TearDown();
    }
    // Copies out the request block that the given connection sent. If there is no such connection,
    // or its payload has another size, the block stays zeroed, so the field checks fail instead of
    // reading past the payload.
    _tagDownFileBlock SentBlock(size_t index)
    {
        _tagDownFileBlock block{};
        const auto connections = m_sim.Data().Connections();
        if (index < connections.size() && connections[index].payload.size() == sizeof(block))
            std::memcpy(&block, connections[index].payload.data(), sizeof(block));
        return block;
    }

    std::string m_dir;
    std::string m_path;
    _tagGPSFile m_file{};
    MEDIALINK_HANDLE m_handle = nullptr;
    DownMsgs m_msgs2;
};

TEST_F(DownloadFileTest, ResumesFromTheLocalSizeAndWritesChunksAtTheirOffsets)
{
    // These 1000 bytes are on disk before the start, so the download has something to resume from.
    const std::vector<uint8_t> head = DownBytes(1000, 1);
    {
        std::ofstream out(m_path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
    }
    const std::vector<uint8_t> tail = DownBytes(3000, 9);
    // Seed 200 makes the rewrite visible: byte 500 of the head is (1 + 500 * 7) mod 256 = 173 and
    // must become 200.
    const std::vector<uint8_t> redo = DownBytes(10, 200);
    // The tail after the 1000 bytes held, then a chunk that rewrites bytes 500..509.
    m_sim.Data().QueueScripts({sim::DataScript()
                                   .Record(100 + 1000, kDownItemChunk, tail, 700)
                                   .Record(100 + 500, kDownItemChunk, redo)
                                   .Record(0, 7, DownBytes(50, 3)) // not file data
                                   .End()});
    ASSERT_EQ(MEDIALINK_DFStartDownFile(m_handle, &m_file, m_path.c_str()), 0);
    EXPECT_EQ(MEDIALINK_DFStartDownFile(m_handle, &m_file, m_path.c_str()), 1) << "one runs";
    ASSERT_TRUE(Eventually([&] { return m_msgs2.Has(3, 0); }));
    MEDIALINK_DFStopDownFile(m_handle);

    // The result is 1000 + 3000 = 4000 bytes with ten of them replaced. The 50 bytes of item kind
    // 7 must leave no trace; taken as a chunk, their offset 0 would lie below the base offset and
    // end the download with (1, 101).
    std::vector<uint8_t> expected = head;
    expected.insert(expected.end(), tail.begin(), tail.end());
    std::copy(redo.begin(), redo.end(), expected.begin() + 500);
    EXPECT_EQ(DownReadAll(m_path), expected);

    const _tagDownFileBlock block = SentBlock(0);
    EXPECT_EQ(block.iKind, 3);
    // The resume offset counts local bytes, without the base offset: 1000, not 1100.
    EXPECT_EQ(block.iResumeOffset, 1000);
    EXPECT_STREQ(block.szFile, "/mnt/sd/rec.264");
    EXPECT_STREQ(block.szDevIDNO2, "dev-down");
    EXPECT_EQ(block.iBaseOffset, 100);
    EXPECT_EQ(block.iBegin, 10);
    EXPECT_EQ(block.iFileLen, 5000);
    EXPECT_EQ(block.iLocation, 1);
}

TEST_F(DownloadFileTest, AnOffsetFarBeyondTheFileEndsTheDownloadWithoutFillingTheDisk)
{
    // The record ends at wire offset 5100, and 0xF0000000 is close to 4 GB. No end record follows
    // the bad chunk, just a pause, so the report has to come from the offset check.
    m_sim.Data().QueueScripts({sim::DataScript()
                                   .Record(100, kDownItemChunk, DownBytes(10, 1))
                                   .Record(0xF0000000u, kDownItemChunk, DownBytes(10, 2))
                                   .Pause(std::chrono::seconds(5))});
    ASSERT_EQ(MEDIALINK_DFStartDownFile(m_handle, &m_file, m_path.c_str()), 0);
    ASSERT_TRUE(Eventually([&] { return m_msgs2.Has(1, 101); }));
    // The ten bytes accepted earlier stay, and the refused chunk does not extend the file.
    EXPECT_EQ(DownReadAll(m_path).size(), 10u);
}

TEST_F(DownloadFileTest, ChunksBelowTheBaseOffsetAreRefused)
{
    // Wire offset 50 minus the base of 100 gives local position -50, which has no place in the
    // file.
    m_sim.Data().QueueScripts({sim::DataScript().Record(50, kDownItemChunk, DownBytes(10, 1)).Pause(std::chrono::seconds(5))});
    ASSERT_EQ(MEDIALINK_DFStartDownFile(m_handle, &m_file, m_path.c_str()), 0);
    ASSERT_TRUE(Eventually([&] { return m_msgs2.Has(1, 101); }));
    MEDIALINK_DFStopDownFile(m_handle);
    EXPECT_NE(access(m_path.c_str(), F_OK), 0) << "nothing written: the empty file is removed";
}

TEST_F(DownloadFileTest, StopBeforeAnyByteRemovesTheEmptyFileAndAnUnopenablePathIsRefused)
{
    // With the directory server silent no data arrives, so the file is still empty when the
    // download is stopped.
    Dir().SetSilent(true);
    ASSERT_EQ(MEDIALINK_DFStartDownFile(m_handle, &m_file, m_path.c_str()), 0);
    // The file is there as soon as the start returns: it is created by the call itself and not by
    // the first chunk.
    EXPECT_EQ(access(m_path.c_str(), F_OK), 0);
    EXPECT_EQ(MEDIALINK_DFStopDownFile(m_handle), 0);
    EXPECT_NE(access(m_path.c_str(), F_OK), 0);
    // The parent directory does not exist, so the open fails and the start reports it through its
    // return value, with no message to wait for.
    EXPECT_EQ(MEDIALINK_DFStartDownFile(m_handle, &m_file, (m_dir + "/missing/x").c_str()), 1);
}

TEST_F(DownloadFileTest, ProgressComesAtMostOncePerSecondOfTheTickClock)
{
    // Ticks stand at 1000 until the test advances them, while the pauses in the script run in real
    // time. Chunks can thus arrive without a second passing for the download.
    platform::ScopedManualTicks clock(1000);
    m_sim.Data().QueueScripts({sim::DataScript()
                                   .Record(100, kDownItemChunk, DownBytes(10, 1))
                                   .Pause(std::chrono::milliseconds(300))
                                   .Record(110, kDownItemChunk, DownBytes(10, 1))
                                   .Pause(std::chrono::milliseconds(300))
                                   .Record(120, kDownItemChunk, DownBytes(10, 1))
                                   .End()});
    ASSERT_EQ(MEDIALINK_DFStartDownFile(m_handle, &m_file, m_path.c_str()), 0);
    // Twenty bytes on disk mean two chunks were handled at tick 1000. The advance to 2000 then
    // falls into the pause before the third chunk, whose write is the first to see a full second
    // gone.
    ASSERT_TRUE(Eventually([&] { return DownReadAll(m_path).size() >= 20u; }));
    EXPECT_EQ(m_msgs2.Count(4), 0) << "no second passed";
    clock.Advance(1000);
    ASSERT_TRUE(Eventually([&] { return m_msgs2.Has(3, 0); }));
    EXPECT_EQ(m_msgs2.Count(4), 1);
    // The third chunk starts at wire offset 120 and holds 10 bytes: 120 + 10 - 100 = 30.
    EXPECT_TRUE(m_msgs2.Has(4, 30)) << "the end of the last chunk, relative to the base offset";
}

// Checks both sides of the length limit. A chunk at local 4990 ends exactly at 5000 and is written
// although it leaves a gap behind the first ten bytes; one at local 5000 would end at 5010 and is
// refused with the same code as a bad offset.
TEST_F(DownloadFileTest, AChunkPastTheRecordsLengthEndsTheDownload)
{
    // The record holds 5000 bytes behind its base offset of 100.
    m_sim.Data().QueueScripts({sim::DataScript()
                                   .Record(100, kDownItemChunk, DownBytes(10, 1))
                                   .Record(100 + 4990, kDownItemChunk, DownBytes(10, 2)) // ends at 5000
                                   .Record(100 + 5000, kDownItemChunk, DownBytes(10, 3)) // past it
                                   .Pause(std::chrono::seconds(5))});
    ASSERT_EQ(MEDIALINK_DFStartDownFile(m_handle, &m_file, m_path.c_str()), 0);
    ASSERT_TRUE(Eventually([&] { return m_msgs2.Has(1, 101); }));
    EXPECT_EQ(DownReadAll(m_path).size(), 5000u);
}

// A local file that takes no byte (a full disk) ends the download with
// (1, 102), and no progress follows.
TEST_F(DownloadFileTest, ALocalWriteFailureEndsTheDownload)
{
    ASSERT_TRUE(std::filesystem::exists("/dev/full"));
    // Opening through the link succeeds and the writes then fail for lack of space. Removing the
    // path later deletes the link, not the device.
    std::filesystem::create_symlink("/dev/full", m_path);
    m_sim.Data().QueueScripts({sim::DataScript()
                                   .Record(100, kDownItemChunk, DownBytes(10, 1))
                                   .Record(110, kDownItemChunk, DownBytes(10, 2))
                                   .End()});
    ASSERT_EQ(MEDIALINK_DFStartDownFile(m_handle, &m_file, m_path.c_str()), 0);
    ASSERT_TRUE(Eventually([&] { return m_msgs2.Has(1, 102); }));
    EXPECT_EQ(MEDIALINK_DFStopDownFile(m_handle), 0);
    EXPECT_EQ(m_msgs2.Count(4), 0);
    // A second chunk is queued behind the failing one, yet the failure is reported once.
    EXPECT_EQ(m_msgs2.Count(1), 1);
}

TEST(DownLocalFileTest, WriteFailureIsReportedAndGapsStayHoles)
{
    TempFolder folder;
    const std::string path = folder.File("f");
    {
        DownLocalFile file;
        ASSERT_TRUE(file.Open(path));
        const uint8_t data[4] = {1, 2, 3, 4};
        // Writing 4 bytes at 8 into an empty file makes its size 8 + 4 = 12; the skipped bytes 0
        // to 7 read back as zeros.
        EXPECT_EQ(file.WriteAt(8, data, 4), DownLocalFile::Write::Ok);
        EXPECT_EQ(file.Size(), 12);
        EXPECT_EQ(file.WriteAt(-1, data, 4), DownLocalFile::Write::BadOffset);
        EXPECT_EQ(file.WriteAt(12 + DownLocalFile::kMaxGapBytes + 1, data, 4), DownLocalFile::Write::BadOffset)
            << "without a record length: too far beyond the end";
        // With the record's length no chunk ends beyond it, however close.
        file.SetLimit(14);
        // 12 + 2 = 14 just meets the limit. The next write starts inside the file at 13 but would
        // end at 15, so it is the end of a chunk that counts, not its start.
        EXPECT_EQ(file.WriteAt(12, data, 2), DownLocalFile::Write::Ok);
        EXPECT_EQ(file.WriteAt(13, data, 2), DownLocalFile::Write::BadOffset);
        // Returns the final size; a file that holds bytes is kept.
        EXPECT_EQ(file.CloseAndDropEmpty(), 14);
    }
    // Eight zeros, the first four bytes and the two written at 12. The refused writes changed
    // nothing.
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 1, 2};
    EXPECT_EQ(DownReadAll(path), expected);

    // A full disk: /dev/full takes no byte. Through a link, so dropping the
    // empty file removes only the link.
    const std::string full = folder.File("full");
    ASSERT_TRUE(std::filesystem::exists("/dev/full"));
    std::filesystem::create_symlink("/dev/full", full);
    DownLocalFile file;
    ASSERT_TRUE(file.Open(full));
    const uint8_t data[4] = {1, 2, 3, 4};
    EXPECT_EQ(file.WriteAt(0, data, 4), DownLocalFile::Write::Failed);
    // A failed write must not count towards the size, because the size decides whether the file is
    // dropped as empty on closing.
    EXPECT_EQ(file.Size(), 0);
    EXPECT_EQ(file.CloseAndDropEmpty(), 0);
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
    // is_symlink looks at the link itself, whereas exists follows it, so the two checks tell the
    // removed link from the untouched device.
    EXPECT_FALSE(std::filesystem::is_symlink(full));
}

} // namespace
