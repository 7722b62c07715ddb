#pragma once
// Helpers of the video tests: test media split into frames the way a device
// sends them, a plain libavcodec decode to compare with, and polling waits.
#include <gtest/gtest.h>

#include "platform/libplaycore/ff_handles.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/libplaycore/playcore.h"
#include "testsupport/media_units.h"

namespace videotest {

inline std::string MediaPath(const std::string& name)
{
    std::string path = TEST_MEDIA_DIR;
    path.append("/").append(name);
    return path;
}

inline void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

using media::AccessUnit;
using media::ReadFileBytes;
using media::SplitAccessUnits;

inline std::vector<AccessUnit> MediaUnits(const std::string& name)
{
    const bool h265 = name.find("h265") != std::string::npos;
    return SplitAccessUnits(ReadFileBytes(MediaPath(name)), h265);
}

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

// A plain decode of a whole file (libavcodec's parser and decoder): the
// checksum of each picture's Y plane, in order.
inline std::vector<uint64_t> ReferenceLumaChecksums(const std::string& name)
{
    const bool h265 = name.find("h265") != std::string::npos;
    const AVCodecID id = h265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264;
    const AVCodec* codec = avcodec_find_decoder(id);
    playcore::CodecContextPtr context(avcodec_alloc_context3(codec));
    playcore::ParserPtr parser(av_parser_init(id));
    playcore::PacketPtr packet(av_packet_alloc());
    playcore::FramePtr frame(av_frame_alloc());
    std::vector<uint64_t> sums;
    if (avcodec_open2(context.get(), codec, nullptr) != 0)
        return sums;
    std::vector<uint8_t> bytes = ReadFileBytes(MediaPath(name));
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

// Polls condition every few milliseconds up to timeoutMs.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Stamps of the test frames: 25 frames a second from a 64-bit base.
constexpr uint64_t kBaseStamp = 0x0000000180000000ull;
inline uint64_t FrameStamp(size_t index)
{
    return kBaseStamp + static_cast<uint64_t>(index) * 40000;
}
inline uint32_t Low(uint64_t stamp)
{
    return static_cast<uint32_t>(stamp);
}
inline uint32_t High(uint64_t stamp)
{
    return static_cast<uint32_t>(stamp >> 32);
}

// Feeds frames to a stream player as key and other video frames.
inline int FeedFrame(PLAYCORE_HANDLE player, const AccessUnit& unit, size_t index)
{
    const uint64_t stamp = FrameStamp(index);
    return PLAYCORE_InputFrameData(player, unit.data.data(), static_cast<int>(unit.data.size()),
                                   unit.key ? PLAYCORE_FRAME_KEY : PLAYCORE_FRAME_VIDEO, Low(stamp), High(stamp));
}

} // namespace videotest
