// The memory drawing context: drawing in the target's coordinates lands on
// the covered rectangle only, in one copy at the end; an empty rectangle
// covers the clip box; the copy flag starts from the target's picture;
// printing draws directly; and a real window painted through it.
#include "controls/dialogs/window_capture.h"
#include "controls/skin/mem_dc_ex.h"
#include "controls/tests/window/event_pump.h"

#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/generic/dcpsg.h>
#include <wx/panel.h>
#include <wx/cmndata.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace mem_dc_test {

// Converts the whole bitmap for each pixel, which is fine for these small pictures. The bitmap
// must not be selected into a drawing context at that moment.
wxColour At(const wxBitmap& bitmap, int x, int y)
{
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

wxBitmap Filled(const wxColour& colour)
{
    wxBitmap bitmap(200, 150, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(colour));
    dc.Clear();
    return bitmap;
}

// Fills the full 200 x 150 picture, more than most tests cover, so drawing that spilled over the
// covered rectangle would show. The transparent pen stays set, so later rectangles on the same
// context have no outline.
void FillAll(wxDC& dc, const wxColour& colour)
{
    dc.SetBrush(wxBrush(colour));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, 200, 150);
}

TEST(MemDcEx, DrawingInTargetCoordinatesLandsOnTheRectangleOnlyAndOnlyAtTheEnd)
{
    wxBitmap target = Filled(*wxWHITE);
    {
        wxMemoryDC dc(target);
        {
            CMemDCEx mem(dc, wxRect(50, 40, 80, 60));
            EXPECT_TRUE(mem.IsMemory());
            EXPECT_EQ(mem.GetRect(), wxRect(50, 40, 80, 60));
            FillAll(mem, *wxRED);
            mem->SetBrush(*wxBLUE_BRUSH);
            mem->DrawRectangle(60, 50, 10, 10);
            // Nothing on the target yet.
            dc.SelectObject(wxNullBitmap);
            EXPECT_EQ(At(target, 55, 45), *wxWHITE);
            // The target has to be selected again before the memory context ends, because its
            // closing copy goes through this dc.
            dc.SelectObject(target);
        }
    }
    // The rectangle starts at (50, 40) and is 80 x 60, so its last pixel is (50 + 80 - 1, 40 + 60
    // - 1) = (129, 99).
    EXPECT_EQ(At(target, 50, 40), *wxRED);
    EXPECT_EQ(At(target, 129, 99), *wxRED);
    EXPECT_EQ(At(target, 65, 55), *wxBLUE);
    // The first four points lie one pixel beyond the left, top, right and bottom edges, which
    // catches a copy that is shifted or one pixel too large.
    for (const wxPoint outside : {wxPoint(49, 40), wxPoint(50, 39), wxPoint(130, 99), wxPoint(129, 100), wxPoint(0, 0)})
        EXPECT_EQ(At(target, outside.x, outside.y), *wxWHITE) << outside.x << "," << outside.y;
}

TEST(MemDcEx, AnEmptyRectangleCoversTheClipBoxOrTheWholeTarget)
{
    wxBitmap target = Filled(*wxWHITE);
    {
        wxMemoryDC dc(target);
        // The clip is set before the memory context is built, since its rectangle is taken from
        // the clip box at that point.
        dc.SetClippingRegion(10, 20, 50, 40);
        {
            CMemDCEx mem(dc);
            EXPECT_EQ(mem.GetRect(), wxRect(10, 20, 50, 40));
            FillAll(mem, *wxGREEN);
        }
    }
    {
        wxBitmap other = Filled(*wxWHITE);
        wxMemoryDC dc(other);
        CMemDCEx whole(dc, wxRect());
        EXPECT_EQ(whole.GetRect(), wxRect(0, 0, 200, 150));
    }
    EXPECT_EQ(At(target, 10, 20), *wxGREEN);
    // The clip ends at 10 + 50 - 1 = 59 and 20 + 40 - 1 = 59, so x = 60 is the first column
    // outside.
    EXPECT_EQ(At(target, 59, 59), *wxGREEN);
    EXPECT_EQ(At(target, 60, 59), *wxWHITE);
    EXPECT_EQ(At(target, 9, 20), *wxWHITE);
}

