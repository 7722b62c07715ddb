// The spreadsheet writer: sheet names made valid, text cells read back from
// the written workbook unchanged (apostrophes, formulas, markup, long texts),
// rows counted again as they are written, and failures reported.
#include "platform/code_page.h"
#include "platform/local_clock.h"
#include "tarvenor/shell/export/excel_export.h"
#include "tarvenor/shell/export/xlsx_sheet.h"
#include "tarvenor/tests/xlsx_read_back.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace xlsx_sheet_test {

using xlsx_read_back::ReadFirstSheet;

// Spaces and the characters a sheet name may not hold become underscores. An apostrophe is
// replaced at the ends and kept inside, an empty name falls back to Sheet1, and History, which
// Excel reserves, gets an underscore in either spelling. Names are cut to 31 characters before the
// ends are checked: in the last row the cut drops the x, leaves the apostrophe last, and so turns
// it into an underscore.
TEST(SheetName, TableNamesBecomeValidSheetNames)
{
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"Alarm list", L"Alarm_list"},
        {L"a[b]c:d*e?f/g\\h", L"a_b_c_d_e_f_g_h"},
        {L"'quoted'", L"_quoted_"},
        {L"it's", L"it's"},
        {L"", L"Sheet1"},
        {L"History", L"History_"},
        {L"history", L"history_"},
        {L"报警 列表", L"报警_列表"},
        {L"0123456789012345678901234567890123456789", L"0123456789012345678901234567890"},
        {L"012345678901234567890123456789'x", L"012345678901234567890123456789_"},
    };
    for (const auto& [table, sheet] : cases)
        EXPECT_EQ(xlsx_rules::MakeSheetName(table), sheet) << platform::WideToUtf8(table);
}

TEST(SheetName, ExportedColumnsAreAllButTheLastTwo)
{
    // The count is the columns less two and stops at 0, so a list with fewer than two columns does
    // not go negative.
    EXPECT_EQ(xlsx_rules::ExportedColumnCount(5), 3);
    EXPECT_EQ(xlsx_rules::ExportedColumnCount(3), 1);
    EXPECT_EQ(xlsx_rules::ExportedColumnCount(2), 0);
    EXPECT_EQ(xlsx_rules::ExportedColumnCount(0), 0);
}

TEST(ExportName, EmptyDefaultIsTheTimeAndAPathWithoutExtensionGetsXlsx)
{
    // Single-digit fields show the zero padding: 9:05:01 on 7 March becomes 20240307090501.
    SYSTEMTIME now{};
    now.wYear = 2024;
    now.wMonth = 3;
    now.wDay = 7;
    now.wHour = 9;
    now.wMinute = 5;
    now.wSecond = 1;
    EXPECT_EQ(excel_rules::DefaultExportName(L"", now), L"20240307090501");
    EXPECT_EQ(excel_rules::DefaultExportName(L"Alarms", now), L"Alarms");
    EXPECT_EQ(excel_rules::WithExportExtension(L"/home/op/report"), L"/home/op/report.xlsx");
    EXPECT_EQ(excel_rules::WithExportExtension(L"/home/op/report.xls"), L"/home/op/report.xls");
    // The dot belongs to a folder, so it is no extension; below, a leading dot in the file name is
    // not one either.
    EXPECT_EQ(excel_rules::WithExportExtension(L"/home/op.d/report"), L"/home/op.d/report.xlsx");
    EXPECT_EQ(excel_rules::WithExportExtension(L"/home/op/.hidden"), L"/home/op/.hidden.xlsx");
}

// Rows given by a function, counted by a function.
class TableSource : public ISheetSource {
public:
    std::vector<std::wstring> headings;
    std::vector<std::vector<std::wstring>> rows;
    // Gets the number of the call, counted from 1, so a test can let the row count change during a
    // write.
    std::function<int(int asked)> rowCount; // default: the rows held
    // Mutable because the const GetRowCount counts its own calls.
    mutable int countAsked = 0;

