// The snapshot window, the picture grid, the media file list and the track
// file chooser as real windows driven by real input: a snapshot fetched from
// the loopback platform server shows and the step buttons page through the
// media list; the grid lays out, selects and toggles; a media-file notice is
// downloaded from the server with progress; the chooser deletes and returns
// a file. Screenshots go to build/screenshots/.
#include "base/search_records.h"
#include "base/status_records.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/tests/window/wparam_probe.h"
#include "controls/base/language.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/list_ctrl.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/img_base.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/ui_manager.h"
#include "platform/code_page.h"
#include "platform/tick_clock.h"
#include "tarvenor/shell/dialogs/down_file.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/tests/fleet_fixture.h"
#include "tarvenor/tests/vehicle_media_fixture.h"
#include "tarvenor/track/dlg_gps_record.h"
#include "tarvenor/track/file_gps.h"
#include "tarvenor/video/cells/pv_frame_wnd.h"
#include "tarvenor/video/cells/pv_title_wnd.h"
#include "tarvenor/video/cells/pv_video_wnd.h"
#include "tarvenor/video/snapshots/picture_play.h"
#include "tarvenor/video/recording/capture_record_list.h"
#include "tarvenor/video/snapshots/dlg_media_list.h"
#include "tarvenor/video/snapshots/dlg_multi_picture.h"
#include "tarvenor/video/snapshots/dlg_snapshot.h"
#include "tarvenor/video/snapshots/down_snapshot.h"
#include "tarvenor/video/snapshots/file_downloads.h"
#include "tarvenor/video/snapshots/picture_grid_rules.h"
#include "tarvenor/video/snapshots/shell_open.h"
#include "tarvenor/video/snapshots/snapshot_windows.h"
#include "testsupport/temp_folder.h"
#include "tools/platform-sim/data_listener.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/frame.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace snapshot_windows_test {

using window_test::Pump;
using window_test::WaitUntil;
namespace fs = std::filesystem;

constexpr int kVehicle = 7;
// The probe and the snapshot must be given the same number, or the result would not be recorded.
constexpr uint32_t kSnapMessage = 0x1666;

std::string Shot(const char* name)
{
    fs::create_directories(gallery_checks::ScreenshotFolder());
    return gallery_checks::ScreenshotFolder() + name;
}

// A picture of one colour with a darker band, as a JPEG file.
std::wstring MakePicture(const std::string& path, int width, int height, unsigned char r, unsigned char g,
                         unsigned char b)
{
    // The band is the middle third at half brightness: in a picture 240 high it covers rows 80 to
    // 159. JPEG changes colours slightly, so checks on these pictures need a tolerance.
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), r, g, b);
    image.SetRGB(wxRect(0, height / 3, width, height / 3), r / 2, g / 2, b / 2);
    image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_JPEG);
    return platform::Utf8ToWide(path);
}

// The simulator works in screen coordinates, so the client point is converted. The pause after the
// move lets the window take in the pointer before the button goes down.
void RightClickAt(wxWindow* window, wxPoint client)
{
    wxUIActionSimulator mouse;
    mouse.MouseMove(window->ClientToScreen(client));
    Pump(30);
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    Pump(60);
}

// Moves first and pumps, as for the right click, then pumps longer afterwards so that what the
// double click sets off can begin.
void DoubleClickAt(wxWindow* window, wxPoint client)
{
    wxUIActionSimulator mouse;
    mouse.MouseMove(window->ClientToScreen(client));
    Pump(30);
    mouse.MouseDblClick();
    Pump(80);
}

// Each case runs with its own capture and download folders, a frame to hang windows on, and hooks
// in place of menus, message boxes and the desktop's programs. The settings and the capture list
// are shared by the whole process, so TearDown puts them back or empties them.
class SnapshotWindowsTest : public vehicle_media::OneVehicleFixture {
protected:
    SnapshotWindowsTest() : OneVehicleFixture(kVehicle, "Truck 7") {}
    // The settings and language of the source tree's program files, made
    // here rather than by the fleet fixture's one-time set-up, which a later
    // suite may need to make again; what the cases change is put back.
    static void SetUpTestSuite()
    {
        CMgrConfig placed;
        // The program folder is set before the shared instances are initialised below, since they
        // take their files from it.
        placed.SetAppPath(fs::path(fleet_test::SourceRoot() + "/dist/").wstring());
        placed.Init(0);
        CStaticObject<CMgrConfig>::GetInstance()->Init(0);
        CStaticObject<CConfigPelquinINI>::GetInstance()->Init();
        CLanguage::GetInstance()->SetLanguageFile(
            fs::path(fleet_test::SourceRoot() + "/dist/Language/english").wstring());
    }

