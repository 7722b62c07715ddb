// The real-time list data on the list engine as a real window: 20,000
// owner-data rows, sorting by real clicks on the header, rows painted in
// their status colours, and a screenshot.
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "tarvenor/fleet/realtime_list/real_list_batches.h"
#include "tarvenor/fleet/realtime_list/real_list_layout.h"
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"
#include "tarvenor/tests/fleet_fixture.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <numeric>

namespace {

using namespace fleet_test;
using window_test::Pump;

// Row names run from V10001 for the first vehicle to V30000 for the last, which is what the sort
// checks rely on.
constexpr int kVehicles = 20000;

void Push(const _GPSVehicleState& record)
{
    // One record feeds both the device's and the vehicle's running state, so the two agree when
    // the list reads them.
    COMMONMGRDEV_UpdateVehiRunningByIDNO(&record);
    COMMONMGRVEHI_UpdateVehiRunningByDevIDNO(&record, &record.Gps);
}

// Whether some pixel of the rectangle is text ink of the colour: glyphs are
// smoothed over a light row, so a pixel counts when it lies on the blend
// from the background to the colour, at least half way.
bool HasInk(const wxImage& image, const wxRect& rect, COLORREF color)
{
    // Row backgrounds are treated as white, 255 in each channel, and text as a mix of white and
    // the wanted colour.
    const int want[3] = {int(ColorRefRed(color)), int(ColorRefGreen(color)), int(ColorRefBlue(color))};
    for (int y = rect.y; y < rect.GetBottom(); ++y)
        for (int x = rect.x; x < rect.GetRight(); ++x) {
            const int got[3] = {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
            // Picks the channel in which the colour is furthest from white, where the mix can be
            // measured best. For red (255, 0, 0) that is green: a pixel (255, 100, 100) gives
            // alpha 155 / 255 = 0.61. The max avoids dividing by zero when the wanted colour is
            // white.
            int k = 0;
            for (int c = 1; c < 3; ++c)
                if (255 - want[c] > 255 - want[k])
                    k = c;
            const double alpha = (255.0 - got[k]) / std::max(1, 255 - want[k]);
            if (alpha < 0.5 || alpha > 1.1)
                continue;
            // The other channels must agree with the same alpha, within 40 to allow for a tinted
            // row. A black pixel has alpha 1 for red but a red value of 0 where 255 is expected,
            // so it is turned down.
            bool fits = true;
            for (int c = 0; c < 3; ++c)
                if (std::abs(got[c] - (255 - alpha * (255 - want[c]))) > 40)
                    fits = false;
            if (fits)
                return true;
        }
    return false;
}

class RealListWindowTest : public FleetTest {
protected:
    RealListWindowTest() : FleetTest(kVehicles) {}

    void SetUp() override
    {
        FleetTest::SetUp();
        // The first vehicles in distinct states, for the colours.
        Push(Running(DeviceOf(0), 114000000, 22500000, kValid, 300, 90));
        // Same speed as the first vehicle but without its heading of 90, which decides their order
        // in the speed sort. It is set offline after the push, so the push cannot have the last
        // word on that state.
        Push(Running(DeviceOf(1), 114010000, 22510000, kValid, 300));
        COMMONVEHICLE_SetOnline(Vehicle(1), 0);
        Push(Running(DeviceOf(2), 114020000, 22520000, kValid | kOverspeed, 1200));
        // No position and no valid flag, for the Valid_Fail row. Vehicles from index 5 on get no
        // record at all, which is why V10006 leads the ascending speed sort.
        Push(Running(DeviceOf(3), 0, 0, 0));
        _GPSVehicleState parked = Running(DeviceOf(4), 114040000, 22540000, kValid | kParked);
        parked.Gps.nStateDuration = 600;
        Push(parked);

        // Vehicle ids start at 1 whereas DeviceOf counts from 0, so id 1 is the vehicle of
        // DeviceOf(0).
        std::vector<int> ids(kVehicles);
        std::iota(ids.begin(), ids.end(), 1);
        ASSERT_EQ(fleet::AddRealRows(list, ids.data(), kVehicles), kVehicles);

        frame = new wxFrame(nullptr, wxID_ANY, "real-time list", wxPoint(40, 40), wxSize(1000, 420));
        // With LVS_OWNERDATA the control stores no texts and asks the source set below for a cell
        // when it needs one. It therefore has to be told the row count explicitly.
        ctrl = new CXListCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(980, 380), LVS_REPORT | LVS_OWNERDATA);
        list.InitListColumns(*ctrl);
        ctrl->SetOwnerDataSource([this](int item, int column) {
            // Zeroed so that a cell for which nothing is written reads as empty text.
            wchar_t text[256] = {};
            CRealVehiData::CellRequest request;
            request.item = item;
            request.subItem = column;
            request.text = text;
            request.textMax = 256;
            list.GetCellText(request);
            return wxString(text);
        });
        ctrl->SetItemCount(list.GetRowCount());
        frame->Show();
        frame->Raise();
        Pump(100);
    }
    void TearDown() override
    {
        // The control calls back into list and the fleet data, so the window goes first, before
        // the base fixture takes the fleet down.
        frame->Destroy();
        Pump(20);
        FleetTest::TearDown();
    }

    void ClickHeader(int column)
    {
        // The rectangle is in header coordinates and the mouse needs screen ones. The click lands
        // in the column's middle, away from the dividers that resize columns. A failed assertion
        // leaves only this helper, not the calling test.
        wxRect rect;
        ASSERT_TRUE(ctrl->GetHeaderCtrl()->GetItemRect(column, rect));
        const wxPoint at = ctrl->GetHeaderCtrl()->ClientToScreen(rect.GetPosition() +
                                                                 wxPoint(rect.width / 2, rect.height / 2));
        wxUIActionSimulator mouse;
        mouse.MouseMove(at);
        Pump(30);
        mouse.MouseClick();
        Pump(60);
    }
    wxImage PaintRows() const
    {
        const wxSize size = ctrl->GetClientSize();
        wxBitmap bitmap(size.x, size.y);
        {
            // The inner scope ends the DC before the conversion, since a bitmap should not be read
            // while it is still selected into one.
            wxMemoryDC dc(bitmap);
            ctrl->PaintTo(dc);
        }
        return bitmap.ConvertToImage();
    }

    CRealVehiData list;
    wxFrame* frame = nullptr;
    CXListCtrl* ctrl = nullptr;
};

TEST_F(RealListWindowTest, HeaderClicksSortTwentyThousandRowsAndRowsTakeTheirStatusColours)
{
    ASSERT_EQ(ctrl->GetItemCount(), kVehicles);
    EXPECT_EQ(ctrl->GetColumnCount(), CRealVehiData::kColumnCount);
    EXPECT_EQ(ctrl->GetItemText(0, 0), "V10001");

    // The first click sorts descending, and another click on the same column turns the direction
    // round. A click on a different column keeps the direction, as the speed sort shows.
    ClickHeader(0);
    EXPECT_EQ(list.GetSortColumn(), 0);
    EXPECT_EQ(list.IsSortAscending(), 0);
    EXPECT_EQ(ctrl->GetItemText(0, 0), "V30000");
    EXPECT_EQ(ctrl->GetItemText(kVehicles - 1, 0), "V10001");
    ClickHeader(0);
    EXPECT_EQ(list.IsSortAscending(), 1);
    EXPECT_EQ(ctrl->GetItemText(0, 0), "V10001");
    EXPECT_EQ(ctrl->GetItemText(kVehicles - 1, 0), "V30000");

    // By speed, keeping the direction: the vehicles without a valid time
    // first (their keys are the names alone), then fastest first.
    ClickHeader(CRealVehiData::kColumnSpeed);
    EXPECT_EQ(list.GetSortColumn(), CRealVehiData::kColumnSpeed);
    EXPECT_EQ(ctrl->GetItemText(0, 0), "V10006");
    ClickHeader(CRealVehiData::kColumnSpeed);
    EXPECT_EQ(ctrl->GetItemText(0, 0), "V10003");
    EXPECT_EQ(ctrl->GetItemText(1, 0), "V10001") << "same speed, larger heading";
    EXPECT_EQ(ctrl->GetItemText(2, 0), "V10002");
    // Changing back from speed keeps descending order, so a second click is needed. It puts
    // vehicle i in row i again, as the colour table below requires.
    ClickHeader(0);
    EXPECT_EQ(ctrl->GetItemText(0, 0), "V30000");
    ClickHeader(0);
    ASSERT_EQ(ctrl->GetItemText(0, 0), "V10001");

    // Status keys and their colours, row by row, and the ink they paint.
    struct Row {
        const wchar_t* key;
        COLORREF color;
    };
    // Listed in the order the states were pushed in SetUp. A COLORREF holds red in its lowest
    // byte, so 0xFF is pure red and 0x9900 a green.
    const Row rows[] = {{L"HaveSpeed", 0x9900},
                        {L"NoSpeed", 0x808080},
                        {L"Warn_Except_Gps", 0xFF},
                        {L"Valid_Fail", 0xEB23ED},
                        {L"ACC_Off", 0x10988D}};
    // The first five rows must be in view, because the image and the cell rectangles both use the
    // control's current scroll position.
    ctrl->EnsureVisible(0, false);
    Pump(50);
    const wxImage image = PaintRows();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ctrl->GetItemText(i, CRealVehiData::kColumnStatus), wxString(rows[i].key));
        EXPECT_EQ(ctrl->GetStatusColor(i), rows[i].color);
        wxRect cell;
        // Looks for the ink in column 0, not in the status column, so it shows that the colour
        // applies to the name as well.
        ASSERT_TRUE(ctrl->GetSubItemRect(i, 0, LVIR_LABEL, cell));
        EXPECT_TRUE(HasInk(image, cell, rows[i].color));
    }

    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    const std::string shot = gallery_checks::ScreenshotFolder() + "realtime_list.png";
    ASSERT_TRUE(CaptureWindowPng(frame, shot));
    EXPECT_TRUE(gallery_checks::IsRealPicture(shot, {.width = 400, .height = 200, .colours = 8}));
}

} // namespace
