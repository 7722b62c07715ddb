// The sliders as real windows: the picture slider's hold-then-drag rule and
// groove clicks, the trackbar's keys, drags and scroll messages, the
// progress slider's custom drawing read back from pixels, the transparent
// trackbar over a picture, and the family's gallery.
#include "base/module_path.h"
#include "controls/dialogs/transparent_wnd.h"
#include "controls/gallery/gallery_families.h"
#include "controls/sliders/my_slider_control.h"
#include "controls/sliders/pro_slider_ctrl.h"
#include "controls/sliders/slider_ctrl.h"
#include "controls/sliders/wnd_slider.h"
#include "controls/skin/img_base.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/window_probes.h"
#include "controls/window/message_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

namespace slider_window_test {

namespace fs = std::filesystem;
using ParentPanel = wnd::CMessageWindowT<wxPanel>;

// Drives slider controls inside a live frame with synthetic mouse and key events, then checks
// positions, scroll messages and painted pixels. The parent panel unpacks WM_HSCROLL into Scroll
// records, so a test compares whole message sequences as vectors, order and count included.
// Painting tests draw a control into a bitmap and sample points chosen clear of thumb and edges,
// with a colour tolerance. Tests that wait on a timer must pump the event loop, while sent events
// are handled before the call returns. The gallery test uses no fixture and sets and clears the
// active theme itself.
struct Scroll {
    uint32_t code;
    int pos;
    bool operator==(const Scroll&) const = default;
};

using window_test::SendMouse;

// Hands the event straight to the window's handlers, so no keyboard focus is needed and the
// effects can be checked on the next line. No modifier keys are set.
void SendKey(wxWindow* window, wxEventType type, int key)
{
    wxKeyEvent event(type);
    event.SetEventObject(window);
    event.m_keyCode = key;
    window->ProcessWindowEvent(event);
}

// Compares channel by channel with a strict limit: with the default 24 a difference of 23 passes
// and 24 fails, so a tolerance of 0 would match nothing. The point must lie inside the image.
bool Near(const wxImage& image, int x, int y, const wxColour& c, int tolerance = 24)
{
    return std::abs(image.GetRed(x, y) - c.Red()) < tolerance &&
           std::abs(image.GetGreen(x, y) - c.Green()) < tolerance &&
           std::abs(image.GetBlue(x, y) - c.Blue()) < tolerance;
}

// Gives each test a fresh frame, parent panel and empty message list, so positions and messages do
// not carry over between tests.
class SliderWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "sliders", wxDefaultPosition, wxSize(400, 200));
        m_parent = new ParentPanel(m_frame, wxID_ANY);
        m_parent->SetBackgroundColour(wxColour(200, 180, 40));
        // The low 16 bits of the WPARAM hold the scroll code and the next 16 the position; the
        // LPARAM names the sender. A thumb message at 100 arrives as (100 << 16) | code and is
        // stored as {code, 100}. The masks give 0..65535, so a negative position would not come
        // back as negative.
        m_parent->OnMessage(trackbar::WM_HSCROLL, [this](WPARAM w, LPARAM l, wnd::MessagePayload&) {
            m_scrolls.push_back({static_cast<uint32_t>(w & 0xFFFF), static_cast<int>((w >> 16) & 0xFFFF)});
            m_scrollSender = static_cast<wnd::TargetId>(l);
            return LRESULT(0);
        });
        m_frame->Show();
    }

    void TearDown() override
    {
        // Destroying a top-level window in wxWidgets is deferred; the frame is put on a pending
        // list and its children go with it.
        m_frame->Destroy();
        // Processing pending events also deletes the objects on that list. Doing it here removes
        // the panel, whose handler captured this fixture, while the fixture still exists.
        wxTheApp->ProcessPendingEvents();
    }

    // The window pointers are not owned here: the frame deletes its child windows, so tests create
    // controls with new and never delete them.
    wxFrame* m_frame = nullptr;
    ParentPanel* m_parent = nullptr;
    // Grows through the whole test. A test that checks several steps clears it between them.
    std::vector<Scroll> m_scrolls;
    // Holds the sender of the latest message, and stays kNoTarget until one arrives.
    wnd::TargetId m_scrollSender = wnd::kNoTarget;
};

