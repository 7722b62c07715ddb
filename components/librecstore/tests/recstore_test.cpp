// The recording library: where a recording goes and what it is called, the
// head first, the records on disk, the two callbacks and their last word,
// failures reported once, and names from a device made safe.
#include "components/librecstore/recstore.h"
#include "platform/code_page.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace recstore_test {

// Drives the recording library through its C entries and reads the resulting files back from disk.
// The fixture gives each test its own data folder, Open sets both callbacks on a new handle, and
// the callbacks gather their reports in one Seen object. ReadRecords splits a file with a small
// parser of its own, so the tests check the bytes on disk and not just the library's answers.
// Callbacks run on the thread of the call that caused them, so the tests look at Seen right after
// a call without waiting.
constexpr uint32_t kKey = 0x63643000;   // media tags
constexpr uint32_t kVideo = 0x63643100;
constexpr uint32_t kAudio = 0x63643230;
// Tags of the container's records: the media tags, data as "99dc".
constexpr uint32_t kFileKey = 0x63643000;
constexpr uint32_t kFileVideo = 0x63643100;
constexpr uint32_t kFileAudio = 0x63643230;
// Stored with the low byte first, so the bytes 39 39 64 63 on disk read as "99dc".
constexpr uint32_t kFileData = 0x63643939;

// Holds copies of the name and the time, so a report can be read after the callback has returned.
struct FileReport {
    int kind;
    std::wstring name;
    SYSTEMTIME time;
};

struct Seen {
    std::mutex mutex;
    std::vector<std::pair<int, int>> messages;
    std::vector<FileReport> files;
};

void OnMessage(int error, int value, void* user)
{
    auto* seen = static_cast<Seen*>(user);
    std::lock_guard lock(seen->mutex);
    seen->messages.emplace_back(error, value);
}

// The unnamed parameters are the reserved values of RECSTORE_RecInfoCB; the signature has to match
// that type exactly. A null name or time is kept as an empty one.
void OnFile(int kind, int, const wchar_t* name, int, int, const SYSTEMTIME* time, int, int, int, int, void* user)
{
    auto* seen = static_cast<Seen*>(user);
    std::lock_guard lock(seen->mutex);
    seen->files.push_back({kind, name ? name : L"", time ? *time : SYSTEMTIME{}});
}

struct Record {
    uint32_t tag;
    std::string data;
    uint64_t stamp;
};

// The records after the 512-byte head, as the container lays them out.
std::vector<Record> ReadRecords(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Record> records;
    size_t at = 512;
    // Copying the bytes avoids an unaligned read, since a record can start at an odd offset after
    // a frame of odd length.
    auto u32 = [&](size_t offset) {
        uint32_t v;
        std::memcpy(&v, bytes.data() + offset, 4);
        return v;
    };
    // 16 bytes is the shortest record head. A file that is missing or ends before offset 528 gives
    // an empty list.
    while (at + 16 <= bytes.size()) {
        const uint32_t tag = u32(at);
        const uint32_t length = u32(at + 4);
        size_t head = 16;
        uint64_t stamp = 0;
        // Key and video records have a head of 32 bytes with the stamp at offset 16; audio has 16
        // bytes with the stamp at offset 8. Other records keep stamp 0.
        if (tag == kFileKey || tag == kFileVideo) {
            head = 32;
            std::memcpy(&stamp, bytes.data() + at + 16, 8);
        } else if (tag == kFileAudio) {
            std::memcpy(&stamp, bytes.data() + at + 8, 8);
        }
        // A record cut off by the end of the file ends the list, so substr takes complete data.
        if (at + head + length > bytes.size())
            break;
        records.push_back({tag, bytes.substr(at + head, length), stamp});
        // Records follow each other without padding: a key frame of 3 bytes takes 32 + 3 = 35.
        at += head + length;
    }
    return records;
}

class RecStore : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(RECSTORE_Initialize(nullptr, L"\\orvex\\", 0, 0, 0), 0); }
    void TearDown() override { RECSTORE_UnInitialize(); }

    RECSTORE_HANDLE Open(const wchar_t* device, int channel, int alarm = 0)
    {
        RECSTORE_HANDLE handle = nullptr;
        EXPECT_EQ(RECSTORE_OpenRecHandle(device, 1, channel, alarm, &handle), 0);
        EXPECT_NE(handle, nullptr);
        // Set before the first frame, because the report of an opened file comes during the call
        // that opens it.
        RECSTORE_SetRecMsgCB(handle, &m_seen, &OnMessage);
        RECSTORE_SetRecInfoCB(handle, &m_seen, &OnFile);
        return handle;
    }
    std::string FileOf(RECSTORE_HANDLE handle)
    {
        wchar_t name[RECSTORE_NAME_SIZE];
        EXPECT_EQ(RECSTORE_GetFileName(handle, name), 0);
        return platform::WideToUtf8(name);
    }

    TempFolder m_data;
    ScopedEnv m_env{"XDG_DATA_HOME", m_data.Path().c_str()};
    // TearDown runs before the members are destroyed, so a handle that a failed test left open can
    // still report into this object.
    Seen m_seen;
};

