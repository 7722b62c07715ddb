// Drawing, layout and control helpers, shared fonts and image drawing on
// real device contexts and windows.
#include "controls/skin/control_helpers.h"
#include "controls/skin/draw_helpers.h"
#include "controls/skin/global_font.h"
#include "controls/skin/img_base.h"
#include "controls/skin/img_gdiplus.h"
#include "controls/skin/layout_helpers.h"
#include "controls/skin/path_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/mstream.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace fs = std::filesystem;

namespace {

// A COLORREF keeps red in its lowest byte, so in the literals of these tests 0x0000FF is red and
// 0xFF0000 is blue.
COLORREF Pixel(const wxImage& image, int x, int y)
{
    return MakeColorRef(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Draws with fn on a w x h white bitmap and returns the picture.
template <class Fn>
wxImage Draw(int w, int h, Fn fn)
{
    // The surface starts white, so an untouched pixel reads 0xFFFFFF. The context is closed before
    // the bitmap is converted. fn runs at once, which lets callers capture locals by reference and
    // place checks inside it.
    wxBitmap bitmap(w, h);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        fn(dc);
    }
    return bitmap.ConvertToImage();
}

// A shown frame with one panel for helpers that need real windows. A frame stretches its only
// child over its client area, so tests that depend on the panel's size must size the frame as
// well.
class SkinWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "skin helpers", wxDefaultPosition, wxSize(420, 320));
        m_panel = new wxPanel(m_frame);
        m_frame->Show();
    }
    void TearDown() override
    {
        // The frame is only queued for deletion here; processing the pending events deletes it
        // along with every control a test made, before the next test begins.
        m_frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }
    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
};

} // namespace

TEST(SkinDraw, FillsLinesAndGradient)
{
    // The rectangle starts at (2, 2) and is 5 x 4, so it covers columns 2 to 6 and rows 2 to 5.
    // The checks sit on its last pixel and just past it each way.
    wxImage image = Draw(20, 10, [](wxDC& dc) { FillRectColor(dc, wxRect(2, 2, 5, 4), 0x0000FF); });
    EXPECT_EQ(Pixel(image, 2, 2), 0x0000FFu);
    EXPECT_EQ(Pixel(image, 6, 5), 0x0000FFu);
    EXPECT_EQ(Pixel(image, 7, 5), 0xFFFFFFu);
    EXPECT_EQ(Pixel(image, 6, 6), 0xFFFFFFu);

    // The rows above and below the line must stay white, which pins its thickness at one pixel.
    image = Draw(20, 10, [](wxDC& dc) { DrawLineColor(dc, {0, 3}, {10, 3}, 0xFF0000); });
    EXPECT_EQ(Pixel(image, 0, 3), 0xFF0000u);
    EXPECT_EQ(Pixel(image, 9, 3), 0xFF0000u);
    EXPECT_EQ(Pixel(image, 10, 3), 0xFFFFFFu);  // the end point is left out
    EXPECT_EQ(Pixel(image, 5, 2), 0xFFFFFFu);
    EXPECT_EQ(Pixel(image, 5, 4), 0xFFFFFFu);

    image = Draw(20, 20, [](wxDC& dc) { DrawLineColor(dc, {2, 2}, {2, 8}, 0x00FF00); });
    EXPECT_EQ(Pixel(image, 2, 2), 0x00FF00u);
    EXPECT_EQ(Pixel(image, 2, 7), 0x00FF00u);
    EXPECT_EQ(Pixel(image, 2, 8), 0xFFFFFFu);
    EXPECT_EQ(Pixel(image, 3, 5), 0xFFFFFFu);

    // Drawn backwards up a diagonal: the start (10, 10) is painted and the end (4, 4) is not, so
    // the rule follows the drawing direction and not the smaller coordinate.
    image = Draw(20, 20, [](wxDC& dc) { DrawLineColor(dc, {10, 10}, {4, 4}, 0x00FF00); });
    EXPECT_EQ(Pixel(image, 10, 10), 0x00FF00u);
    EXPECT_EQ(Pixel(image, 5, 5), 0x00FF00u);
    EXPECT_EQ(Pixel(image, 4, 4), 0xFFFFFFu);
    EXPECT_EQ(Pixel(image, 6, 5), 0xFFFFFFu);

    // The first and last rows must hit the two colours exactly. The end colour's red is its low
    // byte, 0x40 = 64, so row 20 of 0 to 39 comes to about 64 * 20 / 39 = 33, inside the range
    // checked below.
    image = Draw(10, 40, [](wxDC& dc) { FillGradientV(dc, wxRect(0, 0, 10, 40), 0x000000, 0xFF8040); });
    EXPECT_EQ(Pixel(image, 5, 0), 0x000000u);
    EXPECT_EQ(Pixel(image, 5, 39), 0xFF8040u);
    EXPECT_GT(ColorRefRed(Pixel(image, 5, 20)), 0x10u);
    EXPECT_LT(ColorRefRed(Pixel(image, 5, 20)), 0x30u);

    // A rectangle of height 0 must leave the surface untouched.
    image = Draw(10, 10, [](wxDC& dc) { FillGradientV(dc, wxRect(0, 0, 10, 0), 0, 0); });
    EXPECT_EQ(Pixel(image, 5, 0), 0xFFFFFFu);
}

