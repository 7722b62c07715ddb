// Audio player, capture and the player's sound: decoding into a recording
// sink, volume, reset, the sound device through SDL's dummy driver, and
// closing with calls in flight.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "components/libplaycore/audio/audio_codec.h"
#include "components/libplaycore/audio/audio_player.h"
#include "components/libplaycore/player/player_sound.h"
#include "components/libplaycore/playcore.h"
#include "components/libplaycore/tests/audio_test_util.h"

using namespace audiotest;
using playcore::AudioPlayer;
using playcore::AudioSink;

namespace {

// What a recording sink saw; shared with the test, which outlives the sink.
struct Recording {
    std::vector<int16_t> queued; // not yet "played"
    std::vector<int16_t> all;    // everything ever queued
    // Count the sinks made and destroyed, which shows when the player opens and closes its device.
    int opened = 0;
    int closed = 0;
    // The highest fill level ever seen, kept because queued may have been cleared by the time a
    // test looks.
    size_t maxQueuedBytes = 0;
};

// Takes the place of a sound device and plays nothing, so queued shrinks only when the player
// calls Clear, while all keeps everything.
class RecordingSink : public AudioSink {
public:
    explicit RecordingSink(std::shared_ptr<Recording> r) : m_r(std::move(r)) { ++m_r->opened; }
    ~RecordingSink() override { ++m_r->closed; }
    void Queue(const int16_t* s, size_t n) override
    {
        m_r->queued.insert(m_r->queued.end(), s, s + n);
        m_r->all.insert(m_r->all.end(), s, s + n);
        // Measured after the new samples are in, so the peak includes them.
        m_r->maxQueuedBytes = std::max(m_r->maxQueuedBytes, QueuedBytes());
    }
    void Clear() override { m_r->queued.clear(); }
    size_t QueuedBytes() const override { return m_r->queued.size() * 2; }

private:
    std::shared_ptr<Recording> m_r;
};

// Gives each test a fresh player whose sink reports into rec. rec is declared before player
// because members are initialised in that order and the sink factory copies the pointer.
class AudioPlayerTest : public ::testing::Test {
protected:
    std::shared_ptr<Recording> rec = std::make_shared<Recording>();
    AudioPlayer player{[r = rec] { return std::make_unique<RecordingSink>(r); }};
    const std::vector<uint8_t> alaw = ReadMedia("tone_8k_2s.alaw");

