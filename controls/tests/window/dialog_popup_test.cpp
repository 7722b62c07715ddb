// Popup dialogs: dragging by the title bar and the body, the resize border,
// the exit button and the rounded title corners.
#include "base/module_path.h"
#include "controls/dialogs/dlg_popup_base.h"
#include "controls/dialogs/window_capture.h"
#include "controls/dialogs/wnd_popo_title.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/draw_helpers.h"
#include "controls/skin/hit_test.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/tests/window/event_pump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include <cstdlib>
#include <unistd.h>

namespace {

using window_test::Pump;

// The button flag is the state after the event: true for a press or a move with the button held,
// false for a release. Ctrl is off unless the caller asks for it.
wxMouseEvent Mouse(wxEventType type, const wxPoint& at, bool left, bool ctrl = false)
{
    wxMouseEvent event(type);
    event.m_x = at.x;
    event.m_y = at.y;
    event.m_leftDown = left;
    event.m_controlDown = ctrl;
    return event;
}

// The event is taken by value, so setting its source and id leaves the caller's copy alone.
// ProcessWindowEvent runs the handlers before it returns: a test can read the new position on the
// next line, and the real cursor plays no part.
void SendTo(wxWindow* window, wxMouseEvent event)
{
    event.SetEventObject(window);
    event.SetId(window->GetId());
    window->ProcessWindowEvent(event);
}

// Down at `from` (window coordinates), the cursor moved to each offset
// from there (screen pixels), up at the last place. Each event is given in
// the window's coordinates of the moment: a window that moved with the
// cursor sees it where it was before.
void Drag(wxWindow* window, const wxPoint& from, const std::vector<wxPoint>& offsets, bool ctrl = false)
{
    wxWindow* top = wxGetTopLevelParent(window);
    const wxPoint topStart = top->GetPosition();
    // Takes off the distance the top-level window has travelled since the press. With from (50,
    // 10) and offsets (30, 20) and (40, 25), the first move is sent at (80, 30); if the window
    // followed by (30, 20), the second is sent at (60, 15), not (90, 35).
    auto here = [&](const wxPoint& offset) { return from + offset - (top->GetPosition() - topStart); };
    SendTo(window, Mouse(wxEVT_LEFT_DOWN, from, true, ctrl));
    wxPoint last(0, 0);
    for (const wxPoint& offset : offsets) {
        SendTo(window, Mouse(wxEVT_MOTION, here(offset), true, ctrl));
        last = offset;
    }
    // With no offsets, last stays (0, 0) and the release lands where the press was.
    SendTo(window, Mouse(wxEVT_LEFT_UP, here(last), false, ctrl));
}

// Uses the base's default constructor and creates the window itself, so that the popup is already
// marked resizable when Create runs.
class CResizablePopup : public CDlgPopupBase {
public:
    explicit CResizablePopup(const wxSize& size)
    {
        SetResizable(true);
        Create(nullptr, size);
    }
};

class DialogPopup : public testing::Test {
protected:
    // The theme is set before the test body builds a dialog, because the dialogs take their
    // pictures and colours from it.
    void SetUp() override { SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/")); }
    void TearDown() override
    {
        for (wxWindow* window : m_windows)
            window->Destroy();
        // Destroy() on a top-level window leaves the deletion to idle time, which Pump brings
        // about. The theme is taken away after that, so the windows still have it while they go.
        Pump(20);
        SetActiveTheme(nullptr);
    }
    template <class T>
    T* Keep(T* window)
    {
        // Registered windows are destroyed in TearDown even when an ASSERT leaves the test early.
        // The pointer comes back with its own type, so a dialog can be created and kept in one
        // expression.
        m_windows.push_back(window);
        return window;
    }
    std::vector<wxWindow*> m_windows;
};

TEST_F(DialogPopup, FixedPopupMovesByTitleBarNotWithCtrl)
{
    auto* dlg = Keep(new CDlgPopupBase(nullptr, wxSize(400, 300)));
    dlg->Move(100, 100);
    dlg->Show();
    Pump(50);
    // Read back after the pump instead of assuming (100, 100), since a window manager may place
    // the window elsewhere. The later checks are relative to this.
    const wxPoint start = dlg->GetPosition();
    CWndPopoTitle* title = dlg->GetTitleBar();
    ASSERT_NE(title, nullptr);
    // One pixel of margin on each side: 400 - 2 = 398.
    EXPECT_EQ(title->GetRect(), wxRect(1, 1, 398, CDlgPopupBase::kTitleHeight));

    Drag(title, wxPoint(50, 10), {wxPoint(30, 20), wxPoint(40, 25)});
    // Offsets count from the press and do not add up, so the window ends at (40, 25) and not at
    // (70, 45).
    EXPECT_EQ(dlg->GetPosition(), start + wxPoint(40, 25));
    EXPECT_FALSE(title->IsDragging());

    // The same drag with Ctrl held must leave the window where the first drag put it.
    Drag(title, wxPoint(50, 10), {wxPoint(40, 30)}, /*ctrl=*/true);
    EXPECT_EQ(dlg->GetPosition(), start + wxPoint(40, 25));
}

TEST_F(DialogPopup, FixedPopupMovesByItsBody)
{
    auto* dlg = Keep(new CDlgPopupBase(nullptr, wxSize(400, 300)));
    dlg->Move(120, 80);
    dlg->Show();
    Pump(50);
    const wxPoint start = dlg->GetPosition();
    EXPECT_EQ(dlg->NcHitTest(wxPoint(200, 150)), CDlgPopupBase::kHitCaption);
    EXPECT_EQ(dlg->NcHitTest(wxPoint(1, 150)), CDlgPopupBase::kHitCaption); // no resize border
    Drag(dlg, wxPoint(200, 150), {wxPoint(30, 20)});
    EXPECT_EQ(dlg->GetPosition(), start + wxPoint(30, 20));
    EXPECT_EQ(dlg->GetSize(), wxSize(400, 300));
}

TEST_F(DialogPopup, ResizablePopupResizesByItsBorderAndMovesByTitleOnly)
{
    auto* dlg = Keep(new CResizablePopup(wxSize(400, 300)));
    dlg->Move(100, 100);
    dlg->Show();
    Pump(50);
    // The margin grows to 3 pixels, so the width is 400 - 6 = 394. The height is 2 less while the
    // top is 2 lower, which keeps the bar's bottom edge where a fixed popup has it.
    EXPECT_EQ(dlg->GetTitleBar()->GetRect(), wxRect(3, 3, 394, CDlgPopupBase::kTitleHeight - 2));
    wxPoint pos = dlg->GetPosition();

    // The body answers HTCLIENT: pressing it does nothing.
    EXPECT_EQ(dlg->NcHitTest(wxPoint(200, 150)), HTCLIENT);
    Drag(dlg, wxPoint(200, 150), {wxPoint(40, 40)});
    EXPECT_EQ(dlg->GetPosition(), pos);
    EXPECT_EQ(dlg->GetSize(), wxSize(400, 300));

    // The border is 6 pixels deep: x 0 to 5 is left and x 394 to 399 is right, with 6 and 393 the
    // first points inside. A point within 6 pixels of two edges is a corner, and x = 400, just
    // outside the window, answers HTCLIENT.
    const struct {
        wxPoint at;
        int code;
    } zones[] = {{{5, 150}, HTLEFT},     {{6, 150}, HTCLIENT},      {{394, 150}, HTRIGHT},
                 {{393, 150}, HTCLIENT}, {{2, 2}, HTTOPLEFT},       {{397, 297}, HTBOTTOMRIGHT},
                 {{200, 1}, HTTOP},      {{200, 294}, HTBOTTOM},    {{400, 150}, HTCLIENT}};
    for (const auto& zone : zones)
        EXPECT_EQ(dlg->NcHitTest(zone.at), zone.code) << zone.at.x << "," << zone.at.y;

    // Right edge: 40 pixels wider, in place.
    Drag(dlg, wxPoint(397, 150), {wxPoint(40, 0)});
    EXPECT_EQ(dlg->GetPosition(), pos);
    EXPECT_EQ(dlg->GetSize(), wxSize(440, 300));

    // Left edge: 30 pixels to the left.
    Drag(dlg, wxPoint(2, 150), {wxPoint(-10, 0), wxPoint(-30, 0)});
    // The right edge has to stay put, so the window moves 30 to the left and grows by the same 30,
    // from 440 to 470. It moves during the drag, which is why Drag recomputes the coordinates for
    // each event.
    EXPECT_EQ(dlg->GetPosition(), pos - wxPoint(30, 0));
    EXPECT_EQ(dlg->GetSize(), wxSize(470, 300));
    pos = dlg->GetPosition();

    // Bottom-right corner.
    Drag(dlg, wxPoint(467, 297), {wxPoint(20, 10)});
    EXPECT_EQ(dlg->GetSize(), wxSize(490, 310));
    EXPECT_EQ(dlg->GetPosition(), pos);
    Pump(50);
    // The title bar follows the new width once the size events have been handled: 490 - 6 = 484.
    EXPECT_EQ(dlg->GetTitleBar()->GetRect(), wxRect(3, 3, 484, CDlgPopupBase::kTitleHeight - 2));

    // The title bar still drags it.
    Drag(dlg->GetTitleBar(), wxPoint(100, 10), {wxPoint(25, 15)});
    EXPECT_EQ(dlg->GetPosition(), pos + wxPoint(25, 15));
    EXPECT_EQ(dlg->GetSize(), wxSize(490, 310));
}

TEST_F(DialogPopup, ExitButtonSitsTopRightAndClosesTheDialog)
{
    auto* dlg = Keep(new CDlgPopupBase(nullptr, wxSize(400, 300)));
    dlg->SetTitleText("Title");
    EXPECT_EQ(dlg->GetLabel(), "Title");
    dlg->Show();
    Pump(50);
    CWndPopoTitle* title = dlg->GetTitleBar();
    CCxButton* exit = title->GetExitButton();
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->GetId(), CWndPopoTitle::kExitButtonId);
    EXPECT_GT(exit->GetSize().x, 0); // the theme's picture sized it
    // The second width shows that the button is placed again on a resize and keeps its 5 pixels
    // from the right edge.
    for (int width : {400, 620}) {
        dlg->SetSize(width, 300);
        Pump(50);
        EXPECT_EQ(exit->GetPosition(), wxPoint(title->GetClientSize().x - exit->GetSize().x - 5, 4));
    }