    void SetUp() override
    {
        OneVehicleFixture::SetUp();
        // The present values are read before anything is changed; TearDown writes exactly these
        // back. A case that changes another setting has to add its id here.
        for (int id : {INI_ID_IMGPATH, INI_ID_DOWNPATH})
            m_savedTexts.emplace_back(id, Settings().ReadIniStr(id));
        for (int id : {INI_ID_SNAPSHOT_CTRL_BTN, INI_ID_IS_SHOW_PLATE, INI_ID_SHOW_ALL_TRACK_FILE, INI_ID_PRINT_NOTES})
            m_savedInts.emplace_back(id, Settings().ReadIniInt(id));
        GdiplusStartupImages();
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(L"");
        // The trailing slash is part of the stored folder and shows up again in what Browse opens.
        Settings().UpdateIniStr(INI_ID_IMGPATH, platform::Utf8ToWide(m_captures.Path() + "/"));
        Settings().UpdateIniStr(INI_ID_DOWNPATH, platform::Utf8ToWide(m_downloads.Path() + "/"));
        Settings().UpdateIniInt(INI_ID_SNAPSHOT_CTRL_BTN, 1);
        Settings().UpdateIniInt(INI_ID_IS_SHOW_PLATE, 0);
        // Records the path and reports success, so no program is started on the desktop and a case
        // can check what would have been opened.
        snapshot_shell::SetOpener([this](const std::string& path) {
            m_opened.push_back(path);
            return true;
        });
        // The capture list is one instance for the whole process, so entries left by an earlier
        // case would shift the indexes used here.
        CCaptureRecordList::GetInstance()->RemoveAll();
        m_frame = new wxFrame(nullptr, wxID_ANY, "snapshots", wxPoint(20, 20), wxSize(300, 200));
        m_frame->Show();
        ASSERT_TRUE(WaitUntil([&] { return m_frame->IsShownOnScreen(); }, 5000));
    }
    void TearDown() override
    {
        // The hooks hold references to the fixture or to locals of a case, so they are removed
        // before the windows and the fixture go.
        SetPopupMenuResponder(nullptr);
        SetMsgTipResponder(nullptr);
        snapshot_shell::SetOpener(nullptr);
        snapshot_downloads::SetFactory(nullptr);
        CCaptureRecordList::GetInstance()->SetPictureViewer(nullptr);
        CCaptureRecordList::GetInstance()->RemoveAll();
        if (m_frame)
            m_frame->Destroy();
        Pump(50);
        // Written after the windows are gone, so a value that a window stored on its way out is
        // replaced as well.
        for (const auto& [id, text] : m_savedTexts)
            Settings().UpdateIniStr(id, text);
        for (const auto& [id, value] : m_savedInts)
            Settings().UpdateIniInt(id, value);
        OneVehicleFixture::TearDown();
    }
    static CConfigPelquinINI& Settings() { return *CStaticObject<CConfigPelquinINI>::GetInstance(); }

    TempFolder m_captures{"tarvenor-captures"};
    TempFolder m_downloads{"tarvenor-downloads"};
    // The paths given to the opener, in order; the last one is the most recent.
    std::vector<std::string> m_opened;
    std::vector<std::pair<int, std::wstring>> m_savedTexts;
    std::vector<std::pair<int, int>> m_savedInts;
    wxFrame* m_frame = nullptr;
};

