// Live video over RTSP against the simulator's media server: the exchange,
// the frames and their copies, the RTCP answer, TEARDOWN, H.265, a lost
// fragment and the stream-type setting.
#include "libmedialink/medialink_config.h"
#include "libmedialink/tests/realplay_fixture.h"
#include "testsupport/media_units.h"

#include <filesystem>
#include <fstream>

using namespace realplay_test;

namespace {

// One extended-callback copy.
void RealCopyCallback(const char* data, int length, uint32_t tag, uint32_t s1, uint32_t s2, void* user)
{
    RealFrameLog::Callback(data, length, tag, s1, s2, user);
}

// Copies the four bytes in host order, which gives the little-endian value on a little-endian
// machine: 03 00 00 00 reads as 3. memcpy copes with unaligned offsets. There is no bounds check,
// so callers first assert that at + 4 fits.
uint32_t RealLe32(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// The settings file beside the library for one test, removed afterwards.
class RealPlaySettingsFile {
public:
    explicit RealPlaySettingsFile(const std::string& text) : m_path(MediaLinkConfigPath())
    {
        // The temporary stream is closed at the end of this statement, so the text is on file
        // before the test opens its session.
        std::ofstream(m_path) << text;
    }
    ~RealPlaySettingsFile()
    {
        // The error_code overload does not throw on a file system error, which matters in a
        // destructor.
        std::error_code ec;
        std::filesystem::remove(m_path, ec);
    }
    // A copy would share the path, and the first of the two to be destroyed would remove the file
    // under the other.
    RealPlaySettingsFile(const RealPlaySettingsFile&) = delete;
    RealPlaySettingsFile& operator=(const RealPlaySettingsFile&) = delete;

private:
    std::string m_path;
};

} // namespace

class RealPlayLoopback : public RealPlayFixture {};

TEST_F(RealPlayLoopback, ExchangeFramesCopiesRtcpAnswerAndTeardown)
{
    RealFrameLog copies;
    Open("dev1", 0, 1);
    // Registered before the start, so both logs begin with the same frame and can be compared by
    // position further down.
    ASSERT_EQ(MEDIALINK_SetRealDataCallBackEx(m_handle, &copies, &RealCopyCallback), 0);
    ASSERT_EQ(MEDIALINK_StartRealPlay(m_handle, nullptr, 0), 0);
    // The second start is refused with 1 and must leave the running session alone, since the waits
    // below depend on it.
    EXPECT_EQ(MEDIALINK_StartRealPlay(m_handle, nullptr, 0), 1) << "already running";

    ASSERT_TRUE(m_msgs.WaitFor(MEDIALINK_MSG_RUNNING));
    ASSERT_TRUE(m_frames.WaitFor(kVideo, 5));
    // The record is copied once below and its first RTCP answer is read, so that answer must have
    // arrived before the snapshot.
    ASSERT_TRUE(WaitRtsp(0, [](const sim::MediaConnRecord& r) { return !r.rtcpFromClient.empty(); }));

    // The exchange, in order, with CSeq 1..5.
    const sim::MediaConnRecord record = RtspConnections().at(0);
    // The arguments of Open show up as the part dev1,0,1: device, channel, stream type.
    EXPECT_EQ(record.pathText, "media-test-session,3,dev1,0,1,0,0");
    // Fatal, because the loop and the references below index requests 0 to 4.
    ASSERT_GE(record.requests.size(), 5u);
    const char* methods[] = {"OPTIONS", "DESCRIBE", "SETUP", "SETUP", "PLAY"};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(record.requests[i].method, methods[i]);
        EXPECT_EQ(record.requests[i].cseq, i + 1);
        EXPECT_EQ(record.requests[i].Header("User-Agent"), "Vantrelo (6.1.0.1 2012-06-14)");
    }
    // Audio is set up before video. Both references point into the local copy of the record, so
    // they stay valid to the end of the test, where the video session id is compared with the one
    // in TEARDOWN.
    const sim::RtspRequestRecord& audioSetup = record.requests[2];
    const sim::RtspRequestRecord& videoSetup = record.requests[3];
    EXPECT_EQ(audioSetup.Header("Session"), "") << "the first SETUP knows no session yet";
    EXPECT_EQ(audioSetup.Header("Transport"), "RTP/AVP/TCP;unicast;interleaved=0-1");
    EXPECT_FALSE(videoSetup.Header("Session").empty());
    EXPECT_EQ(videoSetup.Header("Transport"), "RTP/AVP/TCP;unicast;interleaved=2-3");
    EXPECT_EQ(record.requests[4].Header("Session"), videoSetup.Header("Session"));
    EXPECT_EQ(record.requests[4].Header("Range"), "npt=0.000-");
    EXPECT_EQ(audioSetup.uri, record.requests[0].uri + "/");

