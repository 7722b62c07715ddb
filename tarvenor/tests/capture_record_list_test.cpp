// The media list without a display: what it shows of each kind of entry and
// offers for it, what removal keeps, recorder links that survive other
// removals, picture stepping, and the actions' calls into the system
// (an argument vector for the player, the folder for the file manager).
#include "libdeskbase/model/common_mgrvehi.h"
#include "platform/code_page.h"
#include "base/status_records.h"
#include "tarvenor/shell/tasks/snapshot_job.h"
#include "tarvenor/video/recording/capture_alarm_action.h"
#include "tarvenor/video/recording/capture_record_list.h"
#include "tarvenor/video/recording/capture_record_texts.h"
#include "testsupport/fleet_block.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace capture_record_list_test {

using Entry = CCaptureRecordList::Entry;

// Texts become "T" plus their id and alarm names "A" plus their key, so the expected strings show
// which id was asked for without a language table.
std::wstring Text(int32_t id) { return L"T" + std::to_wstring(id); }
// The key packs the sub-type above the low 16 bits: type 113 with sub-type 3 gives 3 * 65536 + 113
// = 196721, hence "A196721" in the table.
std::wstring AlarmName(int key, long) { return L"A" + std::to_wstring(key); }

// For a picture the state tells its origin: 0 is a manual capture, -1 a queued snapshot, and a
// positive value the alarm type, with the sub-type in its own field.
Entry Picture(int state, int subType = 0, std::wstring file = L"/p.BMP")
{
    Entry e;
    e.kind = CCaptureRecordList::kKindPicture;
    e.state = state;
    e.subType = subType;
    e.fileName = std::move(file);
    return e;
}

// For a recording the state tells only whether it is still being written (0) or finished (-1). The
// alarm, with type and sub-type packed into one number, sits in subType, the field that holds the
// bare sub-type for a picture.
Entry Recording(int state, int alarmType = 0, std::wstring file = L"/r.zrec")
{
    Entry e;
    e.kind = CCaptureRecordList::kKindRecording;
    e.state = state;
    e.subType = alarmType;
    e.fileName = std::move(file);
    return e;
}

TEST(CaptureTexts, TypeStatusAlarmLinkAndMenuOfEachKindOfEntry)
{
    using namespace capture_texts;
    struct Case {
        const char* what;
        Entry entry;
        std::wstring type;
        std::wstring status;
        bool linked;
        std::vector<int> menu;   // ids in order
        bool removeEnabled;
    };
    // The menu follows the entry: a picture without a file loses its first item, an alarm link
    // adds 33395, and a recording still being written adds 32882 and has removal disabled.
    const std::vector<Case> cases = {
        {"manual capture", Picture(0), L"T10016", L"T69514", false, {32859, 33312, 33310}, true},
        {"queued snapshot", Picture(-1), L"T33031", L"T69514", false, {32859, 33312, 33310}, true},
        {"alarm snapshot", Picture(5), L"T33031(A5)", L"T69514", true, {32859, 33395, 33312, 33310}, true},
        {"custom alarm", Picture(113, 3), L"T33031(A196721)", L"T69514", true, {32859, 33395, 33312, 33310}, true},
        {"picture without file", Picture(0, 0, L""), L"T10016", L"T69514", false, {33312, 33310}, true},
        {"recording now", Recording(0), L"T26105", L"T26107", false, {32861, 32859, 33312, 32882, 33310}, false},
        {"finished recording", Recording(-1), L"T26105", L"T69514", false, {32861, 32859, 33312, 33310}, true},
        {"alarm recording", Recording(-1, 11), L"T26106(A11)", L"T69514", true,
         {32861, 32859, 33395, 33312, 33310}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TypeText(c.entry, 0, &Text, &AlarmName), c.type) << c.what;
        EXPECT_EQ(StatusText(c.entry, &Text), c.status) << c.what;
        EXPECT_EQ(IsLinkedToAlarm(c.entry), c.linked) << c.what;
        // The arguments after the entry are the row and the column. Column 9 shows "Warning" for
        // exactly those entries that are linked to an alarm.
        EXPECT_EQ(CellText(c.entry, 4, 9, 0, &Text, &AlarmName), c.linked ? L"Warning" : L"") << c.what;
        std::vector<int> ids;
        // Starts as false, so a menu without the remove item fails in every case that expects
        // removal to be enabled.
        bool removeEnabled = false;
        for (const MenuItem& item : ContextMenu(c.entry)) {
            ids.push_back(item.id);
            if (item.id == kMenuRemove)
                removeEnabled = item.enabled;
        }
        EXPECT_EQ(ids, c.menu) << c.what;
        EXPECT_EQ(removeEnabled, c.removeEnabled) << c.what;
    }
    // Beside the rows (no entry) the menu offers only clearing.
    ASSERT_EQ(ContextMenu(static_cast<const Entry*>(nullptr)).size(), 1u);
    EXPECT_EQ(ContextMenu(static_cast<const Entry*>(nullptr))[0].id, kMenuClearAll);
    // Column 0 numbers the rows from 1, so row index 4 reads "5".
    EXPECT_EQ(CellText(Picture(0), 4, 0, 0, &Text, &AlarmName), L"5");
    EXPECT_EQ(CellText(Picture(0, 0, L"/x/y.BMP"), 0, 7, 0, &Text, &AlarmName), L"/x/y.BMP");

    // A recording's alarm splits into type (low 16 bits) and sub-type (high).
    int type = 0, subType = 0;
    // (4 << 16) | 113 is 262257. Its low half gives 113 and its high half 4. The picture below
    // reaches the same two outputs from its separate fields.
    AlarmOfEntry(Recording(0, (4 << 16) | 113), type, subType);
    EXPECT_EQ(type, 113);
    EXPECT_EQ(subType, 4);
    AlarmOfEntry(Picture(113, 3), type, subType);
    EXPECT_EQ(type, 113);
    EXPECT_EQ(subType, 3);

    // The plate colour column shows only with the setting, and the file column makes room for it.
    EXPECT_EQ(Columns(true)[3].width, 70);
    // The column is hidden by width 0 and not left out, so the column indexes stay the same with
    // either setting. Its 70 go to the file column: 430 + 70 = 500.
    EXPECT_EQ(Columns(false)[3].width, 0);
    EXPECT_EQ(Columns(true)[7].width, 430);
    EXPECT_EQ(Columns(false)[7].width, 500);
    EXPECT_EQ(Columns(false).size(), 10u);

    // Without the vehicle in the model the title names the ids.
    Entry gone = Picture(-1);
    gone.vehicleId = 42;
    gone.channel = 2;
    // Index 1 of 3 pictures is shown as "2/3", counted from 1, while channel 2 is printed as it
    // is.
    EXPECT_EQ(PictureTitle(gone, 1, 3, 0, &Text, &AlarmName), L"42-2 [T33031 2/3]");
}

