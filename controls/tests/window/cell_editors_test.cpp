// The in-place cell editors as real windows: the edit's rule check on focus
// loss (a wrong value keeps the focus and shows the balloon), Enter and Esc;
// the drop-down choice's cancel and completion messages; the check-box
// header's pictures; the hold-press list's message after a held press.
#include "controls/dialogs/window_capture.h"
#include "controls/lists/cell_edit.h"
#include "controls/lists/drag_list_ctrl.h"
#include "controls/lists/x_combo.h"
#include "controls/lists/x_header_ctrl.h"
#include "controls/tests/window_test_target.h"
#include "controls/window/message_window.h"
#include "event_pump.h"
#include "text_ink.h"

#include <gtest/gtest.h>

#include <vector>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace cell_editors_test {

using window_test::Pump;
using window_test::WaitUntil;

// Stands for the list: a focusable message window.
class ListStandIn : public wnd::CMessageWindowT<wxControl> {
public:
    explicit ListStandIn(wxWindow* parent)
        : wnd::CMessageWindowT<wxControl>(parent, wxID_ANY, wxPoint(0, 0), wxSize(400, 200), wxBORDER_NONE)
    {
    }
    // The editors hand the focus back to their list, which works just with a window that accepts
    // it.
    bool AcceptsFocus() const override { return true; }
};

// A message as the list heard it. The tests compare wParam and the order; lParam is not recorded.
struct Message {
    uint32_t msg;
    WPARAM wParam;
    bool operator==(const Message&) const = default;
};

// Common ground for the edit and the choice: a list that records the editors' messages in
// m_messages in order of arrival, and a second field to move the focus to. Derived fixtures add
// their editor after this SetUp has run.
class CellEditorFixture : public testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "cells", wxPoint(30, 30), wxSize(420, 280));
        m_list = new ListStandIn(m_frame);
        // Lies below the 200 pixel high list, so the editors placed over the list do not cover it.
        m_other = new wxTextCtrl(m_frame, wxID_ANY, "other", wxPoint(10, 220), wxSize(100, 26));
        for (uint32_t msg : {WM_XEDIT_KILL_FOCUS, WM_XEDIT_VK_ESCAPE, WM_XEDIT_ERROR, WM_XCOMBOLIST_COMPLETE,
                             WM_XCOMBOLIST_VK_ESCAPE}) {
            // msg is captured by value, since one handler is made per message and outlives the
            // loop.
            m_list->OnMessage(msg, [this, msg](WPARAM w, LPARAM, wnd::MessagePayload&) {
                m_messages.push_back({msg, w});
                return LRESULT(0);
            });
        }
        m_frame->Show();
        // Simulated keys go to the active window, so the frame has to come to the front first.
        m_frame->Raise();
        Pump(50);
    }
    void TearDown() override
    {
        m_frame->Destroy();
        Pump(20);
    }
    // Moves the focus and waits until it has really arrived. A failed ASSERT in here ends this
    // helper and not the test that called it.
    void FocusOn(wxWindow* window)
    {
        window->SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == window; }, 5000));
    }

    wxFrame* m_frame = nullptr;
    ListStandIn* m_list = nullptr;
    wxTextCtrl* m_other = nullptr;
    std::vector<Message> m_messages;
};

// An edit over the list that is shown, holds the start text 12 and accepts whole numbers from 1 to
// 30. Whether a test's text counts as changed is measured against that 12.
class CellEditTest : public CellEditorFixture {
protected:
    void SetUp() override
    {
        // Must come first, because the edit is created on m_list.
        CellEditorFixture::SetUp();
        m_edit = new CXEdit(m_list, wxString());
        ASSERT_TRUE(m_edit->CreateEdit(m_list));
        EXPECT_FALSE(m_edit->IsShown());
        EXPECT_EQ(m_edit->GetId(), CXEdit::kControlId);
        CellEditRule rule;
        rule.edit = rule.check = 1;
        rule.type = CellEditRule::kInteger;
        // Both limits belong to the range: the tests below have 30 accepted and 31 refused.
        rule.minimum.n = 1;
        rule.maximum.n = 30;
        // The marks in brackets are filled in when the balloon is shown. For the value 31 the
        // title becomes "Channel 31" and the text "31 (1~30)".
        rule.title = L"Channel [VALUE]";
        rule.text = L"[VALUE] ([MIN]~[MAX])";
        m_edit->SetRule(rule);
        m_edit->SetSize(120, 40, 80, 22);
        m_edit->Show();
        m_edit->SetText("12");
        // Nothing in this fixture calls SetFocus on the edit; it has to take the focus itself once
        // it is shown and filled.
        ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == m_edit; }, 5000));
    }
    void Type(const char* text)
    {
        // Selecting everything first makes the typed text replace the old one instead of being
        // added to it.
        m_edit->SelectAll();
        wxUIActionSimulator sim;
        sim.Text(text);
        // Keys arrive through the event queue, so the value is polled until the last one has been
        // handled.
        ASSERT_TRUE(WaitUntil([&] { return m_edit->GetValue() == text; }, 5000)) << text;
    }

    CXEdit* m_edit = nullptr;
};