    // The answer to a sender report: 32 bytes, header 0x81 200 length 24, the report's bytes 4..27.
    const std::vector<uint8_t>& answer = record.rtcpFromClient.front();
    ASSERT_EQ(answer.size(), 32u);
    const std::vector<uint8_t> head(answer.begin(), answer.begin() + 12);
    // The first four bytes are RTSP's interleaved prefix: '$', channel 3 and length 28, and 4 + 28
    // gives the 32 bytes checked above. Channel 3 is the second of the pair 2-3 that the video
    // SETUP asked for, the one that carries RTCP.
    EXPECT_EQ(head, (std::vector<uint8_t>{'$', 3, 0, 28, 0x81, 200, 0, 24, 0x53, 0x49, 0x4D, 0x56}))
        << "the report's SSRC follows the header";

    // Message 0 once PLAY was answered; the codec notice, then a key frame
    // (starting with its SPS), then other pictures.
    const std::vector<RealFrame> frames = m_frames.All();
    EXPECT_EQ(m_msgs.All().front(), MEDIALINK_MSG_RUNNING);
    // The list size stands for "not found". The loop ends as soon as the value changes, so it
    // keeps the first video frame of either tag.
    size_t firstVideo = frames.size();
    for (size_t i = 0; i < frames.size() && firstVideo == frames.size(); ++i)
        if (frames[i].IsVideo())
            firstVideo = i;
    // Passing this also proves that the list is not empty, which the access to frames[0] below
    // needs.
    ASSERT_LT(firstVideo, frames.size());
    EXPECT_EQ(frames[0].tag, kCodecNotice);
    EXPECT_EQ(frames[firstVideo].tag, kKeyVideo);
    ASSERT_GT(frames[firstVideo].data.size(), 5u);
    // Four bytes of start code, then the NAL header: 0x67 & 0x1F = 7, the H.264 type of an SPS.
    EXPECT_EQ(std::vector<uint8_t>(frames[firstVideo].data.begin(), frames[firstVideo].data.begin() + 5),
              (std::vector<uint8_t>{0, 0, 0, 1, 0x67}));

    // After the first picture, audio never carries stamps ahead of the last video frame.
    uint64_t lastVideo = 0;
    // Becomes true only at a video frame that is not a key frame, so audio that arrives between
    // the first key frame and the next picture is left out of the check.
    bool seenPicture = false;
    for (const RealFrame& frame : frames) {
        if (frame.IsVideo()) {
            lastVideo = frame.Stamp();
            seenPicture = seenPicture || frame.tag == kVideo;
        } else if (frame.tag == kAudio && seenPicture) {
            EXPECT_LE(frame.Stamp(), lastVideo);
        }
    }

