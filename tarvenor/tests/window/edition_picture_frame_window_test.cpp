// Edition 16 in a real main window: its preview makes the picture frame (a
// preview cell titled 16125, control id 201) through the program's own
// connections, shows it above the pages only in layout type 3, and a new
// picture notice is downloaded by the edition's queue and shown in it. In
// layout type 3 a vehicle opened in the live preview takes its page of four
// from the other vehicles' cells.
#include "base/module_path.h"
#include "controls/base/language.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/event_pump.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/shell/dialogs/down_file.h"
#include "tarvenor/shell/services/edition_hooks.h"
#include "tarvenor/tests/device_tree_env.h"
#include "tarvenor/tests/vehicle_media_fixture.h"
#include "tarvenor/video/cells/pv_cell_window_rules.h"
#include "tarvenor/video/cells/pv_frame_wnd.h"
#include "tarvenor/video/cells/pv_title_wnd.h"
#include "tarvenor/video/grid/dlg_pane_view.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"
#include "tarvenor/video/snapshots/file_downloads.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace edition_picture_frame_window_test {

using window_test::Pump;
using window_test::WaitUntil;

// The whole-file download with the server's part done by the test: the
// picture is written where the queue asked and the end reported from
// another thread, as the media library reports it.
class PictureDownload final : public IDownFile {
public:
    // Progress is reported through the message callback here, so the window target is ignored.
    void SetNotifyWnd(wnd::TargetId, uint32_t) override {}
    void SetMessageCallback(void* user, MessageCallback callback) override
    {
        // The queue and the test both use this object, and the lock keeps the callback and its
        // user pointer together as a pair.
        std::lock_guard guard(m_lock);
        m_user = user;
        m_callback = callback;
    }
    // Records the path and reports success without writing anything. The download then stays open
    // until the test calls Finish.
    int Start(const _tagGPSFile*, const std::wstring& localPath) override
    {
        std::lock_guard guard(m_lock);
        m_paths.push_back(localPath);
        return 1;
    }
    int Stop() override { return 0; }
    // Returns a copy made under the lock, so the test can look at it while the queue adds further
    // paths.
    std::vector<std::wstring> Paths()
    {
        std::lock_guard guard(m_lock);
        return m_paths;
    }
    // Completes the download started last, so at least one Start must have come before it. If the
    // picture can't be saved, the assertion leaves the method before the end is reported.
    void Finish()
    {
        // Paths takes the lock and gives it back before this method takes it below. std::mutex is
        // not recursive, so holding it across this call would block.
        const std::wstring path = Paths().back();
        // The path may name subfolders of the download folder that do not exist yet.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        wxImage picture(16, 12);
        picture.SetRGB(wxRect(0, 0, 16, 12), 200, 40, 30);
        ASSERT_TRUE(picture.SaveFile(wxString(path), wxBITMAP_TYPE_PNG));
        std::lock_guard guard(m_lock);
        // The thread is joined at once, so the callback has run when Finish returns. The lock is
        // held meanwhile, which means the callback must not call a method of this object that
        // locks.
        std::thread([callback = m_callback, user = m_user] { callback(download_state::kCompleted, 0, user); }).join();
    }

private:
    std::mutex m_lock;
    void* m_user = nullptr;
    MessageCallback m_callback = nullptr;
    std::vector<std::wstring> m_paths;
};