// One snapshot window goes through its whole life: a picture fetched from the server, printing,
// stepping to the next picture, a change of proportion, hiding the buttons and browsing. The steps
// build on each other, so their order matters.
TEST_F(SnapshotWindowsTest, ASnapshotFromTheServerShowsAndTheStepButtonsPageTheList)
{
    // The live snapshot of channel 1, fetched by the media library.
    window_test::WParamProbe owner(kSnapMessage);
    CDownSnapshot snap;
    const std::string first = m_captures.Path() + "/snap.jpg";
    snap.SetTarget(platform::Utf8ToWide(first));
    snap.SetChannel(kVehicle, 1);
    snap.SetNotify(owner.id, kSnapMessage);
    ASSERT_EQ(snap.Start(), 1);
    ASSERT_TRUE(WaitUntil([&] { return !owner.results.empty(); }, 20000));
    EXPECT_EQ(owner.results.front(), CDownSnapshot::kDone);
    snap.Stop();

    CCaptureRecordList* list = CCaptureRecordList::GetInstance();
    CCaptureRecordList::Entry entry;
    entry.vehicleId = kVehicle;
    entry.channel = 1;
    entry.state = CCaptureRecordList::kPictureManual;
    entry.fileName = platform::Utf8ToWide(first);
    list->AddEntry(entry);
    // 120 by 240 gives the proportion 1 to 2 used further down. From here on the entry holds the
    // name of this second picture, and the step check compares with it.
    entry.fileName = MakePicture(m_captures.Path() + "/tall.jpg", 120, 240, 40, 160, 60);
    list->AddEntry(entry);
    // The list does not open windows itself: it calls this function, both for ShowPicture and when
    // the step buttons move through the entries.
    list->SetPictureViewer([this](const std::wstring& file) { snapshot_windows::ShowSnapshotPicture(m_frame, file); });

    ASSERT_EQ(list->ShowPicture(0), 1);
    CDlgSnapshot* window = snapshot_windows::GetSnapshotWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return window->IsShownOnScreen(); }, 5000));
    EXPECT_TRUE(window->HasPicture());
    // At first the picture is stretched over the whole picture area, whatever its own proportions.
    EXPECT_EQ(window->GetDrawRect(), CDlgSnapshot::PictureArea());
    EXPECT_FALSE(window->GetNotes()->GetValue().IsEmpty());
    Pump(150);
    const std::string shot = Shot("snapshot_window.png");
    ASSERT_TRUE(CaptureWindowPng(window, shot));
    EXPECT_TRUE(gallery_checks::IsRealPicture(shot, {300, 300, 12}));

    // The printed page: the title, then the picture across the page's width
    // at the drawing rectangle's proportions; the notes only when asked for.
    {
        const wxRect page(0, 0, 1000, 1400);
        wxBitmap paper(page.GetSize());
        wxMemoryDC dc(paper);
        // The paper starts all white, so any other colour at the middle of the picture must have
        // come from printing.
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        EXPECT_EQ(window->PrintPage(1, dc, page, 1.0, 1.0), 1);
        // A bitmap has to be taken out of the memory DC before it is read as an image.
        dc.SelectObject(wxNullBitmap);
        const wxImage printed = paper.ConvertToImage();
        // The expected place comes from the rule function with the same page, scale and drawing
        // rectangle, so the middle of the picture need not be written down as numbers.
        const picture_grid_rules::PrintPlacement placed =
            picture_grid_rules::PlacePrint(page, 1.0, 1.0, 0, window->GetDrawRect());
        const wxPoint middle(placed.picture.x + placed.picture.width / 2, placed.picture.y + placed.picture.height / 2);
        EXPECT_FALSE(printed.GetRed(middle.x, middle.y) == 255 && printed.GetGreen(middle.x, middle.y) == 255 &&
                     printed.GetBlue(middle.x, middle.y) == 255)
            << "the picture is printed";
        // 78 is left free on each side of the page: 1000 - 156 = 844.
        EXPECT_EQ(placed.picture.width, 1000 - 2 * 78);
    }

    // The next button steps to the second picture through the list.
    ASSERT_TRUE(window->GetNextButton()->IsShown());
    window_test::ClickAt(window->GetNextButton());
    ASSERT_TRUE(WaitUntil([&] { return window->GetPath() == entry.fileName; }, 5000));
    EXPECT_EQ(snapshot_windows::GetSnapshotWindow(), window) << "one window, shown again";

    // True proportion from the picture's menu: the tall picture is centred.
    SetPopupMenuResponder([](const std::vector<PopupMenuItem>& items) {
        return items.size() == 2 && items[0].checked ? CDlgSnapshot::kCmdViewProportion : 0;
    });
    RightClickAt(window, wxPoint(240, 180));
    ASSERT_TRUE(WaitUntil([&] { return window->GetViewMode() == 3; }, 5000));
    // The full height of 300 at the proportion 1 to 2 gives a width of 150, and the left edge of
    // 170 centres it.
    EXPECT_EQ(window->GetDrawRect(), wxRect(170, 30, 150, 300));

    // Hiding the step buttons is remembered.
    window_test::ClickAt(window->GetStepCheck(), wxPoint(6, window->GetStepCheck()->GetSize().y / 2));
    ASSERT_TRUE(WaitUntil([&] { return !window->GetNextButton()->IsShown(); }, 5000));
    EXPECT_EQ(Settings().ReadIniInt(INI_ID_SNAPSHOT_CTRL_BTN), 0);

    // Browse opens the picture's folder.
    window->Browse();
    ASSERT_FALSE(m_opened.empty());
    // The folder of the shown picture is opened, not the file. It carries no trailing slash here.
    EXPECT_EQ(fs::path(m_opened.back()), fs::path(m_captures.Path()));
    window->Destroy();
}

TEST_F(SnapshotWindowsTest, BrowseWithoutAPictureOpensTheCaptureFolderAndHiddenStepButtonsStayHidden)
{
    // Written before the window is made, so the window finds the buttons switched off when it
    // comes up.
    Settings().UpdateIniInt(INI_ID_SNAPSHOT_CTRL_BTN, 0);
    auto* window = new CDlgSnapshot(m_frame);
    window->Show();
    ASSERT_TRUE(WaitUntil([&] { return window->IsShownOnScreen(); }, 5000));
    EXPECT_FALSE(window->GetStepCheck()->GetValue());
    EXPECT_FALSE(window->GetPreviousButton()->IsShown());
    // A missing file leaves the window without a picture, which sends Browse to the folder from
    // the settings instead of a picture's folder.
    window->ShowPicture(platform::Utf8ToWide(m_captures.Path() + "/missing.jpg"));
    EXPECT_FALSE(window->HasPicture());
    window->Browse();
    ASSERT_EQ(m_opened.size(), 1u);
    // Two paths that differ in a trailing slash are not equal, so the slash that SetUp stored is
    // part of the expected value.
    EXPECT_EQ(fs::path(m_opened[0]), fs::path(m_captures.Path() + "/"));
    window->Destroy();
}

