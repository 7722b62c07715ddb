// A player fed frame by frame, the way the media sessions feed it.
#include "components/libplaycore/player/headless_target.h"
#include "components/libplaycore/playcore.h"
#include "components/libplaycore/tests/video_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

using namespace videotest;

namespace {

// What the decoded-picture callback saw.
struct DecodedLog {
    // Guards the fields below: the player's thread writes them in OnDecoded while the test thread
    // reads them.
    std::mutex mutex;
    std::vector<uint64_t> sums;
    std::vector<uint64_t> stamps;
    int width = 0;
    int height = 0;
    // Starts at -1 so that a 0 found later must have come from the callback.
    int watermark = -1;

    static void OnDecoded(const uint8_t* y, const uint8_t* u, const uint8_t* v, int strideY, int strideUV, int width,
                          int height, uint32_t stamp1, uint32_t stamp2, int watermarkError, void* user)
    {
        // The log reaches this static function as the user pointer given to
        // PLAYCORE_SetDecCallBack.
        auto* self = static_cast<DecodedLog*>(user);
        std::lock_guard lock(self->mutex);
        // The chroma planes have half the width, rounded up: a picture 321 wide needs at least 161
        // bytes per line.
        EXPECT_TRUE(u && v && strideUV >= (width + 1) / 2);
        self->sums.push_back(PlaneChecksum(y, strideY, width, height));
        // Joins the two halves of the stamp, the second one being the high half: stamp1 = 5 and
        // stamp2 = 1 give 0x100000005.
        self->stamps.push_back((static_cast<uint64_t>(stamp2) << 32) | stamp1);
        self->width = width;
        self->height = height;
        self->watermark = watermarkError;
    }
    size_t Count()
    {
        std::lock_guard lock(mutex);
        return sums.size();
    }
    uint64_t LastSum()
    {
        std::lock_guard lock(mutex);
        // Answers 0 before the first picture, so a test can poll this from the start.
        return sums.empty() ? 0 : sums.back();
    }
};

class StreamPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(PLAYCORE_Initialize(), PLAYCORE_OK);
        ASSERT_EQ(PLAYCORE_OpenPlayHandle(&m_player), PLAYCORE_OK);
        // Target and callback are in place before a test opens a stream, so the first picture is
        // seen by both.
        ASSERT_EQ(PLAYCORE_SetPlayWnd(m_player, &m_target), PLAYCORE_OK);
        ASSERT_EQ(PLAYCORE_SetDecCallBack(m_player, &m_log, &DecodedLog::OnDecoded), PLAYCORE_OK);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp failed, and the handle is still null if opening
        // was what failed. Closing here also ends the callbacks before m_log and m_target are
        // destroyed.
        if (m_player) {
            EXPECT_EQ(PLAYCORE_ClosePlayHandle(m_player), PLAYCORE_OK);
        }
    }

    PLAYCORE_HANDLE m_player = nullptr;
    playcore::HeadlessTarget m_target;
    DecodedLog m_log;
};

// Adds the media file name as a parameter, so the same test body runs once for H.264 and once for
// H.265.
class StreamDecodeTest : public StreamPlayerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(StreamDecodeTest, DecodesEveryFrameAsLibavcodecDoes)
{
    const std::vector<AccessUnit> units = MediaUnits(GetParam());
    ASSERT_EQ(units.size(), 50u);
    // The other tests count on this layout too: key frames at 0 and 25 are the points where
    // decoding can start.
    ASSERT_TRUE(units[0].key);
    ASSERT_TRUE(units[25].key);
    const std::vector<uint64_t> reference = ReferenceLumaChecksums(GetParam());
    ASSERT_EQ(reference.size(), 50u);

    // The buffer has to take whatever the decoder has not yet consumed, because the loop below
    // feeds at full speed and treats a refusal as a failure.
    ASSERT_EQ(PLAYCORE_OpenStream(m_player, nullptr, 0, 2 * 1024 * 1024, PLAYCORE_STREAM_REALTIME), PLAYCORE_OK);
    for (size_t i = 0; i < units.size(); ++i)
        ASSERT_EQ(FeedFrame(m_player, units[i], i), PLAYCORE_OK) << i;
    // The decoded callback for a picture comes before its present, so after 50 presents the log is
    // complete and needs no wait of its own.
    ASSERT_TRUE(m_target.WaitPresents(50, 30000));

