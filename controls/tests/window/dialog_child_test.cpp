// Child pages drag their top-level window; transparent controls take the
// parent's painting as their background; drop targets ask their window.
#include "controls/tests/window/event_pump.h"
#include "controls/dialogs/dlg_child_base.h"
#include "controls/dialogs/ole_drop_target.h"
#include "controls/dialogs/transparent_wnd.h"
#include "controls/skin/cx_menu_button.h"
#include "controls/skin/cx_ptz_button.h"
#include "controls/tests/window_test_target.h"
#include "controls/window/message_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

namespace {

using window_test::Pump;

// Builds a mouse event in the window's client coordinates and has it handled before returning. The
// real cursor does not move, so the tests do not depend on where it is.
void SendMouse(wxWindow* window, wxEventType type, const wxPoint& at, bool left, bool ctrl = false)
{
    wxMouseEvent event(type);
    event.m_x = at.x;
    event.m_y = at.y;
    event.m_leftDown = left;
    event.m_controlDown = ctrl;
    event.SetEventObject(window);
    event.SetId(window->GetId());
    window->ProcessWindowEvent(event);
}

TEST(DialogChild, PageInsideAPageDragsTheTopLevelWindow)
{
    // Without a border, the frame's position and size are also those of its client area.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(100, 100), wxSize(500, 400), wxBORDER_NONE);
    auto* outer = new CDlgChildBase(frame, wxID_ANY, wxPoint(0, 0), wxSize(500, 400));
    // The page lies two levels below the frame, so the drag must climb past the outer page to find
    // the window to move.
    auto* inner = new CDlgChildBase(outer, wxID_ANY, wxPoint(50, 40), wxSize(200, 150));
    frame->Show();
    Pump(50);
    EXPECT_EQ(outer->GetBackgroundColour(), *wxWHITE);
    const wxPoint start = frame->GetPosition();

    // The frame follows the cursor, so the cursor stays at (10, 10) of the page.
    SendMouse(inner, wxEVT_LEFT_DOWN, wxPoint(10, 10), true);
    EXPECT_TRUE(inner->IsDragging());
    SendMouse(inner, wxEVT_MOTION, wxPoint(40, 25), true);
    // The cursor went from (10, 10) to (40, 25), so the frame moves by (30, 15).
    EXPECT_EQ(frame->GetPosition(), start + wxPoint(30, 15));
    SendMouse(inner, wxEVT_MOTION, wxPoint(15, 10), true, /*ctrl=*/true); // ignored
    // This adds (5, 2) to the earlier (30, 15), which gives (35, 17). Had the move with Ctrl
    // counted, x would have ended 5 further on.
    SendMouse(inner, wxEVT_MOTION, wxPoint(15, 12), true);
    SendMouse(inner, wxEVT_LEFT_UP, wxPoint(10, 10), false);
    EXPECT_FALSE(inner->IsDragging());
    EXPECT_EQ(frame->GetPosition(), start + wxPoint(35, 17));
    // The pages stay where they are inside the frame.
    EXPECT_EQ(inner->GetPosition(), wxPoint(50, 40));
    EXPECT_EQ(outer->GetPosition(), wxPoint(0, 0));
    frame->Destroy();
    Pump(20);
}

// A parent whose background is a horizontal ramp: red = x, blue = y.
class CRampPanel : public wxPanel, public CParentBackground {
public:
    explicit CRampPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY, wxPoint(0, 0), wxSize(300, 200)) {}
    // The caller's drawing surface starts at the top left corner of the area, so point (x, y) gets
    // the colour of the panel's own point (area.x + x, area.y + y).
    void PaintBackgroundArea(wxDC& dc, const wxRect& area) override
    {
        // The count lets the test tell a cached background from one that was fetched again.
        ++m_calls;
        for (int x = 0; x < area.width; ++x) {
            for (int y = 0; y < area.height; ++y) {
                dc.SetPen(wxPen(wxColour(static_cast<unsigned char>(area.x + x), 0,
                                         static_cast<unsigned char>(area.y + y))));
                dc.DrawPoint(x, y);
            }
        }
    }
    int m_calls = 0;
};