TEST(CaptureList, RemovalKeepsOpenRecordingsAndLinksFollowTheirEntry)
{
    CCaptureRecordList list;
    // The list uses a recorder's address as a key to find the entry it is writing. Two distinct
    // variables are enough for that.
    int recorderA = 0, recorderB = 0; // stand-ins: only their addresses count
    list.AddEntry(Picture(0));
    list.AddRecordingFile(Recording(0, 0, L"/a.zrec"), &recorderA);
    list.AddEntry(Picture(-1));
    list.AddRecordingFile(Recording(0, 0, L"/b.zrec"), &recorderB);
    ASSERT_EQ(list.GetCount(), 4);

    // The rows are picture, A, picture, B. Index 1 is A, still in state 0, so the removal is
    // refused and the count does not change.
    EXPECT_FALSE(list.RemoveAt(1)) << "a recording being written stays";
    EXPECT_TRUE(list.RemoveAt(0));
    // A's entry moved to index 0; its link still finds it. Without closing the link stays.
    EXPECT_TRUE(list.FinishRecordingFile(&recorderA, L"/a-final.zrec", 0));
    Entry entry;
    ASSERT_TRUE(list.GetEntry(0, entry));
    EXPECT_EQ(entry.fileName, L"/a-final.zrec");
    EXPECT_EQ(entry.state, CCaptureRecordList::kRecordingFinished);
    // The last argument decides about the link: 0 updates name and state but keeps it, 1 updates
    // them and then drops it. After that the same recorder finds no entry, and its late file name
    // is refused.
    EXPECT_TRUE(list.HasRecorderLink(&recorderA));
    EXPECT_TRUE(list.FinishRecordingFile(&recorderA, L"/a-last.zrec", 1));
    EXPECT_FALSE(list.HasRecorderLink(&recorderA));
    EXPECT_FALSE(list.FinishRecordingFile(&recorderA, L"/late.zrec", 1));

    // Removes A, now finished, and the remaining picture. B moves from index 2 to index 0, and its
    // state 0 protects it.
    list.PurgeFinished();
    ASSERT_EQ(list.GetCount(), 1) << "only B, still written, remains";
    ASSERT_TRUE(list.GetEntry(0, entry));
    EXPECT_EQ(entry.fileName, L"/b.zrec");
    // Drops only the link. B's entry stays in the list, but its recorder can no longer change it.
    list.ForgetRecorder(&recorderB);
    EXPECT_FALSE(list.FinishRecordingFile(&recorderB, L"/b2.zrec", 1));
    EXPECT_FALSE(list.GetEntry(1, entry));
    EXPECT_FALSE(list.GetEntry(-1, entry));
}

