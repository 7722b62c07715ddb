// The picture dialog base as a real window: the picture under the
// subclass's drawing, the edition overlay, Enter and Esc reaching the
// focused control, and tooltips for the hovered button.
#include "controls/dialogs/skin_png_dlg.h"
#include "controls/dialogs/window_capture.h"
#include "controls/skin/cx_button.h"
#include "event_pump.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dc.h>
#include <wx/mstream.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace {

// A picture: left half blue, right half yellow.
std::unique_ptr<CImgBase> PicDlgHalfPicture()
{
    GdiplusStartupImages();
    wxImage image(40, 20);
    image.SetRGB(wxRect(0, 0, 20, 20), 0, 0, 220);
    image.SetRGB(wxRect(20, 0, 20, 20), 230, 230, 0);
    // The picture travels through an in-memory PNG, so the test runs the control's own decoder
    // without leaving a file on disk.
    wxMemoryOutputStream out;
    image.SaveFile(out, wxBITMAP_TYPE_PNG);
    std::vector<unsigned char> bytes(out.GetSize());
    out.CopyTo(bytes.data(), bytes.size());
    auto picture = CreateImage(1);
    picture->LoadFromMemory(bytes.data(), bytes.size());
    return picture;
}

// Counts how often each drawing hook runs. DrawExtra paints a 20 x 20 green square across the
// middle of the 200 x 100 window, on the seam between the picture's halves at x = 100. Green there
// can come only from the hook, while DrawEditionOverlay counts without touching a pixel.
class PicDlgProbe : public CSkinPngDlg {
public:
    PicDlgProbe() : CSkinPngDlg(nullptr, wxID_ANY, wxSize(200, 100), wxPoint(50, 50)) {}
    int extraCalls = 0;
    int overlayCalls = 0;

protected:
    void DrawExtra(wxDC& dc) override
    {
        ++extraCalls;
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(0, 200, 0)));
        dc.DrawRectangle(90, 40, 20, 20);
    }
    void DrawEditionOverlay(wxDC&) override { ++overlayCalls; }
};

// Each channel must differ by less than 24, so an expected 230 accepts 207 to 253. That leaves
// room for blending when the picture is stretched, yet blue, yellow and green stay far apart.
bool PicDlgNear(const wxImage& image, int x, int y, int r, int g, int b)
{
    return std::abs(image.GetRed(x, y) - r) < 24 && std::abs(image.GetGreen(x, y) - g) < 24 &&
           std::abs(image.GetBlue(x, y) - b) < 24;
}

} // namespace

TEST(PicDlgSkin, PictureStretchedThenExtraThenOverlayOnlyInTheEdition)
{
    // The test keeps ownership and hands the dialog only a raw pointer, so the picture is declared
    // first and lives past the Destroy and Pump at the end.
    auto picture = PicDlgHalfPicture();
    auto* dialog = new PicDlgProbe;
    dialog->Show();
    window_test::Pump(150);
    // No picture: nothing of it, DrawExtra still runs.
    EXPECT_GT(dialog->extraCalls, 0);

    dialog->SetSkinImage(picture.get());
    // Refresh only marks the window for repainting. The paint itself happens inside Pump, which
    // therefore has to come before the capture.
    dialog->Refresh();
    window_test::Pump(150);
    const wxImage shot = CaptureWindowImage(dialog);
    ASSERT_TRUE(shot.IsOk());
    EXPECT_TRUE(PicDlgNear(shot, 10, 10, 0, 0, 220));    // left half, stretched to 100 px
    // Five window pixels show one source pixel in both directions: (80, 90) is source pixel (16,
    // 18). An unstretched 40 x 20 picture would not reach this point.
    EXPECT_TRUE(PicDlgNear(shot, 80, 90, 0, 0, 220));
    EXPECT_TRUE(PicDlgNear(shot, 120, 10, 230, 230, 0)); // right half
    EXPECT_TRUE(PicDlgNear(shot, 100, 50, 0, 200, 0));   // the subclass on top
    EXPECT_EQ(dialog->overlayCalls, 0);

    // The setting is static and so shared by every dialog of this class. It stays on across the
    // Pump that paints, then goes off before the check so that later tests start without the
    // overlay.
    CSkinPngDlg::SetEditionOverlay(true);
    dialog->Refresh();
    window_test::Pump(150);
    CSkinPngDlg::SetEditionOverlay(false);
    EXPECT_GT(dialog->overlayCalls, 0);
    dialog->Destroy();
    window_test::Pump(50);
}

