// The playback frame store: what it keeps, the download file it writes, its
// reading and seeking, and which files closing may delete.
#include "base/media_records.h"
#include "base/media_tags.h"
#include "libmedialink/playback/play_buffer.h"
#include "libmedialink/playback/play_temp_file.h"
#include "testsupport/file_bytes.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Only the tag and the stamp are set; the braces zero the other fields, so a test that compares
// written bytes can count on zeros there.
_tagPlayDataHead StoreSub(uint32_t tag, uint64_t stamp)
{
    _tagPlayDataHead sub{};
    sub.uiTag = tag;
    sub.u64Stamp = stamp;
    return sub;
}

// Passes on what AddFrameInfo returns, which the tests read as 1 for a stored frame and 0 for a
// dropped one. The length is the string's size without a closing zero, so the default text stores
// 5 bytes.
int StoreAdd(CPlayBuffer& store, uint32_t tag, uint64_t stamp, const std::string& bytes = "frame")
{
    return store.AddFrameInfo(StoreSub(tag, stamp), reinterpret_cast<const uint8_t*>(bytes.data()),
                              static_cast<uint32_t>(bytes.size()));
}

// Reads from the store's current read position, not from its start, until ReadNext returns 0. The
// position is then at the end of the index, so a caller that wants the frames again has to seek
// first.
std::vector<uint64_t> StoreReadAll(CPlayBuffer& store)
{
    std::vector<uint64_t> stamps;
    const uint8_t* data = nullptr;
    uint32_t code = 0;
    uint32_t length = 0;
    uint64_t stamp = 0;
    while (store.ReadNext(data, code, length, stamp))
        stamps.push_back(stamp);
    return stamps;
}

// A ten-minute record. Begin and end are seconds of the day: 3600 is 01:00:00 and 4200 is
// 01:10:00, which the head test expects back as calendar bytes.
_tagGPSFile StoreRecord()
{
    _tagGPSFile file{};
    file.iYear = 2026;
    file.iMonth = 3;
    file.iDay = 14;
    file.iBegin = 3600;   // 01:00:00
    file.iEnd = 3600 + 600;
    return file;
}

} // namespace

TEST(PlayBuffer, KeepsNothingBeforeTheFirstKeyFrameAndWaitsAgainAfterAClear)
{
    CPlayBuffer store;
    ASSERT_EQ(store.Open(nullptr, 0), 1);
    // Video that is no key frame and audio are both dropped here. The same audio tag is accepted
    // at stamp 21, once the key frame of stamp 20 is in, so it is the order that decides and not
    // the tag.
    EXPECT_EQ(StoreAdd(store, kTagVideo, 10), 0);
    EXPECT_EQ(StoreAdd(store, kTagAudio, 11), 0);
    EXPECT_EQ(StoreAdd(store, kTagKeyVideo, 20), 1);
    EXPECT_EQ(StoreAdd(store, kTagAudio, 21), 1);
    EXPECT_EQ(store.Count(), 2u);
    store.Clear();
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_EQ(StoreAdd(store, kTagVideo, 30), 0) << "waits for a key frame again";
    EXPECT_EQ(StoreAdd(store, kTagKeyVideo, 40, "key"), 1);
    const uint8_t* data = nullptr;
    uint32_t code = 0;
    uint32_t length = 0;
    uint64_t stamp = 0;
    ASSERT_EQ(store.ReadNext(data, code, length, stamp), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), length), "key") << "read from the truncated file";
    EXPECT_EQ(stamp, 40u);
    EXPECT_EQ(store.ReadNext(data, code, length, stamp), 0) << "the end of the index";
}

// The same two frames go into both stores: a key frame at 1000, then a video frame at 500. A store
// opened without a path keeps the second one, a store opened on a named file refuses it.
TEST(PlayBuffer, AnEarlierVideoStampIsKeptWhenPlayingAndDroppedWhenDownloading)
{
    TempFolder folder;
    CPlayBuffer play;
    ASSERT_EQ(play.Open(nullptr, 0), 1);
    StoreAdd(play, kTagKeyVideo, 1000);
    EXPECT_EQ(StoreAdd(play, kTagVideo, 500), 1);
    EXPECT_EQ(play.Count(), 2u);

    CPlayBuffer down;
    ASSERT_EQ(down.Open(folder.File("d.bin").c_str(), 0), 1);
    ASSERT_TRUE(down.WriteHead(StoreRecord(), 0, 0));
    StoreAdd(down, kTagKeyVideo, 1000);
    EXPECT_EQ(StoreAdd(down, kTagVideo, 500), 0);
    EXPECT_EQ(down.Count(), 1u);
}

