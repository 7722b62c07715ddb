/*
 * Turns H.264 or H.265 data into 8-bit planar 4:2:0 pictures with FFmpeg. Whole frames enter
 * through Decode, arbitrary pieces of a byte stream through DecodeStream, which cuts them into
 * frames with a parser first. Both open a decoder once the data reveals its codec, hold back
 * slices until a random access point, and meet in Send, which appends finished pictures to the
 * caller's vector. Both reuse one packet, one frame and one codec context, so calls on the same
 * object must not overlap.
 */
#include "components/libplaycore/player/video_decoder.h"

#include <climits>
#include <cstring>

namespace playcore {

namespace {

// Everything but H265 maps to H.264, Unknown included, so callers rule Unknown out before they
// open a decoder.
AVCodecID CodecId(VideoCodec codec)
{
    return codec == VideoCodec::H265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264;
}

// YUVJ420P has the same plane layout as YUV420P and differs only in its full value range, so both
// pass on without conversion.
bool IsPlanar420(int format)
{
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

} // namespace

VideoDecoder::VideoDecoder() : m_packet(av_packet_alloc()), m_frame(av_frame_alloc()) {}

VideoDecoder::~VideoDecoder() = default;

// The old context and parser go first, so a failed open leaves no decoder and m_codec Unknown, and
// the next recognisable data tries again.
bool VideoDecoder::Open(VideoCodec codec)
{
    m_context.reset();
    m_parser.reset();
    m_codec = VideoCodec::Unknown;
    const AVCodec* decoder = avcodec_find_decoder(CodecId(codec));
    if (!decoder || !m_packet || !m_frame)
        return false;
    CodecContextPtr context(avcodec_alloc_context3(decoder));
    if (!context)
        return false;
    // Pictures leave as soon as they are whole: no frame threads holding them back.
    context->thread_type = FF_THREAD_SLICE;
    // Zero lets FFmpeg choose the number of slice threads itself.
    context->thread_count = 0;
    if (avcodec_open2(context.get(), decoder, nullptr) < 0)
        return false;
    m_context = std::move(context);
    m_codec = codec;
    m_needRandomAccess = true;
    return true;
}

bool VideoDecoder::MayStartWith(const uint8_t* data, size_t size)
{
    // Parameter sets and SEI pass; the first slices must start a picture
    // that needs no earlier one.
    if (!m_needRandomAccess || !HasSlice(data, size, m_codec))
        return true;
    if (!IsRandomAccess(data, size, m_codec))
        return false;
    // Only a random access picture lifts the gate. Parameter sets returned earlier with the flag
    // still set, so a dependent slice right after them is still refused.
    m_needRandomAccess = false;
    return true;
}

// A null packet starts draining. Pictures received before an error stay in the vector.
VideoDecoder::Result VideoDecoder::Send(const AVPacket* packet, std::vector<FramePtr>& pictures)
{
    int result = avcodec_send_packet(m_context.get(), packet);
    if (result < 0 && result != AVERROR_EOF)
        return Result::Error;
    // One packet may yield no picture or several, so receive until the decoder asks for more input
    // or reports its end.
    for (;;) {
        result = avcodec_receive_frame(m_context.get(), m_frame.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return Result::Ok;
        if (result < 0)
            return Result::Error;
        FramePtr picture;
        if (IsPlanar420(m_frame->format)) {
            picture.reset(av_frame_alloc());
            if (picture)
                av_frame_move_ref(picture.get(), m_frame.get());
        } else {
            // Other layouts (4:2:2, 10 bits, ...) are turned into 8-bit 4:2:0.
            const auto format = static_cast<AVPixelFormat>(m_frame->format);
            // sws_getCachedContext takes over the old context and either returns it or frees it
            // for a new one when size or format changed; release() keeps m_sws from freeing it a
            // second time.
            m_sws.reset(sws_getCachedContext(m_sws.release(), m_frame->width, m_frame->height, format,
                                             m_frame->width, m_frame->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                                             nullptr, nullptr, nullptr));
            picture.reset(av_frame_alloc());
            if (m_sws && picture) {
                picture->format = AV_PIX_FMT_YUV420P;
                picture->width = m_frame->width;
                picture->height = m_frame->height;
                if (av_frame_get_buffer(picture.get(), 0) < 0 ||
                    sws_scale(m_sws.get(), m_frame->data, m_frame->linesize, 0, m_frame->height, picture->data,
                              picture->linesize) <= 0)
                    picture.reset();
                else
                    picture->pts = m_frame->pts;
            } else {
                picture.reset();
            }
            av_frame_unref(m_frame.get());
        }
        if (picture)
            pictures.push_back(std::move(picture));
    }
}

VideoDecoder::Result VideoDecoder::Decode(const uint8_t* data, size_t size, int64_t stamp,
                                          std::vector<FramePtr>& pictures)
{
    // The packet size is an int and FFmpeg adds padding behind the data, so the sum of both must
    // fit.
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE))
        return Result::Error;
    const VideoCodec detected = DetectVideoCodec(data, size);
    // Data whose codec can't be told goes to the decoder already open; a different codec replaces
    // it.
    if (detected != VideoCodec::Unknown && (detected != m_codec || !m_context)) {
        if (!Open(detected))
            return Result::Error;
    }
    if (!m_context)
        return Result::NoCodec;
    if (!MayStartWith(data, size))
        return Result::Error;
    av_packet_unref(m_packet.get());
    if (av_new_packet(m_packet.get(), static_cast<int>(size)) < 0)
        return Result::Error;
    std::memcpy(m_packet->data, data, size);
    m_packet->pts = stamp;
    m_packet->dts = AV_NOPTS_VALUE;
    const Result result = Send(m_packet.get(), pictures);
    av_packet_unref(m_packet.get());
    return result;
}

VideoDecoder::Result VideoDecoder::DecodeStream(const uint8_t* data, size_t size, std::vector<FramePtr>& pictures)
{
    if (!data || size == 0)
        return Result::Ok;
    if (!m_context) {
        const VideoCodec detected = DetectVideoCodec(data, size);
        if (detected == VideoCodec::Unknown)
            return Result::NoCodec;
        if (!Open(detected))
            return Result::Error;
    }
    if (!m_parser) {
        m_parser.reset(av_parser_init(CodecId(m_codec)));
        if (!m_parser)
            return Result::Error;
    }
    Result result = Result::Ok;
    // The parser keeps an incomplete frame between calls. If 1000 bytes arrive and it consumes 600
    // while completing a frame, that frame is sent and the next round parses the other 400.
    while (size > 0) {
        uint8_t* out = nullptr;
        int outSize = 0;
        const int chunk = size > INT32_MAX ? INT32_MAX : static_cast<int>(size);
        const int used = av_parser_parse2(m_parser.get(), m_context.get(), &out, &outSize, data, chunk,
                                          AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        if (used < 0)
            return Result::Error;
        data += used;
        size -= static_cast<size_t>(used);
        if (outSize > 0 && MayStartWith(out, static_cast<size_t>(outSize))) {
            av_packet_unref(m_packet.get());
            if (av_new_packet(m_packet.get(), outSize) < 0)
                return Result::Error;
            std::memcpy(m_packet->data, out, static_cast<size_t>(outSize));
            // A bad frame doesn't stop the rest of the piece; the error is reported at the end.
            if (Send(m_packet.get(), pictures) == Result::Error)
                result = Result::Error;
            av_packet_unref(m_packet.get());
        }
        // Without progress or output the loop would never end.
        if (used == 0 && outSize == 0)
            break;
    }
    return result;
}

void VideoDecoder::Drain(std::vector<FramePtr>& pictures)
{
    if (!m_context)
        return;
    Send(nullptr, pictures);
    // After the null packet the decoder refuses input until it is flushed.
    avcodec_flush_buffers(m_context.get());
}

// Keeps the codec open but drops the parser, so a half-collected frame can't join bytes from a new
// position.
void VideoDecoder::Reset()
{
    if (m_context)
        avcodec_flush_buffers(m_context.get());
    m_parser.reset();
    m_needRandomAccess = true;
}

FramePtr DecodeKeyFrame(const uint8_t* data, size_t size)
{
    VideoDecoder decoder;
    std::vector<FramePtr> pictures;
    if (decoder.Decode(data, size, 0, pictures) != VideoDecoder::Result::Ok)
        return nullptr;
    // The decoder may hold a picture back for reordering, so a single frame may come out only when
    // drained.
    decoder.Drain(pictures);
    if (pictures.empty())
        return nullptr;
    return std::move(pictures.front());
}

} // namespace playcore
