// The record timeline as a real window: segments and grid read back from the
// painted pixels, the time cursor, and the double-click message to the parent.
#include "controls/sliders/wnd_record_info.h"
#include "controls/tests/window/event_pump.h"
#include "controls/window/message_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>

namespace timeline_window_test {

using ParentPanel = wnd::CMessageWindowT<wxPanel>;

struct DoubleClick {
    int second;
    int channel;
    bool operator==(const DoubleClick&) const = default;
};

class TimelineWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "timeline", wxDefaultPosition, wxSize(1100, 400));
        m_parent = new ParentPanel(m_frame, wxID_ANY);
        m_parent->OnMessage(WM_RECORD_INFO_DBLCLK, [this](WPARAM w, LPARAM l, wnd::MessagePayload&) {
            m_clicks.push_back({static_cast<int>(w), static_cast<int>(l)});
            return LRESULT(0);
        });
        // 1000 x 300: the day is x 1..961, the rows 62 pixels from y 1.
        m_timeline = new CWndRecordInfo(m_parent, wxID_ANY, wxPoint(0, 0), wxSize(1000, 300));
        m_timeline->SetVehicleLookup([](int id) -> std::optional<RecordVehicle> {
            if (id == 77)
                return RecordVehicle{4, {"Front", "Cabin", "Rear", "Door"}};
            if (id == 78)
                return RecordVehicle{2, {"A", "B"}};
            return std::nullopt;
        });
        m_frame->Show();
    }

    void TearDown() override
    {
        m_frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }

    void Mouse(wxEventType type, int x, int y)
    {
        wxMouseEvent event(type);
        event.SetEventObject(m_timeline);
        event.m_x = x;
        event.m_y = y;
        event.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK;
        m_timeline->ProcessWindowEvent(event);
    }

    wxImage Paint()
    {
        wxBitmap bitmap(1000, 300, 24);
        {
            wxMemoryDC dc(bitmap);
            m_timeline->PaintTo(dc);
        }
        return bitmap.ConvertToImage();
    }

    static bool Is(const wxImage& image, int x, int y, COLORREF c)
    {
        return image.GetRed(x, y) == ColorRefRed(c) && image.GetGreen(x, y) == ColorRefGreen(c) &&
               image.GetBlue(x, y) == ColorRefBlue(c);
    }

    wxFrame* m_frame = nullptr;
    ParentPanel* m_parent = nullptr;
    CWndRecordInfo* m_timeline = nullptr;
    std::vector<DoubleClick> m_clicks;
};

TEST_F(TimelineWindowTest, DoubleClickTellsTheParentSecondAndRow)
{
    // Inside, at the day's edges, and above the first and below the last row.
    Mouse(wxEVT_LEFT_DCLICK, 481, 70);
    Mouse(wxEVT_LEFT_DCLICK, 1, 10);
    Mouse(wxEVT_LEFT_DCLICK, 960, 200);
    Mouse(wxEVT_LEFT_DCLICK, 300, -80);
    Mouse(wxEVT_LEFT_DCLICK, 300, 280);
    const std::vector<DoubleClick> expected = {
        {43200, 1}, {0, 0}, {86310, 3}, {26910, -1}, {26910, 4}};
    EXPECT_EQ(m_clicks, expected);
}

TEST_F(TimelineWindowTest, SegmentsArePaintedByTypeOnTheirRows)
{
    m_timeline->SetDevice(77);
    m_timeline->AddSegment(0, 0, 3600, 0);               // x 1..40, normal
    m_timeline->AddSegment(1, 86000, 86400, 1);          // x 956..960, alarm
    m_timeline->AddSegmentList({2, 3}, 23 * 3600, 3600, 1);  // past midnight: to 24:00
    m_timeline->AddSegmentList({0}, 7200, 7200, 0);      // empty: not added
    m_timeline->AddSegment(12, 0, 86400, 1);             // no such list: not stored
    EXPECT_EQ(m_timeline->GetSegments(0).size(), 1u);
    EXPECT_EQ(m_timeline->GetSegments(12).size(), 0u);

    const wxImage image = Paint();
    EXPECT_TRUE(Is(image, 20, 30, CWndRecordInfo::kNormalColor));
    EXPECT_TRUE(Is(image, 958, 100, CWndRecordInfo::kAlarmColor));
    EXPECT_FALSE(Is(image, 954, 100, CWndRecordInfo::kAlarmColor));
    EXPECT_TRUE(Is(image, 940, 150, CWndRecordInfo::kAlarmColor));
    EXPECT_TRUE(Is(image, 940, 220, CWndRecordInfo::kAlarmColor));
    EXPECT_TRUE(Is(image, 900, 150, 0xF2F2F2));          // the empty day
    // The outline and the scale line under the last row are black.
    EXPECT_TRUE(Is(image, 500, 1, 0x000000));
    EXPECT_EQ(m_timeline->GetScaleLineY(), 1 + 4 * 62);
    EXPECT_TRUE(Is(image, 500, 249, 0x000000));

    // The light edition: a lighter day and a grey grid.
    m_timeline->SetLightEdition(true);
    const wxImage light = Paint();
    EXPECT_TRUE(Is(light, 900, 150, 0xF5F5F5));
    EXPECT_TRUE(Is(light, 500, 249, 0xCFCED0));

    m_timeline->ClearSegments();
    EXPECT_TRUE(Is(Paint(), 20, 30, 0xF5F5F5));
}

