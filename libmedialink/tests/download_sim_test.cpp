// Record download from the loopback server's record service: found files
// arrive byte for byte, a transfer closed midway resumes from the local size,
// and the server's error frames and silence end the download.
#include "media_session_fixture.h"

#include "base/search_records.h"
#include "platform/tick_clock.h"
#include "tools/platform-sim/record_files.h"
#include "tools/platform-sim/record_server.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdlib.h>
#include <unistd.h>

using namespace media_test;

namespace {

// Messages arrive through the callback while the test thread polls Has, so both take the mutex. As
// the tests use them, (3, 0) is a complete file and (1, code) a download that ended early.
struct SimDownMsgs {
    std::mutex mutex;
    std::vector<std::pair<int, int>> messages;
    static void Callback(int kind, int code, void* user)
    {
        auto* self = static_cast<SimDownMsgs*>(user);
        std::lock_guard<std::mutex> guard(self->mutex);
        self->messages.emplace_back(kind, code);
    }
    bool Has(int kind, int code)
    {
        std::lock_guard<std::mutex> guard(mutex);
        return std::find(messages.begin(), messages.end(), std::make_pair(kind, code)) != messages.end();
    }
};

// Downloads a recording that the simulator generates from its name, so no sample file is needed:
// the same generator yields the bytes to compare with. The handle lives from SetUp to TearDown and
// can be started again after a stop.
class DownloadSimTest : public MediaSimFixture {
protected:
    void SetUp() override
    {
        MediaSimFixture::SetUp();
        char pattern[] = "/tmp/downsim-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_path = m_dir + "/file";
        m_recording.name = "/sd/rec/big.264";
        // 2097152 + 333 = 2097485 bytes: large enough to be cut off twice at 1000000, and not a
        // multiple of a power-of-two block, so the odd tail is covered too.
        m_recording.size = 2 * 1024 * 1024 + 333;
        m_recording.baseOffset = 4096;
        // The request has to name the same device and file as this registration, so m_file below
        // is filled from the same recording.
        m_sim.Records().SetRecordings("dev-dl", {m_recording});
        std::memset(&m_file, 0, sizeof(m_file));
        std::strcpy(m_file.szFile, m_recording.name.c_str());
        std::strcpy(m_file.szDevIDNO, "dev-dl");
        m_file.iBaseOffset = m_recording.baseOffset;
        m_file.iFileLen = static_cast<int32_t>(m_recording.size);
        ASSERT_EQ(MEDIALINK_DFOpenDownFile(&m_handle, 2), 0);
        MEDIALINK_DFSetDFileMsgCB(m_handle, &m_msgs3, &SimDownMsgs::Callback);
    }
    void TearDown() override
    {
        MEDIALINK_DFCloseDownFile(m_handle);
        std::remove(m_path.c_str());
        rmdir(m_dir.c_str());
        MediaSimFixture::TearDown();
    }
    // Generates the whole recording from offset 0, independent of how many pieces or connections
    // delivered it.
    std::vector<uint8_t> Expected()
    {
        std::vector<uint8_t> bytes(m_recording.size);
        sim::FillRecordBytes(m_recording.name, 0, bytes.data(), bytes.size());
        return bytes;
    }
    std::vector<uint8_t> Local()
    {
        std::ifstream in(m_path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    std::string m_dir;
    std::string m_path;
    sim::SimRecording m_recording;
    _tagGPSFile m_file{};
    MEDIALINK_HANDLE m_handle = nullptr;
    SimDownMsgs m_msgs3;
};

TEST_F(DownloadSimTest, ArrivesByteForByte)
{
    ASSERT_EQ(MEDIALINK_DFStartDownFile(m_handle, &m_file, m_path.c_str()), 0);
    ASSERT_TRUE(Eventually([&] { return m_msgs3.Has(3, 0); }));
    MEDIALINK_DFStopDownFile(m_handle);
    EXPECT_TRUE(Local() == Expected());
}

TEST_F(DownloadSimTest, ClosedMidwayResumesFromTheLocalSizeOnTheNextStart)
{
    sim::RecordFaults faults;
    // The limit applies to each transfer anew. Two attempts bring 2 * 1000000 bytes and leave
    // 97485 for a later start.
    faults.closeAfterBytes = 1000000;
    m_sim.Records().SetFaults(faults);
    ASSERT_EQ(MEDIALINK_DFStartDownFile(m_handle, &m_file, m_path.c_str()), 0);
    // The first close leads to a reconnect and not to a message; (1, 110) comes once the second
    // transfer is cut as well.
    ASSERT_TRUE(Eventually([&] { return m_msgs3.Has(1, 110); })) << "both attempts end closed";
    MEDIALINK_DFStopDownFile(m_handle);
    const auto downloads = m_sim.Records().Downloads();
    ASSERT_GE(downloads.size(), 2u);
    EXPECT_EQ(downloads[0].resumeOffset, 0);
    EXPECT_EQ(downloads[1].resumeOffset, 1000000) << "the reconnect asks from the local size";
    EXPECT_EQ(Local().size(), 2000000u);

    // Without the fault the third transfer can run to its end. It must ask from 2000000, the size
    // left on disk, and the joined file must equal the recording.
    m_sim.Records().SetFaults({});
    ASSERT_EQ(MEDIALINK_DFStartDownFile(m_handle, &m_file, m_path.c_str()), 0);
    ASSERT_TRUE(Eventually([&] { return m_msgs3.Has(3, 0); }));
    MEDIALINK_DFStopDownFile(m_handle);
    EXPECT_EQ(m_sim.Records().Downloads().back().resumeOffset, 2000000);
    EXPECT_TRUE(Local() == Expected());
}

TEST_F(DownloadSimTest, LyingOffsetAndErrorFramesEndTheDownload)
{
    struct Row {
        sim::RecordFaults faults;
        int code;
    };
    sim::RecordFaults lying;
    lying.lyingOffset = true;
    sim::RecordFaults error;
    error.errorCode = 33;
    // A wrong offset from the server ends with 101, the client's own code for a refused chunk,
    // while an error frame passes the server's code through: 33 arrives as (1, 33).
    for (const Row& row : {Row{lying, 101}, Row{error, 33}}) {
        m_sim.Records().SetFaults(row.faults);
        m_msgs3.messages.clear();
        ASSERT_EQ(MEDIALINK_DFStartDownFile(m_handle, &m_file, m_path.c_str()), 0);
        ASSERT_TRUE(Eventually([&] { return m_msgs3.Has(1, row.code); }));
        MEDIALINK_DFStopDownFile(m_handle);
        EXPECT_NE(access(m_path.c_str(), F_OK), 0) << "nothing written, nothing left";
    }
}

TEST_F(DownloadSimTest, SixtySecondsOfSilenceAfterTheConnectEndWithLost)
{
    // Sixty seconds pass by moving the tick clock, so the test need not wait for them.
    platform::ScopedManualTicks clock(1000);
    // Queued scripts that answer the connect and then send nothing.
    m_sim.Data().QueueScripts({sim::DataScript(), sim::DataScript()});
    ASSERT_EQ(MEDIALINK_DFStartDownFile(m_handle, &m_file, m_path.c_str()), 0);
    // The clock may move only after the request has arrived; before that the client is still
    // connecting and the silence has not begun.
    ASSERT_TRUE(m_sim.Data().WaitFor([](const auto& c) { return !c.empty() && c[0].gotRequest; }));
    // Real time for the client to settle into its wait at the old tick. If the clock moved before
    // the wait began, the jump would not count as silence.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // One millisecond more than sixty seconds: the ticks go from 1000 to 61001.
    clock.Advance(60001);
    // The first silence leads to a second connection, which takes the second queued script. Its
    // silence needs a jump of its own before the download reports (1, 110).
    ASSERT_TRUE(m_sim.Data().WaitFor([](const auto& c) { return c.size() >= 2 && c[1].gotRequest; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    clock.Advance(60001);
    ASSERT_TRUE(Eventually([&] { return m_msgs3.Has(1, 110); }));
}

} // namespace