// ---- the picture slider ----

class PictureSliderTest : public SliderWindowTest {
protected:
    // The base SetUp runs first because the slider needs m_parent.
    void SetUp() override
    {
        SliderWindowTest::SetUp();
        // 220 wide, margins 10: 200 px of track for 0..8, 25 px per unit.
        m_slider = new CWndSlider(m_parent, wxID_ANY, wxPoint(10, 10), wxSize(220, 18));
        // The margins are set before the forced paint below, because painting works out the scale
        // from them.
        m_slider->m_nLeftMargin = 10;
        m_slider->m_nRightMargin = 10;
        m_slider->SetPos(2);
        m_slider->Update();
        // The scale exists once the slider has painted, so the tests must not send points before
        // that. A fatal failure here makes the test framework skip the test body.
        ASSERT_TRUE(window_test::WaitUntil([this] { return m_slider->GetPixelsPerUnit() > 0; }));
        // (220 - 10 - 10) / 8 = 25. The maximum of 8 is the slider's own default, and every pixel
        // position in these tests depends on it.
        ASSERT_DOUBLE_EQ(m_slider->GetPixelsPerUnit(), 25.0);
    }
    CWndSlider* m_slider = nullptr;
};

TEST_F(PictureSliderTest, ThumbDragsOnlyAfterTheHold)
{
    const wxRect thumb = m_slider->GetThumbRect();
    // The thumb is centred on its position: 10 + 2 * 25 = 60, and 7 pixels around 60 start at 57.
    // The press point below is that centre.
    ASSERT_EQ(thumb, wxRect(57, 2, 7, 12));
    // Pressed just above the groove (y 3): a release here is no groove click.
    const int x = thumb.x + 3;
    SendMouse(m_slider, wxEVT_LEFT_DOWN, x, 3, true);
    EXPECT_FALSE(m_slider->IsDragging());
    // The press merely starts the hold timer; dragging begins when it fires.
    EXPECT_TRUE(m_slider->IsTimerRunning(CWndSlider::kHoldTimer));
    // Moving before the hold ends moves nothing.
    SendMouse(m_slider, wxEVT_MOTION, 160, 3, true);
    EXPECT_EQ(m_slider->GetPos(), 2);

    // Pumps events so that the timer can fire. The motion sent during the hold has no later
    // effect: the position is still 2 when the drag starts.
    ASSERT_TRUE(window_test::WaitUntil([this] { return m_slider->IsDragging(); }, 5000));
    EXPECT_FALSE(m_slider->IsTimerRunning(CWndSlider::kHoldTimer));
    m_slider->SetPos(7);  // the owner cannot move it while it is dragged
    EXPECT_EQ(m_slider->GetPos(), 2);
    SendMouse(m_slider, wxEVT_MOTION, 10 + 25 * 5 + 13, 3, true);  // 5.52 units
    EXPECT_EQ(m_slider->GetPos(), 6);
    // (400 - 10) / 25 = 15.6 is clamped to the maximum 8. The next motion, at -30, gives -1.6 and
    // is clamped to 0.
    SendMouse(m_slider, wxEVT_MOTION, 400, 3, true);
    EXPECT_EQ(m_slider->GetPos(), 8);
    SendMouse(m_slider, wxEVT_MOTION, -30, 3, true);
    EXPECT_EQ(m_slider->GetPos(), 0);
    // Released above the groove, so the release ends the drag without setting a position of its
    // own.
    SendMouse(m_slider, wxEVT_LEFT_UP, -30, 3, false);
    EXPECT_FALSE(m_slider->IsDragging());
    EXPECT_EQ(m_slider->GetPos(), 0);
    // With the drag over, the owner's SetPos works again.
    m_slider->SetPos(4);
    EXPECT_EQ(m_slider->GetPos(), 4);
}

