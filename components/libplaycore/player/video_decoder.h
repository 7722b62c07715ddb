#pragma once
// The video decoder of a player: H.264 or H.265 access units in Annex-B form,
// the codec taken from the parameter sets of the key frames. Pictures come out
// as planar 4:2:0 (YUV420P or its full-range twin YUVJ420P), each with the
// stamp of the frame that made it in pts. One thread uses an instance.
#include "components/libplaycore/ff_handles.h"
#include "components/libplaycore/player/nal_units.h"

#include <cstdint>
#include <vector>

namespace playcore {

class VideoDecoder {
public:
    enum class Result {
        Ok,      // decoded (a frame of parameter sets alone gives no picture)
        NoCodec, // nothing tells the codec yet
        Error,   // the decoder refused the data, or cannot start with it: the stream is lost
    };

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // One access unit; the pictures it completes are appended.
    Result Decode(const uint8_t* data, size_t size, int64_t stamp, std::vector<FramePtr>& pictures);
    // Raw stream bytes cut anywhere: a parser finds the access units.
    Result DecodeStream(const uint8_t* data, size_t size, std::vector<FramePtr>& pictures);
    // End of input: the pictures still held; the decoder stays usable.
    void Drain(std::vector<FramePtr>& pictures);
    // Forgets the stream (after a reset or a seek); the codec stays. Decoding
    // starts again only at a key frame (IDR/IRAP or I slices).
    void Reset();

    VideoCodec Codec() const { return m_codec; }

private:
    bool Open(VideoCodec codec);
    Result Send(const AVPacket* packet, std::vector<FramePtr>& pictures);
    bool MayStartWith(const uint8_t* data, size_t size);

    VideoCodec m_codec = VideoCodec::Unknown;
    bool m_needRandomAccess = true; // libavcodec would show damaged pictures or none, without an error
    CodecContextPtr m_context;
    ParserPtr m_parser;
    PacketPtr m_packet;
    FramePtr m_frame;
    SwsPtr m_sws;
};

// Decodes one key frame with a decoder of its own; null when it gives no picture.
FramePtr DecodeKeyFrame(const uint8_t* data, size_t size);

} // namespace playcore
