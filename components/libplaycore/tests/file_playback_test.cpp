// Playing a recording on a player: pacing, end, seek, pause and steps.
#include "components/libplaycore/player/headless_target.h"
#include "components/libplaycore/playcore.h"
#include "components/libplaycore/tests/video_test_util.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>

using namespace videotest;

namespace {

// Collects what the player reports through its callbacks, so that a test can wait on a count and
// then compare. The callbacks are static and reach the log through the user pointer, so the log
// must outlive the player's use of it. The mutex guards both vectors, which grow together by one
// entry per decoded picture; the counters are atomic and can be polled without it. Playing again
// resets nothing: two passes of 50 pictures leave 100 entries.
struct Log {
    std::mutex mutex;
    std::vector<uint64_t> sums;
    std::vector<uint64_t> stamps;
    std::atomic<int> ends{0};
    std::atomic<int> data{0};
    PLAYCORE_HANDLE player = nullptr;
    std::atomic<bool> endOfRightPlayer{false};

    // Sums only the luma plane, because the reference checksums cover luma alone. stamp2 is the
    // upper half of the 64-bit stamp; the cast comes before the shift, as shifting a 32-bit value
    // by 32 is undefined.
    static void OnDecoded(const uint8_t* y, const uint8_t*, const uint8_t*, int strideY, int, int width, int height,
                          uint32_t stamp1, uint32_t stamp2, int, void* user)
    {
        auto* self = static_cast<Log*>(user);
        std::lock_guard lock(self->mutex);
        self->sums.push_back(PlaneChecksum(y, strideY, width, height));
        self->stamps.push_back((static_cast<uint64_t>(stamp2) << 32) | stamp1);
    }
    // The flag is stored before the counter goes up, so a test that has seen the new count also
    // sees the flag belonging to it.
    static void OnEnd(PLAYCORE_HANDLE player, void* user)
    {
        auto* self = static_cast<Log*>(user);
        self->endOfRightPlayer = player == self->player;
        ++self->ends;
    }
    static void OnData(const uint8_t*, int, uint32_t, void* user) { ++static_cast<Log*>(user)->data; }

