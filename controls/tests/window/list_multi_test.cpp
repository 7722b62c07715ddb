// The multi-column list as a real window: editing cells with the keyboard,
// check cells and header check boxes, choices, disabled rows, and the
// registered messages reaching the parent.
#include "controls/dialogs/window_capture.h"
#include "controls/lists/multi_list_ctrl.h"
#include "controls/tests/window/event_pump.h"
#include "controls/window/message_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

namespace {

using MultiParent = wnd::CMessageWindowT<wxPanel>;
using MultiMessage = std::tuple<uint32_t, int, int>;

// Exercises a four-column list in a shown frame: text edits, check cells, choices, disabled rows
// and the messages its parent receives. SetUp builds the windows and rows for each test and logs
// three registered messages as message, row and column. The tests pass mouse and key events to the
// list or its edit, then pump the event loop or wait, since some results arrive only through it.
// These values are the column indexes and must keep the order of SetUp's InsertColumn calls.
enum { kName, kOn, kMode, kValue };

// Row r starts with the value 10 * (r + 1) and a check box that is set in row 0 only; row 3 is
// disabled. The log starts empty for each test, which the exact message counts rely on.
class MultiListTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "multi list", wxPoint(60, 60), wxSize(520, 320));
        m_parent = new MultiParent(m_frame, wxID_ANY);
        for (uint32_t msg : {WM_XLISTCTRL_CHECKBOX_CLICKED, WM_XLISTCTRL_EDIT_END, WM_XLISTCTRL_COMBO_SELECTION}) {
            // msg is captured by value because the loop variable is gone when the handler runs.
            // The WPARAM holds the row and the LPARAM the column.
            m_parent->OnMessage(msg, [this, msg](WPARAM w, LPARAM l, wnd::MessagePayload&) {
                m_messages.emplace_back(msg, static_cast<int>(w), static_cast<int>(l));
                return LRESULT(0);
            });
        }
        m_list = new CMultiListCtrl(m_parent, wxID_ANY, wxPoint(0, 0), wxSize(500, 280));
        m_list->InsertColumn(kName, "Parameter", LVCFMT_LEFT, 120);
        m_list->InsertColumn(kOn, "On", LVCFMT_CENTER, 60);
        m_list->InsertColumn(kMode, "Mode", LVCFMT_LEFT, 100);
        m_list->InsertColumn(kValue, "Value", LVCFMT_RIGHT, 100);
        const wchar_t* names[] = {L"Speed limit", L"Idle time", L"Alarm delay", L"Firmware"};
        for (int r = 0; r < 4; ++r) {
            m_list->InsertItem(r, names[r]);
            m_list->SetCheckbox(r, kOn, r == 0 ? 1 : 0);
            m_list->SetEdit(r, kValue);
            m_list->SetItemText(r, kValue, wxString::Format("%d", 10 * (r + 1)));
            // The limits are inclusive: the tests commit 30 and have 31 refused. Row 3 starts at
            // 40, outside the range, but is disabled and so never opens for editing.
            m_list->SetEditRange(r, kValue, 1, 30, true);
        }
        m_list->SetEnabled(3, false);
        m_frame->Show();
        // Simulated typing and the real mouse click go through the display, so the frame has to be
        // in front of other windows.
        m_frame->Raise();
        window_test::Pump(50);
    }
    void TearDown() override
    {
        m_frame->Destroy();
        window_test::Pump(20);
    }

    // Presses the left button in the middle of the cell, then pumps so that an edit or a choice it
    // opens is in place on return.
    void Click(int row, int column)
    {
        wxRect rect;
        // A failure here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(m_list->GetCellRect(row, column, LVIR_BOUNDS, rect));
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetEventObject(m_list);
        down.m_x = rect.x + rect.width / 2;
        down.m_y = rect.y + rect.height / 2;
        down.m_leftDown = true;
        m_list->ProcessWindowEvent(down);
        window_test::Pump(20);
    }
    // Sends the key to the edit itself as a char hook, so it works without keyboard focus. GetEdit
    // must not be null: a cell has to have been opened before, though the edit may be hidden again
    // by now.
    void EditKey(int key)
    {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = key;
        event.SetEventObject(m_list->GetEdit());
        m_list->GetEdit()->ProcessWindowEvent(event);
        window_test::Pump(30);
    }
    // Does not pump, so the selection must have changed by the time the event is processed.
    void ListKey(int key)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.SetEventObject(m_list);
        m_list->ProcessWindowEvent(event);
    }
    int Count(uint32_t msg) const
    {
        return static_cast<int>(std::count_if(m_messages.begin(), m_messages.end(),
                                              [msg](const MultiMessage& m) { return std::get<0>(m) == msg; }));
    }

    wxFrame* m_frame = nullptr;
    MultiParent* m_parent = nullptr;
    CMultiListCtrl* m_list = nullptr;
    std::vector<MultiMessage> m_messages;
};

