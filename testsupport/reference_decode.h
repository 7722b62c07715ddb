#pragma once
// What a plain libavcodec decode of a test file gives, to compare a player's
// pictures with.
extern "C" {
#include <libavcodec/avcodec.h>
}

#include "components/libplaycore/ff_handles.h"
#include "testsupport/media_units.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace media {

// FNV-1a over the visible bytes of a plane.
inline uint64_t PlaneChecksum(const uint8_t* plane, int stride, int width, int height)
{
    uint64_t hash = 1469598103934665603ull;
    for (int row = 0; row < height; ++row) {
        const uint8_t* line = plane + static_cast<ptrdiff_t>(row) * stride;
        for (int x = 0; x < width; ++x) {
            hash ^= line[x];
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

// A plain decode of a whole file with libavcodec's parser and decoder: the
// checksum of each picture's Y plane, in order.
inline std::vector<uint64_t> ReferenceLumaChecksums(const std::string& path, bool h265)
{
    const AVCodecID id = h265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264;
    const AVCodec* codec = avcodec_find_decoder(id);
    playcore::CodecContextPtr context(avcodec_alloc_context3(codec));
    playcore::ParserPtr parser(av_parser_init(id));
    playcore::PacketPtr packet(av_packet_alloc());
    playcore::FramePtr frame(av_frame_alloc());
    std::vector<uint64_t> sums;
    if (avcodec_open2(context.get(), codec, nullptr) != 0)
        return sums;
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    const int size = static_cast<int>(bytes.size());
    bytes.resize(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    auto receive = [&] {
        while (avcodec_receive_frame(context.get(), frame.get()) == 0) {
            sums.push_back(PlaneChecksum(frame->data[0], frame->linesize[0], frame->width, frame->height));
            av_frame_unref(frame.get());
        }
    };
    const uint8_t* data = bytes.data();
    int left = size;
    for (bool flushing = false;;) {
        uint8_t* out = nullptr;
        int outSize = 0;
        const int used = av_parser_parse2(parser.get(), context.get(), &out, &outSize, flushing ? nullptr : data,
                                          flushing ? 0 : left, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        data += used;
        left -= used;
        if (outSize > 0) {
            packet->data = out;
            packet->size = outSize;
            avcodec_send_packet(context.get(), packet.get());
            receive();
        }
        if (flushing)
            break;
        flushing = left <= 0;
    }
    avcodec_send_packet(context.get(), nullptr);
    receive();
    return sums;
}

} // namespace media