    // Held to the end of the test. That works because no picture is left to decode; otherwise the
    // player's thread would block in OnDecoded.
    std::lock_guard lock(m_log.mutex);
    // Comparing the whole lists checks number, order and content of the pictures at once.
    EXPECT_EQ(m_log.sums, reference);
    ASSERT_EQ(m_log.stamps.size(), 50u);
    for (size_t i = 0; i < 50; ++i)
        EXPECT_EQ(m_log.stamps[i], FrameStamp(i));
    EXPECT_EQ(m_log.width, 320);
    EXPECT_EQ(m_log.height, 240);
    EXPECT_EQ(m_log.watermark, 0);

    const auto last = m_target.Last();
    EXPECT_EQ(last.width, 320);
    EXPECT_EQ(last.height, 240);
    EXPECT_EQ(last.stamp, FrameStamp(49));
    // The picture handed to the target is packed, so its stride is the width of 320.
    EXPECT_EQ(PlaneChecksum(last.y.data(), 320, 320, 240), reference[49]);
    EXPECT_EQ(m_target.Presents(), 50);

    // The odd start values show that the calls really write their results; a variable left at 99
    // fails the checks for 0.
    uint32_t waiting = 99;
    uint32_t remain = 99;
    uint64_t stamp = 0;
    EXPECT_EQ(PLAYCORE_GetVideoFrameNum(m_player, &waiting), PLAYCORE_OK);
    EXPECT_EQ(waiting, 0u);
    EXPECT_EQ(PLAYCORE_GetSourceBufferRemain(m_player, &remain), PLAYCORE_OK);
    EXPECT_EQ(remain, 0u);
    EXPECT_EQ(PLAYCORE_GetPlayStamp(m_player, &stamp), PLAYCORE_OK);
    // With the buffer drained, the play stamp is that of the last picture shown.
    EXPECT_EQ(stamp, FrameStamp(49));
}

INSTANTIATE_TEST_SUITE_P(Codecs, StreamDecodeTest,
                         ::testing::Values("h264_320x240_50f.h264", "h265_320x240_50f.h265"));

TEST_F(StreamPlayerTest, FluencyAndPacedModesShowEveryFrameInOrder)
{
    const std::vector<AccessUnit> units = MediaUnits("h264_320x240_50f.h264");
    const std::vector<uint64_t> reference = ReferenceLumaChecksums("h264_320x240_50f.h264");
    ASSERT_EQ(PLAYCORE_SetDelayTime(m_player, 200, 1000), PLAYCORE_OK);
    ASSERT_EQ(PLAYCORE_OpenStream(m_player, nullptr, 0, 2 * 1024 * 1024, PLAYCORE_STREAM_FLUENCY), PLAYCORE_OK);
    for (size_t i = 0; i < units.size(); ++i)
        ASSERT_EQ(FeedFrame(m_player, units[i], i), PLAYCORE_OK);
    ASSERT_TRUE(m_target.WaitPresents(50, 30000));
    {
        // The lock must be released before the second stream is fed. OnDecoded takes the same
        // mutex, so holding it would stall the player until the wait below ran out.
        std::lock_guard lock(m_log.mutex);
        EXPECT_EQ(m_log.sums, reference);
    }

    // Paced by the stamps (remote playback), four times as fast.
    ASSERT_EQ(PLAYCORE_SetPlayRate(m_player, 4), PLAYCORE_OK);
    // Opens a second stream on the same handle without closing the first. Log and target keep
    // counting, so the wait is for 100 presents and the second run starts at entry 50 of the log.
    ASSERT_EQ(PLAYCORE_OpenStream(m_player, nullptr, 0, 2 * 1024 * 1024, 1), PLAYCORE_OK);
    for (size_t i = 0; i < units.size(); ++i)
        ASSERT_EQ(FeedFrame(m_player, units[i], i), PLAYCORE_OK);
    ASSERT_TRUE(m_target.WaitPresents(100, 30000));
    std::lock_guard lock(m_log.mutex);
    ASSERT_EQ(m_log.sums.size(), 100u);
    EXPECT_TRUE(std::equal(reference.begin(), reference.end(), m_log.sums.begin() + 50));
}

