#pragma once
// Encoders and decoders of the audio codecs (G.711 A-law and µ-law, G.726 at
// 32 kbit/s, AAC-LC in ADTS frames) over libavcodec. The PCM side is always
// 8 kHz mono 16-bit in the machine's byte order.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace playcore {

// PCM samples per encoded frame: 160 (20 ms) for G.711 and G.726, 1024 for AAC;
// 0 for an unknown codec.
int AudioFrameSamples(int codec);
// Largest encoded frame in bytes: 160 for G.711, 80 for G.726, 775 for AAC
// (the 7-byte ADTS header and at most 768 bytes of one mono frame).
int AudioMaxFrameBytes(int codec);

class AudioEncoder {
public:
    // Null when the codec is unknown or cannot be opened.
    static std::unique_ptr<AudioEncoder> Create(int codec);
    ~AudioEncoder();
    AudioEncoder(const AudioEncoder&) = delete;
    AudioEncoder& operator=(const AudioEncoder&) = delete;

    int Codec() const;
    size_t FramePcmBytes() const;
    // PCM bytes kept from earlier calls (less than one frame).
    size_t PendingBytes() const;

    // Takes pcm after the kept bytes, encodes every whole frame and appends
    // the encoded bytes to out; the rest is kept for the next call.
    // PLAYCORE_ERR_PARAM, with nothing taken, when the frames could need more
    // than maxOut bytes; PLAYCORE_ERR_DECODE when the codec fails.
    // AAC answers no bytes for its first frame (the codec's delay).
    int Encode(const uint8_t* pcm, size_t length, size_t maxOut, std::vector<uint8_t>* out);
    // Encodes exactly one frame of PCM (FramePcmBytes bytes, else
    // PLAYCORE_ERR_PARAM); kept bytes stay kept.
    int EncodeOneFrame(const uint8_t* pcm, size_t length, size_t maxOut, std::vector<uint8_t>* out);

private:
    struct Impl;
    explicit AudioEncoder(std::unique_ptr<Impl> impl);
    int EncodeFrames(const uint8_t* pcm, size_t frames, std::vector<uint8_t>* out);
    std::unique_ptr<Impl> m_impl;
};

class AudioDecoder {
public:
    // Null when the codec is unknown or cannot be opened.
    static std::unique_ptr<AudioDecoder> Create(int codec);
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    int Codec() const;
    // PCM bytes that length encoded bytes decode to; -1 for AAC, where it
    // depends on the frames.
    long long PcmBytesFor(size_t length) const;
    // Decodes data (G.711, G.726: any bytes; AAC: whole ADTS frames, any
    // rate and channel count, resampled to 8 kHz mono) and appends the
    // samples to pcm. PLAYCORE_ERR_DECODE on bad data, pcm then unchanged.
    int Decode(const uint8_t* data, size_t length, std::vector<int16_t>* pcm);
    // Forgets the stream so far (the codec stays).
    void Flush();

private:
    struct Impl;
    explicit AudioDecoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace playcore