TEST_F(PictureSliderTest, ShortPressIsNoDragAndGrooveClicksSetThePosition)
{
    const wxRect thumb = m_slider->GetThumbRect();
    // A short press on the thumb's middle (inside the groove too): no drag,
    // the release sets the position from the point.
    SendMouse(m_slider, wxEVT_LEFT_DOWN, thumb.x + 3, 8, true);
    SendMouse(m_slider, wxEVT_LEFT_UP, thumb.x + 3, 8, false);
    EXPECT_FALSE(m_slider->IsTimerRunning(CWndSlider::kHoldTimer));
    // Waits past the hold time: a timer left running after the release would fire in here and
    // start a drag.
    window_test::Pump(CWndSlider::kHoldMs + 150);
    EXPECT_FALSE(m_slider->IsDragging());
    EXPECT_EQ(m_slider->GetPos(), 2);  // (60 - 10) / 25 = 2.0
    // Without a drag the mouse moves nothing; x 200 would otherwise mean 7.6 units, so position 8.
    SendMouse(m_slider, wxEVT_MOTION, 200, 8, false);
    EXPECT_EQ(m_slider->GetPos(), 2);

    // The rows run in order on one slider and the position carries over. The two clicks outside
    // the groove expect 0 because the row before them left it at 0, so reordering rows changes
    // what they prove.
    struct Case {
        int x, y, pos;
    } cases[] = {
        {10 + 62, 8, 2},    // 2.48 units: the first decimal is 4
        {10 + 63, 8, 3},    // 2.52 units
        {10 + 150, 7, 6},
        {209, 9, 8},        // the groove's last pixel
        {10, 6, 0},         // its first
        {150, 12, 0},       // below the groove: no change
        {150, 4, 0},        // above it
    };
    for (const Case& c : cases) {
        SendMouse(m_slider, wxEVT_LEFT_DOWN, c.x, c.y, true);
        SendMouse(m_slider, wxEVT_LEFT_UP, c.x, c.y, false);
        EXPECT_EQ(m_slider->GetPos(), c.pos) << c.x << "," << c.y;
    }
}

TEST_F(PictureSliderTest, PicturesPerStateAndNoScaleWithoutMaximum)
{
    // mkdtemp writes the final name into its argument, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/slider_pictures_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = std::string(pattern) + "/";
    // Writes an 8 x 8 picture of one colour and returns its path, so a sampled pixel tells which
    // picture was drawn there.
    auto picture = [&](const char* name, const wxColour& c) {
        wxImage image(8, 8);
        image.SetRGB(wxRect(0, 0, 8, 8), c.Red(), c.Green(), c.Blue());
        EXPECT_TRUE(image.SaveFile(dir + name, wxBITMAP_TYPE_PNG));
        return wxString(dir + name);
    };
    // Runs before the calls below that write and load PNG files; wxWidgets does either only once a
    // PNG handler is registered.
    GdiplusStartupImages();
    m_slider->GetPicture(CWndSlider::kBackground).LoadFromFile(picture("bg.png", wxColour(30, 30, 30)));
    m_slider->GetPicture(CWndSlider::kGroove).LoadFromFile(picture("groove.png", wxColour(0, 200, 0)));
    m_slider->GetPicture(CWndSlider::kThumb).LoadFromFile(picture("thumb.png", wxColour(220, 0, 0)));
    m_slider->GetPicture(CWndSlider::kThumbDragged).LoadFromFile(picture("drag.png", wxColour(0, 0, 220)));

    auto paint = [this] {
        // The bitmap has the window's size, so mouse points and sampled pixels share coordinates.
        wxBitmap bitmap(220, 18, 24);
        {
            // The inner scope ends the memory DC, which releases the bitmap before it is
            // converted.
            wxMemoryDC dc(bitmap);
            m_slider->PaintTo(dc);
        }
        return bitmap.ConvertToImage();
    };
    wxImage image = paint();
    // Three points separate the layers: (5, 16) lies left of the track and below the groove, (150,
    // 8) in the groove right of the thumb, and (60, 4) on the thumb but above the groove.
    EXPECT_TRUE(Near(image, 5, 16, wxColour(30, 30, 30)));
    EXPECT_TRUE(Near(image, 150, 8, wxColour(0, 200, 0)));
    EXPECT_TRUE(Near(image, 60, 4, wxColour(220, 0, 0)));

    SendMouse(m_slider, wxEVT_LEFT_DOWN, 60, 4, true);
    ASSERT_TRUE(window_test::WaitUntil([this] { return m_slider->IsDragging(); }, 5000));
    image = paint();
    EXPECT_TRUE(Near(image, 60, 4, wxColour(0, 0, 220)));
    // y 4 is above the groove, so the release keeps position 2, which the last check of this test
    // relies on.
    SendMouse(m_slider, wxEVT_LEFT_UP, 60, 4, false);

    // No maximum: no scale, so clicks and drags change nothing.
    m_slider->m_nMaxPos = 0;
    // Changing the maximum has no effect on the scale until a paint recalculates it.
    paint();
    EXPECT_EQ(m_slider->GetPixelsPerUnit(), 0.0);
    SendMouse(m_slider, wxEVT_LEFT_DOWN, 150, 8, true);
    SendMouse(m_slider, wxEVT_LEFT_UP, 150, 8, false);
    EXPECT_EQ(m_slider->GetPos(), 2);
    fs::remove_all(dir);
}

