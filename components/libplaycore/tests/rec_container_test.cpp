// The recording container: writer, reader and the bytes on disk.
#include "components/libplaycore/playcore.h"
#include "components/libplaycore/tests/video_test_util.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace videotest;

namespace {

// Reads a number stored in little-endian order on a little-endian host. Records follow each other
// without alignment, hence memcpy. The caller must make sure that four bytes are there.
uint32_t U32(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

uint64_t U64(const std::vector<uint8_t>& bytes, size_t at)
{
    uint64_t value = 0;
    std::memcpy(&value, bytes.data() + at, 8);
    return value;
}

// The end is not included: from 8 to 37 checks the bytes 8 to 36.
bool AllZero(const std::vector<uint8_t>& bytes, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i) {
        if (bytes[i] != 0)
            return false;
    }
    return true;
}

// A record as this test reads it from the bytes.
struct Record {
    uint32_t tag;
    uint32_t length;
    uint64_t stamp; // 0 for data records
    // Where the record starts in the file; the expected records carry 0 here.
    size_t offset;
    std::vector<uint8_t> data;
    // Leaves the offset out, because WriteFrames cannot know where the writer will put a record.
    bool operator==(const Record& other) const
    {
        return tag == other.tag && length == other.length && stamp == other.stamp && data == other.data;
    }
};

// Reads the records independently of the library's reader, so that a mistake shared by writer and
// reader would still show.
std::vector<Record> WalkRecords(const std::vector<uint8_t>& bytes)
{
    std::vector<Record> records;
    // The first record follows directly after the file head of 512 bytes.
    size_t at = 512;
    // 16 bytes is the shortest record head; a smaller rest at the end is not looked at.
    while (at + 16 <= bytes.size()) {
        // The length counts the data only, without the head.
        Record record{U32(bytes, at), U32(bytes, at + 4), 0, at, {}};
        size_t head = 16;
        // Both kinds of video record have a head of 32 bytes, with the stamp at 16 and zeros
        // around it.
        if (record.tag == 0x63643000 || record.tag == 0x63643100) {
            head = 32;
            EXPECT_TRUE(AllZero(bytes, at + 8, at + 16));
            EXPECT_TRUE(AllZero(bytes, at + 24, at + 32));
            record.stamp = U64(bytes, at + 16);
        } else if (record.tag == 0x63643230) {
            // Audio makes do with 16 bytes and has its stamp directly after the length.
            record.stamp = U64(bytes, at + 8);
        } else {
            EXPECT_EQ(record.tag, 0x63643939u);
            EXPECT_TRUE(AllZero(bytes, at + 8, at + 16));
        }
        // A record that runs past the end of the file ends the walk and is not reported.
        if (at + head + record.length > bytes.size())
            break;
        record.data.assign(bytes.begin() + static_cast<ptrdiff_t>(at + head),
                           bytes.begin() + static_cast<ptrdiff_t>(at + head + record.length));
        records.push_back(record);
        // A video record of 100 bytes at 512 puts the next one at 512 + 32 + 100 = 644.
        at += head + record.length;
    }
    return records;
}

PLAYCORE_FILE_INFO InfoOf(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
                          uint16_t second, uint32_t channel)
{
    PLAYCORE_FILE_INFO info{};
    // The third field is the day of the week, which comes before the day and is left at 0 here.
    info.stBegin = PLAYCORE_SYSTEMTIME{year, month, 0, day, hour, minute, second, 0};
    info.uiChannel = channel;
    return info;
}

int Write(PLAYCORE_HANDLE writer, const std::vector<uint8_t>& data, uint32_t code, uint64_t stamp)
{
    return PLAYCORE_WriteFrame(writer, data.data(), static_cast<int>(data.size()), code, Low(stamp), High(stamp), 0,
                               0);
}

// Writes video frames from..to of the H.264 test stream, an audio frame
// after every second one and a data frame after the first; the records expected.
std::vector<Record> WriteFrames(PLAYCORE_HANDLE writer, size_t from, size_t to)
{
    const std::vector<AccessUnit> units = MediaUnits("h264_320x240_50f.h264");
    std::vector<Record> expected;
    for (size_t i = from; i < to; ++i) {
        // The unit index wraps at the end of the stream while the stamps go on rising: frame 50 is
        // written with the data of unit 0 and still begins with a key frame.
        const AccessUnit& unit = units[i % units.size()];
        EXPECT_EQ(Write(writer, unit.data, unit.key ? PLAYCORE_FRAME_KEY : PLAYCORE_FRAME_VIDEO, FrameStamp(i)),
                  PLAYCORE_OK);
        expected.push_back({unit.key ? 0x63643000u : 0x63643100u, static_cast<uint32_t>(unit.data.size()),
                            FrameStamp(i), 0, unit.data});
        if (i % 2 == 1) {
            // Filled with the frame number, so that a swapped or repeated audio record would be
            // noticed. Its stamp lies 1000 units, one millisecond, after the video frame.
            const std::vector<uint8_t> audio(160, static_cast<uint8_t>(i));
            EXPECT_EQ(Write(writer, audio, PLAYCORE_FRAME_AUDIO, FrameStamp(i) + 1000), PLAYCORE_OK);
            expected.push_back({0x63643230u, 160, FrameStamp(i) + 1000, 0, audio});
        }
        if (i == from) {
            const std::vector<uint8_t> text = {'G', 'P', 'S'};
            EXPECT_EQ(Write(writer, text, PLAYCORE_FRAME_DATA, FrameStamp(i)), PLAYCORE_OK);
            // The call passes a stamp, but a data record has no place for one, so 0 is expected.
            expected.push_back({0x63643939u, 3, 0, 0, text});
        }
    }
    return expected;
}

class RecContainerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_folder.Path().empty()); }
    TempFolder m_folder;
};