TEST_F(CellEditTest, WrongValueKeepsTheFocusAndShowsTheBalloon)
{
    // The start text is selected as a whole, so typing would replace it.
    EXPECT_EQ(m_edit->GetStringSelection(), "12");
    Type("31");
    FocusOn(m_other);
    // wParam 1 stands for a refused value. WM_XEDIT_KILL_FOCUS is absent, so the list is not told
    // to take the text over.
    EXPECT_EQ(m_messages, (std::vector<Message>{{WM_XEDIT_ERROR, 1}}));
    // The focus comes back after it was already seen on m_other, so both it and the balloon have
    // to be waited for.
    ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == m_edit && m_edit->GetBalloonCount() >= 1; }, 5000));
    EXPECT_TRUE(m_edit->IsShown());
    EXPECT_EQ(m_edit->GetBalloonTitle(), "Channel 31");
    EXPECT_EQ(m_edit->GetBalloonText(), "31 (1~30)");
    ASSERT_NE(m_edit->GetBalloonWindow(), nullptr);
    EXPECT_TRUE(m_edit->GetBalloonWindow()->IsShown());
    // Compares the top edges: the balloon starts lower on the screen than the edit.
    EXPECT_GT(m_edit->GetBalloonWindow()->GetScreenRect().y, m_edit->GetScreenRect().y);
    // Leaves time for a second balloon. Taking the focus back must not start the check again, so
    // the count has to stay at 1.
    Pump(100);
    EXPECT_EQ(m_edit->GetBalloonCount(), 1);

    // Esc is the way out: the list hears it, the edit keeps its text.
    m_messages.clear();
    wxUIActionSimulator().Char(WXK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return !m_messages.empty(); }, 5000));
    // The refused 31 is still in the field, yet Esc brings no further WM_XEDIT_ERROR.
    EXPECT_EQ(m_messages, (std::vector<Message>{{WM_XEDIT_VK_ESCAPE, 0}}));
    // The list hides the edit on Esc; the balloon goes with it.
    m_edit->Hide();
    EXPECT_FALSE(m_edit->GetBalloonWindow()->IsShown());
}

TEST_F(CellEditTest, EnterCommitsAChangedValidValue)
{
    // 30 is the upper limit itself and differs from the start text 12, so it is both valid and
    // changed.
    Type("30");
    wxUIActionSimulator().Char(WXK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return m_messages.size() >= 2; }, 5000));
    // A changed value gives two messages in this order: the commit, then the error message with 0
    // for no error. The next test gets just the second one because its text is unchanged.
    EXPECT_EQ(m_messages, (std::vector<Message>{{WM_XEDIT_KILL_FOCUS, 0}, {WM_XEDIT_ERROR, 0}}));
    EXPECT_FALSE(m_edit->IsShown());
    EXPECT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == m_list; }, 5000));
    EXPECT_EQ(m_edit->GetBalloonCount(), 0);
}

TEST_F(CellEditTest, LeavingWithTheStartTextOnlyReportsNoError)
{
    FocusOn(m_other);
    // 12 is valid but was not changed, so no WM_XEDIT_KILL_FOCUS is sent.
    EXPECT_EQ(m_messages, (std::vector<Message>{{WM_XEDIT_ERROR, 0}}));
    EXPECT_FALSE(m_edit->IsShown());
    // The hidden edit gave the focus to the list.
    EXPECT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == m_list; }, 5000));
}