// A window that is also a CTransparentWnd, as large as the bitmap it renders, so that bitmap
// pixels and window pixels match one to one.
class CTransparentControl : public wxWindow, public CTransparentWnd {
public:
    CTransparentControl(wxWindow* parent, const wxPoint& pos) : wxWindow(parent, wxID_ANY, pos, wxSize(20, 10)) {}

    // The control's drawing: white left half, green right half, then made
    // transparent. Returns the result.
    wxImage Render()
    {
        wxBitmap bitmap(20, 10, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetBrush(*wxGREEN_BRUSH);
        dc.SetPen(*wxGREEN_PEN);
        // Covers columns 10 to 19, so column 3 stays white and column 15 is green for the checks
        // in the test.
        dc.DrawRectangle(10, 0, 10, 10);
        // A bitmap may be selected into only one device context at a time, so it has to be
        // released here before DrawTransparent gets it.
        dc.SelectObject(wxNullBitmap);
        DrawTransparent(this, bitmap);
        return bitmap.ConvertToImage();
    }
};

TEST(DialogTransparent, WhiteStaysAndTheRestShowsTheParentBackgroundCopiedOnce)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "pic", wxDefaultPosition, wxSize(300, 200));
    auto* parent = new CRampPanel(frame);
    auto* control = new CTransparentControl(parent, wxPoint(40, 30));
    frame->Show();
    Pump(30);
    // Nothing is copied when the control is created or shown; the first drawing fetches the
    // background.
    EXPECT_FALSE(control->HasCachedBackground());
    const wxImage first = control->Render();
    EXPECT_TRUE(control->HasCachedBackground());
    EXPECT_EQ(parent->m_calls, 1);
    // Left half: the control's white.
    EXPECT_EQ(wxColour(first.GetRed(3, 4), first.GetGreen(3, 4), first.GetBlue(3, 4)), *wxWHITE);
    // Right half: the parent's pixels under the control.
    EXPECT_EQ(first.GetRed(15, 4), 40 + 15);
    EXPECT_EQ(first.GetGreen(15, 4), 0);
    EXPECT_EQ(first.GetBlue(15, 4), 30 + 4);

    // Moved after the first paint: still the background of the old place.
    control->Move(100, 100);
    // A fresh copy from the new place would give red 115 and blue 104, and the call count would be
    // 2.
    const wxImage moved = control->Render();
    EXPECT_EQ(parent->m_calls, 1);
    EXPECT_EQ(moved.GetRed(15, 4), 40 + 15);
    EXPECT_EQ(moved.GetBlue(15, 4), 30 + 4);
    frame->Destroy();
    Pump(20);
}

using CMessagePanel = wnd::CMessageWindowT<wxPanel>;

// One click gives two events, and the PTZ button sends a message for each, told apart by lParam.
void PressAndRelease(wxWindow* button)
{
    SendMouse(button, wxEVT_LEFT_DOWN, wxPoint(5, 5), true);
    SendMouse(button, wxEVT_LEFT_UP, wxPoint(5, 5), false);
}

