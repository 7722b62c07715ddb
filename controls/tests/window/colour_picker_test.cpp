// The colour picker as a real window driven by the pointer: the palette
// opened by a click, a colour chosen in it, the message to the owner,
// Escape, sampling outside the palette, and the system dialog button.
#include "controls/pickers/color_palette_wnd.h"
#include "controls/pickers/color_picker.h"
#include "controls/dialogs/window_capture.h"
#include "controls/window/message_window.h"
#include "event_pump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

namespace {

using ColourOwnerPanel = wnd::CMessageWindowT<wxPanel>;

class RecordingColorPicker : public CColorPicker {
public:
    using CColorPicker::CColorPicker;
    std::optional<COLORREF> dialogAnswer;
    int dialogRuns = 0;
    COLORREF dialogInitial = 0xFFFFFFFF;

protected:
    std::optional<COLORREF> RunColorDialog(COLORREF initial) override
    {
        ++dialogRuns;
        dialogInitial = initial;
        return dialogAnswer;
    }
};

class ColourPickerTest : public testing::Test {
protected:
    struct Notice {
        WPARAM wParam;
        LPARAM lParam;
    };

    void SetUp() override
    {
        SharedColorPaletteState().focusedCell = -1;
        m_frame = new wxFrame(nullptr, wxID_ANY, "picker", wxPoint(100, 100), wxSize(400, 300));
        m_owner = new ColourOwnerPanel(m_frame, wxID_ANY);
        m_owner->SetBackgroundColour(wxColour(200, 200, 200));
        m_swatch = new wxPanel(m_owner, wxID_ANY, wxPoint(300, 10), wxSize(60, 60));
        m_swatch->SetBackgroundColour(wxColour(10, 140, 70));
        m_picker = new RecordingColorPicker(m_owner, 1004, wxPoint(20, 20), wxSize(40, 20));
        m_owner->OnMessage(kColorPickerMsgCommand, [this](WPARAM w, LPARAM l, wnd::MessagePayload&) {
            m_notices.push_back({w, l});
            return LRESULT(0);
        });
        m_frame->Show();
        ASSERT_TRUE(window_test::WaitUntil([&] { return m_picker->IsShownOnScreen(); }));
        window_test::Pump(200);
    }

    void TearDown() override
    {
        m_picker->ClosePalette();
        m_frame->Destroy();
        window_test::Pump(50);
    }

    void MoveTo(const wxPoint& screen)
    {
        m_sim.MouseMove(screen);
        window_test::Pump(120);
    }
    void Click(const wxPoint& screen)
    {
        MoveTo(screen);
        m_sim.MouseClick();
        window_test::Pump(150);
    }
    wxPoint PickerCentre() const
    {
        return m_picker->GetScreenRect().GetTopLeft() + wxPoint(20, 10);
    }
    // The screen point of a palette cell's middle.
    wxPoint CellPoint(int column, int row) const
    {
        return m_picker->GetPalette()->GetScreenRect().GetTopLeft() + wxPoint(10 * column + 5, 10 * row + 5);
    }
    COLORREF Pixel(wxWindow* window, int x, int y) const
    {
        const wxImage shot = CaptureWindowImage(window);
        if (!shot.IsOk())
            return 0xFFFFFFFF;
        return MakeColorRef(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y));
    }

    wxUIActionSimulator m_sim;
    wxFrame* m_frame = nullptr;
    ColourOwnerPanel* m_owner = nullptr;
    wxPanel* m_swatch = nullptr;
    RecordingColorPicker* m_picker = nullptr;
    std::vector<Notice> m_notices;
};

} // namespace

TEST_F(ColourPickerTest, NewPickerIsRedAndPaintsItsSwatch)
{
    EXPECT_EQ(m_picker->GetColor(), 0x0000FFu);
    wxString text;
    m_picker->GetColorText(text);
    EXPECT_EQ(text, "FF0000");
    // Swatch colour in the middle, the arrow's black tip in the corner box,
    // the white top-left frame.
    const wxImage shot = CaptureWindowImage(m_picker);
    ASSERT_TRUE(shot.IsOk());
    EXPECT_EQ(MakeColorRef(shot.GetRed(15, 8), shot.GetGreen(15, 8), shot.GetBlue(15, 8)), 0x0000FFu);
    // S = (3, 3, 37, 17); arrow row k=3 at y = 17 - 3 + 3 = 17, x = 35.
    EXPECT_EQ(MakeColorRef(shot.GetRed(35, 17), shot.GetGreen(35, 17), shot.GetBlue(35, 17)), 0u);
    EXPECT_EQ(MakeColorRef(shot.GetRed(1, 0), shot.GetGreen(1, 0), shot.GetBlue(1, 0)), 0xFFFFFFu);
}

