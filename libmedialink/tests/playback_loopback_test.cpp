// Remote playback and playback download against the simulator's media
// server: the request, the downloaded file, playing with pause, step, seek
// and end, and the server's faults.
#include "media_session_fixture.h"

#include "base/media_records.h"
#include "base/media_tags.h"
#include "libmedialink/playback/io_playback.h"
#include "libmedialink/session/media_messages.h"
#include "platform/tick_clock.h"
#include "testsupport/file_bytes.h"
#include "testsupport/temp_folder.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

using namespace media_test;

namespace {

constexpr int kPbBegin = 3000;          // 00:50:00
// The first number is midnight of that day in seconds. Adding 3000 s and multiplying by 1000000
// gives microseconds, the unit of the stream's stamps, so an offset of 2 s is written as kPbBaseUs
// + 2000000.
constexpr uint64_t kPbBaseUs = (1773446400ull + kPbBegin) * 1000000ull; // 2026-03-14 00:50:00 UTC

// The length in seconds is the caller's choice and sets only the listed end. A test can script a
// stream of another length, which is how the listed end and the real end are made to differ.
_tagGPSFile PbRecord(int seconds)
{
    _tagGPSFile file{};
    std::strcpy(file.szFile, "/mnt/hdd/rec/ch1-0050.264");
    std::strcpy(file.szDevIDNO, "dev-pb");
    file.iYear = 2026;
    file.iMonth = 3;
    file.iDay = 14;
    file.iBegin = kPbBegin;
    file.iEnd = kPbBegin + seconds;
    file.iLocation = 1;
    file.iValue324 = 0x324;
    return file;
}

// The frame records of a download file behind its 512-byte head.
struct PbDownRecord {
    uint32_t tag = 0;
    // Stays 0 for tags other than video and audio, whose records have no stamp to read.
    uint64_t stamp = 0;
    std::string data;
};

// Walks from record to record by adding the head size and the data length. It stops at the first
// record that does not fit into the file, so a cut tail gives fewer records and no error. A file
// of 512 bytes or less gives none.
std::vector<PbDownRecord> PbParseDownload(const std::string& bytes)
{
    std::vector<PbDownRecord> out;
    size_t at = 512;
    while (at + 16 <= bytes.size()) {
        PbDownRecord r;
        uint32_t length = 0;
        std::memcpy(&r.tag, bytes.data() + at, 4);
        std::memcpy(&length, bytes.data() + at + 4, 4);
        // Only video records have the longer head. With the wrong size here the next step would
        // land inside the data, and the records after it would be nonsense.
        size_t head = 16;
        if (r.tag == kTagKeyVideo || r.tag == kTagVideo) {
            head = 32;
            std::memcpy(&r.stamp, bytes.data() + at + 16, 8);
        } else if (r.tag == kTagAudio) {
            std::memcpy(&r.stamp, bytes.data() + at + 8, 8);
        }
        if (at + head + length > bytes.size())
            break;
        r.data = bytes.substr(at + head, length);
        out.push_back(std::move(r));
        at += head + length;
    }
    return out;
}

// Compares the exact tag. A count of pictures therefore needs two calls, one for key frames and
// one for the other video frames.
int PbCount(const std::vector<PbDownRecord>& records, uint32_t tag)
{
    return static_cast<int>(std::count_if(records.begin(), records.end(), [tag](const PbDownRecord& r) { return r.tag == tag; }));
}

// Stands in for a window and keeps the stamp of each picture in the order shown. The lock lets
// Present run on another thread while the test polls the count.
class PbCountingTarget : public PLAYCORE_RenderTarget {
public:
    void Present(const PLAYCORE_PICTURE& picture) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_stamps.push_back(picture.stamp);
    }
    int Presents()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return static_cast<int>(m_stamps.size());
    }
    // The stamp of the index-th picture shown.
    uint64_t Stamp(int index)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Throws for a picture that has not been shown yet, so the tests first wait until
        // Presents() is greater than the index they ask for.
        return m_stamps.at(static_cast<size_t>(index));
    }

private:
    std::mutex m_mutex;
    std::vector<uint64_t> m_stamps;
};

