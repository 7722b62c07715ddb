// The record download queue as a real window against the loopback platform
// server: a file already on disk listed finished at once, the same file
// refused a second time with a popup, stopping the active download
// starting the next queued row (not a stopped one), delete answered no and
// yes, and a 10:00-10:05 segment of a file from 09:58 asked of the server
// from 120 s to 420 s under its segment name.
#include "base/media_records.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "platform/code_page.h"
#include "tarvenor/tests/fleet_fixture.h"
#include "tarvenor/tests/vehicle_media_fixture.h"
#include "tarvenor/video/cells/pv_cell_env.h"
#include "tarvenor/video/records/queue/dlg_rec_download_list.h"
#include "tarvenor/video/records/sessions/down_file.h"
#include "testsupport/temp_folder.h"
#include "tools/platform-sim/record_server.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace rec_download_list_window_test {

using rec_queue::Status;
using window_test::ClickAt;
using window_test::Pump;
using window_test::WaitUntil;

constexpr int kVehicle = 7;  // "Truck 7", device "D7"

// Builds a search result as the device search would list it: device D7, 15 December 2026, with
// times in seconds of the day, so 36000 to 36600 is 10:00:00 to 10:10:00. The default length
// equals what the tests write with PutFile, so a prepared file on disk has the length its entry
// states.
SearchFileEntry LogFile(const char* name, int length = 5000)
{
    SearchFileEntry entry;
    std::strncpy(entry.file.szFile, name, sizeof(entry.file.szFile) - 1);
    std::strcpy(entry.file.szDevIDNO, "D7");
    entry.file.iYear = 2026;
    entry.file.iMonth = 12;
    entry.file.iDay = 15;
    entry.file.iBegin = 36000;
    entry.file.iEnd = 36600;
    entry.file.iFileLen = length;
    entry.file.iLocation = 1;
    entry.fileType = 4;
    entry.location = 1;
    return entry;
}

// Hosts the download list in a shown frame and replaces its dialogs with callbacks that answer
// from the fixture's members. A test sets those members first, then drives the list through
// AddFiles, SelectRow and RunCommand.
class RecDownloadListWindowTest : public vehicle_media::OneVehicleFixture {
protected:
    RecDownloadListWindowTest() : OneVehicleFixture(kVehicle, "Truck 7") {}

    static void SetUpTestSuite() { fleet_test::EnsureEnvironment(); }

    void SetUp() override
    {
        OneVehicleFixture::SetUp();
        // The settings object is shared by the whole process, so the old folder is kept here and
        // written back in TearDown.
        m_savedFolder = Settings()->ReadIniStr(INI_ID_DOWNPATH);
        Settings()->WriteIniStr(INI_ID_DOWNPATH, platform::Utf8ToWide(m_folder.Path() + "/"));
        CDlgRecDownloadList::Host host;
        // Popups are recorded instead of shown, so no modal dialog holds up the test and the texts
        // can be checked afterwards.
        host.popup = [this](const std::wstring& text, const std::wstring& title) { m_popups.push_back({text, title}); };
        host.notify = [](int32_t) {};
        // The answer is read when the list asks, so a test can change it between two delete
        // commands.
        host.askDelete = [this] { return m_deleteAnswer; };
        // Accepts the range question with m_range whatever file is asked about; both ends are in
        // seconds of the day.
        host.askRange = [this](const _tagGPSFile&, int32_t& begin, int32_t& end) {
            begin = m_range.first;
            end = m_range.second;
            return true;
        };
        host.addEvent = [](const std::wstring&) {};
        m_frame = new wxFrame(nullptr, wxID_ANY, "downloads", wxPoint(20, 20), wxSize(1100, 300));
        // The frame is the list's parent, so destroying the frame also deletes the list.
        m_list = new CDlgRecDownloadList(m_frame, host);
        m_list->SetSize(m_frame->GetClientSize());
        m_frame->Show();
        // SelectRow sends real mouse clicks, which need the window on the screen.
        ASSERT_TRUE(WaitUntil([&] { return m_frame->IsShownOnScreen(); }, 5000));
        Pump(100);
    }
    void TearDown() override
    {
        // wxWidgets deletes a destroyed frame later, from the event loop. The pump lets that
        // happen while the members captured by the host callbacks still exist.
        m_frame->Destroy();
        Pump(50);
        // Drops the silent mode that the stop test sets on the server.
        m_sim.Records().SetFaults({});
        Settings()->WriteIniStr(INI_ID_DOWNPATH, m_savedFolder);
        OneVehicleFixture::TearDown();
    }