TEST_F(CellEditTest, FrameIsTheInactiveCaptionColourAroundAFieldTwoPixelsWider)
{
    const COLORREF window = FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    const COLORREF frame = FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTION));
    // With equal colours the pixel checks below could not tell the frame from its inside, so the
    // test stops here.
    ASSERT_NE(window, frame);
    m_edit->PlaceAt(wxRect(20, 10, 60, 20));
    // The text field leaves the two bottom rows to the frame.
    EXPECT_EQ(m_edit->GetRect(), wxRect(20, 10, 60, 18));
    wxBitmap bitmap(120, 50, 24);
    {
        // The inner block ends the life of the DC, which releases the bitmap before it is
        // converted to an image.
        wxMemoryDC dc(bitmap);
        // Black marks what was not painted, so a pixel that reads 0 below was left alone by
        // PaintFrame.
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        m_edit->PaintFrame(dc);
    }
    const wxImage image = bitmap.ConvertToImage();
    auto at = [&](int x, int y) { return MakeColorRef(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); };
    // Frame from (19, 9) to (82, 29) exclusive: left 19, right 81, top 9, bottom 28.
    for (int y = 9; y <= 28; ++y) {
        // 19 is one pixel left of the rectangle at 20. 81 comes from 20 + 60 = 80 for the first
        // column after the field, plus one more column of window colour.
        EXPECT_EQ(at(19, y), frame) << y;
        EXPECT_EQ(at(81, y), frame) << y;
    }
    for (int x = 19; x <= 81; ++x) {
        EXPECT_EQ(at(x, 9), frame) << x;
        EXPECT_EQ(at(x, 28), frame) << x;
    }
    // Inside it the window colour, to 2 pixels right of the field; the last
    // row of the field is below the frame.
    EXPECT_EQ(at(20, 10), window);
    // The field covers x 20 to 79, so 80 is already beside it and has to be filled by PaintFrame.
    EXPECT_EQ(at(80, 20), window);
    // The rectangle given to PlaceAt covers rows 10 to 29. The frame's bottom line is at 28, so
    // row 29 remains below it.
    EXPECT_EQ(at(50, 29), window);
    // One pixel outside on the left and right, then two points below and above: nothing is painted
    // there.
    EXPECT_EQ(at(18, 20), 0u);
    EXPECT_EQ(at(82, 20), 0u);
    EXPECT_EQ(at(50, 30), 0u);
    EXPECT_EQ(at(50, 8), 0u);

    // A hidden edit paints nothing.
    m_edit->Hide();
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        m_edit->PaintFrame(dc);
    }
    // (19, 20) was on the left frame line before and is now still the black background.
    EXPECT_EQ(bitmap.ConvertToImage().GetRed(19, 20), 0);
}

TEST_F(CellEditTest, LimitCutsTyping)
{
    CellEditRule rule = m_edit->GetRule();
    rule.limit = 3;
    // Without this the result 123 would also be measured against the range 1 to 30, which is not
    // the subject here.
    rule.check = 0;
    m_edit->SetRule(rule);
    m_edit->SelectAll();
    wxUIActionSimulator().Text("123456");
    // A fixed pause and not a wait for "123": that value is reached after three keys, before the
    // other three have had a chance to get in.
    Pump(200);
    EXPECT_EQ(m_edit->GetValue(), "123");
}

// A choice with three entries over the list, the first one selected and the focus on it.
class CellComboTest : public CellEditorFixture {
protected:
    void SetUp() override
    {
        CellEditorFixture::SetUp();
        m_combo = new CXCombo(m_list);
        // The rectangle is in screen coordinates, hence the conversion from the list's client
        // area.
        ASSERT_TRUE(m_combo->CreateOver(m_list, wxRect(m_list->ClientToScreen(wxPoint(100, 30)), wxSize(120, 20))));
        for (const char* text : {"Main", "Sub", "Third"})
            m_combo->AddString(text);
        m_combo->SetVisibleItems(3);
        EXPECT_EQ(m_combo->FindStringExact(-1, "Sub"), 1);
        // The search respects upper and lower case, and -1 means not found.
        EXPECT_EQ(m_combo->FindStringExact(-1, "sub"), -1);
        m_combo->SetCurSel(0);
        FocusOn(m_combo);
    }
    CXCombo* m_combo = nullptr;
};

TEST_F(CellComboTest, EscapeCancelsAndEnterCompletes)
{
    wxUIActionSimulator sim;
    sim.Char(WXK_DOWN);
    // The arrow key changes the selection of the closed choice. It sends nothing, since the list
    // compared after Esc holds one message.
    ASSERT_TRUE(WaitUntil([&] { return m_combo->GetCurSel() == 1; }, 5000));
    sim.Char(WXK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return !m_messages.empty(); }, 5000));
    EXPECT_EQ(m_messages, (std::vector<Message>{{WM_XCOMBOLIST_VK_ESCAPE, 0}}));
    m_messages.clear();
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return !m_messages.empty(); }, 5000));
    EXPECT_EQ(m_messages, (std::vector<Message>{{WM_XCOMBOLIST_COMPLETE, 0}}));
}