// ---- the trackbar ----

TEST_F(SliderWindowTest, KeysStepAndTellTheParent)
{
    auto* slider = new CSliderCtrl(m_parent, wxID_ANY, wxPoint(10, 10), wxSize(216, 30));
    slider->SetRange(0, 50);
    slider->SetPos(10);
    // A page size nobody set is a fifth of the range: 50 / 5 = 10 here, and 20 for the 0..100
    // range in the drag test.
    EXPECT_EQ(slider->GetPageSize(), 10);

    using trackbar::TB_ENDTRACK;
    // Rows build on each other, starting from position 10. Step codes carry position 0, as the
    // position travels with the thumb codes. A key that cannot move the thumb still reports
    // TB_ENDTRACK on release, while a key the slider does not handle reports nothing.
    struct Case {
        int key;
        int pos;
        std::vector<Scroll> told;  // down and up of the key
    } cases[] = {
        {WXK_RIGHT, 11, {{trackbar::TB_LINEDOWN, 0}, {TB_ENDTRACK, 0}}},
        {WXK_DOWN, 12, {{trackbar::TB_LINEDOWN, 0}, {TB_ENDTRACK, 0}}},
        {WXK_LEFT, 11, {{trackbar::TB_LINEUP, 0}, {TB_ENDTRACK, 0}}},
        {WXK_UP, 10, {{trackbar::TB_LINEUP, 0}, {TB_ENDTRACK, 0}}},
        {WXK_PAGEDOWN, 20, {{trackbar::TB_PAGEDOWN, 0}, {TB_ENDTRACK, 0}}},
        {WXK_PAGEUP, 10, {{trackbar::TB_PAGEUP, 0}, {TB_ENDTRACK, 0}}},
        {WXK_END, 50, {{trackbar::TB_BOTTOM, 0}, {TB_ENDTRACK, 0}}},
        {WXK_PAGEDOWN, 50, {{TB_ENDTRACK, 0}}},  // at the end already: no step told
        {WXK_HOME, 0, {{trackbar::TB_TOP, 0}, {TB_ENDTRACK, 0}}},
        {WXK_LEFT, 0, {{TB_ENDTRACK, 0}}},
        {WXK_PAGEUP, 0, {{TB_ENDTRACK, 0}}},
        {'A', 0, {}},
    };
    for (const Case& c : cases) {
        // Cleared per row so that a row is compared with its own messages alone.
        m_scrolls.clear();
        SendKey(slider, wxEVT_KEY_DOWN, c.key);
        SendKey(slider, wxEVT_KEY_UP, c.key);
        EXPECT_EQ(slider->GetPos(), c.pos) << c.key;
        EXPECT_EQ(m_scrolls, c.told) << c.key;
    }
    EXPECT_EQ(m_scrollSender, slider->GetTargetId());

    // The line and page sizes the owner sets.
    slider->SetLineSize(5);
    // From 0 a line step gives 5, then pages give 30 and 55, the last clamped to 50.
    slider->SetPageSize(25);
    SendKey(slider, wxEVT_KEY_DOWN, WXK_RIGHT);
    EXPECT_EQ(slider->GetPos(), 5);
    SendKey(slider, wxEVT_KEY_DOWN, WXK_PAGEDOWN);
    SendKey(slider, wxEVT_KEY_DOWN, WXK_PAGEDOWN);
    EXPECT_EQ(slider->GetPos(), 50);
}