    // Each copy: the frame behind its head (32 bytes for video, 16 for audio).
    const std::vector<RealFrame> copied = copies.All();
    // Walks the copies separately from the frames. It does not advance on codec notices, because
    // those have no copy. The two snapshots are taken at different moments and may differ in
    // length, so the loop compares only while copies remain.
    size_t c = 0;
    for (const RealFrame& frame : frames) {
        if (frame.tag == kCodecNotice || c >= copied.size())
            continue;
        const RealFrame& copy = copied[c++];
        ASSERT_EQ(copy.tag, frame.tag);
        // Both heads start with the tag and the payload length. Video then has its stamps at 16
        // and 20 with zero words at 8, 12, 24 and 28; audio has its stamps at 8 and 12. A
        // 1000-byte video frame therefore gives a copy of 1032 bytes.
        const size_t head = frame.IsVideo() ? 32 : 16;
        ASSERT_EQ(copy.data.size(), frame.data.size() + head);
        EXPECT_EQ(RealLe32(copy.data, 0), frame.tag);
        EXPECT_EQ(RealLe32(copy.data, 4), frame.data.size());
        if (frame.IsVideo()) {
            // The OR of the four words is zero only if each of them is zero.
            EXPECT_EQ(RealLe32(copy.data, 8) | RealLe32(copy.data, 12) | RealLe32(copy.data, 24) |
                          RealLe32(copy.data, 28),
                      0u);
            EXPECT_EQ(RealLe32(copy.data, 16), frame.s1);
            EXPECT_EQ(RealLe32(copy.data, 20), frame.s2);
        } else if (frame.tag == kAudio) {
            EXPECT_EQ(RealLe32(copy.data, 8), frame.s1);
            EXPECT_EQ(RealLe32(copy.data, 12), frame.s2);
        }
        EXPECT_TRUE(std::equal(frame.data.begin(), frame.data.end(), copy.data.begin() + static_cast<long>(head)));
    }
    // Without this the comparison loop would also pass with no copies at all.
    EXPECT_GT(c, 5u);

    ASSERT_EQ(MEDIALINK_StopRealPlay(m_handle), 0);
    EXPECT_EQ(MEDIALINK_StopRealPlay(m_handle), 1) << "not running";
    // The server records the request in its own time, so the flag is awaited before the last
    // request is read.
    EXPECT_TRUE(WaitRtsp(0, [](const sim::MediaConnRecord& r) { return r.teardown; }));
    // Taken by value, because RtspConnections returns a temporary and a reference into it would
    // dangle after this statement.
    const sim::RtspRequestRecord teardown = RtspConnections().at(0).requests.back();
    EXPECT_EQ(teardown.method, "TEARDOWN");
    EXPECT_EQ(teardown.Header("Session"), videoSetup.Header("Session"));
}

TEST_F(RealPlayLoopback, H265StreamAfterTheCodecNotice)
{
    sim::MediaChannelSetup setup;
    setup.video = sim::VideoCodec::H265;
    // Device and channel must match those given to Open, and the setup has to be in place before
    // the session starts.
    Media().SetChannelSetup("dev265", 1, setup);
    Open("dev265", 1, 1);
    ASSERT_EQ(MEDIALINK_StartRealPlay(m_handle, nullptr, 0), 0);
    ASSERT_TRUE(m_frames.WaitFor(kVideo, 3));
    const std::vector<RealFrame> frames = m_frames.All();
    ASSERT_EQ(frames[0].tag, kCodecNotice);
    ASSERT_GE(frames[0].data.size(), 8u);
    EXPECT_EQ(RealLe32(frames[0].data, 4), 3u) << "3 at offset 4 announces H.265";
    // Looks for either video tag, so the check below really tests that the first picture is a key
    // frame.
    const auto key = std::find_if(frames.begin(), frames.end(), [](const RealFrame& f) { return f.IsVideo(); });
    ASSERT_NE(key, frames.end());
    EXPECT_EQ(key->tag, kKeyVideo);
    const std::vector<std::vector<uint8_t>> nals = RealNalUnits(key->data);
    // Three parameter sets and at least one further unit, which the indexing below relies on.
    ASSERT_GE(nals.size(), 4u);
    // H.265 keeps the unit type in bits 1 to 6 of the first header byte: 0x40 >> 1 = 32 is the
    // VPS, 0x42 gives 33 for the SPS and 0x44 gives 34 for the PPS.
    EXPECT_EQ((nals[0][0] >> 1) & 0x3F, 32) << "VPS first";
    EXPECT_EQ((nals[1][0] >> 1) & 0x3F, 33);
    EXPECT_EQ((nals[2][0] >> 1) & 0x3F, 34);
}

