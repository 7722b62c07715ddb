// Audio encoder and decoder entries: round trips of the test tone through
// every codec, the G.711 bytes against ffmpeg's, heads, partial frames and
// buffer capacities.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "components/libplaycore/audio/audio_adts.h"
#include "components/libplaycore/audio/audio_codec.h"
#include "components/libplaycore/playcore.h"
#include "components/libplaycore/tests/audio_test_util.h"

using namespace audiotest;

namespace {

// The limits one codec's round trip has to keep. Each TEST_P below runs once for every row of
// kCases.
struct CodecCase {
    int codec;
    const char* name;
    size_t maxLag;    // codec delay allowed, in samples
    size_t lostTail;  // samples the decoder may not have produced at the end
    double minCorrelation;
    double minSnrDb;
};

// The G.711 rows allow no delay and no loss, since each sample is coded by itself. AAC may lack
// 3072 of the tone's 16000 samples, so at least 12928 must come back.
const CodecCase kCases[] = {
    {PLAYCORE_AUDIO_G711A, "G711A", 0, 0, 0.999, 30},
    {PLAYCORE_AUDIO_G711U, "G711U", 0, 0, 0.999, 30},
    {PLAYCORE_AUDIO_G726, "G726", 4, 0, 0.999, 25},
    // AAC: 1024 samples of priming, one frame held by the encoder, and the
    // tail that does not fill a frame.
    {PLAYCORE_AUDIO_AAC, "AAC", 1100, 3 * 1024, 0.99, 20},
};

// GoogleTest finds this by argument type and prints the codec's name in place of the raw bytes of
// the struct.
void PrintTo(const CodecCase& c, std::ostream* os) { *os << c.name; }

class AudioCodecRoundTrip : public ::testing::TestWithParam<CodecCase> {};

// Lossy codecs do not return the same samples, so the decoded tone is scored by correlation and
// signal-to-noise ratio at the lag where it fits best.
TEST_P(AudioCodecRoundTrip, ToneSurvivesEncodeAndDecode)
{
    const CodecCase& c = GetParam();
    const auto& tone = ToneBytes();
    // 2 s of 16-bit mono at 8000 Hz: 16000 samples of two bytes.
    ASSERT_EQ(tone.size(), 32000u);
    // 20 ms blocks, as the microphone delivers them.
    const auto frames = EncodeInChunks(c.codec, tone, 320);
    const auto decoded = DecodeFrames(c.codec, frames);
    const auto ref = ToSamples(tone);

    ASSERT_LE(decoded.size(), ref.size() + c.maxLag);
    // lostTail is added on the left rather than subtracted on the right, so the unsigned sizes
    // cannot wrap.
    ASSERT_GE(decoded.size() + c.lostTail, ref.size());
    const Match m = BestMatch(ref, decoded, c.maxLag, 256);
    RecordProperty("snr_db", static_cast<int>(m.snrDb));
    // Keeps a good score over a short stretch from passing. For AAC at a lag of 1100 the overlap
    // must reach 16000 - 3072 - 256 - 1100 = 11572 samples.
    EXPECT_GE(m.overlap, ref.size() - c.lostTail - 256 - m.lag);
    EXPECT_GE(m.correlation, c.minCorrelation);
    EXPECT_GE(m.snrDb, c.minSnrDb);
}

// The encoder has to hold back an unfinished frame and put the next call's bytes behind it, so the
// joined output may not depend on how the input was cut up.
TEST_P(AudioCodecRoundTrip, PartialFramesAreKeptAcrossCalls)
{
    const CodecCase& c = GetParam();
    const std::vector<uint8_t> pcm(ToneBytes().begin(), ToneBytes().begin() + 8000); // 0.5 s
    const auto whole = Join(EncodeInChunks(c.codec, pcm, pcm.size()));
    const auto byByte = Join(EncodeInChunks(c.codec, pcm, 1));
    // An odd chunk size also splits 16-bit samples between calls: 8000 bytes make 24 chunks of 333
    // and a rest of 8.
    const auto odd = Join(EncodeInChunks(c.codec, pcm, 333));
    // Without this, three empty outputs would compare equal and pass.
    EXPECT_FALSE(whole.empty());
    EXPECT_EQ(byByte, whole);
    EXPECT_EQ(odd, whole);
}

// Feeds refused calls and a partial one into a single encoder, then compares its output with that
// of an encoder that saw the same PCM in one call. Any input kept from a refused call would shift
// the bytes.
TEST_P(AudioCodecRoundTrip, TooSmallCapacityIsRefusedAndTakesNothing)
{
    const CodecCase& c = GetParam();
    const int frameBytes = playcore::AudioFrameSamples(c.codec) * 2;
    const int maxFrame = playcore::AudioMaxFrameBytes(c.codec);
    const std::vector<uint8_t> pcm(ToneBytes().begin(), ToneBytes().begin() + 3 * frameBytes);

    PLAYCORE_HANDLE enc = nullptr;
    ASSERT_EQ(PLAYCORE_OpenAudioEncoder(&enc, c.codec), PLAYCORE_OK);
    std::vector<uint8_t> out(3 * maxFrame);
    // Room is measured against the largest size three frames can have, so one byte less is refused
    // whatever the real output would be.
    int outLen = 3 * maxFrame - 1;
    EXPECT_EQ(PLAYCORE_AudioEncoderFrame(enc, pcm.data(), static_cast<int>(pcm.size()), out.data(), &outLen),
              PLAYCORE_ERR_PARAM);
    outLen = 0;
    EXPECT_EQ(PLAYCORE_AudioEncoderFrame(enc, pcm.data(), frameBytes, nullptr, &outLen), PLAYCORE_ERR_PARAM);
    // Less than a frame needs no room.
    outLen = 0;
    EXPECT_EQ(PLAYCORE_AudioEncoderFrame(enc, pcm.data(), frameBytes - 1, nullptr, &outLen), PLAYCORE_OK);
    EXPECT_EQ(outLen, 0);
    outLen = 3 * maxFrame;
    // The encoder already holds frameBytes - 1 bytes, so this call completes all three frames.
    // With 320-byte frames, 319 are held and 641 follow, 960 together.
    EXPECT_EQ(PLAYCORE_AudioEncoderFrame(enc, pcm.data() + frameBytes - 1, static_cast<int>(pcm.size()) - frameBytes + 1,
                                         out.data(), &outLen),
              PLAYCORE_OK);
    // outLen goes in as the capacity and comes back as the bytes written.
    out.resize(static_cast<size_t>(outLen));
    ASSERT_EQ(PLAYCORE_CloseAudioEncoder(enc), PLAYCORE_OK);
    // The refused calls took nothing: the output is that of one clean call.
    EXPECT_EQ(out, Join(EncodeInChunks(c.codec, pcm, pcm.size())));
}

// This entry takes exactly one frame per call and, unlike PLAYCORE_AudioEncoderFrame, does not
// accept a shorter block to complete later.
TEST_P(AudioCodecRoundTrip, OneFrameEntryEncodesExactlyOneFrame)
{
    const CodecCase& c = GetParam();
    const int frameBytes = playcore::AudioFrameSamples(c.codec) * 2;
    const int maxFrame = playcore::AudioMaxFrameBytes(c.codec);
    const std::vector<uint8_t> pcm(ToneBytes().begin(), ToneBytes().begin() + 2 * frameBytes);

    PLAYCORE_HANDLE enc = nullptr;
    ASSERT_EQ(PLAYCORE_OpenAudioEncoder(&enc, c.codec), PLAYCORE_OK);
    std::vector<uint8_t> out(maxFrame), all;
    int outLen = maxFrame;
    // One sample short of a frame.
    EXPECT_EQ(PLAYCORE_AudioEncOneFrame(enc, pcm.data(), frameBytes - 2, out.data(), &outLen), PLAYCORE_ERR_PARAM);
    outLen = maxFrame - 1;
    EXPECT_EQ(PLAYCORE_AudioEncOneFrame(enc, pcm.data(), frameBytes, out.data(), &outLen), PLAYCORE_ERR_PARAM);
    for (int f = 0; f < 2; ++f) {
        // Set again in each round, because the call before replaced the capacity with the number
        // of bytes written.
        outLen = maxFrame;
        ASSERT_EQ(PLAYCORE_AudioEncOneFrame(enc, pcm.data() + f * frameBytes, frameBytes, out.data(), &outLen),
                  PLAYCORE_OK);
        all.insert(all.end(), out.begin(), out.begin() + outLen);
    }
    ASSERT_EQ(PLAYCORE_CloseAudioEncoder(enc), PLAYCORE_OK);
    // Two single-frame calls must equal one call with both frames. This also shows that the two
    // refused calls above left no trace in the encoder's state.
    EXPECT_EQ(all, Join(EncodeInChunks(c.codec, pcm, pcm.size())));
}

// The lambda puts the codec name into the test name in place of an index. GoogleTest accepts just
// letters, digits and underscores there, so names in kCases must keep to these.
INSTANTIATE_TEST_SUITE_P(Codecs, AudioCodecRoundTrip, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// G.711 turns each sample into one byte without any state, so the output can be compared byte for
// byte. The media files must hold the same tone as ToneBytes.
TEST(AudioCodec, G711MatchesFfmpegBytes)
{
    const auto& tone = ToneBytes();
    EXPECT_EQ(Join(EncodeInChunks(PLAYCORE_AUDIO_G711A, tone, 320)), ReadMedia("tone_8k_2s.alaw"));
    EXPECT_EQ(Join(EncodeInChunks(PLAYCORE_AUDIO_G711U, tone, 320)), ReadMedia("tone_8k_2s.ulaw"));
}

TEST(AudioCodec, FrameSizes)
{
    // 320 bytes of PCM (20 ms) make one frame of G.711 and G.726.
    const std::vector<uint8_t> pcm(ToneBytes().begin(), ToneBytes().begin() + 320);
    // 320 bytes are 160 samples: one byte each makes 160 for G.711, four bits each make 80 for
    // G.726.
    EXPECT_EQ(Join(EncodeInChunks(PLAYCORE_AUDIO_G711A, pcm, 320)).size(), 160u);
    EXPECT_EQ(Join(EncodeInChunks(PLAYCORE_AUDIO_G711U, pcm, 320)).size(), 160u);
    EXPECT_EQ(Join(EncodeInChunks(PLAYCORE_AUDIO_G726, pcm, 320)).size(), 80u);

    // AAC: 1024 samples a frame, each an ADTS frame of its own; the first
    // frame only fills the encoder.
    const std::vector<uint8_t> aacPcm(ToneBytes().begin(), ToneBytes().begin() + 4 * 2048);
    // One chunk is one AAC frame, 1024 samples of two bytes, so calls[i] holds what the encoder
    // gave back for frame i.
    const auto calls = EncodeInChunks(PLAYCORE_AUDIO_AAC, aacPcm, 2048);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_TRUE(calls[0].empty());
    for (size_t i = 1; i < calls.size(); ++i) {
        std::vector<std::span<const uint8_t>> frames;
        ASSERT_TRUE(playcore::SplitAdtsFrames(calls[i], &frames)) << i;
        ASSERT_EQ(frames.size(), 1u);
        const uint8_t* h = frames[0].data();
        // Byte 2 of an ADTS head holds two bits of profile (object type less one), four of rate
        // index, a private bit and the top channel bit; the other two channel bits lead byte 3.
        // With 0x6C and 0x40 the checks read 2, 11 and 1.
        EXPECT_EQ((h[2] >> 6) + 1, 2);          // AAC-LC
        EXPECT_EQ((h[2] >> 2) & 0x0F, 11);      // 8000 Hz
        EXPECT_EQ(((h[2] & 1) << 2) | (h[3] >> 6), 1); // mono
    }
}

// The encoder codes G.726 in 20 ms frames where libavcodec picks 2048-sample
// frames; the bit stream must be the same.
TEST(AudioCodec, G726InShortFramesEqualsCodecOwnFraming)
{
    const auto& tone = ToneBytes();
    const auto ours = Join(EncodeInChunks(PLAYCORE_AUDIO_G726, tone, 320));

    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_ADPCM_G726);
    ASSERT_NE(codec, nullptr);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->sample_rate = 8000;
    ctx->sample_fmt = AV_SAMPLE_FMT_S16;
    // 32000 bits a second at 8000 samples a second is four bits a sample.
    ctx->bit_rate = 32000;
    av_channel_layout_default(&ctx->ch_layout, 1);
    ASSERT_EQ(avcodec_open2(ctx, codec, nullptr), 0);
    // The loop below cuts the tone into blocks of 2048, so the test stops here if libavcodec picks
    // another frame size.
    ASSERT_EQ(ctx->frame_size, 2048);
    std::vector<uint8_t> theirs;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    const size_t total = tone.size() / 2;
    for (size_t at = 0; at < total; at += 2048) {
        // The last block is shorter: 16000 samples are seven blocks of 2048 and one of 1664.
        frame->nb_samples = static_cast<int>(std::min<size_t>(2048, total - at));
        frame->format = AV_SAMPLE_FMT_S16;
        frame->sample_rate = 8000;
        av_channel_layout_default(&frame->ch_layout, 1);
        // The buffer is sized from the sample count, format and channel layout, so these come
        // first. av_frame_unref clears them, which is why each round sets them anew.
        ASSERT_EQ(av_frame_get_buffer(frame, 0), 0);
        std::memcpy(frame->data[0], tone.data() + at * 2, frame->nb_samples * 2);
        ASSERT_EQ(avcodec_send_frame(ctx, frame), 0);
        av_frame_unref(frame);
        while (avcodec_receive_packet(ctx, packet) == 0) {
            theirs.insert(theirs.end(), packet->data, packet->data + packet->size);
            av_packet_unref(packet);
        }
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    // 16000 samples at four bits each, or 100 frames of 80 bytes.
    EXPECT_EQ(ours.size(), 8000u);
    EXPECT_EQ(ours, theirs);
}

TEST(AudioCodec, EncoderHead)
{
    PLAYCORE_HANDLE enc = nullptr;
    // Codec numbers just outside the valid ones are refused and leave the handle null.
    EXPECT_EQ(PLAYCORE_OpenAudioEncoder(&enc, 0), PLAYCORE_ERR_PARAM);
    EXPECT_EQ(PLAYCORE_OpenAudioEncoder(&enc, 5), PLAYCORE_ERR_PARAM);
    EXPECT_EQ(enc, nullptr);
    ASSERT_EQ(PLAYCORE_OpenAudioEncoder(&enc, PLAYCORE_AUDIO_G726), PLAYCORE_OK);
    uint8_t buf[32];
    // One byte less than the 16-byte head needs.
    int len = 15;
    EXPECT_EQ(PLAYCORE_AudioEncoderHead(enc, buf, &len), PLAYCORE_ERR_PARAM);
    len = sizeof(buf);
    ASSERT_EQ(PLAYCORE_AudioEncoderHead(enc, buf, &len), PLAYCORE_OK);
    ASSERT_EQ(len, 16);
    // Numbers are little-endian: after the four magic bytes come codec 3, the rate 0x1F40 = 8000,
    // one channel and 16 bits.
    const uint8_t expected[16] = {'P', 'C', 'A', 'H', 3, 0, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 16, 0};
    EXPECT_EQ(std::memcmp(buf, expected, 16), 0);
    EXPECT_EQ(PLAYCORE_CloseAudioEncoder(enc), PLAYCORE_OK);
    // A closed (or never made) handle is refused.
    EXPECT_EQ(PLAYCORE_AudioEncoderHead(enc, buf, &len), PLAYCORE_ERR_PARAM);
    EXPECT_EQ(PLAYCORE_CloseAudioEncoder(enc), PLAYCORE_ERR_PARAM);
    EXPECT_EQ(PLAYCORE_AudioEncoderFrame(nullptr, buf, 16, buf, &len), PLAYCORE_ERR_PARAM);
}

// Follows one decoder from no head, through refused heads, to a valid one. The two error codes
// tell the stages apart: PLAYCORE_ERR_STATE for a missing head, PLAYCORE_ERR_PARAM for bad
// arguments or a closed handle.
TEST(AudioCodec, DecoderHeadIsChecked)
{
    PLAYCORE_HANDLE dec = nullptr;
    ASSERT_EQ(PLAYCORE_OpenAudioDecoder(&dec), PLAYCORE_OK);
    uint8_t in[4] = {0xD5, 0xD5, 0xD5, 0xD5};
    uint8_t out[64];
    int outLen = sizeof(out);
    int channels = 0, rate = 0, bits = 0, codec = 0;
    // Nothing decodes before a head.
    EXPECT_EQ(PLAYCORE_AudioDecoderFrame(dec, in, 4, out, &outLen), PLAYCORE_ERR_STATE);
    EXPECT_EQ(PLAYCORE_AudioDecoderWaveFormat(dec, &channels, &rate, &bits, &codec), PLAYCORE_ERR_STATE);

    const PLAYCORE_AUDIO_HEAD good{PLAYCORE_AUDIO_MAGIC, PLAYCORE_AUDIO_G711U, 8000, 1, 16};
    // Each row departs from the good head in a single respect, so a failure, labelled by what,
    // points at one check.
    struct Bad {
        const char* what;
        PLAYCORE_AUDIO_HEAD head;
        int length;
    } bad[] = {
        {"short", good, 15},
        {"magic", {0x48414351, PLAYCORE_AUDIO_G711U, 8000, 1, 16}, 16},
        {"codec", {PLAYCORE_AUDIO_MAGIC, 9, 8000, 1, 16}, 16},
        {"rate", {PLAYCORE_AUDIO_MAGIC, PLAYCORE_AUDIO_G711U, 16000, 1, 16}, 16},
        {"channels", {PLAYCORE_AUDIO_MAGIC, PLAYCORE_AUDIO_G711U, 8000, 2, 16}, 16},
        {"bits", {PLAYCORE_AUDIO_MAGIC, PLAYCORE_AUDIO_G711U, 8000, 1, 8}, 16},
    };
    for (const auto& b : bad)
        EXPECT_EQ(PLAYCORE_AudioDecoderHead(dec, &b.head, b.length), PLAYCORE_ERR_PARAM) << b.what;
    EXPECT_EQ(PLAYCORE_AudioDecoderHead(dec, nullptr, 16), PLAYCORE_ERR_PARAM);
    // Still the missing-head error: none of the refused heads was taken over even in part.
    EXPECT_EQ(PLAYCORE_AudioDecoderFrame(dec, in, 4, out, &outLen), PLAYCORE_ERR_STATE);

    // A longer block that starts with a head is taken.
    uint8_t longer[20] = {};
    std::memcpy(longer, &good, sizeof(good));
    ASSERT_EQ(PLAYCORE_AudioDecoderHead(dec, longer, sizeof(longer)), PLAYCORE_OK);
    ASSERT_EQ(PLAYCORE_AudioDecoderWaveFormat(dec, &channels, &rate, &bits, &codec), PLAYCORE_OK);
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(rate, 8000);
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(codec, PLAYCORE_AUDIO_G711U);

    // Two bytes of PCM a byte of G.711; too little room is refused.
    outLen = 7;
    // Four bytes of G.711 make four samples, so eight bytes are needed and seven are refused.
    EXPECT_EQ(PLAYCORE_AudioDecoderFrame(dec, in, 4, out, &outLen), PLAYCORE_ERR_PARAM);
    outLen = 8;
    EXPECT_EQ(PLAYCORE_AudioDecoderFrame(dec, in, 4, out, &outLen), PLAYCORE_OK);
    EXPECT_EQ(outLen, 8);
    EXPECT_EQ(PLAYCORE_CloseAudioDecoder(dec), PLAYCORE_OK);
    EXPECT_EQ(PLAYCORE_AudioDecoderFrame(dec, in, 4, out, &outLen), PLAYCORE_ERR_PARAM);
}

TEST(AudioCodec, AacDecoderRefusesBrokenFrames)
{
    const std::vector<uint8_t> pcm(ToneBytes().begin(), ToneBytes().begin() + 3 * 2048);
    const auto frames = EncodeInChunks(PLAYCORE_AUDIO_AAC, pcm, 2048);
    // The encoder gives nothing for its first frame, so the usable ones start at frames[1].
    ASSERT_FALSE(frames[1].empty());
    const auto& frame = frames[1];

    PLAYCORE_HANDLE dec = nullptr;
    ASSERT_EQ(PLAYCORE_OpenAudioDecoder(&dec), PLAYCORE_OK);
    const PLAYCORE_AUDIO_HEAD head{PLAYCORE_AUDIO_MAGIC, PLAYCORE_AUDIO_AAC, 8000, 1, 16};
    ASSERT_EQ(PLAYCORE_AudioDecoderHead(dec, &head, sizeof(head)), PLAYCORE_OK);
    std::vector<uint8_t> out(8192);
    int outLen = static_cast<int>(out.size());
    // Cut short, and not ADTS at all.
    EXPECT_EQ(PLAYCORE_AudioDecoderFrame(dec, frame.data(), static_cast<int>(frame.size()) - 1, out.data(), &outLen),
              PLAYCORE_ERR_DECODE);
    const uint8_t junk[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(PLAYCORE_AudioDecoderFrame(dec, junk, sizeof(junk), out.data(), &outLen), PLAYCORE_ERR_DECODE);
    // Two whole frames in one call decode, and room for less than they make is refused.
    std::vector<uint8_t> two = frames[1];
    two.insert(two.end(), frames[2].begin(), frames[2].end());
    // Two frames make 2 * 1024 samples of two bytes, 4096 in all; 2047 does not even hold one of
    // them.
    outLen = 2047;
    EXPECT_EQ(PLAYCORE_AudioDecoderFrame(dec, two.data(), static_cast<int>(two.size()), out.data(), &outLen),
              PLAYCORE_ERR_PARAM);
    outLen = static_cast<int>(out.size());
    // The same bytes go in again after the refusal and must still give the full output.
    EXPECT_EQ(PLAYCORE_AudioDecoderFrame(dec, two.data(), static_cast<int>(two.size()), out.data(), &outLen),
              PLAYCORE_OK);
    EXPECT_EQ(outLen, 4096);
    EXPECT_EQ(PLAYCORE_CloseAudioDecoder(dec), PLAYCORE_OK);
}

} // namespace