TEST_F(ColourPickerTest, ClickOpensClickInPaletteCommitsAndTellsTheOwner)
{
    Click(PickerCentre());
    ASSERT_TRUE(m_picker->IsPaletteOpen());
    CColorPaletteWnd* palette = m_picker->GetPalette();
    ASSERT_NE(palette, nullptr);
    // Under the button, one pixel up, 191 x 150.
    const wxRect button = m_picker->GetScreenRect();
    EXPECT_EQ(palette->GetScreenRect(), wxRect(button.x, button.GetBottom(), 191, 150));
    // The plain click left it open, with the picker's colour in the preview.
    EXPECT_TRUE(m_notices.empty());
    EXPECT_EQ(SharedColorPaletteState().hover, 0x0000FFu);
    EXPECT_EQ(Pixel(palette, 1 + 20, 1 + 130), 0x0000FFu);

    // Hover a cell: focus and preview follow, the pipette shows.
    MoveTo(CellPoint(9, 8));
    ASSERT_TRUE(window_test::WaitUntil([] { return SharedColorPaletteState().focusedCell == 9 + 19 * 8; }, 3000));
    EXPECT_EQ(SharedColorPaletteState().hover, MakeColorRef(204, 102, 102));
    window_test::Pump(100);
    EXPECT_EQ(Pixel(palette, 1 + 20, 1 + 130), MakeColorRef(204, 102, 102));
    if (m_picker->HasPipetteCursor()) {
        EXPECT_TRUE(m_picker->IsPipetteShown());
    }

    // A grid line keeps the colour and drops the focus.
    MoveTo(palette->GetScreenRect().GetTopLeft() + wxPoint(90, 85));
    EXPECT_EQ(SharedColorPaletteState().focusedCell, -1);
    EXPECT_EQ(SharedColorPaletteState().hover, MakeColorRef(204, 102, 102));

    Click(CellPoint(9, 8));
    ASSERT_TRUE(window_test::WaitUntil([&] { return !m_picker->IsPaletteOpen(); }, 3000));
    EXPECT_EQ(m_picker->GetColor(), MakeColorRef(204, 102, 102));
    ASSERT_TRUE(window_test::WaitUntil([&] { return !m_notices.empty(); }, 3000));
    ASSERT_EQ(m_notices.size(), 1u);
    EXPECT_EQ(m_notices[0].wParam, 1004u); // id, BN_CLICKED (0) above
    EXPECT_EQ(m_notices[0].lParam, static_cast<LPARAM>(m_picker->GetTargetId()));
}

TEST_F(ColourPickerTest, PressDragReleaseCommitsTheColourUnderTheRelease)
{
    MoveTo(PickerCentre());
    m_sim.MouseDown();
    window_test::Pump(150);
    ASSERT_TRUE(m_picker->IsPaletteOpen());
    MoveTo(CellPoint(0, 11) + wxPoint(0, -3));
    MoveTo(CellPoint(0, 11));
    m_sim.MouseUp();
    ASSERT_TRUE(window_test::WaitUntil([&] { return !m_picker->IsPaletteOpen(); }, 3000));
    EXPECT_EQ(m_picker->GetColor(), 0u); // the black cell
    window_test::Pump(50);
    EXPECT_EQ(m_notices.size(), 1u);
}

TEST_F(ColourPickerTest, OutsideThePaletteTheScreenPixelIsSampled)
{
    Click(PickerCentre());
    ASSERT_TRUE(m_picker->IsPaletteOpen());
    MoveTo(m_swatch->GetScreenRect().GetTopLeft() + wxPoint(30, 30));
    EXPECT_EQ(SharedColorPaletteState().hover, MakeColorRef(10, 140, 70));
    // The lower strip brings back the colour at open; a click there commits
    // it: only a repaint, no notice.
    // Straight from outside onto the strip: the preview shows it too.
    const wxPoint strip = m_picker->GetPalette()->GetScreenRect().GetTopLeft() + wxPoint(120, 140);
    MoveTo(strip);
    EXPECT_EQ(SharedColorPaletteState().hover, 0x0000FFu);
    EXPECT_EQ(Pixel(m_picker->GetPalette(), 1 + 20, 1 + 130), 0x0000FFu);
    Click(strip);
    ASSERT_TRUE(window_test::WaitUntil([&] { return !m_picker->IsPaletteOpen(); }, 3000));
    EXPECT_EQ(m_picker->GetColor(), 0x0000FFu);
    window_test::Pump(50);
    EXPECT_TRUE(m_notices.empty());
}