TEST_F(StreamPlayerTest, AsksForAKeyFrameUntilOneArrives)
{
    const std::vector<AccessUnit> units = MediaUnits("h264_320x240_50f.h264");
    const std::vector<uint64_t> reference = ReferenceLumaChecksums("h264_320x240_50f.h264");

    EXPECT_EQ(FeedFrame(m_player, units[0], 0), PLAYCORE_ERR_STATE); // no stream open
    EXPECT_EQ(PLAYCORE_ResetStream(m_player), PLAYCORE_ERR_STATE);
    ASSERT_EQ(PLAYCORE_OpenStream(m_player, nullptr, 0, 1 << 20, PLAYCORE_STREAM_REALTIME), PLAYCORE_OK);

    // A fresh stream has nothing the second frame could build on, so it is turned away.
    EXPECT_EQ(FeedFrame(m_player, units[1], 1), PLAYCORE_NEED_KEY_FRAME);
    // Audio is accepted while a key frame is still wanted, and the player goes on wanting one.
    EXPECT_EQ(PLAYCORE_InputFrameData(m_player, "ab", 2, PLAYCORE_FRAME_AUDIO, 0, 0), PLAYCORE_OK);
    EXPECT_EQ(FeedFrame(m_player, units[0], 0), PLAYCORE_OK);
    EXPECT_EQ(FeedFrame(m_player, units[1], 1), PLAYCORE_OK);
    // Waits for the content of picture 1 rather than for a count, since the log goes on growing
    // through the later parts of the test.
    ASSERT_TRUE(WaitUntil([&] { return m_log.LastSum() == reference[1]; }));

    // A reset brings the demand for a key frame back. Frame 2 would have continued the old stream
    // but is refused, and frame 25 restarts the stream in the middle.
    ASSERT_EQ(PLAYCORE_ResetStream(m_player), PLAYCORE_OK);
    EXPECT_EQ(FeedFrame(m_player, units[2], 2), PLAYCORE_NEED_KEY_FRAME);
    EXPECT_EQ(FeedFrame(m_player, units[25], 25), PLAYCORE_OK);
    EXPECT_EQ(FeedFrame(m_player, units[26], 26), PLAYCORE_OK);
    ASSERT_TRUE(WaitUntil([&] { return m_log.LastSum() == reference[26]; }));

    // A "key frame" the decoder cannot start from: the stream is lost.
    ASSERT_EQ(PLAYCORE_ResetStream(m_player), PLAYCORE_OK);
    // The input is judged by its code alone and answered with success. The failure shows only
    // later, when the decoder gets to the frame, so the test has to poll for it.
    EXPECT_EQ(PLAYCORE_InputFrameData(m_player, units[3].data.data(), static_cast<int>(units[3].data.size()),
                                      PLAYCORE_FRAME_KEY, 0, 0),
              PLAYCORE_OK);
    size_t next = 0;
    EXPECT_TRUE(WaitUntil([&] {
        // Cycles through frames 4 to 23 and then starts at 4 again, which stays clear of the key
        // frames 0 and 25. A real key frame would let the decoder recover and hide the loss.
        const size_t index = 4 + next++ % 20;
        return FeedFrame(m_player, units[index], index) == PLAYCORE_NEED_KEY_FRAME;
    }));
    // The stream can be used again after a reset and a proper key frame.
    ASSERT_EQ(PLAYCORE_ResetStream(m_player), PLAYCORE_OK);
    EXPECT_EQ(FeedFrame(m_player, units[0], 0), PLAYCORE_OK);
    EXPECT_TRUE(WaitUntil([&] { return m_log.LastSum() == reference[0]; }));
}

TEST_F(StreamPlayerTest, KeyFramesOnlyShowsTheKeyFrames)
{
    const std::vector<AccessUnit> units = MediaUnits("h265_320x240_50f.h265");
    const std::vector<uint64_t> reference = ReferenceLumaChecksums("h265_320x240_50f.h265");
    ASSERT_EQ(PLAYCORE_OpenStream(m_player, nullptr, 0, 1 << 20, PLAYCORE_STREAM_REALTIME), PLAYCORE_OK);
    ASSERT_EQ(PLAYCORE_SetPlayIFrame(m_player, 1), PLAYCORE_OK);
    // The frames between the key frames are accepted as usual, with no error to the caller; they
    // just never show up as pictures.
    for (size_t i = 0; i < units.size(); ++i)
        ASSERT_EQ(FeedFrame(m_player, units[i], i), PLAYCORE_OK);
    ASSERT_TRUE(m_target.WaitPresents(2, 10000));
    // The second present belongs to frame 25, with 24 more frames behind it. Letting the buffer
    // drain first gives a wrongly decoded one the chance to appear in the log. Starting at 1 keeps
    // a failed call from passing as empty.
    ASSERT_TRUE(WaitUntil([&] {
        uint32_t waiting = 1;
        PLAYCORE_GetVideoFrameNum(m_player, &waiting);
        return waiting == 0;
    }));
    std::lock_guard lock(m_log.mutex);
    EXPECT_EQ(m_log.sums, (std::vector<uint64_t>{reference[0], reference[25]}));
}

