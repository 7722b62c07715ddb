// The action store and its files, in a private folder.
#include "plugin/alarm/libpluginalarm_standard/arm_action.h"

#include "platform/code_page.h"
#include "testsupport/file_bytes.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <vector>

#include <sys/resource.h>

namespace arm_action_store_test {
namespace {

// The explicit size keeps zero bytes, at which a plain C string would end; the records are full of
// them.
std::string Bytes(const void* data, size_t size) { return std::string(static_cast<const char*>(data), size); }

// The sound count of item 16 serves as the mark by which the tests tell records apart; the fields
// not set here are zero.
_tagArmActionEx Record(int32_t vehicle, int32_t soundCount)
{
    _tagArmActionEx record{};
    record.nVehicleID = vehicle;
    record.nTimeEnable = 1;
    record.items[16].nSoundCount = soundCount;
    return record;
}

// Item 2 gets different values in most number fields, so a mix-up during conversion shows. Preview
// channel 3 has to come out as mask 0x4.
_tagArmAction OldRecord(int32_t vehicle)
{
    _tagArmAction record{};
    record.nVehicleID = vehicle;
    record.nTimeEnable = 1;
    record.nBeginSecond = 60;
    record.nEndSecond = 120;
    _tagArmActionItem& item = record.items[2];
    item.nReserve = 17;
    item.bPreview = 1;
    item.nPreviewChannel = 3;
    item.cStreamType = 1;
    item.bSound = 1;
    item.nSoundCount = 6;
    item.bRecord = 1;
    item.sRecordSeconds = 90;
    item.bAutoClose = 1;
    item.sPreviewCloseSeconds = 45;
    // Items past the current record's shared part are dropped.
    record.items[47].bSound = 1;
    record.items[47].nSoundCount = 9;
    return record;
}

// While it lives no file of the process grows past the limit: a write beyond
// it fails part-way (EFBIG), as on a full disk.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t limit)
    {
        // Passing the limit raises SIGXFSZ, which ends the process by default. It is ignored
        // before the limit is lowered, so that the write returns an error instead.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_saved = getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        // Starting from the old values keeps the hard limit; only the soft one is lowered, and a
        // process without privileges can raise that again.
        rlimit lower = m_old;
        lower.rlim_cur = limit;
        m_set = m_saved && setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    ~ScopedFileSizeLimit()
    {
        // The limit goes back before the signal handler, so the low limit is not in force together
        // with the default action. If reading the old limits failed, m_old holds zeros and must
        // not be applied.
        if (m_saved)
            setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // A copy would restore the limit and the handler a second time, perhaps in the middle of
    // another guard's life.
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;
    bool IsSet() const { return m_set; }

private:
    rlimit m_old{};
    bool m_saved = false;
    bool m_set = false;
    void (*m_oldHandler)(int) = SIG_DFL;
};

class ArmActionStoreTest : public testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body; with an empty path MakeStore would
    // otherwise work on the root folder "/".
    void SetUp() override { ASSERT_FALSE(temp.Path().empty()); }
    // The slash is needed because the folder is used as a plain prefix of the file names.
    CArmAction MakeStore() const { return CArmAction(platform::Utf8ToWide(temp.Path() + "/")); }
    TempFolder temp{"pluginalarm-store"};
};

TEST_F(ArmActionStoreTest, ReadsWholeRecordsAndKeepsTheFirstOfAnId)
{
    const _tagArmActionEx first = Record(8, 1);
    const _tagArmActionEx second = Record(8, 2);
    const _tagArmActionEx other = Record(2, 3);
    // The file holds vehicle 8 twice, then vehicle 2, then 100 bytes that are too few for a
    // record. Two records are to remain, with sound count 1 for vehicle 8.
    WriteFileBytes(temp.File("action_ex"), Bytes(&first, sizeof(first)) + Bytes(&second, sizeof(second)) +
                                                Bytes(&other, sizeof(other)) + std::string(100, '\x01'));
    CArmAction store = MakeStore();
    store.Load();
    ASSERT_EQ(store.Records().size(), 2u);
    ASSERT_NE(store.FindRecord(8), nullptr);
    EXPECT_EQ(store.FindRecord(8)->items[16].nSoundCount, 1);

    ASSERT_TRUE(store.SaveActionFile());
    const std::string written = ReadFileBytes(temp.File("action_ex"));
    ASSERT_EQ(written.size(), 2 * sizeof(_tagArmActionEx));
    // The file had vehicle 8 first, yet 2 is written first, so the order comes from the ids and
    // not from reading.
    EXPECT_EQ(written.substr(0, sizeof(other)), Bytes(&other, sizeof(other))) << "ascending vehicle id";
    EXPECT_EQ(written.substr(sizeof(other)), Bytes(&first, sizeof(first)));
}

TEST_F(ArmActionStoreTest, DefaultIsBuiltInUntilAWholeDefaultIsRead)
{
    CArmAction store = MakeStore();
    // A torn default file is no default.
    WriteFileBytes(temp.File("default_ex"), std::string(sizeof(_tagArmActionEx) - 1, '\x05'));
    store.Load();
    _tagArmActionEx record;
    store.GetDefaultRecord(record);
    EXPECT_EQ(record.nVehicleID, 0);
    EXPECT_EQ(record.nTimeEnable, 1);
    EXPECT_EQ(record.nBeginSecond, 0);
    EXPECT_EQ(record.nEndSecond, 86399);
    for (const _tagArmActionItemEx& item : record.items) {
        EXPECT_EQ(item.nSoundCount, 3);
        EXPECT_EQ(item.sRecordSeconds, 30);
        EXPECT_EQ(item.sPreviewCloseSeconds, 30);
        // OR-ing the four fields gives zero only when each of them is zero, so one check covers
        // the masks and the action bits.
        EXPECT_EQ(item.uPreviewChannels | item.uSnapshotChannels | item.uRecordChannels | item.cAction, 0u);
    }

    _tagArmActionEx stored = Record(0, 7);
    // Saving also makes the record the held default: the check after the next load still finds 7
    // although the file is torn by then.
    ASSERT_TRUE(store.SaveDefaultFile(stored));
    // A later torn file does not undo the held default.
    WriteFileBytes(temp.File("default_ex"), "short");
    store.Load();
    store.GetDefaultRecord(record);
    EXPECT_EQ(record.items[16].nSoundCount, 7);

    // A new store holds no default yet, so the 7 can only come from the file. The four bytes after
    // the whole record are ignored.
    CArmAction fresh = MakeStore();
    WriteFileBytes(temp.File("default_ex"), Bytes(&stored, sizeof(stored)) + "tail");
    fresh.Load();
    fresh.GetDefaultRecord(record);
    EXPECT_EQ(record.items[16].nSoundCount, 7);
}

TEST_F(ArmActionStoreTest, TornOrMissingFileLosesNothingHeld)
{
    CArmAction store = MakeStore();
    store.Load();
    // The record is only held in memory and not saved, so its survival shows that Load does not
    // empty the store when the file gives no record.
    store.HoldRecord(4, Record(4, 5));
    WriteFileBytes(temp.File("action_ex"), std::string(1000, '\xff'));
    store.Load();
    ASSERT_EQ(store.Records().size(), 1u);
    EXPECT_EQ(store.FindRecord(4)->items[16].nSoundCount, 5);
    std::filesystem::remove(temp.File("action_ex"));
    store.Load();
    EXPECT_EQ(store.Records().size(), 1u);
}

TEST_F(ArmActionStoreTest, ConvertsOlderFilesAndRemovesThemAfterwards)
{
    const _tagArmAction older[2] = {OldRecord(21), OldRecord(5)};
    // The ids are written in descending order, 21 before 5, and four stray bytes follow the last
    // whole record.
    WriteFileBytes(temp.File("action"), Bytes(older, sizeof(older)) + "torn");
    const _tagArmAction oldDefault = OldRecord(0);
    WriteFileBytes(temp.File("default"), Bytes(&oldDefault, sizeof(oldDefault)));

    CArmAction store = MakeStore();
    store.Load();
    // Both older files are gone and no temporary file is left beside the two new ones.
    EXPECT_EQ(temp.Entries(), (std::vector<std::string>{"action_ex", "default_ex"}));
    const std::string written = ReadFileBytes(temp.File("action_ex"));
    ASSERT_EQ(written.size(), 2 * sizeof(_tagArmActionEx));
    _tagArmActionEx first;
    // Copying avoids reading the record in place from a string buffer, which need not be aligned
    // for it.
    std::memcpy(&first, written.data(), sizeof(first));
    EXPECT_EQ(first.nVehicleID, 5);
    EXPECT_EQ(first.nBeginSecond, 60);
    EXPECT_EQ(first.nEndSecond, 120);
    const _tagArmActionItemEx& item = first.items[2];
    EXPECT_EQ(item.nReserve, 17);
    EXPECT_EQ(item.uPreviewChannels, 0x4u);
    EXPECT_EQ(item.cStreamType, 1);
    EXPECT_EQ(item.nSoundCount, 6);
    EXPECT_EQ(item.sRecordSeconds, 90);
    EXPECT_EQ(item.sPreviewCloseSeconds, 45);
    // The four switches set in OldRecord give 0x01 + 0x02 + 0x10 + 0x20 = 0x33; map lock and alarm
    // window stay off.
    EXPECT_EQ(item.cAction, ARM_ACTION_PREVIEW | ARM_ACTION_SOUND | ARM_ACTION_RECORD | ARM_ACTION_AUTO_CLOSE);
    // Items 46 to 145 start from zeros: older item 47 is gone.
    const _tagArmActionItemEx zero{};
    for (int i = 46; i < ARM_ACTION_ITEM_COUNT; ++i)
        EXPECT_EQ(std::memcmp(&first.items[i], &zero, sizeof(zero)), 0) << i;

    _tagArmActionEx defaults;
    store.GetDefaultRecord(defaults);
    EXPECT_EQ(defaults.items[2].nSoundCount, 6);
    EXPECT_EQ(std::filesystem::file_size(temp.File("default_ex")), sizeof(_tagArmActionEx));

    // A default stored afterwards survives the next load.
    defaults.items[2].nSoundCount = 2;
    // If the older default file were still there, the next load would convert it again and bring
    // back 6 in place of 2.
    ASSERT_TRUE(store.SaveDefaultFile(defaults));
    store.Load();
    store.GetDefaultRecord(defaults);
    EXPECT_EQ(defaults.items[2].nSoundCount, 2);
}

TEST_F(ArmActionStoreTest, OlderFilesStayWhenTheNewFilesCannotBeWritten)
{
    const _tagArmAction older = OldRecord(5);
    WriteFileBytes(temp.File("action"), Bytes(&older, sizeof(older)));
    WriteFileBytes(temp.File("default"), Bytes(&older, sizeof(older)));
    // Folders in the way of both new files: no write can replace them.
    std::filesystem::create_directory(temp.File("action_ex"));
    // A folder of the same name blocks the write even for a privileged user, whom removed write
    // permissions would not stop.
    std::filesystem::create_directory(temp.File("default_ex"));

    CArmAction store = MakeStore();
    store.Load();
    EXPECT_TRUE(std::filesystem::is_regular_file(temp.File("action")));
    EXPECT_TRUE(std::filesystem::is_regular_file(temp.File("default")));
    EXPECT_EQ(ReadFileBytes(temp.File("action")), Bytes(&older, sizeof(older)));
    // The converted records are held all the same.
    ASSERT_NE(store.FindRecord(5), nullptr);
    EXPECT_EQ(store.FindRecord(5)->items[2].uPreviewChannels, 0x4u);

    // Once the way is clear the next load converts and removes them.
    std::filesystem::remove(temp.File("action_ex"));
    std::filesystem::remove(temp.File("default_ex"));
    // The same store object tries again, so a failed conversion must not be remembered as done.
    store.Load();
    EXPECT_EQ(temp.Entries(), (std::vector<std::string>{"action_ex", "default_ex"}));
}

TEST_F(ArmActionStoreTest, OlderFilesStayUntilBothNewFilesAreWritten)
{
    const _tagArmAction older = OldRecord(5);
    const std::string olderBytes = Bytes(&older, sizeof(older));
    // Each new file is blocked in turn, so the test holds whichever of the two the store writes
    // first.
    for (const char* blocked : {"action_ex", "default_ex"}) {
        WriteFileBytes(temp.File("action"), olderBytes);
        WriteFileBytes(temp.File("default"), olderBytes);
        // A folder in the way of one new file: only the other can be written.
        std::filesystem::create_directory(temp.File(blocked));

        CArmAction store = MakeStore();
        store.Load();
        // Both older files stay as they were (compared without printing them).
        EXPECT_TRUE(ReadFileBytes(temp.File("action")) == olderBytes) << blocked;
        // Even the older file whose own counterpart could be written must stay: the two are
        // removed only as a pair, after both writes.
        EXPECT_TRUE(ReadFileBytes(temp.File("default")) == olderBytes) << blocked;

        std::filesystem::remove(temp.File(blocked));
        store.Load();
        EXPECT_EQ(temp.Entries(), (std::vector<std::string>{"action_ex", "default_ex"})) << blocked;
        // The second round needs an empty folder; a file left from the first would stand where the
        // blocking folder is to be created.
        for (const std::string& name : temp.Entries())
            std::filesystem::remove(temp.File(name));
    }
}

TEST_F(ArmActionStoreTest, ConversionKeepsWhatOnlyTheCurrentFilesHold)
{
    // Vehicle 1 exists only in the current file, 21 only in the older one and 5 in both, so each
    // way of merging is covered.
    const _tagArmActionEx current[2] = {Record(1, 4), Record(5, 8)};
    WriteFileBytes(temp.File("action_ex"), Bytes(current, sizeof(current)));
    _tagArmActionEx currentDefault = Record(0, 2);
    // Item 100 lies past the part that older records share with current ones, so its value can
    // only come from the current default.
    currentDefault.items[100].nSoundCount = 6;
    WriteFileBytes(temp.File("default_ex"), Bytes(&currentDefault, sizeof(currentDefault)));
    const _tagArmAction older[2] = {OldRecord(5), OldRecord(21)};
    WriteFileBytes(temp.File("action"), Bytes(older, sizeof(older)));
    const _tagArmAction oldDefault = OldRecord(0);
    WriteFileBytes(temp.File("default"), Bytes(&oldDefault, sizeof(oldDefault)));

    CArmAction store = MakeStore();
    store.Load();
    EXPECT_EQ(temp.Entries(), (std::vector<std::string>{"action_ex", "default_ex"}));
    const std::string written = ReadFileBytes(temp.File("action_ex"));
    ASSERT_EQ(written.size(), 3 * sizeof(_tagArmActionEx));
    std::vector<int32_t> ids;
    // The vehicle id is the first field of a record, so stepping by the record size reads one id
    // from each.
    for (size_t at = 0; at < written.size(); at += sizeof(_tagArmActionEx)) {
        int32_t id;
        std::memcpy(&id, written.data() + at, sizeof(id));
        ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 5, 21}));
    EXPECT_EQ(store.FindRecord(1)->items[16].nSoundCount, 4);
    // The older record of vehicle 5 takes the place of its current one.
    EXPECT_EQ(store.FindRecord(5)->items[16].nSoundCount, 0);
    // The record is replaced as a whole: item 16 drops from 8 to 0 because the older record had
    // nothing there, and item 2 brings 6.
    EXPECT_EQ(store.FindRecord(5)->items[2].nSoundCount, 6);

