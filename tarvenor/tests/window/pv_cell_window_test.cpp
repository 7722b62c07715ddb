// Video cells as real windows against the loopback platform server: the
// 4:3 boxing and the title strip measured on screenshots, a channel opened
// and shown, closed from the context menu, a channel dragged from a device
// tree onto a cell, and a refused stream that empties the cell with an
// event entry and a popup tip.
#include "controls/gallery/gallery_shots.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "controls/window/clipboard_formats.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/user_privileges.h"
#include "platform/code_page.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/tests/fleet_fixture.h"
#include "tarvenor/tests/vehicle_media_fixture.h"
#include "tarvenor/tests/window/cell_drags.h"
#include "tarvenor/video/cells/pv_frame_wnd.h"
#include "tarvenor/video/cells/pv_real_play.h"
#include "tarvenor/video/cells/pv_title_wnd.h"
#include "tarvenor/video/cells/pv_video_wnd.h"
#include "tarvenor/video/cells/pv_view_wnd.h"
#include "components/libvideodraw/video_draw_target.h"
#include "tarvenor/video/streams/pv_data_recv.h"
#include "tarvenor/video/streams/video_data_recv.h"
#include "testsupport/fleet_block.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

namespace pv_cell_window_test {

using window_test::Pump;
using window_test::WaitUntil;

constexpr int kVehicle = 7; // "Truck 7", channels "CH1" to "CH4"

// The name is appended to the folder string as it stands, so that string has to bring its own
// trailing separator. Creating the directories again on a later call does no harm.
std::string CellShot(const char* name)
{
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    return gallery_checks::ScreenshotFolder() + name;
}

// The page a test's cells live in: it finds channels in its cells and keeps
// what the cells told it.
class TestCellHost : public IPVCellHost {
public:
    // Borrowed pointers in index order; the windows are children of the fixture's frame, which
    // destroys them.
    std::vector<CPVFrameWnd*> cells;
    // Stays -1 until a cell asks for the focus, so a test can tell "nothing selected" from cell 0.
    int focus = -1;
    struct Event {
        int kind, flag;
        std::wstring text;
    };
    std::vector<Event> events;
    // Pairs of text first, title second, in the order the cells raised them.
    std::vector<std::pair<std::wstring, std::wstring>> tips;

    int GetSelectedIndex() const override { return focus; }
    // Goes over all cells rather than just the new one, so the previously selected cell loses its
    // mark in the same pass. An index that matches no cell deselects them all.
    void SetFocusCell(int index) override
    {
        focus = index;
        for (CPVFrameWnd* cell : cells)
            cell->SetSelected(cell->GetIndex() == index);
    }
    // The result is one-based so that 0 can mean "not open anywhere": a hit in the cell with index
    // 1 gives 2, the window number a user reads. exceptIndex leaves one cell out of the search.
    int FindOpenChannel(int vehicleId, int channel, int flag, int exceptIndex) override
    {
        for (CPVFrameWnd* cell : cells)
            if (cell->GetIndex() != exceptIndex && cell->IsShowing(vehicleId, channel, flag))
                return cell->GetIndex() + 1;
        return 0;
    }
    void AddEvent(int kind, int flag, const std::wstring& text) override { events.push_back({kind, flag, text}); }
    void ShowPopupTip(const std::wstring& text, const std::wstring& title) override { tips.emplace_back(text, title); }
    // What the program does with captures, recordings and device commands
    // is the view page's (view_page_wiring_window_test).
    bool IsMoveCellsEnabled() const override { return false; }
    // The calls below do nothing on purpose; a test that needs to see one of them has to record it
    // first, as AddEvent and ShowPopupTip do.
    void MoveCell(int, bool) override {}
    void SaveCellCapture(int, int, const std::wstring&) override {}
    void RemoteSnapshot(int, int) override {}
    void StartRecord(int, int, int) override {}
    void StopRecord(int, int, int) override {}
    void ShowDeviceControl(int) override {}
    void SendDeviceFlip(int, int, int) override {}
    const wxBitmap* GetEmptyCellPicture() const override { return nullptr; }
    std::optional<unsigned int> RecordingSeconds(int, int) const override { return std::nullopt; }
};

// Two real cells in one frame, both reporting to the same m_host, on top of the base fixture's
// online vehicle. Tests drive the cells and then read m_host, the stream receiver or a screenshot.
// Since the video threads and the window system answer later, results are waited for with
// WaitUntil instead of being read straight after a call.
class PVCellWindowTest : public vehicle_media::OnlineVehicleFixture {
protected:
    PVCellWindowTest() : OnlineVehicleFixture(kVehicle, "Truck 7") {}