TEST_F(RealPlayLoopback, LostFragmentMiddleDropsPicturesUntilTheNextKeyFrame)
{
    sim::RtspScript script;
    script.loseFuMiddle = true;
    // Queued before the start, so that the script is waiting when the session connects.
    Media().QueueRtspScripts({script});
    Open("dev1", 0, 1);
    ASSERT_EQ(MEDIALINK_StartRealPlay(m_handle, nullptr, 0), 0);
    // One ordinary picture is enough to wait for, since the key frame before it is then in the log
    // as well.
    ASSERT_TRUE(m_frames.WaitFor(kVideo, 1, 10s));

    // The first picture lost a fragment: the first frames delivered are the
    // stream's second key unit and the picture after it.
    const std::vector<uint8_t> source = media::ReadFileBytes(std::string(TEST_MEDIA_DIR) + "/h264_320x240_50f.h264");
    const std::vector<media::AccessUnit> units = media::SplitAccessUnits(source, false);
    ASSERT_EQ(units.size(), 50u);
    // The clip has 50 pictures with a key picture at index 25. Once unit 0 is damaged, units 1 to
    // 24 have nothing to build on and must be dropped, so delivery begins with unit 25.
    ASSERT_TRUE(units[25].key);
    std::vector<RealFrame> video;
    for (const RealFrame& frame : m_frames.All())
        if (frame.IsVideo())
            video.push_back(frame);
    ASSERT_GE(video.size(), 2u);
    EXPECT_EQ(video[0].tag, kKeyVideo);
    // Compares NAL units and not raw bytes, so the length of start codes and trailing zeros do not
    // matter.
    EXPECT_EQ(RealNalUnits(video[0].data), RealNalUnits(units[25].data));
    EXPECT_EQ(video[1].tag, kVideo);
    EXPECT_EQ(RealNalUnits(video[1].data), RealNalUnits(units[26].data));
}

TEST_F(RealPlayLoopback, SettingsOverrideTheStreamType)
{
    // Written before the session is opened. Open passes stream type 0, so the 1 in the expected
    // path can only come from this file.
    RealPlaySettingsFile settings("[CONFIG]\nRealPlayStreamEnable=1\nRealPlayStreamType=1\n");
    Open("devS", 2, 0);
    ASSERT_EQ(MEDIALINK_StartRealPlay(m_handle, nullptr, 0), 0);
    ASSERT_TRUE(WaitRtsp(0, [](const sim::MediaConnRecord& r) { return !r.pathText.empty(); }));
    EXPECT_EQ(RtspConnections().at(0).pathText, "media-test-session,3,devS,2,1,0,0");
}

TEST_F(RealPlayLoopback, ExportsRefuseBadHandles)
{
    // Both null and the all-ones value must be refused with 1 by these exports, without being used
    // as a session.
    for (MEDIALINK_HANDLE bad : {static_cast<MEDIALINK_HANDLE>(nullptr), reinterpret_cast<MEDIALINK_HANDLE>(-1)}) {
        EXPECT_EQ(MEDIALINK_StartRealPlay(bad, nullptr, 0), 1);
        EXPECT_EQ(MEDIALINK_PtzCtrl(bad, 1, 2, 3), 1);
        EXPECT_EQ(MEDIALINK_CloseRealPlay(bad), 1);
    }
    // From here the handle is valid but was never started, so the calls fail for want of a
    // connection, a view or a running session.
    Open();
    EXPECT_EQ(MEDIALINK_PtzCtrl(m_handle, 1, 2, 3), 1) << "no connection";
    EXPECT_EQ(MEDIALINK_CaptureJPEG(m_handle, "/nonexistent/x.jpg"), 1) << "no view";
    EXPECT_EQ(MEDIALINK_SetDivPlay(m_handle, 0, 0), 1);
    EXPECT_EQ(MEDIALINK_StopRealPlay(m_handle), 1) << "not running";
}