class PlaybackLoopback : public MediaSimFixture {
protected:
    void SetUp() override
    {
        MediaSimFixture::SetUp();
        ASSERT_EQ(MEDIALINK_PBOpenPlayBack(&m_handle), 0);
        MEDIALINK_PBSetPlayMsgCallBack(m_handle, &m_msgs, &MsgLog::Callback);
    }
    void TearDown() override
    {
        // A test that closes the session itself sets the handle to null, so it is not closed
        // twice. Closing comes before the base class takes down its part, and m_folder outlives
        // both because members are destroyed after TearDown.
        if (m_handle != nullptr)
            MEDIALINK_PBClosePlayback(m_handle);
        MediaSimFixture::TearDown();
    }
    // Sets what a connection gets when no queued script is left for it. Tests that need a faulty
    // first connection queue that one and use this for the connection that follows.
    void Script(const sim::PlaybackScript& playback)
    {
        sim::MediaConnScript script;
        script.playback = playback;
        Media().SetDefaultConnScript(script);
    }
    // Gives a zeroed request when the connection does not exist or its body is too short. Zero can
    // also be a right value, so a test that expects zeros should check the connection or a nonzero
    // field as well.
    _tagPlaybackReq ConnRequest(size_t index)
    {
        _tagPlaybackReq request{};
        const auto records = ConnRecords();
        if (index < records.size() && records[index].requestBody.size() >= sizeof(request))
            std::memcpy(&request, records[index].requestBody.data(), sizeof(request));
        return request;
    }

    MEDIALINK_HANDLE m_handle = nullptr;
    TempFolder m_folder;
};

} // namespace

TEST_F(PlaybackLoopback, DownloadWritesTheWholeRecordingBehindItsHead)
{
    sim::PlaybackScript playback;
    playback.durationMs = 4000;
    Script(playback);
    const _tagGPSFile file = PbRecord(4);
    const std::string path = m_folder.File("down.bin");
    // End offset 0: the whole file, not just its first frames.
    ASSERT_EQ(MEDIALINK_PBStartDown(m_handle, &file, 7, 0, 0, 0, path.c_str(), 0), 0);
    EXPECT_EQ(MEDIALINK_PBStartDown(m_handle, &file, 7, 0, 0, 0, path.c_str(), 0), 1) << "running";
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_FINISHED));
    int downMs = 0;
    EXPECT_EQ(MEDIALINK_PBGetDownTime(m_handle, &downMs), 0);
    EXPECT_EQ(downMs, 4000);
    ASSERT_EQ(MEDIALINK_PBStopDown(m_handle), 0);
    EXPECT_EQ(MEDIALINK_PBStopDown(m_handle), 1);

    const auto address = AddressRequestRecords();
    ASSERT_GE(address.size(), 1u);
    // The request to the directory is a 4-byte kind followed by the same playback request
    // structure that the media connection sends, hence the added 4.
    ASSERT_GE(address[0].payload.size(), 4u + sizeof(_tagPlaybackReq));
    uint32_t kind = 0;
    std::memcpy(&kind, address[0].payload.data(), 4);
    EXPECT_EQ(kind, 2u);
    const auto conns = ConnRecords();
    ASSERT_EQ(conns.size(), 1u);
    EXPECT_EQ(conns[0].command, 5);
    EXPECT_EQ(conns[0].requestBodySize, 624u);
    const _tagPlaybackReq request = ConnRequest(0);
    EXPECT_EQ(request.uiRequestKind, 5u);
    EXPECT_STREQ(request.szDevIDNO, "dev-pb");
    // The location and word 324 of the record travel unchanged in the request's two file words,
    // while the 7 given to StartDown arrives as iFirstValue.
    EXPECT_EQ(request.iFileWord320, 1);
    EXPECT_EQ(request.iFileWord324, 0x324);
    EXPECT_EQ(request.iFirstValue, 7);
    EXPECT_EQ(request.iStartOffsetMs, 0);
    EXPECT_EQ(request.iEndOffsetMs, 0);
    EXPECT_STREQ(request.szFile, "/mnt/hdd/rec/ch1-0050.264");
    EXPECT_EQ(request.ucYear, 26);
    EXPECT_EQ(request.ucMonth, 3);
    EXPECT_EQ(request.ucDay, 14);
    EXPECT_EQ(request.iBegin, kPbBegin);

    const std::string bytes = ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 512u);
    uint32_t magic = 0;
    std::memcpy(&magic, bytes.data(), 4);
    EXPECT_EQ(magic, 0x12345678u);
    // Start and end as six bytes each: 26-3-14 00:50:00 and 00:50:04, the end taken from the
    // record because the end offset is 0. The length 12 is given explicitly, as the text contains
    // zero bytes that would otherwise end it.
    EXPECT_EQ(bytes.substr(37, 12), std::string("\x1a\x03\x0e\x00\x32\x00\x1a\x03\x0e\x00\x32\x04", 12));
    uint32_t width = 0;
    std::memcpy(&width, bytes.data() + 180, 4);
    EXPECT_EQ(width, 320u) << "the file information rewrote the head";
    const auto records = PbParseDownload(bytes);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].tag, kTagKeyVideo);
    EXPECT_EQ(records[0].stamp, kPbBaseUs);
    EXPECT_EQ(records[0].data.substr(0, 4), std::string("\0\0\0\x01", 4));
    EXPECT_EQ(PbCount(records, kTagKeyVideo) + PbCount(records, kTagVideo), 100) << "4 s at 25 pictures";
    EXPECT_GT(PbCount(records, kTagAudio), 0);
    // Dividing drops the fraction, so the last record has to lie in the fourth second, from 3 s up
    // to just below 4 s. Its exact stamp depends on whether audio or video comes last.
    EXPECT_EQ(records.back().stamp / 1000000, kPbBaseUs / 1000000 + 3);
}

