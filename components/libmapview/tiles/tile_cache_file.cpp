/*
 * Packs a tile's address and picture into one string of bytes and takes the picture out again.
 * Numbers are written and read byte by byte, so the result does not depend on the byte order of
 * the machine. Decoding checks the head, then the lengths, then the address, and only then hands
 * out the picture.
 */
#include "components/libmapview/tiles/tile_cache_file.h"

#include "components/libmapview/tiles/tile_picture_head.h"

#include <cstring>

namespace mapview {

namespace {

constexpr char kTileCacheMagic[4] = {'T', 'V', 'T', 'L'};

void PutLittle(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint32_t GetLittle(const unsigned char* p, int bytes)
{
    uint32_t value = 0;
    // Starts at the highest byte: 34 12 on disk gives 0x12, then 0x1234.
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

} // namespace

std::string EncodeTileCacheFile(std::string_view url, std::string_view picture)
{
    // The address bound also keeps its length within the two bytes written for it below.
    if (url.size() > kMaxTileUrlBytes || picture.size() > kMaxTileBytes)
        return {};
    std::string out;
    out.reserve(sizeof(TileCacheFileHead) + url.size() + picture.size());
    out.append(kTileCacheMagic, sizeof(kTileCacheMagic));
    PutLittle(out, kTileCacheFileVersion, 2);
    PutLittle(out, static_cast<uint32_t>(url.size()), 2);
    PutLittle(out, static_cast<uint32_t>(picture.size()), 4);
    out.append(url);
    out.append(picture);
    return out;
}

std::optional<std::string_view> DecodeTileCacheFile(std::string_view file, std::string_view url)
{
    if (file.size() < sizeof(TileCacheFileHead))
        return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(file.data());
    if (std::memcmp(p, kTileCacheMagic, sizeof(kTileCacheMagic)) != 0 ||
        GetLittle(p + offsetof(TileCacheFileHead, version), 2) != kTileCacheFileVersion)
        return std::nullopt;
    const size_t urlLength = GetLittle(p + offsetof(TileCacheFileHead, urlLength), 2);
    const size_t pictureLength = GetLittle(p + offsetof(TileCacheFileHead, pictureLength), 4);
    // With a 40-byte address and a 1000-byte picture the file must have 12 + 40 + 1000 = 1052
    // bytes; one more or less is refused.
    if (urlLength > kMaxTileUrlBytes || pictureLength > kMaxTileBytes ||
        file.size() != sizeof(TileCacheFileHead) + urlLength + pictureLength)
        return std::nullopt;
    if (file.substr(sizeof(TileCacheFileHead), urlLength) != url)
        return std::nullopt;
    // A view into the caller's buffer, valid only as long as that buffer is.
    return file.substr(sizeof(TileCacheFileHead) + urlLength);
}

} // namespace mapview
