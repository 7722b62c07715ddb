// The view grid page and the preview pane as real windows against the
// loopback platform server: the split buttons laying out 4, 9 and 16 cells
// on screen, the paging ring over a pool of 16, maximising by double click,
// swapping two cells by dragging one onto the other, the preview tab of a
// page with live and alarm cells, and screenshots of 4- and 16-cell grids
// with moving video.
#include "controls/dialogs/window_capture.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/skin/cx_button.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/user_privileges.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/tests/fleet_fixture.h"
#include "tarvenor/tests/vehicle_media_fixture.h"
#include "tarvenor/tests/window/cell_drags.h"
#include "tarvenor/video/cells/pv_frame_wnd.h"
#include "tarvenor/video/cells/pv_video_wnd.h"
#include "tarvenor/video/cells/pv_view_wnd.h"
#include "components/libvideodraw/video_draw_target.h"
#include "tarvenor/video/grid/dlg_pane_view.h"
#include "tarvenor/video/grid/toolbar_layout.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"
#include "tarvenor/video/streams/video_data_recv.h"
#include "testsupport/fleet_block.h"

#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <set>
#include <vector>

namespace pane_view_window_test {

using window_test::Pump;
using window_test::WaitUntil;
using namespace view_grid;

constexpr int kVehicle = 7; // "Truck 7", channels "CH1" to "CH4"

std::string Shot(const char* name)
{
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    return gallery_checks::ScreenshotFolder() + name;
}

class PaneViewWindowTest : public vehicle_media::OnlineVehicleFixture {
protected:
    PaneViewWindowTest() : OnlineVehicleFixture(kVehicle, "Truck 7") {}

    static void SetUpTestSuite() { fleet_test::EnsureEnvironment(); }

    void SetUp() override
    {
        OnlineVehicleFixture::SetUp();
        SetSetting(INI_ID_VIEW_WND_SHOW_BEST_VIEW_NUM, 4);
        SetSetting(INI_ID_CLIENT_LAYOUT_VIEWMODE, 2);
        SetSetting(INI_ID_CLIENT_LAYOUT_PANE_VIEW_MAX, 2);
        SetSetting(INI_ID_CLIENT_LAYOUT_CUR_SEL_TAB, 0);
        SetSetting(INI_ID_VIEWSIZE, 0);
        SetSetting(INI_ID_IS_SHOW_VIWE_TITLE, 1);
        SetSetting(INI_ID_DRAGMAINSTREAM, 0);
        SetSetting(INI_ID_VIDEO_COLSE, 0);
        SetSetting(INI_ID_SOUND_OPEN, 0);
        SetPrivileges({621, 622, 625});
        m_frame = new wxFrame(nullptr, wxID_ANY, "view grid", wxPoint(10, 10), wxSize(900, 700));
    }
    void TearDown() override
    {
        SetMsgTipResponder({});
        SetPopupMenuResponder({});
        CPVFrameWnd::SetDragRunner({});
        m_frame->Destroy();
        Pump(50);
        EXPECT_EQ(CVideoDataRecv::GetInstance()->GetStreamCount(), 0u) << "a cell left a stream open";
        OnlineVehicleFixture::TearDown();
    }

    // A page filling the frame's client area, on screen.
    CDlgPaneView* ShowPage()
    {
        auto* page = new CDlgPaneView(m_frame);
        page->SetSize(m_frame->GetClientSize());
        ShowFrame();
        return page;
    }
    void ShowFrame()
    {
        m_frame->Show();
        ASSERT_TRUE(WaitUntil([&] { return m_frame->IsShownOnScreen(); }, 5000));
        Pump(100);
    }

    static std::vector<int> ShownCells(const CDlgPaneView* page)
    {
        std::vector<int> shown;
        for (int i = 0; i < page->GetCellCountInPool(); ++i)
            if (page->GetCell(i)->IsShown())
                shown.push_back(i);
        return shown;
    }
    static void Click(CDlgPaneView* page, int buttonId)
    {
        CCxButton* button = page->GetButton(buttonId);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->IsShownOnScreen()) << buttonId;
        window_test::ClickAt(button);
    }