    // A button event is a command event and travels up through the parents until one handles it,
    // so sending it to the button takes the same way as a real click.
    wxCommandEvent click(wxEVT_BUTTON, CWndPopoTitle::kExitButtonId);
    click.SetEventObject(exit);
    exit->ProcessWindowEvent(click);
    Pump(20);
    // Closing hides the dialog without deleting it, so its return code can still be read and
    // TearDown can still destroy it.
    EXPECT_FALSE(dlg->IsShown());
    EXPECT_EQ(dlg->GetReturnCode(), IDCANCEL);
}

TEST_F(DialogPopup, ModalPopupEndsWithCancelByEscAndOkByEnter)
{
    for (const auto& [key, expected] : {std::pair{WXK_ESCAPE, int(IDCANCEL)}, std::pair{WXK_RETURN, int(IDOK)}}) {
        CDlgPopupBase dlg(nullptr, wxSize(300, 200));
        // A plain copy for the lambda, as a structured binding cannot be captured before C++20.
        const int code = key;
        // RunModal blocks, so the key press is queued first and runs inside the modal loop. The
        // reference to dlg holds because dlg outlives that loop.
        wxTheApp->CallAfter([&dlg, code] {
            wxKeyEvent press(wxEVT_CHAR_HOOK);
            press.m_keyCode = code;
            press.SetEventObject(&dlg);
            dlg.ProcessWindowEvent(press);
        });
        EXPECT_EQ(RunModal(dlg).Code(), expected);
    }
}

// A program folder whose theme sets the flat-design number.
class CFlatTheme {
public:
    explicit CFlatTheme(int flat)
    {
        // A writable array, since mkdtemp puts the real name over the X characters.
        char pattern[] = "/tmp/dialog_theme_XXXXXX";
        if (mkdtemp(pattern))
            m_dir = pattern;
        const std::string style = m_dir + "/Theme/Default";
        wxFileName::Mkdir(style, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        // The file is closed when the constructor ends, so its text is on disk before a
        // CPathManager reads the folder.
        wxFFile file(style + "/color_config.ini", "w");
        file.Write(wxString::Format("[COLOR]\nm_nFlatDesign=%d\n", flat));
    }
    ~CFlatTheme() { wxFileName::Rmdir(m_dir, wxPATH_RMDIR_RECURSIVE); }
    std::string Dir() const { return m_dir + "/"; }

private:
    std::string m_dir;
};

TEST_F(DialogPopup, TitleCornersRoundOnlyWithoutFlatDesign)
{
    for (int flat : {1, 0}) {
        CFlatTheme folder(flat);
        auto theme = std::make_shared<CPathManager>(folder.Dir());
        // Makes sure the written file was really read; without that the corner colours below would
        // prove nothing.
        ASSERT_EQ(theme->GetFlatDesign(), flat);
        SetActiveTheme(theme);
        auto* dlg = Keep(new CDlgPopupBase(nullptr, wxSize(300, 200)));
        dlg->Move(60, 60);
        dlg->Show();
        Pump(300);
        CWndPopoTitle* title = dlg->GetTitleBar();
        title->Refresh();
        title->Update();
        Pump(200);
        const wxImage bar = CaptureWindowImage(title);
        ASSERT_TRUE(bar.IsOk());
        const wxColour top = ToWxColour(theme->GetTitleTopColor());
        const wxColour body = ToWxColour(theme->GetPopupBkColor());
        auto at = [&](int x, int y) { return wxColour(bar.GetRed(x, y), bar.GetGreen(x, y), bar.GetBlue(x, y)); };
        // The top-left corner: the dialog's body where rounded, else the
        // gradient (the region reaches one pixel past the right edge, so the
        // right corner is cut less).
        EXPECT_EQ(at(0, 0), flat ? top : body) << "flat " << flat;
        EXPECT_EQ(at(bar.GetWidth() / 2, 0), top);
        // The bottom corners stay square.
        EXPECT_EQ(at(0, bar.GetHeight() - 1), at(bar.GetWidth() / 2, bar.GetHeight() - 1));
        // The next round opens its dialog at the same place, and this one is not destroyed until
        // TearDown.
        dlg->Hide();
    }
}

TEST(DialogRoundRegion, TopCornersRoundAndBottomOfTitleSquare)
{
    // The title bar's region: (0, 0) to (width + 1, height + 6).
    const int width = 200;
    const int height = 30;
    const wxRegion region = MakeRoundRectRegion(wxRect(0, 0, width + 1, height + 6), 6, 6);
    EXPECT_NE(region.Contains(0, 0), wxInRegion);
    // The region is one column wider than the bar, so its rounded right corner is cut at x = 200
    // while the bar's own last column is 199.
    EXPECT_NE(region.Contains(width, 0), wxInRegion);
    EXPECT_EQ(region.Contains(width / 2, 0), wxInRegion);
    EXPECT_EQ(region.Contains(0, 3), wxInRegion);
    // The bar's last row, 29, lies above the bottom rounding, which falls in the extra rows 30 to
    // 35. This is what keeps the bar's lower corners square.
    EXPECT_EQ(region.Contains(0, height - 1), wxInRegion);
    EXPECT_EQ(region.Contains(width - 1, height - 1), wxInRegion);
    EXPECT_NE(region.Contains(0, height + 5), wxInRegion);
}

} // namespace