TEST_F(RecContainerTest, WriterAndReaderRoundTrip)
{
    const std::string path = m_folder.File("rec.264");
    PLAYCORE_HANDLE writer = nullptr;
    ASSERT_EQ(PLAYCORE_OpenWriter(&writer, path.c_str()), PLAYCORE_OK);
    const PLAYCORE_FILE_INFO info = InfoOf(2024, 5, 6, 7, 8, 9, 3);
    ASSERT_EQ(PLAYCORE_SetFileHead(writer, &info, sizeof info), PLAYCORE_OK);
    const std::vector<Record> expected = WriteFrames(writer, 0, 50);
    ASSERT_EQ(PLAYCORE_CloseWriter(writer), PLAYCORE_OK);
    // Closing ends the handle's life, and a second close is refused.
    EXPECT_EQ(PLAYCORE_CloseWriter(writer), PLAYCORE_ERR_PARAM);

    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 512u);
    EXPECT_EQ(U32(bytes, 0), 0x12345678u);
    EXPECT_EQ(U32(bytes, 4), 8u);
    EXPECT_TRUE(AllZero(bytes, 8, 37));
    // Six single bytes for the start, with the year counted from 2000, so 2024 is stored as 24.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 37, bytes.begin() + 43), (std::vector<uint8_t>{24, 5, 6, 7, 8, 9}));
    // The end: start + the 1.96 s between the first and the last video stamp, in whole seconds.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 43, bytes.begin() + 49), (std::vector<uint8_t>{24, 5, 6, 7, 8, 10}));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 49, bytes.begin() + 57), (std::vector<uint8_t>{1, 1, 1, 0, 1, 1, 0, 1}));
    EXPECT_EQ(U32(bytes, 60), 1u);
    EXPECT_EQ(U32(bytes, 64), 1u);
    EXPECT_EQ(U32(bytes, 68), 0u);
    EXPECT_EQ(U32(bytes, 72), 0u);
    // The channel number from the info given to the writer.
    EXPECT_EQ(U32(bytes, 76), 3u);
    EXPECT_TRUE(AllZero(bytes, 80, 512));
    const std::vector<Record> records = WalkRecords(bytes);
    // The list is in file order, so this also proves that video, audio and data stay interleaved
    // as they were written.
    EXPECT_EQ(records, expected);

    PLAYCORE_HANDLE reader = nullptr;
    ASSERT_EQ(PLAYCORE_OpenReader(&reader, path.c_str()), PLAYCORE_OK);
    PLAYCORE_FILE_INFO read{};
    ASSERT_EQ(PLAYCORE_ReadFileInfo(reader, &read), PLAYCORE_OK);
    EXPECT_EQ(read.stBegin.wYear, 2024);
    EXPECT_EQ(read.stBegin.wMonth, 5);
    EXPECT_EQ(read.stBegin.wDay, 6);
    EXPECT_EQ(read.stBegin.wDayOfWeek, 1); // a Monday
    EXPECT_EQ(read.stBegin.wHour, 7);
    EXPECT_EQ(read.stBegin.wMinute, 8);
    EXPECT_EQ(read.stBegin.wSecond, 9);
    // 49 steps of 40 ms. The audio after the last frame is one millisecond later and would give
    // 1961, so only video stamps count.
    EXPECT_EQ(read.uiTotalMs, 1960u);
    EXPECT_EQ(read.uiChannel, 3u);
    // Video frames only; the 25 audio records and the data record are left out.
    EXPECT_EQ(read.uiFrameCount, 50u);
    // InfoOf sets no size and the head holds zeros from byte 80 on, so the size has to come from
    // the video data.
    EXPECT_EQ(read.uiVideoWidth, 320u);
    EXPECT_EQ(read.uiVideoHeight, 240u);

    // Key frames at 0 and 1000 ms.
    const auto keyOffset = [&](size_t frame) {
        size_t video = 0;
        for (const Record& record : records) {
            if (record.tag == 0x63643000 || record.tag == 0x63643100) {
                if (video++ == frame)
                    return static_cast<uint32_t>(record.offset);
            }
        }
        return 0u;
    };
    uint32_t offset = 0;
    ASSERT_EQ(PLAYCORE_ReadTimeOffset(reader, 0, &offset), PLAYCORE_OK);
    EXPECT_EQ(offset, 512u);
    // The answer is the first key frame at or after the given time. From 1 ms on that is frame 25
    // at 1000 ms; from 1001 ms there is none left, although the recording runs to 1960 ms.
    ASSERT_EQ(PLAYCORE_ReadTimeOffset(reader, 1, &offset), PLAYCORE_OK);
    EXPECT_EQ(offset, keyOffset(25));
    ASSERT_EQ(PLAYCORE_ReadTimeOffset(reader, 1000, &offset), PLAYCORE_OK);
    EXPECT_EQ(offset, keyOffset(25));
    EXPECT_EQ(PLAYCORE_ReadTimeOffset(reader, 1001, &offset), PLAYCORE_ERR_PARAM);
    EXPECT_EQ(PLAYCORE_ReadFileInfo(writer, &read), PLAYCORE_ERR_PARAM); // not a reader (any more)
    EXPECT_EQ(PLAYCORE_CloseReader(reader), PLAYCORE_OK);
    EXPECT_EQ(PLAYCORE_CloseReader(reader), PLAYCORE_ERR_PARAM);
}

