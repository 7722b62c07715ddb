// The cells of the main window's view pane in the whole program after a
// real login to the loopback platform server, with no hook of the test's
// own: a stream the server refuses leaves an event row and the "Device
// offline" tip, a channel dragged from the device tree onto a second cell is
// refused while another cell shows it, and the decoder card's outputs go
// with cells that change places.
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "platform/code_page.h"
#include "tarvenor/app/main_window/popup_tip.h"
#include "tarvenor/app/work_area/dlg_main.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/panes/event_info.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/tests/window/app_flow_fixture.h"
#include "tarvenor/tests/window/cell_drags.h"
#include "tarvenor/video/cells/pv_frame_wnd.h"
#include "tarvenor/video/cells/pv_view_wnd.h"
#include "tarvenor/video/decoder_card/plugin_other.h"
#include "tarvenor/video/grid/dlg_pane_view.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"
#include "tarvenor/video/streams/video_data_recv.h"
#include "tools/platform-sim/directory_server.h"

#include <gtest/gtest.h>

#include <wx/stattext.h>
#include <wx/toplevel.h>

#include <string>
#include <utility>

namespace view_pane_cells_flow_test {

using window_test::Pump;
using window_test::WaitUntil;

CLayoutMgr& Layout() { return *CStaticObject<CLayoutMgr>::GetInstance(); }

class ViewPaneCellsFlowTest : public app_flow::AppFlowTest {
protected:
    ViewPaneCellsFlowTest()
    {
        m_fleetSize = 2;
        m_loginWaitMs = 60000;
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppFlowTest::SetUp());
        m_sim->Subs().SetPushInterval(0);
        m_savedLayout = {Layout().GetCurLayoutType(), Layout().GetCurLayoutSubType()};
        ASSERT_TRUE(LogIn());
        m_window = m_app->GetMainWindow();
        ASSERT_NE(m_window, nullptr);
        m_vehicle = COMMONMGRVEHI_FindVehicleFromDev(m_sim->GetFleet().Devices().front().c_str());
        ASSERT_NE(m_vehicle, 0);
        m_vehicleId = COMMONVEHICLE_GetDevInt(m_vehicle, VEHI_INT_ID);
        ASSERT_NE(m_window->GetPanePreview(), nullptr);
        m_page = m_window->GetPanePreview()->GetCurPaneView();
        ASSERT_NE(m_page, nullptr);
        // The video over the content area.
        Layout().SetCurLayoutType(0, 0);
        m_window->GetWorkArea()->RecalcLayout();
        ASSERT_TRUE(WaitUntil([&] { return m_page->IsShownOnScreen(); }, 10000));
    }

    void TearDown() override
    {
        if (m_window && m_page) {
            for (int i = 0; i < m_page->GetCellCountInPool(); ++i)
                m_page->GetCell(i)->CloseVideo();
            EXPECT_EQ(CVideoDataRecv::GetInstance()->GetStreamCount(), 0u) << "a cell left a stream open";
        }
        if (m_sim)
            m_sim->Directory().SetMediaAddressRefusal(0);
        Layout().SetCurLayoutType(m_savedLayout.first, m_savedLayout.second);
        AppFlowTest::TearDown();
    }

    // The vehicle's channel opened as the device tree's command opens it;
    // the index of the cell that shows it.
    int Open(int channel, int mainStreamFlag)
    {
        m_window->GetPanePreview()->OpenDeviceVideo(m_vehicleId, channel, mainStreamFlag);
        for (int i = 0; i < m_page->GetCellCountInPool(); ++i)
            if (m_page->GetCell(i)->IsShowing(m_vehicleId, channel, mainStreamFlag))
                return i;
        return -1;
    }

    std::wstring VehicleName() const { return COMMONVEHICLE_GetDevStr(m_vehicle, VEHI_STR_NAME); }

    bool HasEventRow(const std::wstring& text) const
    {
        CDlgPaneEvent* events = m_window->GetPaneEvent();
        for (size_t row = 0; events && row < events->GetEventCount(); ++row)
            if (events->GetEventAt(row)->text == text)
                return true;
        return false;
    }

    static bool HasPopupTip(const std::wstring& title, const std::wstring& text)
    {
        for (wxWindow* window : wxTopLevelWindows) {
            const auto* tip = dynamic_cast<CPopupTip*>(window);
            if (tip && tip->GetTitleItem()->GetLabel().ToStdWstring() == title &&
                tip->GetTextItem()->GetLabel().ToStdWstring() == text)
                return true;
        }
        return false;
    }

    // The device tree's item of the vehicle's channel, in view.
    HTREEITEM ChannelItem(int channel) const
    {
        CDGTreeCtrl* tree = m_window->GetPaneDev()->GetTree();
        HTREEITEM vehicle = CStaticObject<CDevCtrlMgr>::GetInstance()->FindVehicleItem(tree, m_vehicleId);
        if (!vehicle)
            return nullptr;
        tree->Expand(vehicle, TVE_EXPAND);
        for (HTREEITEM c = tree->GetChildItem(vehicle); c; c = tree->GetNextSiblingItem(c))
            if (static_cast<int>(tree->GetItemData(c)) == channel) {
                tree->EnsureVisible(c);
                Pump(30);
                return c;
            }
        return nullptr;
    }