    wxFrame* m_frame = nullptr;
};

// The area below the toolbar: the client shrunk by one pixel, then one more
// on the left and the 25-pixel toolbar row on top.
// The name the model gives the vehicle's channel.
std::wstring ChannelName(int channel)
{
    return COMMONVEHICLE_GetDevStr(test_fleet::FindVehicle(kVehicle), 3, channel);
}

wxRect CellArea(const wxSize& client) { return wxRect(wxPoint(2, 26), wxPoint(client.x - 2, client.y - 2)); }

// Where the square grid of n x n puts slot (row, column), as the operator
// measures it: gap g at the page's outer edges, half gaps between cells.
wxRect GridSlot(const wxSize& client, int n, int row, int column, int g)
{
    const int l = 2, t = 26, r = client.x - 1, b = client.y - 1;
    const int w = (r - l) / n, hgt = (b - t) / n, h = g / 2;
    const int left = column == 0 ? l + g : l + w * column + h;
    const int top = row == 0 ? t + g : t + hgt * row + h;
    const int right = column == n - 1 ? l + w * (column + 1) - g : l + w * (column + 1) - h;
    const int bottom = row == n - 1 ? t + hgt * (row + 1) - g : t + hgt * (row + 1) - h;
    return wxRect(left, top, right - left, bottom - top);
}

TEST_F(PaneViewWindowTest, SplitButtonsLayTheCellsOutOnScreen)
{
    CDlgPaneView* page = ShowPage();
    const wxSize client = page->GetClientSize();
    const int gap = CStaticObject<CUIManager>::GetInstance()->GetVideoInterval();
    ASSERT_EQ(page->GetCellCountInPool(), 16);
    struct Case {
        int button, mode, side;
    };
    for (const Case& c : {Case{kButtonSplit9, 3, 3}, Case{kButtonSplit16, 4, 4}, Case{kButtonSplit4, 2, 2}}) {
        SCOPED_TRACE(c.side);
        Click(page, c.button);
        ASSERT_TRUE(WaitUntil([&] { return page->GetSplitMode() == c.mode; }, 3000));
        EXPECT_EQ(Settings()->ReadIniInt(INI_ID_CLIENT_LAYOUT_VIEWMODE), c.mode) << "the button writes setting 77";
        EXPECT_EQ(page->GetButton(c.button)->GetSelected(), 1);
        Pump(50);
        std::vector<int> expected;
        for (int i = 0; i < c.side * c.side; ++i)
            expected.push_back(i);
        EXPECT_EQ(ShownCells(page), expected);
        for (int i = 0; i < c.side * c.side; ++i) {
            const wxRect want = GridSlot(client, c.side, i / c.side, i % c.side, gap);
            const wxRect onScreen = page->GetCell(i)->GetScreenRect();
            EXPECT_EQ(onScreen, wxRect(page->ClientToScreen(want.GetPosition()), want.GetSize())) << "cell " << i;
        }
    }
    // Neighbours in the 2 x 2 grid meet without overlapping.
    EXPECT_LE(page->GetCell(0)->GetRect().GetRight(), page->GetCell(1)->GetRect().GetLeft());
    EXPECT_LE(page->GetCell(0)->GetRect().GetBottom(), page->GetCell(2)->GetRect().GetTop());
    EXPECT_TRUE(CellArea(client).Contains(page->GetCell(3)->GetRect()));
}