TEST_F(RecContainerTest, FrameCodesMapToRecordTags)
{
    const std::string path = m_folder.File("codes.rec");
    PLAYCORE_HANDLE writer = nullptr;
    ASSERT_EQ(PLAYCORE_OpenWriter(&writer, path.c_str()), PLAYCORE_OK);
    const std::vector<uint8_t> data = {1, 2, 3};
    // The tag matters only for codes that are accepted; the refused ones carry 0.
    struct Case {
        uint32_t code;
        int answer;
        uint32_t tag;
    } cases[] = {
        {PLAYCORE_FRAME_KEY, PLAYCORE_OK, 0x63643000},   {PLAYCORE_FRAME_VIDEO, PLAYCORE_OK, 0x63643100},
        {PLAYCORE_FRAME_AUDIO, PLAYCORE_OK, 0x63643230}, {PLAYCORE_FRAME_DATA, PLAYCORE_OK, 0x63643939},
        {PLAYCORE_FRAME_HEAD, PLAYCORE_ERR_PARAM, 0},    {PLAYCORE_FRAME_HEAD2, PLAYCORE_ERR_PARAM, 0},
        {PLAYCORE_FRAME_OTHER, PLAYCORE_ERR_PARAM, 0},   {0x63643000, PLAYCORE_ERR_PARAM, 0},
    };
    std::vector<uint32_t> tags;
    // All codes go to the same writer, so a refused frame must neither write anything nor spoil
    // the writer for the next one.
    for (const Case& c : cases) {
        EXPECT_EQ(Write(writer, data, c.code, 77), c.answer) << std::hex << c.code;
        if (c.answer == PLAYCORE_OK)
            tags.push_back(c.tag);
    }
    // Null is an error only when a length is claimed. With length 0 it is a valid empty frame,
    // stored as a head with no data.
    EXPECT_EQ(PLAYCORE_WriteFrame(writer, nullptr, 4, PLAYCORE_FRAME_KEY, 0, 0, 0, 0), PLAYCORE_ERR_PARAM);
    EXPECT_EQ(PLAYCORE_WriteFrame(writer, nullptr, 0, PLAYCORE_FRAME_DATA, 0, 0, 0, 0), PLAYCORE_OK);
    tags.push_back(0x63643939);
    ASSERT_EQ(PLAYCORE_CloseWriter(writer), PLAYCORE_OK);
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    const std::vector<Record> records = WalkRecords(bytes);
    std::vector<uint32_t> written;
    for (const Record& record : records)
        written.push_back(record.tag);
    EXPECT_EQ(written, tags);
    // Heads of 32, 32, 16 and 16 bytes.
    EXPECT_EQ(bytes.size(), 512u + (32 + 3) * 2 + (16 + 3) * 2 + 16);
}