TEST_F(StreamPlayerTest, FullBufferRefusesAndReportsWhatItHolds)
{
    const std::vector<AccessUnit> units = MediaUnits("h264_320x240_50f.h264");
    const int keyBytes = static_cast<int>(units[0].data.size());
    // The key frame must also be well above the limit of 100 bytes set further down, or the buffer
    // would never fall from above that limit to below it.
    ASSERT_GT(keyBytes, 1000);
    // The capacity is exactly the size of the first frame, so that frame alone fills the buffer.
    ASSERT_EQ(PLAYCORE_OpenStream(m_player, nullptr, 0, keyBytes, PLAYCORE_STREAM_REALTIME), PLAYCORE_OK);
    // Pausing before the first feed keeps the frame in the buffer; otherwise the player could take
    // it and make room for the next one.
    ASSERT_EQ(PLAYCORE_Pause(m_player, 1), PLAYCORE_OK);

    // A frame larger than the whole buffer still goes into an empty one.
    ASSERT_EQ(FeedFrame(m_player, units[0], 0), PLAYCORE_OK);
    // The buffer already holds keyBytes, so even a small frame no longer fits.
    EXPECT_EQ(FeedFrame(m_player, units[1], 1), PLAYCORE_ERR_FULL);
    EXPECT_EQ(FeedFrame(m_player, units[2], 2), PLAYCORE_NEED_KEY_FRAME); // frame 1 was lost
    uint32_t waiting = 0;
    uint32_t remain = 0;
    ASSERT_EQ(PLAYCORE_GetVideoFrameNum(m_player, &waiting), PLAYCORE_OK);
    ASSERT_EQ(PLAYCORE_GetSourceBufferRemain(m_player, &remain), PLAYCORE_OK);
    // The two refused frames leave no trace: one frame waits, and the bytes held are those of the
    // key frame.
    EXPECT_EQ(waiting, 1u);
    EXPECT_EQ(remain, static_cast<uint32_t>(keyBytes));
    EXPECT_EQ(m_target.Presents(), 0);

    // Filled on the player's thread and read by the test, hence the atomics. The plain handle is
    // set before the callback is registered and not changed afterwards.
    struct Notice {
        std::atomic<int> calls{0};
        std::atomic<uint32_t> remaining{99};
        PLAYCORE_HANDLE player = nullptr;
        std::atomic<bool> rightPlayer{false};
    } notice;
    notice.player = m_player;
    auto onLow = [](PLAYCORE_HANDLE player, uint32_t remaining, void* user) {
        auto* self = static_cast<Notice*>(user);
        self->rightPlayer = player == self->player;
        self->remaining = remaining;
        // Counted last, so that a test which sees calls == 1 also sees the two values stored
        // before it.
        ++self->calls;
    };
    // Registered while still paused. When the pause ends, the single waiting frame is taken, the
    // content drops from keyBytes to 0, below 100, and one notice follows.
    ASSERT_EQ(PLAYCORE_SetSourceBufCallBack(m_player, 100, onLow, &notice), PLAYCORE_OK);
    ASSERT_EQ(PLAYCORE_Pause(m_player, 0), PLAYCORE_OK);
    ASSERT_TRUE(m_target.WaitPresents(1, 10000));
    // The notice is not tied to the present, so it gets a wait of its own.
    ASSERT_TRUE(WaitUntil([&] { return notice.calls == 1; }));
    EXPECT_EQ(notice.remaining, 0u);
    EXPECT_TRUE(notice.rightPlayer);
}