TEST_F(PlaybackLoopback, DownloadEndsAtItsEndOffsetAndAStartOffsetOfTheDayIsSentRelative)
{
    sim::PlaybackScript playback;
    playback.durationMs = 8000;
    playback.sendEnd = false;   // only the client's own end test can end it
    playback.honourEnd = false;
    Script(playback);
    const _tagGPSFile file = PbRecord(8);
    const std::string path = m_folder.File("part.bin");
    // The start is given as milliseconds of the day: 3000 * 1000 + 2000 = 3002000. The session
    // takes off the record's begin, 3000000, and sends 2000. The end offset 4000 is already
    // relative and goes out unchanged.
    ASSERT_EQ(MEDIALINK_PBStartDown(m_handle, &file, 0, kPbBegin * 1000 + 2000, 4000, 0, path.c_str(), 0), 0);
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_FINISHED));
    EXPECT_EQ(ConnRequest(0).iStartOffsetMs, 2000);
    EXPECT_EQ(ConnRequest(0).iEndOffsetMs, 4000);
    MEDIALINK_PBStopDown(m_handle);
    const auto records = PbParseDownload(ReadFileBytes(path));
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].stamp, kPbBaseUs + 2000000) << "from the start offset";
    for (const auto& r : records)
        EXPECT_LE(r.stamp, kPbBaseUs + 4000000);
    // The server goes on sending after the end offset, yet later frames must not report the end a
    // second time.
    EXPECT_EQ(m_msgs.Count(MEDIALINK_MSG_FINISHED), 1);
}

TEST_F(PlaybackLoopback, ClosingARunningDownloadKeepsTheUsersFile)
{
    sim::PlaybackScript playback;
    playback.durationMs = 60000;
    playback.speedPercent = 100;   // still running when closed
    Script(playback);
    const _tagGPSFile file = PbRecord(60);
    const std::string path = m_folder.File("mine.bin");
    // 600 bytes are more than a whole head, so the append keeps them as they are and new data
    // begins behind them.
    WriteFileBytes(path, std::string(600, 'u'));
    ASSERT_EQ(MEDIALINK_PBStartDown(m_handle, &file, 0, 0, 0, 0, path.c_str(), 1), 0);
    // Waits until frames are on their way, so that the close meets a running download and the file
    // has something to grow by.
    ASSERT_TRUE(Media().WaitFor([](const auto& records) {
        return !records.empty() && records.back().playFramesSent > 10;
    }));
    ASSERT_EQ(MEDIALINK_PBClosePlayback(m_handle), 0);
    // Tells TearDown that the session is gone already.
    m_handle = nullptr;
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::string bytes = ReadFileBytes(path);
    EXPECT_EQ(bytes.substr(0, 600), std::string(600, 'u')) << "appended behind what the user had";
    EXPECT_GT(bytes.size(), 600u);
}

TEST_F(PlaybackLoopback, AnEndFrameFarBeforeTheNominalEndIsIgnored)
{
    struct Case {
        int earlyMs;
        bool finishes;
    };
    // The listed end is 30 s. An end frame 20 s before it is not believed, one 10 s before it is.
    // The limit lies somewhere between the two; these cases do not pin it down further.
    for (const Case c : {Case{20000, false}, Case{10000, true}}) {
        m_msgs.Clear();
        sim::PlaybackScript playback;
        playback.durationMs = 30000;
        playback.endEarlyMs = c.earlyMs;
        Script(playback);
        const _tagGPSFile file = PbRecord(30);
        const std::string path = m_folder.File("early" + std::to_string(c.earlyMs) + ".bin");
        ASSERT_EQ(MEDIALINK_PBStartDown(m_handle, &file, 0, 0, 0, 0, path.c_str(), 0), 0);
        // Waits for the server to have sent its end frame. Without this the check for no message
        // could pass just because the end frame had not come yet.
        ASSERT_TRUE(Media().WaitFor([](const auto& records) { return !records.empty() && records.back().playEndSent; }));
        if (c.finishes) {
            EXPECT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_FINISHED)) << c.earlyMs;
        } else {
            std::this_thread::sleep_for(300ms); // the end frame is already in; nothing may follow it
            EXPECT_EQ(m_msgs.Count(MEDIALINK_MSG_FINISHED), 0) << c.earlyMs;
        }
        // The download is stopped before the simulator is reset, so the running session does not
        // see its server change beneath it.
        MEDIALINK_PBStopDown(m_handle);
        Media().Reset();
    }
}