TEST_F(RecContainerTest, AppendKeepsTheHeadAndContinuesAfterTheLastWholeRecord)
{
    const std::string path = m_folder.File("append.rec");
    PLAYCORE_HANDLE writer = nullptr;
    ASSERT_EQ(PLAYCORE_OpenWriterEx(&writer, path.c_str(), 1), PLAYCORE_OK); // a missing file gets a head
    const PLAYCORE_FILE_INFO first = InfoOf(2023, 1, 2, 3, 4, 5, 1);
    ASSERT_EQ(PLAYCORE_SetFileHead(writer, &first, sizeof first), PLAYCORE_OK);
    std::vector<Record> expected = WriteFrames(writer, 0, 10);
    ASSERT_EQ(PLAYCORE_CloseWriter(writer), PLAYCORE_OK);

    // A crash left half a record behind.
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    // The start of a key frame record: its tag in little-endian order, a length of 255, and two
    // bytes more. These ten bytes do not even fill a record head.
    bytes.insert(bytes.end(), {0x00, 0x30, 0x64, 0x63, 0xFF, 0x00, 0x00, 0x00, 1, 2});
    WriteFileBytes(path, bytes);

    // Opening for append has to drop the broken rest. New records written behind it would be out
    // of reach for anyone walking the file.
    ASSERT_EQ(PLAYCORE_OpenWriterEx(&writer, path.c_str(), 1), PLAYCORE_OK);
    const PLAYCORE_FILE_INFO second = InfoOf(2025, 6, 7, 8, 9, 10, 2);
    ASSERT_EQ(PLAYCORE_SetFileHead(writer, &second, sizeof second), PLAYCORE_OK); // the kept head wins
    // Continues with frame 10, so the stamps carry on where the first part stopped, and ends after
    // frame 59.
    const std::vector<Record> more = WriteFrames(writer, 10, 60);
    expected.insert(expected.end(), more.begin(), more.end());
    ASSERT_EQ(PLAYCORE_CloseWriter(writer), PLAYCORE_OK);

    bytes = ReadFileBytes(path);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 37, bytes.begin() + 43), (std::vector<uint8_t>{23, 1, 2, 3, 4, 5}));
    // 59 frames of 40 ms: 2.36 s after the start.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 43, bytes.begin() + 49), (std::vector<uint8_t>{23, 1, 2, 3, 4, 7}));
    // Still the channel of the first info, not the 2 passed when appending.
    EXPECT_EQ(U32(bytes, 76), 1u);
    EXPECT_EQ(WalkRecords(bytes), expected);

    PLAYCORE_HANDLE reader = nullptr;
    ASSERT_EQ(PLAYCORE_OpenReader(&reader, path.c_str()), PLAYCORE_OK);
    PLAYCORE_FILE_INFO read{};
    ASSERT_EQ(PLAYCORE_ReadFileInfo(reader, &read), PLAYCORE_OK);
    EXPECT_EQ(read.uiFrameCount, 60u);
    EXPECT_EQ(read.uiTotalMs, 2360u);
    EXPECT_EQ(PLAYCORE_CloseReader(reader), PLAYCORE_OK);

    // Without append the file starts again.
    ASSERT_EQ(PLAYCORE_OpenWriterEx(&writer, path.c_str(), 0), PLAYCORE_OK);
    ASSERT_EQ(PLAYCORE_CloseWriter(writer), PLAYCORE_OK);
    // Just the head is left, so the old records are gone.
    EXPECT_EQ(std::filesystem::file_size(path), 512u);
}

