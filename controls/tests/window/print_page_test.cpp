// One-page print jobs printed to a PostScript file: the page size, the
// owner's drawing and factors on the page, the document's name, the print
// dialog's choices, and cancelled or failing jobs.
#include "controls/printing/print_wnd.h"

#include "event_pump.h"
#include "platform/local_clock.h"
#include "testsupport/file_bytes.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/generic/printps.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>

namespace {

// Stands in for the owner of a print job. It copies the arguments of each PrintPage call, so they
// can be read after the job, and draws marks placed purely from the page rectangle, so their
// position in the PostScript can be calculated.
class CPageRecorder : public CPrintPageOwner {
public:
    struct Call {
        int page;
        wxRect rect;
        double x, y;
    };
    int PrintPage(int page, wxDC& dc, const wxRect& rect, double xFactor, double yFactor) override
    {
        calls.push_back({page, rect, xFactor, yFactor});
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxBLACK_BRUSH);
        // For a page 4960 pixels wide this runs from x = 1240 to x = 3720, a quarter to three
        // quarters across. The text below starts at the same x.
        dc.DrawRectangle(rect.width / 4, rect.height / 4, rect.width / 2, rect.height / 8);
        dc.SetFont(wxFont(wxFontInfo(12).Family(wxFONTFAMILY_SWISS)));
        dc.DrawText("SNAPSHOT 7A41", rect.width / 4, rect.height / 2);
        return 1;
    }
    std::vector<Call> calls;
};

// Answers the print dialog without showing it, and notes every dialog asked for.
class CPrintDialogAnswer : public wxModalDialogHook {
public:
    // The hook works for exactly as long as the object lives, so its scope decides which dialogs
    // it answers.
    explicit CPrintDialogAnswer(int answer) : m_answer(answer) { Register(); }
    ~CPrintDialogAnswer() override { Unregister(); }
    int printDialogs = 0;
    int messageBoxes = 0;

protected:
    // Returning wxID_NONE lets a dialog open normally; any other value becomes the result of
    // ShowModal and nothing appears. Message boxes pass through, and every other dialog is counted
    // as a print dialog.
    int Enter(wxDialog* dialog) override
    {
        if (dynamic_cast<wxMessageDialogBase*>(dialog)) {
            ++messageBoxes;
            return wxID_NONE;
        }
        ++printDialogs;
        return m_answer;
    }
    void Exit(wxDialog*) override {}

private:
    int m_answer;
};

class PrintPageTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "snapshot", wxPoint(30, 30), wxSize(300, 200));
        m_frame->Show();
        m_wnd.Create(m_frame);
        m_wnd.SetOwner(&m_owner);
        window_test::Pump(30);
    }
    void TearDown() override
    {
        // Destroy only schedules the frame for deletion. Processing the pending events carries it
        // out while the fixture's members still exist.
        m_frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }
    // Runs one A4 job into the file at path, with answer given to the print dialog. Printer and
    // hook are local, so the counts and the final dialog data are copied into members for the test
    // to read.
    bool PrintTo(const std::string& path, int answer, bool prompt = true)
    {
        wxPrintDialogData data;
        data.GetPrintData().SetPaperId(wxPAPER_A4);
        data.GetPrintData().SetFilename(wxString::FromUTF8(path));
        data.GetPrintData().SetPrintMode(wxPRINT_MODE_FILE);
        wxPostScriptPrinter printer(&data);
        CPrintDialogAnswer hook(answer);
        const bool printed = m_wnd.PrintPagesOn(printer, prompt);
        m_dialogs = hook.printDialogs;
        m_boxes = hook.messageBoxes;
        m_choices = printer.GetPrintDialogData();
        return printed;
    }
    // The x coordinates (in points) of the page's moveto and lineto operators.
    static std::vector<double> PageXs(const std::string& postscript, const char* op)
    {
        const auto isNumber = [](const std::string& word) {
            return !word.empty() && word.find_first_not_of("-0123456789.") == std::string::npos;
        };
        std::vector<double> xs;
        std::istringstream words(postscript);
        std::string x, y, word;
        // x and y hold the two words before the current one. At the last word of "148.8 421
        // moveto" they are "148.8" and "421", so x is the operand to keep. The shift must fill x
        // from y before y takes the new word. Both start empty, which isNumber rejects.
        while (words >> word) {
            if (word == op && isNumber(x) && isNumber(y))
                xs.push_back(std::stod(x));
            x = std::move(y);
            y = std::move(word);
        }
        return xs;
    }
    static bool HasNear(const std::vector<double>& xs, double x)
    {
        // Half a point is about four printer pixels at 600 per inch, enough for rounding to whole
        // pixels.
        return std::any_of(xs.begin(), xs.end(), [x](double v) { return std::abs(v - x) < 0.5; });
    }

    // Zone and clock are both pinned, since the document name is built from local time.
    ScopedTimeZone m_zone{"UTC"};
    platform::ScopedManualTime m_time{1780000000}; // 2026-05-28 20:26:40 UTC
    TempFolder m_folder{"print-page"};
    wxFrame* m_frame = nullptr;
    CPrintWnd m_wnd;
    CPageRecorder m_owner;
    int m_dialogs = 0;
    int m_boxes = 0;
    wxPrintDialogData m_choices;
};