TEST_F(PlaybackLoopback, BrokenFramesAreSkippedAndTheDownloadGoesOn)
{
    using Fault = sim::PlaybackScript::Fault;
    for (const Fault fault : {Fault::ShortFrame, Fault::LyingLength, Fault::ShortInfo}) {
        // A finish message left over from the previous fault would satisfy the wait below at once,
        // before the new download had done anything.
        m_msgs.Clear();
        sim::PlaybackScript playback;
        playback.durationMs = 2000;
        playback.fault = fault;
        playback.faultAfterFrames = 5;
        Script(playback);
        const _tagGPSFile file = PbRecord(2);
        const std::string path = m_folder.File("fault" + std::to_string(static_cast<int>(fault)) + ".bin");
        ASSERT_EQ(MEDIALINK_PBStartDown(m_handle, &file, 0, 0, 0, 0, path.c_str(), 0), 0);
        ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_FINISHED)) << static_cast<int>(fault);
        MEDIALINK_PBStopDown(m_handle);
        const auto records = PbParseDownload(ReadFileBytes(path));
        // 2 s at 25 pictures make 50. The full count shows that the broken frame costs no good
        // one: the reader finds the next frame boundary again and the connection is kept in use.
        EXPECT_EQ(PbCount(records, kTagKeyVideo) + PbCount(records, kTagVideo), 50) << static_cast<int>(fault);
        Media().Reset();
    }
}

TEST_F(PlaybackLoopback, AnErrorFrameReportsAndAsksAgain)
{
    sim::PlaybackScript broken;
    broken.durationMs = 2000;
    broken.fault = sim::PlaybackScript::Fault::ErrorFrame;
    broken.faultAfterFrames = 3;
    sim::MediaConnScript first;
    first.playback = broken;
    // Only the first connection gets the broken script. The second one falls back to the default
    // set below, so the download can finish there.
    Media().QueueConnScripts({first});
    sim::PlaybackScript whole;
    whole.durationMs = 2000;
    Script(whole);
    const _tagGPSFile file = PbRecord(2);
    const std::string path = m_folder.File("again.bin");
    ASSERT_EQ(MEDIALINK_PBStartDown(m_handle, &file, 0, 0, 0, 0, path.c_str(), 0), 0);
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_ERROR_FRAME));
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_FINISHED));
    EXPECT_EQ(ConnRecords().size(), 2u);
    // The new attempt starts at the directory again and not straight at the media server, so at
    // least two address requests are seen.
    EXPECT_GE(AddressRequests(), 2);
}

TEST_F(PlaybackLoopback, AReconnectAsksFromTheLastReceivedFrame)
{
    sim::PlaybackScript cut;
    cut.durationMs = 4000;
    // Without audio the fault counter counts pictures alone, so frame 30 is certain to be the 30th
    // picture.
    cut.withAudio = false;
    cut.fault = sim::PlaybackScript::Fault::Close;
    cut.faultAfterFrames = 30;
    sim::MediaConnScript first;
    first.playback = cut;
    Media().QueueConnScripts({first});
    sim::PlaybackScript whole;
    whole.durationMs = 4000;
    whole.withAudio = false;
    Script(whole);
    const _tagGPSFile file = PbRecord(4);
    const std::string path = m_folder.File("resume.bin");
    ASSERT_EQ(MEDIALINK_PBStartDown(m_handle, &file, 0, 0, 0, 0, path.c_str(), 0), 0);
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_DISCONNECT));
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_FINISHED));
    ASSERT_EQ(ConnRecords().size(), 2u);
    // The first picture is at 0 ms, so the 30th is at 29 * 40 = 1160 ms. The second request starts
    // there and not at 0, which would load what is already stored again.
    EXPECT_EQ(ConnRequest(1).iStartOffsetMs, 29 * 40) << "the 30th picture was the last received";
}