TEST_F(CellComboTest, ChoosingInTheDropListCompletes)
{
    wxUIActionSimulator sim;
    // Five pixels inside the right edge and half way down the 20 pixel high box.
    sim.MouseMove(m_combo->GetScreenRect().GetRight() - 5, m_combo->GetScreenRect().y + 10);
    sim.MouseClick();
    ASSERT_TRUE(WaitUntil([&] { return m_combo->IsDroppedDown(); }, 5000));
    wxWindow* drop = m_combo->GetDropWindow();
    const wxRect dropRect = drop->GetScreenRect();
    // GetBottom is the last row of the box itself, so + 2 leaves one free row. A box ending at row
    // 119 has its list start at 121.
    EXPECT_EQ(dropRect.y, m_combo->GetScreenRect().GetBottom() + 2);
    // One row for the border, two whole items, then 5 pixels into the third, which has index 2.
    sim.MouseMove(dropRect.x + 20, dropRect.y + 1 + CAdvComboBox::kItemHeight * 2 + 5);
    sim.MouseClick();
    ASSERT_TRUE(WaitUntil([&] { return !m_messages.empty(); }, 5000));
    EXPECT_EQ(m_combo->GetCurSel(), 2);
    EXPECT_EQ(m_combo->GetLBText(2), "Third");
    EXPECT_FALSE(m_combo->IsDroppedDown());
    // A choice by mouse completes once and sends no cancel, even though the drop list closes.
    EXPECT_EQ(m_messages, (std::vector<Message>{{WM_XCOMBOLIST_COMPLETE, 0}}));
    // The drop window never took the focus.
    EXPECT_EQ(wxWindow::FindFocus(), m_combo);
}

TEST_F(CellComboTest, ChoicesAreAsTallAsTextTypedInAnEdit)
{
    // The same digits in the choice, its drop list and an edit beside it.
    m_combo->SetCurSel(m_combo->AddString("1024"));
    // With three visible rows the new fourth entry would not be in view, and its row could not be
    // read from the screen.
    m_combo->SetVisibleItems(4);
    m_other->ChangeValue("1024");
    m_combo->ShowDropDown(true);
    ASSERT_TRUE(WaitUntil([&] { return m_combo->IsDroppedDown(); }, 5000));
    wxWindow* drop = m_combo->GetDropWindow();
    // The fourth row, inside its selection band.
    const wxRect last(4, 1 + CAdvComboBox::kItemHeight * 3 + 3, drop->GetClientSize().x - 8,
                      CAdvComboBox::kItemHeight - 6);
    window_test::InkBand edit, shown, item;
    // Painting reaches the screen with some delay, so every round repaints and captures anew until
    // digits are found in all three pictures.
    ASSERT_TRUE(WaitUntil([&] {
        m_combo->Refresh();
        drop->Refresh();
        const wxImage typed = CaptureScreenImage(m_other->GetScreenRect());
        const wxImage chosen = CaptureScreenImage(m_combo->GetScreenRect());
        const wxImage listed = CaptureScreenImage(drop->GetScreenRect());
        if (!typed.IsOk() || !chosen.IsOk() || !listed.IsOk())
            return false;
        // Cutting 4 pixels off each side keeps the edit's border from being taken for ink.
        edit = window_test::FindInkBand(typed, wxRect(typed.GetSize()).Deflate(4, 4));
        // Leaves out 2 pixels at the left, top and bottom and 22 at the right, the end where a
        // click opens the drop list.
        shown = window_test::FindInkBand(chosen, wxRect(2, 2, chosen.GetWidth() - 24, chosen.GetHeight() - 4));
        item = window_test::FindInkBand(listed, last);
        return edit.Found() && shown.Found() && item.Found();
    }, 5000)) << edit.Height() << " " << shown.Height() << " " << item.Height();
    // Equal heights of the same digits show that the three places draw their text at the same
    // size.
    EXPECT_EQ(shown.Height(), edit.Height());
    EXPECT_EQ(item.Height(), edit.Height());
    m_combo->ShowDropDown(false);
}