// Runs the grid through layout, selection, the single view and the context menu, on nine pictures
// of which the third is deleted at the end.
TEST_F(SnapshotWindowsTest, ThePictureGridLaysOutSelectsTogglesAndDeletes)
{
    m_frame->SetSize(640, 400);
    auto* grid = new CDlgMultiPicture(m_frame);
    grid->SetSize(m_frame->GetClientSize());
    Pump(50);
    const unsigned char colours[][3] = {{200, 40, 40}, {40, 160, 60}, {40, 80, 200}, {220, 180, 40}};
    // The widths go 160, 200, 240 and start again, and the colours repeat after four, so
    // neighbouring cells differ. Cells 0, 4 and 8 are red, 2 and 6 blue.
    for (int k = 0; k < 9; ++k) {
        const auto& c = colours[k % 4];
        grid->GetPictureWnd(k)->SetFile(MakePicture(m_downloads.Path() + "/p" + std::to_string(k) + ".jpg",
                                                    160 + 40 * (k % 3), 120, c[0], c[1], c[2]));
    }
    // The layout depends on how many windows have a file, so it is asked for after the files are
    // set.
    grid->LayOut();
    EXPECT_EQ(grid->GetGridMode(), 2);
    EXPECT_EQ(grid->GetShownCount(), 9);
    // Cell 9 is the first without a file and must stay hidden, so the nine pictures fill the grid
    // alone.
    EXPECT_FALSE(grid->GetPictureWnd(9)->IsShown());
    ASSERT_TRUE(WaitUntil([&] { return grid->GetPictureWnd(4)->IsShownOnScreen(); }, 5000));

    // A click selects; a double click shows the selected window alone and back.
    window_test::ClickAt(grid->GetPictureWnd(4));
    EXPECT_EQ(grid->GetSelected(), 4);
    Pump(100);
    const std::string shot = Shot("picture_grid.png");
    ASSERT_TRUE(CaptureWindowPng(grid, shot));
    // Both colours must be found over a fair area within a tolerance, which shows that the
    // pictures were really painted and not just framed.
    EXPECT_TRUE(gallery_checks::ShowsAll(shot, {{"red picture", 200, 40, 40, 2000, wxRect(), 20},
                                                {"blue picture", 40, 80, 200, 2000, wxRect(), 20}}));
    DoubleClickAt(grid->GetPictureWnd(4), wxPoint(20, 20));
    ASSERT_TRUE(WaitUntil([&] { return grid->GetShownCount() == 1; }, 5000));
    EXPECT_TRUE(grid->GetPictureWnd(4)->IsShown());
    EXPECT_FALSE(grid->GetPictureWnd(0)->IsShown());
    // Alone, the window takes the whole client area apart from 24 pixels of its height.
    EXPECT_EQ(grid->GetPictureWnd(4)->GetSize(), wxSize(grid->GetClientSize().x, grid->GetClientSize().y - 24));
    DoubleClickAt(grid->GetPictureWnd(4), wxPoint(40, 40));
    ASSERT_TRUE(WaitUntil([&] { return grid->GetShownCount() == 9; }, 5000));

    // The menu of a window with a file offers its folder and deleting it.
    std::vector<int> offered;
    // Notes each command offered and then chooses deletion, so one right click checks the menu and
    // carries out the command.
    SetPopupMenuResponder([&](const std::vector<PopupMenuItem>& items) {
        for (const PopupMenuItem& item : items)
            offered.push_back(item.command);
        return int(CDlgMultiPicture::kCmdDeleteFile);
    });
    std::vector<std::wstring> tips;
    SetMsgTipResponder([&](const std::wstring& text, const std::wstring&, int) {
        tips.push_back(text);
        return 1;
    });
    const std::wstring file = grid->GetPictureWnd(2)->GetFile();
    RightClickAt(grid->GetPictureWnd(2), wxPoint(20, 20));
    // The message comes when the deletion is done, so waiting for it makes the checks below see
    // the final state.
    ASSERT_TRUE(WaitUntil([&] { return !tips.empty(); }, 5000));
    // The right click also moves the selection, from cell 4 to cell 2.
    EXPECT_EQ(grid->GetSelected(), 2);
    // The 0 is the entry between the file commands and the view commands; it carries no command of
    // its own.
    EXPECT_EQ(offered, (std::vector<int>{CDlgMultiPicture::kCmdOpenFolder, CDlgMultiPicture::kCmdDeleteFile, 0,
                                         CDlgMultiPicture::kCmdViewStretch, CDlgMultiPicture::kCmdViewProportion}));
    EXPECT_FALSE(fs::exists(platform::WideToUtf8(file)));
    // The cell has to forget the file as well, or it would go on pointing at one that is gone.
    EXPECT_TRUE(grid->GetPictureWnd(2)->GetFile().empty());
    EXPECT_EQ(tips[0], L"Deleted.");
}