TEST_F(MultiListTest, EnterCommitsEscapeCancelsAndTabMovesToTheNextEditableCell)
{
    Click(0, kValue);
    ASSERT_TRUE(m_list->IsEditing());
    // The pointer is used to the end of the test: the list is expected to hide this window when an
    // edit ends and show the same one for the next cell.
    CXEdit* edit = m_list->GetEdit();
    EXPECT_TRUE(edit->IsShown());
    EXPECT_EQ(edit->GetValue(), "10");
    EXPECT_TRUE(window_test::WaitUntil([edit] { return edit->HasFocus(); }, 3000));

    // Typed through the display server into the focused edit.
    wxUIActionSimulator sim;
    // Selected so that the typed digits replace the old 10 instead of joining it.
    edit->SelectAll();
    sim.Text("25");
    // The result is ignored on purpose: a timeout leads to the fallback below, not to a failure.
    window_test::WaitUntil([edit] { return edit->GetValue() == "25"; }, 3000);
    if (edit->GetValue() != "25")
        edit->ChangeValue("25"); // no keyboard focus from the display server: type directly
    EditKey(WXK_RETURN);
    ASSERT_TRUE(window_test::WaitUntil([this] { return Count(WM_XLISTCTRL_EDIT_END) == 1; }, 3000));
    EXPECT_EQ(m_messages.back(), MultiMessage(WM_XLISTCTRL_EDIT_END, 0, kValue));
    EXPECT_EQ(m_list->GetItemText(0, kValue), "25");
    EXPECT_TRUE(m_list->GetModified(0, kValue));
    EXPECT_FALSE(m_list->IsEditing());
    EXPECT_FALSE(edit->IsShown());

    // Escape puts the old text back and tells nobody.
    Click(1, kValue);
    ASSERT_TRUE(m_list->IsEditing());
    edit->ChangeValue("7");
    EditKey(WXK_ESCAPE);
    EXPECT_FALSE(m_list->IsEditing());
    EXPECT_FALSE(edit->IsShown());
    EXPECT_EQ(m_list->GetItemText(1, kValue), "20");
    EXPECT_FALSE(m_list->GetModified(1, kValue));
    // Still the one message from the commit in row 0.
    EXPECT_EQ(Count(WM_XLISTCTRL_EDIT_END), 1);

    // Tab commits and opens the next editable cell (row 2); the disabled row 3 is skipped.
    Click(1, kValue);
    edit->ChangeValue("12");
    EditKey(WXK_TAB);
    EXPECT_EQ(m_list->GetItemText(1, kValue), "12");
    EXPECT_TRUE(window_test::WaitUntil([this] { return m_list->IsEditing(); }, 3000));
    // Only the Value column was made editable, so the next cell after row 1 is the same column in
    // row 2.
    EXPECT_EQ(m_list->GetEditRow(), 2);
    EXPECT_EQ(m_list->GetEditColumn(), kValue);
    EXPECT_EQ(edit->GetValue(), "30");
    // Row 2 commits its 30, which is just within the range, and only the disabled row 3 follows.
    EditKey(WXK_TAB);
    // Gives an edit that opens late the time to show up before the check.
    window_test::Pump(60);
    EXPECT_FALSE(m_list->IsEditing()); // no editable cell after it

    // A value outside the rule keeps the edit open and writes nothing.
    Click(0, kValue);
    // One above the upper limit of 30. The cell must keep the 25 committed at the start of the
    // test.
    edit->ChangeValue("31");
    EditKey(WXK_TAB);
    EXPECT_TRUE(m_list->IsEditing());
    EXPECT_EQ(m_list->GetItemText(0, kValue), "25");
    EditKey(WXK_ESCAPE);
}