TEST_F(StreamPlayerTest, PauseHoldsPicturesAndOneByOneStepsOne)
{
    const std::vector<AccessUnit> units = MediaUnits("h264_320x240_50f.h264");
    const std::vector<uint64_t> reference = ReferenceLumaChecksums("h264_320x240_50f.h264");
    ASSERT_EQ(PLAYCORE_OpenStream(m_player, nullptr, 0, 1 << 20, PLAYCORE_STREAM_REALTIME), PLAYCORE_OK);
    ASSERT_EQ(PLAYCORE_Pause(m_player, 1), PLAYCORE_OK);
    for (size_t i = 0; i < 10; ++i)
        ASSERT_EQ(FeedFrame(m_player, units[i], i), PLAYCORE_OK);
    uint32_t waiting = 0;
    ASSERT_EQ(PLAYCORE_GetVideoFrameNum(m_player, &waiting), PLAYCORE_OK);
    // Pausing holds back the output but not the input: the frames are still accepted and counted.
    EXPECT_EQ(waiting, 10u);
    // Each step is followed by a wait for its picture, so the two steps cannot run together and
    // each must bring exactly one.
    ASSERT_EQ(PLAYCORE_OneByOne(m_player), PLAYCORE_OK);
    ASSERT_TRUE(m_target.WaitPresents(1, 10000));
    ASSERT_EQ(PLAYCORE_OneByOne(m_player), PLAYCORE_OK);
    ASSERT_TRUE(m_target.WaitPresents(2, 10000));
    // Still paused: nothing more comes until the pause ends.
    ASSERT_EQ(PLAYCORE_Pause(m_player, 1), PLAYCORE_OK);
    EXPECT_EQ(m_target.Presents(), 2);
    // Two steps have shown frames 0 and 1, so the last sum is that of index 1.
    EXPECT_EQ(m_log.LastSum(), reference[1]);
    ASSERT_EQ(PLAYCORE_Pause(m_player, 0), PLAYCORE_OK);
    // The target's count includes the two steps, so the eight frames still held make it 10.
    ASSERT_TRUE(m_target.WaitPresents(10, 10000));
    EXPECT_EQ(m_log.LastSum(), reference[9]);
}

TEST_F(StreamPlayerTest, RawStreamBytesAreCutIntoPictures)
{
    const std::vector<uint8_t> bytes = ReadFileBytes(MediaPath("h264_320x240_50f.h264"));
    const std::vector<uint64_t> reference = ReferenceLumaChecksums("h264_320x240_50f.h264");
    ASSERT_EQ(PLAYCORE_OpenStream(m_player, nullptr, 0, 1 << 20, PLAYCORE_STREAM_REALTIME), PLAYCORE_OK);
    // The pieces ignore where pictures begin, so one picture may be spread over several calls and
    // one call may hold parts of two. The player has to find the borders itself.
    for (size_t at = 0; at < bytes.size(); at += 1000) {
        // The last piece is whatever is left: 2500 bytes would go in as 1000, 1000 and 500.
        const int size = static_cast<int>(std::min<size_t>(1000, bytes.size() - at));
        ASSERT_EQ(PLAYCORE_InputStreamData(m_player, bytes.data() + at, size), PLAYCORE_OK);
    }
    // The last picture waits for the start of a next one that never comes.
    ASSERT_TRUE(m_target.WaitPresents(49, 20000));
    std::lock_guard lock(m_log.mutex);
    // At least 49, because only the last picture is in doubt. Those that did arrive are compared
    // from the first one on.
    ASSERT_GE(m_log.sums.size(), 49u);
    EXPECT_TRUE(std::equal(m_log.sums.begin(), m_log.sums.end(), reference.begin()));
}