    static CConfigPelquinINI* Settings() { return CStaticObject<CConfigPelquinINI>::GetInstance(); }
    // The folder for one vehicle and day: name, device number in brackets, then the date. It must
    // agree with the path the list derives from a LogFile entry, or prepared files are not found.
    std::string DayFolder() const { return m_folder.Path() + "/Truck 7(D7)/2026-12-15/"; }
    void PutFile(const std::string& name, size_t length)
    {
        std::filesystem::create_directories(DayFolder());
        // The temporary stream is closed at the end of this statement, so the full length is on
        // disk when the method returns.
        std::ofstream(DayFolder() + name, std::ios::binary) << std::string(length, 'x');
    }
    Status StatusOf(size_t row) const { return m_list->Queue().At(row).status; }
    wxString Cell(int row, int column) const { return m_list->GetList()->GetItemText(row, column); }
    // Selects one row by a click on it, as the operator does.
    void SelectRow(int row)
    {
        wxRect rect;
        // A failed ASSERT leaves this helper only; the calling test runs on.
        ASSERT_TRUE(m_list->GetList()->GetItemRect(row, rect, 0));
        ClickAt(m_list->GetList(), wxPoint(rect.x + 30, rect.y + rect.height / 2));
        // The click arrives through the event loop, so a command run before the selection has
        // moved would act on the wrong row.
        ASSERT_TRUE(WaitUntil([&] { return m_list->GetList()->GetSelectionMark() == row; }, 3000));
    }

    TempFolder m_folder;
    std::wstring m_savedFolder;
    wxFrame* m_frame = nullptr;
    CDlgRecDownloadList* m_list = nullptr;
    std::vector<std::pair<std::wstring, std::wstring>> m_popups;
    // Cancel is the default, so a test that sets no answer deletes nothing.
    CDlgRecDownloadList::DeleteAnswer m_deleteAnswer = CDlgRecDownloadList::DeleteAnswer::kCancel;
    std::pair<int32_t, int32_t> m_range{0, 0};
};

TEST_F(RecDownloadListWindowTest, AFileOnDiskIsFinishedAtOnceAndADuplicateIsRefused)
{
    // The file must be there before AddFiles, which decides at that moment that nothing is left to
    // download.
    PutFile("day.log", 5000);
    ASSERT_EQ(m_list->AddFiles({LogFile("/mnt/sd/log/day.log")}, CDlgRecDownloadList::kCmdDownload, false), 1);
    ASSERT_EQ(m_list->Queue().Size(), 1u);
    EXPECT_EQ(StatusOf(0), Status::kFinished);
    EXPECT_EQ(Cell(0, 4), "100%");
    EXPECT_EQ(Cell(0, 0), wxString(cellenv::Text(27038)));
    EXPECT_EQ(m_list->GetActiveDownload(), nullptr);
    // Finished at once also means that the server was asked for nothing.
    EXPECT_TRUE(m_sim.Records().Downloads().empty());

    // Leaves only the popup of the second AddFiles to be counted.
    m_popups.clear();
    EXPECT_EQ(m_list->AddFiles({LogFile("/mnt/sd/log/day.log")}, CDlgRecDownloadList::kCmdDownload, false), 0);
    EXPECT_EQ(m_list->Queue().Size(), 1u);
    ASSERT_EQ(m_popups.size(), 1u);
    EXPECT_EQ(m_popups[0].first, cellenv::Text(39782) + L":Truck 7\rday.log\r\n" + cellenv::Text(27070));
}

TEST_F(RecDownloadListWindowTest, StoppingTheActiveDownloadStartsTheNextQueuedRow)
{
    // The server takes the requests and sends nothing: downloads stay running.
    sim::RecordFaults silent;
    silent.silent = true;
    m_sim.Records().SetFaults(silent);
    // AddFiles returns the number of rows added. One download runs at a time, so row 0 starts and
    // rows 1 and 2 wait.
    ASSERT_EQ(m_list->AddFiles({LogFile("/mnt/sd/log/a.log"), LogFile("/mnt/sd/log/b.log"),
                                LogFile("/mnt/sd/log/c.log")},
                               CDlgRecDownloadList::kCmdDownloadAll, false),
              3);
    EXPECT_EQ(StatusOf(0), Status::kDownloading);
    EXPECT_EQ(StatusOf(1), Status::kQueued);
    EXPECT_EQ(StatusOf(2), Status::kQueued);
    EXPECT_EQ(Cell(1, 0), wxString(cellenv::Text(27071)));
    ASSERT_NE(m_list->GetActiveDownload(), nullptr);

    // A queued row stopped: nothing else starts.
    SelectRow(1);
    m_list->RunCommand(CDlgRecDownloadList::kCmdStop);
    EXPECT_EQ(StatusOf(1), Status::kStopped);
    EXPECT_EQ(Cell(1, 0), wxString(cellenv::Text(27049)));
    EXPECT_EQ(StatusOf(0), Status::kDownloading);

    // The active row stopped: the next queued one (not the stopped one) starts.
    SelectRow(0);
    const std::vector<int> menu = m_list->ContextMenuCommands();
    EXPECT_NE(std::find(menu.begin(), menu.end(), CDlgRecDownloadList::kCmdStop), menu.end());
    EXPECT_EQ(std::find(menu.begin(), menu.end(), CDlgRecDownloadList::kCmdPlay), menu.end());
    m_list->RunCommand(CDlgRecDownloadList::kCmdStop);
    EXPECT_EQ(StatusOf(0), Status::kStopped);
    EXPECT_EQ(StatusOf(1), Status::kStopped);
    EXPECT_EQ(StatusOf(2), Status::kDownloading);
    ASSERT_NE(m_list->GetActiveDownload(), nullptr);
    EXPECT_TRUE(m_list->GetActiveDownload()->IsWholeFileOpen());
    // Row 1 comes first in the list but is stopped, so the search for the next download passes
    // over it to row 2.
    EXPECT_EQ(m_list->Queue().ActiveRow(), std::optional<size_t>(2));

    // Continue puts the stopped row back; it waits for the running one.
    SelectRow(1);
    m_list->RunCommand(CDlgRecDownloadList::kCmdContinue);
    EXPECT_EQ(StatusOf(1), Status::kQueued);
    EXPECT_EQ(StatusOf(2), Status::kDownloading);

    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    const std::string shot = gallery_checks::ScreenshotFolder() + "record_download_list.png";
    ASSERT_TRUE(CaptureWindowPng(m_frame, shot));
    EXPECT_TRUE(gallery_checks::IsRealPicture(shot));
}