TEST_F(SliderWindowTest, ThumbDragTracksAndEndsWithThePosition)
{
    // Channel x 8..208 for 0..100: 2 pixels per unit.
    auto* slider = new CSliderCtrl(m_parent, wxID_ANY, wxPoint(10, 10), wxSize(216, 30));
    slider->SetPos(50);
    // The channel keeps 8 pixels free at both ends: 216 - 16 = 200.
    EXPECT_EQ(slider->GetChannelRect(), wxRect(8, 13, 200, 4));
    const wxRect thumb = slider->GetThumbRect();
    // 8 + 50 * 2 = 108.
    EXPECT_EQ(thumb.x + thumb.width / 2, 108);

    // Pressing the thumb's exact centre means no grab offset, so x maps directly to a value: (128
    // - 8) / 2 = 60.
    SendMouse(slider, wxEVT_LEFT_DOWN, 108, 15, true);
    EXPECT_TRUE(slider->IsTracking());
    SendMouse(slider, wxEVT_MOTION, 128, 15, true);
    SendMouse(slider, wxEVT_MOTION, 129, 15, true);  // 60.5 rounds to 61
    SendMouse(slider, wxEVT_MOTION, 500, 40, true);  // clamped at the end
    SendMouse(slider, wxEVT_LEFT_UP, 500, 40, false);
    EXPECT_FALSE(slider->IsTracking());
    // The press sends nothing. Each of the three motions sends TB_THUMBTRACK, and the release
    // sends TB_THUMBPOSITION before TB_ENDTRACK.
    const std::vector<Scroll> expected = {{trackbar::TB_THUMBTRACK, 60},
                                          {trackbar::TB_THUMBTRACK, 61},
                                          {trackbar::TB_THUMBTRACK, 100},
                                          {trackbar::TB_THUMBPOSITION, 100},
                                          {trackbar::TB_ENDTRACK, 0}};
    EXPECT_EQ(m_scrolls, expected);
    EXPECT_EQ(slider->GetPos(), 100);

    // A press beside the thumb pages toward it.
    m_scrolls.clear();
    // The thumb now stands at x 208, so x 20 is on its left and the slider pages down in value by
    // 20, from 100 to 80. The page step is told as TB_PAGEUP without a position.
    SendMouse(slider, wxEVT_LEFT_DOWN, 20, 15, true);
    SendMouse(slider, wxEVT_LEFT_UP, 20, 15, false);
    EXPECT_EQ(slider->GetPos(), 80);
    const std::vector<Scroll> paged = {{trackbar::TB_PAGEUP, 0}, {trackbar::TB_ENDTRACK, 0}};
    EXPECT_EQ(m_scrolls, paged);
}

// ---- the progress slider ----

