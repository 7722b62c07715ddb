// Tile pictures checked before decoding, the cache file's layout, the disk
// cache's limit and its refusal of broken files, and the tile settings and
// addresses.
#include "components/libmapview/tiles/tile_cache_file.h"
#include "components/libmapview/tiles/tile_decode.h"
#include "components/libmapview/tiles/tile_disk_cache.h"
#include "components/libmapview/tiles/tile_picture_head.h"
#include "components/libmapview/tiles/tile_settings.h"
#include "testsupport/temp_folder.h"
#include "tools/platform-sim/tile_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>


namespace tile_files_test {

using namespace mapview;
namespace fs = std::filesystem;

// The parent folders are made first because an output stream does not create them. An existing
// file is replaced as a whole, which the settings test uses to change the user's copy. The stream
// is a temporary, so the file is closed and complete when the statement ends.
void WriteFile(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A JPEG head: start of image, an APP0 segment, a baseline frame of the size.
std::string JpegHead(unsigned width, unsigned height)
{
    std::string j = "\xFF\xD8";
    // The length is passed because the segment contains zero bytes, at which a plain literal would
    // be cut. Its 18 bytes are the two marker bytes plus the 0x10 the length field states, which
    // counts the field itself.
    j += std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    // The stated length 0x0B covers these last three bytes, the four bytes of the size and the
    // four closing bytes, 11 in all. Changing any of these parts means changing the length too.
    j += std::string("\xFF\xC0\x00\x0B\x08", 5);
    // The frame stores height before width, high byte first: a height of 300 becomes 01 2C. Two
    // bytes each limit the sides to 65535.
    j += static_cast<char>(height >> 8);
    j += static_cast<char>(height & 0xFF);
    j += static_cast<char>(width >> 8);
    j += static_cast<char>(width & 0xFF);
    // The data stops after the frame, with no scan behind it. That is enough for reading a size,
    // but there is no picture to decode.
    j += std::string("\x01\x01\x11\x00", 4);
    return j;
}

TEST(TilePictureHead, SizesOfPngAndJpegAndTheBounds)
{
    const std::string png = sim::EncodePalettePng(256, 256, std::vector<uint8_t>(256 * 256, 0), {0x112233});
    std::optional<TilePictureHead> head = ReadTilePictureHead(png);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->format, TilePictureFormat::Png);
    EXPECT_EQ(head->width, 256u);
    EXPECT_TRUE(AcceptableTileHead(png));

    head = ReadTilePictureHead(JpegHead(512, 300));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->format, TilePictureFormat::Jpeg);
    EXPECT_EQ(head->width, 512u);
    EXPECT_EQ(head->height, 300u);

    // Declared over the side bound, or over the byte bound: refused before any decoding.
    EXPECT_TRUE(ReadTilePictureHead(sim::MakeOversizedPng(30000, 30000)));
    // Reading a head and accepting it are separate steps: the same picture has a readable head
    // above and is refused only here, for its size.
    EXPECT_FALSE(AcceptableTileHead(sim::MakeOversizedPng(30000, 30000)));
    // One side over the bound is enough for a refusal, even though the width of 256 is fine.
    EXPECT_FALSE(AcceptableTileHead(JpegHead(256, 2000)));
    // The head is the good one accepted above. Only the total length, past the limit by the size
    // of the picture itself, causes the refusal.
    EXPECT_FALSE(AcceptableTileHead(png + std::string(kMaxTileBytes, '\0')));

    EXPECT_FALSE(ReadTilePictureHead("<html>not a tile</html>"));
    // Twenty bytes cover the signature, the chunk's length and type, and the width, so the cut
    // falls just before the height.
    EXPECT_FALSE(ReadTilePictureHead(png.substr(0, 20)));
    // The layout is whole here, and the zero width alone makes the head unreadable.
    EXPECT_FALSE(ReadTilePictureHead(JpegHead(0, 10)));
    EXPECT_FALSE(ReadTilePictureHead(std::string("\xFF\xD8\xFF\xDA\x00\x02", 6))) << "a scan before any frame";
    // The length field counts its own two bytes, so 2 is the smallest value that makes sense.
    EXPECT_FALSE(ReadTilePictureHead(std::string("\xFF\xD8\xFF\xE0\x00\x01", 6))) << "a segment length below 2";
}