TEST(PicDlgSkin, EnterAndEscapeGoToTheFocusedEditNotTheDialog)
{
    auto* dialog = new PicDlgProbe;
    auto* edit = new wxTextCtrl(dialog, wxID_ANY, "", wxPoint(10, 10), wxSize(120, 26));
    std::vector<int> keys;
    edit->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& e) {
        keys.push_back(e.GetKeyCode());
        e.Skip();
    });
    dialog->Show();
    window_test::Pump(150);
    edit->SetFocus();
    window_test::Pump(100);
    // The dialog lets Enter and Esc through to the focused control instead
    // of answering them itself.
    for (int key : {WXK_RETURN, WXK_ESCAPE}) {
        // A char hook event climbs from the edit to its parents, which gives the dialog its chance
        // to answer the key. A new event does not allow the next one, so true below means that a
        // handler on the way asked for it.
        wxKeyEvent press(wxEVT_CHAR_HOOK);
        press.m_keyCode = key;
        press.SetEventObject(edit);
        edit->ProcessWindowEvent(press);
        EXPECT_TRUE(press.IsNextEventAllowed()) << key;
        // The key down the toolkit then sends reaches the edit.
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = key;
        down.SetEventObject(edit);
        edit->ProcessWindowEvent(down);
    }
    // One entry per key: the binding listens to key down only, so the hook events add nothing.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], WXK_RETURN);
    EXPECT_EQ(keys[1], WXK_ESCAPE);
    window_test::Pump(100);
    EXPECT_TRUE(dialog->IsShown());
    dialog->Destroy();
    window_test::Pump(50);
}

TEST(PicDlgSkin, ButtonsGetTipsWithTheirTextAtAttachTime)
{
    GdiplusStartupImages();
    auto* dialog = new PicDlgProbe;
    auto* ok = new wxButton(dialog, wxID_ANY, "Log in", wxPoint(10, 60), wxSize(70, 28));
    auto* skinned = new CCxButton(dialog, wxID_ANY, "Settings", wxPoint(100, 60), wxSize(70, 28));
    auto* check = new wxCheckBox(dialog, wxID_ANY, "Remember", wxPoint(10, 10));
    auto* label = new wxStaticText(dialog, wxID_ANY, "User", wxPoint(100, 10));
    // Runs after all four children exist, because it reads their captions now.
    dialog->GetTips().AttachToButtons(dialog);
    const CPlainToolTip& tip = dialog->GetTips().GetToolTip();
    EXPECT_EQ(tip.GetDefaultDirection(), 0);
    EXPECT_EQ(tip.GetBehaviour(), 1);
    EXPECT_EQ(tip.GetToolText(ok), "Log in");
    EXPECT_EQ(tip.GetToolText(skinned), "Settings");
    EXPECT_EQ(tip.GetToolText(check), "Remember");
    EXPECT_FALSE(tip.HasTool(label));
    // A later caption keeps the old tip.
    ok->SetLabel("Sign in");

    dialog->Show();
    window_test::Pump(200);
    wxUIActionSimulator sim;
    sim.MouseMove(ok->GetScreenRect().GetTopLeft() + wxPoint(20, 10));
    window_test::Pump(50);
    // The second small move gives the button a motion event after the pointer has already entered
    // it.
    sim.MouseMove(ok->GetScreenRect().GetTopLeft() + wxPoint(22, 12));
    ASSERT_TRUE(window_test::WaitUntil([&] { return tip.IsTipShown(); }, 3000));
    EXPECT_EQ(tip.GetShownText(), "Log in");
    // Under the pointer.
    const wxPoint pointer = wxGetMousePosition();
    const wxRect tipRect = tip.GetTipWindow()->GetScreenRect();
    EXPECT_EQ(tipRect.GetTopLeft(), pointer + wxPoint(CPlainToolTip::kOffsetX, CPlainToolTip::kOffsetY));
    window_test::Pump(100);
    const wxImage tipShot = CaptureWindowImage(tip.GetTipWindow());
    ASSERT_TRUE(tipShot.IsOk());
    EXPECT_GT(tipShot.GetWidth(), 20);

    // Another button: its own tip.
    sim.MouseMove(skinned->GetScreenRect().GetTopLeft() + wxPoint(20, 10));
    window_test::Pump(50);
    sim.MouseMove(skinned->GetScreenRect().GetTopLeft() + wxPoint(21, 11));
    // Waits for the text, since the first button's tip may still be up and IsTipShown alone could
    // pass too early.
    ASSERT_TRUE(window_test::WaitUntil([&] { return tip.GetShownText() == "Settings"; }, 3000));
    // Leaving to a spot without a tool hides it.
    sim.MouseMove(dialog->GetScreenRect().GetTopLeft() + wxPoint(190, 5));
    // The spot lies right of both buttons, which end at x = 170, and well above their row.
    ASSERT_TRUE(window_test::WaitUntil([&] { return !tip.IsTipShown(); }, 3000));
    dialog->Destroy();
    window_test::Pump(50);
}
