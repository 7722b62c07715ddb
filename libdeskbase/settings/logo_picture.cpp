// The structure walks of the four picture formats a logo may have.
#include "libdeskbase/settings/logo_picture.h"

#include <cstring>

namespace deskbase {

namespace {

// Reads within the bytes; every read past the end fails and sets the flag.
class PictureBytes {
public:
    PictureBytes(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}

    size_t Left() const { return m_size - m_at; }
    size_t At() const { return m_at; }
    bool Ended() const { return m_ended; }
    bool Has(size_t n)
    {
        if (n <= Left())
            return true;
        m_ended = true;
        return false;
    }
    bool Skip(size_t n)
    {
        if (!Has(n))
            return false;
        m_at += n;
        return true;
    }
    bool U8(uint32_t& v)
    {
        if (!Has(1))
            return false;
        v = m_data[m_at++];
        return true;
    }
    bool BigEndian16(uint32_t& v) { return Number(2, true, v); }
    bool BigEndian32(uint32_t& v) { return Number(4, true, v); }
    bool LittleEndian16(uint32_t& v) { return Number(2, false, v); }
    bool LittleEndian32(uint32_t& v) { return Number(4, false, v); }
    bool Text(const char* expected, size_t n)
    {
        if (!Has(n))
            return false;
        const bool same = std::memcmp(m_data + m_at, expected, n) == 0;
        m_at += n;
        return same;
    }
    const unsigned char* Here() const { return m_data + m_at; }

private:
    bool Number(size_t n, bool bigEndian, uint32_t& v)
    {
        if (!Has(n))
            return false;
        v = 0;
        for (size_t i = 0; i < n; ++i) {
            const uint32_t byte = m_data[m_at + (bigEndian ? i : n - 1 - i)];
            v = (v << 8) | byte;
        }
        m_at += n;
        return true;
    }