TEST_F(StreamPlayerTest, CallbacksGetUserDataPicturesAndDrawing)
{
    const std::vector<AccessUnit> units = MediaUnits("h264_320x240_50f.h264");
    // Collects what the three callbacks report from the player's thread. The mutex covers data and
    // code, which belong together; the counters are atomic and need no lock.
    struct Seen {
        std::mutex mutex;
        std::vector<uint8_t> data;
        uint32_t code = 0;
        std::atomic<int> displays{0};
        std::atomic<int> pictures{0};
        std::atomic<bool> contextNull{false};
        std::atomic<int> sizeOk{0};
        std::atomic<int> closeFromCallback{-1};
        PLAYCORE_HANDLE player = nullptr;
    } seen;
    seen.player = m_player;
    auto onData = [](const uint8_t* data, int length, uint32_t code, void* user) {
        auto* self = static_cast<Seen*>(user);
        std::lock_guard lock(self->mutex);
        // Copies the bytes during the call instead of keeping the pointer for later.
        self->data.assign(data, data + length);
        self->code = code;
    };
    auto onDisplay = [](void* context, int width, int height, long, void* user) {
        auto* self = static_cast<Seen*>(user);
        // The headless target has no drawing context to offer, so the callback gets null here.
        self->contextNull = context == nullptr;
        if (width == 320 && height == 240)
            ++self->sizeOk;
        // Counted after sizeOk, so that once three displays are seen all size checks are in as
        // well.
        ++self->displays;
    };
    auto onPicture = [](const PLAYCORE_PICTURE* picture, void* user) {
        auto* self = static_cast<Seen*>(user);
        if (picture->width == 320 && picture->planes[0])
            ++self->pictures;
        // A player cannot close itself from its own thread.
        self->closeFromCallback = PLAYCORE_ClosePlayHandle(self->player);
    };
    // The callbacks are set before the stream is opened, so the data frame fed first already finds
    // its receiver.
    ASSERT_EQ(PLAYCORE_SetUsrDataBack(m_player, &seen, onData), PLAYCORE_OK);
    ASSERT_EQ(PLAYCORE_SetDisplayCallBack(m_player, &seen, onDisplay), PLAYCORE_OK);
    ASSERT_EQ(PLAYCORE_SetDecCBEx(m_player, &seen, onPicture), PLAYCORE_OK);
    ASSERT_EQ(PLAYCORE_OpenStream(m_player, nullptr, 0, 1 << 20, PLAYCORE_STREAM_REALTIME), PLAYCORE_OK);

    const std::string text = "$GPS,1,2";
    // A data frame needs no key frame before it. It goes to the user data callback and not to the
    // decoder.
    ASSERT_EQ(PLAYCORE_InputFrameData(m_player, text.data(), static_cast<int>(text.size()), PLAYCORE_FRAME_DATA, 0, 0),
              PLAYCORE_OK);
    // Head and other frames are accepted but do not reach onData; if they did, seen.data would
    // hold "x" at the end instead of the text.
    EXPECT_EQ(PLAYCORE_InputFrameData(m_player, "x", 1, PLAYCORE_FRAME_HEAD, 0, 0), PLAYCORE_OK);
    EXPECT_EQ(PLAYCORE_InputFrameData(m_player, "x", 1, PLAYCORE_FRAME_OTHER, 0, 0), PLAYCORE_OK);
    // A code the player does not know is an error of the caller, unlike the two harmless kinds
    // above.
    EXPECT_EQ(PLAYCORE_InputFrameData(m_player, "x", 1, 0x12345, 0, 0), PLAYCORE_ERR_PARAM);
    EXPECT_EQ(PLAYCORE_InputFrameData(m_player, nullptr, 5, PLAYCORE_FRAME_KEY, 0, 0), PLAYCORE_ERR_PARAM);
    for (size_t i = 0; i < 3; ++i)
        ASSERT_EQ(FeedFrame(m_player, units[i], i), PLAYCORE_OK);
    ASSERT_TRUE(m_target.WaitPresents(3, 10000));
    // Drawing is reported separately from the present, so the third display may still be on its
    // way when the wait above ends.
    ASSERT_TRUE(WaitUntil([&] { return seen.displays == 3; }));
    EXPECT_EQ(seen.pictures, 3);
    EXPECT_EQ(seen.sizeOk, 3);
    EXPECT_TRUE(seen.contextNull);
    // The refusal leaves the player open and working: all three pictures came through, and
    // TearDown can still close it.
    EXPECT_EQ(seen.closeFromCallback, PLAYCORE_ERR_STATE);
    std::lock_guard lock(seen.mutex);
    EXPECT_EQ(std::string(seen.data.begin(), seen.data.end()), text);
    EXPECT_EQ(seen.code, PLAYCORE_FRAME_DATA);
}

