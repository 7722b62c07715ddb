/*
 * Wraps one libavcodec context per encoder or decoder and hides the differences between the
 * codecs. The encoder cuts PCM into whole frames, keeps the remainder between calls and drains the
 * codec after each frame, putting an ADTS header before each AAC packet. The decoder goes the
 * other way: AAC input is split into ADTS frames, other input goes in as one packet, and decoded
 * frames pass through a resampler unless they already have the output format. Both carry codec
 * history from call to call, so input must arrive in stream order.
 */
#include "components/libplaycore/audio/audio_codec.h"

#include <cstring>
#include <span>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "components/libplaycore/audio/audio_adts.h"
#include "components/libplaycore/audio/audio_head.h"
#include "components/libplaycore/ff_handles.h"
#include "components/libplaycore/playcore.h"

namespace playcore {

namespace {

// swr_free wants the address of the pointer so that it can null it; here it nulls only the local
// copy.
struct SwrFree {
    void operator()(SwrContext* swr) const { swr_free(&swr); }
};
using SwrPtr = std::unique_ptr<SwrContext, SwrFree>;

constexpr int kAacObjectTypeLc = 2;
constexpr int64_t kAacBitRate = 24000;
constexpr int kAacMaxRawBytes = 768; // 6144 bits per channel and frame
constexpr int kShortFrameSamples = 160;

// An unknown codec maps to AV_CODEC_ID_NONE, for which libavcodec finds no encoder or decoder, so
// both Create functions return null.
AVCodecID CodecId(int codec)
{
    switch (codec) {
    case PLAYCORE_AUDIO_G711A:
        return AV_CODEC_ID_PCM_ALAW;
    case PLAYCORE_AUDIO_G711U:
        return AV_CODEC_ID_PCM_MULAW;
    case PLAYCORE_AUDIO_G726:
        return AV_CODEC_ID_ADPCM_G726; // bits packed from the most significant end
    case PLAYCORE_AUDIO_AAC:
        return AV_CODEC_ID_AAC;
    default:
        return AV_CODEC_ID_NONE;
    }
}

// Copies the bytes because the caller's PCM pointer need not be aligned for int16_t.
int16_t ReadSample(const uint8_t* p)
{
    int16_t s;
    std::memcpy(&s, p, sizeof(s));
    return s;
}

} // namespace

int AudioFrameSamples(int codec)
{
    if (!IsAudioCodec(codec))
        return 0;
    return codec == PLAYCORE_AUDIO_AAC ? 1024 : kShortFrameSamples;
}

// An upper bound that the encoder checks against maxOut before it encodes anything; AAC frames are
// usually smaller.
int AudioMaxFrameBytes(int codec)
{
    switch (codec) {
    case PLAYCORE_AUDIO_G711A:
    case PLAYCORE_AUDIO_G711U:
        return kShortFrameSamples;
    case PLAYCORE_AUDIO_G726:
        return kShortFrameSamples / 2; // 4 bits a sample
    case PLAYCORE_AUDIO_AAC:
        return kAdtsHeaderBytes + kAacMaxRawBytes;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------- encoder

struct AudioEncoder::Impl {
    int codec = 0;
    int frameSamples = 0;
    CodecContextPtr ctx;
    // One buffer, allocated in Create and refilled for every frame.
    FramePtr frame;
    PacketPtr packet;
    std::vector<uint8_t> pending;
    // Counts samples, matching the 1/8000 time base: G.711 frames get 0, 160, 320 and so on.
    int64_t nextPts = 0;
};

AudioEncoder::AudioEncoder(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
AudioEncoder::~AudioEncoder() = default;

std::unique_ptr<AudioEncoder> AudioEncoder::Create(int codec)
{
    const AVCodec* c = avcodec_find_encoder(CodecId(codec));
    if (!c)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->codec = codec;
    impl->frameSamples = AudioFrameSamples(codec);
    impl->ctx.reset(avcodec_alloc_context3(c));
    impl->frame.reset(av_frame_alloc());
    impl->packet.reset(av_packet_alloc());
    if (!impl->ctx || !impl->frame || !impl->packet)
        return nullptr;

    AVCodecContext* ctx = impl->ctx.get();
    ctx->sample_rate = kAudioSampleRate;
    av_channel_layout_default(&ctx->ch_layout, kAudioChannels);
    ctx->time_base = AVRational{1, kAudioSampleRate};
    if (codec == PLAYCORE_AUDIO_AAC) {
        // FFmpeg's AAC encoder accepts planar float only, so EncodeFrames converts the 16-bit
        // samples for it.
        ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
        ctx->bit_rate = kAacBitRate;
        ctx->profile = FF_PROFILE_AAC_LOW;
    } else {
        ctx->sample_fmt = AV_SAMPLE_FMT_S16;
        // FFmpeg derives the G.726 code size from the bit rate: 32000 / 8000 = 4 bits a sample, so
        // 160 samples become 80 bytes.
        if (codec == PLAYCORE_AUDIO_G726)
            ctx->bit_rate = 32000;
    }
    if (avcodec_open2(ctx, c, nullptr) < 0)
        return nullptr;
    if (codec == PLAYCORE_AUDIO_AAC) {
        // The AAC encoder sets its own frame size. FramePcmBytes and the cutting in Encode rest on
        // frameSamples, so a mismatch must fail here.
        if (ctx->frame_size != impl->frameSamples)
            return nullptr;
    } else {
        // G.711 takes frames of any size and G.726 would pick about 1 KB of
        // output per frame; both code sample by sample, so 20 ms frames keep
        // the delay of a talk short.
        ctx->frame_size = impl->frameSamples;
    }

    AVFrame* frame = impl->frame.get();
    frame->format = ctx->sample_fmt;
    frame->sample_rate = ctx->sample_rate;
    frame->nb_samples = impl->frameSamples;
    // The buffer size is worked out from the format, sample count and layout, so all three must be
    // set before av_frame_get_buffer.
    if (av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout) < 0 || av_frame_get_buffer(frame, 0) < 0)
        return nullptr;
    return std::unique_ptr<AudioEncoder>(new AudioEncoder(std::move(impl)));
}

int AudioEncoder::Codec() const { return m_impl->codec; }
size_t AudioEncoder::FramePcmBytes() const { return static_cast<size_t>(m_impl->frameSamples) * sizeof(int16_t); }
size_t AudioEncoder::PendingBytes() const { return m_impl->pending.size(); }

// Expects frames * FramePcmBytes() readable bytes at pcm. It does not touch pending, which lets
// Encode pass pending's own data and EncodeOneFrame pass the caller's.
int AudioEncoder::EncodeFrames(const uint8_t* pcm, size_t frames, std::vector<uint8_t>* out)
{
    Impl& m = *m_impl;
    AVFrame* frame = m.frame.get();
    const size_t frameBytes = FramePcmBytes();
    for (size_t f = 0; f < frames; ++f, pcm += frameBytes) {
        // The codec may still hold a reference to the last frame's buffer; this gives the frame a
        // fresh one in that case instead of overwriting samples in use.
        if (av_frame_make_writable(frame) < 0)
            return PLAYCORE_ERR_DECODE;
        if (m.codec == PLAYCORE_AUDIO_AAC) {
            // Scales to the range -1.0 up to just below 1.0: -32768 becomes -1.0 and 16384 becomes
            // 0.5. Mono planar audio has a single plane, data[0].
            auto* dst = reinterpret_cast<float*>(frame->data[0]);
            for (int i = 0; i < m.frameSamples; ++i)
                dst[i] = static_cast<float>(ReadSample(pcm + 2 * i)) / 32768.0f;
        } else {
            std::memcpy(frame->data[0], pcm, frameBytes);
        }
        frame->pts = m.nextPts;
        m.nextPts += m.frameSamples;
        if (avcodec_send_frame(m.ctx.get(), frame) < 0)
            return PLAYCORE_ERR_DECODE;
        // One frame in may give no packet or several. EAGAIN means the codec wants more input,
        // which is a normal end of the loop and not an error.
        for (;;) {
            const int r = avcodec_receive_packet(m.ctx.get(), m.packet.get());
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                break;
            if (r < 0)
                return PLAYCORE_ERR_DECODE;
            const AVPacket* p = m.packet.get();
            if (m.codec == PLAYCORE_AUDIO_AAC) {
                uint8_t header[kAdtsHeaderBytes];
                // The header carries the frame length, so it is written for each packet once its
                // size is known. The packet has to be released on the failure path too.
                if (!WriteAdtsHeader(header, kAacObjectTypeLc, kAudioSampleRate, kAudioChannels, p->size)) {
                    av_packet_unref(m.packet.get());
                    return PLAYCORE_ERR_DECODE;
                }
                out->insert(out->end(), header, header + kAdtsHeaderBytes);
            }
            out->insert(out->end(), p->data, p->data + p->size);
            av_packet_unref(m.packet.get());
        }
    }
    return PLAYCORE_OK;
}

// For G.711 a frame is 320 PCM bytes. With 100 bytes pending and 600 new ones, 700 / 320 gives 2
// frames; 640 bytes are encoded and 60 stay pending. maxOut must then be at least 2 * 160 = 320.
int AudioEncoder::Encode(const uint8_t* pcm, size_t length, size_t maxOut, std::vector<uint8_t>* out)
{
    if ((!pcm && length > 0) || !out)
        return PLAYCORE_ERR_PARAM;
    Impl& m = *m_impl;
    const size_t frameBytes = FramePcmBytes();
    const size_t frames = (m.pending.size() + length) / frameBytes;
    // Dividing maxOut avoids an overflow that multiplying frames could cause. The test comes
    // before pending changes, so a refused call can be repeated with the same PCM and a larger
    // limit.
    if (frames > maxOut / static_cast<size_t>(AudioMaxFrameBytes(m.codec)))
        return PLAYCORE_ERR_PARAM;

    m.pending.insert(m.pending.end(), pcm, pcm + length);
    const int r = EncodeFrames(m.pending.data(), frames, out);
    // Runs even when encoding failed, so the same PCM is not encoded again and pending stays
    // shorter than one frame.
    m.pending.erase(m.pending.begin(), m.pending.begin() + static_cast<std::ptrdiff_t>(frames * frameBytes));
    return r;
}

// Skips pending but uses the same codec context and timestamps as Encode, so the frame takes the
// next place in the encoded stream.
int AudioEncoder::EncodeOneFrame(const uint8_t* pcm, size_t length, size_t maxOut, std::vector<uint8_t>* out)
{
    if (!pcm || !out || length != FramePcmBytes())
        return PLAYCORE_ERR_PARAM;
    if (maxOut < static_cast<size_t>(AudioMaxFrameBytes(m_impl->codec)))
        return PLAYCORE_ERR_PARAM;
    return EncodeFrames(pcm, 1, out);
}

// ---------------------------------------------------------------- decoder

struct AudioDecoder::Impl {
    int codec = 0;
    CodecContextPtr ctx;
    FramePtr frame;
    PacketPtr packet;
    // Converts frames that are not already 8 kHz mono 16-bit; made for the
    // input layout it was made for, remade when that changes.
    SwrPtr swr;
    // An owned copy of the input layout, kept to notice a change; it must be released with
    // av_channel_layout_uninit.
    AVChannelLayout swrLayout{};
    // -1 matches no real sample format, so it marks that no converter has been set up.
    int swrFormat = -1;
    int swrRate = 0;
    // Scratch output of the resampler, kept between frames to reuse its memory.
    std::vector<int16_t> converted;

    ~Impl() { av_channel_layout_uninit(&swrLayout); }
    int DecodePacket(std::span<const uint8_t> bytes, std::vector<int16_t>* pcm);
    int Append(const AVFrame* f, std::vector<int16_t>* pcm);
};

AudioDecoder::AudioDecoder(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
AudioDecoder::~AudioDecoder() = default;

std::unique_ptr<AudioDecoder> AudioDecoder::Create(int codec)
{
    const AVCodec* c = avcodec_find_decoder(CodecId(codec));
    if (!c)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->codec = codec;
    impl->ctx.reset(avcodec_alloc_context3(c));
    impl->frame.reset(av_frame_alloc());
    impl->packet.reset(av_packet_alloc());
    if (!impl->ctx || !impl->frame || !impl->packet)
        return nullptr;
    AVCodecContext* ctx = impl->ctx.get();
    if (codec != PLAYCORE_AUDIO_AAC) { // AAC frames describe themselves
        ctx->sample_rate = kAudioSampleRate;
        av_channel_layout_default(&ctx->ch_layout, kAudioChannels);
        // Raw G.726 has no header to tell the code size, so the decoder must be given it before it
        // is opened.
        if (codec == PLAYCORE_AUDIO_G726)
            ctx->bits_per_coded_sample = 4;
    }
    if (avcodec_open2(ctx, c, nullptr) < 0)
        return nullptr;
    return std::unique_ptr<AudioDecoder>(new AudioDecoder(std::move(impl)));
}

int AudioDecoder::Codec() const { return m_impl->codec; }

// G.711 turns 160 bytes into 160 samples, or 320 PCM bytes; G.726 needs only 80 bytes for the same
// 320.
long long AudioDecoder::PcmBytesFor(size_t length) const
{
    switch (m_impl->codec) {
    case PLAYCORE_AUDIO_G711A:
    case PLAYCORE_AUDIO_G711U:
        return static_cast<long long>(length) * 2;
    case PLAYCORE_AUDIO_G726:
        return static_cast<long long>(length) * 4; // two samples a byte
    default:
        return -1;
    }
}

int AudioDecoder::Impl::Append(const AVFrame* f, std::vector<int16_t>* pcm)
{
    if (f->nb_samples <= 0)
        return PLAYCORE_OK;
    // Already in the output format: one plane of 16-bit mono, so the samples are copied without
    // the resampler.
    if (f->format == AV_SAMPLE_FMT_S16 && f->ch_layout.nb_channels == kAudioChannels &&
        f->sample_rate == kAudioSampleRate) {
        const auto* s = reinterpret_cast<const int16_t*>(f->data[0]);
        pcm->insert(pcm->end(), s, s + f->nb_samples);
        return PLAYCORE_OK;
    }
    // The converter is kept while the input stays the same, because it holds filter history that
    // joins one frame smoothly to the next.
    if (!swr || swrFormat != f->format || swrRate != f->sample_rate ||
        av_channel_layout_compare(&swrLayout, &f->ch_layout) != 0) {
        swr.reset();
        av_channel_layout_uninit(&swrLayout);
        AVChannelLayout mono{};
        av_channel_layout_default(&mono, kAudioChannels);
        SwrContext* raw = nullptr;
        // The layouts are only read; this FFmpeg version declares them non-const.
        auto* inLayout = const_cast<AVChannelLayout*>(&f->ch_layout);
        const int r = swr_alloc_set_opts2(&raw, &mono, AV_SAMPLE_FMT_S16, kAudioSampleRate, inLayout,
                                          static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&mono);
        swr.reset(raw);
        if (r < 0 || swr_init(swr.get()) < 0 || av_channel_layout_copy(&swrLayout, &f->ch_layout) < 0) {
            // A null converter makes the next frame try the setup again, whatever the recorded
            // format and rate say.
            swr.reset();
            return PLAYCORE_ERR_DECODE;
        }
        swrFormat = f->format;
        swrRate = f->sample_rate;
    }
    // An upper bound that includes samples the resampler still holds. swr_convert returns how many
    // it really wrote, and only those n are appended.
    const int room = swr_get_out_samples(swr.get(), f->nb_samples);
    if (room < 0)
        return PLAYCORE_ERR_DECODE;
    converted.resize(static_cast<size_t>(room));
    auto* outData = reinterpret_cast<uint8_t*>(converted.data());
    // extended_data has one pointer per plane, also for planar input with more channels than the
    // fixed data array can hold.
    const int n = swr_convert(swr.get(), &outData, room, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
    if (n < 0)
        return PLAYCORE_ERR_DECODE;
    pcm->insert(pcm->end(), converted.begin(), converted.begin() + n);
    return PLAYCORE_OK;
}

int AudioDecoder::Impl::DecodePacket(std::span<const uint8_t> bytes, std::vector<int16_t>* pcm)
{
    if (bytes.empty())
        return PLAYCORE_OK; // an empty packet would end the stream
    AVPacket* p = packet.get();
    // The copy is needed because decoders may read a little past the end of their input;
    // av_new_packet allocates that padding, which the caller's buffer need not have.
    if (av_new_packet(p, static_cast<int>(bytes.size())) < 0)
        return PLAYCORE_ERR_DECODE;
    std::memcpy(p->data, bytes.data(), bytes.size());
    const int sent = avcodec_send_packet(ctx.get(), p);
    // The decoder keeps its own reference to what it accepted, so the packet can be released
    // before frames are fetched, on success and on failure.
    av_packet_unref(p);
    if (sent < 0)
        return PLAYCORE_ERR_DECODE;
    for (;;) {
        const int r = avcodec_receive_frame(ctx.get(), frame.get());
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return PLAYCORE_OK;
        if (r < 0)
            return PLAYCORE_ERR_DECODE;
        const int a = Append(frame.get(), pcm);
        av_frame_unref(frame.get());
        if (a != PLAYCORE_OK)
            return a;
    }
}

// Works for all codecs by appending straight to pcm and cutting it back to its old size on an
// error. A bad third AAC frame thus also removes the samples of the first two.
int AudioDecoder::Decode(const uint8_t* data, size_t length, std::vector<int16_t>* pcm)
{
    if ((!data && length > 0) || !pcm || length > static_cast<size_t>(INT32_MAX))
        return PLAYCORE_ERR_PARAM;
    const size_t before = pcm->size();
    const std::span<const uint8_t> bytes(data, length);
    int r = PLAYCORE_OK;
    if (m_impl->codec == PLAYCORE_AUDIO_AAC) {
        std::vector<std::span<const uint8_t>> frames;
        if (!SplitAdtsFrames(bytes, &frames))
            return PLAYCORE_ERR_DECODE;
        for (const auto& f : frames)
            if ((r = m_impl->DecodePacket(f, pcm)) != PLAYCORE_OK)
                break;
    } else {
        r = m_impl->DecodePacket(bytes, pcm);
    }
    if (r != PLAYCORE_OK)
        pcm->resize(before);
    return r;
}

// Both the codec and the resampler hold samples from the past, so both are cleared. Append builds
// a new converter when a later frame needs one.
void AudioDecoder::Flush()
{
    avcodec_flush_buffers(m_impl->ctx.get());
    m_impl->swr.reset();
    av_channel_layout_uninit(&m_impl->swrLayout);
    m_impl->swrFormat = -1;
    m_impl->swrRate = 0;
}

} // namespace playcore