// Edition, layout type, download folder and download factory are shared by the whole program.
// SetUp changes them before the main window exists, and TearDown puts them back once it is gone,
// so that no test sees another's settings.
class EditionPictureFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_tree_env::StartSession(L"operator");
        // The list of image handlers belongs to wxWidgets and lasts longer than one test, so the
        // handler is added when it is missing and not again.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        CLayoutMgr& layout = *CStaticObject<CLayoutMgr>::GetInstance();
        m_savedLayout = {layout.GetCurLayoutType(), layout.GetCurLayoutSubType()};
        // Starting outside layout type 3 is what lets the first test find the picture frame
        // hidden.
        layout.SetCurLayoutType(0, 0);
        m_savedFolder = Store().ReadIniStr(INI_ID_DOWNPATH);
        // Downloads are sent to a temporary folder, so the test can recognise its own path and
        // leaves the real folder alone.
        Store().UpdateIniStr(INI_ID_DOWNPATH, platform::Utf8ToWide(m_folder.Path() + "/"));
        // Whatever the factory is asked for, it hands out the one object the fixture holds,
        // through which the test sees the requests and finishes them.
        snapshot_downloads::SetFactory([this](int) { return m_download; });
        // The version value has one bit for each edition, so edition 16 is 1 << 16, which is
        // 65536. It has to be set before the main window is made, because the preview makes its
        // picture frame along with itself.
        CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(1 << 16);
    }
    void TearDown() override
    {
        if (m_main)
            m_main->Destroy();
        // The frame's deletion is carried out by the event loop, and its windows should still find
        // the edition and the theme while they go.
        Pump(30);
        CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(0);
        // The factory has captured this fixture, so it must not stay registered after the test.
        snapshot_downloads::SetFactory({});
        Store().UpdateIniStr(INI_ID_DOWNPATH, m_savedFolder);
        SetActiveTheme(nullptr);
        CStaticObject<CLayoutMgr>::GetInstance()->SetCurLayoutType(m_savedLayout.first, m_savedLayout.second);
    }
    static CConfigPelquinINI& Store() { return *CStaticObject<CConfigPelquinINI>::GetInstance(); }

    // Uses EXPECT because the ASSERT macros return without a value, which a method with a result
    // can't do. The window is made large and shown, since the tests compare real positions inside
    // it.
    CMelbrantDlg* OpenMain()
    {
        m_main = new CMelbrantDlg(nullptr);
        EXPECT_TRUE(m_main->CreatePermanentChildren());
        m_main->SetSize(20, 20, 1000, 700);
        m_main->Show();
        EXPECT_TRUE(WaitUntil([&] { return m_main->IsShownOnScreen(); }, 5000));
        return m_main;
    }

    TempFolder m_folder{"edition-frame"};
    std::shared_ptr<PictureDownload> m_download = std::make_shared<PictureDownload>();
    CMelbrantDlg* m_main = nullptr;
    std::pair<int, int> m_savedLayout;
    std::wstring m_savedFolder;
};

TEST_F(EditionPictureFrameTest, ThePreviewsPictureFrameShowsInLayoutThreeAndShowsANewPicture)
{
    CDlgPanePreview* preview = OpenMain()->GetPanePreview();
    ASSERT_NE(preview, nullptr);
    auto* frame = dynamic_cast<CPVFrameWnd*>(preview->GetPictureFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetId(), 201);
    EXPECT_EQ(frame->GetTitleWnd()->GetTitleText(), CLanguage::GetInstance()->GetString(16125));
    // The edition's own object must know the same frame, not a second one.
    EXPECT_EQ(CVersionForUndefine::GetInstance()->GetPictureFrame(), frame);
    EXPECT_FALSE(frame->IsShown()) << "hidden outside layout type 3";

    // Layout type 3: the top fifth of the pane, the pages below it.
    CStaticObject<CLayoutMgr>::GetInstance()->SetCurLayoutType(3, 0);
    // Changing the layout type just stores it; the size event makes the preview lay itself out
    // again under the new type.
    preview->SendSizeEvent();
    ASSERT_TRUE(WaitUntil([&] { return frame->IsShown(); }, 3000));
    const wxSize client = preview->GetClientSize();
    // The division is a whole-number one: a pane 604 pixels high gives the frame 120, and the
    // pages begin at y = 120 with no gap.
    EXPECT_EQ(frame->GetRect(), wxRect(0, 0, client.x, client.y / 5));
    EXPECT_EQ(preview->GetTabCtrl()->GetRect().y, client.y / 5);

    // A new picture of a device: downloaded into the download folder and shown in the frame.
    _tagGPSFile picture{};
    // Copying at most one character less than the field holds keeps the final zero that the empty
    // initialiser put there.
    std::strncpy(picture.szFile, "/pictures/a.jpg", sizeof picture.szFile - 1);
    std::strncpy(picture.szDevIDNO, "100", sizeof picture.szDevIDNO - 1);
    picture.iYear = 2026;
    picture.iMonth = 12;
    picture.iDay = 14;
    preview->NotifyNewPicture(picture);
    // The request passes through the edition's queue, so its start is waited for. A count of
    // exactly 1 also shows that the notice was not queued twice.
    ASSERT_TRUE(WaitUntil([&] { return m_download->Paths().size() == 1; }, 5000));
    // A reverse search limited to position 0 returns 0 just when the path begins with the folder.
    EXPECT_EQ(m_download->Paths()[0].rfind(platform::Utf8ToWide(m_folder.Path()), 0), 0u);
    m_download->Finish();
    // The end was reported on another thread, and the frame takes the picture over while events
    // are pumped.
    EXPECT_TRUE(WaitUntil([&] { return frame->GetMode() == cellwnd::kModeSequence; }, 5000));

    // Back in another layout the frame goes.
    CStaticObject<CLayoutMgr>::GetInstance()->SetCurLayoutType(0, 0);
    preview->SendSizeEvent();
    EXPECT_TRUE(WaitUntil([&] { return !frame->IsShown(); }, 3000));
}