TEST(CaptureList, PicturesStepOverRecordings)
{
    CCaptureRecordList list;
    std::vector<std::wstring> shown;
    // The viewer is called with the file of each picture shown, so the list of names also proves
    // that the searches for an index display nothing.
    list.SetPictureViewer([&](const std::wstring& file) { shown.push_back(file); });
    list.AddEntry(Picture(0, 0, L"/1.BMP"));
    list.AddEntry(Recording(-1));
    list.AddEntry(Picture(0, 0, L"/3.BMP"));
    // The recording at index 1 is skipped in both directions, and -1 means that no further picture
    // lies that way. There is no wrap to the other end.
    EXPECT_EQ(list.GetNextPictureIndex(0), 2);
    EXPECT_EQ(list.GetNextPictureIndex(2), -1);
    EXPECT_EQ(list.GetPreviousPictureIndex(2), 0);
    EXPECT_EQ(list.GetPreviousPictureIndex(0), -1);
    EXPECT_EQ(list.ShowPicture(2), 1);
    // Steps from the picture shown last, index 2, to index 0, so ShowPicture must have recorded
    // its position.
    EXPECT_EQ(list.ShowPreviousPicture(), 1);
    EXPECT_EQ(list.GetCurrentPicture(), 0);
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"/3.BMP", L"/1.BMP"}));
}

struct LauncherLog {
    std::vector<std::vector<std::string>> started;
    std::vector<std::string> folders;
    std::vector<int32_t> asked, notified;
    int webClient = 0;
    bool havePlayer = true;
    bool answer = true;

    // The callbacks hold a pointer to this object, so it must stay in place for as long as the
    // list may call them. They read havePlayer and answer at the time of the call, so a test can
    // change both after SetLauncher.
    CCaptureRecordList::Launcher Make()
    {
        CCaptureRecordList::Launcher l;
        l.startProgram = [this](const std::string& program, const std::vector<std::string>& args) {
            std::vector<std::string> all{program};
            // The program is put in front of its arguments. The player's path then appears twice
            // in a recorded start, because the argument vector begins with the program's own path
            // as usual.
            all.insert(all.end(), args.begin(), args.end());
            started.push_back(all);
            return true;
        };
        l.openFolder = [this](const std::string& folder) {
            folders.push_back(folder);
            return true;
        };
        l.findPlayer = [this](std::wstring& path) {
            // The path is left untouched when there is no player, so only the return value tells
            // the two cases apart.
            if (havePlayer)
                path = L"/opt/player/player";
            return havePlayer;
        };
        l.ask = [this](int32_t id) {
            asked.push_back(id);
            return answer;
        };
        l.notify = [this](int32_t id) { notified.push_back(id); };
        l.openWebClient = [this] { ++webClient; };
        return l;
    }
};

TEST(CaptureList, ActionsHandTheFileOverAsOneArgumentAndOpenItsFolder)
{
    TempFolder folder;
    // Blanks, a semicolon and "$(x)" would be split or expanded by a shell. Finding the name whole
    // in a single argument shows that the player is started without one.
    const std::string file = folder.File("V 7; rm -rf ~ $(x).zrec");
    // The file must exist, because opening its folder first checks for it. The second entry names
    // a file that does not exist and gets the notice instead.
    std::ofstream(file) << "x";
    CCaptureRecordList list;
    LauncherLog log;
    list.SetLauncher(log.Make());
    list.AddEntry(Recording(-1, 0, platform::Utf8ToWide(file)));
    list.AddEntry(Recording(-1, 0, L"/no/such/file.zrec"));

    list.Activate(0);
    ASSERT_EQ(log.started.size(), 1u);
    EXPECT_EQ(log.started[0],
              (std::vector<std::string>{"/opt/player/player", "/opt/player/player", file}));
    list.OpenContainingFolder(0);
    EXPECT_EQ(log.folders, std::vector<std::string>{folder.Path()});
    list.OpenContainingFolder(1);
    EXPECT_EQ(log.notified, std::vector<int32_t>{capture_texts::kTextFileMissing});
    EXPECT_EQ(log.folders.size(), 1u);

    // Without the player: asked, and the download page only on OK.
    log.havePlayer = false;
    // First the question is declined, then confirmed. Both attempts ask, but only the second opens
    // the web client, and neither starts a program.
    log.answer = false;
    list.PlayRecordingFile(0);
    EXPECT_EQ(log.webClient, 0);
    log.answer = true;
    list.PlayRecordingFile(0);
    EXPECT_EQ(log.webClient, 1);
    EXPECT_EQ(log.asked, (std::vector<int32_t>{capture_texts::kTextPlayerMissing, capture_texts::kTextPlayerMissing}));
    list.PlayRecordingFile(7); // out of range: nothing
    EXPECT_EQ(log.started.size(), 1u);

    // Only an alarm's entry opens its action settings.
    std::vector<std::array<int, 3>> opened;
    list.SetAlarmActionOpener([&](int vehicle, int type, int subType) { opened.push_back({vehicle, type, subType}); });
    Entry alarm = Picture(113, 3);
    alarm.vehicleId = 9;
    list.AddEntry(alarm);
    // Entry 0 is a recording without an alarm and opens nothing. Entry 2 is the alarm picture and
    // passes on its vehicle, type and sub-type.
    list.OpenAlarmAction(0);
    list.OpenAlarmAction(2);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], (std::array<int, 3>{9, 113, 3}));
}

