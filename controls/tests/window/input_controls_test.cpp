// The small inputs as real windows: the check box's clicks and drawing, the
// number edit's filter and tidying under real key events, the browse edit's
// message, the transparent text and the marquee's painting.
#include "controls/dialogs/transparent_wnd.h"
#include "controls/dialogs/window_capture.h"
#include "controls/inputs/edit_browse_ctrl.h"
#include "controls/inputs/gui_check_box.h"
#include "controls/inputs/num_edit.h"
#include "controls/inputs/static_scroll.h"
#include "controls/inputs/transparent_static.h"
#include "controls/window/message_window.h"
#include "event_pump.h"
#include "window_probes.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

namespace {

using InputParentPanel = wnd::CMessageWindowT<wxPanel>;

// A parent painting stripes under its transparent children.
class StripedParentPanel : public wxPanel, public CParentBackground {
public:
    explicit StripedParentPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY, wxPoint(0, 0), wxSize(300, 100)) {}
    // The area is in the parent's coordinates while the dc starts at the area's corner, hence x -
    // area.x when drawing. For an area starting at x = 25, dc column 0 is yellow (25 / 10 = 2,
    // even) and dc column 5 is cyan (30 / 10 = 3, odd).
    void PaintBackgroundArea(wxDC& dc, const wxRect& area) override
    {
        // Stripes 10 pixels wide by parent x: yellow on even, cyan on odd.
        for (int x = area.x; x < area.GetRight() + 1; ++x) {
            dc.SetPen(wxPen((x / 10) % 2 ? wxColour(0, 200, 200) : wxColour(230, 230, 0)));
            dc.DrawLine(x - area.x, 0, x - area.x, area.height);
        }
    }
};

// Each test puts its controls on m_parent, which records what they report: check box clicks, text
// changes and picked files. The tests then compare these records with what the controls should
// have sent.
class InputControlsTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "inputs", wxPoint(30, 30), wxSize(420, 260));
        m_parent = new InputParentPanel(m_frame, wxID_ANY);
        m_parent->SetBackgroundColour(wxColour(240, 240, 240));
        m_parent->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
            // Button events of other controls reach this handler too, so the source's type is
            // checked. The event's int is the box's new state.
            if (e.GetEventObject() && dynamic_cast<CGuiCheckBox*>(e.GetEventObject()))
                m_clicks.push_back(e.GetInt());
        });
        // Counts text events that travel up from any child. The number edit tests expect it to
        // stay at 0.
        m_parent->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ++m_textNotices; });
        m_parent->OnMessage(WM_BROWSE_FILE_PICKED, [this](WPARAM w, LPARAM l, wnd::MessagePayload&) {
            m_picked.push_back({w, l});
            return LRESULT(0);
        });
        m_frame->Show();
        window_test::Pump(50);
    }

    void TearDown() override
    {
        // The panel and the controls on it go with the frame, so the tests create controls with
        // new and do not delete them.
        m_frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }

    static wxColour At(const wxImage& image, int x, int y)
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }

    // Types the text into the focused window through the display server.
    static void Type(wxWindow* target, const char* text)
    {
        target->SetFocus();
        // Simulated keys go to whichever window has the focus, so typing must wait for it. A
        // failed ASSERT here returns from Type alone; the calling test carries on and fails at its
        // own checks.
        ASSERT_TRUE(window_test::WaitUntil([&] { return wxWindow::FindFocus() == target; }, 5000));
        // The focus selects the whole text: type at its end.
        if (auto* edit = dynamic_cast<wxTextCtrl*>(target))
            edit->SetInsertionPointEnd();
        wxUIActionSimulator sim;
        for (const char* p = text; *p; ++p) {
            // Backspace needs its wx key code. The cast to unsigned char keeps bytes above 127
            // from turning into negative key codes.
            sim.Char(*p == '\b' ? int(WXK_BACK) : int(static_cast<unsigned char>(*p)));
            // Lets the control handle each key before the next one is sent.
            window_test::Pump(15);
        }
        window_test::Pump(50);
    }

    wxFrame* m_frame = nullptr;
    InputParentPanel* m_parent = nullptr;
    std::vector<int> m_clicks;
    int m_textNotices = 0;
    std::vector<std::pair<WPARAM, LPARAM>> m_picked;
};