TEST(SkinDraw, PathManagerTitleAndPopupFrame)
{
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and
    // not a literal.
    char pattern[] = "/tmp/skin_draw_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = std::string(pattern) + "/";
    // The stream is a temporary, so it is closed and its text written out at the end of this
    // statement, before the path manager is created.
    std::ofstream(dir + "UIStyle.ini") << "[CONFIG]\nUI_STYLE=2\n";
    CPathManager paths(dir);

    wxImage image = Draw(30, 20, [&](wxDC& dc) { paths.DrawTitleGradient(dc, wxRect(0, 0, 30, 20)); });
    EXPECT_EQ(Pixel(image, 3, 0), 0xE3B585u);
    EXPECT_EQ(Pixel(image, 3, 19), 0xFFFFFFu);

    // The surface is blackened first. On the usual white one, the check for a white inside would
    // pass even if the frame never filled it.
    image = Draw(30, 20, [&](wxDC& dc) {
        FillRectColor(dc, wxRect(0, 0, 30, 20), 0x000000);
        paths.DrawPopupFrame(dc, wxRect(0, 0, 30, 20));
    });
    for (wxPoint p : {wxPoint(0, 0), wxPoint(29, 19), wxPoint(15, 0), wxPoint(0, 10), wxPoint(29, 10)})
        EXPECT_EQ(Pixel(image, p.x, p.y), 0x8B4C0Fu) << p.x << "," << p.y;
    // (1, 1) and (28, 18) are the innermost corners beside the border, so white there proves the
    // frame is one pixel wide.
    EXPECT_EQ(Pixel(image, 1, 1), 0xFFFFFFu);
    EXPECT_EQ(Pixel(image, 28, 18), 0xFFFFFFu);
    fs::remove_all(dir);
}

TEST(SkinDraw, ImageDrawsNaturalOrScaled)
{
    GdiplusStartupImages();
    wxImage source(8, 6);
    source.SetRGB(wxRect(0, 0, 8, 6), 0, 0, 255);
    wxMemoryOutputStream out;
    ASSERT_TRUE(source.SaveFile(out, wxBITMAP_TYPE_PNG));
    // The picture goes through memory only: it is encoded as PNG into a stream, and those bytes
    // are copied out for LoadFromMemory.
    std::vector<unsigned char> bytes(out.GetLength());
    out.CopyTo(bytes.data(), bytes.size());

    auto image = CreateImage(1);
    auto empty = CreateImage(1);
    ASSERT_TRUE(image->LoadFromMemory(bytes.data(), bytes.size()));
    wxImage drawn = Draw(30, 30, [&](wxDC& dc) {
        // An image with nothing loaded reports failure instead of drawing.
        EXPECT_FALSE(empty->Draw(dc, 0, 0));
        // With -1 for width and height the picture keeps its own 8 x 6 size. At (2, 3) it covers
        // columns 2 to 9 and rows 3 to 8, which the four pixels below test from both sides.
        EXPECT_TRUE(image->Draw(dc, 2, 3, -1, -1));
    });
    EXPECT_EQ(Pixel(drawn, 2, 3), 0xFF0000u);
    EXPECT_EQ(Pixel(drawn, 9, 8), 0xFF0000u);
    EXPECT_EQ(Pixel(drawn, 10, 8), 0xFFFFFFu);
    EXPECT_EQ(Pixel(drawn, 9, 9), 0xFFFFFFu);

    // DrawToRect returns 0 when it succeeds, unlike Draw, which returns true. The stretched
    // picture must fill columns 5 to 24 and rows 5 to 19 exactly.
    drawn = Draw(30, 30, [&](wxDC& dc) { EXPECT_EQ(image->DrawToRect(dc, wxRect(5, 5, 20, 15)), 0); });
    EXPECT_EQ(Pixel(drawn, 5, 5), 0xFF0000u);
    EXPECT_EQ(Pixel(drawn, 24, 19), 0xFF0000u);
    EXPECT_EQ(Pixel(drawn, 25, 19), 0xFFFFFFu);
    EXPECT_EQ(Pixel(drawn, 24, 20), 0xFFFFFFu);
}