    // The tone's A-law bytes decoded by the codec itself.
    std::vector<int16_t> DecodedAlaw(size_t bytes) const
    {
        auto decoder = playcore::AudioDecoder::Create(PLAYCORE_AUDIO_G711A);
        std::vector<int16_t> pcm;
        EXPECT_EQ(decoder->Decode(alaw.data(), bytes, &pcm), PLAYCORE_OK);
        return pcm;
    }
    // Feeds the tone in blocks of 20 ms, the last one shorter if bytes is no multiple of frame. A
    // failed ASSERT leaves just this helper, and the calling test goes on.
    void Feed(size_t bytes, size_t frame = 160)
    {
        for (size_t at = 0; at < bytes; at += frame)
            ASSERT_EQ(player.InputData(alaw.data() + at, static_cast<int>(std::min(frame, bytes - at))), PLAYCORE_OK);
    }
};

// Input is accepted with PLAYCORE_OK while the sound is off, but it is dropped and not kept for
// later.
TEST_F(AudioPlayerTest, DecodesOnlyWhileSoundIsOn)
{
    ASSERT_EQ(alaw.size(), 16000u);
    EXPECT_EQ(player.InputData(alaw.data(), 160), PLAYCORE_ERR_STATE); // no head yet
    ASSERT_EQ(player.SetCodec(PLAYCORE_AUDIO_G711A), PLAYCORE_OK);
    Feed(1600);
    EXPECT_EQ(rec->opened, 0); // sound is off until switched on
    EXPECT_FALSE(player.IsSoundOn());

    ASSERT_EQ(player.PlaySound(true), PLAYCORE_OK);
    EXPECT_TRUE(player.IsSoundOn());
    Feed(3200);
    // Only the 3200 bytes fed after switching on may appear; the 1600 from before are gone.
    EXPECT_EQ(rec->all, DecodedAlaw(3200));

    ASSERT_EQ(player.PlaySound(false), PLAYCORE_OK);
    // Switching off destroys the sink and does not merely mute it.
    EXPECT_EQ(rec->closed, 1);
    Feed(1600);
    EXPECT_EQ(rec->all.size(), 3200u);
    EXPECT_EQ(player.InputData(nullptr, 4), PLAYCORE_ERR_PARAM);
    EXPECT_EQ(player.InputData(alaw.data(), -1), PLAYCORE_ERR_PARAM);
}

TEST_F(AudioPlayerTest, VolumeScalesSamples)
{
    ASSERT_EQ(player.SetCodec(PLAYCORE_AUDIO_G711A), PLAYCORE_OK);
    ASSERT_EQ(player.PlaySound(true), PLAYCORE_OK);
    // One step outside the range of 0 to 100 on either side.
    EXPECT_EQ(player.SetVolume(101), PLAYCORE_ERR_PARAM);
    EXPECT_EQ(player.SetVolume(-1), PLAYCORE_ERR_PARAM);
    ASSERT_EQ(player.SetVolume(30), PLAYCORE_OK);
    Feed(800);
    const auto full = DecodedAlaw(800);
    ASSERT_EQ(rec->all.size(), full.size());
    // The product is formed in int, so it cannot overflow 16 bits, and the division drops the
    // fraction towards zero: -101 at volume 30 gives -3030 / 100 = -30.
    for (size_t i = 0; i < full.size(); ++i)
        ASSERT_EQ(rec->all[i], full[i] * 30 / 100) << i;
    ASSERT_EQ(player.SetVolume(0), PLAYCORE_OK);
    Feed(160);
    // Skips the 800 samples queued at volume 30; what follows was fed at volume 0.
    EXPECT_TRUE(std::all_of(rec->all.begin() + 800, rec->all.end(), [](int16_t s) { return s == 0; }));
}

TEST_F(AudioPlayerTest, ResetDropsQueuedAudioAndKeepsCodec)
{
    ASSERT_EQ(player.SetCodec(PLAYCORE_AUDIO_G711A), PLAYCORE_OK);
    ASSERT_EQ(player.PlaySound(true), PLAYCORE_OK);
    Feed(1600);
    EXPECT_EQ(rec->queued.size(), 1600u);
    player.Reset();
    EXPECT_TRUE(rec->queued.empty());
    // Reset empties the queue but keeps the sink, so the device is not reopened. The next Feed
    // works without another SetCodec.
    EXPECT_EQ(rec->closed, 0);
    Feed(160);
    EXPECT_EQ(rec->queued.size(), 160u);
}

TEST_F(AudioPlayerTest, QueueNeverHoldsMoreThanOneSecond)
{
    ASSERT_EQ(player.SetCodec(PLAYCORE_AUDIO_G711A), PLAYCORE_OK);
    ASSERT_EQ(player.PlaySound(true), PLAYCORE_OK);
    // The tone makes 32000 bytes of PCM and the sink never drains, so the player itself has to
    // clear the queue to stay under the limit.
    Feed(alaw.size()); // 2 s and nothing plays it
    EXPECT_LE(rec->maxQueuedBytes, AudioPlayer::kMaxQueuedBytes);
    // Every sample still reached the sink: room is made by dropping queued audio, not by refusing
    // new input.
    EXPECT_EQ(rec->all.size(), alaw.size());
    EXPECT_FALSE(rec->queued.empty());
}

// Stream frames may be bare audio, which uses the current codec, or a head with audio behind it,
// which switches the codec first. The test goes from A-law to G.726 and then checks that bad heads
// change nothing.
TEST_F(AudioPlayerTest, StreamFramesCarryHeads)
{
    ASSERT_EQ(player.SetCodec(PLAYCORE_AUDIO_G711A), PLAYCORE_OK);
    ASSERT_EQ(player.PlaySound(true), PLAYCORE_OK);
    ASSERT_EQ(player.InputStreamFrame(alaw.data(), 160), PLAYCORE_OK);
    EXPECT_EQ(rec->all, DecodedAlaw(160));

    // A frame of a head and G.726 audio after it switches the codec.
    const auto tone = ToneBytes();
    const std::vector<uint8_t> pcm(tone.begin(), tone.begin() + 640);
    const auto g726 = Join(EncodeInChunks(PLAYCORE_AUDIO_G726, pcm, 640));
    // 640 bytes are 320 samples, at four bits each 160 bytes. The first 80 travel behind the head,
    // the other 80 in a frame of their own.
    ASSERT_EQ(g726.size(), 160u);
    const PLAYCORE_AUDIO_HEAD head{PLAYCORE_AUDIO_MAGIC, PLAYCORE_AUDIO_G726, 8000, 1, 16};
    std::vector<uint8_t> frame(reinterpret_cast<const uint8_t*>(&head), reinterpret_cast<const uint8_t*>(&head) + 16);
    frame.insert(frame.end(), g726.begin(), g726.begin() + 80);
    ASSERT_EQ(player.InputStreamFrame(frame.data(), static_cast<int>(frame.size())), PLAYCORE_OK);
    ASSERT_EQ(player.InputStreamFrame(g726.data() + 80, 80), PLAYCORE_OK);
    ASSERT_EQ(rec->all.size(), 160u + 320u);
    const std::vector<int16_t> got(rec->all.begin() + 160, rec->all.end());
    // G.726 is lossy, so the samples are judged by their signal-to-noise ratio. The 160 A-law
    // samples in front are left out of the comparison.
    EXPECT_GE(BestMatch(ToSamples(pcm), got, 0, 32).snrDb, 20);

    // A broken head is refused and leaves the codec alone.
    EXPECT_EQ(player.InputStreamFrame(frame.data(), 8), PLAYCORE_ERR_PARAM);
    PLAYCORE_AUDIO_HEAD bad = head;
    bad.uiCodec = 77;
    EXPECT_EQ(player.InputStreamFrame(&bad, sizeof(bad)), PLAYCORE_ERR_PARAM);
    ASSERT_EQ(player.InputStreamFrame(g726.data(), 80), PLAYCORE_OK);
    // 80 bytes gave 160 more samples, so G.726 is still in use; as A-law they would have given 80.
    EXPECT_EQ(rec->all.size(), 160u + 480u);
}

// Close is final: the sink is destroyed, later calls report PLAYCORE_ERR_STATE, and switching the
// sound on again opens no second sink.
TEST_F(AudioPlayerTest, CloseEndsEverything)
{
    ASSERT_EQ(player.SetCodec(PLAYCORE_AUDIO_G711A), PLAYCORE_OK);
    ASSERT_EQ(player.PlaySound(true), PLAYCORE_OK);
    player.Close();
    EXPECT_EQ(rec->closed, 1);
    EXPECT_EQ(player.InputData(alaw.data(), 160), PLAYCORE_ERR_STATE);
    EXPECT_EQ(player.PlaySound(true), PLAYCORE_ERR_STATE);
    EXPECT_EQ(player.SetCodec(PLAYCORE_AUDIO_G711A), PLAYCORE_ERR_STATE);
    EXPECT_EQ(rec->opened, 1);
}

TEST(AudioPlayerNoDevice, SoundOnFailsWithoutASink)
{
    // The factory returns null, as when no device can be opened. The player must then report the
    // error and stay off.
    AudioPlayer player([] { return std::unique_ptr<AudioSink>(); });
    ASSERT_EQ(player.SetCodec(PLAYCORE_AUDIO_G711U), PLAYCORE_OK);
    EXPECT_EQ(player.PlaySound(true), PLAYCORE_ERR_STATE);
    EXPECT_FALSE(player.IsSoundOn());
    const uint8_t data[4] = {};
    EXPECT_EQ(player.InputData(data, 4), PLAYCORE_OK); // dropped
}

// Tells whether SDL's audio subsystem is initialised in this process. The tests use it to see that
// the last user of sound has shut it down.
bool SdlAudioUp() { return SDL_WasInit(SDL_INIT_AUDIO) != 0; }

// Closes a handle the test did not close itself, so that a failed check
// does not leave the sound device open for the next test.
using Guard = std::unique_ptr<void, int (*)(PLAYCORE_HANDLE)>;

// The entries on SDL's dummy driver.
TEST(AudioPlayerEntries, PlaysThroughTheSoundDevice)
{
    // The state is shared by the whole process, so a subsystem left running by an earlier test
    // would spoil the checks below.
    ASSERT_FALSE(SdlAudioUp());
    const auto alaw = ReadMedia("tone_8k_2s.alaw");
    PLAYCORE_HANDLE player = nullptr;
    ASSERT_EQ(PLAYCORE_OpenAudioPlayer(&player), PLAYCORE_OK);
    ASSERT_NE(player, nullptr);
    Guard guard(player, PLAYCORE_CloseAudioPlayer);
    EXPECT_EQ(PLAYCORE_InputAudioData(player, alaw.data(), 160, 0, 0), PLAYCORE_ERR_STATE);
    const PLAYCORE_AUDIO_HEAD head{PLAYCORE_AUDIO_MAGIC, PLAYCORE_AUDIO_G711A, 8000, 1, 16};
    EXPECT_EQ(PLAYCORE_InputAudioHead(player, &head, 15), PLAYCORE_ERR_PARAM);
    ASSERT_EQ(PLAYCORE_InputAudioHead(player, &head, sizeof(head)), PLAYCORE_OK);
    EXPECT_FALSE(SdlAudioUp()); // no device while the sound is off

    ASSERT_EQ(PLAYCORE_PlayAudioSound(player, 1), PLAYCORE_OK);
    EXPECT_TRUE(SdlAudioUp());
    EXPECT_EQ(PLAYCORE_SetAudioVolume(player, 200), PLAYCORE_ERR_PARAM);
    EXPECT_EQ(PLAYCORE_SetAudioVolume(player, 60), PLAYCORE_OK);
    for (size_t at = 0; at < alaw.size(); at += 160)
        ASSERT_EQ(PLAYCORE_InputAudioData(player, alaw.data() + at, 160, static_cast<uint32_t>(at), 0), PLAYCORE_OK);
    EXPECT_EQ(PLAYCORE_ResetAudioPlayer(player), PLAYCORE_OK);
    ASSERT_EQ(PLAYCORE_InputAudioData(player, alaw.data(), 160, 0, 0), PLAYCORE_OK); // codec kept
    EXPECT_EQ(PLAYCORE_PlayAudioSound(player, 0), PLAYCORE_OK);
    // With the sound off the player gives up the device, and as its only user takes the subsystem
    // down too.
    EXPECT_FALSE(SdlAudioUp());
    ASSERT_EQ(PLAYCORE_PlayAudioSound(player, 1), PLAYCORE_OK);
    EXPECT_EQ(PLAYCORE_InputAudioData(player, alaw.data(), 160, 0, 0), PLAYCORE_OK);

    // release() keeps the guard from closing the handle a second time. player still holds the old
    // value for the refused calls below.
    ASSERT_EQ(PLAYCORE_CloseAudioPlayer(guard.release()), PLAYCORE_OK);
    EXPECT_FALSE(SdlAudioUp());
    // Closed handles are refused.
    EXPECT_EQ(PLAYCORE_InputAudioData(player, alaw.data(), 160, 0, 0), PLAYCORE_ERR_PARAM);
    EXPECT_EQ(PLAYCORE_ResetAudioPlayer(player), PLAYCORE_ERR_PARAM);
    EXPECT_EQ(PLAYCORE_CloseAudioPlayer(player), PLAYCORE_ERR_PARAM);
    EXPECT_EQ(PLAYCORE_PlayAudioSound(nullptr, 1), PLAYCORE_ERR_PARAM);
}

// Closes a player while another thread keeps calling into it. The feeder must see its calls
// refused from some point on, and the device must be gone once both sides are done.
TEST(AudioPlayerEntries, CloseWhileAnotherThreadFeeds)
{
    const auto alaw = ReadMedia("tone_8k_2s.alaw");
    PLAYCORE_HANDLE player = nullptr;
    ASSERT_EQ(PLAYCORE_OpenAudioPlayer(&player), PLAYCORE_OK);
    Guard guard(player, PLAYCORE_CloseAudioPlayer);
    const PLAYCORE_AUDIO_HEAD head{PLAYCORE_AUDIO_MAGIC, PLAYCORE_AUDIO_G711A, 8000, 1, 16};
    ASSERT_EQ(PLAYCORE_InputAudioHead(player, &head, sizeof(head)), PLAYCORE_OK);
    ASSERT_EQ(PLAYCORE_PlayAudioSound(player, 1), PLAYCORE_OK);
    std::atomic<int> fed{0};
    std::atomic<bool> refused{false};
    std::thread feeder([&] {
        // The tone's 16000 bytes are a multiple of 160, so a whole block is left at every position
        // before the index wraps to 0.
        for (size_t at = 0; !refused; at = (at + 160) % alaw.size()) {
            const int r = PLAYCORE_InputAudioData(player, alaw.data() + at, 160, 0, 0);
            // A closed handle gives PLAYCORE_ERR_PARAM, which is the feeder's only way out of the
            // loop.
            if (r == PLAYCORE_ERR_PARAM)
                refused = true;
            else
                ++fed;
        }
    });
    // Makes sure the feeder is well under way, so that the close really meets calls in flight.
    while (fed < 50)
        std::this_thread::yield();
    EXPECT_EQ(PLAYCORE_CloseAudioPlayer(guard.release()), PLAYCORE_OK);
    // The thread uses local variables by reference, so it has to end before they are read for the
    // last time and go away.
    feeder.join();
    EXPECT_TRUE(refused);
    EXPECT_FALSE(SdlAudioUp());
}

// Capture on the dummy driver: SDL may or may not offer a capture device.
TEST(AudioCaptureEntries, DeliversBlocksUntilClosed)
{
    // Atomic because the callback may run on another thread while the test reads the counts.
    struct Seen {
        std::atomic<int> blocks{0};
        std::atomic<int> wrongLength{0};
    } seen;
    // Captures nothing, so it converts to a plain function pointer; the counters arrive through
    // user. A block of 320 bytes is 20 ms of 16-bit mono at 8000 Hz.
    auto callback = [](const uint8_t* pcm, int length, void* user) {
        auto* s = static_cast<Seen*>(user);
        if (length != 320 || !pcm)
            ++s->wrongLength;
        ++s->blocks;
    };
    EXPECT_EQ(PLAYCORE_OpenAudioCapture(nullptr, callback, &seen), PLAYCORE_ERR_PARAM);
    // Starts as a non-null value, so the check below proves that a refused open sets the handle to
    // null.
    PLAYCORE_HANDLE capture = &seen;
    EXPECT_EQ(PLAYCORE_OpenAudioCapture(&capture, nullptr, &seen), PLAYCORE_ERR_PARAM);
    EXPECT_EQ(capture, nullptr);

    const int r = PLAYCORE_OpenAudioCapture(&capture, callback, &seen);
    // Having no capture device is no failure of the code under test, but the refused open must
    // still leave no handle and no running subsystem.
    if (r == PLAYCORE_ERR_STATE) {
        EXPECT_EQ(capture, nullptr);
        EXPECT_FALSE(SdlAudioUp());
        GTEST_SKIP() << "no capture device on this SDL driver";
    }
    ASSERT_EQ(r, PLAYCORE_OK);
    ASSERT_NE(capture, nullptr);
    // Declared after seen and so destroyed before it: if a check fails, capture is closed while
    // the counters its callback writes to still exist.
    Guard guard(capture, PLAYCORE_CloseAudioCapture);

    // A player's sound device shares the subsystem: closing it leaves
    // capture running.
    PLAYCORE_HANDLE player = nullptr;
    ASSERT_EQ(PLAYCORE_OpenAudioPlayer(&player), PLAYCORE_OK);
    Guard playerGuard(player, PLAYCORE_CloseAudioPlayer);
    ASSERT_EQ(PLAYCORE_PlayAudioSound(player, 1), PLAYCORE_OK);
    ASSERT_EQ(PLAYCORE_CloseAudioPlayer(playerGuard.release()), PLAYCORE_OK);
    // SDL counts the users of a subsystem, so the player's exit must give back its own share and
    // not shut down audio for capture.
    EXPECT_TRUE(SdlAudioUp());

    // Five blocks take about 100 ms; the 20 s limit merely ends the wait when no blocks arrive.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (seen.blocks < 5 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(seen.blocks, 5);
    ASSERT_EQ(PLAYCORE_CloseAudioCapture(guard.release()), PLAYCORE_OK);
    // Read after the close has returned. In the 300 ms that follow about 15 more blocks would
    // arrive if capture were still running.
    const int atClose = seen.blocks;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(seen.blocks, atClose);
    EXPECT_EQ(seen.wrongLength, 0);
    EXPECT_EQ(PLAYCORE_CloseAudioCapture(capture), PLAYCORE_ERR_PARAM);
    EXPECT_FALSE(SdlAudioUp());
}

// Without any audio driver capture and sound are refused and nothing is left
// initialised.
TEST(AudioCaptureEntries, NoDriverRefusesCaptureAndSound)
{
    ASSERT_FALSE(SdlAudioUp());
    const char* was = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the pointer from getenv. Afterwards was serves just to
    // tell an unset variable from a set one.
    const std::string saved = was ? was : "";
    // SDL picks its driver when the audio subsystem starts, so this works because the check above
    // found it down.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);

    PLAYCORE_HANDLE capture = nullptr;
    EXPECT_EQ(PLAYCORE_OpenAudioCapture(&capture, [](const uint8_t*, int, void*) {}, nullptr), PLAYCORE_ERR_STATE);
    EXPECT_EQ(capture, nullptr);
    PLAYCORE_HANDLE player = nullptr;
    // Opening a player needs no driver; the missing device shows up when the sound is switched on.
    ASSERT_EQ(PLAYCORE_OpenAudioPlayer(&player), PLAYCORE_OK);
    EXPECT_EQ(PLAYCORE_PlayAudioSound(player, 1), PLAYCORE_ERR_STATE);
    EXPECT_EQ(PLAYCORE_CloseAudioPlayer(player), PLAYCORE_OK);
    playcore::PlayerSound sound;
    EXPECT_FALSE(sound.Start());
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_FALSE(SdlAudioUp());

    // Later tests in this process need the former driver, and a variable that was not set must be
    // removed rather than left empty.
    if (was)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

TEST(PlayerSound, DecodesHeadAndFramesWhilePlaying)
{
    const auto alaw = ReadMedia("tone_8k_2s.alaw");
    playcore::PlayerSound sound;
    EXPECT_FALSE(sound.IsPlaying());
    sound.Input(alaw.data(), 160, 0); // dropped: not started
    ASSERT_TRUE(sound.Start());
    EXPECT_TRUE(sound.IsPlaying());
    EXPECT_TRUE(SdlAudioUp());
    sound.SetVolume(150); // taken as 100
    // One byte is one sample of 125 microseconds at 8000 Hz, so the second block, at 160, gets the
    // stamp 20000.
    for (size_t at = 0; at < 3200; at += 160)
        sound.Input(alaw.data() + at, 160, at * 125); // A-law until a head comes

    const auto tone = ToneBytes();
    const auto aac = EncodeInChunks(PLAYCORE_AUDIO_AAC, tone, 2048);
    const PLAYCORE_AUDIO_HEAD head{PLAYCORE_AUDIO_MAGIC, PLAYCORE_AUDIO_AAC, 8000, 1, 16};
    // A head sent by itself switches the decoder from A-law to AAC for the frames after it.
    sound.Input(reinterpret_cast<const uint8_t*>(&head), sizeof(head), 0);
    for (const auto& f : aac)
        sound.Input(f.data(), static_cast<int>(f.size()), 0);
    sound.Stop();
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_FALSE(SdlAudioUp());
    // Input after Stop must be dropped as it is before Start; the test passes here if the call
    // returns.
    sound.Input(aac[1].data(), static_cast<int>(aac[1].size()), 0);
}

} // namespace
