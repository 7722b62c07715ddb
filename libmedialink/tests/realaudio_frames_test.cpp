// Live audio frames into the decoder front's audio player (SDL's dummy driver).
#include "conn_probe.h"
#include "libframedec/avdec.h"
#include "libmedialink/live/ir_real_audio.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace conn_probe;

namespace {

// Feeds hand-built stream frames straight into a live-audio session, without a network, and counts
// how many its player accepts. The builders put a frame head before either an audio head, frame
// type 12, or a sub-head with audio data, type 4. The fixture initialises the decoder before
// opening the player and undoes both in reverse order. Order matters to the session too: data is
// accepted once an audio head has come. A file that cannot be opened gives an empty vector here.
std::vector<uint8_t> RealAudioMedia(const std::string& name)
{
    std::ifstream in(std::string(TEST_MEDIA_DIR) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> RealAudioHeadFrame(uint32_t codec)
{
    const PLAYCORE_AUDIO_HEAD head{PLAYCORE_AUDIO_MAGIC, codec, 8000, 1, 16};
    const auto* bytes = reinterpret_cast<const uint8_t*>(&head);
    return StreamFrame(12, std::vector<uint8_t>(bytes, bytes + sizeof(head)));
}

// A type-4 frame whose sub-head claims claimed audio bytes.
std::vector<uint8_t> RealAudioDataFrame(const std::vector<uint8_t>& audio, uint32_t claimed)
{
    // The claimed length is independent of audio.size(), which lets a test build a frame that lies
    // about its content.
    const _tagAudioSubHead sub{0, claimed, 1234, 0};
    const auto* bytes = reinterpret_cast<const uint8_t*>(&sub);
    std::vector<uint8_t> payload(bytes, bytes + sizeof(sub));
    payload.insert(payload.end(), audio.begin(), audio.end());
    return StreamFrame(4, payload);
}

class RealAudioFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        AVDEC_Initialize(0);
        m_session.OpenPlayer();
        ASSERT_TRUE(m_session.HasPlayer());
    }
    void TearDown() override
    {
        m_session.ClosePlayer();
        AVDEC_UnInitialize(nullptr);
    }
    void Deliver(const std::vector<uint8_t>& frame)
    {
        // The session gets the frame head and the payload as separate pointers, and the length
        // covers the payload alone.
        m_session.OnRecvPack(frame.data(), frame.data() + kStreamFrameHeadSize,
                             static_cast<uint32_t>(frame.size() - kStreamFrameHeadSize));
    }

    CIRealAudio m_session;
};

} // namespace

TEST_F(RealAudioFrames, AudioAfterItsHeadReachesThePlayer)
{
    const std::vector<uint8_t> alaw = RealAudioMedia("tone_8k_2s.alaw");
    // The slices below reach up to byte 480; a missing or short file has to stop the test before
    // those iterators leave the buffer.
    ASSERT_GE(alaw.size(), 480u);
    const std::vector<uint8_t> piece(alaw.begin(), alaw.begin() + 160);
    // This frame is dropped, not kept for later: the final count is 2, although three data frames
    // are delivered.
    Deliver(RealAudioDataFrame(piece, 160));
    EXPECT_EQ(m_session.PlayerFramesAccepted(), 0) << "no head yet";
    Deliver(RealAudioHeadFrame(PLAYCORE_AUDIO_G711A));
    ASSERT_EQ(m_session.PlayAudioSound(1), 0);
    Deliver(RealAudioDataFrame(piece, 160));
    Deliver(RealAudioDataFrame(std::vector<uint8_t>(alaw.begin() + 160, alaw.begin() + 480), 320));
    EXPECT_EQ(m_session.PlayerFramesAccepted(), 2);
}

// Lengths from the frame are checked before the sub-head is taken off.
TEST_F(RealAudioFrames, FramesShorterThanTheirSubHeadOrItsLengthAreDropped)
{
    Deliver(RealAudioHeadFrame(PLAYCORE_AUDIO_G711A));
    Deliver(StreamFrame(4, std::vector<uint8_t>(15, 0xD5)));                 // no whole sub-head
    Deliver(StreamFrame(4, {}));                                            // empty
    Deliver(RealAudioDataFrame(std::vector<uint8_t>(160, 0xD5), 161));       // claims more than arrived
    EXPECT_EQ(m_session.PlayerFramesAccepted(), 0);
    // The same 160 bytes with an honest length are accepted, so the zero above comes from the
    // length checks and not from a player that takes nothing.
    Deliver(RealAudioDataFrame(std::vector<uint8_t>(160, 0xD5), 160));
    EXPECT_EQ(m_session.PlayerFramesAccepted(), 1);
}