TEST_F(MultiListTest, OpenEditIsFramedOnTheScreen)
{
    const COLORREF window = FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    const COLORREF frame = FromWxColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTION));
    Click(1, kValue);
    ASSERT_TRUE(m_list->IsEditing());
    // Taken while the edit is open and used again after it has closed, to look at the same pixels.
    // It is relative to the list's client area.
    const wxRect r = m_list->GetEdit()->GetRect(); // the text field
    // Read through the parent: the list's rows are drawn there on the screen.
    const wxPoint origin = m_parent->ScreenToClient(m_list->ClientToScreen(wxPoint(0, 0)));
    // Takes list coordinates and adds the list's offset within the parent, because the picture is
    // of the parent.
    auto at = [&](const wxImage& shot, int x, int y) {
        return MakeColorRef(shot.GetRed(origin.x + x, origin.y + y), shot.GetGreen(origin.x + x, origin.y + y),
                            shot.GetBlue(origin.x + x, origin.y + y));
    };
    // Halfway down, so that the samples at the sides miss the top and bottom lines.
    const int mid = r.y + r.height / 2;
    wxImage shot;
    // Drawing may reach the screen late, so pictures are taken until the left line shows. The last
    // one stays in shot and serves the four checks below.
    ASSERT_TRUE(window_test::WaitUntil([&] {
        m_list->Update();
        shot = CaptureWindowImage(m_parent);
        return shot.IsOk() && at(shot, r.x - 1, mid) == frame;
    }, 5000));
    // GetRight is the last pixel inside the field. For a field at x 300 and 70 wide it is 369, so
    // the fill is at 370 and the line at 371, while the left line touches the field at 299.
    EXPECT_EQ(at(shot, r.GetRight() + 2, mid), frame);      // right line, 2 pixels past the field
    EXPECT_EQ(at(shot, r.GetRight() + 1, mid), window);     // the fill between
    EXPECT_EQ(at(shot, r.x + 4, r.y - 1), frame);           // top line
    EXPECT_EQ(at(shot, r.x + 4, r.GetBottom() + 1), frame); // bottom line, under the field

    // Committed: the frame goes with the edit.
    EditKey(WXK_ESCAPE);
    ASSERT_TRUE(window_test::WaitUntil([&] {
        m_list->Update();
        shot = CaptureWindowImage(m_parent);
        return shot.IsOk() && at(shot, r.x - 1, mid) != frame;
    }, 5000));
}

TEST_F(MultiListTest, EmptyCommitKeepsTheOldTextButStillTellsTheParent)
{
    Click(2, kValue);
    m_list->GetEdit()->ChangeValue("");
    EditKey(WXK_TAB);
    EXPECT_EQ(m_list->GetItemText(2, kValue), "30");
    EXPECT_FALSE(m_list->GetModified(2, kValue));
    // Comparing the whole log also proves that exactly one message came.
    EXPECT_EQ(m_messages, (std::vector<MultiMessage>{{WM_XLISTCTRL_EDIT_END, 2, kValue}}));
}

