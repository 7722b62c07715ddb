// The management window's catalogue: the recordings of the folder by
// vehicle and channel with their size, and a deletion that takes one
// recording and nothing else.
#include "components/librecstore/manage/rec_catalog.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace rec_catalog_test {

using recstore::DeleteOutcome;
using recstore::DeleteRecording;
using recstore::ListRecordings;
using recstore::RecordingFile;

// Checks the recording catalogue against real files in a temporary folder. Put creates a file of a
// chosen size under the root; the tests then list or delete, and compare the answer with what is
// left on disk. The files hold filler bytes, so what the list reports has to come from names,
// places and sizes. The set given as the last argument holds the paths being written, which a list
// marks and a deletion refuses.
class RecCatalog : public ::testing::Test {
protected:
    // A file of size bytes at root/<relative>.
    std::string Put(const std::string& relative, size_t size)
    {
        const std::string path = root + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << std::string(size, 'x');
        return path;
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

    TempFolder folder{"rec-catalog"};
    // Has to stay below folder: members are built in declaration order, and this one reads its
    // path. The closing slash lets Put append a relative path directly.
    std::string root = folder.Path() + "/RecFile/";
};

TEST_F(RecCatalog, ListsRecordingsByVehicleChannelAndStartWithTheirSize)
{
    // In the last group of digits, 2001 goes with a normal recording and 2002 with an alarm; the
    // next two digits are the channel counted from 1, so 20010200 is listed as channel 1.
    const std::string late = Put("1001/2025-03-14/1001_Bus 7-250314-101500-102000-20010100.zrec", 2048);
    const std::string early = Put("1001/2025-03-14/1001_Bus 7-250314-080509-081000-20010100.zrec", 10);
    const std::string channel2 = Put("1001/2025-03-14/1001_Bus 7-250314-070000-071000-20010200.zrec", 5);
    // The end reads 00:01:00 after a start at 23:59:00, as in a recording that runs past midnight.
    const std::string alarm = Put("2002/2025-03-15/2002-250315-235900-000100-20020100.zrec", 3 * 1024 * 1024);
    Put("1001/2025-03-14/notes.txt", 4);                       // not a recording's name
    Put("1001/2025-03-14/sub/1001-250314-080000-080100-20010100.zrec", 1); // too deep
    const std::vector<RecordingFile> files = ListRecordings(root, {late});

    // Four of the six files count. They sort by vehicle, then channel, then start: "2002" comes
    // before "Bus 7", and the 07:00 recording comes last because its channel is the higher one.
    ASSERT_EQ(files.size(), 4u);
    // Without a plate the device names the vehicle.
    EXPECT_EQ(files[0].path, alarm);
    EXPECT_EQ(recstore::VehicleOf(files[0]), "2002");
    EXPECT_TRUE(files[0].alarm);
    EXPECT_EQ(files[1].path, early);
    EXPECT_EQ(files[2].path, late);
    EXPECT_EQ(files[3].path, channel2);
    EXPECT_EQ(recstore::VehicleOf(files[1]), "Bus 7");
    EXPECT_EQ(files[1].device, "1001");
    EXPECT_EQ(files[1].channel, 0);
    EXPECT_EQ(files[3].channel, 1);
    EXPECT_EQ(files[1].size, 10);
    EXPECT_EQ(files[0].size, 3 * 1024 * 1024);
    EXPECT_EQ(recstore::TimeText(files[1].start), "2025-03-14 08:05:09");
    EXPECT_EQ(recstore::TimeText(files[1].end), "2025-03-14 08:10:00");
    EXPECT_FALSE(files[1].writing);
    EXPECT_TRUE(files[2].writing);
    // A missing folder and an empty root both give an empty list rather than an error.
    EXPECT_TRUE(ListRecordings(root + "missing/", {}).empty());
    EXPECT_TRUE(ListRecordings("", {}).empty());
}

TEST_F(RecCatalog, SizesReadAsPeopleWriteThem)
{
    // Bytes stay whole up to 1023; KB and MB carry one decimal and GB two, so 1536 / 1024 reads as
    // 1.5 KB.
    const std::pair<long long, const char*> table[] = {
        {0, "0 B"}, {1023, "1023 B"}, {1536, "1.5 KB"}, {12 * 1024 * 1024, "12.0 MB"},
        {2LL * 1024 * 1024 * 1024, "2.00 GB"}};
    for (const auto& [bytes, text] : table)
        EXPECT_EQ(recstore::SizeText(bytes), text) << bytes;
}

TEST_F(RecCatalog, DeletingTakesTheOneRecordingAndOnlyFoldersItLeftEmpty)
{
    // Device 2002 has a single recording and 1001 has two on one day, so one deletion empties its
    // folders and the other does not.
    const std::string lone = Put("2002/2025-03-15/2002-250315-080000-081000-20010100.zrec", 10);
    const std::string first = Put("1001/2025-03-14/1001-250314-080000-081000-20010100.zrec", 10);
    const std::string second = Put("1001/2025-03-14/1001-250314-090000-091000-20010100.zrec", 10);

    EXPECT_EQ(DeleteRecording(root, first, {}).outcome, DeleteOutcome::kDeleted);
    EXPECT_FALSE(Exists(first));
    EXPECT_TRUE(Exists(second));
    EXPECT_EQ(DeleteRecording(root, lone, {}).outcome, DeleteOutcome::kDeleted);
    EXPECT_FALSE(Exists(root + "2002"));
    EXPECT_TRUE(Exists(root + "1001/2025-03-14"));
    // The path still has a recording's form, so a repeated deletion reports a missing file and not
    // a wrong name.
    EXPECT_EQ(DeleteRecording(root, first, {}).outcome, DeleteOutcome::kGone);
}

TEST_F(RecCatalog, DeletionRefusesWhatIsNotAFinishedRecordingOfTheFolder)
{
    const std::string writing = Put("1001/2025-03-14/1001-250314-080000-081000-20010100.zrec", 10);
    const std::string outside = folder.File("1001-250314-080000-081000-20010100.zrec");
    std::ofstream(outside) << "keep";
    const std::string other = Put("1001/2025-03-14/notes.txt", 4);
    // The first dotted path climbs out of the root to the outside file. The second ends at a
    // recording inside the root and is refused all the same, so a path has to be spelled plainly
    // to count.
    const struct {
        std::string path;
        DeleteOutcome outcome;
    } table[] = {
        {writing, DeleteOutcome::kBeingWritten},
        {outside, DeleteOutcome::kNotARecording},
        {root + "1001/../../1001-250314-080000-081000-20010100.zrec", DeleteOutcome::kNotARecording},
        {root + "1001/2025-03-14/../2025-03-14/1001-250314-080000-081000-20010100.zrec",
         DeleteOutcome::kNotARecording},
        {other, DeleteOutcome::kNotARecording},
        {root, DeleteOutcome::kNotARecording},
    };
    for (const auto& row : table)
        EXPECT_EQ(DeleteRecording(root, row.path, {writing}).outcome, row.outcome) << row.path;
    // The outcomes alone would not show a file that was removed in spite of a refusal.
    EXPECT_TRUE(Exists(writing));
    EXPECT_TRUE(Exists(outside));
    EXPECT_TRUE(Exists(other));
}

} // namespace rec_catalog_test
