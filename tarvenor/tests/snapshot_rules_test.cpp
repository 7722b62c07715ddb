// The rules of the snapshot and picture windows without a display: the file
// record and local name of a media-file notice, download progress and rows,
// the picture grid's places, the picture fit and print placement, and the
// picture mode's slots, fallback and 10-second show queue.
#include "base/status_records.h"
#include "tarvenor/video/snapshots/media_file_record.h"
#include "tarvenor/video/snapshots/media_list_rules.h"
#include "tarvenor/video/snapshots/picture_grid_rules.h"
#include "tarvenor/video/snapshots/picture_play_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace snapshot_rules_test {

using namespace media_list_rules;
namespace grid = picture_grid_rules;
namespace play = picture_play_rules;

// Builds a notice as it arrives in an alarm record. The struct is zeroed first and the path copy
// stops one short of the field, so the text stays terminated however long the path is.
_tagGPSVehicleAlarm Notice(int32_t fileClass, uint8_t channel, uint32_t time, const char* path)
{
    _tagGPSVehicleAlarm alarm{};
    std::strcpy(alarm.szDevIDNO, "D7");
    alarm.AlarmTime = time;
    alarm.nParam1 = 77;      // 148
    alarm.nParam2 = fileClass;
    alarm.nParam3 = 4096;    // 156
    alarm.nParam4 = 123456;  // size
    alarm.usFileType = 0xFFFF;
    std::strncpy(alarm.szText, path, sizeof alarm.szText - 1);
    alarm.ucFlag = channel;
    return alarm;
}

TEST(MediaFileRecord, APictureNoticeBecomesItsFileRecordAndJpegName)
{
    const auto alarm = Notice(1, 2, GpsTimePack(2023, 5, 6, 7, 8, 9), "/data/pic/0001.jpg");
    const media_file::Notice notice = media_file::FromAlarm(alarm);
    EXPECT_EQ(media_file::LocalName(notice), L"J20230506-070809130.JPG");
    EXPECT_EQ(media_file::TimeText(notice.time), L"2023-05-06 07:08:09");

    _tagGPSFile record{};
    // A marker in a field that FillFileRecord does not write. It must still be 9 afterwards,
    // whereas MakeFileRecord, which starts from an empty record, gives 0.
    record.iValue308 = 9; // the page's record keeps what a notice does not give
    media_file::FillFileRecord(notice, record);
    EXPECT_STREQ(record.szFile, "/data/pic/0001.jpg");
    EXPECT_EQ(record.iBaseOffset, 4096);
    // The notice has 0xFFFF in an unsigned 16-bit field. Widened with its sign it becomes -1,
    // while a plain widening would give 65535.
    EXPECT_EQ(record.iAlarmKind, -1); // the file type, sign-extended
    EXPECT_EQ(record.iYear, 2023);
    EXPECT_EQ(record.iMonth, 5);
    EXPECT_EQ(record.iDay, 6);
    // The time of day in seconds: 7 x 3600 + 8 x 60 + 9 = 25689. Begin and end are equal, as a
    // picture has one moment and no duration.
    EXPECT_EQ(record.iBegin, 25689);
    EXPECT_EQ(record.iEnd, 25689);
    EXPECT_STREQ(record.szDevIDNO, "D7");
    EXPECT_EQ(record.iFileLen, 123456);
    EXPECT_EQ(record.iFileType, 1);
    EXPECT_EQ(record.iLocation, 2);
    EXPECT_EQ(record.iValue324, 77);
    EXPECT_EQ(record.iValue308, 9);
    EXPECT_EQ(media_file::MakeFileRecord(notice).iValue308, 0);
}

TEST(MediaFileRecord, RecordingNamesAreTheServerNamesLastPartMadeSafe)
{
    struct Case {
        int32_t fileClass;
        const char* path;
        const wchar_t* name;
    } cases[] = {
        {2, "/rec/2024/H1-20240102.mdv", L"H1-20240102.mdv"},
        {5, "C:\\rec\\H2.mdv", L"H2.mdv"},
        {2, "/rec/..", L"__"},
        {2, "..", L"__"},
        {3, "/rec/a.mdv", L""},
    };
    // Both slash styles end a folder, so "C:\rec\H2.mdv" gives "H2.mdv". A last part of ".." would
    // name the parent folder and becomes "__". Class 3 gives an empty name, so a caller has to
    // expect one.
    for (const Case& c : cases)
        EXPECT_EQ(media_file::LocalName(media_file::FromAlarm(Notice(c.fileClass, 0, 0, c.path))), c.name) << c.path;
}