TEST_F(RecStore, AFileStartsWithTheHeadAndHoldsEveryFrameAfterIt)
{
    RECSTORE_HANDLE handle = Open(L"DEV42", 2);
    ASSERT_EQ(RECSTORE_SetPlateAndAlarm(handle, "Truck 7", ""), 0);
    EXPECT_EQ(FileOf(handle), "") << "no file before the first frame that can start one";
    // A frame before the head cannot be played: it is dropped.
    EXPECT_EQ(RECSTORE_InputRecData(handle, "early", 5, kVideo, 1, 0), 0);
    // The dropped frame was answered with 0: dropping is not a failure, and it opens no file.
    EXPECT_TRUE(m_seen.files.empty());

    const std::string head(16, '\x01');
    ASSERT_EQ(RECSTORE_InputRecData(handle, head.data(), 16, RECSTORE_FRAME_HEAD, 0, 0), 0);
    // Between the head and the first key frame: dropped too.
    ASSERT_EQ(RECSTORE_InputRecData(handle, "late", 4, kVideo, 2, 0), 0);
    ASSERT_EQ(RECSTORE_InputRecData(handle, "pcm", 3, kAudio, 2, 0), 0);
    ASSERT_EQ(RECSTORE_InputRecData(handle, "key", 3, kKey, 1000, 0), 0);
    ASSERT_EQ(RECSTORE_InputRecData(handle, "p-frame", 7, kVideo, 41000, 0), 0);
    // The last argument is the high word of the stamp, so 1 and 42000 stand for 4294967296 + 42000
    // = 4295009296.
    ASSERT_EQ(RECSTORE_InputRecData(handle, "pcm", 3, kAudio, 42000, 1), 0);

    const std::string path = FileOf(handle);
    const std::string folder = m_data.Path() + "/orvex/RecFile/DEV42/";
    ASSERT_EQ(path.rfind(folder, 0), 0u) << path;
    const std::string name = std::filesystem::path(path).filename().string();
    EXPECT_EQ(name.rfind("DEV42_Truck 7-", 0), 0u) << name;
    // The tail is a dash, eight digits and ".zrec", 1 + 8 + 5 = 14 characters. Channel 2, counted
    // from 0, appears in it as 03.
    EXPECT_EQ(name.substr(name.size() - 14), "-20010300.zrec") << "manual recording of channel 3";
    ASSERT_EQ(m_seen.files.size(), 1u);
    EXPECT_EQ(m_seen.files[0].kind, RECSTORE_FILE_OPENED);
    EXPECT_EQ(platform::WideToUtf8(m_seen.files[0].name), path);

    ASSERT_EQ(RECSTORE_CloseRecHandle(handle), 0);
    ASSERT_EQ(m_seen.files.size(), 2u);
    EXPECT_EQ(m_seen.files[1].kind, RECSTORE_FILE_CLOSED);
    // Taken from the closing report, because the file gets its final name with the end time at the
    // close and the earlier path may no longer exist.
    const std::string closed = platform::WideToUtf8(m_seen.files[1].name);
    ASSERT_TRUE(std::filesystem::exists(closed)) << closed;
    const std::vector<Record> records = ReadRecords(closed);
    // Seven inputs leave four records: the head, the key frame, the second video frame and the
    // last audio. The three frames sent before the key frame are gone.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].tag, kFileData);
    EXPECT_EQ(records[0].data, head);
    EXPECT_EQ(records[1].tag, kFileKey);
    EXPECT_EQ(records[1].data, "key");
    EXPECT_EQ(records[1].stamp, 1000u);
    EXPECT_EQ(records[2].tag, kFileVideo);
    EXPECT_EQ(records[3].tag, kFileAudio);
    EXPECT_EQ(records[3].stamp, (uint64_t{1} << 32) | 42000u);
    EXPECT_TRUE(m_seen.messages.empty());

    // The handle is gone: nothing more is written or reported.
    EXPECT_EQ(RECSTORE_InputRecData(handle, "key", 3, kKey, 0, 0), 1);
    EXPECT_EQ(m_seen.files.size(), 2u);
}

TEST_F(RecStore, WithoutAHeadAFileStartsAtTheFirstKeyFrame)
{
    // Alarm type 5 appears in the name as 2002, the same class that other alarm types get; the
    // type itself is not checked.
    RECSTORE_HANDLE handle = Open(L"DEV1", 0, 5);
    RECSTORE_InputRecData(handle, "pcm", 3, kAudio, 0, 0);
    RECSTORE_InputRecData(handle, "key", 3, kKey, 0, 0);
    RECSTORE_InputRecData(handle, "pcm", 3, kAudio, 0, 0);
    const std::string name = std::filesystem::path(FileOf(handle)).filename().string();
    EXPECT_EQ(name.substr(name.size() - 14), "-20020100.zrec") << "alarm recording of channel 1";
    RECSTORE_CloseRecHandle(handle);
    // The last report is the closing one, so it carries the final name. Of the three frames, the
    // audio sent ahead of the key frame is missing from the file.
    const std::vector<Record> records = ReadRecords(platform::WideToUtf8(m_seen.files.back().name));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].tag, kFileKey);
}

