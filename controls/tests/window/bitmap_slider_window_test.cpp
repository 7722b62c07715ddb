// The bitmap slider as a real window: drags with the grab offset, far
// clicks, Home/End/arrows/pages from the keyboard, the two messages to the
// parent, the channel's active part, transparency and the active thumb read
// back from pixels, and an empty range that must not divide by zero.
#include "controls/sliders/bitmap_slider.h"
#include "controls/skin/img_base.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "controls/tests/window/window_probes.h"
#include "controls/window/message_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

namespace bitmap_slider_window_test {

using ParentPanel = wnd::CMessageWindowT<wxPanel>;

// One message as the parent received it. The defaulted equality lets a test compare a whole list
// of them, so order and count are checked along with the contents.
struct Heard {
    uint32_t msg;
    int id;
    int pos;
    bool operator==(const Heard&) const = default;
};
// Found by argument-dependent lookup, so gtest prints a failed comparison in words instead of raw
// bytes. Whatever is not MOVING prints as MOVED, which holds because SetUp registers just those
// two messages.
std::ostream& operator<<(std::ostream& out, const Heard& h)
{
    return out << (h.msg == UM_BITMAPSLIDER_MOVING ? "MOVING " : "MOVED ") << h.id << " " << h.pos;
}

// These must stay further apart than the tolerance in Near. kParent and kThumb differ by just 20
// in red, so it is green, 180 against 0, that tells them apart.
const wxColour kParent(200, 180, 40);
const wxColour kChannel(120, 120, 120);
const wxColour kActive(0, 160, 0);
const wxColour kThumb(220, 0, 0);
const wxColour kThumbActive(0, 0, 220);
const wxColour kKey(255, 0, 255);  // the transparent colour, at (0, 0)
constexpr int kSliderId = 4321;

// A channel may be off by up to 23; 24 already fails. All three channels must agree, and the point
// must lie inside the image.
bool Near(const wxImage& image, int x, int y, const wxColour& c)
{
    return std::abs(image.GetRed(x, y) - c.Red()) < 24 && std::abs(image.GetGreen(x, y) - c.Green()) < 24 &&
           std::abs(image.GetBlue(x, y) - c.Blue()) < 24;
}

class BitmapSliderWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A writable array and not a pointer to a literal, because mkdtemp replaces the X
        // characters in place.
        char pattern[] = "/tmp/bitmap_slider_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        GdiplusStartupImages();

        m_frame = new wxFrame(nullptr, wxID_ANY, "bitmap slider", wxPoint(30, 30), wxSize(300, 120));
        m_parent = new ParentPanel(m_frame, wxID_ANY);
        m_parent->SetBackgroundColour(kParent);
        // The handlers are in place before the slider exists, so a message caused by the setters
        // below would be recorded too. FarClickPutsTheThumbUnderTheMouse compares the complete
        // list and relies on there being none.
        for (uint32_t msg : {UM_BITMAPSLIDER_MOVING, UM_BITMAPSLIDER_MOVED})
            m_parent->OnMessage(msg, [this, msg](WPARAM w, LPARAM l, wnd::MessagePayload&) {
                // The message carries the control id in wParam and the position in lParam. msg is
                // captured by value because the loop variable is gone when the handler runs.
                m_heard.push_back({msg, static_cast<int>(w), static_cast<int>(l)});
                return LRESULT(0);
            });