TEST(MediaFileRecord, ShortInputIsRefusedAndLongTextsAreCutToTheirFields)
{
    media_file::Notice notice;
    uint8_t bytes[media_file::kNoticeSize];
    // No byte is zero, so none of the text fields has a terminator. Reading up to a zero would run
    // out of the field; the lengths 31 and 241 show that each text is cut instead.
    std::memset(bytes, 'x', sizeof bytes);
    // One byte short of kNoticeSize is refused as a whole, not read in part.
    EXPECT_FALSE(media_file::ReadNotice(bytes, sizeof bytes - 1, notice));
    ASSERT_TRUE(media_file::ReadNotice(bytes, sizeof bytes, notice));
    EXPECT_EQ(notice.idno.size(), 31u);
    EXPECT_EQ(notice.serverPath.size(), 241u);
    const _tagGPSFile record = media_file::MakeFileRecord(notice);
    EXPECT_EQ(std::strlen(record.szFile), 241u);
    EXPECT_EQ(std::strlen(record.szDevIDNO), 31u);
}

TEST(MediaListRules, ProgressNeverOverflowsNorDividesByZero)
{
    EXPECT_EQ(ProgressText(0, 1000), L"0.00%");
    EXPECT_EQ(ProgressText(500, 1000), L"50.00%");
    // Past 21 MB, received x 100 no longer fits 32 bits.
    EXPECT_EQ(ProgressText(30'000'000, 40'000'000), L"75.00%");
    EXPECT_EQ(ProgressText(4'000'000'000u, 4'000'000'000u), L"100.00%");
    // A total of 0 means the size is not known or the file is empty, and the text is 0.00% instead
    // of a division by zero.
    EXPECT_EQ(ProgressText(1234, 0), L"0.00%");
}

TEST(MediaListRules, ColumnsFinishesAndStatusTexts)
{
    // The plate column is hidden by giving it width 0 and stays in the list, so the column indices
    // hold with and without plates.
    EXPECT_EQ(FileColumns(false)[kFilePlate].width, 0);
    EXPECT_EQ(FileColumns(true)[kFilePlate].width, 70);
    EXPECT_EQ(LoadColumns(false)[kLoadPlate].width, 0);
    EXPECT_EQ(LoadColumns(false).size(), static_cast<size_t>(kLoadColumnCount));
    EXPECT_EQ(LoadColumns(false)[kLoadLocalPath].textId, 27017);
    EXPECT_EQ(VehicleText(false, L"Bus", L"V1", L"D9"), L"D9");
    EXPECT_EQ(VehicleText(true, L"Bus", L"V1", L"D9"), L"Bus(V1)");

    EXPECT_TRUE(FinishOf(kRequestOpen).open);
    EXPECT_FALSE(FinishOf(kRequestOpen).markDone);
    EXPECT_FALSE(FinishOf(kRequestDownload).open);
    EXPECT_TRUE(FinishOf(kRequestDownload).markDone);
    EXPECT_TRUE(FinishOf(kRequestDownloadOpen).open && FinishOf(kRequestDownloadOpen).markDone);
    // Status 63 counts as done for a download but gives 0, no text, for a plain open, which has no
    // row to mark. Status 5 on a download gives the failed text.
    EXPECT_EQ(StatusText(kRequestDownload, 63), kTextDone);
    EXPECT_EQ(StatusText(kRequestOpen, 63), 0);
    EXPECT_EQ(StatusText(kRequestDownload, 5), kTextFailed);
}

TEST(MediaListRules, ReportsFindTheRowOfTheirNoticeAfterNewerRows)
{
    DownloadRows rows;
    rows.InsertTop(4);
    rows.InsertTop(9);
    rows.InsertTop(2);
    // New rows go in at the top, so the order is now 2, 9, 4 and notice 4 has moved from row 0 to
    // row 2. A download must therefore be tracked by its notice, not by the row it had when it
    // began. Unknown notices and rows give -1.
    EXPECT_EQ(rows.RowOf(4), 2);
    EXPECT_EQ(rows.RowOf(2), 0);
    EXPECT_EQ(rows.RowOf(5), -1);
    EXPECT_EQ(rows.NoticeAt(1), 9);
    EXPECT_EQ(rows.NoticeAt(3), -1);
}