TEST(SkinDraw, ImageEnlargedPastTheSurfaceMakesOnlyTheShownPart)
{
    GdiplusStartupImages();
    // 40 x 20: left half red, right half green; stretched 20 times over a
    // rectangle that reaches far past a 100 x 100 surface on every side.
    wxImage source(40, 20);
    source.SetRGB(wxRect(0, 0, 20, 20), 255, 0, 0);
    source.SetRGB(wxRect(20, 0, 20, 20), 0, 160, 0);
    wxMemoryOutputStream out;
    ASSERT_TRUE(source.SaveFile(out, wxBITMAP_TYPE_PNG));
    std::vector<unsigned char> bytes(out.GetLength());
    out.CopyTo(bytes.data(), bytes.size());
    CImgGdiPlus image;
    ASSERT_TRUE(image.LoadFromMemory(bytes.data(), bytes.size()));

    // The halves meet at x = -350 + 20 * 20 = 50.
    const wxImage drawn = Draw(100, 100, [&](wxDC& dc) { image.DrawToRect(dc, wxRect(-350, -50, 800, 400)); });
    EXPECT_EQ(Pixel(drawn, 0, 0), MakeColorRef(255, 0, 0));
    // One source pixel is 20 wide on the surface, so the two pixels at the seam have their centres
    // at x = 40 and x = 60. Smoothing blends the colours between those, and 38 and 62 lie just
    // outside.
    EXPECT_EQ(Pixel(drawn, 38, 99), MakeColorRef(255, 0, 0));
    EXPECT_EQ(Pixel(drawn, 62, 0), MakeColorRef(0, 160, 0));
    EXPECT_EQ(Pixel(drawn, 99, 99), MakeColorRef(0, 160, 0));
    // Only the part the surface shows was made.
    EXPECT_LE(image.GetCachedSize().x, 100);
    // The whole stretched picture would be 800 x 400; the cached one may not exceed the 100 x 100
    // surface.
    EXPECT_LE(image.GetCachedSize().y, 100);

    // Shifted by one pixel, the picture moves by one pixel.
    const wxImage moved = Draw(100, 100, [&](wxDC& dc) { image.DrawToRect(dc, wxRect(-349, -50, 800, 400)); });
    // This range spans the seam and its blended columns, where an error in how the visible part is
    // cut from the source would show. Each column must reappear one to the right, whatever part
    // was made.
    for (int x = 30; x < 70; ++x)
        EXPECT_EQ(Pixel(moved, x + 1, 40), Pixel(drawn, x, 40)) << x;

    // A clipping box narrows what is made further.
    Draw(100, 100, [&](wxDC& dc) {
        dc.SetClippingRegion(10, 10, 30, 20);
        image.DrawToRect(dc, wxRect(-350, -50, 800, 400));
    });
    // The cached picture has exactly the size of the clipping box, since the stretched rectangle
    // covers all of it.
    EXPECT_EQ(image.GetCachedSize(), wxSize(30, 20));

    // Wholly on the surface it is scaled whole, as before.
    Draw(100, 100, [&](wxDC& dc) { image.DrawToRect(dc, wxRect(10, 10, 80, 40)); });
    EXPECT_EQ(image.GetCachedSize(), wxSize(80, 40));
}