    // Once the window stays where the last layout put it.
    static bool Settled(wxWindow* window)
    {
        wxRect last;
        return WaitUntil(
            [&] {
                const wxRect now = window->GetScreenRect();
                const bool settled = now == last && window->IsShownOnScreen();
                last = now;
                Pump(50);
                return settled;
            },
            5000);
    }

    // The decoder card's output of a cell of the page as its assignment list
    // shows it ("" for none).
    std::wstring CardOutputOf(int cell) const
    {
        CPluginOther* card = CPluginOther::GetInstance();
        const std::wstring key = std::to_wstring(m_page->GetPageNumber()) + L" - " + std::to_wstring(cell);
        for (int row = 0; row < card->GetAssignmentCount(); ++row)
            if (card->GetAssignmentText(row, 1) == key)
                return card->GetAssignmentText(row, 0);
        return L"";
    }

    std::pair<int, int> m_savedLayout;
    CMelbrantDlg* m_window = nullptr;
    CDlgPaneView* m_page = nullptr;
    long m_vehicle = 0;
    int m_vehicleId = 0;
};

TEST_F(ViewPaneCellsFlowTest, AStreamTheServerRefusesLeavesAnEventRowAndTheDeviceOfflineTip)
{
    m_sim->Directory().SetMediaAddressRefusal(45); // the channel's video is not on the device
    const int cell = Open(2, 0);
    ASSERT_GE(cell, 0);
    ASSERT_TRUE(WaitUntil([&] { return !m_page->GetCell(cell)->IsActive(); }, 20000)) << "the cell stayed open";
    const std::wstring row = VehicleName() + L"(" + COMMONVEHICLE_GetDevStr(m_vehicle, 3, 2) +
                             L"):The channel's video is not available on the device";
    EXPECT_TRUE(WaitUntil([&] { return HasEventRow(row); }, 5000)) << platform::WideToUtf8(row);
    EXPECT_TRUE(WaitUntil([&] { return HasPopupTip(L"Device offline", row); }, 5000));
    EXPECT_EQ(CVideoDataRecv::GetInstance()->GetStreamCount(), 0u);
}

TEST_F(ViewPaneCellsFlowTest, AChannelDraggedOntoASecondCellIsRefusedWhileAnotherCellShowsIt)
{
    Settings().WriteIniInt(INI_ID_DRAGMAINSTREAM, 0);
    const int shown = Open(1, 0);
    ASSERT_GE(shown, 0);
    const int target = shown == 0 ? 1 : 0;
    CPVFrameWnd* second = m_page->GetCell(target);
    ASSERT_FALSE(second->IsActive());
    ASSERT_TRUE(WaitUntil([&] { return second->IsShownOnScreen() && ChannelItem(1) != nullptr; }, 60000));
    ASSERT_TRUE(Settled(second));

    // The same channel: the number of the cell that shows it, nothing opens.
    m_messages.texts.clear();
    ASSERT_NO_FATAL_FAILURE(cell_drags::DragTreeItemOnto(m_window->GetPaneDev()->GetTree(), ChannelItem(1),
                                                         second->GetViewWnd()));
    ASSERT_TRUE(WaitUntil([&] { return !m_messages.texts.empty(); }, 10000)) << "nothing was told";
    EXPECT_EQ(m_messages.texts.back(),
              L"This channel is already open in window " + std::to_wstring(shown + 1) + L".");
    EXPECT_FALSE(second->IsActive());
    EXPECT_EQ(CVideoDataRecv::GetInstance()->GetStreamCount(), 1u);

    // Another channel by the same way opens there.
    ASSERT_NO_FATAL_FAILURE(cell_drags::DragTreeItemOnto(m_window->GetPaneDev()->GetTree(), ChannelItem(2),
                                                         second->GetViewWnd()));
    EXPECT_TRUE(WaitUntil([&] { return second->IsShowing(m_vehicleId, 2, 0); }, 10000));
}

TEST_F(ViewPaneCellsFlowTest, TheDecoderCardsOutputsGoWithCellsThatChangePlaces)
{
    const int first = Open(0, 0);
    const int second = Open(1, 0);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    // A cell takes an output when its decoder opens on the stream.
    ASSERT_TRUE(WaitUntil([&] { return !CardOutputOf(first).empty() && !CardOutputOf(second).empty(); }, 20000));
    const std::wstring firstOutput = CardOutputOf(first);
    const std::wstring secondOutput = CardOutputOf(second);
    ASSERT_NE(firstOutput, secondOutput);

    // The first cell dragged by its picture onto the second: they change places.
    CPVFrameWnd* moved = m_page->GetCell(first);
    ASSERT_TRUE(Settled(moved) && Settled(m_page->GetCell(second)));
    ASSERT_NO_FATAL_FAILURE(cell_drags::DragCellOnto(moved, m_page->GetCell(second)->VideoWindow()));
    ASSERT_TRUE(WaitUntil([&] { return m_page->GetCell(second) == moved; }, 5000)) << "the cells kept their places";
    EXPECT_EQ(CardOutputOf(second), firstOutput);
    EXPECT_EQ(CardOutputOf(first), secondOutput);

    // Closed in its new place, the moved cell gives back its own output.
    moved->CloseVideo();
    EXPECT_EQ(CardOutputOf(second), L"");
    EXPECT_EQ(CardOutputOf(first), secondOutput);
}

} // namespace view_pane_cells_flow_test