TEST_F(PaneViewWindowTest, PagingRunsOverThePoolAsARing)
{
    CDlgPaneView* page = ShowPage();
    Click(page, kButtonSplit9);
    ASSERT_TRUE(WaitUntil([&] { return page->GetSplitMode() == 3; }, 3000));
    EXPECT_EQ(ShownCells(page), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    Click(page, kButtonPageDown);
    ASSERT_TRUE(WaitUntil([&] { return page->GetPageStart() == 9; }, 3000));
    EXPECT_EQ(ShownCells(page), (std::vector<int>{0, 1, 9, 10, 11, 12, 13, 14, 15}));
    // Slot order wraps: cells 15, 0 and 1 make the last row.
    EXPECT_GT(page->GetCell(0)->GetRect().y, page->GetCell(9)->GetRect().y);
    EXPECT_EQ(page->GetCell(0)->GetRect().y, page->GetCell(15)->GetRect().y);
    EXPECT_LT(page->GetCell(15)->GetRect().x, page->GetCell(0)->GetRect().x);
    EXPECT_EQ(page->GetFocus(), 0) << "the focus cell is still on the page";
    Click(page, kButtonPageDown);
    ASSERT_TRUE(WaitUntil([&] { return page->GetPageStart() == 2; }, 3000));
    EXPECT_EQ(ShownCells(page), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(page->GetFocus(), 2) << "the focus follows onto the page";

    // "16" shows the whole pool: paging does nothing until a cell is maximised.
    Click(page, kButtonSplit16);
    ASSERT_TRUE(WaitUntil([&] { return page->GetSplitMode() == 4; }, 3000));
    Click(page, kButtonPageDown);
    EXPECT_EQ(page->GetPageStart(), 0);
    EXPECT_EQ(ShownCells(page).size(), 16u);
}

// Two presses in quick succession where the mouse is, as the display
// server reports a double click.
void DoubleClick()
{
    wxUIActionSimulator mouse;
    int downs = 0;
    auto count = [&](wxMouseEvent& event) {
        ++downs;
        event.Skip();
    };
    wxWindow* under = wxFindWindowAtPoint(wxGetMousePosition());
    ASSERT_NE(under, nullptr);
    under->Bind(wxEVT_LEFT_DOWN, count);
    mouse.MouseClick();
    ASSERT_TRUE(WaitUntil([&] { return downs == 1; }, 2000));
    under->Unbind(wxEVT_LEFT_DOWN, count);
    mouse.MouseClick();
    Pump(60);
}

TEST_F(PaneViewWindowTest, DoubleClickMaximisesTheCellAndRestoresTheGrid)
{
    CDlgPaneView* page = ShowPage();
    ASSERT_EQ(page->GetSplitMode(), 2);
    const wxRect firstSlot = page->GetCell(0)->GetRect();
    wxUIActionSimulator mouse;
    wxWindow* video = page->GetCell(3)->VideoWindow();
    mouse.MouseMove(video->ClientToScreen(wxPoint(video->GetClientSize().x / 2, video->GetClientSize().y / 2)));
    Pump(30);
    DoubleClick();
    ASSERT_TRUE(WaitUntil([&] { return page->IsMaximised(); }, 3000))
        << "video " << video->GetScreenRect().x << "," << video->GetScreenRect().y << " " << video->GetSize().x << "x"
        << video->GetSize().y << " shown " << video->IsShownOnScreen() << " under "
        << (wxFindWindowAtPoint(wxGetMousePosition()) ? wxFindWindowAtPoint(wxGetMousePosition())->GetClassInfo()->GetClassName() : L"none")
        << " focus " << page->GetFocus();
    Pump(50);
    EXPECT_EQ(page->GetFocus(), 3) << "the press focused the cell";
    EXPECT_EQ(ShownCells(page), std::vector<int>{3});
    const wxSize client = page->GetClientSize();
    EXPECT_EQ(page->GetCell(3)->GetRect(), wxRect(wxPoint(2, 26), wxPoint(client.x - 2, client.y - 3)));

    // Maximised, "down" moves the focus on and the page follows.
    Click(page, kButtonPageDown);
    ASSERT_TRUE(WaitUntil([&] { return page->GetFocus() == 4; }, 3000));
    EXPECT_EQ(ShownCells(page), std::vector<int>{4});

    video = page->GetCell(4)->VideoWindow();
    mouse.MouseMove(video->ClientToScreen(wxPoint(video->GetClientSize().x / 2, video->GetClientSize().y / 2)));
    Pump(30);
    DoubleClick();
    ASSERT_TRUE(WaitUntil([&] { return !page->IsMaximised(); }, 3000));
    Pump(50);
    EXPECT_EQ(ShownCells(page), (std::vector<int>{4, 5, 6, 7}));
    EXPECT_EQ(page->GetCell(4)->GetRect(), firstSlot) << "the page starts at cell 4";
}

// The cell whose window is on screen at the point.
CPVFrameWnd* CellAt(const wxPoint& screenPoint)
{
    for (wxWindow* at = wxFindWindowAtPoint(screenPoint); at; at = at->GetParent())
        if (auto* cell = dynamic_cast<CPVFrameWnd*>(at))
            return cell;
    return nullptr;
}

using cell_drags::DragCellOnto;

TEST_F(PaneViewWindowTest, DraggingACellOntoAnotherSwapsThem)
{
    CDlgPaneView* page = ShowPage();
    CPVFrameWnd* first = page->GetCell(0);
    CPVFrameWnd* third = page->GetCell(2);
    const wxRect firstPlace = first->GetRect();
    const wxRect thirdPlace = third->GetRect();
    const wxPoint firstMiddle = first->GetScreenRect().GetPosition() + firstPlace.GetSize() / 2;
    const wxPoint thirdMiddle = third->GetScreenRect().GetPosition() + thirdPlace.GetSize() / 2;
    ASSERT_EQ(first->OpenChannel(kVehicle, 0, 0), 1);
    ASSERT_EQ(third->OpenChannel(kVehicle, 1, 0), 1);
    ASSERT_TRUE(WaitUntil([&] { return first->VideoWindow()->GetRenderTarget()->HasPicture(); }, 20000));
    ASSERT_EQ(CellAt(thirdMiddle), third);

    DragCellOnto(first, third->VideoWindow());
    ASSERT_TRUE(WaitUntil([&] { return page->GetCell(2) == first; }, 5000)) << "the cells changed places";
    Pump(50);
    EXPECT_EQ(page->GetCell(0), third);
    EXPECT_EQ(first->GetIndex(), 2);
    EXPECT_EQ(third->GetIndex(), 0);
    EXPECT_EQ(first->GetRect(), thirdPlace);
    EXPECT_EQ(third->GetRect(), firstPlace);
    EXPECT_EQ(page->GetFocus(), 2) << "the focus goes to the target";
    EXPECT_TRUE(first->IsSelected());
    EXPECT_FALSE(third->IsSelected());
    // On screen the third place now shows channel 1's cell, the first place channel 2's.
    CPVFrameWnd* atThird = CellAt(thirdMiddle);
    CPVFrameWnd* atFirst = CellAt(firstMiddle);
    ASSERT_NE(atThird, nullptr);
    ASSERT_NE(atFirst, nullptr);
    EXPECT_TRUE(atThird->IsShowing(kVehicle, 0, 0));
    EXPECT_TRUE(atFirst->IsShowing(kVehicle, 1, 0));
    EXPECT_EQ(CVideoDataRecv::GetInstance()->GetStreamCount(), 2u) << "the streams went on with their cells";
    first->CloseVideo();
    third->CloseVideo();
}

// Colours of the cells' video windows on a screenshot of the page.
std::set<unsigned long> VideoColours(const wxImage& shot, CDlgPaneView* page, int cell)
{
    std::set<unsigned long> colours;
    wxWindow* video = page->GetCell(cell)->VideoWindow();
    const wxPoint origin = page->ScreenToClient(video->GetScreenPosition());
    const wxSize size = video->GetClientSize();
    for (int y = origin.y + 3; y < origin.y + size.y - 3; y += 5)
        for (int x = origin.x + 3; x < origin.x + size.x - 3; x += 5)
            if (x < shot.GetWidth() && y < shot.GetHeight())
                colours.insert((static_cast<unsigned long>(shot.GetRed(x, y)) << 16) |
                               (static_cast<unsigned long>(shot.GetGreen(x, y)) << 8) | shot.GetBlue(x, y));
    return colours;
}

// Whether the window, looked at again while its video plays, differs from the
// earlier picture (same size); looks until it does, for at most five seconds.
bool LaterPictureDiffers(wxWindow* window, const wxImage& earlier)
{
    const auto pixels = [](const wxImage& image) {
        return std::vector<unsigned char>(image.GetData(), image.GetData() + image.GetWidth() * image.GetHeight() * 3);
    };
    const std::vector<unsigned char> before = pixels(earlier);
    return WaitUntil(
        [&] {
            Pump(60);
            const wxImage now = CaptureWindowImage(window);
            return now.IsOk() && now.GetSize() == earlier.GetSize() && pixels(now) != before;
        },
        5000);
}

TEST_F(PaneViewWindowTest, PreviewPaneOpensTheVehicleAndItsTabCountsTheCells)
{
    auto* preview = new CDlgPanePreview(m_frame);
    preview->SetSize(m_frame->GetClientSize());
    ShowFrame();
    ASSERT_EQ(preview->GetPageCount(), 2);
    EXPECT_EQ(preview->GetTabText(0), "1");
    EXPECT_EQ(preview->GetTabText(1), "2");
    // The operator picks the second tab.
    wxAuiNotebook* tabs = preview->GetTabCtrl();
    wxAuiTabCtrl* strip = nullptr;
    for (wxWindow* child : tabs->GetChildren())
        if ((strip = dynamic_cast<wxAuiTabCtrl*>(child)))
            break;
    ASSERT_NE(strip, nullptr);
    wxWindow* hit = nullptr;
    wxPoint secondTab;
    for (int x = 2; x < strip->GetClientSize().x; x += 3) {
        wxWindow* at = nullptr;
        if (strip->TabHitTest(x, strip->GetClientSize().y / 2, &at) && at == preview->GetPaneView(1)) {
            hit = at;
            secondTab = wxPoint(x + 6, strip->GetClientSize().y / 2);
            break;
        }
    }
    ASSERT_EQ(hit, preview->GetPaneView(1));
    window_test::ClickAt(strip, secondTab);
    ASSERT_TRUE(WaitUntil([&] { return preview->GetCurPaneView() == preview->GetPaneView(1); }, 5000));
    EXPECT_EQ(Settings()->ReadIniInt(INI_ID_CLIENT_LAYOUT_CUR_SEL_TAB), 1);
    CDlgPaneView* page = preview->GetPaneView(1);

    // All channels of the vehicle: channel k in cell k.
    preview->OpenDeviceVideo(kVehicle, -1, 0);
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(page->GetCell(k)->IsShowing(kVehicle, k, 0)) << k;
    EXPECT_EQ(preview->GetTabText(1), "2(4)");
    EXPECT_EQ(preview->GetTabToolTip(1), "Live video:4");
    EXPECT_EQ(preview->GetTabColour(1), 0x00FF901Eu);
    EXPECT_EQ(preview->GetTabText(0), "1") << "the other page is untouched";

    // Channel 2 again: the cell's number, nothing opens.
    std::vector<std::wstring> notices;
    SetMsgTipResponder([&](const std::wstring& text, const std::wstring&, int) {
        notices.push_back(text);
        return 1;
    });
    preview->OpenDeviceVideo(kVehicle, 2, 0);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], L"This channel is already open in window 3.");

    // Alarm video of channel 1 marks its cell: one of the four is flagged.
    preview->OpenLinkageVideo(kVehicle, 1, 0, 0x01, 0, L"Overspeed 80 km/h");
    EXPECT_TRUE(page->GetCell(1)->IsAlarmCell());
    EXPECT_EQ(preview->GetTabText(1), "2(4)");
    EXPECT_EQ(preview->GetTabToolTip(1), "Live video:4(Alarm:1)");

    // Moving video: the 4-cell page shows pictures, and a later look at it differs.
    for (int k = 0; k < 4; ++k)
        ASSERT_TRUE(WaitUntil([&] { return page->GetCell(k)->VideoWindow()->GetRenderTarget()->HasPicture(); }, 20000));
    const std::string path = Shot("view_grid_4_live.png");
    ASSERT_TRUE(CaptureWindowPng(page, path));
    wxImage first;
    ASSERT_TRUE(first.LoadFile(wxString::FromUTF8(path)));
    EXPECT_GT(VideoColours(first, page, 0).size(), 20u) << "the cell shows a picture, not its background";
    EXPECT_TRUE(LaterPictureDiffers(page, first)) << "the video moves";

    // The same four channels in the 16-cell grid: live cells draw, idle cells keep their background.
    Click(page, kButtonSplit16);
    ASSERT_TRUE(WaitUntil([&] { return page->GetSplitMode() == 4; }, 3000));
    ASSERT_TRUE(CaptureWindowPng(page, Shot("view_grid_16_live.png")));
    wxImage grid(wxString::FromUTF8(Shot("view_grid_16_live.png")));
    ASSERT_TRUE(grid.IsOk());
    EXPECT_GT(VideoColours(grid, page, 3).size(), 20u);
    EXPECT_LE(VideoColours(grid, page, 9).size(), 3u) << "an idle cell shows its plain background";

    page->StopAllCells();
    EXPECT_EQ(preview->GetTabText(1), "2");
    EXPECT_EQ(preview->GetTabToolTip(1), "2");
}