TEST(DialogChild, ControlsOnAPageReachThePageWithTheirMessages)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "page", wxPoint(100, 100), wxSize(400, 300));
    auto* page = new CDlgChildBase(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
    auto* ptz = new CCxPTZButton(page, 41, "", wxPoint(10, 10), wxSize(40, 20));
    auto* menu = new CCxMenuButton(page, 42, "", wxPoint(60, 10), wxSize(40, 20));
    // The target becomes the window's drop target, and wxWidgets then owns it, so the tests never
    // delete it.
    COleDropTargetEx* drop = COleDropTargetEx::Register(page);
    frame->Show();
    Pump(50);

    // The page is a message window of its own.
    auto* receiver = dynamic_cast<wnd::CMessageWindow*>(static_cast<wxWindow*>(page));
    ASSERT_NE(receiver, nullptr);
    EXPECT_NE(wnd::TargetOf(page), wnd::kNoTarget);
    struct Got {
        uint32_t msg;
        WPARAM wParam; // the drop info's address reads as 1
        LPARAM lParam;
        bool operator==(const Got&) const = default;
    };
    // The handlers hold a reference to this list, so it has to stay alive as long as messages can
    // still reach the page.
    std::vector<Got> got;
    for (uint32_t msg : {uint32_t(WM_PTZ_BUTTON_ACTION), uint32_t(WM_MENU_BUTTON_HOVER), uint32_t(WM_DND_DRAGENTER)}) {
        receiver->OnMessage(msg, [&got, msg](WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) {
            // The address of the drop info differs from run to run, so it is recorded only as
            // present or absent. This keeps the expected list fixed.
            const bool drop = msg == WM_DND_DRAGENTER;
            got.push_back({msg, drop ? WPARAM(wParam != 0) : wParam, lParam});
            // The handler's answer becomes the result of the drag: DROPEFFECT_COPY comes back from
            // OnEnter as wxDragCopy.
            return LRESULT(drop ? DROPEFFECT_COPY : 0);
        });
    }
    // Collects the messages that find no receiver. It has to exist before the first event, or an
    // earlier miss would go unnoticed.
    UnreachedReports reports;
    PressAndRelease(ptz);
    SendMouse(menu, wxEVT_MOTION, wxPoint(5, 5), false);   // the mouse enters
    // x = 500 is far outside the button, which is 40 wide, so this counts as leaving. Entering and
    // leaving together give a single hover message in the list below.
    SendMouse(menu, wxEVT_MOTION, wxPoint(500, 5), false); // and leaves
    EXPECT_EQ(drop->OnEnter(3, 4, wxDragCopy), wxDragCopy);
    EXPECT_EQ(got, (std::vector<Got>{{WM_PTZ_BUTTON_ACTION, 41, 0x201},
                                     {WM_PTZ_BUTTON_ACTION, 41, 0x202},
                                     {WM_MENU_BUTTON_HOVER, 42, 0},
                                     {WM_DND_DRAGENTER, 1, 0}}));
    EXPECT_TRUE(reports.seen.empty());

    // The same button on a plain panel reaches nobody: that is reported.
    auto* plain = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(100, 50));
    auto* lost = new CCxPTZButton(plain, 43, "", wxPoint(0, 0), wxSize(40, 20));
    PressAndRelease(lost);
    // One report for the press and one for the release. The plain panel is no message window, and
    // the message is not passed on to the frame.
    EXPECT_EQ(reports.seen, (std::vector<UnreachedReports::Report>{{"Send", wnd::kNoTarget, WM_PTZ_BUTTON_ACTION},
                                                                   {"Send", wnd::kNoTarget, WM_PTZ_BUTTON_ACTION}}));
    frame->Destroy();
    Pump(20);
}

TEST(DialogDropTarget, UnhandledWindowRefusesEveryDrop)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "drop");
    // This panel can receive messages but has no handlers, so each question goes unanswered and
    // the drop is refused.
    auto* panel = new CMessagePanel(frame, wxID_ANY);
    COleDropTargetEx* target = COleDropTargetEx::Register(panel);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(panel->GetDropTarget(), target);
    EXPECT_EQ(target->OnEnter(5, 5, wxDragCopy), wxDragNone);
    EXPECT_EQ(target->OnDragOver(5, 5, wxDragCopy), wxDragNone);
    EXPECT_EQ(target->OnData(5, 5, wxDragCopy), wxDragNone);
    target->OnLeave();

    // Not a message window at all: refused too, and reported.
    UnreachedReports reports;
    auto* plain = new wxPanel(frame, wxID_ANY);
    COleDropTargetEx* plainTarget = COleDropTargetEx::Register(plain);
    EXPECT_EQ(plainTarget->OnEnter(1, 1, wxDragCopy), wxDragNone);
    EXPECT_EQ(reports.seen,
              (std::vector<UnreachedReports::Report>{{"Send", wnd::kNoTarget, WM_DND_DRAGENTER}}));
    frame->Destroy();
    Pump(20);
}