// A COLORREF holds blue in its high byte and red in its low one, so 0xAAAA00 is red 0, green 0xAA,
// blue 0xAA.
const wxColour kCheckMarkColour(0x00, 0xAA, 0xAA);  // COLORREF 0xAAAA00

} // namespace

TEST_F(InputControlsTest, CheckBoxTogglesOnReleaseInsideOnly)
{
    auto* check = new CGuiCheckBox(m_parent, 501, "Remember password", wxPoint(10, 10), wxSize(180, 20));
    window_test::SendMouse(check, wxEVT_LEFT_DOWN, 5, 10, true);
    window_test::SendMouse(check, wxEVT_LEFT_UP, 5, 10, false);
    EXPECT_EQ(check->m_bCheck, 1);
    EXPECT_EQ(m_clicks, std::vector<int>{1});
    EXPECT_TRUE(check->IsTimerRunning(CGuiCheckBox::kRepaintTimer));

    // Pressed inside, released outside: no toggle.
    window_test::SendMouse(check, wxEVT_LEFT_DOWN, 5, 10, true);
    // x = 250 is past the control's width of 180. The mouse capture must be given up all the same,
    // or later clicks elsewhere would still go to the check box.
    window_test::SendMouse(check, wxEVT_LEFT_UP, 250, 10, false);
    EXPECT_EQ(check->m_bCheck, 1);
    EXPECT_EQ(m_clicks.size(), 1u);
    EXPECT_FALSE(check->HasCapture());

    // x = 100 is well to the right of the box: pressing on the text side toggles as well.
    window_test::SendMouse(check, wxEVT_LEFT_DOWN, 100, 10, true);
    window_test::SendMouse(check, wxEVT_LEFT_UP, 100, 10, false);
    EXPECT_EQ(check->m_bCheck, 0);
    // Any other value counts as checked and toggles to 0.
    check->SetCheck(7);
    window_test::SendMouse(check, wxEVT_LEFT_DOWN, 5, 10, true);
    window_test::SendMouse(check, wxEVT_LEFT_UP, 5, 10, false);
    EXPECT_EQ(check->m_bCheck, 0);
    // Three entries for three toggles: SetCheck(7) changed the state without telling the parent.
    EXPECT_EQ(m_clicks, (std::vector<int>{1, 0, 0}));

    // The repaint timer stops once the cursor is elsewhere.
    wxUIActionSimulator().MouseMove(m_frame->GetScreenPosition() + wxPoint(400, 240));
    // Polls instead of sleeping for a fixed time, because the timer has to fire and notice the
    // cursor's new place first.
    EXPECT_TRUE(window_test::WaitUntil([&] { return !check->IsTimerRunning(CGuiCheckBox::kRepaintTimer); },
                                       5000));
}

