// The list export as the program runs it: a real list, the save dialog (the
// real one, answered through the toolkit's modal hook, or a chooser), the
// workbook read back, and the messages shown.
#include "controls/lists/list_ctrl.h"
#include "platform/code_page.h"
#include "tarvenor/shell/export/excel_export.h"
#include "tarvenor/shell/export/file_helpers.h"
#include "tarvenor/tests/window/login_test_env.h"
#include "tarvenor/tests/xlsx_read_back.h"
#include "testsupport/text_shape.h"

#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>

#include <filesystem>
#include <fstream>

namespace export_window_test {

using login_test_env::LoginEnvFixture;
using window_test::Pump;

// Answers the save dialog: records what it showed and cancels it.
class SaveDialogAnswer : public wxModalDialogHook {
public:
    // Registration is tied to this object's lifetime, so only dialogs opened while it is in scope
    // are caught, and the destructor has to unregister or the toolkit would call a dead hook.
    SaveDialogAnswer() { Register(); }
    ~SaveDialogAnswer() override { Unregister(); }
    int Enter(wxDialog* dialog) override
    {
        // Other dialogs fall through to wxID_NONE, which tells the toolkit to show them as usual.
        // Any other return value becomes the result of ShowModal, so the file dialog is answered
        // without ever appearing.
        if (auto* files = dynamic_cast<wxFileDialog*>(dialog)) {
            ++shown;
            title = files->GetMessage();
            fileName = files->GetFilename();
            wildcard = files->GetWildcard();
            style = files->GetWindowStyle();
            return wxID_CANCEL;
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

    int shown = 0;
    wxString title, fileName, wildcard;
    long style = 0;
};

class ExportTest : public LoginEnvFixture {
protected:
    void SetUp() override
    {
        LoginEnvFixture::SetUp();
        m_frame = new wxFrame(nullptr, wxID_ANY, "list", wxPoint(40, 40), wxSize(600, 300));
        m_list = new CListCtrl(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(580, 260));
        const char* headings[] = {"Vehicle", "Alarm", "Note", "Id", "Status"};
        // Five columns matter here: the export leaves out the last two, so Vehicle, Alarm and Note
        // are written while Id and Status are not.
        for (int c = 0; c < 5; ++c)
            m_list->InsertColumn(c, headings[c], LVCFMT_LEFT, 100);
        m_frame->Show();
        Pump(30);
    }
    void TearDown() override
    {
        // The chooser set by ChooseWith captures this fixture, so it must be cleared before the
        // fixture goes away.
        SetExcelPathChooser({});
        // Destroy only schedules the deletion of a top-level window. The pump afterwards lets it
        // happen, together with the child list, before the base class takes its environment down.
        m_frame->Destroy();
        Pump(20);
        LoginEnvFixture::TearDown();
    }
    // Appends one row. The first cell is read before the loop, so the list of cells must not be
    // empty; the loop then sets it a second time along with the others.
    void AddRow(std::initializer_list<const wchar_t*> cells)
    {
        const int row = m_list->InsertItem(m_list->GetItemCount(), *cells.begin());
        int c = 0;
        for (const wchar_t* cell : cells)
            m_list->SetItemText(row, c++, cell);
    }
    // The chooser answers with path (nothing: cancel) and counts its calls.
    void ChooseWith(std::optional<std::string> path)
    {
        // The path is captured by value because the chooser runs later, inside the export, when
        // the argument of ChooseWith is gone. Replacing the chooser does not reset m_asked, which
        // counts over the whole test.
        SetExcelPathChooser([this, path](const ExcelPathRequest& request) -> std::optional<std::wstring> {
            ++m_asked;
            m_request = request;
            if (!path)
                return std::nullopt;
            return platform::Utf8ToWide(*path);
        });
    }

    wxFrame* m_frame = nullptr;
    CListCtrl* m_list = nullptr;
    int m_asked = 0;
    ExcelPathRequest m_request;
    TempFolder m_out{"tarvenor-export"};
};

TEST_F(ExportTest, AllRowsAndAllButTheLastTwoColumnsAreWrittenAsText)
{
    // The cells hold what could go wrong in a workbook: apostrophes, quotes, non-Latin text and a
    // text starting with an equals sign, which must come back as text and not as a formula.
    AddRow({L"O'Brien's van", L"Overspeed", L"=HYPERLINK(\"x\")", L"17", L"1"});
    AddRow({L"粤B 12345", L"Fence", L"it's 'quoted'", L"18", L"0"});
    const std::string path = m_out.File("sub/dir/alarms"); // no extension, folders missing
    ChooseWith(path);
    EXPECT_EQ(ExportListToExcel(L"Alarms", m_list, L"Alarm list"), 1);
    EXPECT_EQ(m_asked, 1);
    EXPECT_EQ(m_request.title, Text(35051));
    EXPECT_EQ(m_request.defaultFileName, L"Alarms.xlsx");
    EXPECT_EQ(m_request.pattern, L"*.xlsx");

    const auto sheet = xlsx_read_back::ReadFirstSheet(path + ".xlsx");
    ASSERT_TRUE(sheet.ok);
    // The space of the title "Alarm list" comes back as an underscore in the sheet name.
    EXPECT_EQ(sheet.sheetNames, std::vector<std::string>{"Alarm_list"});
    // Row 1 holds the headings and the data starts in row 2, so two rows of three exported columns
    // give nine cells. Nothing may appear in columns D or E.
    const std::map<std::string, std::string> expected = {
        {"A1", "Vehicle"},       {"B1", "Alarm"},     {"C1", "Note"},
        {"A2", "O'Brien's van"}, {"B2", "Overspeed"}, {"C2", "=HYPERLINK(\"x\")"},
        {"A3", "粤B 12345"},     {"B3", "Fence"},     {"C3", "it's 'quoted'"},
    };
    EXPECT_EQ(sheet.cells, expected);
    EXPECT_FALSE(sheet.hasFormula);
    ASSERT_EQ(m_messages.texts.size(), 1u);
    // The message names the file really written, with the extension that was added to the chosen
    // path.
    EXPECT_EQ(m_messages.texts[0], Text(35053) + platform::Utf8ToWide(path) + L".xlsx!");

    // Exported again over the same file: it is replaced.
    m_list->DeleteItem(1);
    // This time the path already ends in .xlsx. A doubled extension would leave the old file in
    // place, and the count below would still be nine.
    ChooseWith(path + ".xlsx");
    EXPECT_EQ(ExportListToExcel(L"Alarms", m_list, L"Alarm list"), 1);
    // Headings plus the one remaining row make 2 x 3 = 6 cells.
    EXPECT_EQ(xlsx_read_back::ReadFirstSheet(path + ".xlsx").cells.size(), 6u);
}

TEST_F(ExportTest, NothingHappensForAnEmptyListOrOneWithoutColumnsToExport)
{
    ChooseWith(m_out.File("never.xlsx"));
    EXPECT_EQ(ExportListToExcel(L"", m_list, L"Empty"), 0);
    EXPECT_EQ(ExportListToExcel(L"", nullptr, L"None"), 0);
    // Deleted from the highest index down, so the remaining indices do not shift. Two columns are
    // left, and taking off the last two leaves none to export.
    m_list->DeleteColumn(4);
    m_list->DeleteColumn(3);
    m_list->DeleteColumn(2);
    AddRow({L"a", L"b"});
    EXPECT_EQ(ExportListToExcel(L"", m_list, L"Two columns"), 0);
    // The chooser was never called, so these cases are turned away before a path is asked for.
    EXPECT_EQ(m_asked, 0);
    EXPECT_TRUE(m_messages.texts.empty());
    EXPECT_TRUE(m_out.Entries().empty());
}

TEST_F(ExportTest, AFailedWriteOrAFileThatCannotGoShowsItsMessageNeverTheSuccess)
{
    // One row is needed, otherwise the export would stop at the empty list and never reach the
    // file.
    AddRow({L"a", L"b", L"c", L"d", L"e"});
    // The chosen name is taken by a folder that holds a file: it cannot be deleted.
    std::filesystem::create_directories(m_out.File("taken.xlsx"));
    // With a file inside, the folder is not empty, and a plain delete of a non-empty folder fails.
    std::ofstream(m_out.File("taken.xlsx/inside")) << "x";
    ChooseWith(m_out.File("taken.xlsx"));
    EXPECT_EQ(ExportListToExcel(L"", m_list, L"S"), 0);
    ASSERT_EQ(m_messages.texts.size(), 1u);
    EXPECT_EQ(m_messages.texts[0], Text(35054));

    // Below a plain file nothing can be written.
    std::ofstream(m_out.File("plain")) << "x";
    ChooseWith(m_out.File("plain/out.xlsx"));
    EXPECT_EQ(ExportListToExcel(L"", m_list, L"S"), 0);
    ASSERT_EQ(m_messages.texts.size(), 2u);
    // Only the beginning is compared, which leaves open what the message says after the path.
    const std::wstring expectedStart = Text(35056) + platform::Utf8ToWide(m_out.File("plain/out.xlsx"));
    EXPECT_EQ(m_messages.texts[1].substr(0, expectedStart.size()), expectedStart);
    EXPECT_EQ(m_messages.texts[1].find(Text(35053)), std::wstring::npos);
    EXPECT_EQ(m_messages.texts[1].find(Text(35052)), std::wstring::npos);

    // Cancelled: nothing more.
    ChooseWith(std::nullopt);
    EXPECT_EQ(ExportListToExcel(L"", m_list, L"S"), 0);
    EXPECT_EQ(m_messages.texts.size(), 2u);
}

TEST_F(ExportTest, TheSaveDialogOffersTheTimeStampNameAndTheWorkbookType)
{
    AddRow({L"a", L"b", L"c", L"d", L"e"});
    // No chooser is set in this test, so the export opens the toolkit's own dialog and this hook
    // answers it.
    SaveDialogAnswer answer;
    EXPECT_EQ(ExportListToExcel(L"", m_list, L"S"), 0);
    ASSERT_EQ(answer.shown, 1);
    EXPECT_EQ(answer.title, Text(35051));
    // The name changes with the clock, so only its shape is compared.
    EXPECT_TRUE(HasShape(answer.fileName.ToStdString(), "20############.xlsx"))
        << answer.fileName;
    EXPECT_EQ(answer.wildcard, Text(35055) + L"|*.xlsx");
    EXPECT_TRUE(answer.style & wxFD_SAVE);
    EXPECT_TRUE(answer.style & wxFD_OVERWRITE_PROMPT);
    EXPECT_TRUE(m_messages.texts.empty());
    EXPECT_TRUE(m_out.Entries().empty());
}

TEST(RoundRect, FillsTheRectangleButItsCorners)
{
    wxBitmap bitmap(120, 80, 24);
    {
        // The inner block ends the life of the drawing context, which releases the bitmap before
        // it is converted to an image.
        wxMemoryDC dc(bitmap);
        // A new bitmap has undefined contents; without this clearing the white checks below would
        // mean nothing.
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        FillRoundRect(dc, wxRect(10, 10, 80, 40), MakeColorRef(200, 30, 40));
    }
    const wxImage image = bitmap.ConvertToImage();
    auto at = [&](int x, int y) { return MakeColorRef(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); };
    const COLORREF red = MakeColorRef(200, 30, 40);
    const COLORREF white = MakeColorRef(255, 255, 255);
    EXPECT_EQ(at(50, 30), red);
    EXPECT_EQ(at(50, 10), red);  // the edges between the corners
    EXPECT_EQ(at(10, 30), red);
    EXPECT_EQ(at(10, 10), white); // the rounded corners stay
    // The rectangle covers x from 10 to 10 + 80 - 1 = 89 and y from 10 to 10 + 40 - 1 = 49, so
    // this is its last pixel, and y = 50 below is already outside.
    EXPECT_EQ(at(89, 49), white);
    EXPECT_EQ(at(9, 30), white);  // nothing outside
    EXPECT_EQ(at(50, 50), white);
}

} // namespace export_window_test