TEST_F(StreamPlayerTest, ViewSettingsReachTheTarget)
{
    const std::vector<AccessUnit> units = MediaUnits("h264_320x240_50f.h264");
    // The settings are made before a stream exists. They belong to the player and are handed to
    // the target with the picture shown later.
    EXPECT_EQ(PLAYCORE_SetMirrorMode(m_player, PLAYCORE_MIRROR_LEFT_RIGHT | PLAYCORE_ROTATE_90), PLAYCORE_OK);
    EXPECT_EQ(PLAYCORE_SetZoom(m_player, 100, 80, 200), PLAYCORE_OK);
    // The pan is the distance from start to end: 600 - 500 = 100 across and 450 - 500 = -50 down.
    // The second start call, with 0 as its first argument, ends the drag but keeps the distance.
    EXPECT_EQ(PLAYCORE_SetOffsetStart(m_player, 1, 500, 500), PLAYCORE_OK);
    EXPECT_EQ(PLAYCORE_SetOffsetEnd(m_player, 600, 450), PLAYCORE_OK);
    EXPECT_EQ(PLAYCORE_SetOffsetStart(m_player, 0, 0, 0), PLAYCORE_OK);
    EXPECT_EQ(PLAYCORE_SetOffsetEnd(m_player, 900, 900), PLAYCORE_OK); // no pan going on: no effect
    EXPECT_EQ(PLAYCORE_SetColorParams(m_player, 70, 60, 80, 64, 0), PLAYCORE_OK);
    // A value out of range rejects the whole call. The values read back below are still the four
    // from the accepted call.
    EXPECT_EQ(PLAYCORE_SetColorParams(m_player, 129, 60, 80, 64, 0), PLAYCORE_ERR_PARAM);
    EXPECT_EQ(PLAYCORE_SetColorParams(m_player, 64, -1, 80, 64, 0), PLAYCORE_ERR_PARAM);
    int b = 0, c = 0, s = 0, h = 0;
    EXPECT_EQ(PLAYCORE_GetColorParams(m_player, &b, &c, &s, &h), PLAYCORE_OK);
    EXPECT_EQ((std::vector<int>{b, c, s, h}), (std::vector<int>{70, 60, 80, 64}));
    EXPECT_EQ(PLAYCORE_ShowOSDText(m_player, 0, "Cam 1", 10, 20, 0, 0x0000FF), PLAYCORE_OK);
    EXPECT_EQ(PLAYCORE_ShowOSDText(m_player, 3, "60 km/h", 30, 40, 0, 0x00FF00), PLAYCORE_OK);
    EXPECT_EQ(PLAYCORE_ShowOSDText(m_player, 5, "gone", 1, 1, 0, 0), PLAYCORE_OK);
    EXPECT_EQ(PLAYCORE_ShowOSDText(m_player, 5, "", 0, 0, 0, 0), PLAYCORE_OK);
    EXPECT_EQ(PLAYCORE_ShowOSDText(m_player, 8, "no such line", 0, 0, 0, 0), PLAYCORE_ERR_PARAM);
    EXPECT_EQ(PLAYCORE_AdjustedWndRect(m_player), PLAYCORE_OK);
    EXPECT_EQ(PLAYCORE_FlashWnd(m_player), PLAYCORE_OK);
    // One refresh for each of the two calls above, with no picture shown yet.
    EXPECT_EQ(m_target.Refreshes(), 2);

    ASSERT_EQ(PLAYCORE_OpenStream(m_player, nullptr, 0, 1 << 20, PLAYCORE_STREAM_REALTIME), PLAYCORE_OK);
    ASSERT_EQ(FeedFrame(m_player, units[0], 0), PLAYCORE_OK);
    ASSERT_TRUE(m_target.WaitPresents(1, 10000));
    // The target keeps the settings that came with the picture, so they can be checked together
    // with it.
    auto shown = m_target.Last();
    EXPECT_EQ(shown.mirror, PLAYCORE_MIRROR_LEFT_RIGHT | PLAYCORE_ROTATE_90);
    EXPECT_EQ((std::vector<int>{shown.zoomX, shown.zoomY, shown.zoomPercent}), (std::vector<int>{100, 80, 200}));
    EXPECT_EQ(shown.panX, 100);
    EXPECT_EQ(shown.panY, -50);
    EXPECT_EQ((std::vector<int>{shown.brightness, shown.contrast, shown.saturation, shown.hue}),
              (std::vector<int>{70, 60, 80, 64}));
    ASSERT_EQ(shown.osd.size(), 2u);
    EXPECT_EQ(shown.osd[0].text, "Cam 1");
    EXPECT_EQ(shown.osd[0].x, 10);
    EXPECT_EQ(shown.osd[0].y, 20);
    EXPECT_EQ(shown.osd[0].colour, 0x0000FFu);
    EXPECT_EQ(shown.osd[1].text, "60 km/h");

    // Zoom back to the whole picture ends the pan; a target removed gets nothing more.
    EXPECT_EQ(PLAYCORE_SetZoom(m_player, 0, 0, 100), PLAYCORE_OK);
    ASSERT_EQ(FeedFrame(m_player, units[1], 1), PLAYCORE_OK);
    ASSERT_TRUE(m_target.WaitPresents(2, 10000));
    shown = m_target.Last();
    EXPECT_EQ(shown.zoomPercent, 100);
    EXPECT_EQ(shown.panX, 0);
    ASSERT_EQ(PLAYCORE_SetPlayWnd(m_player, nullptr), PLAYCORE_OK);
    ASSERT_EQ(FeedFrame(m_player, units[2], 2), PLAYCORE_OK);
    // Without a target there is no present to wait for, so the log has to tell when the third
    // picture was decoded. Decoding goes on without a target.
    ASSERT_TRUE(WaitUntil([&] { return m_log.Count() == 3; }));
    EXPECT_EQ(m_target.Presents(), 2);
}