TEST_F(RecDownloadListWindowTest, DeleteAnsweredNoKeepsTheFileAndYesDeletesIt)
{
    // With both files on disk the rows are finished at once, and delete is tested without a
    // running download.
    PutFile("one.log", 5000);
    PutFile("two.log", 5000);
    ASSERT_EQ(m_list->AddFiles({LogFile("/mnt/sd/log/one.log"), LogFile("/mnt/sd/log/two.log")},
                               CDlgRecDownloadList::kCmdDownload, false),
              2);
    SelectRow(0);
    // The three answers differ in what goes: cancel keeps row and file, no removes the row but
    // keeps the file, yes removes both.
    m_deleteAnswer = CDlgRecDownloadList::DeleteAnswer::kCancel;
    m_list->RunCommand(CDlgRecDownloadList::kCmdDelete);
    EXPECT_EQ(m_list->Queue().Size(), 2u);

    m_deleteAnswer = CDlgRecDownloadList::DeleteAnswer::kNo;
    // No new click is needed, since the cancelled delete left row 0 in place and selected.
    m_list->RunCommand(CDlgRecDownloadList::kCmdDelete);
    ASSERT_EQ(m_list->Queue().Size(), 1u);
    EXPECT_EQ(m_list->GetList()->GetItemCount(), 1);
    EXPECT_TRUE(std::filesystem::exists(DayFolder() + "one.log"));

    // With the first row gone, two.log has moved up to row 0.
    SelectRow(0);
    m_deleteAnswer = CDlgRecDownloadList::DeleteAnswer::kYes;
    m_list->RunCommand(CDlgRecDownloadList::kCmdDelete);
    EXPECT_EQ(m_list->Queue().Size(), 0u);
    EXPECT_FALSE(std::filesystem::exists(DayFolder() + "two.log"));
    EXPECT_TRUE(std::filesystem::exists(DayFolder() + "one.log"));
}

TEST_F(RecDownloadListWindowTest, ASegmentOfALaterRangeIsAskedFromItsOffsetsUnderItsName)
{
    SearchFileEntry recording = LogFile("/mnt/hdd/rec/ch1.264", 900000);
    recording.fileType = 2;
    // The file starts at 35880 s, which is 09:58:00. The range 36000 to 36300 lies 120 s and 420 s
    // after that, hence the offsets of 120000 and 420000 ms expected below.
    recording.file.iBegin = 9 * 3600 + 58 * 60;
    recording.file.iEnd = 11 * 3600;
    m_range = {36000, 36300};
    // Channel 1 of the file: a segment through the playback download.
    ASSERT_EQ(m_list->AddFiles({recording}, CDlgRecDownloadList::kCmdChannelFirst, false), 1);
    ASSERT_EQ(m_list->Queue().Size(), 1u);
    const rec_queue::DownloadEntry& entry = m_list->Queue().At(0);
    EXPECT_EQ(entry.method, rec_queue::Method::kSegment);
    // The name carries the vehicle, the date as 261215, and the asked range as 100000 and 100500,
    // not the recording's own 09:58 to 11:00.
    EXPECT_EQ(entry.localPath,
              platform::Utf8ToWide(DayFolder()) + L"Truck 7-261215-100000-100500-20010100.zrec");
    EXPECT_EQ(Cell(0, 1), "2026-12-15  10:00:00 - 10:05:00");
    // The request arrives asynchronously and perhaps in pieces; waiting for the full structure
    // size keeps the copy below from reading past the received bytes.
    ASSERT_TRUE(WaitUntil([&] { return !ConnRecords().empty() && ConnRecords()[0].requestBody.size() >= sizeof(_tagPlaybackReq); }, 20000));
    _tagPlaybackReq request{};
    std::memcpy(&request, ConnRecords()[0].requestBody.data(), sizeof(request));
    EXPECT_EQ(request.iStartOffsetMs, 120000);
    EXPECT_EQ(request.iEndOffsetMs, 420000);
}

} // namespace rec_download_list_window_test