TEST(TileDecode, WholePicturesOnlyScaledToATile)
{
    EnsureTileDecoders();
    std::vector<uint8_t> indices(128 * 128, 1);
    // A single black pixel in the corner makes the palette's second colour the one that fills the
    // rest.
    indices[0] = 0;
    const std::string png = sim::EncodePalettePng(128, 128, indices, {0x000000, 0x20A040});
    wxImage image;
    ASSERT_TRUE(DecodeTilePicture(png, image));
    EXPECT_EQ(image.GetWidth(), 256);
    EXPECT_EQ(image.GetHeight(), 256);
    // Scaling 128 to 256 maps pixel 200 to about source pixel 100, far from the black corner, so
    // the exact palette colour is expected whatever way the scaling blends neighbours.
    EXPECT_EQ(image.GetRed(200, 200), 0x20);
    EXPECT_EQ(image.GetGreen(200, 200), 0xA0);
    EXPECT_FALSE(DecodeTilePicture(png.substr(0, png.size() / 2), image)) << "cut off";
    EXPECT_FALSE(DecodeTilePicture(sim::MakeOversizedPng(30000, 30000), image));
    EXPECT_FALSE(DecodeTilePicture(JpegHead(256, 256), image)) << "a head without a picture";

    // A 128 x 128 palette tile of 129 bytes whose picture data ends early:
    // refused (the toolkit's own reader never came back from it).
    static const unsigned char kCut[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
        0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x80, 0x08, 0x03, 0x00, 0x00, 0x00, 0xf4, 0xe0, 0x91, 0xf9, 0x00,
        0x00, 0x00, 0x06, 0x50, 0x4c, 0x54, 0x45, 0xe2, 0xf0, 0xe4, 0x40, 0x40, 0x40, 0x19, 0xfd, 0x06, 0x21,
        0x20, 0x00, 0x00, 0x62, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0xed, 0xd0, 0xb1, 0x0d, 0x00, 0x00, 0x08,
        0x02, 0x41, 0xdd, 0x7f, 0x69, 0x47, 0xa0, 0xa2, 0xf2, 0xe8, 0x49, 0x2e, 0x3f, 0x13, 0xb6, 0x61, 0xed,
        0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xbc, 0x07, 0x1c, 0x7c, 0xf8, 0x20, 0x01, 0x21, 0x53, 0x69, 0x69,
        0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    // The size is passed explicitly because the array contains zero bytes and has no terminator.
    EXPECT_FALSE(DecodeTilePicture(std::string_view(reinterpret_cast<const char*>(kCut), sizeof kCut), image));
}

TEST(TileCacheFile, RoundTripAndRefusals)
{
    const std::string file = EncodeTileCacheFile("http://h:1/tiles/0/1/0/0.png", "PICTURE");
    // The sum is 12 fixed bytes, 28 for the address and 7 for the picture. A change to the layout
    // shows up here first.
    ASSERT_EQ(file.size(), 12 + 28 + 7u);
    EXPECT_EQ(file.substr(0, 4), "TVTL");
    EXPECT_EQ(DecodeTileCacheFile(file, "http://h:1/tiles/0/1/0/0.png"), std::optional<std::string_view>("PICTURE"));
    EXPECT_FALSE(DecodeTileCacheFile(file, "http://h:1/tiles/0/1/0/1.png")) << "written for another address";
    EXPECT_FALSE(DecodeTileCacheFile(file + "x", "http://h:1/tiles/0/1/0/0.png")) << "longer than it says";
    EXPECT_FALSE(DecodeTileCacheFile(file.substr(0, file.size() - 1), "http://h:1/tiles/0/1/0/0.png"));
    std::string otherVersion = file;
    // This is the byte right after the four-letter mark. Changing it alone, with address and
    // lengths intact, must make the file unreadable.
    otherVersion[4] = 2;
    EXPECT_FALSE(DecodeTileCacheFile(otherVersion, "http://h:1/tiles/0/1/0/0.png"));
    // An address one byte over the limit yields an empty string instead of a file, so a caller has
    // to check for empty before writing.
    EXPECT_TRUE(EncodeTileCacheFile(std::string(kMaxTileUrlBytes + 1, 'u'), "p").empty());
}

TEST(TileDiskCache, KeepsTheLimitByDroppingTheLeastRecentlyUsed)
{
    const ::TempFolder temp("tiles");
    const std::string folder = temp.Path() + "/";
    const std::string picture(1000, 'p');
    // Each file takes 12 + 2 + 1000 = 1014 bytes; all the addresses used here have two letters, so
    // every file is the same size.
    const uint64_t fileBytes = 12 + 2 + picture.size(); // addresses "u1".."u5"
    // Room for three and a half files: a fourth goes down to nine tenths of
    // it, which drops one file.
    const uint64_t limit = 3 * fileBytes + fileBytes / 2;
    // In numbers, the limit is 3549 bytes. A fourth file makes 4056, which is over it, and nine
    // tenths of the limit is about 3194. Dropping one file leaves 3042, so exactly one goes.
    TileDiskCache cache(folder, limit);
    ASSERT_TRUE(cache.Write("u1", picture));
    ASSERT_TRUE(cache.Write("u2", picture));
    ASSERT_TRUE(cache.Write("u3", picture));
    ASSERT_TRUE(cache.Read("u1")); // u1 is now used after u2 and u3
    ASSERT_TRUE(cache.Write("u4", picture));
    // The order of use is now u2, u3, u1, u4. Without the read above, u1 would have been the one
    // dropped.
    EXPECT_FALSE(fs::exists(cache.PathOf("u2")));
    EXPECT_FALSE(cache.Read("u2"));
    EXPECT_EQ(cache.Bytes(), 3 * fileBytes);

    // A new cache over the folder finds the files and their order of use
    // (u3, u1, u4): after u3 is read, u1 is the oldest.
    TileDiskCache again(folder, limit);
    // Nothing is handed over from the first cache, so the count and the order of use must come
    // from the folder itself.
    EXPECT_EQ(again.Files(), 3u);
    ASSERT_TRUE(again.Read("u3"));
    ASSERT_TRUE(again.Write("u5", picture));
    // Reading u3 changed the order to u1, u4, u3, so u5 pushes out u1 although u3 was the oldest
    // when the cache was opened.
    EXPECT_FALSE(fs::exists(again.PathOf("u1")));
    for (const char* kept : {"u3", "u4", "u5"})
        EXPECT_TRUE(again.Read(kept)) << kept;
}

TEST(TileDiskCache, BrokenOrForeignFilesAreDeleted)
{
    const ::TempFolder temp("tiles");
    const std::string folder = temp.Path() + "/";
    TileDiskCache cache(folder, 1 << 20);
    // The bytes are put at the very path the cache will look up for this address, so Read does
    // find a file and has to judge its content.
    WriteFile(cache.PathOf("broken"), "not a cache file");
    EXPECT_FALSE(cache.Read("broken"));
    // The refusing Read also removes the file, so the place is free for a fresh copy.
    EXPECT_FALSE(fs::exists(cache.PathOf("broken")));
    // A good file under another address's name (a clash, or a copy by hand).
    ASSERT_TRUE(cache.Write("mine", "picture"));
    // Nothing was ever written for this address, so its folder may not exist, and copying a file
    // does not create one.
    fs::create_directories(fs::path(cache.PathOf("theirs")).parent_path());
    fs::copy_file(cache.PathOf("mine"), cache.PathOf("theirs"));
    // The copy is well formed but still carries the address "mine" inside, and that mismatch is
    // what gets it refused.
    EXPECT_FALSE(cache.Read("theirs"));
    EXPECT_FALSE(fs::exists(cache.PathOf("theirs")));
    // Deleting the copy must not touch the original or its entry.
    EXPECT_EQ(cache.Read("mine"), std::optional<std::string>("picture"));
    // A left-over temporary file goes at the scan.
    WriteFile(folder + "ab/.left.tile.XXXXXX", "half");
    TileDiskCache rescanned(folder, 1 << 20);
    // The scan runs while the cache is constructed: no call is needed before the count is right
    // and the left-over is gone. The one file counted is the one for "mine".
    EXPECT_EQ(rescanned.Files(), 1u);
    EXPECT_FALSE(fs::exists(folder + "ab/.left.tile.XXXXXX"));
}

TEST(TileSettings, TheUsersCopyWinsKeyByKey)
{
    const ::TempFolder programFolder("program"), userFolder("user");
    const std::string program = programFolder.Path() + "/";
    const std::string user = userFolder.Path() + "/";
    WriteFile(program + "Map/map.ini", "[Tiles]\nUrl=http://{server}:{port}/t/{type}/{z}/{x}/{y}.png\nCacheMB=64\n"
                                       "Workers=2\n");
    TileSettings s = ReadTileSettings(program, user);
    EXPECT_EQ(s.urlTemplate, "http://{server}:{port}/t/{type}/{z}/{x}/{y}.png");
    EXPECT_EQ(s.cacheBytes, 64ull << 20);
    EXPECT_EQ(s.workers, 2);
    // The program's file does not set this key, so the value is the built-in default.
    EXPECT_EQ(s.timeoutMs, 10000);

    // Section and key names are in lower case here and still override the program's, so their case
    // does not matter.
    WriteFile(user + "Map/map.ini", "[tiles]\nurl=https://tiles.example/{z}/{x}/{y}.png\nTimeoutMs=500\nWorkers=99\n");
    s = ReadTileSettings(program, user);
    EXPECT_EQ(s.urlTemplate, "https://tiles.example/{z}/{x}/{y}.png");
    EXPECT_EQ(s.cacheBytes, 64ull << 20) << "not in the user's copy";
    EXPECT_EQ(s.timeoutMs, 500);
    // The program's copy says 2, but an unusable value from the user falls back to the default of
    // 4, not to the program's value.
    EXPECT_EQ(s.workers, 4) << "out of range: the default";

    // An empty address in the user's copy: no tile server at all.
    WriteFile(user + "Map/map.ini", "[Tiles]\nUrl=\n");
    // A key that is present but empty counts as set and hides the program's address, unlike a
    // missing key, which lets the program's value through.
    EXPECT_TRUE(ReadTileSettings(program, user).urlTemplate.empty());
}

TEST(TileSettings, AddressesOnlyForSafeServers)
{
    const std::string tmpl = "http://{server}:{port}/tiles/{type}/{z}/{x}/{y}.png";
    EXPECT_EQ(TileUrl(tmpl, "127.0.0.1", 6605, 3, TileId{12, 3344, 1784}),
              "http://127.0.0.1:6605/tiles/3/12/3344/1784.png");
    // A bare IPv6 address gets brackets, since its colons would otherwise run into the port. The
    // next case has them already and they are not doubled.
    EXPECT_EQ(TileUrl(tmpl, "::1", 80, 0, TileId{1, 0, 1}), "http://[::1]:80/tiles/0/1/0/1.png");
    EXPECT_EQ(TileUrl(tmpl, "[fe80::2]", 80, 0, TileId{1, 0, 1}), "http://[fe80::2]:80/tiles/0/1/0/1.png");
    EXPECT_EQ(TileUrl(tmpl, "maps.example-1.net", 8080, 1, TileId{0, 0, 0}),
              "http://maps.example-1.net:8080/tiles/1/0/0/0.png");
    // Each of these is empty or would change the meaning of the finished address, for example by
    // adding a path, a user part, a second port or a line break. The answer is an empty string,
    // not a repaired name.
    for (const char* bad : {"", "evil.example/x?", "user@host", "host:80", "a b", "-host", "h\r\nX: y"})
        EXPECT_EQ(TileUrl(tmpl, bad, 80, 0, TileId{1, 0, 0}), "") << bad;
    EXPECT_EQ(TileUrl(tmpl, "127.0.0.1", 0, 0, TileId{1, 0, 0}), "") << "no web port yet";
    // This is one past the largest port number, 65535.
    EXPECT_EQ(TileUrl(tmpl, "127.0.0.1", 65536, 0, TileId{1, 0, 0}), "");
    // A template that names its own server needs neither.
    EXPECT_EQ(TileUrl("https://t.example/{z}/{x}/{y}.png", "", 0, 0, TileId{2, 1, 3}), "https://t.example/2/1/3.png");
    // An empty template gives no address even with a good server and port, which matches the empty
    // Url setting above.
    EXPECT_EQ(TileUrl("", "127.0.0.1", 80, 0, TileId{2, 1, 3}), "");
}

} // namespace tile_files_test