    _tagArmActionEx defaults;
    // Unlike a vehicle's record, the default is merged: item 2 comes from the older file while
    // item 100 keeps its current value.
    store.GetDefaultRecord(defaults);
    EXPECT_EQ(defaults.items[2].nSoundCount, 6);
    EXPECT_EQ(defaults.items[100].nSoundCount, 6) << "past the older items the current default stays";
}

TEST_F(ArmActionStoreTest, EmptyOlderActionFileStillWritesTheNewFile)
{
    // An empty file has no records but still counts as present, so it is converted to an empty new
    // file and removed. No default_ex appears, as there was no older default.
    WriteFileBytes(temp.File("action"), "");
    CArmAction store = MakeStore();
    store.Load();
    EXPECT_EQ(temp.Entries(), (std::vector<std::string>{"action_ex"}));
    EXPECT_EQ(std::filesystem::file_size(temp.File("action_ex")), 0u);
}

TEST_F(ArmActionStoreTest, FailedWriteKeepsTheEarlierFileWhole)
{
    CArmAction store = MakeStore();
    store.Load();
    store.HoldRecord(1, Record(1, 2));
    ASSERT_TRUE(store.SaveActionFile());
    const std::string before = ReadFileBytes(temp.File("action_ex"));
    ASSERT_EQ(before.size(), sizeof(_tagArmActionEx));

    // The disk fills up part-way through the second record: the file keeps
    // its earlier content, and no temporary file stays behind.
    store.HoldRecord(2, Record(2, 3));
    {
        // The limit leaves room for the first record and 512 bytes of the second. The inner block
        // ends it before the file is read back and other files are touched.
        ScopedFileSizeLimit limit(sizeof(_tagArmActionEx) + 512);
        ASSERT_TRUE(limit.IsSet());
        EXPECT_FALSE(store.SaveActionFile());
    }
    EXPECT_TRUE(ReadFileBytes(temp.File("action_ex")) == before);
    EXPECT_EQ(temp.Entries(), (std::vector<std::string>{"action_ex"}));

    // The folder goes away: the write fails and nothing half-written appears.
    const std::string moved = temp.Path() + ".moved";
    // The store keeps its old folder prefix, so after the rename its path leads nowhere until the
    // folder is moved back.
    std::filesystem::rename(temp.Path(), moved);
    EXPECT_FALSE(store.SaveActionFile());
    std::filesystem::rename(moved, temp.Path());
    EXPECT_EQ(ReadFileBytes(temp.File("action_ex")), before);
    // The failed saves did not touch the held records: vehicle 2 is still in memory, though the
    // file contains only vehicle 1.
    EXPECT_EQ(store.Records().size(), 2u);
}

} // namespace
} // namespace arm_action_store_test