TEST_F(RecContainerTest, AppendRefusesAFileThatIsNoRecording)
{
    // One file is shorter than a head and the other long enough for one but with the wrong
    // content, so both reasons to refuse are covered.
    const std::vector<uint8_t> shortFile(100, 0x5A);
    std::vector<uint8_t> foreign(600, 0x5A);
    const std::string shortPath = m_folder.File("short.bin");
    const std::string foreignPath = m_folder.File("foreign.bin");
    WriteFileBytes(shortPath, shortFile);
    WriteFileBytes(foreignPath, foreign);
    PLAYCORE_HANDLE writer = nullptr;
    EXPECT_EQ(PLAYCORE_OpenWriterEx(&writer, shortPath.c_str(), 1), PLAYCORE_ERR_FILE);
    EXPECT_EQ(PLAYCORE_OpenWriterEx(&writer, foreignPath.c_str(), 1), PLAYCORE_ERR_FILE);
    // Refusing must not touch the file: appending to the wrong path may not cost the user any
    // data.
    EXPECT_EQ(ReadFileBytes(shortPath), shortFile);
    EXPECT_EQ(ReadFileBytes(foreignPath), foreign);
    PLAYCORE_HANDLE reader = nullptr;
    EXPECT_EQ(PLAYCORE_OpenReader(&reader, foreignPath.c_str()), PLAYCORE_ERR_FILE);
    EXPECT_EQ(PLAYCORE_OpenReader(&reader, m_folder.File("missing.rec").c_str()), PLAYCORE_ERR_FILE);
    // A folder is refused like a file that cannot be read.
    EXPECT_EQ(PLAYCORE_OpenReader(&reader, m_folder.Path().c_str()), PLAYCORE_ERR_FILE);
    EXPECT_EQ(PLAYCORE_OpenWriter(&writer, m_folder.File("no/folder.rec").c_str()), PLAYCORE_ERR_FILE);
    EXPECT_EQ(PLAYCORE_OpenWriter(nullptr, foreignPath.c_str()), PLAYCORE_ERR_PARAM);
}

TEST_F(RecContainerTest, ReaderEndsAtTheLastWholeRecord)
{
    const std::string path = m_folder.File("cut.rec");
    PLAYCORE_HANDLE writer = nullptr;
    ASSERT_EQ(PLAYCORE_OpenWriter(&writer, path.c_str()), PLAYCORE_OK);
    // These bytes are no real video. Counting frames and time must work from the record heads
    // alone.
    const std::vector<uint8_t> frame(100, 7);
    for (uint64_t i = 0; i < 5; ++i)
        ASSERT_EQ(Write(writer, frame, i == 0 ? PLAYCORE_FRAME_KEY : PLAYCORE_FRAME_VIDEO, i * 40000), PLAYCORE_OK);
    ASSERT_EQ(PLAYCORE_CloseWriter(writer), PLAYCORE_OK);
    const std::vector<uint8_t> whole = ReadFileBytes(path);
    ASSERT_EQ(whole.size(), 512u + 5 * 132);
    // Start of the fifth record, 512 + 528 = 1040; the cases below damage this one and leave the
    // four before it whole.
    const size_t lastRecord = 512 + 4 * 132;

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"data cut", std::vector<uint8_t>(whole.begin(), whole.end() - 1)});
    // Leaves 20 of the 32 head bytes, enough for tag and length but not for the whole stamp.
    cases.push_back({"head cut", std::vector<uint8_t>(whole.begin(), whole.begin() + lastRecord + 20)});
    cases.push_back({"tag only", std::vector<uint8_t>(whole.begin(), whole.begin() + lastRecord + 4)});
    std::vector<uint8_t> huge = whole;
    // Byte 7 is the highest byte of the length, so 100 becomes 0x7F000064.
    huge[lastRecord + 7] = 0x7F; // length far past the end
    cases.push_back({"length too large", huge});
    std::vector<uint8_t> unknown = whole;
    // Changes the lowest byte of the tag, turning 0x63643100 into 0x63643111.
    unknown[lastRecord] = 0x11; // no tag the container knows
    cases.push_back({"unknown tag", unknown});
    for (const Case& c : cases) {
        WriteFileBytes(path, c.bytes);
        PLAYCORE_HANDLE reader = nullptr;
        ASSERT_EQ(PLAYCORE_OpenReader(&reader, path.c_str()), PLAYCORE_OK) << c.what;
        PLAYCORE_FILE_INFO info{};
        ASSERT_EQ(PLAYCORE_ReadFileInfo(reader, &info), PLAYCORE_OK);
        // Damage at the end is no error: the file opens and the four whole records count, with 3 *
        // 40 = 120 ms between the first and the last.
        EXPECT_EQ(info.uiFrameCount, 4u) << c.what;
        EXPECT_EQ(info.uiTotalMs, 120u) << c.what;
        EXPECT_EQ(PLAYCORE_CloseReader(reader), PLAYCORE_OK);
    }
    // Only the head: a recording without frames.
    WriteFileBytes(path, std::vector<uint8_t>(whole.begin(), whole.begin() + 512));
    PLAYCORE_HANDLE reader = nullptr;
    ASSERT_EQ(PLAYCORE_OpenReader(&reader, path.c_str()), PLAYCORE_OK);
    PLAYCORE_FILE_INFO info{};
    ASSERT_EQ(PLAYCORE_ReadFileInfo(reader, &info), PLAYCORE_OK);
    EXPECT_EQ(info.uiFrameCount, 0u);
    uint32_t offset = 0;
    // Without a key frame there is no position to give, not even for time 0.
    EXPECT_EQ(PLAYCORE_ReadTimeOffset(reader, 0, &offset), PLAYCORE_ERR_PARAM);
    EXPECT_EQ(PLAYCORE_CloseReader(reader), PLAYCORE_OK);
}