TEST(PictureGridRules, GridModesPlaceTheirWindowsAndHideTheRest)
{
    const wxSize client(600, 324);
    // Mode 4: windows 0-5 as 2 rows of 3; 6-15 hidden.
    const grid::Layout two = grid::LayOut(0, 4, 0, client);
    EXPECT_EQ(two.shownCount, 6);
    // A band of 24 at the top leaves 600 x 300, so 2 rows of 3 make cells of 200 x 150, and each
    // window is 2 smaller both ways: 198 x 148. Window 5 is in column 2, row 1, at x 400 and y 24
    // + 150 = 174.
    EXPECT_EQ(two.rects[0], wxRect(0, 24, 198, 148));
    EXPECT_EQ(two.rects[5], wxRect(400, 174, 198, 148));
    for (int k = 0; k < grid::kWindowCount; ++k)
        EXPECT_EQ(two.shown[k], k < 6) << k;

    struct Case {
        int layoutType, mode, shown;
        wxRect last;
    } cases[] = {
        {0, 1, 4, wxRect(300, 174, 298, 148)},
        {0, 2, 9, wxRect(400, 224, 198, 98)},
        {0, 3, 16, wxRect(450, 249, 148, 73)},
        {0, 7, 4, wxRect(0, 249, 598, 73)},
        {2, 3, 4, wxRect(0, 249, 598, 73)},
    };
    // The last shown window proves the whole grid. Mode 2 is 3 x 3 with cells of 200 x 100, so it
    // ends at x 400, y 24 + 200 = 224. Mode 7 is four rows of one, and layout type 2 gives that
    // same stack for mode 3.
    for (const Case& c : cases) {
        const grid::Layout layout = grid::LayOut(c.layoutType, c.mode, 0, client);
        EXPECT_EQ(layout.shownCount, c.shown) << c.mode;
        EXPECT_EQ(layout.rects[c.shown - 1], c.last) << c.mode;
    }
    // Mode 0: the selected window alone below the band.
    const grid::Layout single = grid::LayOut(0, 0, 7, client);
    EXPECT_EQ(single.shownCount, 1);
    EXPECT_TRUE(single.shown[7]);
    EXPECT_FALSE(single.shown[0]);
    // A window shown alone takes the full 600 x 300 under the band, without the gap of 2 that the
    // grids leave.
    EXPECT_EQ(single.rects[7], wxRect(0, 24, 600, 300));
    // Before the first size event: nothing negative reaches the toolkit.
    const grid::Layout empty = grid::LayOut(0, 3, 0, wxSize(0, 0));
    EXPECT_EQ(empty.rects[15].width, 0);
    EXPECT_EQ(empty.rects[15].height, 0);
}

TEST(PictureGridRules, PicturesFitTheirWindowAndThePrintedPage)
{
    const wxRect area(0, 0, 400, 100);
    EXPECT_EQ(grid::FitPicture(0, wxSize(320, 240), area), area);
    // Mode 0 stretches to the area, mode 3 keeps the shape. 320 x 240 at height 100 is 133 wide,
    // centred at (400 - 133) / 2 = 133. An empty picture gets the whole area, as it has no ratio
    // to work from.
    EXPECT_EQ(grid::FitPicture(3, wxSize(320, 240), area), wxRect(133, 0, 133, 100));
    EXPECT_EQ(grid::FitPicture(3, wxSize(800, 100), area), wxRect(0, 25, 400, 50));
    EXPECT_EQ(grid::FitPicture(3, wxSize(0, 0), area), area);

    const wxRect pictureArea(10, 30, 470, 300);
    EXPECT_EQ(grid::SnapshotRect(0, wxSize(320, 240), pictureArea, wxSize(490, 500)), pictureArea);
    // Wider than the client area: the area's width, centred vertically.
    EXPECT_EQ(grid::SnapshotRect(3, wxSize(400, 100), pictureArea, wxSize(490, 500)), wxRect(10, 121, 470, 117));
    // Narrower: the area's height, centred horizontally.
    EXPECT_EQ(grid::SnapshotRect(3, wxSize(240, 320), pictureArea, wxSize(490, 500)), wxRect(132, 30, 225, 300));

    const grid::PrintPlacement placed =
        grid::PlacePrint(wxRect(0, 0, 4000, 6000), 2.0, 3.0, 120, wxRect(0, 0, 400, 300));
    EXPECT_EQ(placed.titleTop, 180);
    // The printed picture keeps the 400 x 300 shape: 3688 x 300 / 400 = 2766. The notes share its
    // left edge, and the first one starts 30 below its bottom.
    EXPECT_EQ(placed.picture, wxRect(256, 360, 3688, 2766));
    EXPECT_EQ(placed.notesLeft, 256);
    EXPECT_EQ(placed.firstNoteTop, 360 + 2766 + 30);
    EXPECT_EQ(placed.noteStep, 72);
}