TEST(SkinFonts, SharedFontsFollowTheDesktopsGuiFont)
{
    const CGlobalFont* fonts = CGlobalFont::GetInstance();
    ASSERT_TRUE(fonts->GetNormalFont().IsOk());
    ASSERT_TRUE(fonts->GetBoldFont().IsOk());
    ASSERT_TRUE(fonts->GetTitleFont().IsOk());
    EXPECT_EQ(fonts->GetBoldFont().GetNumericWeight(), 700);
    EXPECT_EQ(fonts->GetTitleFont().GetNumericWeight(), 700);

    // The normal font is the one native edits and combo boxes show: the
    // same face and size, so drawn captions stand level with typed text.
    const wxFont gui = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    EXPECT_DOUBLE_EQ(fonts->GetNormalFont().GetFractionalPointSize(), gui.GetFractionalPointSize());
    EXPECT_DOUBLE_EQ(fonts->GetBoldFont().GetFractionalPointSize(), gui.GetFractionalPointSize());
    // The title font is 18/11 of the desktop's size; a 10-point desktop font gives about 16.4
    // points.
    EXPECT_NEAR(fonts->GetTitleFont().GetFractionalPointSize(), gui.GetFractionalPointSize() * 18 / 11, 0.01);
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    dc.SetFont(gui);
    const wxSize guiText = dc.GetTextExtent("Login 0123 Hg");
    dc.SetFont(fonts->GetNormalFont());
    // Equal extents for a mixed string check the face as well as the size, since another face
    // would rarely measure the same.
    EXPECT_EQ(dc.GetTextExtent("Login 0123 Hg"), guiText);
    dc.SetFont(fonts->GetTitleFont());
    EXPECT_GT(dc.GetTextExtent("Hg").y, guiText.y);

    // Heights of the description scale with the desktop's font: -22 is twice
    // the dialog size, a cell height of 13 the dialog size itself.
    CGlobalFont own;
    // A separate object is reset here, so the shared fonts other code draws with stay as they are.
    own.ResetFont(0, 2 * -11, 700, "Tahoma");
    EXPECT_EQ(own.GetNormalFont().GetNumericWeight(), 700);
    EXPECT_NEAR(own.GetNormalFont().GetFractionalPointSize(), 2 * gui.GetFractionalPointSize(), 0.01);
    EXPECT_NEAR(CGlobalFont::MakeFont(0, 13, 400, "MS Sans Serif").GetFractionalPointSize(),
                gui.GetFractionalPointSize(), 0.01);
    // A height of 0 asks for no particular size and yields the desktop's own.
    EXPECT_NEAR(CGlobalFont::PointSizeFor(0), gui.GetFractionalPointSize(), 0.01);
}

TEST_F(SkinWindowTest, ButtonsCentredAtTheBottom)
{
    m_panel->SetClientSize(300, 200);
    // The frame gets the same client size as the panel; otherwise it would stretch its only child
    // back to its own and spoil the sums below.
    m_frame->SetClientSize(300, 200);
    ASSERT_EQ(m_panel->GetClientSize().x, 300);
    auto* a = new wxPanel(m_panel, wxID_ANY, wxPoint(0, 0), wxSize(75, 23));
    auto* b = new wxPanel(m_panel, wxID_ANY, wxPoint(0, 0), wxSize(75, 23));
    CenterButtonsAtBottom(m_panel, {a, b});
    // Two 75-pixel buttons with 30 between them make a row of 180, so the left edge is (300 - 180)
    // / 2 = 60 and the second starts at 60 + 75 + 30 = 165. The 12 is the margin below.
    EXPECT_EQ(a->GetPosition(), wxPoint(60, 200 - 12 - 23));
    EXPECT_EQ(b->GetPosition(), wxPoint(165, 200 - 12 - 23));

    auto* wide = new wxPanel(m_panel, wxID_ANY, wxPoint(7, 8), wxSize(250, 23));
    wxWindow* row[] = {a, wide};
    // With the 30-pixel gap this row would need 75 + 30 + 250 = 355 pixels, more than the 300
    // available. Nothing moves then, and the wide panel stays at (7, 8).
    CenterCtrlArrayAtBottom(row, 2, m_panel, 12);
    EXPECT_EQ(a->GetPosition(), wxPoint(60, 165));
    EXPECT_EQ(wide->GetPosition(), wxPoint(7, 8));

    MoveWndTo(11, 12, wide);
    EXPECT_EQ(wide->GetPosition(), wxPoint(11, 12));
    EXPECT_EQ(wide->GetSize(), wxSize(250, 23));
}

TEST_F(SkinWindowTest, ComboItemsByData)
{
    // Both controls share the wxItemContainer interface, so one set of checks runs on each.
    for (wxItemContainer* combo :
         {static_cast<wxItemContainer*>(new wxComboBox(m_panel, wxID_ANY)),
          static_cast<wxItemContainer*>(new wxChoice(m_panel, wxID_ANY))}) {
        ComboAddItem(combo, "a", 10);
        ComboAddItem(combo, "c", 30);
        ComboInsertItem(combo, 1, "b", 20);
        ASSERT_EQ(combo->GetCount(), 3u);
        EXPECT_EQ(combo->GetString(1), "b");
        // With false the call only looks up the index and leaves the selection alone; with true it
        // selects as well.
        EXPECT_EQ(ComboSelectByData(combo, 30, false), 2);
        EXPECT_EQ(combo->GetSelection(), wxNOT_FOUND);
        EXPECT_EQ(ComboSelectByData(combo, 20, true), 1);
        EXPECT_EQ(combo->GetSelection(), 1);
        // Data that no entry carries gives -1 and keeps the earlier selection instead of clearing
        // it.
        EXPECT_EQ(ComboSelectByData(combo, 99, true), -1);
        EXPECT_EQ(combo->GetSelection(), 1);
    }
}