// The server sends the first 11 s at once (more than the 10 s a dry decoder
// waits for) and the rest only after a seek. Pictures come every 40 ms, a key
// picture every second.
TEST_F(PlaybackLoopback, PlaysWithPauseSeekAndEnd)
{
    sim::PlaybackScript playback;
    playback.durationMs = 14000;
    playback.holdAtMs = 11000;
    Script(playback);
    PbCountingTarget target;
    const _tagGPSFile file = PbRecord(14);
    EXPECT_EQ(MEDIALINK_PBSetPlayTime(m_handle, 1000), 1) << "nothing known of the file yet";
    ASSERT_EQ(MEDIALINK_PBStartPlayback(m_handle, &file, 0, 0, 0, 0, &target, 0), 0);
    // The handle is the session object itself. The test looks into its buffer and decoder
    // directly, because the stages of a seek can't be told apart by the shown pictures.
    auto* session = static_cast<CPlayback*>(m_handle);
    ASSERT_TRUE(Eventually([&] { return target.Presents() >= 5; }));

    // Pause: once it returned no picture is shown, while the first 11 s arrive.
    ASSERT_EQ(MEDIALINK_PBPause(m_handle, 1), 0);
    // Taken after the pause call has returned, so a picture shown while it was being carried out
    // is still counted in.
    const int paused = target.Presents();
    // The position 10.9 s is just below the 11 s at which the server holds back, so being in range
    // means that nearly everything it will send for now is stored.
    ASSERT_TRUE(Eventually([&] { return session->Buffer().InRange(kPbBaseUs + 10900000) != 0; }));
    EXPECT_EQ(target.Presents(), paused);

    // Seek back inside what arrived, still paused: no control frame; the
    // decoder gets the frames from the key picture at 0 at once (a step), and
    // the position is the seek's until a picture of it is shown.
    ASSERT_EQ(MEDIALINK_PBSetPlayTime(m_handle, 500), 0);
    uint32_t waiting = 0;
    EXPECT_TRUE(Eventually([&] { return session->DecoderFramesWaiting(waiting) && waiting > 0; }))
        << "a paused session fed nothing after the seek";
    int ms = -1;
    EXPECT_EQ(MEDIALINK_PBGetPlayTime(m_handle, &ms), 0);
    EXPECT_EQ(ms, 500);
    EXPECT_EQ(target.Presents(), paused);
    ASSERT_EQ(MEDIALINK_PBPause(m_handle, 0), 0);
    ASSERT_TRUE(Eventually([&] { return target.Presents() > paused; }));
    // Pictures are numbered from 0, so the old count is the index of the first picture shown
    // afterwards.
    EXPECT_EQ(target.Stamp(paused), kPbBaseUs) << "the first picture after the seek: the key picture before 500 ms";
    ASSERT_TRUE(Eventually([&] {
        MEDIALINK_PBGetPlayTime(m_handle, &ms);
        return ms >= 0 && ms < 1000;
    })) << ms;
    // The seek was served from the stored frames, so the server has heard nothing of it.
    EXPECT_TRUE(ConnRecords().at(0).playSeeks.empty());

    // Seek past what arrived, paused again: command 2 with the new start. The
    // position stays the seek's, also once its frames are in, until a picture
    // of them is shown.
    ASSERT_EQ(MEDIALINK_PBPause(m_handle, 1), 0);
    ASSERT_EQ(MEDIALINK_PBSetPlayTime(m_handle, 13000), 0);
    EXPECT_EQ(MEDIALINK_PBGetPlayTime(m_handle, &ms), 0);
    EXPECT_EQ(ms, 13000) << "the start offset while the seek is pending";
    ASSERT_TRUE(Media().WaitFor([](const auto& records) { return !records.empty() && !records.back().playSeeks.empty(); }));
    EXPECT_EQ(ConnRecords().at(0).playSeeks.front(), 13000u);
    const auto controls = ClientFrames(0, kMediaFramePlayCtrl);
    // Two seeks were made but one control frame was sent, the one for the position that was not
    // stored. Its payload is two 32-bit words, the command and the new start in milliseconds.
    ASSERT_EQ(controls.size(), 1u);
    ASSERT_EQ(controls[0].payload.size(), 8u);
    uint32_t words[2] = {};
    std::memcpy(words, controls[0].payload.data(), 8);
    EXPECT_EQ(words[0], 2u);
    EXPECT_EQ(words[1], 13000u);
    // The wait makes sure that the next position check runs with the new frames already stored;
    // otherwise it would only repeat the check for the pending seek.
    ASSERT_TRUE(Eventually([&] { return session->Buffer().InRange(kPbBaseUs + 13000000) != 0; }));
    EXPECT_EQ(MEDIALINK_PBGetPlayTime(m_handle, &ms), 0);
    EXPECT_EQ(ms, 13000) << "the decoder shows nothing new yet";
    const int beforeEnd = target.Presents();
    ASSERT_EQ(MEDIALINK_PBPause(m_handle, 0), 0);
    ASSERT_TRUE(Eventually([&] { return target.Presents() > beforeEnd; }));
    // With a key picture every second, 13000 ms is a key picture itself. The first one shown is
    // therefore exactly the target and not one before it.
    EXPECT_EQ(target.Stamp(beforeEnd), kPbBaseUs + 13000000);

    // The end: -12 when the file ends, -16 once the last picture was shown.
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_FINISHED));
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_PLAYBACK_SHOWN));
    EXPECT_EQ(MEDIALINK_PBStopPlayback(m_handle), 0);
    EXPECT_EQ(MEDIALINK_PBStopPlayback(m_handle), 1);
}