TEST(PlayBuffer, ASecondOpenIsRefusedAndTheFirstFileStays)
{
    TempFolder folder;
    CPlayBuffer store;
    ASSERT_EQ(store.Open(folder.File("first.bin").c_str(), 0), 1);
    // The refusal has to come before the second path is touched, because the next check expects
    // that no such file was created.
    EXPECT_EQ(store.Open(folder.File("second.bin").c_str(), 0), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.File("second.bin")));
    EXPECT_EQ(StoreAdd(store, kTagKeyVideo, 1, "abc"), 1);
    EXPECT_EQ(store.Close(false), 1);
    EXPECT_EQ(store.Close(false), 0);
    // AddFrameInfo puts the bare frame bytes into the file. Neither WriteHead nor StoreDownFrame
    // ran here, so there is no file head and no record head around the three bytes.
    EXPECT_EQ(ReadFileBytes(folder.File("first.bin")), "abc");
}

TEST(PlayBuffer, ClosingWithDeleteRemovesOnlyItsOwnBufferFile)
{
    TempFolder folder;
    const std::string mine = folder.File("user.bin");
    WriteFileBytes(mine, "the user's bytes");
    CPlayBuffer download;
    ASSERT_EQ(download.Open(mine.c_str(), 1), 1);
    EXPECT_EQ(download.Close(true), 1);
    EXPECT_EQ(ReadFileBytes(mine), "the user's bytes") << "a caller's file is never deleted";

    // Two playbacks share the private buffer folder; it goes with the last
    // buffer file, so no process leaves one in the temporary folder.
    CPlayBuffer play;
    CPlayBuffer other;
    ASSERT_EQ(play.Open(nullptr, 0), 1);
    ASSERT_EQ(other.Open(nullptr, 0), 1);
    StoreAdd(play, kTagKeyVideo, 1);
    // The path is kept in a local while both stores are open, so it can still be tested after the
    // folder itself has gone.
    const std::filesystem::path folderPath = PlayTempFolder();
    ASSERT_FALSE(folderPath.empty());
    EXPECT_EQ(folderPath.parent_path(), std::filesystem::temp_directory_path());
    // Searching backwards from position 0 can match at position 0 alone, so a result of 0 means
    // that the name starts with this prefix.
    EXPECT_EQ(folderPath.filename().string().rfind("ovxplay.", 0), 0u) << folderPath;
    // Counts afresh on each call. The iterator throws when the folder does not exist, so the
    // lambda may be called only while at least one of the two stores is still open.
    auto buffers = [&] {
        size_t n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folderPath))
            ++n;
        return n;
    };
    EXPECT_EQ(buffers(), 2u);
    EXPECT_EQ(play.Close(true), 1);
    EXPECT_EQ(buffers(), 1u) << "the store's own buffer file is deleted";
    EXPECT_EQ(other.Close(false), 1);
    EXPECT_FALSE(std::filesystem::exists(folderPath)) << "a buffer file of its own goes even without delete";
    // The whole temporary directory is searched, not just the folder of this test. A playback open
    // in another process, or a folder left by an earlier run, would also fail here.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
        EXPECT_NE(entry.path().filename().string().rfind("ovxplay.", 0), 0u) << entry.path();
}

// A frame stored past 4 GiB reads back from its own place. The file is sparse:
// nothing of the 4 GiB before it is written.
TEST(PlayBuffer, AFrameStoredPastFourGibReadsBackFromItsPlace)
{
    TempFolder folder;
    const std::string path = folder.File("big.bin");
    WriteFileBytes(path, std::string(512, 'h'));
    // The size is 4294967296 + 1000 = 4294968296. An offset cut to 32 bits would become 1000, so a
    // frame written or read there would miss its place and the text comparison below would fail.
    const uintmax_t size = (uintmax_t{4} << 30) + 1000;
    std::filesystem::resize_file(path, size);
    CPlayBuffer store;
    ASSERT_EQ(store.Open(path.c_str(), 1), 1) << "appended: frames go at its end";
    ASSERT_TRUE(store.WriteHead(StoreRecord(), 0, 0));
    ASSERT_EQ(StoreAdd(store, kTagKeyVideo, 7, "the far key frame"), 1);
    const uint8_t* data = nullptr;
    uint32_t code = 0;
    uint32_t length = 0;
    uint64_t stamp = 0;
    ASSERT_EQ(store.ReadNext(data, code, length, stamp), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), length), "the far key frame");
    store.Close(false);
    // The file grew by 17 bytes, the length of the frame text. WriteHead therefore added no second
    // head: the 512 bytes written at the start already count as one.
    EXPECT_EQ(std::filesystem::file_size(path), size + 17);
}