TEST_F(SliderWindowTest, ProgressSliderAnswersEveryDrawStage)
{
    auto* slider = new CProSliderCtrl(m_parent, wxID_ANY, wxPoint(10, 10), wxSize(216, 26));
    wxBitmap bitmap(216, 26, 24);
    wxMemoryDC dc(bitmap);
    // The result tells the trackbar what to do next: CDRF_NOTIFYITEMDRAW asks for a notice per
    // part, CDRF_SKIPDEFAULT says the part is already dealt with, and 0 leaves it to the default
    // drawing. The thumb switches from 0 to CDRF_SKIPDEFAULT with m_bOwnThumb; the tick marks stay
    // with the default.
    struct Case {
        uint32_t stage, item;
        bool ownThumb;
        LRESULT result;
    } cases[] = {
        {trackbar::CDDS_PREPAINT, 0, false, trackbar::CDRF_NOTIFYITEMDRAW},
        {trackbar::CDDS_POSTPAINT, 0, false, 0},
        {trackbar::CDDS_PREERASE, 0, false, trackbar::CDRF_SKIPDEFAULT},
        {trackbar::CDDS_POSTERASE, 0, false, trackbar::CDRF_SKIPDEFAULT},
        {trackbar::CDDS_ITEMPREPAINT, trackbar::TBCD_CHANNEL, false, trackbar::CDRF_SKIPDEFAULT},
        {trackbar::CDDS_ITEMPREPAINT, trackbar::TBCD_THUMB, false, 0},
        {trackbar::CDDS_ITEMPREPAINT, trackbar::TBCD_THUMB, true, trackbar::CDRF_SKIPDEFAULT},
        {trackbar::CDDS_ITEMPREPAINT, trackbar::TBCD_TICS, true, 0},
        {trackbar::CDDS_ITEMPOSTPAINT, trackbar::TBCD_THUMB, true, 0},
    };
    for (const Case& c : cases) {
        slider->m_bOwnThumb = c.ownThumb ? 1 : 0;
        trackbar::CustomDraw notice;
        notice.drawStage = c.stage;
        notice.itemPart = c.item;
        notice.dc = &dc;
        notice.content = &bitmap;
        // The notice is built by hand in place of a paint, so the test must supply the part's
        // rectangle itself.
        notice.rc = c.item == trackbar::TBCD_THUMB ? slider->GetThumbRect() : slider->GetChannelRect();
        EXPECT_EQ(slider->SendCustomDraw(notice), c.result) << std::hex << c.stage << " " << c.item;
    }
    dc.SelectObject(wxNullBitmap);
}

TEST_F(SliderWindowTest, ProgressSliderPaintsChannelProgressAndThumb)
{
    // Channel x 8..208 (200 wide), y 11..15; the progress starts at x 9.
    auto* slider = new CProSliderCtrl(m_parent, wxID_ANY, wxPoint(10, 10), wxSize(216, 26));
    const wxColour channel(0x6F, 0x6F, 0x6F), progress(0x30, 0x30, 0x31), parent(200, 180, 40);
    slider->SetRange(0, 100);
    slider->SetPos(0);

    // The fill is position / upper * channel width. The lower bound is stored but not subtracted,
    // which is why 300..400 and 0..400 give the same bar for 200. An upper bound of 0 draws no
    // progress.
    struct Case {
        int lower, upper, pos;
        int filledTo;  // last progress pixel expected, 0 for none
    } cases[] = {
        {0, 0, 50, 0},        // no upper bound: only the channel
        {0, 400, 0, 0},
        {0, 400, 200, 108},   // 9 + 200 * 200 / 400 = 109
        {300, 400, 200, 108}, // the lower bound shifts nothing
        {0, 400, 400, 208},   // full: 9 + the channel's width
    };
    for (const Case& c : cases) {
        slider->SetProgressRange(c.lower, c.upper);
        slider->SetProgressPos(c.pos);
        const wxImage image = slider->RenderBitmap().ConvertToImage();
        // The middle row of the bar: progress up to filledTo, channel after.
        if (c.filledTo > 0) {
            EXPECT_TRUE(Near(image, 30, 13, progress, 8)) << c.upper << "/" << c.pos;
            // Samples two pixels before the end, so rounding at the edge cannot fail the check.
            EXPECT_TRUE(Near(image, c.filledTo - 2, 13, progress, 8)) << c.upper << "/" << c.pos;
        }
        // Looks 20 pixels past the fill, or at x 40 when there is none, well clear of the thumb at
        // x 8. The full bar is skipped because no channel is left to see.
        if (c.filledTo < 200) {
            EXPECT_TRUE(Near(image, std::max(c.filledTo, 20) + 20, 13, channel, 8)) << c.upper << "/" << c.pos;
        }
        // Above the bar, away from the thumb: the parent shows through.
        EXPECT_TRUE(Near(image, 150, 3, parent, 8)) << c.upper << "/" << c.pos;
    }
    // The last row's values are still in place: painting and range changes leave them untouched.
    EXPECT_EQ(slider->GetProgressPos(), 400);
    EXPECT_EQ(slider->GetProgressLower(), 0);

    // 16-bit progress range values.
    slider->SetProgressRange(0x12345, 0x18000);
    // The low 16 bits are kept and read as signed: 0x12345 becomes 0x2345, and 0x18000 becomes
    // 0x8000, which is -32768.
    EXPECT_EQ(slider->GetProgressLower(), 0x2345);
    EXPECT_EQ(slider->GetProgressUpper(), -32768);
}