TEST_F(EditionPictureFrameTest, OtherEditionsHaveNoPictureFrame)
{
    // Replaces the edition chosen by SetUp. This works because the main window is not made until
    // the next line.
    CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(1 << 15);
    CDlgPanePreview* preview = OpenMain()->GetPanePreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetPictureFrame(), nullptr);
    // Looking for the control id as well rules out a frame that was made but not handed to the
    // preview.
    EXPECT_EQ(wxWindow::FindWindowById(201, preview), nullptr);
}

// Two vehicles online at the loopback media server.
class EditionLivePreviewTest : public media_test::MediaSimFixture {
protected:
    void SetUp() override
    {
        MediaSimFixture::SetUp();
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
        ASSERT_TRUE(test_fleet::LoadNumbered({{1, "V1"}, {2, "V2"}}, 1000));
        for (int vehicle : {1, 2})
            test_fleet::SetOnline(vehicle, true);
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(L"");
        CLayoutMgr& layout = *CStaticObject<CLayoutMgr>::GetInstance();
        m_savedLayout = {layout.GetCurLayoutType(), layout.GetCurLayoutSubType()};
        // A plain frame is enough here, because the test needs the preview and its cells but not
        // the main window around them.
        m_frame = new wxFrame(nullptr, wxID_ANY, "preview", wxPoint(20, 20), wxSize(800, 600));
        m_preview = new CDlgPanePreview(m_frame);
        m_frame->Show();
        ASSERT_TRUE(WaitUntil([&] { return m_preview->IsShownOnScreen(); }, 5000));
    }
    void TearDown() override
    {
        // Destroying the frame takes the preview and its live cells with it, which is pumped
        // through before the media server and the fleet go.
        m_frame->Destroy();
        Pump(30);
        CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(0);
        CStaticObject<CLayoutMgr>::GetInstance()->SetCurLayoutType(m_savedLayout.first, m_savedLayout.second);
        MediaSimFixture::TearDown();
        test_fleet::Clear();
    }
    // The vehicles the live cells of the current page show, by cell.
    std::vector<int> LiveVehicles() const
    {
        std::vector<int> vehicles;
        CDlgPaneView* page = m_preview->GetCurPaneView();
        for (int i = 0; i < 4; ++i) {
            // A cell that shows no live vehicle is listed as -1.
            int vehicle = -1;
            page->GetCell(i)->GetLiveChannel(&vehicle, nullptr, nullptr);
            vehicles.push_back(vehicle);
        }
        return vehicles;
    }

    wxFrame* m_frame = nullptr;
    CDlgPanePreview* m_preview = nullptr;
    std::pair<int, int> m_savedLayout;
};

// Every row starts from vehicle 1 in cell 0 and vehicle 2 in cell 1, then opens another channel of
// vehicle 1, which lands in cell 2. With edition 16 and layout 3 vehicle 2 is closed, giving {1,
// -1, 1, -1}. If either condition is missing it stays, giving {1, 2, 1, -1}.
TEST_F(EditionLivePreviewTest, InLayoutThreeAVehicleTakesItsPageFromTheOtherVehicles)
{
    const struct {
        int editionBit;
        int layout;
        std::vector<int> after; // the vehicle per cell once vehicle 1's channel 3 opened
    } table[] = {
        {16, 3, {1, -1, 1, -1}},
        {16, 0, {1, 2, 1, -1}},
        {15, 3, {1, 2, 1, -1}},
    };
    for (const auto& row : table) {
        // The preview stays the same through all the rows, so the edition has to be looked up when
        // a vehicle is opened, not when the preview is made.
        CStaticObject<CVersionsMgr>::GetInstance()->SetVersionValue(1 << row.editionBit);
        // The starting state is built in layout 0. In layout 3 with edition 16, opening vehicle 2
        // would already take the page from vehicle 1.
        CStaticObject<CLayoutMgr>::GetInstance()->SetCurLayoutType(0, 0);
        // Clears the cells filled by the row before, which would otherwise push the new channels
        // into other cells.
        m_preview->GetCurPaneView()->StopAllCells();
        ASSERT_EQ(m_preview->OpenInFreeCell(1, 0, 0, -1), 1);
        ASSERT_EQ(m_preview->OpenInFreeCell(2, 1, 0, -1), 1);
        ASSERT_EQ(LiveVehicles(), (std::vector<int>{1, 2, -1, -1}));
        CStaticObject<CLayoutMgr>::GetInstance()->SetCurLayoutType(row.layout, 0);
        // Channels count from 0 here, so 2 is the channel 3 named in the table.
        ASSERT_EQ(m_preview->OpenInFreeCell(1, 2, 0, -1), 1);
        EXPECT_EQ(LiveVehicles(), row.after) << "edition " << row.editionBit << ", layout " << row.layout;
    }
}

} // namespace edition_picture_frame_window_test
