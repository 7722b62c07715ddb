// Message tips: the size rule, the button layout per mode and the result of
// every way out of each mode.
#include "base/module_path.h"
#include "controls/dialogs/dialog_theme.h"
#include "controls/dialogs/dlg_msg_tip_base.h"
#include "controls/dialogs/msg_tip_layout.h"
#include "controls/dialogs/text_wrap.h"
#include "controls/dialogs/wnd_popo_title.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/layout_helpers.h"
#include "controls/skin/path_manager.h"

#include <gtest/gtest.h>

#include <functional>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/timer.h>

namespace {

TEST(MsgTipLayout, SizesFromLineExtents)
{
    EXPECT_EQ(MsgTipMaxLineWidth(1920), 1569);
    const struct {
        const char* what;
        std::vector<wxSize> extents;
        wxSize size;
    } cases[] = {
        {"empty message", {}, {300, 175}},
        {"one wide line wraps to two rows", {{2000, 40}}, {1569, 40 * 2 + 135}},
        {"three lines", {{200, 16}, {450, 16}, {100, 16}}, {570, 183}},
        {"a blank line adds no row", {{200, 30}, {0, 0}, {450, 30}}, {570, 30 * 2 + 135}},
        {"narrow text keeps 300", {{150, 14}}, {300, 175}},
        {"181 wide gives 301", {{181, 14}}, {301, 175}},
        {"line height from the first widest line", {{450, 20}, {450, 30}, {10, 40}}, {570, 20 * 3 + 135}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MsgTipSizeFromExtents(c.extents, 1920), c.size) << c.what;
}

TEST(MsgTipLayout, SplitsAtLineFeedsDroppingAnEmptyLastPiece)
{
    EXPECT_TRUE(SplitMsgLines("").empty());
    EXPECT_EQ(SplitMsgLines("a\nb"), (std::vector<wxString>{"a", "b"}));
    EXPECT_EQ(SplitMsgLines("a\nb\n"), (std::vector<wxString>{"a", "b"}));
    EXPECT_EQ(SplitMsgLines("a\n\nb"), (std::vector<wxString>{"a", "", "b"}));
    EXPECT_EQ(SplitMsgLines("\n"), (std::vector<wxString>{""}));
}

TEST(MsgTipText, WrapsAtWordsAndBreaksWordsWiderThanTheLine)
{
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    const int width = dc.GetTextExtent("abcdefghij").x;
    const auto lines = WrapTextLines(dc, "one two three four five six\n\n" + wxString('x', 40) + "\tend", width);
    ASSERT_GE(lines.size(), 5u);
    for (const wxString& line : lines)
        EXPECT_LE(dc.GetTextExtent(line).x, width) << line;
    // Words stay whole; the blank line stays; the long word is cut into pieces.
    EXPECT_EQ(lines[0].Find("one"), 0);
    wxString joined;
    for (const wxString& line : lines)
        joined += line + "|";
    EXPECT_NE(joined.Find("||"), wxNOT_FOUND);
    EXPECT_NE(joined.Find("three"), wxNOT_FOUND);
    EXPECT_EQ(joined.Find("thr|"), wxNOT_FOUND);
    EXPECT_EQ(joined.Freq('x'), 40 + 1); // and the one of "six"
    EXPECT_EQ(joined.Find('\t'), wxNOT_FOUND); // tabs expanded
}

class DialogMsgTip : public testing::Test {
protected:
    void SetUp() override
    {
        SetDialogTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
        CDlgMsgTipBase::SetScreenWidthOverride(1920);
    }
    void TearDown() override
    {
        CDlgMsgTipBase::SetScreenWidthOverride(0);
        SetDialogTheme(nullptr);
    }

    // Runs the dialog modally; `act` runs once it is up. A dialog still
    // open after 30 s ends with -99.
    static int RunModal(CDlgMsgTipBase& tip, std::function<void()> act)
    {
        wxTheApp->CallAfter(std::move(act));
        wxTimer guard;
        guard.Bind(wxEVT_TIMER, [&tip](wxTimerEvent&) {
            if (tip.IsModal())
                tip.EndModal(-99);
        });
        guard.StartOnce(30000);
        return tip.ShowModal();
    }

    static void Key(CDlgMsgTipBase& tip, int code)
    {
        wxKeyEvent press(wxEVT_CHAR_HOOK);
        press.m_keyCode = code;
        press.SetEventObject(&tip);
        tip.ProcessWindowEvent(press);
    }

    static void Click(wxWindow* button)
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }
};

TEST_F(DialogMsgTip, OneLineAndManyLinesSizeThemselves)
{
    const wxString many =
        "First line of the notice.\n\nA much longer line that goes on and on, " + wxString('x', 400) +
        " and ends here.\nLast line\n";
    for (const wxString& message : {wxString("The settings were saved."), many}) {
        CDlgMsgTipBase tip(0, nullptr);
        tip.SetText(message, "Notice");
        wxSize shown;
        std::vector<wxSize> extents;
        const int result = RunModal(tip, [&] {
            shown = tip.GetSize();
            extents = tip.MeasureLines();
            Key(tip, WXK_RETURN);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(shown, MsgTipSizeFromExtents(extents, 1920));
        EXPECT_EQ(extents.size(), SplitMsgLines(message).size());
        EXPECT_EQ(tip.GetLabel(), "Notice");
    }

    // On a narrow screen the long line wraps: the dialog is as wide as the
    // widest line allowed and one row taller per wrapped row.
    CDlgMsgTipBase::SetScreenWidthOverride(800);
    CDlgMsgTipBase tip(0, nullptr);
    tip.SetText(many, "Notice");
    wxSize shown;
    std::vector<wxSize> extents;
    RunModal(tip, [&] {
        shown = tip.GetSize();
        extents = tip.MeasureLines();
        Key(tip, WXK_ESCAPE);
    });
    const int limit = MsgTipMaxLineWidth(800);
    ASSERT_EQ(extents.size(), 4u);
    ASSERT_GT(extents[2].x, limit);
    EXPECT_EQ(shown.x, limit);
    const int rows = 1 + 0 + (limit + extents[2].x - 1) / limit + 1;
    EXPECT_GE(rows, 4);
    EXPECT_EQ(shown.y, extents[2].y * rows + 135);
}

TEST_F(DialogMsgTip, ButtonsArePlacedPerMode)
{
    for (int mode : {0, 1, 3}) {
        CDlgMsgTipBase tip(mode, nullptr);
        tip.SetText("Delete the vehicle?", "Question");
        RunModal(tip, [&] {
            CCxTextButton* ok = tip.GetButton(IDOK);
            CCxTextButton* cancel = tip.GetButton(IDCANCEL);
            CCxTextButton* no = tip.GetButton(IDNO);
            const wxSize client = tip.GetClientSize();
            EXPECT_TRUE(ok->IsShown());
            EXPECT_GT(ok->GetSize().x, 0);
            EXPECT_EQ(cancel->IsShown(), mode != 0);
            EXPECT_EQ(no->IsShown(), mode == 3);
            if (mode == 0) {
                EXPECT_EQ(ok->GetPosition(), wxPoint(client.x / 2 - ok->GetSize().x / 2,
                                                     client.y - ok->GetSize().y - 12));
            } else {
                std::vector<wxWindow*> row{ok, cancel};
                if (mode == 3)
                    row = {ok, no, cancel};
                std::vector<wxSize> sizes;
                for (wxWindow* w : row)
                    sizes.push_back(w->GetClientSize());
                const std::vector<wxPoint> expected = BottomRowPositions(sizes, client, 12);
                ASSERT_EQ(expected.size(), row.size());
                for (size_t i = 0; i < row.size(); ++i)
                    EXPECT_EQ(row[i]->GetPosition(), expected[i]) << "mode " << mode << " button " << i;
            }
            tip.EndDialog(IDOK);
        });
    }
}

enum class Way { Enter, Space, Esc, ClickOk, ClickCancel, ClickNo, Close, Exit, EnterOnCancel };

TEST_F(DialogMsgTip, EachWayOutGivesTheModesResult)
{
    constexpr int kStays = 0; // the dialog stays open; its owner ends it
    const struct {
        int mode;
        Way way;
        int result;
    } cases[] = {
        {0, Way::Enter, IDOK},        {0, Way::Space, IDOK},         {0, Way::ClickOk, IDOK},
        {0, Way::Esc, IDOK},          {0, Way::Exit, IDOK},          {0, Way::Close, IDOK},
        {1, Way::Enter, IDOK},        {1, Way::ClickOk, IDOK},       {1, Way::Esc, IDCANCEL},
        {1, Way::ClickCancel, IDCANCEL}, {1, Way::Close, IDCANCEL},  {1, Way::EnterOnCancel, IDOK},
        {2, Way::Enter, kStays},      {2, Way::Space, kStays},       {2, Way::Esc, kStays},
        {2, Way::ClickOk, kStays},    {2, Way::Close, kStays},
        {3, Way::Enter, IDYES},       {3, Way::ClickOk, IDYES},      {3, Way::ClickNo, IDNO},
        {3, Way::Esc, IDCANCEL},      {3, Way::ClickCancel, IDCANCEL}, {3, Way::Exit, IDCANCEL},
        {3, Way::EnterOnCancel, IDYES},
        {4, Way::Enter, IDYES},       {4, Way::Esc, IDYES},          {4, Way::Close, IDYES},
    };
    for (const auto& c : cases) {
        CDlgMsgTipBase tip(c.mode, nullptr);
        tip.SetText("Question?", "Title");
        bool stillOpen = false;
        const int result = RunModal(tip, [&] {
            switch (c.way) {
            case Way::Enter: Key(tip, WXK_RETURN); break;
            case Way::Space: Key(tip, WXK_SPACE); break;
            case Way::Esc: Key(tip, WXK_ESCAPE); break;
            case Way::ClickOk: Click(tip.GetButton(IDOK)); break;
            case Way::ClickCancel: Click(tip.GetButton(IDCANCEL)); break;
            case Way::ClickNo: Click(tip.GetButton(IDNO)); break;
            case Way::Close: tip.Close(); break;
            case Way::Exit: Click(tip.GetTitleBar()->GetExitButton()); break;
            case Way::EnterOnCancel:
                tip.GetButton(IDCANCEL)->SetFocus();
                Key(tip, WXK_RETURN);
                break;
            }
            wxTheApp->CallAfter([&] {
                stillOpen = tip.IsModal();
                if (stillOpen)
                    tip.EndDialog(kStays);
            });
        });
        EXPECT_EQ(result, c.result) << "mode " << c.mode << " way " << static_cast<int>(c.way);
        EXPECT_EQ(stillOpen, c.result == kStays) << "mode " << c.mode << " way " << static_cast<int>(c.way);
    }
}

} // namespace