// A seek past what arrived leaves the decoder empty until the server's frames
// of the new position come: that wait is not a dry decoder. The rest of the
// recording (3 s) is shorter than the buffering threshold and its end frame
// comes long before the listed end, so a player that took the wait for dry
// would keep its first pictures of the seek for good.
TEST_F(PlaybackLoopback, ASeekPastWhatArrivedPlaysOnThoughLessThanTheThresholdFollows)
{
    sim::PlaybackScript playback;
    playback.durationMs = 16000;
    playback.holdAtMs = 11000;
    Script(playback);
    PbCountingTarget target;
    // The listed length is 60 s but the stream ends at 16 s. An end frame 44 s early is not taken
    // as the end, so the player can't use it as a reason to show its last frames.
    const _tagGPSFile file = PbRecord(60);
    ASSERT_EQ(MEDIALINK_PBStartPlayback(m_handle, &file, 0, 0, 0, 0, &target, 0), 0);
    auto* session = static_cast<CPlayback*>(m_handle);
    ASSERT_TRUE(Eventually([&] { return target.Presents() >= 5; }));
    ASSERT_TRUE(Eventually([&] { return session->Buffer().InRange(kPbBaseUs + 10900000) != 0; }));

    const int beforeSeek = target.Presents();
    // The stream is held at 11 s, so nothing at 13 s can be stored and the session has to ask the
    // server.
    ASSERT_EQ(MEDIALINK_PBSetPlayTime(m_handle, 13000), 0);
    // 3 s at 25 pictures a second follow the seek: far more than one feed of 10 frames.
    int ms = -1;
    // 15000 ms is 2 s behind the seek, or about 50 pictures. Reaching it needs several feeds of
    // the decoder, so showing the first few frames and then stalling is not enough.
    EXPECT_TRUE(Eventually([&] { return MEDIALINK_PBGetPlayTime(m_handle, &ms) == 0 && ms >= 15000; }))
        << "the position stayed at " << ms << " ms after " << target.Presents() - beforeSeek << " pictures";
}