    // Takes the mutex itself, as the two readers below do. A std::mutex cannot be locked twice by
    // one thread, so none of them may be called while the test holds it.
    size_t Count()
    {
        std::lock_guard lock(mutex);
        return sums.size();
    }
    // Gives 0 when there is no picture yet, so tests wait on Count() before they compare.
    uint64_t LastSum()
    {
        std::lock_guard lock(mutex);
        return sums.empty() ? 0 : sums.back();
    }
    uint64_t LastStamp()
    {
        std::lock_guard lock(mutex);
        return stamps.empty() ? 0 : stamps.back();
    }
};

// A recording of the 50 frames of a test stream, with audio and one data frame.
void MakeRecording(const std::string& path, const char* media)
{
    const std::vector<AccessUnit> units = MediaUnits(media);
    PLAYCORE_HANDLE writer = nullptr;
    // The ASSERT macros leave by a plain return, so this function has to return void, and a
    // failure ends only this function, not its caller.
    ASSERT_EQ(PLAYCORE_OpenWriter(&writer, path.c_str()), PLAYCORE_OK);
    const std::vector<uint8_t> audio(320, 0xD5);
    const std::string text = "position";
    for (size_t i = 0; i < units.size(); ++i) {
        const uint64_t stamp = FrameStamp(i);
        ASSERT_EQ(PLAYCORE_WriteFrame(writer, units[i].data.data(), static_cast<int>(units[i].data.size()),
                                      units[i].key ? PLAYCORE_FRAME_KEY : PLAYCORE_FRAME_VIDEO, Low(stamp),
                                      High(stamp), 0, 0),
                  PLAYCORE_OK);
        // The audio frame carries the stamp of its picture, so it adds nothing to the length of
        // the recording.
        ASSERT_EQ(PLAYCORE_WriteFrame(writer, audio.data(), static_cast<int>(audio.size()), PLAYCORE_FRAME_AUDIO,
                                      Low(stamp), High(stamp), 0, 0),
                  PLAYCORE_OK);
        // The data frame follows picture 10 with a stamp of 0. It must neither count as a picture
        // nor disturb the total time, which the first test checks with 50 frames and 1960 ms.
        if (i == 10) {
            ASSERT_EQ(PLAYCORE_WriteFrame(writer, text.data(), static_cast<int>(text.size()), PLAYCORE_FRAME_DATA,
                                          0, 0, 0, 0),
                      PLAYCORE_OK);
        }
    }
    ASSERT_EQ(PLAYCORE_CloseWriter(writer), PLAYCORE_OK);
}

// Each test starts with a fresh recording open on a player that has not been started. The player
// holds the addresses of m_target and m_log, so TearDown closes it before these members are
// destroyed.
class FilePlaybackTest : public ::testing::Test {
protected:
    void SetUp() override { Open("h264_320x240_50f.h264"); }
    void TearDown() override
    {
        if (m_player) {
            EXPECT_EQ(PLAYCORE_ClosePlayHandle(m_player), PLAYCORE_OK);
        }
    }
    void Open(const char* media)
    {
        ASSERT_FALSE(m_folder.Path().empty());
        m_path = m_folder.File("recording.rec");
        MakeRecording(m_path, media);
        m_reference = ReferenceLumaChecksums(media);
        ASSERT_EQ(m_reference.size(), 50u);
        ASSERT_EQ(PLAYCORE_OpenPlayHandle(&m_player), PLAYCORE_OK);
        // Set before the callbacks are registered, since OnEnd compares against it.
        m_log.player = m_player;
        ASSERT_EQ(PLAYCORE_SetPlayWnd(m_player, &m_target), PLAYCORE_OK);
        ASSERT_EQ(PLAYCORE_SetDecCallBack(m_player, &m_log, &Log::OnDecoded), PLAYCORE_OK);
        ASSERT_EQ(PLAYCORE_SetEndCallBack(m_player, &m_log, &Log::OnEnd), PLAYCORE_OK);
        ASSERT_EQ(PLAYCORE_SetUsrDataBack(m_player, &m_log, &Log::OnData), PLAYCORE_OK);
        ASSERT_EQ(PLAYCORE_OpenFile(m_player, m_path.c_str(), 0), PLAYCORE_OK);
    }
    uint32_t PlayTime()
    {
        // A start value that no test expects, so a call that succeeds without writing the time
        // does not pass for 0.
        uint32_t ms = 12345;
        EXPECT_EQ(PLAYCORE_GetPlayTime(m_player, &ms), PLAYCORE_OK);
        return ms;
    }