TEST_F(TimelineWindowTest, ChannelNamesStayReadableOnRecordings)
{
    m_timeline->SetDevice(77);
    m_timeline->AddSegment(0, 0, 86400, 0); // the whole day of "Front" is dark green
    const wxImage image = Paint();
    // The name's ink in the middle of row 0 (y 1..63).
    int left = -1, right = -1, top = -1, bottom = -1;
    for (int y = 5; y < 60; ++y) {
        for (int x = 300; x < 560; ++x) {
            if (image.GetRed(x, y) < 80 && image.GetGreen(x, y) < 80 && image.GetBlue(x, y) < 80) {
                left = left < 0 ? x : std::min(left, x);
                right = std::max(right, x);
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
    }
    ASSERT_GE(left, 0) << "no name drawn";
    EXPECT_GE(bottom - top, 6);
    // Around the letters the day's light colour, not the recording's green.
    const int middle = (top + bottom) / 2;
    EXPECT_TRUE(Is(image, left - 2, middle, 0xF2F2F2));
    EXPECT_TRUE(Is(image, right + 2, middle, 0xF2F2F2));
    EXPECT_TRUE(Is(image, left - 10, middle, CWndRecordInfo::kNormalColor)); // the recording around it
}

TEST_F(TimelineWindowTest, VehicleGivesChannelCountAndResizeMovesSegments)
{
    m_timeline->SetDevice(78);
    EXPECT_EQ(m_timeline->GetChannelCount(), 2);
    m_timeline->SetDevice(5);  // unknown: keeps the count
    EXPECT_EQ(m_timeline->GetChannelCount(), 2);
    EXPECT_EQ(m_timeline->GetVehicleId(), 5);

    m_timeline->AddSegment(1, 43200, 86400, 0);
    EXPECT_EQ(m_timeline->GetSegments(1)[0].rect, wxRect(481, 125, 480, 124));
    m_timeline->SetSize(496, 300);  // the day becomes 480 wide
    window_test::Pump(50);
    EXPECT_EQ(m_timeline->GetSegments(1)[0].rect, wxRect(241, 125, 240, 124));
}

TEST_F(TimelineWindowTest, ClickTracksTheTimeUnderTheMouseUntilRightClick)
{
    m_timeline->SetDevice(77);
    Mouse(wxEVT_LEFT_DOWN, 481, 70);
    EXPECT_TRUE(m_timeline->IsTracking());
    Paint();
    EXPECT_EQ(m_timeline->GetCursorPoint(), wxPoint(481, 70));
    EXPECT_EQ(m_timeline->CursorLabel(), "Cabin 12:00:00");

    Mouse(wxEVT_MOTION, 961, 10);
    Paint();
    EXPECT_EQ(m_timeline->CursorLabel(), "Front 24:00:00");
    // Past the day's right edge the cursor stays where it was.
    Mouse(wxEVT_MOTION, 990, 200);
    Paint();
    EXPECT_EQ(m_timeline->GetCursorPoint(), wxPoint(961, 10));

    // Near the right edge the label goes left of the cursor: its text (dark
    // pixels) above the cursor point on the left, none right of the day.
    Mouse(wxEVT_MOTION, 951, 120);
    const wxImage image = Paint();
    int textLeft = 0, textRight = 0;
    for (int y = 100; y < 120; ++y) {
        for (int x = 870; x < 949; ++x)
            textLeft += image.GetRed(x, y) < 100 ? 1 : 0;
        for (int x = 965; x < 1000; ++x)
            textRight += image.GetRed(x, y) < 100 ? 1 : 0;
    }
    EXPECT_GT(textLeft, 10);
    EXPECT_EQ(textRight, 0);

    wxMouseEvent right(wxEVT_RIGHT_DOWN);
    right.SetEventObject(m_timeline);
    m_timeline->ProcessWindowEvent(right);
    EXPECT_FALSE(m_timeline->IsTracking());
    Paint();
    EXPECT_EQ(m_timeline->GetCursorPoint(), wxPoint(0, 0));
}

TEST_F(TimelineWindowTest, ChannelCountsWithoutRoomPaintNoRows)
{
    // A device that reports more channels than the timeline has pixels: the
    // rows get no height and nothing is painted for them, names neither.
    m_timeline->SetVehicleLookup([](int id) -> std::optional<RecordVehicle> {
        if (id == 1)
            return RecordVehicle{200000, {"Front camera", "Cabin"}};
        return RecordVehicle{-3, {"Front camera"}};
    });
    m_timeline->SetDevice(1);
    EXPECT_EQ(m_timeline->GetChannelCount(), 200000);
    const wxImage image = Paint();
    int dark = 0;
    for (int y = 3; y < 40; ++y) {
        for (int x = 2; x < 959; ++x)
            dark += image.GetRed(x, y) < 128 ? 1 : 0;
    }
    EXPECT_EQ(dark, 0);
    EXPECT_TRUE(Is(image, 500, 1, 0x000000)); // the day's outline is still there
    EXPECT_TRUE(Is(image, 500, 20, 0xF2F2F2));

    // A negative count is no channel at all.
    m_timeline->SetDevice(2);
    EXPECT_EQ(m_timeline->GetChannelCount(), 0);
}

TEST_F(TimelineWindowTest, NoChannelsIsNoCrash)
{
    m_timeline->SetVehicleLookup([](int) { return std::optional<RecordVehicle>(RecordVehicle{0, {}}); });
    m_timeline->SetDevice(1);
    EXPECT_EQ(m_timeline->GetChannelCount(), 0);
    m_timeline->AddSegment(0, 0, 3600, 0);
    m_timeline->SetSize(800, 300);
    Mouse(wxEVT_LEFT_DCLICK, 100, 100);
    ASSERT_EQ(m_clicks.size(), 1u);
    EXPECT_EQ(m_clicks[0].channel, -1);
    Paint();
}

} // namespace timeline_window_test