namespace {

// A tick clock of real time that notes, whenever a pool thread reads it, the
// restart mode the watched session has at that moment.
std::atomic<CIOBase*> g_modeWatched{nullptr};
std::atomic<bool> g_modeChanged{false};

uint32_t ModeWatchTicks()
{
    // The pointer is read once into a local, so the test and the call use the same value even if
    // the test thread clears it meanwhile. Without a watched session the function just gives the
    // time.
    if (CIOBase* session = g_modeWatched.load(); session != nullptr && session->RestartMode() != 1)
        g_modeChanged = true;
    // Cutting the milliseconds to 32 bits makes the value wrap after about 49.7 days, so ticks are
    // to be compared by their difference.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

} // namespace

// The end of a playback closes its connection (sending the goodbye, which
// reads the clock) without changing the restart mode that pool threads read.
TEST_F(PlaybackLoopback, TheRestartModeStaysWhileThePlaybackEnds)
{
    sim::PlaybackScript playback;
    playback.durationMs = 1000;
    Script(playback);
    PbCountingTarget target;
    const _tagGPSFile file = PbRecord(1);
    g_modeChanged = false;
    g_modeWatched = static_cast<CIOBase*>(m_handle);
    // The session to watch is set before the clock is exchanged and the playback started after
    // both, so reads of the clock are watched from the start on.
    platform::SetTickSource(&ModeWatchTicks);
    ASSERT_EQ(MEDIALINK_PBStartPlayback(m_handle, &file, 0, 0, 0, 0, &target, 0), 0);
    // Both results are kept and checked only after the clock is restored. An ASSERT here would
    // leave the test early, and the clock would go on looking at a session that TearDown closes.
    const bool shown = m_msgs.WaitFor(MEDIALINK_MSG_PLAYBACK_SHOWN);
    const bool goodbye = Media().WaitFor([](const auto& records) { return !records.empty() && records[0].goodbyes > 0; });
    platform::SetTickSource(nullptr);
    g_modeWatched = nullptr;
    ASSERT_TRUE(shown);
    EXPECT_TRUE(goodbye);
    EXPECT_FALSE(g_modeChanged.load());
    EXPECT_EQ(MEDIALINK_PBStopPlayback(m_handle), 0);
}

// A start the library refuses (its pools are down; the decoder front stays
// up) keeps nothing open: the same handle starts afterwards. A download whose
// head cannot be written is refused and keeps nothing open either.
TEST(PlaybackStart, ARefusedStartLeavesTheHandleUsable)
{
    TempFolder folder;
    ASSERT_EQ(MEDIALINK_Initialize(0, 128, 2000, 2), 0);
    MEDIALINK_UnInitialize();
    MEDIALINK_HANDLE handle = nullptr;
    ASSERT_EQ(MEDIALINK_PBOpenPlayBack(&handle), 0);
    auto* session = static_cast<CPlayback*>(handle);
    PbCountingTarget target;
    const _tagGPSFile file = PbRecord(2);
    EXPECT_EQ(MEDIALINK_PBStartPlayback(handle, &file, 0, 0, 0, 0, &target, 0), 1);
    // The start fails after some of its work may be done, so both the decoder and the buffer are
    // checked: either one left behind would block the next start.
    EXPECT_FALSE(session->HasDecoder());
    EXPECT_FALSE(session->Buffer().IsOpen());
    const std::string path = folder.File("down.bin");
    EXPECT_EQ(MEDIALINK_PBStartDown(handle, &file, 0, 0, 2000, 0, path.c_str(), 0), 1);
    EXPECT_FALSE(session->Buffer().IsOpen()) << "the caller's file is not held open";

    ASSERT_TRUE(std::filesystem::exists("/dev/full"));
    // On Linux /dev/full can be opened but refuses each write for lack of space. The open thus
    // succeeds and the head is what fails, a path that an unwritable file name would not reach.
    EXPECT_EQ(MEDIALINK_PBStartDown(handle, &file, 0, 0, 2000, 0, "/dev/full", 0), 1) << "the head was not written";
    EXPECT_FALSE(session->Buffer().IsOpen());

    sim::PlatformSim sim;
    ASSERT_TRUE(sim.Start());
    ASSERT_EQ(MEDIALINK_Initialize(0, 128, 2000, 2), 0);
    MEDIALINK_SetDirSvr("127.0.0.1", sim.DirectoryPort());
    MsgLog msgs;
    MEDIALINK_PBSetPlayMsgCallBack(handle, &msgs, &MsgLog::Callback);
    // The same handle and the same path as in the refused start. It works only if the refusal has
    // left neither the session marked as running nor its buffer open.
    ASSERT_EQ(MEDIALINK_PBStartDown(handle, &file, 0, 0, 2000, 0, path.c_str(), 0), 0);
    EXPECT_TRUE(msgs.WaitFor(MEDIALINK_MSG_FINISHED));
    EXPECT_EQ(MEDIALINK_PBStopDown(handle), 0);
    // The download has to be stopped before the handle is used for a playback, as a session runs
    // one of the two at a time.
    ASSERT_EQ(MEDIALINK_PBStartPlayback(handle, &file, 0, 0, 0, 0, &target, 0), 0);
    EXPECT_TRUE(Eventually([&] { return target.Presents() > 0; }));
    EXPECT_EQ(MEDIALINK_PBClosePlayback(handle), 0);
    MEDIALINK_UnInitialize();
    sim.Stop();
}

namespace {

// What the position callback was given.
struct PbPositions {
    std::mutex mutex;
    std::vector<_tagPlayGpsInfo> infos;
    std::vector<std::string> texts;
    // The callbacks are plain functions, so the object they fill comes in through the user
    // pointer. The information is copied under the lock, as the test reads it from its own thread.
    static void OnInfo(const void* info, int, uint32_t, void* user)
    {
        auto* self = static_cast<PbPositions*>(user);
        std::lock_guard<std::mutex> guard(self->mutex);
        self->infos.push_back(*static_cast<const _tagPlayGpsInfo*>(info));
    }
    static void OnText(const void* text, int length, uint32_t, void* user)
    {
        auto* self = static_cast<PbPositions*>(user);
        std::lock_guard<std::mutex> guard(self->mutex);
        // The text is built from its length, since raw position bytes can contain zeros and need
        // no closing one.
        self->texts.emplace_back(static_cast<const char*>(text), static_cast<size_t>(length));
    }
    // Adds up both lists. A test registers one of the two callbacks, so the other list stays empty
    // and the sum is the count of the kind it waits for.
    size_t Count()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return infos.size() + texts.size();
    }
};

} // namespace