        // What the playback window sets: transparency from the top-left
        // pixel, 0..100, position 30, page 10, margins 4 left and right.
        // 120 wide with a 12-wide thumb: 100 px of travel, centre 10..110.
        m_slider = new CBitmapSlider(m_parent, kSliderId, wxPoint(20, 20), wxSize(50, 10));
        // The key is read from pixel (0, 0), which lies in the column that Picture paints with
        // kKey. The outer columns of both pictures therefore let the parent show through.
        ASSERT_TRUE(m_slider->SetBitmapChannel(Picture("channel.png", 120, 16, kChannel, true),
                                               Picture("active.png", 120, 16, kActive, true), true,
                                               bitmap_slider::kColourFromPixel, 0, 0));
        ASSERT_TRUE(m_slider->SetBitmapThumb(Picture("thumb.png", 12, 16, kThumb, false),
                                             Picture("thumb_active.png", 12, 16, kThumbActive, false)));
        m_slider->SetRange(0, 100);
        // One position is one pixel here: the thumb's left edge is margin 4 + 30 = 34 and its
        // centre 34 + 6 = 40. The coordinates in the tests follow from this.
        m_slider->SetPos(30);
        m_slider->SetPageSize(10);
        m_slider->SetMargin(4, 0, 4, 0);
        m_frame->Show();
        // Simulated clicks land on whatever is on the screen, so the tests must not start before
        // the slider is visible.
        ASSERT_TRUE(window_test::WaitUntil([this] { return m_slider->IsShownOnScreen(); }));
        window_test::Pump(50);
    }

    void TearDown() override
    {
        // The frame owns the panel and the slider, so neither is deleted on its own.
        m_frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        std::error_code ignored;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::filesystem::remove_all(m_dir, ignored);
    }

    // A one-colour picture; with keyColumns its first and last columns take
    // the transparent colour.
    wxString Picture(const std::string& name, int width, int height, const wxColour& c, bool keyColumns)
    {
        wxImage image(width, height);
        image.SetRGB(wxRect(0, 0, width, height), c.Red(), c.Green(), c.Blue());
        if (keyColumns) {
            // Column 0 holds the pixel at (0, 0) from which the slider takes its transparent
            // colour.
            image.SetRGB(wxRect(0, 0, 1, height), kKey.Red(), kKey.Green(), kKey.Blue());
            image.SetRGB(wxRect(width - 1, 0, 1, height), kKey.Red(), kKey.Green(), kKey.Blue());
        }
        const wxString path = wxString::FromUTF8(m_dir + "/" + name);
        // EXPECT and not ASSERT, since ASSERT needs a function returning void. After a failed save
        // the path is still returned.
        EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
        return path;
    }

    // Turns a slider x into the screen point the mouse simulator needs; 8 is the middle of the 16
    // rows.
    wxPoint OnScreen(int x) const { return m_slider->ClientToScreen(wxPoint(x, 8)); }

    // Waits for the messages posted so far to arrive.
    bool HeardCount(size_t count)
    {
        // Waits for at least this many, so a test that cares about the exact number has to compare
        // m_heard itself.
        return window_test::WaitUntil([&] { return m_heard.size() >= count; }, 5000);
    }

    std::string m_dir;
    wxFrame* m_frame = nullptr;
    ParentPanel* m_parent = nullptr;
    CBitmapSlider* m_slider = nullptr;
    std::vector<Heard> m_heard;
};

TEST_F(BitmapSliderWindowTest, TakesTheChannelSizeAndPaintsItsParts)
{
    // The 50 x 10 given to the constructor has been replaced by the size of the channel picture.
    EXPECT_EQ(m_slider->GetSize(), wxSize(120, 16));
    EXPECT_EQ(m_slider->GetThumbRect(), wxRect(34, 0, 12, 16));

    const wxImage image = window_test::PaintedImage(m_slider);
    EXPECT_TRUE(Near(image, 0, 8, kParent)) << "transparent column";
    EXPECT_TRUE(Near(image, 119, 8, kParent)) << "transparent column";
    // The thumb covers x 34 to 45, so 20 lies before it, 40 on it and 80 after it.
    EXPECT_TRUE(Near(image, 20, 8, kActive)) << "before the thumb";
    EXPECT_TRUE(Near(image, 40, 8, kThumb));
    EXPECT_TRUE(Near(image, 80, 8, kChannel)) << "after the thumb";
    // For a person: the control three times its size.
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    EXPECT_TRUE(image.Scale(360, 48, wxIMAGE_QUALITY_NEAREST)
                    .SaveFile(wxString::FromUTF8(gallery_checks::ScreenshotFolder() + "bitmap_slider.png"),
                              wxBITMAP_TYPE_PNG));

    // Disabled: no active part.
    m_slider->Enable(false);
    // The same pixel was kActive while the slider was enabled.
    EXPECT_TRUE(Near(window_test::PaintedImage(m_slider), 20, 8, kChannel));
    m_slider->Enable(true);

    // A missing active picture drops the channel and fails; no path removes it.
    EXPECT_FALSE(m_slider->SetBitmapChannel(Picture("c2.png", 80, 10, kChannel, false), m_dir + "/none.png"));
    EXPECT_TRUE(m_slider->SetBitmapChannel(wxString()));
    // 80 is clear of the thumb, so the parent's colour there means that no channel is painted.
    EXPECT_TRUE(Near(window_test::PaintedImage(m_slider), 80, 8, kParent));
}