TEST(CaptureList, PictureNamesFromTheModelStayOneFolderDeep)
{
    ASSERT_TRUE(test_fleet::LoadNumbered({{31, "../../etc"}}, 3100));
    TempFolder root;
    SnapshotJob job;
    job.vehicleId = 31;
    job.channel = 0;
    job.dueTime = 1700000000;
    // The path has three levels below the root argument, so going up three parents from the file
    // must end at the root again. A separator kept from the vehicle name would add levels and
    // break this.
    const std::filesystem::path name = CCaptureRecordList::MakePictureName(platform::Utf8ToWide(root.Path() + "/"), job);
    // root/<vehicle(device)>/<date>/<file>: nothing climbs out of the capture folder.
    EXPECT_EQ(name.parent_path().parent_path().parent_path(), std::filesystem::path(root.Path())) << name;
    // Each slash of "../../etc" becomes an underscore, giving the single folder name ".._.._etc"
    // followed by the device in brackets.
    EXPECT_EQ(name.parent_path().parent_path().filename().string().rfind(".._.._etc(", 0), 0u) << name;
    test_fleet::Clear();

    // A vehicle no longer in the model: "<id>/<date>/CH<channel + 1>E-...". A
    // second capture within the same second takes the suffix _1.
    job.vehicleId = 77;
    job.channel = 2;
    const std::string first = platform::WideToUtf8(
        CCaptureRecordList::MakePictureName(platform::Utf8ToWide(root.Path() + "/"), job));
    EXPECT_EQ(first.rfind(root.Path() + "/77/", 0), 0u) << first;
    const std::string file = std::filesystem::path(first).filename().string();
    // File names count channels from 1, so channel 2 gives "CH3", unlike the picture title, which
    // prints the channel unchanged.
    EXPECT_EQ(file.rfind("CH3E-", 0), 0u) << file;
    EXPECT_EQ(file.substr(file.size() - 4), ".BMP");
    // An output stream creates no folders, and the first file has to be on disk before the second
    // call can find its name taken.
    std::filesystem::create_directories(std::filesystem::path(first).parent_path());
    std::ofstream(first) << "picture";
    const std::string second = platform::WideToUtf8(
        CCaptureRecordList::MakePictureName(platform::Utf8ToWide(root.Path() + "/"), job));
    // The suffix goes in front of the extension, so the four characters of ".BMP" are cut off
    // before the expected name is built.
    EXPECT_EQ(second, first.substr(0, first.size() - 4) + "_1.BMP");
}

TEST(CaptureList, AlarmActionAsksForTheVehiclesMainDeviceAndTheAlarm)
{
    ASSERT_TRUE(test_fleet::LoadNumbered({{31, "bus"}}, 3100));
    _tagGPSVehicleAlarm record;
    _tagArmActionLink link;
    capture_alarm_action::BuildQuery(31, 113, 4, record, link);
    EXPECT_STREQ(record.szDevIDNO, "V31") << "the device record of the numbered fleet";
    EXPECT_EQ(record.sAlarmType, 113);
    EXPECT_EQ(record.sSubType, 4);
    EXPECT_EQ(link.nVehicleID, 31);
    EXPECT_EQ(link.nAlarmType, 113);
    test_fleet::Clear();
    // Gone from the model: no device, and no plug-in takes it.
    capture_alarm_action::BuildQuery(31, 5, 0, record, link);
    EXPECT_STREQ(record.szDevIDNO, "");
    EXPECT_FALSE(capture_alarm_action::Open(31, 5, 0));
}

} // namespace capture_record_list_test