TEST_F(MultiListTest, DeletingRowsEndsTheEditAndTheChoiceWithoutWriting)
{
    // The owner deletes a row above the one being edited: the edit ends,
    // nothing is written, into that row or another.
    Click(2, kValue);
    ASSERT_TRUE(m_list->IsEditing());
    CXEdit* edit = m_list->GetEdit();
    // With the focus really in the edit, the focus change caused by hiding it takes place within
    // this test and must not commit either.
    ASSERT_TRUE(window_test::WaitUntil([edit] { return edit->HasFocus(); }, 3000));
    // A value within the range, so a wrong commit would be written and noticed.
    edit->ChangeValue("25");
    ASSERT_TRUE(m_list->DeleteItem(0));
    EXPECT_FALSE(m_list->IsEditing());
    EXPECT_FALSE(edit->IsShown());
    // A Return reaching the hidden edit after its end must not commit anything.
    EditKey(WXK_RETURN);
    window_test::Pump(60);
    // The rows have moved up by one: row 0 is the former row 1, and row 1 is the row that was
    // being edited, still 30.
    EXPECT_EQ(m_list->GetItemText(0, kValue), "20");
    EXPECT_EQ(m_list->GetItemText(1, kValue), "30");
    EXPECT_EQ(m_list->GetItemText(2, kValue), "40");
    EXPECT_FALSE(m_list->IsListModified());
    EXPECT_EQ(Count(WM_XLISTCTRL_EDIT_END), 0);

    // A choice open on a row when the rows change is closed unchosen.
    std::vector<wxString> choices = {"Auto", "Manual"};
    ASSERT_TRUE(m_list->SetCombo(1, kMode, true, &choices));
    Click(1, kMode);
    ASSERT_NE(m_list->GetCombo(), nullptr);
    m_list->GetCombo()->SetCurSel(1);
    // Deleting the row before the event loop runs again catches the choice between its completion
    // message and its being taken over.
    wnd::Send(m_list->GetTargetId(), WM_XCOMBOLIST_COMPLETE);
    m_list->DeleteItem(0);
    EXPECT_EQ(m_list->GetCombo(), nullptr);
    window_test::Pump(60);
    // The row with the choice has moved from 1 to 0. It shows Auto, the first choice, filled in on
    // opening; Manual, picked afterwards, must not arrive.
    EXPECT_EQ(m_list->GetItemText(0, kMode), "Auto");
    EXPECT_EQ(m_list->GetItemText(1, kMode), "");
    EXPECT_EQ(Count(WM_XLISTCTRL_COMBO_SELECTION), 0);

    // Deleting every row ends an edit too.
    Click(0, kValue);
    // Row 0 is now the former row 2, the last one that is enabled.
    ASSERT_TRUE(m_list->IsEditing());
    m_list->DeleteAllItems();
    EXPECT_FALSE(m_list->IsEditing());
    EXPECT_FALSE(edit->IsShown());
    // Covers all three parts of the test: neither an edit nor a choice has told the parent
    // anything.
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(MultiListTest, ARowInsertedAboveTheEditMovesTheEditedRowAlong)
{
    Click(1, kValue);
    ASSERT_TRUE(m_list->IsEditing());
    m_list->GetEdit()->ChangeValue("15");
    ASSERT_EQ(m_list->InsertItem(0, "Heartbeat"), 0);
    // The edit was opened on row 1 and must follow its row to 2; the message and the text below
    // have to use the new index.
    EXPECT_EQ(m_list->GetEditRow(), 2);
    EditKey(WXK_RETURN);
    ASSERT_TRUE(window_test::WaitUntil([this] { return Count(WM_XLISTCTRL_EDIT_END) == 1; }, 3000));
    EXPECT_EQ(m_messages.back(), MultiMessage(WM_XLISTCTRL_EDIT_END, 2, kValue));
    EXPECT_EQ(m_list->GetItemText(2, kValue), "15");
    EXPECT_EQ(m_list->GetItemText(0, kValue), "");
}

TEST_F(MultiListTest, DisabledRowRefusesClicksAndEdits)
{
    Click(3, kOn);
    Click(3, kValue);
    // The direct call is refused as well, not just the mouse.
    m_list->EditCell(3, kValue);
    EXPECT_EQ(m_list->GetCheckbox(3, kOn), 0);
    EXPECT_FALSE(m_list->IsEditing());
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(m_list->GetSelectedRow(), -1);

    // The down arrow onto the disabled last row selects the nearest enabled row above.
    m_list->SelectRow(2, false);
    // Down from row 2 aims at the disabled row 3 and falls back to row 2, so the following Up
    // reaches row 1.
    ListKey(WXK_DOWN);
    EXPECT_EQ(m_list->GetSelectedRow(), 2);
    ListKey(WXK_UP);
    EXPECT_EQ(m_list->GetSelectedRow(), 1);
}

TEST_F(MultiListTest, CheckCellsDriveTheHeaderCheckBoxAndTheHeaderChecksTheColumn)
{
    m_list->DeleteItem(3);
    // State 1 is a header check box that is not set and 2 one that is set; -1 is returned for a
    // column that does not exist.
    m_list->SetHeaderCheck(kOn, 1);
    // Two of the three rows are now checked, which is not enough to set the header.
    m_list->SetCheckbox(1, kOn, 1);
    EXPECT_EQ(m_list->GetHeaderCheck(kOn), 1);

    Click(2, kOn); // the third of three: all checked
    EXPECT_EQ(m_list->GetCheckbox(2, kOn), 1);
    EXPECT_EQ(m_list->GetHeaderCheck(kOn), 2);
    EXPECT_EQ(m_messages, (std::vector<MultiMessage>{{WM_XLISTCTRL_CHECKBOX_CLICKED, 2, kOn}}));
    Click(0, kOn);
    EXPECT_EQ(m_list->GetCheckbox(0, kOn), 0);
    // One unchecked cell is enough to clear the header again.
    EXPECT_EQ(m_list->GetHeaderCheck(kOn), 1);
    EXPECT_EQ(m_list->CountCheckedItems(kOn), 2);
    m_list->InsertItem(3, "Heartbeat"); // a row without a check box in the column

    // A real click on the header's check box checks every check cell of the column.
    wxRect rect;
    ASSERT_TRUE(m_list->GetHeaderCtrl()->GetItemRect(kOn, rect));
    wxUIActionSimulator sim;
    // The item's rectangle is relative to the header, while the simulator wants screen
    // coordinates.
    sim.MouseMove(m_list->GetHeaderCtrl()->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
    window_test::Pump(30);
    sim.MouseClick();
    // The click travels through the display, so its effect has to be waited for.
    ASSERT_TRUE(window_test::WaitUntil([this] { return m_list->GetHeaderCheck(kOn) == 2; }, 3000));
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(m_list->GetCheckbox(r, kOn), 1) << r;
    // Checking the whole column must not give a check box to a row that had none.
    EXPECT_EQ(m_list->GetCheckbox(3, kOn), -1);
    EXPECT_TRUE(m_list->GetModified(0, kOn));
    // The two entries are the earlier clicks on rows 2 and 0.
    EXPECT_EQ(m_messages.size(), 2u); // the header tells nobody
}

TEST_F(MultiListTest, CheckBoxesArePaintedCentredWhenTheCellHasNoText)
{
    // The box is centred when the cell's text is empty, so any text is cleared first.
    m_list->SetItemText(0, kOn, "");
    wxBitmap bitmap(m_list->GetClientSize().x, m_list->GetClientSize().y);
    {
        wxMemoryDC dc(bitmap);
        m_list->PaintTo(dc);
    }
    const wxImage image = bitmap.ConvertToImage();
    wxRect cell;
    m_list->GetCellRect(0, kOn, LVIR_BOUNDS, cell);
    const int side = cell.height - 1;
    // The column starts at x 120 and is 60 wide. With a cell 21 high, side is 20 and left is 30 +
    // 120 - 10 - 1 = 139, so the box runs to 158, where the last check expects the frame again.
    const int left = cell.width / 2 + cell.x - side / 2 - 1;
    auto at = [&](int x, int y) { return MakeColorRef(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); };
    EXPECT_EQ(at(left, cell.y + side / 2), MakeColorRef(51, 102, 153));        // frame
    EXPECT_EQ(at(left + 6, cell.y + 7), MakeColorRef(51, 153, 51));            // mark of a checked box
    EXPECT_EQ(at(left + side - 1, cell.y + side / 2), MakeColorRef(51, 102, 153));
}

TEST_F(MultiListTest, ChoicesAreCopiedAndTheFirstOpeningShowsTheFirstChoice)
{
    {
        std::vector<wxString> choices = {"Off", "Auto", "Manual"};
        ASSERT_TRUE(m_list->SetCombo(1, kMode, true, &choices, 5, -1, true));
        EXPECT_EQ(choices.front(), "Auto"); // sorted in place, case-insensitively
    } // the caller's array is gone: the cell holds its own copy
    // The refused call must leave the cell's choices as they were: three are still there when it
    // opens.
    EXPECT_FALSE(m_list->SetCombo(1, kMode, true, nullptr));
    // With no text to match, opening the cell falls back to the first choice and writes it into
    // the cell.
    m_list->SetItemText(1, kMode, "");

    Click(1, kMode);
    CXCombo* combo = m_list->GetCombo();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetCount(), 3);
    EXPECT_EQ(m_list->GetItemText(1, kMode), "Auto");
    EXPECT_EQ(combo->GetCurSel(), 0);

    // The sorted order is Auto, Manual, Off, so index 2 is Off; in the order given it would have
    // been Manual.
    combo->SetCurSel(2);
    wnd::Send(m_list->GetTargetId(), WM_XCOMBOLIST_COMPLETE);
    // The escape that follows a completion must not undo the choice.
    wnd::Send(m_list->GetTargetId(), WM_XCOMBOLIST_VK_ESCAPE); // a focus loss sends both
    // Waits for the timer as well as the combo, so that nothing from this choice is still pending
    // at the next click.
    ASSERT_TRUE(window_test::WaitUntil([this] { return m_list->GetCombo() == nullptr && !m_list->IsTimerRunning(2); }, 3000));
    EXPECT_EQ(m_list->GetItemText(1, kMode), "Off");
    EXPECT_TRUE(m_list->GetModified(1, kMode));
    // Two messages went in but only one comes out, and filling in Auto on opening was not
    // reported.
    EXPECT_EQ(m_messages, (std::vector<MultiMessage>{{WM_XLISTCTRL_COMBO_SELECTION, 1, kMode}}));

    // Cancel leaves the text alone.
    Click(1, kMode);
    ASSERT_NE(m_list->GetCombo(), nullptr);
    // Manual is picked but never completed, so the cell has to stay at Off.
    m_list->GetCombo()->SetCurSel(1);
    wnd::Send(m_list->GetTargetId(), WM_XCOMBOLIST_VK_ESCAPE);
    ASSERT_TRUE(window_test::WaitUntil([this] { return m_list->GetCombo() == nullptr; }, 3000));
    EXPECT_EQ(m_list->GetItemText(1, kMode), "Off");
    EXPECT_EQ(m_messages.size(), 1u);
}

TEST_F(MultiListTest, OutOfRangeCellsAndToolIds)
{
    // The list has four rows and four columns, so 9, 7 and -1 are all outside it. Such calls must
    // answer with a failure value and change nothing.
    EXPECT_FALSE(m_list->SetItemText(9, 0, "x"));
    EXPECT_EQ(m_list->GetItemText(0, 9), "");
    EXPECT_EQ(m_list->GetCheckbox(-1, 0), -1);
    EXPECT_EQ(m_list->GetHeaderCheck(7), -1);
    EXPECT_FALSE(m_list->SetHeaderCheck(7, 1));
    EXPECT_EQ(m_list->CountCheckedItems(7), 0);
    EXPECT_EQ(m_list->InsertItem(-1, "x"), -1);
    EXPECT_FALSE(m_list->SetItemUserData(9, 1));
    EXPECT_TRUE(m_list->SetItemUserData(2, 77));
    EXPECT_EQ(m_list->GetItemUserData(2), 77);

    wxRect cell;
    m_list->GetCellRect(2, kValue, LVIR_BOUNDS, cell);
    // The point lies 3 pixels inside the corner of row 2's Value cell.
    EXPECT_EQ(m_list->ToolHitTest(cell.GetPosition() + wxPoint(3, 3)), 2004);
    // The columns end at 120 + 60 + 100 + 100 = 380, so x 480 is to the right of them all.
    EXPECT_EQ(m_list->ToolHitTest(wxPoint(480, 250)), -1);

    // Column 0's cell ends where the first visible column after it starts.
    m_list->SetColumnWidth(kOn, 0);
    m_list->GetCellRect(0, 0, LVIR_BOUNDS, cell);
    // With column 1 hidden, the next visible column starts at 120, and the cell keeps its full
    // width.
    EXPECT_EQ(cell.width, 120);
    m_list->SetColumnWidthEx(kMode, 50);
    // SetColumnWidthEx makes the column 12 pixels wider than the number it is given.
    EXPECT_EQ(m_list->GetColumnWidth(kMode), 62);
}

} // namespace
