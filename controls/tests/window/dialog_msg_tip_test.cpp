// Message tips: the size rule, the button layout per mode and the result of
// every way out of each mode.
#include "base/module_path.h"
#include "controls/dialogs/dlg_msg_tip_base.h"
#include "controls/dialogs/msg_tip_layout.h"
#include "controls/dialogs/text_wrap.h"
#include "controls/dialogs/window_capture.h"
#include "controls/dialogs/wnd_popo_title.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/img_base.h"
#include "controls/skin/layout_helpers.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/timer.h>

namespace {

// The width is the widest line plus 120, held between 300 and the widest allowed: 450 gives 570
// and 181 gives 301, while 150 would give 270 and is raised to 300. In the three-line case the
// widest line sits in the middle, so a rule that took the first or the last line would fail.
TEST(MsgTipLayout, WidthFromLineExtentsHeightFromRows)
{
    EXPECT_EQ(MsgTipMaxLineWidth(1920), 1569);
    const struct {
        const char* what;
        std::vector<wxSize> extents;
        int width;
    } cases[] = {
        {"empty message", {}, 300},
        {"one wide line: the widest allowed", {{2000, 40}}, 1569},
        {"three lines", {{200, 16}, {450, 16}, {100, 16}}, 570},
        {"narrow text keeps 300", {{150, 14}}, 300},
        {"181 wide gives 301", {{181, 14}}, 301},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MsgTipWidthFromExtents(c.extents, 1920), c.width) << c.what;

    // Rows times line height plus 135, but at least 175: 16 * 3 + 135 = 183 and 40 * 2 + 135 =
    // 215, while no rows would give 135 and are raised to 175.
    EXPECT_EQ(MsgTipHeightForRows(16, 3), 183);
    EXPECT_EQ(MsgTipHeightForRows(16, 0), 175);
    EXPECT_EQ(MsgTipHeightForRows(40, 2), 215);
    // The three lines above: the widest fits its rectangle exactly, and the
    // rectangle holds the three rows.
    EXPECT_EQ(MsgTipMessageRect(wxSize(570, 183)), wxRect(100, 75, 450, 48));
}

// Only the empty piece after a final line feed goes; empty pieces before it are kept as rows. So a
// lone line feed still gives one empty row, while an empty text gives none.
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
    // The limit is ten letters measured in the DC's own font, so the checks do not depend on which
    // font the system supplies.
    const int width = dc.GetTextExtent("abcdefghij").x;
    const auto lines = WrapTextLines(dc, "one two three four five six\n\n" + wxString('x', 40) + "\tend", width);
    ASSERT_GE(lines.size(), 5u);
    for (const wxString& line : lines)
        EXPECT_LE(dc.GetTextExtent(line).x, width) << line;
    // Words stay whole; the blank line stays; the long word is cut into pieces.
    EXPECT_EQ(lines[0].Find("one"), 0);
    // Each line is closed with a bar, which makes the breaks searchable: an empty line appears as
    // two bars in a row, and "three" cut after its third letter would leave "thr|".
    wxString joined;
    for (const wxString& line : lines)
        joined += line + "|";
    EXPECT_NE(joined.Find("||"), wxNOT_FOUND);
    EXPECT_NE(joined.Find("three"), wxNOT_FOUND);
    EXPECT_EQ(joined.Find("thr|"), wxNOT_FOUND);
    // Cutting the long word must neither lose nor repeat a letter.
    EXPECT_EQ(joined.Freq('x'), 40 + 1); // and the one of "six"
    EXPECT_EQ(joined.Find('\t'), wxNOT_FOUND); // tabs expanded

    // A final line feed starts no row; a blank line in between does.
    EXPECT_TRUE(WrapTextLines(dc, "", width).empty());
    EXPECT_EQ(WrapTextLines(dc, "a\n", width), (std::vector<wxString>{"a"}));
    EXPECT_EQ(WrapTextLines(dc, "a\n\nb\n", width), (std::vector<wxString>{"a", "", "b"}));
}

// Both the theme and the screen width are process-wide settings that the dialog reads, so they are
// set before a test creates its dialog and put back afterwards, or they would leak into the tests
// that follow.
class DialogMsgTip : public testing::Test {
protected:
    void SetUp() override
    {
        SetActiveTheme(std::make_shared<CPathManager>(GetModuleDir() + "../bin/"));
        // A fixed width keeps the size rule independent of the display the tests run on.
        CDlgMsgTipBase::SetScreenWidthOverride(1920);
    }
    void TearDown() override
    {
        CDlgMsgTipBase::SetScreenWidthOverride(0);
        SetActiveTheme(nullptr);
    }