TEST_F(SkinWindowTest, EditAppendsWithSeparator)
{
    auto* edit = new wxTextCtrl(m_panel, wxID_ANY, "", wxDefaultPosition, wxSize(200, 80),
                                wxTE_MULTILINE);
    // The separator goes between texts only, so an empty edit receives none in front of its first
    // text.
    EditAppendText(edit, "one", "\n");
    EXPECT_EQ(edit->GetValue(), "one");
    EditAppendText(edit, "two", "\n");
    EXPECT_EQ(edit->GetValue(), "one\ntwo");
    EditAppendText(edit, "three", "");
    EXPECT_EQ(edit->GetValue(), "one\ntwothree");
    // The insertion point is first put at the start, because appending has already left it at the
    // end and the check would otherwise prove nothing.
    edit->SetInsertionPoint(0);
    EditScrollToEnd(edit);
    EXPECT_EQ(edit->GetInsertionPoint(), edit->GetLastPosition());
    // A null edit is accepted by both helpers and nothing happens.
    EditAppendText(nullptr, "x", "y");
    EditScrollToEnd(nullptr);

    EXPECT_EQ(GetCtrlTextExtent(nullptr), wxSize(0, 0));
    auto* label = new wxStaticText(m_panel, wxID_ANY, "Some text");
    EXPECT_EQ(GetCtrlTextExtent(label), label->GetTextExtent("Some text"));
    EXPECT_EQ(GetCtrlTextExtent(edit).x, edit->GetTextExtent(edit->GetValue()).x);
}

TEST_F(SkinWindowTest, ListSelectionAndLastColumn)
{
    m_frame->SetClientSize(400, 300);
    auto* list = new wxListCtrl(m_panel, wxID_ANY, wxPoint(0, 0), wxSize(300, 150), wxLC_REPORT);
    list->AppendColumn("a", wxLIST_FORMAT_LEFT, 80);
    list->AppendColumn("b", wxLIST_FORMAT_LEFT, 50);
    list->AppendColumn("c", wxLIST_FORMAT_LEFT, 40);
    for (int i = 0; i < 5; ++i)
        list->InsertItem(i, wxString::Format("row %d", i));
    EXPECT_EQ(ListGetSelectedCount(list), 0);
    EXPECT_EQ(ListGetFirstSelected(list), -1);
    // Row 3 is selected before row 1, so the answer 1 below shows that the first selected row goes
    // by position in the list and not by the order of selecting.
    list->SetItemState(3, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_EQ(ListGetSelectedCount(list), 2);
    EXPECT_EQ(ListGetFirstSelected(list), 1);

    const int client = list->GetClientSize().x;
    ListFillLastColumn(list, 2);
    // The other two columns take 80 + 50 = 130, and the filled one gets the rest of the client
    // width.
    EXPECT_EQ(list->GetColumnWidth(2), client - 130);
    // Never narrowed.
    list->SetColumnWidth(1, client);
    // Column 1 is already as wide as the client area, while the room left beside column 0 is at
    // least 80 less. Filling would shrink it, so the width is kept.
    ListFillLastColumn(list, 1);
    EXPECT_EQ(list->GetColumnWidth(1), client);
}

TEST_F(SkinWindowTest, RoundShapeOnlyForTopLevelWindows)
{
    EXPECT_FALSE(SetRoundRectRegion(nullptr));
    EXPECT_FALSE(SetRoundRectRegion(m_panel));
    // wxWidgets lets a top-level window take a shape only if it was created with wxFRAME_SHAPED.
    auto* popup = new wxFrame(m_frame, wxID_ANY, "", wxDefaultPosition, wxSize(100, 60),
                              wxFRAME_SHAPED | wxBORDER_NONE);
    popup->Show();
    EXPECT_TRUE(SetRoundRectRegion(popup));
    // Only queued here; the window is really deleted when TearDown processes the pending events.
    popup->Destroy();
}