TEST_F(InputControlsTest, CheckBoxDrawsFrameWhiteBoxTickAndText)
{
    auto* check = new CGuiCheckBox(m_parent, wxID_ANY, "Show", wxPoint(10, 10), wxSize(120, 21));
    const wxColour frame = ToWxColour(check->m_crHighlight);
    wxImage image = window_test::PaintedImage(check);
    // Box at (0, 4) - (12, 16): frame, white inside, no tick yet.
    EXPECT_EQ(At(image, 0, 4), frame);
    // The box is 13 pixels square and centred in the height: (21 - 13) / 2 = 4, so it covers rows
    // 4 to 16 and columns 0 to 12.
    EXPECT_EQ(At(image, 12, 16), frame);
    EXPECT_EQ(At(image, 6, 3), wxColour(240, 240, 240));
    EXPECT_EQ(At(image, 1, 5), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT));
    int mark = 0;
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 13; ++x)
            mark += At(image, x, y) == kCheckMarkColour ? 1 : 0;
    // Counted over the whole box, so a stray tick pixel anywhere in it fails the test.
    EXPECT_EQ(mark, 0);
    // Text starts at 17.
    bool text = false;
    // Any pixel clearly darker than the 240 grey background counts as text, which keeps the check
    // independent of the font.
    for (int y = 0; y < 21 && !text; ++y)
        for (int x = 17; x < 60 && !text; ++x)
            text = image.GetRed(x, y) < 100;
    EXPECT_TRUE(text);
    // The gap between box and text must show the parent's background untouched.
    for (int y = 0; y < 21; ++y)
        for (int x = 13; x < 16; ++x)
            EXPECT_EQ(At(image, x, y), wxColour(240, 240, 240)) << x << "," << y;

    check->SetCheck(1);
    // The image is a snapshot, so the control has to be painted again after the state changed.
    image = window_test::PaintedImage(check);
    // Inner area (2, 6) - (11, 15), m = 10: the strokes' first points.
    EXPECT_EQ(At(image, 3, 11), kCheckMarkColour);
    // The stroke is three pixels high, rows 9 to 11 at x = 3. It drops one row per column to (5,
    // 13), then climbs one row per column to (9, 9). The two negative checks further down pin its
    // lower edge and the empty corner to the right.
    EXPECT_EQ(At(image, 3, 10), kCheckMarkColour);
    EXPECT_EQ(At(image, 3, 9), kCheckMarkColour);
    EXPECT_EQ(At(image, 5, 13), kCheckMarkColour);  // the bottom of the tick
    EXPECT_EQ(At(image, 9, 9), kCheckMarkColour);   // on the way up
    EXPECT_NE(At(image, 3, 12), kCheckMarkColour);
    EXPECT_NE(At(image, 10, 13), kCheckMarkColour);
}

TEST_F(InputControlsTest, CheckBoxLowerThanTheBoxAndWithTextOnTheLeft)
{
    // With a height of 10 the 13 pixel box does not fit. It keeps its width, with the right side
    // at x = 12, and is cut to the control's height, so the frame runs along rows 0 and 9.
    auto* low = new CGuiCheckBox(m_parent, wxID_ANY, "x", wxPoint(10, 40), wxSize(60, 10));
    const wxColour frame = ToWxColour(low->m_crHighlight);
    wxImage image = window_test::PaintedImage(low);
    EXPECT_EQ(At(image, 6, 0), frame);
    EXPECT_EQ(At(image, 6, 9), frame);
    EXPECT_EQ(At(image, 12, 5), frame);
    EXPECT_NE(At(image, 13, 5), frame);

    auto* left = new CGuiCheckBox(m_parent, wxID_ANY, "Follow", wxPoint(10, 60), wxSize(100, 20),
                                  CGuiCheckBox::kLeftText);
    image = window_test::PaintedImage(left);
    // With the text on the left the box moves to the right end: 100 - 13 = 87 to 99 across, and
    // (20 - 13) / 2 = 3 to 15 down.
    EXPECT_EQ(At(image, 87, 3), frame);
    EXPECT_EQ(At(image, 99, 15), frame);
    EXPECT_NE(At(image, 0, 3), frame);
}

TEST_F(InputControlsTest, NumEditFiltersTypedCharactersAndTellsTheParentNothing)
{
    auto* edit = new CNumEdit(m_parent, wxID_ANY, "", wxPoint(10, 10), wxSize(150, -1));
    auto* other = new wxTextCtrl(m_parent, wxID_ANY, "", wxPoint(10, 60), wxSize(150, -1));
    Type(edit, "1a.2.3-x");
    // Without the decimal flag every point is dropped.
    EXPECT_EQ(edit->GetValue(), "123");
    // Backspace must pass the character filter: two of them take "123" to "1".
    Type(edit, "\b\b");
    EXPECT_EQ(edit->GetValue(), "1");

    edit->SetDecimal(1);
    // ChangeValue sends no text event, unlike SetValue, so clearing the field does not disturb the
    // count checked at the end.
    edit->ChangeValue("");
    Type(edit, "1.2.3,4");
    // The first point stays; the second point and the comma are dropped.
    EXPECT_EQ(edit->GetValue(), "1.234");
    EXPECT_EQ(m_textNotices, 0);
    (void)other;
}