TEST_F(RecContainerTest, WidePathsAreWrittenAsUtf8)
{
    const std::wstring name = std::filesystem::path(m_folder.Path()).wstring() + L"/\u5f55\u50cf 1.rec";
    PLAYCORE_HANDLE writer = nullptr;
    ASSERT_EQ(PLAYCORE_OpenWriterW(&writer, name.c_str()), PLAYCORE_OK);
    ASSERT_EQ(PLAYCORE_CloseWriter(writer), PLAYCORE_OK);
    // Opens the same name a second time for append. Had the two functions converted it
    // differently, the folder would hold two entries.
    ASSERT_EQ(PLAYCORE_OpenWriterWEx(&writer, name.c_str(), 1), PLAYCORE_OK);
    ASSERT_EQ(PLAYCORE_CloseWriter(writer), PLAYCORE_OK);
    // The expected name in UTF-8, three bytes for each of the two characters: U+5F55 is e5 bd 95
    // and U+50CF is e5 83 8f.
    EXPECT_EQ(m_folder.Entries(), std::vector<std::string>{"\xe5\xbd\x95\xe5\x83\x8f 1.rec"});
    EXPECT_EQ(PLAYCORE_OpenWriterW(&writer, nullptr), PLAYCORE_ERR_PARAM);
}

TEST_F(RecContainerTest, LibraryAnswersTheEmptyHead)
{
    ASSERT_EQ(PLAYCORE_GetFileHeadLength(0), 512);
    // Filled with a value other than zero, so the zeros checked below must have been written by
    // the library.
    std::vector<uint8_t> head(512, 0xEE);
    ASSERT_EQ(PLAYCORE_GetFileHead(0, head.data()), PLAYCORE_OK);
    EXPECT_EQ(U32(head, 0), 0x12345678u);
    EXPECT_EQ(U32(head, 4), 8u);
    EXPECT_TRUE(AllZero(head, 37, 49)); // no times yet
    EXPECT_EQ(head[49], 1);
    EXPECT_TRUE(AllZero(head, 76, 512));
    EXPECT_EQ(PLAYCORE_GetFileHead(0, nullptr), PLAYCORE_ERR_PARAM);
    EXPECT_EQ(PLAYCORE_SetWaterEable(1), PLAYCORE_OK);
    EXPECT_EQ(PLAYCORE_SetDDrawParam(3), PLAYCORE_OK);
    EXPECT_EQ(PLAYCORE_UnInitialize(), PLAYCORE_OK);
}

} // namespace