TEST(MemDcEx, TheCopyFlagStartsFromWhatTheTargetShows)
{
    // A colour no other picture of this process had: the copy, not a reused buffer.
    const wxColour shown(12, 34, 56);
    wxBitmap target = Filled(shown);
    {
        wxMemoryDC dc(target);
        // Declared after dc and therefore destroyed before it, so the closing copy still finds a
        // live target.
        CMemDCEx mem(dc, wxRect(20, 20, 100, 100), true);
        mem->SetBrush(*wxRED_BRUSH);
        mem->SetPen(*wxTRANSPARENT_PEN);
        mem->DrawRectangle(30, 30, 10, 10);
    }
    EXPECT_EQ(At(target, 35, 35), *wxRED);
    // Inside the covered rectangle but not drawn on. Without the starting copy this pixel would
    // come back with whatever the buffer held.
    EXPECT_EQ(At(target, 100, 100), shown);
    EXPECT_EQ(At(target, 20, 119), shown);
    EXPECT_EQ(At(target, 10, 10), shown);
}

TEST(MemDcEx, PrintingDrawsOnThePrinterContextItself)
{
    const std::string path = std::filesystem::temp_directory_path().string() + "/mem_dc_print.ps";
    wxPrintData data;
    data.SetFilename(path);
    data.SetPrintMode(wxPRINT_MODE_FILE);
    {
        // The scope closes the printer context before the file is read, so the document is
        // complete by then.
        wxPostScriptDC printer(data);
        ASSERT_TRUE(printer.IsOk());
        ASSERT_TRUE(printer.StartDoc("page"));
        printer.StartPage();
        {
            CMemDCEx mem(printer, wxRect(0, 0, 100, 100));
            EXPECT_FALSE(mem.IsMemory());
            // Comparing addresses shows that drawing goes to the printer context itself, so the
            // page keeps shapes and not a bitmap.
            EXPECT_EQ(&mem.GetDC(), static_cast<wxDC*>(&printer));
            mem->DrawRectangle(10, 10, 50, 50);
        }
        printer.EndPage();
        printer.EndDoc();
    }
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("closepath"), std::string::npos); // the rectangle went into the document
    std::filesystem::remove(path);
}

// A panel painting its client area through the memory context.
class MemPaintPanel : public wxPanel {
public:
    explicit MemPaintPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY, wxPoint(0, 0), wxSize(160, 120))
    {
        // With this style the system does not erase the background first, so the paint handler has
        // to cover the whole area.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            // A paint handler has to create a wxPaintDC. It is declared first so that it outlives
            // the memory context that copies into it.
            wxPaintDC paint(this);
            CMemDCEx dc(paint);
            paints += dc.IsMemory() ? 1 : 0;
            FillAll(dc, wxColour(30, 144, 255));
            dc->SetBrush(*wxYELLOW_BRUSH);
            dc->DrawRectangle(40, 30, 20, 20);
        });
    }
    // Counts just the paints that went through a memory buffer, so waiting for it to rise also
    // proves that buffering was used.
    int paints = 0;
};

TEST(MemDcEx, AWindowPaintedThroughItShowsItsPicture)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "memdc", wxPoint(30, 30), wxSize(200, 160));
    auto* panel = new MemPaintPanel(frame);
    frame->Show();
    ASSERT_TRUE(window_test::WaitUntil([&] { return panel->paints > 0 && panel->IsShownOnScreen(); }, 5000));
    window_test::Pump(100);
    const wxImage shot = CaptureWindowImage(panel);
    ASSERT_TRUE(shot.IsOk());
    // The yellow square spans x 40 to 59 and y 30 to 49, so (5, 5) shows the fill and (50, 40) the
    // square.
    EXPECT_EQ(wxColour(shot.GetRed(5, 5), shot.GetGreen(5, 5), shot.GetBlue(5, 5)), wxColour(30, 144, 255));
    EXPECT_EQ(wxColour(shot.GetRed(50, 40), shot.GetGreen(50, 40), shot.GetBlue(50, 40)), *wxYELLOW);
    frame->Destroy();
    window_test::Pump(20);
}

} // namespace mem_dc_test