TEST_F(InputControlsTest, NumEditKeepsLeadingZerosWhileTypingAndTidiesOnLeaving)
{
    auto* edit = new CNumEdit(m_parent, wxID_ANY, "", wxPoint(10, 10), wxSize(150, -1));
    auto* other = new wxTextCtrl(m_parent, wxID_ANY, "", wxPoint(10, 60), wxSize(150, -1));
    edit->SetDecimal(1);
    Type(edit, "0012.50");
    // The zeros at both ends stay while the field has the focus, so the text does not change under
    // the person typing.
    EXPECT_EQ(edit->GetValue(), "0012.50");
    // Losing the focus is what starts the tidying: "0012.50" becomes "12.5".
    other->SetFocus();
    EXPECT_TRUE(window_test::WaitUntil([&] { return edit->GetValue() == "12.5"; }, 5000)) << edit->GetValue();

    // Empty stays empty.
    edit->ChangeValue("");
    edit->SetFocus();
    window_test::Pump(50);
    other->SetFocus();
    // A fixed pause, because the text is already empty: a wait for "" would succeed at once,
    // before the control had seen the focus leave.
    window_test::Pump(100);
    EXPECT_EQ(edit->GetValue(), "");
    EXPECT_EQ(m_textNotices, 0);
}

TEST_F(InputControlsTest, BrowseButtonPutsThePickedPathAndTellsTheParent)
{
    auto* browse = new CMyEditBrowseCtrl(m_parent, 502, "/old/path.bin", wxPoint(10, 10), wxSize(300, 30));
    browse->SetFilter("Firmware (*.bin)|*.bin|All Files (*.*)|*.*||");
    std::vector<wxString> wildcards;
    bool choose = false;
    // Stands in for the file dialog. It writes a path and returns true only when choose is set;
    // false means the person cancelled. The wildcard of each call is kept for the check at the
    // end.
    browse->SetFilePicker([&](wxWindow* parent, const wxString& wildcard, wxString& path) {
        EXPECT_EQ(parent, browse);
        wildcards.push_back(wildcard);
        if (choose)
            path = "/home/operator/upgrade/T8-fw-2.3.14.bin";
        return choose;
    });
    EXPECT_GT(browse->GetBrowseButton()->GetPosition().x, browse->GetEdit()->GetPosition().x);

    // Cancelled: nothing changes.
    wxCommandEvent click(wxEVT_BUTTON, browse->GetBrowseButton()->GetId());
    click.SetEventObject(browse->GetBrowseButton());
    browse->GetBrowseButton()->ProcessWindowEvent(click);
    // Gives a message sent by mistake time to arrive before m_picked is checked for being empty.
    window_test::Pump(50);
    EXPECT_EQ(browse->GetValue(), "/old/path.bin");
    EXPECT_TRUE(m_picked.empty());

    choose = true;
    browse->GetBrowseButton()->ProcessWindowEvent(click);
    EXPECT_EQ(browse->GetValue(), "/home/operator/upgrade/T8-fw-2.3.14.bin");
    // The path is in the field as soon as the click returns, but the parent's message is waited
    // for, as it may come through the event loop. Exactly one is expected, with both parameters 0.
    ASSERT_TRUE(window_test::WaitUntil([&] { return !m_picked.empty(); }, 5000));
    EXPECT_EQ(m_picked, (std::vector<std::pair<WPARAM, LPARAM>>{{0, 0}}));
    // One entry per click, the cancelled one included. The closing bars of the filter are gone and
    // its last pattern, "*.*", has become "*", which also matches names without a dot.
    EXPECT_EQ(wildcards, (std::vector<wxString>{"Firmware (*.bin)|*.bin|All Files (*.*)|*",
                                                 "Firmware (*.bin)|*.bin|All Files (*.*)|*"}));
}