TEST(PicturePlayRules, ChannelsPastTheSixteenthHaveNoSlot)
{
    EXPECT_FALSE(play::AcceptsChannel(5, 4)); // a 4-channel vehicle
    EXPECT_TRUE(play::AcceptsChannel(3, 4));
    // A channel must be below both the vehicle's count and 16: 15 of 20 is accepted, 16 of 20 is
    // not. UsableChannels applies the same cap and turns a negative count into 0.
    EXPECT_TRUE(play::AcceptsChannel(15, 20));
    EXPECT_FALSE(play::AcceptsChannel(16, 20));
    EXPECT_FALSE(play::AcceptsChannel(-1, 20));
    EXPECT_EQ(play::UsableChannels(32), 16);
    EXPECT_EQ(play::UsableChannels(-3), 0);
}

TEST(PicturePlayRules, AMissingPictureFallsBackToTheFirstLoadedChannel)
{
    const std::set<int> loaded{2, 5};
    const auto isLoaded = [&](int c) { return loaded.count(c) > 0; };
    EXPECT_EQ(play::ResolveShown(5, isLoaded), 5);
    // Channel 0 is not loaded, so the lowest loaded one, 2, is shown. An index past the slots
    // gives -1, and with nothing loaded the channel asked for stays, as channel 3 does below.
    EXPECT_EQ(play::ResolveShown(0, isLoaded), 2);
    EXPECT_EQ(play::ResolveShown(16, isLoaded), -1);
    EXPECT_EQ(play::ResolveShown(3, [](int) { return false; }), 3);
}

TEST(PicturePlayRules, DownloadedChannelsShowTenSecondsApartAcrossTheTickWrap)
{
    play::ShowQueue queue;
    int channel = -1;
    // The start lies 4096 ticks before the 32-bit counter wraps, so start + 10000 is the small
    // number 5904. Comparing the two times directly would fail here, while their unsigned
    // difference is still 10000.
    const uint32_t start = 0xFFFFF000u;
    EXPECT_FALSE(queue.TakeDue(start + 20000, start, channel)); // nothing waits
    queue.Push(1);
    queue.Push(3);
    // At 9999 ticks the channel stays in the queue, and one tick later it is handed out. The next
    // wait is counted from the moment of that switch, so two finished downloads do not replace
    // each other at once.
    EXPECT_FALSE(queue.TakeDue(start + 9999, start, channel));
    ASSERT_TRUE(queue.TakeDue(start + 10000, start, channel));
    EXPECT_EQ(channel, 1);
    const uint32_t switched = start + 10000;
    EXPECT_FALSE(queue.TakeDue(switched + 5000, switched, channel));
    ASSERT_TRUE(queue.TakeDue(switched + 10000, switched, channel));
    EXPECT_EQ(channel, 3);
    EXPECT_TRUE(queue.Empty());
}

TEST(PicturePlayRules, LocalPictureNamesStayInTheirFolder)
{
    EXPECT_EQ(play::PictureName(7, 2, false), L"7-2.jpg");
    EXPECT_EQ(play::PictureName(7, 2, true), L"7-2_extra.jpg");
    EXPECT_EQ(play::SavedPictureName(L"CH1/front", 2024, 3, 4, 5, 6, 7), L"CH1_front_20240304-050607.BMP");
    // The two dots become two underscores and a third comes from the separator before the date. In
    // the line above, the slash in "CH1/front" is replaced likewise, so the name adds no folder
    // level.
    EXPECT_EQ(play::SavedPictureName(L"..", 2024, 3, 4, 5, 6, 7), L"___20240304-050607.BMP");
}

} // namespace snapshot_rules_test
