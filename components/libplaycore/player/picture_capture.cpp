/*
 * Saves one decoded picture as a BMP or JPEG file. Both writers check the frame, convert it to the
 * pixel format they need, build the complete file in memory and hand it to WriteWholeFile, so a
 * failed conversion or encoding never touches the path. The caller's frame is only read, and
 * scaler and encoder live for a single call.
 */
#include "components/libplaycore/player/picture_capture.h"

#include "components/libplaycore/ff_handles.h"
#include "components/libplaycore/playcore.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

namespace playcore {

namespace {

#pragma pack(push, 1)
// Packed because it is copied to the file byte for byte: with the usual alignment fileSize would
// move from offset 2 to 4 and the struct would take 16 bytes, not 14. The fields go out in the
// machine's byte order, which has to be little-endian for a BMP.
struct BmpFileHeader {
    uint16_t type; // "BM"
    uint32_t fileSize;
    uint16_t reserved1;
    uint16_t reserved2;
    uint32_t bitsOffset;
};
struct BmpInfoHeader {
    uint32_t size;
    int32_t width;
    int32_t height; // positive: rows stored bottom-up
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t imageSize;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t colorsUsed;
    uint32_t colorsImportant;
};
#pragma pack(pop)
static_assert(sizeof(BmpFileHeader) == 14);
static_assert(sizeof(BmpInfoHeader) == 40);
static_assert(offsetof(BmpInfoHeader, bitCount) == 14);
static_assert(offsetof(BmpInfoHeader, imageSize) == 20);

struct FileClose {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileClose>;

// Writes bytes to path; a partial file is removed.
int WriteWholeFile(const std::string& path, const std::vector<const std::vector<uint8_t>*>& parts)
{
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return PLAYCORE_ERR_FILE;
    bool ok = true;
    for (const auto* part : parts)
        ok = ok && std::fwrite(part->data(), 1, part->size(), file.get()) == part->size();
    // fclose stands first so that it runs even after a failed write. Its result counts because
    // buffered bytes may reach the disk only here. release() keeps FilePtr from closing the file a
    // second time.
    ok = std::fclose(file.release()) == 0 && ok;
    if (!ok) {
        std::remove(path.c_str());
        return PLAYCORE_ERR_FILE;
    }
    return PLAYCORE_OK;
}

// The size limit also keeps the 32-bit size fields of a BMP from overflowing: 16384 x 16384 x 3
// bytes are 805306368, below 4294967296.
bool Usable(const AVFrame& picture)
{
    return picture.width > 0 && picture.height > 0 && picture.data[0] && picture.data[1] && picture.data[2] &&
           picture.width <= 16384 && picture.height <= 16384;
}

// The picture converted to another pixel format, same size.
FramePtr Convert(const AVFrame& picture, AVPixelFormat format)
{
    SwsPtr sws(sws_getContext(picture.width, picture.height, static_cast<AVPixelFormat>(picture.format),
                              picture.width, picture.height, format, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr,
                              nullptr, nullptr));
    FramePtr out(av_frame_alloc());
    if (!sws || !out)
        return nullptr;
    out->format = format;
    out->width = picture.width;
    out->height = picture.height;
    if (av_frame_get_buffer(out.get(), 0) < 0)
        return nullptr;
    if (sws_scale(sws.get(), picture.data, picture.linesize, 0, picture.height, out->data, out->linesize) <= 0)
        return nullptr;
    return out;
}

} // namespace

int WriteBmpFile(const AVFrame& picture, const std::string& path)
{
    if (!Usable(picture))
        return PLAYCORE_ERR_NO_PICTURE;
    FramePtr bgr = Convert(picture, AV_PIX_FMT_BGR24);
    if (!bgr)
        return PLAYCORE_ERR_DECODE;
    const size_t rowBytes = static_cast<size_t>(picture.width) * 3;
    // BMP rows end on a multiple of 4 bytes: a width of 5 gives 15 bytes, and (15 + 3) & ~3 = 16.
    const size_t paddedRow = (rowBytes + 3) & ~static_cast<size_t>(3);
    const size_t imageBytes = paddedRow * static_cast<size_t>(picture.height);

    BmpFileHeader fileHeader{};
    fileHeader.type = 0x4D42;
    fileHeader.bitsOffset = sizeof(BmpFileHeader) + sizeof(BmpInfoHeader);
    fileHeader.fileSize = static_cast<uint32_t>(fileHeader.bitsOffset + imageBytes);
    BmpInfoHeader info{};
    info.size = sizeof(BmpInfoHeader);
    info.width = picture.width;
    info.height = picture.height;
    info.planes = 1;
    info.bitCount = 24;
    info.imageSize = static_cast<uint32_t>(imageBytes);
    info.xPelsPerMeter = 2835;
    info.yPelsPerMeter = 2835;

    std::vector<uint8_t> heads(sizeof fileHeader + sizeof info);
    std::memcpy(heads.data(), &fileHeader, sizeof fileHeader);
    std::memcpy(heads.data() + sizeof fileHeader, &info, sizeof info);
    std::vector<uint8_t> bits(imageBytes, 0);
    for (int row = 0; row < picture.height; ++row) {
        // The file's first row is the picture's bottom line. Source rows lie linesize bytes apart,
        // which may be more than rowBytes, so they are copied one by one; the padding keeps the
        // zeros the vector was filled with.
        const uint8_t* source = bgr->data[0] + static_cast<ptrdiff_t>(picture.height - 1 - row) * bgr->linesize[0];
        std::memcpy(bits.data() + static_cast<size_t>(row) * paddedRow, source, rowBytes);
    }
    return WriteWholeFile(path, {&heads, &bits});
}

int WriteJpegFile(const AVFrame& picture, const std::string& path)
{
    if (!Usable(picture))
        return PLAYCORE_ERR_NO_PICTURE;
    // JPEG samples are full range.
    FramePtr converted;
    const AVFrame* source = &picture;
    if (picture.format != AV_PIX_FMT_YUVJ420P) {
        converted = Convert(picture, AV_PIX_FMT_YUVJ420P);
        if (!converted)
            return PLAYCORE_ERR_DECODE;
        source = converted.get();
    }
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!encoder)
        return PLAYCORE_ERR_DECODE;
    CodecContextPtr context(avcodec_alloc_context3(encoder));
    FramePtr frame(av_frame_alloc());
    PacketPtr packet(av_packet_alloc());
    if (!context || !frame || !packet)
        return PLAYCORE_ERR_DECODE;
    context->width = picture.width;
    context->height = picture.height;
    context->pix_fmt = AV_PIX_FMT_YUVJ420P;
    context->time_base = AVRational{1, 25};
    // Fixes the quantiser at 1: the flag makes the encoder follow global_quality, and qmin and
    // qmax leave it no other value. These settings have to be made before avcodec_open2.
    context->flags |= AV_CODEC_FLAG_QSCALE;
    context->qmin = 1;
    context->qmax = 1;
    context->global_quality = FF_QP2LAMBDA;
    if (avcodec_open2(context.get(), encoder, nullptr) < 0)
        return PLAYCORE_ERR_DECODE;
    // A second reference, so that quality and pts can be set without changing the caller's
    // picture.
    if (av_frame_ref(frame.get(), source) < 0)
        return PLAYCORE_ERR_DECODE;
    frame->quality = FF_QP2LAMBDA;
    frame->pts = 0;
    // The null frame ends the input, so the loop below receives everything the encoder still
    // holds.
    if (avcodec_send_frame(context.get(), frame.get()) < 0 || avcodec_send_frame(context.get(), nullptr) < 0)
        return PLAYCORE_ERR_DECODE;
    std::vector<uint8_t> bytes;
    while (avcodec_receive_packet(context.get(), packet.get()) == 0) {
        bytes.insert(bytes.end(), packet->data, packet->data + packet->size);
        av_packet_unref(packet.get());
    }
    if (bytes.empty())
        return PLAYCORE_ERR_DECODE;
    return WriteWholeFile(path, {&bytes});
}

} // namespace playcore