TEST_F(SnapshotWindowsTest, AMediaFileNoticeDownloadsFromTheServerWithProgress)
{
    // The picture file the server sends in three pieces, with pauses that
    // let the library report progress (at most once a second).
    std::vector<uint8_t> bytes(40000);
    // The pattern repeats every 256 bytes, and the pieces begin at different places in it: 20000
    // is 32 past a repeat and 30000 is 48 past one. A piece written at the wrong offset therefore
    // shows in the comparison.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 13);
    const auto piece = [&](size_t from, size_t to) {
        return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(to));
    };
    // The second piece ends at 30000 of 40000 bytes and the pause after it is longer than a
    // second, so a report of 75.00% can be seen before the end.
    m_sim.Data().QueueScripts({sim::DataScript()
                                   .Record(0, kDownItemChunk, piece(0, 20000))
                                   .Pause(std::chrono::milliseconds(1200))
                                   .Record(20000, kDownItemChunk, piece(20000, 30000))
                                   .Pause(std::chrono::milliseconds(1200))
                                   .Record(30000, kDownItemChunk, piece(30000, 40000))
                                   .End()});

    auto* media = new CDlgMediaList(m_frame);
    media->Show();
    ASSERT_TRUE(WaitUntil([&] { return media->IsShownOnScreen(); }, 5000));
    // Zeroed first, so the fields not set below are 0 and the texts end properly.
    _tagGPSVehicleAlarm alarm{};
    std::strcpy(alarm.szDevIDNO, "V7");
    alarm.AlarmTime = GpsTimePack(2023, 5, 6, 7, 8, 9);
    alarm.nParam2 = 1;      // a picture
    alarm.nParam4 = 40000;  // its size
    alarm.usFileType = 1;
    std::strcpy(alarm.szText, "/pic/0506/070809.jpg");
    alarm.ucFlag = 2;
    media->AddAlarmRecord(alarm);
    CListCtrl* files = media->GetFilePage()->GetList();
    ASSERT_EQ(files->GetItemCount(), 1);
    EXPECT_EQ(files->GetItemText(0, 0), "2023-05-06 07:08:09");
    EXPECT_EQ(files->GetItemText(0, 4), "3");
    EXPECT_EQ(files->GetColumnWidth(3), 0);
    Pump(100);
    ASSERT_TRUE(CaptureWindowPng(media, Shot("media_list.png")));

    // A double click on the row downloads and opens it on the download page.
    wxRect row;
    ASSERT_TRUE(files->GetItemRect(0, row, 0));
    // The double click switches to the download page, starts the download there and, when it is
    // done, opens the file.
    DoubleClickAt(files, wxPoint(row.x + 40, row.y + row.height / 2));
    ASSERT_TRUE(WaitUntil([&] { return media->GetTab() == 1; }, 5000));
    CListCtrl* loads = media->GetLoadPage()->GetList();
    ASSERT_TRUE(WaitUntil([&] { return loads->GetItemCount() == 1; }, 5000));
    bool sawPart = false;
    ASSERT_TRUE(WaitUntil([&] {
        // The part value is on the page only for a while, so seeing it once is remembered while
        // the same loop waits for the end. The limit of 20 seconds leaves ample room for the two
        // pauses of 1.2 seconds.
        sawPart = sawPart || loads->GetItemText(0, 5) == "75.00%";
        return loads->GetItemText(0, 0) == "Done";
    }, 20000));
    EXPECT_TRUE(sawPart) << "progress in between";
    EXPECT_EQ(loads->GetItemText(0, 5), "100%");
    const std::string local = platform::WideToUtf8(loads->GetItemText(0, 9).ToStdWstring());
    // The date and the time in the local name are those of the alarm, 2023-05-06 07:08:09, and not
    // the moment of the download.
    EXPECT_EQ(fs::path(local).filename(), "J20230506-070809130.JPG");
    std::ifstream in(local, std::ios::binary);
    // Compares every byte with what was sent, so length, order and offsets of the pieces are
    // checked together.
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), bytes);
    ASSERT_FALSE(m_opened.empty());
    EXPECT_EQ(m_opened.back(), local) << "kind 2 opens the file";
    Pump(100);
    ASSERT_TRUE(CaptureWindowPng(media, Shot("media_list_downloads.png")));

    // Opening it again adds no row and opens the file at once.
    m_opened.clear();
    wnd::Post(media->GetLoadPage()->GetTargetId(), media_list_rules::UM_MEDIA_FILE_COMMAND,
              media_list_rules::kRequestOpen, 0);
    ASSERT_TRUE(WaitUntil([&] { return !m_opened.empty(); }, 5000));
    // The finished row is used again: asking for the same notice must neither add a second row nor
    // fetch the file once more.
    EXPECT_EQ(loads->GetItemCount(), 1);
    media->Destroy();
}