TEST(DialogDropTarget, HandledWindowAnswersThroughItsMessages)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "drop");
    auto* panel = new CMessagePanel(frame, wxID_ANY);
    COleDropTargetEx* target = COleDropTargetEx::Register(panel);
    // The handlers use this and the next three variables by reference, so a test step can change
    // an answer and read what the last message carried.
    std::vector<uint32_t> seen;
    COleDropInfo last;
    bool lastHadInfo = false;
    LRESULT dropExAnswer = -1;
    for (uint32_t msg : {WM_DND_DRAGENTER, WM_DND_DRAGOVER, WM_DND_DROP, WM_DND_DROPEX, WM_DND_DRAGLEAVE}) {
        panel->OnMessage(msg, [&, msg](WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) -> LRESULT {
            seen.push_back(msg);
            EXPECT_EQ(lParam, 0);
            const auto* info = reinterpret_cast<const COleDropInfo*>(wParam);
            lastHadInfo = info != nullptr;
            if (info)
                last = *info;
            switch (msg) {
            case WM_DND_DRAGENTER: return DROPEFFECT_COPY;
            case WM_DND_DRAGOVER: return DROPEFFECT_MOVE;
            case WM_DND_DROPEX: return dropExAnswer;
            case WM_DND_DROP: return 1;
            default: return 0;
            }
        });
    }
    EXPECT_EQ(target->OnEnter(7, 9, wxDragCopy), wxDragCopy);
    EXPECT_EQ(last.m_point, wxPoint(7, 9));
    EXPECT_EQ(last.m_pDataObject, target->GetDataObject());
    EXPECT_EQ(last.m_dropEffect, DROPEFFECT_NONE); // not supplied on enter
    // The drag offered a copy but the handler answered with a move, and the answer wins.
    EXPECT_EQ(target->OnDragOver(8, 10, wxDragCopy), wxDragMove);
    EXPECT_EQ(last.m_point, wxPoint(8, 10));

    // -1 from the first drop question: the plain drop is asked.
    EXPECT_EQ(target->OnData(8, 10, wxDragCopy), wxDragCopy);
    EXPECT_EQ(last.m_dropEffect, DROPEFFECT_COPY);
    // This info comes from DROP, the last message sent, which names one effect and carries no list
    // of allowed ones.
    EXPECT_EQ(last.m_dropEffectList, DROPEFFECT_NONE);
    // An effect from the first question ends it there.
    dropExAnswer = DROPEFFECT_LINK;
    // Now DROPEX answers with a link, which is returned as it is, and DROP is not asked.
    EXPECT_EQ(target->OnData(8, 10, wxDragCopy), wxDragLink);
    // The first question does carry the list of allowed effects, here copy and move. The link is
    // accepted although it is not among them.
    EXPECT_EQ(last.m_dropEffectList, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    target->OnLeave();
    // Leaving is announced without drop info, so a handler for that message must expect a null
    // wParam.
    EXPECT_FALSE(lastHadInfo);
    // The order shows both paths: DROPEX followed by DROP for the first drop, and DROPEX alone for
    // the second.
    EXPECT_EQ(seen, (std::vector<uint32_t>{WM_DND_DRAGENTER, WM_DND_DRAGOVER, WM_DND_DROPEX, WM_DND_DROP,
                                           WM_DND_DROPEX, WM_DND_DRAGLEAVE}));
    frame->Destroy();
    Pump(20);
}

} // namespace