    static void SetUpTestSuite() { fleet_test::EnsureEnvironment(); }

    void SetUp() override
    {
        OnlineVehicleFixture::SetUp();
        // The settings are written before the cells exist, so their first layout already uses
        // them. They are written for each test because a test may change them: the boxing test
        // ends with the titles switched off.
        SetSetting(INI_ID_VIEWSIZE, 0);
        SetSetting(INI_ID_IS_SHOW_VIWE_TITLE, 1);
        SetSetting(INI_ID_DRAGMAINSTREAM, 0);
        SetSetting(INI_ID_VIDEO_COLSE, 0);
        m_frame = new wxFrame(nullptr, wxID_ANY, "cells", wxPoint(20, 20), wxSize(1420, 360));
        for (int i = 0; i < 2; ++i) {
            auto* cell = new CPVFrameWnd(m_frame, &m_host, i);
            // Cell 0 covers x 0 to 807 and cell 1 x 830 to 1389, so they do not overlap and both
            // fit the 1420 wide frame. The pixel numbers in the tests are derived from these
            // sizes, so a change here moves them too.
            cell->SetSize(i * 830, 0, i == 0 ? 808 : 560, 327);
            m_host.cells.push_back(cell);
        }
        m_frame->Show();
        // Screenshots and simulated mouse input need a window that is really on screen. A failure
        // here skips the test body, but TearDown still runs.
        ASSERT_TRUE(WaitUntil([&] { return m_frame->IsShownOnScreen(); }, 5000));
        Pump(100);
    }
    void TearDown() override
    {
        // The responders hold references to locals of the test body, which are gone by now, so
        // they are removed before closing a cell could call them.
        SetMsgTipResponder({});
        SetPopupMenuResponder({});
        for (CPVFrameWnd* cell : m_host.cells)
            cell->CloseVideo();
        // Destroying a top-level window is only queued by wxWidgets; the pump that follows lets
        // the deletion happen before the streams are counted.
        m_frame->Destroy();
        Pump(50);
        EXPECT_EQ(CVideoDataRecv::GetInstance()->GetStreamCount(), 0u) << "a cell left a stream open";
        // Takes back the refusal set by the refused-stream test, before the base fixture is torn
        // down.
        Dir().SetMediaAddressRefusal(0);
        OnlineVehicleFixture::TearDown();
    }

    // Takes the zero-based cell index, 0 or 1; the range is not checked.
    CPVFrameWnd* Cell(int i) { return m_host.cells[static_cast<size_t>(i)]; }