TEST(PlayBuffer, DownloadHeadCarriesTheTimesAndTheFileInformation)
{
    // Offsets are milliseconds from the record's begin at 01:00:00. 90000 is 1 min 30 s and gives
    // 01:01:30; 86400000 is a full day, so the date moves on to the 15th while the time stays
    // 01:00:00. The first byte is the year less 2000.
    struct Case {
        int32_t startMs;
        int32_t endMs;
        std::vector<uint8_t> start;
        std::vector<uint8_t> end;
    };
    const Case cases[] = {
        {0, 0, {26, 3, 14, 1, 0, 0}, {26, 3, 14, 1, 10, 0}},            // end 0: the record's end
        {90000, 120000, {26, 3, 14, 1, 1, 30}, {26, 3, 14, 1, 2, 0}},
        {0, 86400000, {26, 3, 14, 1, 0, 0}, {26, 3, 15, 1, 0, 0}},      // past midnight
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const std::string path = folder.File("down.bin");
        CPlayBuffer store;
        ASSERT_EQ(store.Open(path.c_str(), 0), 1);
        ASSERT_TRUE(store.WriteHead(StoreRecord(), c.startMs, c.endMs));
        _tagPlayFileInfo info{};
        // Each field gets a different value, so two words swapped on their way into the head show
        // up in the comparison below.
        info.uiAttr36 = 0x36;
        info.uiAttr40 = 0x40;
        info.uiAttr44 = 0x44;
        info.uiAttr48 = 0x48;
        info.uiAttr52 = 0x52;
        info.ucAttr60 = 0x60;
        // The information arrives after WriteHead has already written the head, so SetFileInfo has
        // to bring the head in the file up to date without disturbing the records that follow.
        store.SetFileInfo(info);
        const std::string key = "KEY";
        ASSERT_EQ(store.StoreDownFrame(StoreSub(kTagKeyVideo, 0x1122334455ull),
                                       reinterpret_cast<const uint8_t*>(key.data()), 3),
                  1);
        ASSERT_EQ(store.StoreDownFrame(StoreSub(kTagAudio, 0x99ull), reinterpret_cast<const uint8_t*>("au"), 2), 1);
        ASSERT_EQ(store.StoreDownFrame(StoreSub(kTagData, 0x77ull), reinterpret_cast<const uint8_t*>("d"), 1), 1);
        // A tag that is none of the known kinds is refused and leaves no bytes behind: the size
        // checked below, 512 + 35 + 18 + 17 = 582, has no room for a fourth record.
        EXPECT_EQ(store.StoreDownFrame(StoreSub(0x12345, 0x77ull), reinterpret_cast<const uint8_t*>("x"), 1), 0);
        store.Close(false);

        const std::string bytes = ReadFileBytes(path);
        ASSERT_EQ(bytes.size(), 512u + 32 + 3 + 16 + 2 + 16 + 1);
        const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
        uint32_t word = 0;
        // Words are copied out instead of read through a cast pointer, because a byte buffer
        // promises no alignment for them.
        std::memcpy(&word, b, 4);
        EXPECT_EQ(word, 0x12345678u);
        std::memcpy(&word, b + 4, 4);
        EXPECT_EQ(word, 8u);
        EXPECT_EQ(std::vector<uint8_t>(b + 37, b + 43), c.start) << c.startMs;
        EXPECT_EQ(std::vector<uint8_t>(b + 43, b + 49), c.end) << c.endMs;
        EXPECT_EQ(b[49], 1);
        EXPECT_EQ(b[53], 1);
        EXPECT_EQ(b[54], 1);
        EXPECT_EQ(b[56], 1);
        EXPECT_EQ(b[60], 1);
        EXPECT_EQ(b[64], 1);
        // The order in the file is not the order of the fields: from byte 180 on come words 36,
        // 52, 40, 44 and 48, so word 52 sits at byte 184.
        const uint32_t infoWords[] = {0x36, 0x52, 0x40, 0x44, 0x48};
        for (int i = 0; i < 5; ++i) {
            std::memcpy(&word, b + 180 + 4 * i, 4);
            EXPECT_EQ(word, infoWords[i]);
        }
        EXPECT_EQ(b[272], 0x60);
        EXPECT_EQ(std::string(bytes.data() + 456, 56), std::string(56, '\0'));
        // A video record has a 32-byte head with the data length at byte 4 and the stamp at byte
        // 16, lowest byte first. The frame data starts at 512 + 32 = 544.
        const uint8_t video[32] = {0x00, 0x30, 0x64, 0x63, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   0x55, 0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(std::memcmp(b + 512, video, 32), 0);
        EXPECT_EQ(bytes.substr(544, 3), "KEY");
        // Audio has a 16-byte head with its stamp at byte 8. It starts at 544 + 3 = 547, and its
        // two data bytes put the next record at 547 + 16 + 2 = 565.
        const uint8_t audio[16] = {0x30, 0x32, 0x64, 0x63, 2, 0, 0, 0, 0x99, 0, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(std::memcmp(b + 547, audio, 16), 0);
        const uint8_t data[16] = {0x39, 0x39, 0x64, 0x63, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(std::memcmp(b + 565, data, 16), 0) << "other data carries no stamp";
    }
}

TEST(PlayBuffer, AppendKeepsTheHeadOfAWholeFileAndWritesOneBehindAShortOne)
{
    TempFolder folder;
    _tagPlayDownHead old{};
    old.uiMagic = 0x12345678;
    old.uiVersion = 8;
    // The year byte 19 cannot come from StoreRecord, whose year gives 26, so it tells which of the
    // two heads the store holds afterwards.
    old.ucStart[0] = 19;
    std::string whole(reinterpret_cast<const char*>(&old), sizeof(old));
    whole.resize(600, 'z');
    WriteFileBytes(folder.File("whole.bin"), whole);
    WriteFileBytes(folder.File("short.bin"), std::string(100, 'q'));

    CPlayBuffer a;
    ASSERT_EQ(a.Open(folder.File("whole.bin").c_str(), 1), 1);
    // WriteHead succeeds although it leaves the file as it was: with at least a whole head present
    // it takes that one over, and the byte comparison below proves that nothing was added.
    ASSERT_TRUE(a.WriteHead(StoreRecord(), 0, 0));
    EXPECT_EQ(a.Head().ucStart[0], 19) << "read back";
    a.Close(false);
    EXPECT_EQ(ReadFileBytes(folder.File("whole.bin")), whole);

    CPlayBuffer b;
    ASSERT_EQ(b.Open(folder.File("short.bin").c_str(), 1), 1);
    ASSERT_TRUE(b.WriteHead(StoreRecord(), 0, 0));
    b.Close(false);
    const std::string grown = ReadFileBytes(folder.File("short.bin"));
    // 100 old bytes are too few for a head, so a full one of 512 bytes is put behind them, which
    // makes 612. The magic word is then found at byte 100 and not at the start of the file.
    ASSERT_EQ(grown.size(), 612u);
    EXPECT_EQ(grown.substr(0, 100), std::string(100, 'q'));
    uint32_t magic = 0;
    std::memcpy(&magic, grown.data() + 100, 4);
    EXPECT_EQ(magic, 0x12345678u);
}

TEST(PlayBuffer, SeekReadsFromTheKeyFrameBeforeTheTarget)
{
    CPlayBuffer store;
    ASSERT_EQ(store.Open(nullptr, 0), 1);
    // Key frames every 10 entries, 40 ms apart.
    for (uint64_t i = 0; i < 40; ++i)
        StoreAdd(store, i % 10 == 0 ? kTagKeyVideo : kTagVideo, 1000000 + i * 40000);
    EXPECT_EQ(store.InRange(1000000), 1);
    // Both ends belong to the range: the last stamp itself is inside, one microsecond later is
    // outside, and so is one microsecond before the first.
    EXPECT_EQ(store.InRange(1000000 + 39 * 40000), 1);
    EXPECT_EQ(store.InRange(1000000 + 39 * 40000 + 1), 0);
    EXPECT_EQ(store.InRange(999999), 0);

    // The target 2000005 lies between entries 25 and 26. Seek goes back to entry 20, since
    // decoding can only begin at a key frame.
    store.Seek(1000000 + 25 * 40000 + 5);
    EXPECT_EQ(store.ReadIndex(), 20u);
    store.Seek(1000000 + 20 * 40000);
    EXPECT_EQ(store.ReadIndex(), 20u) << "a key frame at the target itself";
    store.Seek(1000000 + 19 * 40000);
    EXPECT_EQ(store.ReadIndex(), 10u);
    // From entry 30 to the end there are ten frames, 30 to 39, which is what StoreReadAll must
    // return when it starts at the position the seek has set.
    store.Seek(1000000 + 39 * 40000);
    EXPECT_EQ(store.ReadIndex(), 30u);
    const auto stamps = StoreReadAll(store);
    ASSERT_EQ(stamps.size(), 10u);
    EXPECT_EQ(stamps.front(), 1000000u + 30 * 40000);

    // The read position is at the end after StoreReadAll, so it is set back first. Entry 5 leads
    // to the key frame at 0, and from there 1560 ms are stored; asking for 1561 must fail.
    // Buffered takes milliseconds although the stamps are microseconds.
    store.Seek(1000000 + 5 * 40000);
    EXPECT_EQ(store.Buffered(1360), 1) << "(39 - 0) x 40 ms from the read position";
    EXPECT_EQ(store.Buffered(1561), 0);
}