TEST_F(CellComboTest, FocusLossSendsCancelThenComplete)
{
    FocusOn(m_other);
    // Leaving the choice sends both messages, and the cancel has to come before the completion.
    EXPECT_EQ(m_messages,
              (std::vector<Message>{{WM_XCOMBOLIST_VK_ESCAPE, 0}, {WM_XCOMBOLIST_COMPLETE, 0}}));
}

// A choice made without a list: its hooks run and reach nobody.
class CountingCombo : public CXCombo {
public:
    // Null for the list, while the window itself still gets a parent from CreateOver.
    CountingCombo() : CXCombo(nullptr) {}
    int cancels = 0;
    int completes = 0;

protected:
    void OnComboCancel() override
    {
        // Counted first and then passed on to the base class, so its own handling still runs
        // without a list.
        ++cancels;
        CXCombo::OnComboCancel();
    }
    void OnComboComplete() override
    {
        ++completes;
        CXCombo::OnComboComplete();
    }
};

using CellComboNoList = CellEditorFixture;

TEST_F(CellComboNoList, HooksWithoutAListSendNothing)
{
    // Set up before the choice exists, so that whatever it records covers the whole test.
    UnreachedReports unreached;
    // Its window's parent is the list stand-in, which hears every message.
    auto* combo = new CountingCombo;
    ASSERT_TRUE(combo->CreateOver(m_list, wxRect(m_list->ClientToScreen(wxPoint(100, 30)), wxSize(120, 20))));
    combo->AddString("Main");
    combo->SetCurSel(0);
    FocusOn(combo);

    wxUIActionSimulator sim;
    sim.Char(WXK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return combo->cancels == 1; }, 5000));
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return combo->completes == 1; }, 5000));
    // A focus loss cancels through the hook and completes by the message
    // it would send to a list.
    FocusOn(m_other);
    // Just the cancel count is checked here, because on a focus loss the completion does not go
    // through OnComboComplete.
    ASSERT_TRUE(WaitUntil([&] { return combo->cancels == 2; }, 5000));
    // An empty list proves something only if a stray message has had time to arrive.
    Pump(50);

    EXPECT_TRUE(m_messages.empty());
    EXPECT_TRUE(unreached.seen.empty());
    combo->Destroy();
}

// The header's check boxes, read back from the screen.
TEST(CellHeader, CheckBoxPicturesByImageIndex)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "header", wxPoint(30, 30), wxSize(420, 120));
    auto* list = new CListCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(420, 120));
    auto* header = new CXHeaderCtrl(list);
    list->ReplaceHeaderCtrl(header);
    // The same 6 pixels are used in boxOf below to find the boxes.
    EXPECT_EQ(header->GetSpacing(), 6);
    for (int c = 0; c < 4; ++c)
        list->InsertColumn(c, wxString::Format("Col %d", c), LVCFMT_LEFT, 100);
    for (int c = 0; c < 4; ++c) {
        HDItem item;
        // The mask limits the change to the image, so the text and width from InsertColumn stay.
        item.mask = HDI_IMAGE;
        item.image = c; // 0 none, 1 empty, 2 checked, 3 filled
        header->SetItem(c, item);
    }
    frame->Show();
    wxRect rect;
    ASSERT_TRUE(header->GetItemRect(1, rect));
    // The box of item c: 6 pixels in, vertically centred, 13 pixels.
    auto boxOf = [&](int c) {
        wxRect item;
        header->GetItemRect(c, item);
        // With an item 25 pixels high the box starts (25 - 13) / 2 = 6 rows down.
        return wxPoint(item.x + 6, item.y + (item.height - 13) / 2);
    };
    wxImage shot;
    // Repaints and captures until the corner of the box in item 1 has its frame colour. The last
    // capture stays in shot for the checks below.
    ASSERT_TRUE(WaitUntil([&] {
        header->Refresh();
        header->Update();
        shot = CaptureWindowImage(header);
        const wxPoint frameOf1 = boxOf(1);
        return shot.IsOk() && shot.GetRed(frameOf1.x, frameOf1.y) == 51 && shot.GetGreen(frameOf1.x, frameOf1.y) == 102;
    }, 5000));
    // Green tells the mark from the box frame: 153 here against 102 there, with the same red.
    auto isMark = [&](const wxPoint& p) {
        return shot.GetRed(p.x, p.y) == 51 && shot.GetGreen(p.x, p.y) == 153 && shot.GetBlue(p.x, p.y) == 51;
    };
    const wxPoint empty = boxOf(1), checked = boxOf(2), filled = boxOf(3);
    EXPECT_FALSE(isMark(empty + wxPoint(5, 5)));
    // The same offset that lies on the stroke in the checked box, so the empty box is shown to
    // have none.
    EXPECT_FALSE(isMark(empty + wxPoint(6, 7)));
    EXPECT_TRUE(isMark(checked + wxPoint(6, 7)));  // a stroke of the check mark
    EXPECT_FALSE(isMark(checked + wxPoint(3, 3))); // beside it
    // The first two points are the outer corners of the filled area, x + 2 to x + 8, and the third
    // is inside it.
    for (const wxPoint& p : {wxPoint(2, 3), wxPoint(8, 9), wxPoint(5, 6)})
        EXPECT_TRUE(isMark(filled + p)) << p.x << "," << p.y;
    EXPECT_FALSE(isMark(filled + wxPoint(9, 6))); // lines end before x+9
    frame->Destroy();
    Pump(20);
}