    TestCellHost m_host;
    wxFrame* m_frame = nullptr;
};

// The name the model gives the vehicle's channel.
std::wstring ChannelName(int channel)
{
    // Expected titles and event texts are built from this, so they follow the model instead of
    // repeating its names. The channel is zero-based.
    return COMMONVEHICLE_GetDevStr(test_fleet::FindVehicle(kVehicle), 3, channel);
}

// Colour of a screenshot's pixel.
wxColour PixelAt(const wxImage& image, int x, int y)
{
    // The point must lie inside the image, in the image's own pixels.
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST_F(PVCellWindowTest, FourToThreeIsPillarBoxedAndTheTitleStripFollowsTheSetting)
{
    // A wide cell: 808 x 327 leaves a view of 808 x 304, a usable 800 x 300
    // and a 4:3 picture of 400 x 300 from x 204.
    CPVFrameWnd* cell = Cell(0);
    // The width follows from the height: 300 * 4 / 3 = 400, and centring it in the 808 wide view
    // gives (808 - 400) / 2 = 204. The position checked below is relative to the view, so the
    // title strip does not appear in y.
    cell->SetAspect(1);
    Pump(100);
    CPVVideoWnd* video = cell->VideoWindow();
    EXPECT_EQ(video->GetPosition(), wxPoint(204, 0));
    EXPECT_EQ(video->GetSize(), wxSize(400, 300));

    const std::string path = CellShot("cell_4x3_boxing.png");
    ASSERT_TRUE(CaptureWindowPng(cell, path));
    wxImage shot;
    ASSERT_TRUE(shot.LoadFile(wxString::FromUTF8(path)));
    // The columns used below are cell pixels, which only works if the shot is exactly as wide as
    // the cell.
    ASSERT_EQ(shot.GetWidth(), 808);
    // Along the middle row of the view: the bar's colour, then the empty
    // picture from x 204 to 603, then the bar again.
    const int row = 23 + 150;
    // The row is the 23 pixel title strip (327 - 304) plus half of the 300 pixel picture. On it, x
    // 100 lies in the left bar (0 to 203) and x 400 inside the picture.
    const wxColour bar = PixelAt(shot, 100, row);
    const wxColour picture = PixelAt(shot, 400, row);
    ASSERT_NE(bar, picture) << "the bars and the picture must differ to be measured";
    // Keeps the outermost columns that have the picture's colour; both stay -1 if none matches.
    // With a start at 204 and a width of 400 the last one is 204 + 400 - 1 = 603.
    int first = -1;
    int last = -1;
    for (int x = 0; x < shot.GetWidth(); ++x)
        if (PixelAt(shot, x, row) == picture) {
            first = first < 0 ? x : first;
            last = x;
        }
    EXPECT_EQ(first, 204);
    EXPECT_EQ(last, 603);

    // Titles off: a strip of 6 pixels, the view from 6, and no title text drawn.
    cell->SetTitleText(L"Truck 7 - CH1");
    SetSetting(INI_ID_IS_SHOW_VIWE_TITLE, 0);
    // Relayout comes after the setting so that the new layout can pick it up. The strip goes from
    // 23 to 6 pixels and the view gains the difference, from 304 to 321.
    cell->Relayout();
    Pump(50);
    EXPECT_EQ(cell->GetTitleWnd()->GetSize().y, 6);
    EXPECT_EQ(cell->GetViewWnd()->GetPosition().y, 6);
    EXPECT_EQ(cell->GetViewWnd()->GetSize().y, 327 - 6);
}

TEST_F(PVCellWindowTest, AChannelOpensShowsVideoAndClosesFromTheMenu)
{
    CPVFrameWnd* cell = Cell(0);
    // The last argument is the cell's stream flag; flag 0 turns up in the receiver as stream 1,
    // which the IsOpen check below asks for.
    ASSERT_EQ(cell->OpenChannel(kVehicle, 0, 0), 1);
    EXPECT_TRUE(cell->IsLive());
    EXPECT_EQ(CVideoDataRecv::GetInstance()->IsOpen(kVehicle, 0, 1), 1) << "the sub stream";
    EXPECT_FALSE(cell->VideoWindow()->IsPlayButtonShown());
    const std::wstring title = L"Truck 7 - " + ChannelName(0);
    ASSERT_TRUE(WaitUntil([&] { return cell->GetTitleWnd()->GetTitleText() == title; }, 10000))
        << platform::WideToUtf8(cell->GetTitleWnd()->GetTitleText()) << " view:" << platform::WideToUtf8(cell->VideoWindow()->GetViewText());

    // Pictures arrive in the video window: its screenshot is no flat colour.
    ASSERT_TRUE(WaitUntil([&] { return cell->VideoWindow()->GetRenderTarget()->HasPicture(); }, 20000));
    const std::string path = CellShot("cell_live_video.png");
    ASSERT_TRUE(CaptureWindowPng(cell, path));
    wxImage shot;
    ASSERT_TRUE(shot.LoadFile(wxString::FromUTF8(path)));
    // This rectangle is relative to the view, while the shot starts at the top of the cell, so the
    // loop adds the 23 pixels of the title strip to y.
    const wxRect area = cell->VideoWindow()->GetRect();
    std::set<unsigned long> colours;
    // Samples every seventh pixel, staying 4 pixels away from the edges so that a border cannot
    // add colours. The set drops repeats, so a flat background would give a single entry.
    for (int y = area.y + 23 + 4; y < area.GetBottom() + 23 - 4; y += 7)
        for (int x = area.x + 4; x < area.GetRight() - 4; x += 7)
            colours.insert(static_cast<unsigned long>(PixelAt(shot, x, y).GetRGB()));
    EXPECT_GT(colours.size(), 20u) << "the video window shows a picture, not its background";

    // Right click on the picture, "Close video" from the menu.
    std::vector<PopupMenuItem> offered;
    // Stands in for the user's choice: it keeps the items the cell offered and answers with the
    // command that closes the video. Both it and the list must be in place before the click.
    SetPopupMenuResponder([&](const std::vector<PopupMenuItem>& items) {
        offered = items;
        return 32818;
    });
    wxUIActionSimulator mouse;
    // The simulator works in screen coordinates. The short pump lets the move be handled before
    // the button goes down.
    mouse.MouseMove(cell->VideoWindow()->ClientToScreen(wxPoint(200, 150)));
    Pump(30);
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(WaitUntil([&] { return !cell->IsActive(); }, 10000));
    // Has to be fatal, because front() on an empty vector is undefined.
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.front().command, 32818) << "a live cell's menu starts with closing it";
    EXPECT_EQ(m_host.focus, 0) << "the right click selected the cell";
    EXPECT_EQ(CVideoDataRecv::GetInstance()->GetStreamCount(), 0u);
    // The start values differ from the expected 7 and 0, so the checks prove that GetChannel fills
    // them in even though it returns 0 for an empty cell.
    int vehicleId = 0, channel = -1;
    EXPECT_EQ(cell->GetChannel(&vehicleId, &channel, nullptr), 0) << "empty: the remembered channel";
    EXPECT_EQ(vehicleId, kVehicle);
    EXPECT_EQ(channel, 0);

    // An empty cell with a text shows the play button; a click on it opens
    // the remembered channel again (privilege 621).
    SetPrivileges({621});
    cell->SetInfoText(L"Click to play");
    ASSERT_TRUE(cell->VideoWindow()->IsPlayButtonShown());
    wxWindow* play = cell->VideoWindow()->GetPlayButton();
    EXPECT_EQ(play->GetSize(), wxSize(64, 64));
    // The numbers come to x (800 - 64) / 2 = 368 and y (300 - 64) / 2 = 118.
    EXPECT_EQ(play->GetPosition(), wxPoint((800 - 64) / 2, (300 - 64) / 2)) << "centred in the 800 x 300 picture";
    ASSERT_TRUE(CaptureWindowPng(cell, CellShot("cell_empty_play_button.png")));
    window_test::ClickAt(play);
    ASSERT_TRUE(WaitUntil([&] { return cell->IsLive(); }, 10000));
    EXPECT_FALSE(cell->VideoWindow()->IsPlayButtonShown());
    EXPECT_EQ(CVideoDataRecv::GetInstance()->IsOpen(kVehicle, 0, 1), 1);
}

// A device tree that drags channel 1 of the vehicle ("V_DEV_CHN_DRAG").
class ChannelTree : public wnd::CMessageWindowT<wxPanel> {
public:
    static constexpr uint32_t kDragMessage = 0x7F11;
    explicit ChannelTree(wxWindow* parent) : CMessageWindowT<wxPanel>(parent, wxID_ANY)
    {
        tree = new CDGTreeCtrl(this, wxID_ANY, wxPoint(0, 0), wxSize(200, 120));
        item = tree->InsertItem("CH2");
        tree->SetDragMessage(kDragMessage);
        // The tree asks its parent for the drag data through this message, with a pointer to the
        // request in the LPARAM. The payload is two 32-bit integers, vehicle id then channel, 8
        // bytes in all, and the order matters to the receiving cell. The new[] buffer is handed
        // over with the request and not freed here.
        OnMessage(kDragMessage, [](WPARAM, LPARAM l, wnd::MessagePayload&) {
            auto* request = reinterpret_cast<CDGTreeCtrl::DragRequest*>(l);
            const int32_t channel[2] = {kVehicle, 1};
            request->data = new uint8_t[sizeof channel];
            std::memcpy(request->data, channel, sizeof channel);
            request->size = sizeof channel;
            // The format is identified by its registered name, so the text must be the same one
            // the cell accepts.
            request->format = static_cast<int32_t>(RegisterClipboardFormat("V_DEV_CHN_DRAG"));
            return LRESULT(0);
        });
    }
    CDGTreeCtrl* tree = nullptr;
    HTREEITEM item = nullptr;
};

using cell_drags::DragTreeItemOnto;

TEST_F(PVCellWindowTest, AChannelDraggedOntoACellOpensItThereOnly)
{
    // The frame starts at y 420, below the cells' frame that ends at 20 + 360 = 380, so it does
    // not cover the cells the drag has to reach.
    auto* trees = new wxFrame(nullptr, wxID_ANY, "tree", wxPoint(20, 420), wxSize(240, 160));
    auto* source = new ChannelTree(trees);
    source->SetSize(trees->GetClientSize());
    trees->Show();
    ASSERT_TRUE(WaitUntil([&] { return trees->IsShownOnScreen(); }, 5000));
    Pump(100);
    std::vector<std::wstring> notices;
    // Installed before the first drag, so that an unexpected message is recorded as well; the
    // first wait prints how many there were if the cell does not go live.
    SetMsgTipResponder([&](const std::wstring& text, const std::wstring&, int) {
        notices.push_back(text);
        return 1;
    });

    DragTreeItemOnto(source->tree, source->item, Cell(1)->GetViewWnd());
    ASSERT_TRUE(WaitUntil([&] { return Cell(1)->IsLive(); }, 10000))
        << "focus " << m_host.focus << " notices " << notices.size() << " online "
        << platform::WideToUtf8(VideoDeviceOfflineText(COMMONMGRVEHI_FindDvsDeviceByID(kVehicle)));
    EXPECT_TRUE(Cell(1)->IsShowing(kVehicle, 1, 0)) << "the stream of setting 17 (sub)";
    EXPECT_EQ(m_host.focus, 1) << "the drop selected the cell";
    EXPECT_FALSE(Cell(0)->IsActive());

    // The same channel onto the other cell: the first cell's number, nothing opens.
    DragTreeItemOnto(source->tree, source->item, Cell(0)->GetViewWnd());
    // The notice is the only sign that the second drop was handled, so it is waited for before
    // checking that nothing opened. Its number is the one-based result of FindOpenChannel: index 1
    // gives window 2.
    ASSERT_TRUE(WaitUntil([&] { return !notices.empty(); }, 10000));
    EXPECT_EQ(notices.front(), L"This channel is already open in window 2.");
    EXPECT_FALSE(Cell(0)->IsActive());
    EXPECT_EQ(CVideoDataRecv::GetInstance()->GetStreamCount(), 1u);
    // This frame is unknown to the fixture, so the test destroys it itself; TearDown's pump
    // completes the deletion.
    trees->Destroy();
}

TEST_F(PVCellWindowTest, ARefusedStreamEmptiesTheCellWithAnEventAndATip)
{
    Dir().SetMediaAddressRefusal(45); // the refusal the stream reports as -17
    CPVFrameWnd* cell = Cell(0);
    // Opening still reports success, because the refusal only arrives once the stream has asked
    // for its address. The cell is therefore active first and empties later, which the wait
    // covers.
    ASSERT_EQ(cell->OpenChannel(kVehicle, 2, 0), 1);
    ASSERT_TRUE(WaitUntil([&] { return !cell->IsActive(); }, 20000));
    // The size checks are fatal since the entries are indexed right after, and they also prove
    // that one refusal is reported once.
    ASSERT_EQ(m_host.events.size(), 1u);
    EXPECT_EQ(m_host.events[0].kind, 104);
    EXPECT_EQ(m_host.events[0].flag, 1);
    EXPECT_EQ(m_host.events[0].text, L"Truck 7(" + ChannelName(2) + L"):The channel's video is not available on the device");
    ASSERT_EQ(m_host.tips.size(), 1u);
    EXPECT_EQ(m_host.tips[0].first, m_host.events[0].text);
    EXPECT_EQ(m_host.tips[0].second, L"Device offline");
    EXPECT_EQ(CVideoDataRecv::GetInstance()->GetStreamCount(), 0u);
    // -17 also forgets the channel.
    int vehicleId = -1, channel = -1;
    // Unlike closing from the menu, which leaves vehicle 7 remembered, this must write 0 over the
    // -1 set above.
    cell->GetChannel(&vehicleId, &channel, nullptr);
    EXPECT_EQ(vehicleId, 0);
    ASSERT_TRUE(CaptureWindowPng(cell, CellShot("cell_refused_empty.png")));
}

} // namespace pv_cell_window_test
