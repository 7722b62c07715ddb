// The record download queue without a display: its states (existing file,
// duplicates, stop starting the next row, continue, delete), the local
// names of pictures, merged pictures and segments, the segment offsets, the
// method choice and the whole-file progress in 64 bits.
#include "base/media_records.h"
#include "tarvenor/video/records/queue/download_names.h"
#include "tarvenor/video/records/queue/download_queue.h"
#include "tarvenor/video/records/queue/rec_download_queue_link.h"

#include <gtest/gtest.h>

#include <cstring>

namespace rec_download_queue_test {

using namespace rec_queue;

// The default times are seconds of the day: 35880 is 09:58:00 and 36600 is 10:10:00. The date is
// fixed, so a changed default shows up in the expected names and texts further down.
_tagGPSFile Record(const char* name, int begin = 35880, int end = 36600)
{
    // The braces zero the whole record. strncpy below copies at most size - 1 bytes, so the last
    // byte of the name stays zero and terminates even a cut name.
    _tagGPSFile file{};
    std::strncpy(file.szFile, name, sizeof(file.szFile) - 1);
    file.iYear = 2026;
    file.iMonth = 12;
    file.iDay = 15;
    file.iBegin = begin;
    file.iEnd = end;
    file.iFileLen = 4096;
    return file;
}

DownloadEntry EntryAt(const std::wstring& path)
{
    // Every entry carries the same record file and differs only in its local path, so the queue
    // tests show that rows are told apart by that path.
    DownloadEntry entry;
    entry.file = Record("/rec/a.264");
    entry.localPath = path;
    return entry;
}

TEST(RecDownloadQueue, AddsQueuedFinishedAndRefusesDuplicates)
{
    CDownloadQueue queue;
    // The flag tells whether the local file is already there. Without it the row waits as queued;
    // with it the row goes straight to finished and is not offered for a start.
    const auto first = queue.Add(EntryAt(L"/d/a"), false);
    EXPECT_EQ(first.kind, CDownloadQueue::Added::kQueued);
    EXPECT_EQ(queue.At(first.row).status, Status::kQueued);
    // NextToStart only answers which row is due. The row becomes active when the caller confirms
    // with Started.
    EXPECT_EQ(queue.NextToStart(), std::optional<size_t>(0));

    const auto existing = queue.Add(EntryAt(L"/d/b"), true);
    EXPECT_EQ(existing.kind, CDownloadQueue::Added::kAlreadyDownloaded);
    EXPECT_EQ(queue.At(existing.row).status, Status::kFinished);

    // A finished row blocks its path as firmly as a queued one: /d/b was added as existing and is
    // refused here although the flag is now false. Refused entries leave the size at 2.
    EXPECT_EQ(queue.Add(EntryAt(L"/d/a"), false).kind, CDownloadQueue::Added::kDuplicate);
    EXPECT_EQ(queue.Add(EntryAt(L"/d/b"), false).kind, CDownloadQueue::Added::kDuplicate);
    EXPECT_EQ(queue.Size(), 2u);
    // The comparison is exact.
    EXPECT_EQ(queue.Add(EntryAt(L"/d/A"), false).kind, CDownloadQueue::Added::kQueued);
}

TEST(RecDownloadQueue, OneDownloadsAndStoppingItStartsTheNext)
{
    CDownloadQueue queue;
    for (const wchar_t* path : {L"/d/1", L"/d/2", L"/d/3"})
        queue.Add(EntryAt(path), false);
    // From here row 0 is active. Rows 1 and 2 are still queued, yet NextToStart gives nothing,
    // which keeps the queue to one download at a time.
    queue.Started(0);
    EXPECT_EQ(queue.ActiveRow(), std::optional<size_t>(0));
    EXPECT_EQ(queue.NextToStart(), std::nullopt);

    // Stopping a queued row does not start anything.
    EXPECT_FALSE(queue.Stop({1}));
    // Stop returns true when the active row was among the given ones, which tells the caller to
    // look for the next row. Row 1 was merely queued, so the running download goes on.
    EXPECT_EQ(queue.At(1).status, Status::kStopped);
    EXPECT_TRUE(queue.IsDownloading());

    // Stopping the active one lets the next queued row (not the stopped one) start.
    EXPECT_TRUE(queue.Stop({0}));
    EXPECT_EQ(queue.At(0).status, Status::kStopped);
    EXPECT_EQ(queue.NextToStart(), std::optional<size_t>(2));

    queue.Started(2);
    // ActiveFailed and ActiveFinished take no row. They act on the one set by Started, so that
    // call has to come first.
    queue.ActiveFailed();
    EXPECT_EQ(queue.At(2).status, Status::kFailed);
    // Continue puts stopped and failed rows back in the queue, top first.
    EXPECT_TRUE(queue.Continue({0, 2}));
    EXPECT_EQ(queue.At(0).status, Status::kQueued);
    EXPECT_EQ(queue.At(2).status, Status::kQueued);
    // Row 1 was not in the list given to Continue, so it stays stopped while rows 0 and 2 are
    // queued again.
    EXPECT_EQ(queue.At(1).status, Status::kStopped);
    EXPECT_EQ(queue.NextToStart(), std::optional<size_t>(0));

    queue.Started(0);
    queue.ActiveFinished();
    EXPECT_EQ(queue.At(0).status, Status::kFinished);
    EXPECT_FALSE(queue.Stop({0}));  // a finished row stays finished
    EXPECT_EQ(queue.At(0).status, Status::kFinished);
    // StartFailed names its row because that row never became active: row 2 goes from queued to
    // failed and nothing is downloading afterwards.
    queue.StartFailed(2);
    EXPECT_EQ(queue.At(2).status, Status::kFailed);
    EXPECT_FALSE(queue.IsDownloading());
}

TEST(RecDownloadQueue, RemoveReportsTheActiveRow)
{
    CDownloadQueue queue;
    for (const wchar_t* path : {L"/d/1", L"/d/2", L"/d/3", L"/d/4"})
        queue.Add(EntryAt(path), false);
    queue.Started(2);
    // The rows come unsorted and with 3 named twice. Each is removed once, and the entries are
    // returned in row order, /d/1 before /d/4.
    auto removed = queue.Remove({3, 0, 3});
    EXPECT_FALSE(removed.activeRemoved);
    ASSERT_EQ(removed.entries.size(), 2u);
    EXPECT_EQ(removed.entries[0].localPath, L"/d/1");
    EXPECT_EQ(removed.entries[1].localPath, L"/d/4");
    ASSERT_EQ(queue.Size(), 2u);
    // The active index moves with its entry: row 0 above it is gone, so the download started as
    // row 2 is now row 1.
    EXPECT_EQ(queue.ActiveRow(), std::optional<size_t>(1));

    removed = queue.Remove({1});
    EXPECT_TRUE(removed.activeRemoved);
    EXPECT_FALSE(queue.IsDownloading());
    // With the active row removed, the one left, /d/2, is still queued and becomes the next to
    // start.
    EXPECT_EQ(queue.NextToStart(), std::optional<size_t>(0));
}

TEST(RecDownloadQueue, DuplicateNoticeListsThreeNames)
{
    // The heading ends in a lone \r while each name ends in \r\n. Four names show three and a line
    // of dots; exactly three show no dots.
    EXPECT_EQ(DuplicateNotice(L"Vehicle", L"V1", {L"a", L"b", L"c", L"d"}, L"exists"),
              L"Vehicle:V1\ra\r\nb\r\nc\r\n...\r\nexists");
    EXPECT_EQ(DuplicateNotice(L"Vehicle", L"V1", {L"a", L"b", L"c"}, L"exists"),
              L"Vehicle:V1\ra\r\nb\r\nc\r\nexists");
}

TEST(RecDownloadNames, SegmentOfAFileBeginningEarlier)
{
    // 10:00:00-10:05:00 of a file from 09:58:00.
    _tagGPSFile file = Record("/rec/ch1.264", 9 * 3600 + 58 * 60, 11 * 3600);
    file.iValue308 = 1;
    // Offsets are milliseconds from the start of the file: 36000 - 35880 = 120 s gives 120000, and
    // 36300 - 35880 = 420 s gives 420000.
    const auto offsets = SegmentOffsets(file, 36000, 36300);
    EXPECT_EQ(offsets.first, 120000);
    EXPECT_EQ(offsets.second, 420000);
    // The empty model adds neither text nor separator to the name. The date is written as yymmdd
    // and both times as hhmmss.
    EXPECT_EQ(SegmentName(file, L"V 1", L"", 36000, 36300), L"V 1-261215-100000-100500-20010200.zrec");
    file.iFileType = 1;  // an alarm file; names from the model lose their separators
    // Slashes in both parts become underscores, and a model that is not empty is joined with one
    // more: "../V" and "Speed/x" give ".._V_Speed_x". The file type changes 2001 to 2002 in the
    // last block.
    EXPECT_EQ(SegmentName(file, L"../V", L"Speed/x", 36000, 36300), L".._V_Speed_x-261215-100000-100500-20020200.zrec");
}

TEST(RecDownloadNames, PictureAndOwnNames)
{
    // The begin lies a whole day past midnight: 86400 + 3723 s. The name drops that day and shows
    // 3723 s as 010203, while the date stays the 15th.
    _tagGPSFile picture = Record("/pic/2026/x.picfile", 86400 + 3723, 0);
    picture.iFileType = 1;
    picture.iValue308 = 2;
    EXPECT_EQ(PictureName(picture), L"J20261215-010203130.JPG");

    _tagGPSFile merged = Record("/srv/pics/day_meger.jpg");
    // The offset goes between the stem and the extension, so pictures taken from different places
    // of one merged file get different local names.
    merged.iBaseOffset = 4096;
    EXPECT_EQ(PictureName(merged), L"day_meger_4096.jpg");
    // Without a folder in the path and without an offset the result is empty, so callers have to
    // expect an empty name.
    EXPECT_EQ(PictureName(Record("day_meger.jpg")), L"");

    // The name starts after the last separator, and both slashes count, even mixed in one path.
    // Without a separator the whole text is the name.
    EXPECT_EQ(OwnName(Record("D:\\rec\\a.264")), L"a.264");
    EXPECT_EQ(OwnName(Record("/rec/sub\\b.264")), L"b.264");
    EXPECT_EQ(OwnName(Record("plain.264")), L"plain.264");
    // Names from a server never climb out of the folder.
    EXPECT_EQ(OwnName(Record("/rec/..")), L"__");
    // The literal is split because a hex escape takes every hex digit that follows: "\x01b" would
    // be one character 0x1B instead of 0x01 and then b.
    EXPECT_EQ(OwnName(Record("/rec/a\x01" "b")), L"a_b");
}

TEST(RecDownloadNames, WholeFileProgressIn64Bits)
{
    // Past 21 MB the received count times 100 no longer fits 32 bits.
    EXPECT_EQ(WholeFilePercentText(30'000'000, 60'000'000), L"50.00%");
    // Here the byte counts themselves exceed 2,147,483,647, so the parameters as well as the
    // product need 64 bits.
    EXPECT_EQ(WholeFilePercentText(3'000'000'000LL, 4'000'000'000LL), L"75.00%");
    // A total of 0 gives no value rather than a division by zero, and the text form turns that
    // into an empty string.
    EXPECT_EQ(WholeFilePercent(10, 0), std::nullopt);
    EXPECT_EQ(WholeFilePercentText(10, 0), L"");
}

TEST(RecDownloadNames, MethodChoice)
{
    struct Case {
        MethodChoice choice;
        bool asksRange;
        Method method;
    };
    MethodChoice picture;
    picture.fileType = kFileTypePicture;
    MethodChoice log;
    log.fileType = kFileTypeLog;
    MethodChoice allChannels;
    allChannels.wholeFileCommand = true;
    MethodChoice plainDevice;  // whole range from a device that serves no segments
    MethodChoice segmentDevice;
    segmentDevice.deviceServesSegments = true;
    // Property 43 outranks the device's ability to serve segments: the same choice goes from
    // segment back to whole file.
    MethodChoice segmentDevice43 = segmentDevice;
    segmentDevice43.deviceHasProperty43 = true;
    // Search location 2 also outranks that ability, so the file is fetched whole.
    MethodChoice serverFile = segmentDevice;
    serverFile.searchLocation = 2;
    // This and the next two each change one field of plainDevice, which proves that each of them
    // alone is enough to switch to the segment method.
    MethodChoice partOfFile = plainDevice;
    partOfFile.rangeIsWholeFile = false;
    MethodChoice oneChannel = plainDevice;
    oneChannel.perChannel = true;
    MethodChoice flagged = plainDevice;
    flagged.segmentFlag = true;
    const Case cases[] = {
        {picture, false, Method::kWholeFile},      {log, false, Method::kWholeFile},
        {allChannels, false, Method::kWholeFile},  {plainDevice, true, Method::kWholeFile},
        {segmentDevice, true, Method::kSegment},   {segmentDevice43, true, Method::kWholeFile},
        {serverFile, true, Method::kWholeFile},    {partOfFile, true, Method::kSegment},
        {oneChannel, true, Method::kSegment},      {flagged, true, Method::kSegment},
    };
    // The cases have no label, so the index in the failure message is what identifies the row of
    // the table.
    int index = 0;
    for (const Case& c : cases) {
        // The range question and the method are separate answers: pictures, logs and the
        // all-channels command skip the question, while others are asked and may still end as a
        // whole file.
        EXPECT_EQ(NeedsRangeChoice(c.choice), c.asksRange) << index;
        EXPECT_EQ(ChooseMethod(c.choice), c.method) << index;
        ++index;
    }
}

TEST(RecDownloadNames, RowTimeText)
{
    DownloadEntry entry;
    entry.file = Record("/a", 35880, 36600);
    EXPECT_EQ(RowTimeText(entry), L"2026-12-15  09:58:00 - 10:10:00");
    // With the segment method the row shows the chosen part, 36000 to 36300, instead of the file's
    // own times.
    entry.method = Method::kSegment;
    entry.segmentBegin = 36000;
    entry.segmentEnd = 36300;
    EXPECT_EQ(RowTimeText(entry), L"2026-12-15  10:00:00 - 10:05:00");
    // Equal begin and end times give a single time without a date. That wins over the segment
    // times still set in the entry; 3723 s is 01:02:03.
    entry.file = Record("/p", 3723, 3723);
    EXPECT_EQ(RowTimeText(entry), L"01:02:03");
}

TEST(RecDownloadNames, AlarmCodeFolderByTheMarkersSafeName)
{
    struct Case {
        const wchar_t* base;
        const wchar_t* marker;
        const wchar_t* folder;
    };
    // The result ends in a slash whether or not the base has one, and an empty marker leaves the
    // base as it is. The last three markers show characters that could change the path being
    // replaced.
    const Case cases[] = {
        {L"/down/", L"Depot north", L"/down/Depot north/"},
        {L"/down", L"Depot", L"/down/Depot/"},
        {L"/down/", L"", L"/down/"},
        {L"/down/", L"a/b", L"/down/a_b/"},
        {L"/down/", L"..", L"/down/__/"},
        {L"/down/", L"x\ty", L"/down/x_y/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlarmCodeFolder(c.base, c.marker), c.folder) << c.marker;
}

} // namespace rec_download_queue_test

namespace rec_download_queue_test {

TEST(RecDownloadQueueLink, PageRequestsBecomeTheListsCommands)
{
    // The flag decides first: with it the result is 33308 for any channel tried here. Without it
    // channels 0 to 15 give 33267 + channel, so 15 gives 33282, and values outside that range fall
    // back to 32863.
    EXPECT_EQ(CRecDownloadQueueLink::CommandOf(-1, false), 32863);
    EXPECT_EQ(CRecDownloadQueueLink::CommandOf(-1, true), 33308);
    EXPECT_EQ(CRecDownloadQueueLink::CommandOf(3, true), 33308);
    EXPECT_EQ(CRecDownloadQueueLink::CommandOf(0, false), 33267);
    EXPECT_EQ(CRecDownloadQueueLink::CommandOf(15, false), 33282);
    EXPECT_EQ(CRecDownloadQueueLink::CommandOf(16, false), 32863);
}

} // namespace rec_download_queue_test