TEST_F(SnapshotWindowsTest, TheMediaListKeepsItsCapOfNoticesAndRowsDroppingTheOldest)
{
    // The second argument is the cap, here 3, which applies to the kept notices and to the rows
    // alike.
    auto* media = new CDlgMediaList(m_frame, 3);
    _tagGPSVehicleAlarm alarm{};
    std::strcpy(alarm.szDevIDNO, "V7");
    alarm.nParam2 = 1;
    for (int second = 0; second < 5; ++second) {
        alarm.AlarmTime = GpsTimePack(2023, 5, 6, 7, 8, second);
        media->AddAlarmRecord(alarm);
    }
    EXPECT_EQ(media->GetNotices().Count(), 3);
    // Notices are numbered from 0 in the order they arrive and keep their numbers. With five
    // arrivals and a cap of 3, numbers 0 and 1 are gone and 2 to 4 remain.
    EXPECT_EQ(media->GetNotices().Get(1), nullptr) << "the oldest went";
    ASSERT_NE(media->GetNotices().Get(4), nullptr);
    CListCtrl* files = media->GetFilePage()->GetList();
    ASSERT_EQ(files->GetItemCount(), 3);
    // The newest row is at the top: second 4, then 3, then 2.
    EXPECT_EQ(files->GetItemText(0, 0), "2023-05-06 07:08:04");
    EXPECT_EQ(files->GetItemText(2, 0), "2023-05-06 07:08:02");
    // The item data is the number of the notice and not of the row; here both happen to be 2.
    EXPECT_EQ(files->GetItemData(2), 2);
    media->Destroy();
}

TEST_F(SnapshotWindowsTest, OnlyPicturesAndRecordingsOpenWithTheirProgram)
{
    // Server-given names: a launcher or a script never reaches the desktop.
    struct Case {
        const char* name;
        bool opens;
    };
    // The last extension decides, without regard to case: the capital JPG opens, a.jpg.desktop
    // does not, and neither does a name that is just jpg without a dot.
    for (const Case c : {Case{"J20230506-070809130.JPG", true}, Case{"a.264", true}, Case{"b.zrec", true},
                         Case{"x.desktop", false}, Case{"run.sh", false}, Case{"jpg", false},
                         Case{"a.jpg.desktop", false}}) {
        SCOPED_TRACE(c.name);
        const std::string path = m_downloads.Path() + "/" + c.name;
        // The file really exists in each case, so a refusal cannot come from a missing file.
        std::ofstream(path) << "x";
        m_opened.clear();
        EXPECT_EQ(snapshot_shell::OpenFile(platform::Utf8ToWide(path)), c.opens);
        // The return value alone is not enough: a refused file must not have reached the opener at
        // all.
        EXPECT_EQ(m_opened.size(), c.opens ? 1u : 0u);
    }
}

TEST_F(SnapshotWindowsTest, TheTrackChooserDeletesAndReturnsAFile)
{
    CFileGPS* files = CFileGPS::GetInstance();
    TempFolder appData("tarvenor-track-chooser");
    ASSERT_TRUE(files->SetTrackFolder(platform::Utf8ToWide(appData.Path()), L"127.0.0.1", L"demo"));
    _VehicleTrack_S point{};
    const TrackPointList points{&point};
    for (const wchar_t* name : {L"Bus 1 a.gps", L"Bus 2 b.gps", L"Bus 3 c.gps"})
        ASSERT_EQ(files->SaveTrack(901, L"Bus", name, points), 1);
    // The chooser's check box starts from this setting, and with it on all three files are listed.
    Settings().UpdateIniInt(INI_ID_SHOW_ALL_TRACK_FILE, 1);

    auto* chooser = new CDlgGPSRecord(m_frame);
    std::wstring chosen;
    ModalResult result(0);
    // RunModal blocks until the chooser closes, so the steps are queued beforehand and run inside
    // its modal loop. The double click at the end is what lets RunModal return.
    chooser->CallAfter([&] {
        CListCtrl* list = chooser->GetList();
        ASSERT_TRUE(WaitUntil([&] { return chooser->IsShownOnScreen() && list->GetItemCount() == 3; }, 5000));
        EXPECT_TRUE(chooser->GetShowAllCheck()->GetValue());
        Pump(100);
        ASSERT_TRUE(CaptureWindowPng(chooser, Shot("track_chooser.png")));
        // Delete the middle row: the row now at its place is selected.
        wxRect row;
        list->GetItemRect(1, row, 0);
        window_test::ClickAt(list, wxPoint(row.x + 30, row.y + row.height / 2));
        window_test::ClickAt(chooser->FindWindow(CDlgGPSRecord::IDC_DELETE));
        ASSERT_TRUE(WaitUntil([&] { return list->GetItemCount() == 2; }, 5000));
        // With the middle one of three rows gone, the third moves up to row 1 and is selected, so
        // a further deletion or choice needs no new click.
        EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 1);
        list->GetItemRect(1, row, 0);
        DoubleClickAt(list, wxPoint(row.x + 30, row.y + row.height / 2));
    });
    result = RunModal(*chooser);
    chosen = chooser->GetFileName();
    EXPECT_EQ(result, IDOK);
    // The double click hit the row that moved up, so the third file is returned, as a bare name
    // without its folder.
    EXPECT_EQ(chosen, L"Bus 3 c.gps");
    EXPECT_FALSE(fs::exists(appData.Path() + "/GPSData/127.0.0.1-demo/Bus 2 b.gps"));
    chooser->Destroy();
    Pump(50);
}