    int GetColumnCount() const override { return static_cast<int>(headings.size()); }
    std::wstring GetHeading(int column) const override { return headings[static_cast<size_t>(column)]; }
    int GetRowCount() const override
    {
        ++countAsked;
        return rowCount ? rowCount(countAsked) : static_cast<int>(rows.size());
    }
    std::wstring GetCell(int row, int column) const override
    {
        return rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
    }
};

class XlsxWriteTest : public testing::Test {
protected:
    std::wstring PathOf(const std::string& name) const { return platform::Utf8ToWide(m_folder.File(name)); }
    std::wstring Temp() const { return platform::Utf8ToWide(m_folder.Path()); }
    TempFolder m_folder{"tarvenor-xlsx"};
};

TEST_F(XlsxWriteTest, EveryCellIsWrittenAsTheTextItHolds)
{
    // Several texts could be taken for something else: a formula, a number with leading zeros, a
    // signed number, markup or an entity. The empty first cell of the third row has no A4 in the
    // expected map, since the reader records a cell just when it has a value.
    TableSource source;
    source.headings = {L"Vehicle", L"Time", L"Note [1]"};
    source.rows = {
        {L"O'Brien's van", L"2024-03-07 09:05:01", L"=SUM(A1:A9)"},
        {L"粤B 12345", L"00123", L"<b>&amp; \"x\"</b>"},
        {L"", L"+1", L"-2"},
    };
    const std::wstring path = PathOf("alarms.xlsx");
    const SheetWriteResult result = WriteXlsxSheet(path, L"Alarm list", source, Temp());
    ASSERT_TRUE(result.ok) << result.error;

    const auto sheet = ReadFirstSheet(platform::WideToUtf8(path));
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.sheetNames, std::vector<std::string>{"Alarm_list"});
    const std::map<std::string, std::string> expected = {
        {"A1", "Vehicle"},          {"B1", "Time"},        {"C1", "Note [1]"},
        {"A2", "O'Brien's van"},    {"B2", "2024-03-07 09:05:01"}, {"C2", "=SUM(A1:A9)"},
        {"A3", "粤B 12345"},        {"B3", "00123"},        {"C3", "<b>&amp; \"x\"</b>"},
        {"B4", "+1"},               {"C4", "-2"},
    };
    EXPECT_EQ(sheet.cells, expected);
    EXPECT_FALSE(sheet.hasFormula);
    for (const auto& [ref, text] : expected)
        EXPECT_EQ(sheet.types.at(ref), "s") << ref; // text, never a number or formula
}

TEST_F(XlsxWriteTest, RowsAreCountedAgainAfterEveryRowAndLongCellsAreCutToWhatACellHolds)
{
    TableSource source;
    source.headings = {L"N"};
    source.rows = {{std::wstring(40000, L'x')}, {L"second"}, {L"third"}, {L"fourth"}};
    // The source shrinks to two rows after the first was written.
    source.rowCount = [](int asked) { return asked == 1 ? 4 : 2; };
    const std::wstring path = PathOf("rows.xlsx");
    ASSERT_TRUE(WriteXlsxSheet(path, L"Rows", source, Temp()).ok);
    const auto sheet = ReadFirstSheet(platform::WideToUtf8(path));
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.cells.size(), 3u);
    EXPECT_EQ(sheet.cells.at("A2").size(), xlsx_rules::kCellTextMax);
    EXPECT_EQ(sheet.cells.at("A3"), "second");
    EXPECT_EQ(sheet.cells.count("A4"), 0u);
    EXPECT_EQ(source.countAsked, 3);
}

TEST_F(XlsxWriteTest, AFileThatCannotBeWrittenIsAFailureWithItsCause)
{
    // A plain file standing where the path needs a folder makes the write fail even for a user
    // with all rights, which a read-only folder might not.
    std::ofstream(m_folder.File("plain")) << "x";
    TableSource source;
    source.headings = {L"A"};
    source.rows = {{L"1"}};
    const SheetWriteResult result = WriteXlsxSheet(PathOf("plain/under-a-file.xlsx"), L"S", source, Temp());
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_FALSE(std::filesystem::exists(m_folder.File("plain/under-a-file.xlsx")));
}

} // namespace xlsx_sheet_test
