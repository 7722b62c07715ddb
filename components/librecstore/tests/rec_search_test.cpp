// The search of the recordings the library wrote: which files of the folder
// tree count (by name, by head and by the search's conditions), the order of
// delivery, the callbacks and their end, and a stop that ends the callbacks.
#include "base/rec_file_name.h"
#include "base/rec_search_records.h"
#include "components/libplaycore/playcore.h"
#include "components/librecstore/rec_search.h"
#include "components/librecstore/recstore.h"
#include "platform/code_page.h"
#include "testsupport/eventually.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace rec_search_test {

// Checks the recording search in two ways: FindRecordings called directly, and the C search handle
// with its thread and callbacks. The fixture redirects the data folder to a temporary one,
// initialises the library and writes four containers through the player library, plus three files
// that must not be found. The tests compare lists of paths, so the order of the result is checked
// along with its content. A last test covers writing and reading a record name without the
// library. At gives a time of day on 2026-12-15, the day that the files and the searches share.
SYSTEMTIME At(int hour, int minute, int second) { return SYSTEMTIME{2026, 12, 2, 15, uint16_t(hour), uint16_t(minute), uint16_t(second), 0}; }

// A recording container with its head only, under root/<device>/2026-12-15/.
std::string WriteRecording(const std::string& root, const std::string& device, SYSTEMTIME begin, SYSTEMTIME end,
                           int channel, int recordType)
{
    const std::string folder = root + device + "/2026-12-15/";
    std::filesystem::create_directories(folder);
    char name[260];
    // EXPECT is used here because the fatal ASSERT forms of gtest need a function that returns
    // void.
    EXPECT_TRUE(FormatRecName(device.c_str(), nullptr, begin, end, channel, recordType, name, sizeof name));
    const std::string path = folder + name;
    PLAYCORE_HANDLE writer = nullptr;
    EXPECT_EQ(PLAYCORE_OpenWriter(&writer, path.c_str()), 0);
    PLAYCORE_FILE_INFO head{};
    // The end time goes into the name alone, so the tmEnd that a search reports cannot come from
    // this head.
    head.stBegin = begin;
    head.uiChannel = static_cast<uint32_t>(channel);
    PLAYCORE_SetFileHead(writer, &head, sizeof head);
    // The writer is closed before the path is handed out, so the tests search a finished file.
    PLAYCORE_CloseWriter(writer);
    return path;
}

std::string Path(const _tagRecSearchFile& file)
{
    // The record carries its path as UTF-16, while the tests compare UTF-8 text.
    return platform::Utf16ToUtf8(std::u16string(file.szPath));
}

class RecSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(RECSTORE_Initialize(nullptr, L"\\orvex\\", 0, 0, 0), 0);
        // Repeats the place that the library derives from the environment and the folder name,
        // with the closing slash that WriteRecording relies on.
        m_root = m_data.Path() + "/orvex/RecFile/";
        // Written in the order 10:00, 8:00, 9:00, so a result sorted by begin time differs from
        // the order of creation. Record type 0 makes a normal recording and 3 an alarm.
        m_late = WriteRecording(m_root, "D1", At(10, 0, 0), At(10, 5, 0), 0, 0);
        m_early = WriteRecording(m_root, "D1", At(8, 0, 0), At(8, 30, 0), 1, 0);
        m_alarm = WriteRecording(m_root, "D1", At(9, 0, 0), At(9, 1, 0), 0, 3);
        m_other = WriteRecording(m_root, "D2", At(9, 30, 0), At(9, 40, 0), 0, 0);
        // Names that are not recordings, and a recording's name without its head.
        std::ofstream(m_root + "D1/2026-12-15/notes.txt") << "x";
        // The name is well formed, so this file has to fall at the check of the head. The next one
        // has a start time of four digits, 1100, and so does not have a recording's name.
        std::ofstream(m_root + "D1/2026-12-15/D1-261215-110000-111000-20010100.zrec") << "not a container";
        std::ofstream(m_root + "D1/2026-12-15/D1-261215-1100-111000-20010100.zrec") << "short time";
    }
    // The library's state is process-wide and would otherwise carry this folder into the next
    // test.
    void TearDown() override { RECSTORE_UnInitialize(); }

    // Fills in the shared day, so a case sets just the conditions it narrows by.
    std::vector<std::string> Find(recstore::SearchConditions c)
    {
        c.year = 2026;
        c.month = 12;
        c.day = 15;
        std::vector<std::string> paths;
        for (const _tagRecSearchFile& file : recstore::FindRecordings(m_root, c))
            paths.push_back(Path(file));
        return paths;
    }

    TempFolder m_data;
    // Has to follow m_data, whose path it reads: members are built in declaration order, and
    // before SetUp runs.
    ScopedEnv m_env{"XDG_DATA_HOME", m_data.Path().c_str()};
    std::string m_root, m_late, m_early, m_alarm, m_other;
};