TEST_F(BitmapSliderWindowTest, DragKeepsTheGrabOffsetAndReportsEachMove)
{
    wxUIActionSimulator mouse;
    // Grab 4 px right of the thumb centre (40).
    mouse.MouseMove(OnScreen(44));
    window_test::Pump(30);
    mouse.MouseDown();
    ASSERT_TRUE(window_test::WaitUntil([this] { return m_slider->IsDragging(); }, 5000));
    // The press alone must not centre the thumb under the pointer, which would give 34.
    EXPECT_EQ(m_slider->GetPos(), 30);
    EXPECT_TRUE(Near(window_test::PaintedImage(m_slider), 40, 8, kThumbActive));

    // The grab offset of 4 stays: pointer 64 puts the centre at 60, the left edge at 54 and the
    // position at 50.
    mouse.MouseMove(OnScreen(64));
    ASSERT_TRUE(window_test::WaitUntil([this] { return m_slider->GetPos() == 50; }, 5000));
    // The slider is 120 wide, so the drag must go on outside the window, and the position must
    // stop at the maximum.
    mouse.MouseMove(OnScreen(400));  // past the end
    ASSERT_TRUE(window_test::WaitUntil([this] { return m_slider->GetPos() == 100; }, 5000));
    mouse.MouseUp();
    ASSERT_TRUE(window_test::WaitUntil([this] { return !m_slider->IsDragging(); }, 5000));
    // The least that can arrive is MOVING 50, MOVING 100 and MOVED 100. Steps in between may add
    // more, so the checks below do not fix the number.
    ASSERT_TRUE(HeardCount(3));
    // Every move while dragging is heard, the release once at the end.
    ASSERT_EQ(m_heard.back(), (Heard{UM_BITMAPSLIDER_MOVED, kSliderId, 100}));
    std::vector<int> moving;
    for (size_t i = 0; i + 1 < m_heard.size(); ++i) {
        EXPECT_EQ(m_heard[i].msg, UM_BITMAPSLIDER_MOVING);
        EXPECT_EQ(m_heard[i].id, kSliderId);
        moving.push_back(m_heard[i].pos);
    }
    // Sorted allows equal neighbours, so a position reported twice in a row passes.
    EXPECT_TRUE(std::is_sorted(moving.begin(), moving.end()));
    EXPECT_NE(std::find(moving.begin(), moving.end(), 50), moving.end());
    EXPECT_EQ(moving.back(), 100);
    // At 100 the thumb covers x 104 to 115, and after the release it is back to its normal
    // picture.
    EXPECT_TRUE(Near(window_test::PaintedImage(m_slider), 108, 8, kThumb));
}

TEST_F(BitmapSliderWindowTest, FarClickPutsTheThumbUnderTheMouse)
{
    // 90 is off the thumb, so there is no grab offset: centre 90, left edge 84, position 84 - 4 =
    // 80.
    window_test::ClickAt(m_slider, wxPoint(90, 8));
    ASSERT_TRUE(HeardCount(2));
    EXPECT_EQ(m_slider->GetPos(), 80);
    EXPECT_EQ(m_heard, (std::vector<Heard>{{UM_BITMAPSLIDER_MOVING, kSliderId, 80},
                                           {UM_BITMAPSLIDER_MOVED, kSliderId, 80}}));
    EXPECT_EQ(m_slider->GetThumbRect().x, 84);
}

TEST_F(BitmapSliderWindowTest, KeysMoveAndReportMoved)
{
    m_slider->SetFocus();
    ASSERT_TRUE(window_test::WaitUntil([this] { return m_slider->HasFocusFlag(); }, 5000));
    // Each case starts from the position the one before left, so the order matters: End gives 100,
    // Left 99, Page Up 89, Right 90, Page Down 100.
    struct Case {
        int key, pos;
    } cases[] = {{WXK_HOME, 0}, {WXK_END, 100}, {WXK_LEFT, 99}, {WXK_PAGEUP, 89},
                 {WXK_RIGHT, 90}, {WXK_PAGEDOWN, 100}, {WXK_UP, 99}, {WXK_DOWN, 100}};
    for (const Case& c : cases) {
        // The messages pile up over the loop, so the wait is for one more than there were.
        const size_t before = m_heard.size();
        window_test::PressKeys(m_slider, {c.key});
        ASSERT_TRUE(HeardCount(before + 1)) << c.key;
        EXPECT_EQ(m_heard.back(), (Heard{UM_BITMAPSLIDER_MOVED, kSliderId, c.pos})) << c.key;
        EXPECT_EQ(m_slider->GetPos(), c.pos);
    }
    // Focus drawn as a dotted frame around the client area.
    const wxImage image = window_test::PaintedImage(m_slider);
    // In a dotted line two neighbouring pixels cannot both be left unpainted. Row 1 keeps the
    // active colour, so the frame is one pixel thick. The last key left the thumb at 100, which
    // puts x 60 in the active part.
    EXPECT_FALSE(Near(image, 60, 0, kActive) && Near(image, 61, 0, kActive));
    EXPECT_TRUE(Near(image, 60, 1, kActive));
}

TEST_F(BitmapSliderWindowTest, EmptyRangeKeepsTheThumbAtTheStart)
{
    // The position 30 from SetUp falls outside the new range and is pulled to 5, and the thumb
    // goes to the left margin.
    m_slider->SetRange(5, 5);
    EXPECT_EQ(m_slider->GetPos(), 5);
    EXPECT_EQ(m_slider->GetThumbRect().x, 4);
    window_test::ClickAt(m_slider, wxPoint(90, 8));
    // Waits for the end of the drag as well as for a message, because a MOVING could arrive before
    // the button is up.
    ASSERT_TRUE(window_test::WaitUntil([this] { return !m_slider->IsDragging() && !m_heard.empty(); }, 5000));
    EXPECT_EQ(m_slider->GetPos(), 5);
    EXPECT_EQ(m_heard.back(), (Heard{UM_BITMAPSLIDER_MOVED, kSliderId, 5}));
    // The thumb covers x 4 to 15, so 8 is on it.
    EXPECT_TRUE(Near(window_test::PaintedImage(m_slider), 8, 8, kThumb));
}

} // namespace bitmap_slider_window_test