    TempFolder m_folder;
    std::string m_path;
    std::vector<uint64_t> m_reference;
    PLAYCORE_HANDLE m_player = nullptr;
    playcore::HeadlessTarget m_target;
    Log m_log;
};

TEST_F(FilePlaybackTest, PlaysEveryFrameAndCallsTheEndOnce)
{
    PLAYCORE_FILE_INFO info{};
    ASSERT_EQ(PLAYCORE_GetFileInfo(m_player, &info), PLAYCORE_OK);
    EXPECT_EQ(info.uiFrameCount, 50u);
    // The time runs from the first stamp to the last: 49 steps of 40 ms give 1960, and the last
    // picture adds no duration of its own.
    EXPECT_EQ(info.uiTotalMs, 1960u);
    EXPECT_EQ(info.uiVideoWidth, 320u);
    EXPECT_EQ(info.uiVideoHeight, 240u);
    EXPECT_EQ(PlayTime(), 0u);

    ASSERT_EQ(PLAYCORE_SetPlayRate(m_player, 8), PLAYCORE_OK);
    ASSERT_EQ(PLAYCORE_Play(m_player), PLAYCORE_OK);
    ASSERT_TRUE(WaitUntil([&] { return m_log.ends == 1; }, 30000));
    {
        // The inner block releases the mutex before the second pass, where OnDecoded and Count()
        // need it.
        std::lock_guard lock(m_log.mutex);
        // Comparing whole vectors catches a lost, repeated or reordered picture as well as a
        // wrongly decoded one.
        EXPECT_EQ(m_log.sums, m_reference);
        ASSERT_EQ(m_log.stamps.size(), 50u);
        for (size_t i = 0; i < 50; ++i)
            EXPECT_EQ(m_log.stamps[i], FrameStamp(i));
    }
    EXPECT_TRUE(m_log.endOfRightPlayer);
    EXPECT_EQ(m_log.data, 1);
    EXPECT_EQ(m_target.Presents(), 50);
    // The position stays on the last picture after the end and does not fall back to 0.
    EXPECT_EQ(PlayTime(), 1960u);
    uint64_t stamp = 0;
    EXPECT_EQ(PLAYCORE_GetPlayStamp(m_player, &stamp), PLAYCORE_OK);
    EXPECT_EQ(stamp, FrameStamp(49));

    // Play after the end starts again from the beginning.
    ASSERT_EQ(PLAYCORE_Play(m_player), PLAYCORE_OK);
    ASSERT_TRUE(WaitUntil([&] { return m_log.ends == 2; }, 30000));
    // 50 from each pass, as the log was not cleared in between.
    EXPECT_EQ(m_log.Count(), 100u);
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // room for a second end call to show itself
    EXPECT_EQ(m_log.ends, 2);
}

TEST_F(FilePlaybackTest, H265RecordingPlaysToTheEnd)
{
    ASSERT_EQ(PLAYCORE_ClosePlayHandle(m_player), PLAYCORE_OK);
    // Without this, TearDown would close the old handle a second time if Open failed before it got
    // a new one.
    m_player = nullptr;
    m_log.sums.clear();
    m_log.stamps.clear();
    Open("h265_320x240_50f.h265");
    ASSERT_EQ(PLAYCORE_SetPlayRate(m_player, 16), PLAYCORE_OK);
    ASSERT_EQ(PLAYCORE_Play(m_player), PLAYCORE_OK);
    ASSERT_TRUE(WaitUntil([&] { return m_log.ends == 1; }, 30000));
    // Held until the test body ends, which is before TearDown closes the player.
    std::lock_guard lock(m_log.mutex);
    EXPECT_EQ(m_log.sums, m_reference);
}

TEST_F(FilePlaybackTest, SeekLandsOnTheKeyFrameAtOrBefore)
{
    // Stopped: the position moves, OneByOne shows it.
    ASSERT_EQ(PLAYCORE_SetPlayTime(m_player, 1500), PLAYCORE_OK);
    EXPECT_EQ(PlayTime(), 1000u);
    ASSERT_EQ(PLAYCORE_OneByOne(m_player), PLAYCORE_OK);
    ASSERT_TRUE(WaitUntil([&] { return m_log.Count() == 1; }));
    EXPECT_EQ(m_log.LastSum(), m_reference[25]);
    EXPECT_EQ(m_log.LastStamp(), FrameStamp(25));

    // One millisecond short of the second key frame, so the seek has to go back to picture 0.
    ASSERT_EQ(PLAYCORE_SetPlayTime(m_player, 999), PLAYCORE_OK); // paused: shows the key frame
    ASSERT_TRUE(WaitUntil([&] { return m_log.Count() == 2; }));
    EXPECT_EQ(m_log.LastSum(), m_reference[0]);
    EXPECT_EQ(PlayTime(), 0u);

    // While playing (slowly, so that it is still early in the file): the
    // pictures after the seek run from the key frame to the end.
    ASSERT_EQ(PLAYCORE_SetPlayRate(m_player, -2), PLAYCORE_OK);
    ASSERT_EQ(PLAYCORE_Play(m_player), PLAYCORE_OK);
    // Two pictures were shown while paused, so a count of 4 proves that playback itself has
    // delivered some before the seek.
    ASSERT_TRUE(WaitUntil([&] { return m_log.Count() >= 4; }));
    ASSERT_EQ(PLAYCORE_SetPlayRate(m_player, 8), PLAYCORE_OK);
    ASSERT_EQ(PLAYCORE_SetPlayTime(m_player, 1900), PLAYCORE_OK);
    ASSERT_TRUE(WaitUntil([&] { return m_log.ends == 1; }, 30000));
    std::lock_guard lock(m_log.mutex);
    ASSERT_GT(m_log.stamps.size(), 2u); // the two pictures shown above come first
    // The search skips the two paused pictures because the first of them is picture 25 and would
    // be found at once.
    const auto firstAfter = std::find(m_log.stamps.begin() + 2, m_log.stamps.end(), FrameStamp(25));
    ASSERT_NE(firstAfter, m_log.stamps.end());
    // Before the seek takes effect only pictures 0 to 24 may appear. A later one would mean that
    // playback had already passed the key frame.
    EXPECT_TRUE(std::all_of(m_log.stamps.begin() + 2, firstAfter, [](uint64_t stamp) { return stamp < FrameStamp(25); }));
    std::vector<uint64_t> expected;
    for (size_t i = 25; i < 50; ++i)
        expected.push_back(FrameStamp(i));
    // The rest must be exactly pictures 25 to 49, so nothing from before the seek may turn up
    // late.
    EXPECT_EQ(std::vector<uint64_t>(firstAfter, m_log.stamps.end()), expected);
}

TEST_F(FilePlaybackTest, PauseHoldsAndOneByOneStepsOneFrame)
{
    ASSERT_EQ(PLAYCORE_Play(m_player), PLAYCORE_OK);
    ASSERT_TRUE(WaitUntil([&] { return m_log.Count() >= 3; }));
    ASSERT_EQ(PLAYCORE_Pause(m_player, 1), PLAYCORE_OK);
    // Count and stamp are read under separate locks and belong together only because no picture is
    // expected once Pause has returned.
    const size_t shown = m_log.Count();
    const uint64_t last = m_log.LastStamp();
    ASSERT_EQ(PLAYCORE_OneByOne(m_player), PLAYCORE_OK);
    ASSERT_TRUE(WaitUntil([&] { return m_log.Count() == shown + 1; }));
    // Stamps are in microseconds here: one picture is 40000, which is 40 ms of play time.
    EXPECT_EQ(m_log.LastStamp(), last + 40000);
    ASSERT_EQ(PLAYCORE_OneByOne(m_player), PLAYCORE_OK);
    ASSERT_TRUE(WaitUntil([&] { return m_log.Count() == shown + 2; }));
    EXPECT_EQ(m_log.LastStamp(), last + 80000);
    EXPECT_EQ(PlayTime(), static_cast<uint32_t>((m_log.LastStamp() - FrameStamp(0)) / 1000));
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // paused: nothing more in this time
    EXPECT_EQ(m_log.Count(), shown + 2);

    ASSERT_EQ(PLAYCORE_SetPlayRate(m_player, 4), PLAYCORE_OK);
    ASSERT_EQ(PLAYCORE_Pause(m_player, 0), PLAYCORE_OK);
    ASSERT_TRUE(WaitUntil([&] { return m_log.ends == 1; }, 30000));
    // The stepped pictures belong to the same pass, so resuming neither repeats nor skips one.
    EXPECT_EQ(m_log.Count(), 50u);
    EXPECT_EQ(PLAYCORE_OneByOne(m_player), PLAYCORE_ERR_STATE); // nothing after the end
}

TEST_F(FilePlaybackTest, KeyFrameStepsAndSearch)
{
    // 1 steps forward and 0 back. The first forward step from the start shows picture 0 itself,
    // not picture 25.
    ASSERT_EQ(PLAYCORE_PlayOneIFrame(m_player, 1), PLAYCORE_OK);
    ASSERT_TRUE(WaitUntil([&] { return m_log.Count() == 1; }));
    EXPECT_EQ(m_log.LastSum(), m_reference[0]);
    ASSERT_EQ(PLAYCORE_PlayOneIFrame(m_player, 1), PLAYCORE_OK);
    ASSERT_TRUE(WaitUntil([&] { return m_log.Count() == 2; }));
    EXPECT_EQ(m_log.LastSum(), m_reference[25]);
    EXPECT_EQ(PlayTime(), 1000u);
    // No key frame follows picture 25. The refused step leaves the position there, so the step
    // back lands on picture 0.
    EXPECT_EQ(PLAYCORE_PlayOneIFrame(m_player, 1), PLAYCORE_ERR_PARAM);
    ASSERT_EQ(PLAYCORE_PlayOneIFrame(m_player, 0), PLAYCORE_OK);
    ASSERT_TRUE(WaitUntil([&] { return m_log.Count() == 3; }));
    EXPECT_EQ(m_log.LastSum(), m_reference[0]);

    const std::vector<AccessUnit> units = MediaUnits("h264_320x240_50f.h264");
    PLAYCORE_HANDLE reader = nullptr;
    ASSERT_EQ(PLAYCORE_OpenReader(&reader, m_path.c_str()), PLAYCORE_OK);
    uint32_t keyOffset = 0;
    // The offset comes from the reader, which gives the player's search an independent value to
    // match.
    ASSERT_EQ(PLAYCORE_ReadTimeOffset(reader, 1000, &keyOffset), PLAYCORE_OK);
    ASSERT_EQ(PLAYCORE_CloseReader(reader), PLAYCORE_OK);

    PLAYCORE_FRAME_POS found{};
    // Backwards from 1010, key frames only: picture 25 at 1000 ms. The length is 32 bytes more
    // than the picture's own data.
    ASSERT_EQ(PLAYCORE_SearchFrame(m_player, 1010, -1, 1, &found), PLAYCORE_OK);
    EXPECT_EQ(found.uiOffset, keyOffset);
    EXPECT_EQ(found.uiStamp, 1000u);
    EXPECT_EQ(found.uiLength, 32u + units[25].data.size());
    // Forwards, any picture: number 26 at 1040 ms. An audio frame has the same stamp, so the
    // length shows that the picture was found.
    ASSERT_EQ(PLAYCORE_SearchFrame(m_player, 1010, 1, 0, &found), PLAYCORE_OK);
    EXPECT_EQ(found.uiStamp, 1040u);
    EXPECT_EQ(found.uiLength, 32u + units[26].data.size());
    EXPECT_EQ(PLAYCORE_SearchFrame(m_player, 1010, 1, 1, &found), PLAYCORE_ERR_PARAM);
}

TEST_F(FilePlaybackTest, RefusesWhatDoesNotFit)
{
    // 17 is just outside the range, while -16 is still accepted.
    EXPECT_EQ(PLAYCORE_SetPlayRate(m_player, 17), PLAYCORE_ERR_PARAM);
    EXPECT_EQ(PLAYCORE_SetPlayRate(m_player, -16), PLAYCORE_OK);
    EXPECT_EQ(PLAYCORE_OpenStream(m_player, nullptr, 0, 1 << 20, PLAYCORE_STREAM_REALTIME), PLAYCORE_ERR_STATE);
    EXPECT_EQ(PLAYCORE_OpenFile(m_player, m_folder.File("missing.rec").c_str(), 0), PLAYCORE_ERR_FILE);
    // This succeeds, so the failed open above has left the player with a file to close; the second
    // close finds none.
    EXPECT_EQ(PLAYCORE_CloseFile(m_player), PLAYCORE_OK);
    EXPECT_EQ(PLAYCORE_CloseFile(m_player), PLAYCORE_ERR_STATE);
    PLAYCORE_FILE_INFO info{};
    EXPECT_EQ(PLAYCORE_GetFileInfo(m_player, &info), PLAYCORE_ERR_STATE);
    EXPECT_EQ(PLAYCORE_Play(m_player), PLAYCORE_ERR_STATE);
    uint32_t ms = 0;
    EXPECT_EQ(PLAYCORE_GetPlayTime(m_player, &ms), PLAYCORE_ERR_STATE);
    PLAYCORE_FRAME_POS found{};
    EXPECT_EQ(PLAYCORE_SearchFrame(m_player, 0, 1, 1, &found), PLAYCORE_ERR_STATE);

    // A player takes a file or a stream, not both. Once the file is closed the stream opens, and
    // the file calls are refused until it is closed again.
    ASSERT_EQ(PLAYCORE_OpenStream(m_player, nullptr, 0, 1 << 20, PLAYCORE_STREAM_REALTIME), PLAYCORE_OK);
    EXPECT_EQ(PLAYCORE_OpenFile(m_player, m_path.c_str(), 0), PLAYCORE_ERR_STATE);
    EXPECT_EQ(PLAYCORE_PlayOneIFrame(m_player, 1), PLAYCORE_ERR_STATE);
    ASSERT_EQ(PLAYCORE_CloseStream(m_player), PLAYCORE_OK);
    EXPECT_EQ(PLAYCORE_OpenFile(m_player, m_path.c_str(), 0), PLAYCORE_OK);
}

} // namespace