TEST_F(SnapshotWindowsTest, PictureNoticesTenSecondsApartFillACellInPictureMode)
{
    // The clock stands at 50000 and moves only when Advance is called, so the ten-second rule is
    // checked exactly and without real waiting.
    platform::ScopedManualTicks ticks(50000);
    // Two announced pictures, each served whole by the server's download.
    const auto bytesOf = [](const std::wstring& path) {
        std::ifstream in(platform::WideToUtf8(path), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    const auto red = bytesOf(MakePicture(m_captures.Path() + "/red.jpg", 320, 240, 210, 30, 30));
    const auto blue = bytesOf(MakePicture(m_captures.Path() + "/blue.jpg", 320, 240, 30, 60, 210));
    // The server hands its scripts out in this order, red and then blue, so the notices below have
    // to come in the same order for the colours to match the channels.
    m_sim.Data().QueueScripts({sim::DataScript().Record(0, kDownItemChunk, red).End(),
                               sim::DataScript().Record(0, kDownItemChunk, blue).End()});

    m_frame->SetSize(360, 320);
    auto* cell = new CPVFrameWnd(m_frame, nullptr, 0);
    cell->SetSize(m_frame->GetClientSize());
    cell->Show();
    ASSERT_EQ(cell->OpenChannel(kVehicle, 0, 1, CPVFrameWnd::kOpenPictures), 1);
    EXPECT_EQ(cell->GetMode(), 3);
    CPicturePlay* play = cell->GetPicturePlay();
    ASSERT_NE(play, nullptr);

    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(kVehicle);
    // The notices carry the device number as text, and it has to be the one of the vehicle opened
    // in the cell, so it is looked up and not written down.
    const std::string idno = COMMONDEV_GetDevIDNOForChar(COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_BY_CHN, 0));
    for (int channel : {1, 2}) {
        _tagGPSFile notice{};
        std::snprintf(notice.szFile, sizeof notice.szFile, "/pic/ch%d.jpg", channel);
        // One byte less than the field is copied into a zeroed record, so the text stays
        // terminated even when the number fills the field.
        std::strncpy(notice.szDevIDNO, idno.c_str(), sizeof notice.szDevIDNO - 1);
        notice.iValue308 = channel;
        notice.iFileType = 1;
        // The announced length has to match the picture that the server will send for this
        // channel.
        notice.iFileLen = static_cast<int32_t>(channel == 1 ? red.size() : blue.size());
        notice.iLocation = 2;
        cell->NotifyNewPicture(notice);
    }
    // The worker fetches both, one after the other, before 10 s passed.
    ASSERT_TRUE(WaitUntil([&] { return play->IsChannelLoaded(1) && play->IsChannelLoaded(2); }, 20000));
    // Both files are loaded but no time has passed since the clock was fixed, so no channel is
    // shown yet. Loading and showing are separate steps.
    EXPECT_EQ(play->GetShownChannel(), 0);

    // Pumps so that the picture is painted, then captures the video window and looks for the
    // colour within a tolerance of the JPEG's losses.
    const auto shows = [&](const char* name, unsigned char r, unsigned char g, unsigned char b) {
        Pump(100);
        const std::string shot = Shot(name);
        return CaptureWindowPng(cell->VideoWindow(), shot) &&
               gallery_checks::ShowsAll(shot, {{name, r, g, b, 5000, wxRect(), 24}});
    };
    // The clock goes to 60000, ten seconds after the start, and the first picture becomes due.
    ticks.Advance(10000);
    ASSERT_TRUE(WaitUntil([&] { return play->GetShownChannel() == 1; }, 5000));
    const std::wstring channelName = COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_CHN_NAME, 1);
    ASSERT_TRUE(WaitUntil([&] { return cell->GetTitleWnd()->GetInfoText() == L"Truck 7 - " + channelName; }, 5000));
    EXPECT_TRUE(shows("picture_cell.png", 210, 30, 30));
    // The second picture waits for its own 10 s.
    ticks.Advance(5000);
    // A pass may already be under way when the clock moves. After two more passes at least one has
    // run entirely at 65000, so the unchanged channel below is a real decision and not just a late
    // one.
    const uint64_t passes = play->GetPassCount();
    ASSERT_TRUE(WaitUntil([&] { return play->GetPassCount() >= passes + 2; }, 5000));
    EXPECT_EQ(play->GetShownChannel(), 1);
    // 70000 is ten seconds after the first picture was shown, so the second one is due now.
    ticks.Advance(5000);
    ASSERT_TRUE(WaitUntil([&] { return play->GetShownChannel() == 2; }, 5000));
    EXPECT_TRUE(shows("picture_cell_next.png", 30, 60, 210));

    // Its menu offers stopping the pictures and the shown file's folder.
    std::vector<int> commands;
    for (const PopupMenuItem& item : cell->BuildContextMenu())
        commands.push_back(item.command);
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0], CPicturePlay::kCmdStopPictures);
    EXPECT_EQ(commands[1], CPicturePlay::kCmdOpenFolder);
    cell->ExecuteCommand(CPicturePlay::kCmdOpenFolder);
    ASSERT_FALSE(m_opened.empty());
    // The pictures were fetched into the download folder, and that folder is opened, not the
    // capture folder the sources were made in.
    EXPECT_EQ(fs::path(m_opened.back()), fs::path(m_downloads.Path()));
    cell->ExecuteCommand(CPicturePlay::kCmdStopPictures);
    EXPECT_EQ(cell->GetMode(), -1);
    // Stopping the pictures ends the player too, so the pointer taken earlier must not be used
    // after this command.
    EXPECT_EQ(cell->GetPicturePlay(), nullptr);
    cell->Destroy();
}