TEST_F(SliderWindowTest, ProgressSliderOwnThumbColours)
{
    auto* slider = new CProSliderCtrl(m_parent, wxID_ANY, wxPoint(10, 10), wxSize(216, 26));
    slider->SetRange(0, 100);
    slider->SetPos(50);  // thumb x 103..113
    const wxRect thumb = slider->GetThumbRect();
    const int cx = thumb.x + thumb.width / 2;
    const int cy = thumb.y + thumb.height / 2;
    // SetThumbColor returns the colour it replaces, here the default. Colours are in 0x00BBGGRR
    // order, so 0x0000C8 is red 200.
    EXPECT_EQ(slider->SetThumbColor(0x0000C8), 0x313030u);  // red

    // Own thumb off: the system thumb, the thumb colour nowhere.
    wxImage image = slider->RenderBitmap().ConvertToImage();
    EXPECT_FALSE(Near(image, cx, cy, wxColour(200, 0, 0)));
    EXPECT_TRUE(Near(image, cx, cy, wxColour(240, 240, 240), 8));

    slider->m_bOwnThumb = 1;
    image = slider->RenderBitmap().ConvertToImage();
    EXPECT_TRUE(Near(image, cx, cy, wxColour(200, 0, 0), 8));
    // Shrunk by 3 on every side: the thumb's edge shows what lies under it.
    EXPECT_FALSE(Near(image, thumb.x + 1, cy - 4, wxColour(200, 0, 0), 8));

    // Hover over the thumb: the hover colour (the default dark grey).
    SendMouse(slider, wxEVT_MOTION, cx, cy, false);
    EXPECT_EQ(slider->GetCurrentThumbColor(), 0x313030u);
    // Red is set again, yet after the next motion the current colour is the dark grey.
    // GetCurrentThumbColor therefore need not return the colour last set once the mouse has moved.
    slider->SetThumbColor(0x0000C8);
    SendMouse(slider, wxEVT_MOTION, cx, 1, false);  // outside the narrowed rectangle
    EXPECT_EQ(slider->GetCurrentThumbColor(), 0x313030u);

    // The trackbar's timer resets background and thumb colour.
    slider->SetBkColor(0x0000FF);
    slider->SetThumbColor(0x00FF00);
    SendMouse(slider, wxEVT_LEFT_DOWN, 20, 13, true);  // pages, timer runs while held
    ASSERT_TRUE(window_test::WaitUntil(
        [slider] { return slider->GetBkColor() == CProSliderCtrl::kDefaultBkColor; }, 5000));
    // The thumb takes the default background colour, the same constant as the background itself.
    EXPECT_EQ(slider->GetCurrentThumbColor(), CProSliderCtrl::kDefaultBkColor);
    SendMouse(slider, wxEVT_LEFT_UP, 20, 13, false);
}