TEST_F(ColourPickerTest, EscapeClosesThePaletteAndKeepsTheColour)
{
    Click(PickerCentre());
    ASSERT_TRUE(m_picker->IsPaletteOpen());
    MoveTo(CellPoint(5, 2));
    // Typed over the palette (where the pointer is), the key reaches the
    // palette, which hands it to the picker.
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_ESCAPE;
    key.SetEventObject(m_picker->GetPalette());
    m_picker->GetPalette()->ProcessWindowEvent(key);
    ASSERT_TRUE(window_test::WaitUntil([&] { return !m_picker->IsPaletteOpen(); }, 3000));
    EXPECT_EQ(m_picker->GetColor(), 0x0000FFu);

    // With the focus on the picker, Escape closes it there.
    Click(PickerCentre());
    ASSERT_TRUE(m_picker->IsPaletteOpen());
    wxKeyEvent hook(wxEVT_CHAR_HOOK);
    hook.m_keyCode = WXK_ESCAPE;
    hook.SetEventObject(m_picker);
    m_picker->ProcessWindowEvent(hook);
    EXPECT_FALSE(m_picker->IsPaletteOpen());
    EXPECT_EQ(m_picker->GetColor(), 0x0000FFu);
    window_test::Pump(50);
    EXPECT_TRUE(m_notices.empty());
    EXPECT_TRUE(m_frame->IsShown());
}

TEST_F(ColourPickerTest, DialogButtonRunsTheSystemDialog)
{
    m_picker->dialogAnswer = MakeColorRef(1, 2, 3);
    Click(PickerCentre());
    ASSERT_TRUE(m_picker->IsPaletteOpen());
    const wxRect dialogButton = m_picker->GetPalette()->GetDialogButtonScreenRect();
    EXPECT_EQ(dialogButton.GetSize(), wxSize(16, 16));
    // Over the button the palette lets go of the pointer.
    MoveTo(dialogButton.GetTopLeft() + wxPoint(8, 8));
    EXPECT_FALSE(m_picker->GetPalette()->HasCapture());
    Click(dialogButton.GetTopLeft() + wxPoint(8, 8));
    ASSERT_TRUE(window_test::WaitUntil([&] { return m_picker->dialogRuns == 1; }, 3000));
    EXPECT_FALSE(m_picker->IsPaletteOpen());
    EXPECT_EQ(m_picker->dialogInitial, 0u);
    EXPECT_EQ(m_picker->GetColor(), MakeColorRef(1, 2, 3));
    ASSERT_TRUE(window_test::WaitUntil([&] { return m_notices.size() == 1; }, 3000));
}

TEST_F(ColourPickerTest, SetColorNotifiesEvenWhenUnchanged)
{
    m_picker->SetColor(0x0000FF);
    m_picker->SetColor(0x00FF00);
    ASSERT_TRUE(window_test::WaitUntil([&] { return m_notices.size() == 2; }, 3000));
    EXPECT_EQ(m_picker->GetColor(), 0x00FF00u);
}

TEST_F(ColourPickerTest, LosingThePointerAfterAMoveCommitsTheHoverColour)
{
    Click(PickerCentre());
    ASSERT_TRUE(m_picker->IsPaletteOpen());
    CColorPaletteWnd* palette = m_picker->GetPalette();
    // Without a move since the press nothing is committed.
    wxMouseCaptureLostEvent early(palette->GetId());
    palette->ProcessWindowEvent(early);
    window_test::Pump(100);
    EXPECT_TRUE(m_picker->IsPaletteOpen());

    MoveTo(CellPoint(6, 0));
    ASSERT_EQ(SharedColorPaletteState().hover, MakeColorRef(0, 255, 0));
    wxMouseCaptureLostEvent lost(palette->GetId());
    palette->ProcessWindowEvent(lost);
    ASSERT_TRUE(window_test::WaitUntil([&] { return !m_picker->IsPaletteOpen(); }, 3000));
    EXPECT_EQ(m_picker->GetColor(), MakeColorRef(0, 255, 0));
}