// A download the test drives: it records starts and stops and reports
// through the page's report function when told to.
class DrivenDownload final : public IDownFile {
public:
    // The window is not needed: this download reports through the callback alone.
    void SetNotifyWnd(wnd::TargetId, uint32_t) override {}
    void SetMessageCallback(void* user, MessageCallback callback) override
    {
        m_user = user;
        m_callback = callback;
    }
    // Transfers nothing: it keeps the path, marks itself as running and reports success, so all
    // progress comes from the test's own calls to Report.
    int Start(const _tagGPSFile*, const std::wstring& path) override
    {
        localPath = path;
        running = true;
        return 1;
    }
    // Returns 1 only when it was running, and counts each call, so a test can tell one stop from
    // several.
    int Stop() override
    {
        const bool was = running;
        running = false;
        ++stops;
        return was ? 1 : 0;
    }
    // Calls the page's function directly and on the caller's thread. It also works after Stop,
    // which is how a late report is produced.
    void Report(int kind, int value)
    {
        if (m_callback)
            m_callback(kind, value, m_user);
    }
    std::wstring localPath;
    bool running = false;
    int stops = 0;

private:
    void* m_user = nullptr;
    MessageCallback m_callback = nullptr;
};

// Three requests give three downloads for two rows: H1, H2 and H1 again. The reports of the third
// must reach the H1 row, although it is no longer at the top.
TEST_F(SnapshotWindowsTest, ANewDownloadStopsTheRunningOneAndReportsGoToTheirOwnRow)
{
    // The test shares ownership of each download, so it can still look at one, or report through
    // it, after the page has let it go.
    std::vector<std::shared_ptr<DrivenDownload>> made;
    snapshot_downloads::SetFactory([&](int) {
        made.push_back(std::make_shared<DrivenDownload>());
        return made.back();
    });
    auto* media = new CDlgMediaList(m_frame);
    media->Show();
    for (const char* name : {"/rec/H1.mdv", "/rec/H2.mdv"}) {
        _tagGPSVehicleAlarm alarm{};
        std::strcpy(alarm.szDevIDNO, "V7");
        alarm.AlarmTime = GpsTimePack(2024, 1, 2, 3, 4, 5);
        alarm.nParam2 = 2;
        // The size the progress is reckoned against: a report of 250 makes 25.00%.
        alarm.nParam4 = 1000;
        std::strcpy(alarm.szText, name);
        media->AddAlarmRecord(alarm);
    }
    CListCtrl* loads = media->GetLoadPage()->GetList();
    const wnd::TargetId page = media->GetLoadPage()->GetTargetId();
    // Waits until the factory has been called for this request. The size is noted before posting,
    // so a download made earlier does not count.
    const auto request = [&](int notice) {
        const size_t before = made.size();
        wnd::Post(page, media_list_rules::UM_MEDIA_FILE_COMMAND, media_list_rules::kRequestDownload, notice);
        return WaitUntil([&] { return made.size() > before; }, 5000);
    };
    ASSERT_TRUE(request(0)); // H1: its row at the top
    ASSERT_TRUE(request(1)); // H2 on top; H1's download is stopped and let go
    EXPECT_EQ(made[0]->stops, 1);
    EXPECT_FALSE(made[0]->running);
    ASSERT_EQ(loads->GetItemCount(), 2);
    // The newer H2 row went in at the top and pushed H1 down to row 1, so a row number kept from
    // the first request would now point at the wrong file.
    EXPECT_EQ(fs::path(loads->GetItemText(1, 9).ToStdWstring()).filename(), "H1.mdv");

    // A late report of the stopped download changes nothing.
    made[0]->Report(4, 500);
    ASSERT_TRUE(request(0)); // H1 again: no new row, its download runs
    EXPECT_EQ(loads->GetItemCount(), 2);
    // The third download belongs to the existing H1 row; the report has to find row 1 and not the
    // row most recently added.
    made[2]->Report(4, 250);
    ASSERT_TRUE(WaitUntil([&] { return loads->GetItemText(1, 5) == "25.00%"; }, 5000));
    EXPECT_EQ(loads->GetItemText(0, 5), "0%") << "the top row is another file's";
    made[2]->Report(1, 5); // a failure
    ASSERT_TRUE(WaitUntil([&] { return loads->GetItemText(1, 0) == "Failed"; }, 5000));
    // The failure concerns H1 alone, so the row of H2 keeps the state it had when its download was
    // stopped.
    EXPECT_EQ(loads->GetItemText(0, 0), "Waiting");
    media->Destroy();
}

} // namespace snapshot_windows_test