// ---- the transparent trackbar ----

class StripedParent : public wxPanel, public CParentBackground {
public:
    explicit StripedParent(wxWindow* parent) : wxPanel(parent, wxID_ANY, wxPoint(0, 0), wxSize(300, 100)) {}
    // The area is in the parent's coordinates, while the DC starts at the area's own corner.
    // Adding area.x keeps the stripes in place: for the slider at x 25, column 0 is 25 / 10 = 2,
    // even and red, and column 10 is 35 / 10 = 3, odd and blue.
    void PaintBackgroundArea(wxDC& dc, const wxRect& area) override
    {
        // Vertical stripes 10 pixels wide: red on even tens, blue on odd.
        for (int x = 0; x < area.width; ++x) {
            const bool red = ((area.x + x) / 10) % 2 == 0;
            dc.SetPen(wxPen(red ? wxColour(220, 0, 0) : wxColour(0, 0, 220)));
            dc.DrawLine(x, 0, x, area.height);
        }
    }
};

TEST_F(SliderWindowTest, TransparentTrackbarShowsTheParentsPicture)
{
    auto* backdrop = new StripedParent(m_parent);
    auto* slider = new CmySliderControl(backdrop, wxID_ANY, wxPoint(25, 20), wxSize(216, 30));
    // Puts the thumb at x 188, away from the pixels sampled below.
    slider->SetPos(90);
    const wxImage image = slider->RenderBitmap().ConvertToImage();
    // Rendering fetched the parent's picture and kept it.
    EXPECT_TRUE(slider->HasCachedBackground());
    // Above the channel: the parent's stripes at their own places (x 25 in
    // the parent is red, 35 blue).
    EXPECT_TRUE(Near(image, 0, 3, wxColour(220, 0, 0)));
    EXPECT_TRUE(Near(image, 10, 3, wxColour(0, 0, 220)));
    EXPECT_TRUE(Near(image, 20, 3, wxColour(220, 0, 0)));
    // The channel and thumb drawn over it by the trackbar.
    EXPECT_TRUE(Near(image, 60, 15, wxColour(231, 234, 234), 8));
}

// ---- the gallery ----

TEST(SliderGallery, WritesAScreenshotOfEveryKind)
{
    // Set before the gallery is drawn, as the pictures come from the theme folder next to the
    // module's directory.
    SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
    const std::string folder = GetModuleDir() + "../screenshots/sliders/";
    std::vector<std::string> written;
    const bool ok = SaveSliderGalleryScreenshots(folder, written);
    // The theme is cleared before the first check, so a failed assertion cannot leave it active
    // for later tests.
    SetActiveTheme(nullptr);
    EXPECT_TRUE(ok);

    // Must be fatal: the checks below index up to written[4], and they rely on this order of names
    // as well as on the count.
    ASSERT_EQ(written, gallery_checks::PathsIn(folder, {"timeline.png", "slider_picture.png", "slider_trackbars.png",
                                                        "slider_progress.png", "slider_bitmap.png"}));
    for (const std::string& path : written)
        EXPECT_TRUE(gallery_checks::IsRealPicture(path, {100, 40, 4}));
    // Index 0 is the timeline, 1 the picture slider and 4 the bitmap slider, following the list
    // above.
    EXPECT_TRUE(gallery_checks::ShowsAll(written[0], {{"normal recordings", 0x0F, 0x76, 0x01, 50000},
                                                      {"alarm recordings", 255, 0, 0, 2000},
                                                      {"the day", 0xF2, 0xF2, 0xF2, 20000}}));
    EXPECT_TRUE(gallery_checks::ShowsAll(written[1], {{"background colour", 0x2C, 0x2C, 0x2C, 8000}}));
    EXPECT_TRUE(gallery_checks::ShowsAll(written[4], {{"active groove", 30, 144, 255, 300},
                                                      {"groove", 90, 90, 90, 400}}));
}

} // namespace slider_window_test