TEST_F(PaneViewWindowTest, PicturesRecordFilesAndTitlesOfThePage)
{
    CDlgPaneView* page = ShowPage();
    // The vehicle's pictures in the free cell (the focus cell, idle).
    ASSERT_EQ(page->OpenPictureCell(kVehicle), 1);
    int index = -1;
    ASSERT_EQ(page->FindPictureCell(kVehicle, &index), 1);
    EXPECT_EQ(page->GetCell(index)->GetMode(), 3);
    EXPECT_EQ(page->FindPictureCell(kVehicle + 1, nullptr), 0);
    page->ClosePictureCell(kVehicle);
    EXPECT_EQ(page->GetCell(index)->GetMode(), -1);
    EXPECT_EQ(page->FindPictureCell(kVehicle, nullptr), 0);

    // A picture file in the first cell, which draws it.
    const std::string file = Shot("record_picture.jpg");
    wxImage picture(64, 48);
    picture.SetRGB(wxRect(0, 0, 64, 48), 200, 40, 40);
    ASSERT_TRUE(picture.SaveFile(wxString::FromUTF8(file), wxBITMAP_TYPE_JPEG));
    EXPECT_EQ(page->PlayRecordInFirstCell(wxString::FromUTF8(file).ToStdWstring()), 1);
    EXPECT_EQ(page->GetCell(0)->GetMode(), 4);
    EXPECT_EQ(page->GetFirstCellVideoWindow(), page->GetCell(0)->VideoWindow());
    page->GetCell(0)->CloseVideo();

    // Titles: a cell's own, and those of the cells showing a vehicle's channel.
    page->SetCellTitle(L"Rear door", 2);
    EXPECT_EQ(page->GetCell(2)->GetStateText(), L"Rear door");
    page->SetCellTitle(L"nowhere", page->GetCellCountInPool());
    page->OpenChannelInCell(kVehicle, 1, 5);
    ASSERT_TRUE(page->GetCell(5)->IsShowing(kVehicle, 1, 0));
    page->RefreshVehicleTitles(kVehicle, 1);
    EXPECT_EQ(page->GetCell(5)->GetStateText(), L"Truck 7 - " + ChannelName(1) + L" ");

    // A live channel opened in another cell is forgotten by the cell that
    // remembered it.
    page->GetCell(5)->CloseVideo();
    ASSERT_TRUE(page->GetCell(5)->HasVehicle());
    page->OpenChannelInCell(kVehicle, 1, 6);
    EXPECT_FALSE(page->GetCell(5)->HasVehicle());
    page->StopAllCells();
}

} // namespace pane_view_window_test