// The hold-press list: timer 1 from the press; its message when held.
class HoldPressTest : public testing::Test {
protected:
    static constexpr uint32_t kHoldMsg = 0x8401;
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "hold", wxPoint(30, 30), wxSize(300, 200));
        m_owner = new wnd::CMessageWindowT<wxPanel>(m_frame, wxID_ANY);
        // The list is a child of this panel, and its hold message is expected at the parent.
        m_owner->OnMessage(kHoldMsg, [this](WPARAM w, LPARAM l, wnd::MessagePayload&) {
            m_holds.push_back({w, l});
            return LRESULT(0);
        });
        m_list = new CDragListCtrl(m_owner, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
        m_list->InsertColumnEx(0, "Vehicle", LVCFMT_LEFT, 150);
        for (const char* v : {"B-1021", "B-1022", "C-2001"})
            m_list->InsertItem(m_list->GetItemCount(), v);
        m_list->SetHoldMessage(kHoldMsg);
        m_frame->Show();
        Pump(30);
    }
    void TearDown() override
    {
        m_frame->Destroy();
        Pump(20);
    }
    void Mouse(wxEventType type)
    {
        wxMouseEvent event(type);
        event.SetEventObject(m_list);
        // Five pixels below the header, which puts the press on the first row.
        event.SetPosition(wxPoint(20, m_list->GetHeaderCtrl()->GetHeight() + 5));
        // Set for the press and clear for the release, as in a real mouse event.
        event.m_leftDown = type == wxEVT_LEFT_DOWN;
        // The event is handled before this returns, so the tests can look at the timer right after
        // the call. The real pointer is not involved.
        m_list->ProcessWindowEvent(event);
    }

    wxFrame* m_frame = nullptr;
    wnd::CMessageWindowT<wxPanel>* m_owner = nullptr;
    CDragListCtrl* m_list = nullptr;
    std::vector<std::pair<WPARAM, LPARAM>> m_holds;
};

TEST_F(HoldPressTest, HeldPressSendsOnceAndAnEarlyReleaseNothing)
{
    // Released early: the timer is gone, so no message can follow.
    Mouse(wxEVT_LEFT_DOWN);
    EXPECT_TRUE(m_list->IsTimerRunning(CDragListCtrl::kHoldTimer));
    Mouse(wxEVT_LEFT_UP);
    EXPECT_FALSE(m_list->IsTimerRunning(CDragListCtrl::kHoldTimer));
    EXPECT_TRUE(m_holds.empty());

    // Held: one message when the timer fires, and the timer stops.
    Mouse(wxEVT_LEFT_DOWN);
    ASSERT_TRUE(WaitUntil([&] { return !m_holds.empty(); }, 5000));
    // The timer is already stopped when the message is seen, so a press that goes on cannot send a
    // second one.
    EXPECT_FALSE(m_list->IsTimerRunning(CDragListCtrl::kHoldTimer));
    EXPECT_EQ(m_holds, (std::vector<std::pair<WPARAM, LPARAM>>{{0, 0}}));
    // Ends the held press, so that the next one starts from the released state.
    Mouse(wxEVT_LEFT_UP);

    // No message number: the timer still runs, nothing is sent.
    m_list->SetHoldMessage(0);
    Mouse(wxEVT_LEFT_DOWN);
    // With no message to wait for, the timer's own end shows that the hold time has passed.
    ASSERT_TRUE(WaitUntil([&] { return !m_list->IsTimerRunning(CDragListCtrl::kHoldTimer); }, 5000));
    // Still the one message from the held press before.
    EXPECT_EQ(m_holds.size(), 1u);
}

} // namespace cell_editors_test