    // Runs the dialog modally; `act` runs once it is up. A dialog still
    // open after 30 s ends with -99.
    static int RunModal(CDlgMsgTipBase& tip, std::function<void()> act)
    {
        // Queued before the loop starts, because the modal call below blocks; the loop then picks
        // the action up.
        wxTheApp->CallAfter(std::move(act));
        wxTimer guard;
        // Without the guard, an action that never ends the dialog would hang the whole run. The
        // -99 matches no expected result, so the caller's comparison fails instead.
        guard.Bind(wxEVT_TIMER, [&tip](wxTimerEvent&) {
            if (tip.IsModal())
                tip.EndModal(-99);
        });
        guard.StartOnce(30000);
        // The leading :: is needed: the bare name would find this two-argument helper, which hides
        // the free function.
        return ::RunModal(tip).Code();
    }

    // Handled synchronously: when this returns, the dialog's key handler has run, with no need for
    // real keyboard focus.
    static void Key(CDlgMsgTipBase& tip, int code)
    {
        wxKeyEvent press(wxEVT_CHAR_HOOK);
        press.m_keyCode = code;
        press.SetEventObject(&tip);
        tip.ProcessWindowEvent(press);
    }

    // Sent to the button with the button as its source; being a command event, it travels on to
    // the parent when the button does not consume it, as a real click would.
    static void Click(wxWindow* button)
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }
};

// Counts the pixels of the message colour (0x3C3C3C, antialiased) in a band.
int TextPixels(const wxImage& image, const wxRect& band)
{
    int count = 0;
    for (int y = band.y; y < band.GetBottom() + 1 && y < image.GetHeight(); ++y) {
        for (int x = band.x; x < band.GetRight() + 1 && x < image.GetWidth(); ++x) {
            // The pure colour is 60 in each channel. The limit of 140 also takes in the darker
            // antialiased edge pixels and leaves out light backgrounds.
            if (image.GetRed(x, y) < 140 && image.GetGreen(x, y) < 140 && image.GetBlue(x, y) < 140)
                ++count;
        }
    }
    return count;
}

// Compares three things that must agree: the rows the dialog laid out, the rows the same wrap
// gives at the drawn width, and the pixels on the screen. The text mixes a blank line, a tab, an
// overlong word and a final line feed, the cases where counting and drawing could drift apart.
TEST_F(DialogMsgTip, EveryWrappedRowOfTheMessageIsShown)
{
    const wxString many =
        "The configuration of the device could not be downloaded.\n\nCheck that the device is online and "
        "that the server answers, then try again. When the problem stays, write down the time and the "
        "device number and tell the administrator of the platform, who can read the log.\n"
        "A long word: " + wxString('W', 160) + "\tand a tab.\nLast line of the message\n";
    for (int screen : {1920, 1024, 800}) {
        // Set before the dialog is created. Narrower screens lower the widest allowed line, so the
        // same text wraps into more rows.
        CDlgMsgTipBase::SetScreenWidthOverride(screen);
        CDlgMsgTipBase tip(3, nullptr);
        tip.SetText(many, "Download failed");
        RunModal(tip, [&] {
            const wxSize client = tip.GetClientSize();
            EXPECT_EQ(client.x, MsgTipWidthFromExtents(tip.MeasureLines(), screen)) << screen;

            // The rows the drawing makes: its wrap, in its font, at the
            // width of the rectangle it draws in (100 to 20 from the right).
            wxBitmap bitmap(client);
            wxMemoryDC dc(bitmap);
            // Text extents depend on the font, so the wrap below matches the dialog's only with
            // its message font selected.
            CDlgMsgTipBase::SelectMessageFont(dc);
            const int textWidth = client.x - 120;
            const auto rows = WrapTextLines(dc, many, textWidth);
            const int lineHeight = WrapLineHeight(dc);
            const int count = static_cast<int>(rows.size());
            // A failed ASSERT leaves only this lambda, so EndDialog is not reached and the 30 s
            // guard ends the run.
            ASSERT_GE(count, 5) << screen;
            EXPECT_EQ(rows.back(), "Last line of the message") << screen;
            EXPECT_EQ(tip.GetLayoutRows(), count) << screen;
            // The last row ends above the 60-pixel bottom band, and the
            // dialog is no taller than the rows need.
            EXPECT_LE(75 + count * lineHeight, client.y - 60) << screen;
            // 75 above the rows and 60 below make the 135; the floor of 175 applies while the rows
            // need 40 or less.
            EXPECT_EQ(client.y, std::max(count * lineHeight + 135, 175)) << screen;

            // And it is drawn: text pixels in the band of the last row.
            tip.Refresh();
            // Refresh only marks the window as dirty; Update paints it now, before the capture
            // reads it.
            tip.Update();
            const wxImage shot = CaptureWindowImage(&tip);
            ASSERT_TRUE(shot.IsOk());
            const wxRect lastRow(100, 75 + (count - 1) * lineHeight, textWidth, lineHeight);
            EXPECT_GT(TextPixels(shot, lastRow), 10) << screen;
            tip.EndDialog(IDOK);
        });
    }
}