// Does without the fixture, because the test itself has to decide when the player is closed.
TEST(PlayerHandleTest, NoCallbackAfterCloseAndClosedHandlesAreRefused)
{
    const std::vector<AccessUnit> units = MediaUnits("h264_320x240_50f.h264");
    struct Guard {
        std::atomic<bool> closed{false};
        std::atomic<int> late{0};
        std::atomic<int> calls{0};
    } guard;
    auto onDecoded = [](const uint8_t*, const uint8_t*, const uint8_t*, int, int, int, int, uint32_t, uint32_t, int,
                        void* user) {
        auto* self = static_cast<Guard*>(user);
        // A call that finds the flag set came after the close had returned.
        if (self->closed)
            ++self->late;
        ++self->calls;
    };
    for (int round = 0; round < 3; ++round) {
        PLAYCORE_HANDLE player = nullptr;
        ASSERT_EQ(PLAYCORE_OpenPlayHandle(&player), PLAYCORE_OK);
        ASSERT_EQ(PLAYCORE_SetDecCallBack(player, &guard, onDecoded), PLAYCORE_OK);
        ASSERT_EQ(PLAYCORE_OpenStream(player, nullptr, 0, 1 << 20, PLAYCORE_STREAM_REALTIME), PLAYCORE_OK);
        for (size_t i = 0; i < units.size(); ++i)
            ASSERT_EQ(FeedFrame(player, units[i], i), PLAYCORE_OK);
        // Close while pictures are still coming.
        const int before = guard.calls;
        // Reads the count and waits for one more callback so that the close lands in the middle of
        // decoding. The result is ignored on purpose: if the last picture was already through, the
        // wait just runs out.
        WaitUntil([&] { return guard.calls > before; }, 5000);
        ASSERT_EQ(PLAYCORE_ClosePlayHandle(player), PLAYCORE_OK);
        // Set as soon as the close returns. A callback still running then would be counted as
        // late, so the close has to wait for it.
        guard.closed = true;
        // The variable still holds the old value. The library must recognise that it no longer
        // stands for a player and answer with an error instead of using it.
        EXPECT_EQ(PLAYCORE_ClosePlayHandle(player), PLAYCORE_ERR_PARAM);
        EXPECT_EQ(FeedFrame(player, units[0], 0), PLAYCORE_ERR_PARAM);
        EXPECT_EQ(PLAYCORE_Pause(player, 1), PLAYCORE_ERR_PARAM);
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // room for a stray callback to show itself
        EXPECT_EQ(guard.late, 0);
        // The guard is shared by the rounds, so the flag must be cleared before the next player
        // starts calling back.
        guard.closed = false;
    }
    EXPECT_EQ(PLAYCORE_ClosePlayHandle(nullptr), PLAYCORE_ERR_PARAM);
    EXPECT_EQ(PLAYCORE_OpenPlayHandle(nullptr), PLAYCORE_ERR_PARAM);
}

} // namespace