TEST_F(PrintPageTest, PrintsTheOwnersPageOnAnA4Page)
{
    const std::string path = m_folder.File("page.ps");
    ASSERT_TRUE(PrintTo(path, wxID_OK));
    EXPECT_EQ(m_dialogs, 1);
    // PrintTo leaves these switches alone, so they show what the printer's data held after
    // PrintPagesOn.
    EXPECT_FALSE(m_choices.GetEnablePageNumbers());
    EXPECT_FALSE(m_choices.GetEnableSelection());
    EXPECT_FALSE(m_choices.GetEnablePrintToFile());
    EXPECT_TRUE(m_choices.GetAllPages());

    const std::string ps = ReadFileBytes(path);
    ASSERT_TRUE(ps.starts_with("%!PS-Adobe")) << ps.substr(0, 40);
    EXPECT_NE(ps.find("%%DocumentPaperSizes: A4"), std::string::npos);
    EXPECT_EQ(ps.find("%%Page: 2"), std::string::npos);

    // One page, the printable area in printer pixels, screen pixels scaled to printer pixels.
    ASSERT_EQ(m_owner.calls.size(), 1u);
    const CPageRecorder::Call& call = m_owner.calls[0];
    EXPECT_EQ(call.page, 1);
    EXPECT_EQ(m_wnd.PrinterPpiX(), 600);
    EXPECT_EQ(m_wnd.PrinterPpiY(), 600);
    // A4 is 210 mm wide: 210 / 25.4 * 600 is about 4961 pixels, and the height comes to about
    // 7016.
    EXPECT_NEAR(call.rect.width, 210 / 25.4 * 600, 3);
    EXPECT_NEAR(call.rect.height, 297 / 25.4 * 600, 10);
    // The owner's drawing is on the page where it drew it: text and rectangle a quarter in.
    const size_t page = ps.find("%%Page: 1");
    ASSERT_NE(page, std::string::npos);
    EXPECT_NE(ps.find("(SNAPSHOT 7A41)", page), std::string::npos);
    // Searching from the page marker on keeps operator names in the file's prolog from matching.
    const std::string body = ps.substr(page);
    // With a width of 4960 this is 1240 * 72 / 600 = 148.8 points, and the rectangle's right edge
    // lies at 446.4.
    const double quarter = call.rect.width / 4 * 72.0 / 600; // printer pixels to points
    EXPECT_TRUE(HasNear(PageXs(body, "moveto"), quarter)) << quarter;
    EXPECT_TRUE(HasNear(PageXs(body, "lineto"), 3 * quarter)) << 3 * quarter;
    EXPECT_NE(ps.find("showpage", page), std::string::npos);
    EXPECT_EQ(call.rect.GetTopLeft(), wxPoint(0, 0));
    EXPECT_EQ(m_wnd.PrintableWidth(), call.rect.width);
    EXPECT_EQ(m_wnd.PrintableHeight(), call.rect.height);
    const wxSize screen = wxScreenDC().GetPPI();
    EXPECT_EQ(m_wnd.ScreenPpiX(), screen.x);
    EXPECT_DOUBLE_EQ(call.x, 600.0 / screen.x);
    EXPECT_DOUBLE_EQ(call.y, 600.0 / screen.y);
    // The literal 600 / 96 = 6.25 holds only on a 96 ppi screen, so other displays skip it.
    if (screen == wxSize(96, 96)) {
        EXPECT_DOUBLE_EQ(call.x, 6.25);
    }
}

TEST_F(PrintPageTest, JobsAreNamedAfterTheLocalTimeToTheSecond)
{
    EXPECT_EQ(m_wnd.MakePrintout()->GetTitle(), "2026-05-28 20-26-40");
    EXPECT_EQ(m_wnd.MakePrintout()->GetTitle(), "2026-05-28 20-26-40"); // same second, same name
    m_time.Set(1767225599);                                            // the last second of 2025
    EXPECT_EQ(m_wnd.MakePrintout()->GetTitle(), "2025-12-31 23-59-59");
    // One second more crosses into the new year, so every field of the name changes.
    m_time.Advance(1);
    EXPECT_EQ(CPrintWnd::DocumentName(), "2026-01-01 00-00-00");
}

TEST_F(PrintPageTest, CancelledOrFailingJobsEndWithoutAPageOrAMessage)
{
    const std::string cancelled = m_folder.File("cancelled.ps");
    EXPECT_FALSE(PrintTo(cancelled, wxID_CANCEL));
    EXPECT_EQ(m_dialogs, 1);
    EXPECT_TRUE(m_owner.calls.empty());
    EXPECT_FALSE(std::filesystem::exists(cancelled));
    // Each test gets a fresh fixture, so zero shows that the cancelled job never read the
    // printer's resolution.
    EXPECT_EQ(m_wnd.PrinterPpiX(), 0); // nothing was prepared

    // The desktop's own print dialog, cancelled.
    {
        // The inner block removes this hook before PrintTo below registers its own.
        CPrintDialogAnswer hook(wxID_CANCEL);
        m_wnd.PrintPages();
        EXPECT_EQ(hook.printDialogs, 1);
    }
    EXPECT_TRUE(m_owner.calls.empty());

    // A printer that cannot open its output: no page, and no message box shown.
    EXPECT_FALSE(PrintTo(m_folder.File("missing/folder/page.ps"), wxID_OK));
    EXPECT_TRUE(m_owner.calls.empty());
    window_test::Pump(50);
    // The fixture's frame is also shown, so only dialogs count.
    for (wxWindow* w : wxTopLevelWindows)
        EXPECT_FALSE(w->IsShown() && dynamic_cast<wxDialog*>(w)) << w->GetLabel();
}

} // namespace