// A dialog and a button asking the theme for the same pictures get the same
// files, also when the theme falls back to its Default folder.
TEST(ThemeSource, DialogsAndButtonsTakeThePicturesOfOneTheme)
{
    // A writable array, since mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/theme_source_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = std::string(pattern) + "/";
    // Each folder gets a picture of its own size, so a button's size tells which folder its
    // picture came from.
    auto picture = [&](const std::string& folder, int w, int h) {
        wxFileName::Mkdir(dir + "Theme/" + folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        wxImage image(w, h);
        image.SetRGB(wxRect(0, 0, w, h), 200, 40, 40);
        ASSERT_TRUE(image.SaveFile(dir + "Theme/" + folder + "/btn_bk.jpg", wxBITMAP_TYPE_JPEG));
    };
    // Comes ahead of the first picture, as wxImage writes a JPEG only once a handler for that
    // format is registered.
    GdiplusStartupImages();
    picture("Blue", 70, 24);
    picture("Default", 50, 18);
    const struct {
        const char* uiStyle;
        wxSize size;
    } cases[] = {
        {"[CONFIG]\nUI_STYLE=1\n[STYLE1]\nFOLDER=Blue\n", {70, 24}},
        {"[CONFIG]\nUI_STYLE=1\n[STYLE1]\nFOLDER=../Blue\n", {50, 18}}, // not one folder: Default
        {"[CONFIG]\nUI_STYLE=3\n", {50, 18}},                               // no such style: Default
    };
    for (const auto& c : cases) {
        // The temporary file object closes at the end of this statement, so the settings are on
        // disk before the theme is created from them.
        wxFFile(dir + "UIStyle.ini", "w").Write(c.uiStyle);
        SetActiveTheme(std::make_shared<CPathManager>(dir));

        auto* tip = new CDlgMsgTipBase(0, nullptr);
        tip->SetText("Saved.", "Notice");
        tip->Show();
        const wxSize dialogButton = tip->GetButton(IDOK)->GetSize();
        tip->Destroy();

        auto* frame = new wxFrame(nullptr, wxID_ANY, "button");
        // Starts at 5 by 5, a size no picture has, so the size read below can only come from
        // SetImages.
        auto* button = new CCxButton(frame, wxID_ANY, "", wxPoint(0, 0), wxSize(5, 5));
        button->SetImages();
        const wxSize plainButton = button->GetSize();
        frame->Destroy();

        EXPECT_EQ(dialogButton, c.size) << c.uiStyle;
        EXPECT_EQ(plainButton, c.size) << c.uiStyle;
        EXPECT_EQ(SkinImagePath("btn_bk.jpg"),
                  wxString::FromUTF8(dir + "Theme/" + (c.size.x == 70 ? "Blue" : "Default") + "/btn_bk.jpg"));
    }
    SetActiveTheme(nullptr);
    // Destroy only schedules top-level windows for deletion; pending work is handled here, before
    // their folder is removed.
    wxTheApp->ProcessPendingEvents();
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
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
                // A single button is centred, with its lower edge 12 pixels above the dialog's
                // bottom.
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

// Close is the window's own Close call and Exit the title bar's button. EnterOnCancel presses
// Enter while Cancel has the focus; the table expects the same result as for plain Enter.
enum class Way { Enter, Space, Esc, ClickOk, ClickCancel, ClickNo, Close, Exit, EnterOnCancel };

TEST_F(DialogMsgTip, EachWayOutGivesTheModesResult)
{
    // Has to differ from the results a mode can give, or an ended dialog would look like one that
    // stayed.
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
            // Asked in a later event, once the way out has been handled. For mode 2 with Esc the
            // dialog is still modal, so stillOpen becomes true and the run ends with kStays; for
            // mode 3 with Esc it has ended with IDCANCEL and stillOpen stays false.
            wxTheApp->CallAfter([&] {
                stillOpen = tip.IsModal();
                if (stillOpen)
                    tip.EndDialog(kStays);
            });
        });
        EXPECT_EQ(result, c.result) << "mode " << c.mode << " way " << static_cast<int>(c.way);
        // The result alone is not enough: a dialog that ended itself with 0 would pass the check
        // above as if it had stayed open.
        EXPECT_EQ(stillOpen, c.result == kStays) << "mode " << c.mode << " way " << static_cast<int>(c.way);
    }
}

} // namespace