TEST_F(RecStore, NamesFromADeviceStayInsideTheRecordFolder)
{
    RECSTORE_HANDLE handle = Open(L"../../evil", 0);
    RECSTORE_SetPlateAndAlarm(handle, "a/../b", "");
    ASSERT_EQ(RECSTORE_InputRecData(handle, "key", 3, kKey, 0, 0), 0);
    const std::filesystem::path path = FileOf(handle);
    const std::filesystem::path root = m_data.Path() + "/orvex/RecFile";
    // Three steps up from the file pass the day and the device folder and have to arrive at the
    // root. Had the dots of the device name taken effect, the steps would end elsewhere.
    EXPECT_EQ(path.parent_path().parent_path().parent_path(), root) << path;
    EXPECT_EQ(path.parent_path().parent_path().filename().string().find('/'), std::string::npos);
    EXPECT_EQ(path.filename().string().find('/'), std::string::npos);
    RECSTORE_CloseRecHandle(handle);
}

TEST_F(RecStore, AFolderThatCannotBeMadeIsReportedOnceAndRecoveryToo)
{
    RECSTORE_HANDLE handle = Open(L"DEV9", 0);
    // A file where the device's folder should go.
    const std::string blocked = m_data.Path() + "/orvex/RecFile/DEV9";
    std::filesystem::create_directories(std::filesystem::path(blocked).parent_path());
    std::ofstream(blocked) << "x";
    // The key frame is what makes the library create the folder, and a directory cannot be made
    // where a regular file stands.
    EXPECT_EQ(RECSTORE_InputRecData(handle, "key", 3, kKey, 0, 0), 1);
    EXPECT_EQ(RECSTORE_InputRecData(handle, "key", 3, kKey, 0, 0), 1);
    ASSERT_EQ(m_seen.messages.size(), 1u) << "reported once, not per frame";
    EXPECT_NE(m_seen.messages[0].first, 0);
    EXPECT_TRUE(m_seen.files.empty());

    std::filesystem::remove(blocked);
    // The same handle recovers without being reopened, since a later key frame tries to open the
    // file again.
    EXPECT_EQ(RECSTORE_InputRecData(handle, "key", 3, kKey, 0, 0), 0);
    ASSERT_EQ(m_seen.messages.size(), 2u);
    // The pair (0, 0) is the message that writing works again.
    EXPECT_EQ(m_seen.messages[1], std::make_pair(0, 0));
    RECSTORE_CloseRecHandle(handle);
}

TEST_F(RecStore, ClosingWithoutAFileReportsNothingAndUnknownHandlesAreRefused)
{
    RECSTORE_HANDLE handle = Open(L"DEV3", 0);
    ASSERT_EQ(RECSTORE_CloseRecHandle(handle), 0);
    EXPECT_TRUE(m_seen.files.empty());
    // The closed value is no longer in the table, so it is refused by the lookup and the freed
    // object is not touched.
    EXPECT_EQ(RECSTORE_CloseRecHandle(handle), 1);
    // Filled beforehand, so the check below shows that the buffer is emptied even for an unknown
    // handle.
    wchar_t name[RECSTORE_NAME_SIZE] = L"x";
    EXPECT_EQ(RECSTORE_GetFileName(handle, name), 1);
    EXPECT_EQ(name[0], L'\0');
    EXPECT_EQ(RECSTORE_SetPlateAndAlarm(nullptr, "", ""), 1);
}

TEST_F(RecStore, UnInitializeClosesOpenFilesAndRefusesNewHandles)
{
    RECSTORE_HANDLE handle = Open(L"DEV4", 1);
    RECSTORE_InputRecData(handle, "key", 3, kKey, 0, 0);
    // The handle is left open on purpose, so the closing report has to come from this call.
    // TearDown calls it again, on an empty table.
    RECSTORE_UnInitialize();
    ASSERT_EQ(m_seen.files.size(), 2u);
    EXPECT_EQ(m_seen.files[1].kind, RECSTORE_FILE_CLOSED);
    EXPECT_TRUE(std::filesystem::exists(platform::WideToUtf8(m_seen.files[1].name)));
    RECSTORE_HANDLE again = nullptr;
    // The root is forgotten, so opening is refused until the library is initialised again, and the
    // output stays null.
    EXPECT_EQ(RECSTORE_OpenRecHandle(L"DEV4", 1, 1, 0, &again), 1);
    EXPECT_EQ(again, nullptr);
}

} // namespace recstore_test