    const unsigned char* m_data;
    size_t m_size;
    size_t m_at = 0;
    bool m_ended = false;
};

// A failed read means the file ended early; anything else the walk refuses
// is malformed.
PictureCheck Refused(const PictureBytes& in)
{
    return in.Ended() ? PictureCheck::kTruncated : PictureCheck::kMalformed;
}

bool SideFits(uint32_t side, uint32_t maxSide) { return side >= 1 && side <= maxSide; }

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Chunks from the header chunk to the end chunk.
PictureCheck CheckPng(PictureBytes in, uint32_t maxSide)
{
    in.Skip(sizeof kPngSignature);
    uint32_t length = 0, width = 0, height = 0;
    if (!in.BigEndian32(length) || !in.Text("IHDR", 4))
        return Refused(in);
    if (length != 13 || !in.BigEndian32(width) || !in.BigEndian32(height))
        return Refused(in);
    if (!SideFits(width, maxSide) || !SideFits(height, maxSide))
        return PictureCheck::kTooLarge;
    if (!in.Skip(5 + 4)) // the rest of the header and its check sum
        return Refused(in);
    bool data = false;
    for (;;) {
        char type[4];
        if (!in.BigEndian32(length) || !in.Has(4))
            return Refused(in);
        std::memcpy(type, in.Here(), 4);
        in.Skip(4);
        if (length > 0x7FFFFFFFu || !in.Skip(static_cast<size_t>(length) + 4))
            return Refused(in);
        if (std::memcmp(type, "IDAT", 4) == 0)
            data = true;
        if (std::memcmp(type, "IEND", 4) == 0)
            return data ? PictureCheck::kFits : PictureCheck::kMalformed;
    }
}

// Markers from the start of the image to its end. Every frame header's sides
// count; the entropy-coded data after a scan header runs to the next marker.
PictureCheck CheckJpeg(PictureBytes in, uint32_t maxSide)
{
    in.Skip(2);
    bool frame = false;
    bool scan = false;
    for (;;) {
        uint32_t byte = 0;
        if (!in.U8(byte))
            return Refused(in);
        if (byte != 0xFF)
            return PictureCheck::kMalformed;
        uint32_t marker = 0xFF;
        while (marker == 0xFF)
            if (!in.U8(marker))
                return Refused(in);
        if (marker == 0xD9) // end of image
            return frame && scan ? PictureCheck::kFits : PictureCheck::kMalformed;
        if (marker == 0xD8 || marker == 0x00)
            return PictureCheck::kMalformed;
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue; // no length
        uint32_t length = 0;
        if (!in.BigEndian16(length))
            return Refused(in);
        if (length < 2)
            return PictureCheck::kMalformed;
        const size_t segment = in.At();
        if (!in.Has(length - 2))
            return Refused(in);
        const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                                  marker != 0xCC;
        if (startOfFrame) {
            uint32_t precision = 0, height = 0, width = 0;
            if (length < 8 || !in.U8(precision) || !in.BigEndian16(height) || !in.BigEndian16(width))
                return PictureCheck::kMalformed;
            // A height of 0 is given later in the data: nothing to bound it by.
            if (!SideFits(width, maxSide) || !SideFits(height, maxSide))
                return PictureCheck::kTooLarge;
            frame = true;
        }
        in.Skip(length - 2 - (in.At() - segment));
        if (marker != 0xDA)
            continue;
        if (!frame)
            return PictureCheck::kMalformed;
        scan = true;
        // Entropy-coded data: 0xFF is followed by 0x00 (a stuffed byte) or a
        // restart marker inside it; any other marker ends it.
        for (;;) {
            if (!in.Has(2))
                return PictureCheck::kTruncated;
            const unsigned char* p = in.Here();
            if (p[0] == 0xFF && p[1] != 0x00 && p[1] != 0xFF && !(p[1] >= 0xD0 && p[1] <= 0xD7))
                break;
            in.Skip(p[0] == 0xFF && p[1] != 0xFF ? 2 : 1);
        }
    }
}

// Data sub-blocks up to the empty one.
bool SkipGifSubBlocks(PictureBytes& in)
{
    for (;;) {
        uint32_t length = 0;
        if (!in.U8(length))
            return false;
        if (length == 0)
            return true;
        if (!in.Skip(length))
            return false;
    }
}

size_t GifColourTableBytes(uint32_t flags) { return (flags & 0x80) ? 3u << ((flags & 0x07) + 1) : 0; }

// The screen, then extensions and images up to the trailer; every image's
// sides count, and so does their sum: a decoder builds every image of an
// animation at once.
PictureCheck CheckGif(PictureBytes in, uint32_t maxSide)
{
    const uint64_t maxArea = static_cast<uint64_t>(maxSide) * maxSide;
    uint64_t area = 0;
    in.Skip(6);
    uint32_t screenWidth = 0, screenHeight = 0, flags = 0;
    if (!in.LittleEndian16(screenWidth) || !in.LittleEndian16(screenHeight) || !in.U8(flags) || !in.Skip(2))
        return Refused(in);
    if (screenWidth > maxSide || screenHeight > maxSide)
        return PictureCheck::kTooLarge;
    if (!in.Skip(GifColourTableBytes(flags)))
        return Refused(in);
    bool image = false;
    for (;;) {
        uint32_t introducer = 0;
        if (!in.U8(introducer))
            return Refused(in);
        if (introducer == 0x3B) // trailer
            return image ? PictureCheck::kFits : PictureCheck::kMalformed;
        if (introducer == 0x21) {
            if (!in.Skip(1) || !SkipGifSubBlocks(in))
                return Refused(in);
            continue;
        }
        if (introducer != 0x2C)
            return PictureCheck::kMalformed;
        uint32_t width = 0, height = 0;
        if (!in.Skip(4) || !in.LittleEndian16(width) || !in.LittleEndian16(height) || !in.U8(flags))
            return Refused(in);
        area += static_cast<uint64_t>(width) * height;
        if (!SideFits(width, maxSide) || !SideFits(height, maxSide) || area > maxArea)
            return PictureCheck::kTooLarge;
        if (!in.Skip(GifColourTableBytes(flags)) || !in.Skip(1) || !SkipGifSubBlocks(in))
            return Refused(in);
        image = true;
    }
}

// The file header and the bitmap header; the pixel rows of an uncompressed
// bitmap must all be there.
PictureCheck CheckBmp(PictureBytes in, uint32_t maxSide)
{
    constexpr uint32_t kCoreHeader = 12, kInfoHeader = 40;
    constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;
    uint32_t pixelOffset = 0, headerSize = 0;
    // The file size field is not trusted: the pixel rows are counted instead.
    if (!in.Skip(2 + 4 + 4) || !in.LittleEndian32(pixelOffset) || !in.LittleEndian32(headerSize))
        return Refused(in);
    uint32_t width = 0, height = 0, planes = 0, bits = 0, compression = kRgb, imageSize = 0;
    if (headerSize == kCoreHeader) {
        if (!in.LittleEndian16(width) || !in.LittleEndian16(height) || !in.LittleEndian16(planes) ||
            !in.LittleEndian16(bits))
            return Refused(in);
    } else if (headerSize >= kInfoHeader) {
        uint32_t rawHeight = 0;
        if (!in.LittleEndian32(width) || !in.LittleEndian32(rawHeight) || !in.LittleEndian16(planes) ||
            !in.LittleEndian16(bits) || !in.LittleEndian32(compression) || !in.LittleEndian32(imageSize))
            return Refused(in);
        // Signed: a negative height is a top-down bitmap.
        const int64_t signedHeight = static_cast<int32_t>(rawHeight);
        height = static_cast<uint32_t>(signedHeight < 0 ? -signedHeight : signedHeight);
        if (static_cast<int32_t>(width) < 0)
            return PictureCheck::kTooLarge;
    } else {
        return PictureCheck::kMalformed;
    }
    if (!SideFits(width, maxSide) || !SideFits(height, maxSide))
        return PictureCheck::kTooLarge;
    const bool knownBits = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    const bool knownCompression = compression == kRgb || compression == kRle8 || compression == kRle4 ||
                                  compression == kBitFields || compression == kAlphaBitFields;
    if (planes != 1 || !knownBits || !knownCompression)
        return PictureCheck::kMalformed;
    const uint64_t size = in.At() + in.Left();
    if (pixelOffset < 14 + static_cast<uint64_t>(headerSize))
        return PictureCheck::kMalformed;
    uint64_t pixels = imageSize;
    if (compression == kRgb || compression == kBitFields || compression == kAlphaBitFields) {
        const uint64_t rowBytes = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
        pixels = rowBytes * height;
    } else if (pixels == 0) {
        pixels = 1; // run-length data of unknown length: at least its end marker
    }
    return pixelOffset + pixels <= size ? PictureCheck::kFits : PictureCheck::kTruncated;
}

bool Starts(const unsigned char* data, size_t size, const void* prefix, size_t n)
{
    return size >= n && std::memcmp(data, prefix, n) == 0;
}

} // namespace

PictureCheck CheckPictureLayout(const void* bytes, size_t size, uint32_t maxSide)
{
    if (!bytes)
        return PictureCheck::kUnknown;
    const auto* data = static_cast<const unsigned char*>(bytes);
    const PictureBytes in(data, size);
    static constexpr unsigned char kJpegStart[3] = {0xFF, 0xD8, 0xFF};
    if (Starts(data, size, kPngSignature, sizeof kPngSignature))
        return CheckPng(in, maxSide);
    if (Starts(data, size, kJpegStart, sizeof kJpegStart))
        return CheckJpeg(in, maxSide);
    if (Starts(data, size, "GIF87a", 6) || Starts(data, size, "GIF89a", 6))
        return CheckGif(in, maxSide);
    if (Starts(data, size, "BM", 2))
        return CheckBmp(in, maxSide);
    return PictureCheck::kUnknown;
}

} // namespace deskbase
