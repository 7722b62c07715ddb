#pragma once
// Helpers of the audio tests: test media, C-entry round trips and signal
// comparison.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "components/libplaycore/playcore.h"

namespace audiotest {

inline std::vector<uint8_t> ReadMedia(const std::string& name)
{
    std::string path = TEST_MEDIA_DIR;
    path.append("/").append(name);
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<int16_t> ToSamples(const std::vector<uint8_t>& bytes)
{
    std::vector<int16_t> samples(bytes.size() / 2);
    if (!samples.empty())
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// The 440 Hz tone, 2 s at 8 kHz, as bytes.
inline const std::vector<uint8_t>& ToneBytes()
{
    static const std::vector<uint8_t> tone = ReadMedia("tone_8k_2s.s16le");
    return tone;
}

// Encodes pcm through the C entries in calls of chunk bytes; one element per
// call (possibly empty).
inline std::vector<std::vector<uint8_t>> EncodeInChunks(int codec, const std::vector<uint8_t>& pcm, size_t chunk)
{
    std::vector<std::vector<uint8_t>> out;
    PLAYCORE_HANDLE enc = nullptr;
    EXPECT_EQ(PLAYCORE_OpenAudioEncoder(&enc, codec), PLAYCORE_OK);
    std::vector<uint8_t> buf(4096);
    for (size_t pos = 0; pos < pcm.size(); pos += chunk) {
        const int len = static_cast<int>(std::min(chunk, pcm.size() - pos));
        int outLen = static_cast<int>(buf.size());
        EXPECT_EQ(PLAYCORE_AudioEncoderFrame(enc, pcm.data() + pos, len, buf.data(), &outLen), PLAYCORE_OK);
        out.emplace_back(buf.begin(), buf.begin() + outLen);
    }
    EXPECT_EQ(PLAYCORE_CloseAudioEncoder(enc), PLAYCORE_OK);
    return out;
}

inline std::vector<uint8_t> Join(const std::vector<std::vector<uint8_t>>& parts)
{
    std::vector<uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Decodes each frame through the C entries after a head of codec.
inline std::vector<int16_t> DecodeFrames(int codec, const std::vector<std::vector<uint8_t>>& frames)
{
    std::vector<int16_t> pcm;
    PLAYCORE_HANDLE dec = nullptr;
    EXPECT_EQ(PLAYCORE_OpenAudioDecoder(&dec), PLAYCORE_OK);
    const PLAYCORE_AUDIO_HEAD head{PLAYCORE_AUDIO_MAGIC, static_cast<uint32_t>(codec), 8000, 1, 16};
    EXPECT_EQ(PLAYCORE_AudioDecoderHead(dec, &head, sizeof(head)), PLAYCORE_OK);
    std::vector<uint8_t> buf(16384);
    for (const auto& f : frames) {
        int outLen = static_cast<int>(buf.size());
        EXPECT_EQ(PLAYCORE_AudioDecoderFrame(dec, f.data(), static_cast<int>(f.size()), buf.data(), &outLen),
                  PLAYCORE_OK);
        const size_t n = static_cast<size_t>(outLen) / 2;
        if (n == 0)
            continue;
        const size_t at = pcm.size();
        pcm.resize(at + n);
        std::memcpy(pcm.data() + at, buf.data(), n * 2);
    }
    EXPECT_EQ(PLAYCORE_CloseAudioDecoder(dec), PLAYCORE_OK);
    return pcm;
}

struct Match {
    size_t lag = 0;        // samples the output lags the reference
    double correlation = 0; // normalised, at that lag
    double snrDb = 0;       // reference against the difference, at that lag
    size_t overlap = 0;
};

// Finds the lag (0..maxLag) at which out best matches ref; the first skip
// samples of the overlap (codec start-up) are left out of the figures.
inline Match BestMatch(const std::vector<int16_t>& ref, const std::vector<int16_t>& out, size_t maxLag, size_t skip)
{
    Match best;
    best.correlation = -2;
    for (size_t lag = 0; lag <= maxLag && lag < out.size(); ++lag) {
        const size_t n = std::min(ref.size(), out.size() - lag);
        if (n <= skip)
            break;
        double rr = 0, oo = 0, ro = 0, dd = 0;
        for (size_t i = skip; i < n; ++i) {
            const double r = ref[i], o = out[i + lag];
            rr += r * r;
            oo += o * o;
            ro += r * o;
            dd += (r - o) * (r - o);
        }
        const double c = (rr > 0 && oo > 0) ? ro / std::sqrt(rr * oo) : 0;
        if (c > best.correlation) {
            best.lag = lag;
            best.correlation = c;
            best.snrDb = dd > 0 ? 10 * std::log10(rr / dd) : 200;
            best.overlap = n - skip;
        }
    }
    return best;
}

} // namespace audiotest