TEST_F(RecSearch, FindsRecordingsByNameAndHeadInBeginOrder)
{
    recstore::SearchConditions all;
    all.device = "D1";
    const std::vector<_tagRecSearchFile> found = recstore::FindRecordings(m_root, [&] {
        all.year = 2026;
        all.month = 12;
        all.day = 15;
        return all;
    }());
    // Three of the six files in D1's folder remain, and D2's recording is left out by the device
    // condition.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(Path(found[0]), m_early);
    EXPECT_EQ(Path(found[1]), m_alarm);
    EXPECT_EQ(Path(found[2]), m_late);
    EXPECT_EQ(platform::Utf16ToUtf8(found[0].szDevIDNO), "D1");
    EXPECT_EQ(found[0].tmBegin.wHour, 8);
    EXPECT_EQ(found[0].tmEnd.wMinute, 30);
    EXPECT_EQ(found[0].iChannel, 1);
    EXPECT_EQ(found[0].iFileClass, 0);
    EXPECT_EQ(found[1].iFileClass, 1) << "an alarm recording";
    EXPECT_EQ(found[0].iFileLen, static_cast<int32_t>(std::filesystem::file_size(m_early)));
}

TEST_F(RecSearch, ConditionsNarrowTheFiles)
{
    struct Case {
        const char* what;
        std::string device;
        int channel, fileClass, begin, end;
        std::vector<std::string> expected;
    };
    // The edge case begins at 10 * 3600 + 300 = 36300, which is 10:05:00 and exactly the end of
    // m_late, so touching times count as an overlap. "Before everything" ends at 28799, 07:59:59,
    // one second ahead of m_early. The search of every device merges both folders by begin time:
    // 9:30 from D2, then 10:00 from D1. The device "../D1" finds nothing, so it does not lead to
    // D1's folder.
    const std::vector<Case> cases = {
        {"channel 0", "D1", 0, -1, 0, 86399, {m_alarm, m_late}},
        {"alarm class", "D1", -1, 1, 0, 86399, {m_alarm}},
        {"normal class", "D1", -1, 0, 0, 86399, {m_early, m_late}},
        {"overlap at the edge", "D1", -1, -1, 10 * 3600 + 300, 86399, {m_late}},
        {"before everything", "D1", -1, -1, 0, 8 * 3600 - 1, {}},
        {"every device", "", 0, 0, 9 * 3600, 86399, {m_other, m_late}},
        {"a device made safe", "../D1", -1, -1, 0, 86399, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recstore::SearchConditions conditions;
        conditions.device = c.device;
        conditions.channel = c.channel;
        conditions.fileClass = c.fileClass;
        conditions.beginSecond = c.begin;
        conditions.endSecond = c.end;
        EXPECT_EQ(Find(conditions), c.expected);
    }
}

// Collects what the search thread delivers. The callbacks run on that thread while the test polls
// from its own, so the lists are guarded by the mutex, and Ends takes it for the polling.
struct Delivered {
    static void OnData(const void* record, int length, void* user)
    {
        auto* self = static_cast<Delivered*>(user);
        std::lock_guard lock(self->mutex);
        // The length is compared before the cast. A record of another size adds no path, and the
        // comparison of the lists then fails.
        if (length == static_cast<int>(sizeof(_tagRecSearchFile)))
            self->paths.push_back(Path(*static_cast<const _tagRecSearchFile*>(record)));
    }
    static void OnMessage(int kind, int value, void* user)
    {
        auto* self = static_cast<Delivered*>(user);
        std::lock_guard lock(self->mutex);
        self->ends.emplace_back(kind, value);
    }
    size_t Ends()
    {
        std::lock_guard lock(mutex);
        return ends.size();
    }
    std::mutex mutex;
    std::vector<std::string> paths;
    std::vector<std::pair<int, int>> ends;
};

TEST_F(RecSearch, TheHandleDeliversEachFileThenTheEnd)
{
    RECSTORE_HANDLE handle = nullptr;
    ASSERT_EQ(RECSTORE_OpenSearchHandle(&handle), 0);
    // Lives on this stack frame, so the search has to be closed before the test returns; a later
    // callback would write into a dead object.
    Delivered seen;
    RECSTORE_SetSearchDataCB(handle, &seen, &Delivered::OnData);
    RECSTORE_SetSearchMsgCB(handle, &seen, &Delivered::OnMessage);
    ASSERT_EQ(RECSTORE_StartSearch(handle, L"D1", -1, -1, 2026, 12, 15, 0, 86399), 0);
    // The end is reported after the last file, so the list of paths is complete once it has been
    // seen.
    ASSERT_TRUE(Eventually([&] { return seen.Ends() == 1; }));
    EXPECT_EQ(RECSTORE_StartSearch(handle, L"D1", -1, -1, 2026, 12, 15, 0, 86399), 1) << "the finished thread is not joined yet";
    // Stopping joins the ended thread, and this is what lets the handle accept the next start.
    EXPECT_EQ(RECSTORE_StopSearch(handle), 0);
    {
        std::lock_guard lock(seen.mutex);
        EXPECT_EQ(seen.paths, (std::vector<std::string>{m_early, m_alarm, m_late}));
        EXPECT_EQ(seen.ends[0], std::make_pair(RECSTORE_SEARCH_DONE, 3));
    }
    // Started again after the stop; the close stops it and no callback follows.
    ASSERT_EQ(RECSTORE_StartSearch(handle, L"", -1, -1, 2026, 12, 15, 0, 86399), 0);
    EXPECT_EQ(RECSTORE_CloseSearchHandle(handle), 0);
    const size_t ends = seen.Ends();
    // The close follows the start at once, so the second search may or may not have reported its
    // end: one entry or two are both right.
    EXPECT_LE(ends, 2u);
    EXPECT_EQ(RECSTORE_StopSearch(handle), 1) << "closed";
    // Compared with the count taken right after the close, to show that no callback came later.
    EXPECT_EQ(seen.Ends(), ends);
}

TEST_F(RecSearch, RefusedBeforeInitialize)
{
    RECSTORE_UnInitialize();
    RECSTORE_HANDLE handle = nullptr;
    // A search handle can be opened without a root; it is the start that is refused.
    ASSERT_EQ(RECSTORE_OpenSearchHandle(&handle), 0);
    EXPECT_EQ(RECSTORE_StartSearch(handle, L"D1", -1, -1, 2026, 12, 15, 0, 86399), 1);
    EXPECT_EQ(RECSTORE_CloseSearchHandle(handle), 0);
    EXPECT_EQ(RECSTORE_OpenSearchHandle(nullptr), 1);
}

TEST(RecName, ReadsBackWhatFormatRecNameWrites)
{
    // The end lies five seconds after the start, across midnight. Just its time of day is checked
    // below, not its date.
    const SYSTEMTIME begin = At(23, 59, 58);
    const SYSTEMTIME end = At(0, 0, 3);
    char name[260];
    // The channel goes in counted from 0 and comes back the same way. Type 2 comes back as the
    // alarm flag, not as a number.
    ASSERT_TRUE(FormatRecName("D9", "Truck 9", begin, end, 11, 2, name, sizeof name));
    RecNameInfo info;
    ASSERT_TRUE(ParseRecName((std::string("/r/D9/2026-12-15/") + name).c_str(), info));
    EXPECT_EQ(info.start.wYear, 2026);
    EXPECT_EQ(info.start.wDay, 15);
    EXPECT_EQ(info.start.wHour, 23);
    EXPECT_EQ(info.start.wSecond, 58);
    EXPECT_EQ(info.end.wHour, 0);
    EXPECT_EQ(info.end.wSecond, 3);
    EXPECT_EQ(info.channel, 11);
    EXPECT_TRUE(info.alarm);

    // In order: another extension, month 13, hour 25, 2003 in place of 2001 or 2002, channel 00
    // where counting starts at 1, a letter among the digits, no fields at all, and an empty name.
    for (const char* bad : {"D1-261215-100000-100500-20010100.mp4", "D1-261315-100000-100500-20010100.zrec",
                            "D1-261215-250000-100500-20010100.zrec", "D1-261215-100000-100500-20030100.zrec",
                            "D1-261215-100000-100500-20010000.zrec", "D1-261215-100000-100500-2001x100.zrec",
                            "x.zrec", ""}) {
        SCOPED_TRACE(bad);
        RecNameInfo untouched;
        // A marker value: a failed parse has to leave the output as it was, so no half-read name
        // reaches a caller.
        untouched.channel = 77;
        EXPECT_FALSE(ParseRecName(bad, untouched));
        EXPECT_EQ(untouched.channel, 77);
    }
    RecNameInfo upper;
    EXPECT_TRUE(ParseRecName("-261215-100000-100500-20010100.ZREC", upper)) << "extension in any case, empty device";
    EXPECT_FALSE(ParseRecName(nullptr, upper));
}

} // namespace rec_search_test
