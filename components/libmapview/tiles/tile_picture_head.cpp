/*
 * Finds the format and declared size of a picture from its first bytes, without decoding pixels.
 * ReadTilePictureHead tries PNG, then JPEG, and AcceptableTileHead adds the limits on bytes and
 * sides. Each parser checks that the bytes are there before it reads them.
 */
#include "components/libmapview/tiles/tile_picture_head.h"

#include <cstring>

namespace mapview {

namespace {

uint32_t BigEndian32(const unsigned char* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

uint32_t BigEndian16(const unsigned char* p)
{
    return (static_cast<uint32_t>(p[0]) << 8) | p[1];
}

std::optional<TilePictureHead> PngHead(std::string_view bytes)
{
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Signature, chunk length, "IHDR", width, height, five one-byte fields.
    constexpr size_t kNeeded = 8 + 4 + 4 + 13;
    if (bytes.size() < kNeeded)
        return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // The IHDR data is 13 bytes long: width at offset 16, height at 20, then five single bytes. A
    // width stored as 00 00 01 00 is 256.
    if (std::memcmp(p, kSignature, 8) != 0 || BigEndian32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0)
        return std::nullopt;
    TilePictureHead head{TilePictureFormat::Png, BigEndian32(p + 16), BigEndian32(p + 20)};
    if (head.width == 0 || head.height == 0)
        return std::nullopt;
    return head;
}

// C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic coding),
// which carry no picture size.
bool IsStartOfFrame(unsigned char marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the segments from marker to marker, using each length to jump to the next, until a frame
// header gives the size.
std::optional<TilePictureHead> JpegHead(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return std::nullopt;
    size_t pos = 2;
    while (pos + 1 < n) {
        if (p[pos] != 0xFF)
            return std::nullopt;
        // Fill bytes before a marker.
        while (pos + 1 < n && p[pos + 1] == 0xFF)
            ++pos;
        if (pos + 1 >= n)
            return std::nullopt;
        const unsigned char marker = p[pos + 1];
        pos += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // no length
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA || marker == 0x00)
            return std::nullopt; // a second start, the end or the scan before any frame
        if (pos + 2 > n)
            return std::nullopt;
        // The length counts its own two bytes, so 2 is an empty segment and less is malformed.
        // Refusing it also means every jump moves forward.
        const size_t length = BigEndian16(p + pos);
        if (length < 2 || pos + length > n)
            return std::nullopt;
        if (IsStartOfFrame(marker)) {
            // Length (2), precision (1), height (2) and width (2) make 7 bytes. Height comes
            // before width, hence offsets 3 and 5.
            if (length < 7)
                return std::nullopt;
            TilePictureHead head{TilePictureFormat::Jpeg, BigEndian16(p + pos + 5), BigEndian16(p + pos + 3)};
            if (head.width == 0 || head.height == 0)
                return std::nullopt;
            return head;
        }
        pos += length;
    }
    return std::nullopt;
}

} // namespace

std::optional<TilePictureHead> ReadTilePictureHead(std::string_view bytes)
{
    if (auto png = PngHead(bytes))
        return png;
    return JpegHead(bytes);
}

std::optional<TilePictureHead> AcceptableTileHead(std::string_view bytes)
{
    // Checked before parsing, so oversized data is turned away whatever its head says.
    if (bytes.size() > kMaxTileBytes)
        return std::nullopt;
    const std::optional<TilePictureHead> head = ReadTilePictureHead(bytes);
    if (!head || head->width > kMaxTileSide || head->height > kMaxTileSide)
        return std::nullopt;
    return head;
}

} // namespace mapview