TEST_F(PlaybackLoopback, PositionsInTheStreamReachThePositionCallback)
{
    sim::PlaybackScript playback;
    playback.durationMs = 3000;
    playback.infoWord52 = 18;
    playback.positionsEveryMs = 1000;
    Script(playback);
    PbCountingTarget target;

    // A record of location 1: the position text is decoded.
    PbPositions positions;
    MEDIALINK_PBSetGPSInfoCallBack(m_handle, &positions, &PbPositions::OnInfo);
    const _tagGPSFile file = PbRecord(3);
    ASSERT_EQ(MEDIALINK_PBStartPlayback(m_handle, &file, 0, 0, 0, 0, &target, 0), 0);
    // Two are needed, because the second position is compared with the first below.
    ASSERT_TRUE(Eventually([&] { return positions.Count() >= 2; }));
    {
        // The block gives the lock back before StopPlayback is called. A callback that is just
        // waiting for it could otherwise hold up the thread that the stop may have to wait for.
        std::lock_guard<std::mutex> guard(positions.mutex);
        const _tagPlayGpsInfo& first = positions.infos[0];
        EXPECT_EQ(first.iValid, 1);
        EXPECT_EQ(first.iValue4, 5);
        EXPECT_EQ(first.usValue10, 300);
        EXPECT_EQ(first.usDirection, 90) << "9000 is read as hundredths";
        EXPECT_NEAR(first.dLatitude, 22.0 + 32.0 / 60, 1e-6);
        EXPECT_NEAR(first.dLongitude, 113.0 + 56.0 / 60, 1e-6);
        EXPECT_NEAR(positions.infos[1].dLatitude - first.dLatitude, 0.0001, 1e-6) << "the second position";
    }
    EXPECT_EQ(MEDIALINK_PBStopPlayback(m_handle), 0);

    // A record of location 2: the raw text behind its 4-byte lead.
    PbPositions raw;
    MEDIALINK_PBSetGPSInfoCallBack(m_handle, &raw, &PbPositions::OnText);
    _tagGPSFile second = PbRecord(3);
    second.iLocation = 2;
    ASSERT_EQ(MEDIALINK_PBStartPlayback(m_handle, &second, 0, 0, 0, 0, &target, 0), 0);
    ASSERT_TRUE(Eventually([&] { return raw.Count() >= 1; }));
    {
        std::lock_guard<std::mutex> guard(raw.mutex);
        // The message of 28 bytes less its 4-byte lead leaves 24. Index 0 is then byte 4 of the
        // message, the valid letter, and index 19 is byte 23, the east or west letter.
        ASSERT_EQ(raw.texts[0].size(), 24u);
        EXPECT_EQ(raw.texts[0][0], 'A');
        EXPECT_EQ(raw.texts[0][19], 'E');
    }
}

TEST_F(PlaybackLoopback, TheServersKeepAliveIsAnsweredOnlyFiveSecondsAfterTheLastSend)
{
    // The session's clock now moves only when the test says so, while the server's keep-alives go
    // on in real time. The object is made before the start, so the request is stamped with this
    // clock.
    platform::ScopedManualTicks ticks(1000);
    sim::MediaConnScript script;
    script.keepAliveEvery = 50ms;
    script.playback.durationMs = 400;
    Media().SetDefaultConnScript(script);
    const _tagGPSFile file = PbRecord(1);
    const std::string path = m_folder.File("alive.bin");
    ASSERT_EQ(MEDIALINK_PBStartDown(m_handle, &file, 0, 0, 0, 0, path.c_str(), 0), 0);
    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_FINISHED));
    std::this_thread::sleep_for(300ms); // several keep-alives of the server arrive
    ticks.Advance(4999);
    // Real time has to pass here: an answer is sent when a keep-alive comes in, and at 50 ms apart
    // several do. With only 4999 ms on the session's clock none of them may be answered.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(ConnRecords().at(0).keepAlives, 0) << "4999 ms after the request";
    // The one missing millisecond makes 5000, and the next keep-alive from the server is answered.
    ticks.Advance(1);
    ASSERT_TRUE(Media().WaitFor([](const auto& records) { return !records.empty() && records[0].keepAlives >= 1; }));
    // The clock stands still again, now at the moment of that answer. The keep-alives that arrive
    // during the sleep find 0 ms passed since the last send, so the count stays at one.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(ConnRecords().at(0).keepAlives, 1) << "once, until another 5 s pass";
}