TEST_F(InputControlsTest, TransparentStaticShowsTheParentUnderItsText)
{
    auto* blue = new wxPanel(m_parent, wxID_ANY, wxPoint(0, 0), wxSize(300, 60));
    blue->SetBackgroundColour(wxColour(46, 84, 128));
    blue->SetFont(wxFontInfo(14).Bold());
    auto* text = new CTransparentStatic(blue, wxID_ANY, "Talking", wxPoint(10, 10), wxSize(200, 40),
                                        wxALIGN_RIGHT);
    text->SetTextColor(0xFFFFFF);
    blue->Update();
    window_test::Pump(100);
    // Reads what is really on the screen, so parent and control must both have been painted; the
    // pump before it allows for that.
    const wxImage screen = CaptureWindowImage(text);
    ASSERT_TRUE(screen.IsOk());
    EXPECT_EQ(At(screen, 0, 0), wxColour(46, 84, 128));
    EXPECT_EQ(At(screen, 199, 39), wxColour(46, 84, 128));
    // White text, right-aligned: only in the right part.
    int leftWhite = 0, rightWhite = 0;
    // White is counted separately for the two halves of the 200 pixel width. The threshold of 220
    // leaves out the blue background and the darker blended edges of the letters.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (screen.GetRed(x, y) > 220 && screen.GetGreen(x, y) > 220 && screen.GetBlue(x, y) > 220)
                ++(x < 100 ? leftWhite : rightWhite);
    EXPECT_EQ(leftWhite, 0);
    EXPECT_GT(rightWhite, 20);

    // A parent that paints a picture: the picture shows under the control.
    auto* striped = new StripedParentPanel(m_parent);
    striped->Move(0, 100);
    // Starts at x = 25, in the middle of a stripe, on purpose. A control asking for its background
    // from x = 0 would get yellow at column 5 too, and the second check would catch it.
    auto* over = new CTransparentStatic(striped, wxID_ANY, "", wxPoint(25, 10), wxSize(40, 20));
    const wxImage image = window_test::PaintedImage(over);
    EXPECT_EQ(At(image, 0, 5), wxColour(230, 230, 0));    // parent x 25
    EXPECT_EQ(At(image, 5, 5), wxColour(0, 200, 200));    // parent x 30
}

TEST_F(InputControlsTest, ScrollingStaticPaintsGradientAndRedTextAndRuns)
{
    auto* bar = new CStaticScroll(m_parent, wxID_ANY, wxPoint(0, 0), wxSize(200, 24));
    EXPECT_TRUE(bar->IsTimerRunning(CStaticScroll::kScrollTimer));
    bar->SetScrollText("OK");
    bar->ScrollTick();
    bar->ScrollTick();
    // "OK" fits into 200 pixels, so ticks must not move it.
    EXPECT_EQ(bar->GetMarquee().GetOffset(), 0);
    wxImage image = window_test::PaintedImage(bar);
    // The gradient is read at x = 150, clear of the short text at the left, in the bar's first and
    // last rows.
    EXPECT_EQ(At(image, 150, 0), wxColour(0xD2, 0xD2, 0xD2));
    EXPECT_EQ(At(image, 150, 23), wxColour(0xC5, 0xC5, 0xC5));
    int red = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
            red += image.GetRed(x, y) > 150 && image.GetGreen(x, y) < 100 && image.GetBlue(x, y) < 100;
    EXPECT_GT(red, 5);

    // A text wider than the bar runs by itself.
    bar->SetScrollText("Overspeed alarm: vehicle A-3K291 at 96 km/h on the ring road");
    // No ScrollTick call here: the control's own timer has to move the text.
    EXPECT_TRUE(window_test::WaitUntil([&] { return bar->GetMarquee().GetOffset() >= 6; }, 10000));
    // The wait may end at 6 or at a later offset, so the check is that the offset is even and not
    // one exact value.
    EXPECT_EQ(bar->GetMarquee().GetOffset() % 2, 0);
}
