// Writing one text worksheet through libxlsxwriter.
#include "tarvenor/shell/export/xlsx_sheet.h"

#include "platform/code_page.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cwctype>
#include <memory>
#include <vector>

namespace xlsx_rules {

// Writes a source's headings and rows as text cells into one worksheet, after fitting names and
// texts to the format's limits. WriteXlsxSheet makes the workbook, adds the sheet under a cleaned
// name, fills row 0 with the headings and the rows below with data, and closes the workbook last,
// which is when the file is written. An error before that returns at once, and the workbook is
// freed without being closed.
std::wstring MakeSheetName(const std::wstring& tableName)
{
    std::wstring name = tableName;
    for (wchar_t& c : name) {
        if (c == L' ' || c == L'[' || c == L']' || c == L':' || c == L'*' || c == L'?' || c == L'/' || c == L'\\')
            c = L'_';
    }
    // Cut before the apostrophe tests, because cutting can expose a new last character: an
    // apostrophe in place 31 of a longer name ends up at the end.
    if (name.size() > kSheetNameMax)
        name.resize(kSheetNameMax);
    if (!name.empty() && name.front() == L'\'')
        name.front() = L'_';
    if (!name.empty() && name.back() == L'\'')
        name.back() = L'_';
    if (name.empty())
        return L"Sheet1";
    // Compared in lower case, so "HISTORY" is caught too. The name then has 7 characters, so the
    // added "_" cannot break the length limit.
    std::wstring lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return std::towlower(c); });
    if (lower == L"history")
        name += L'_';
    return name;
}

int ExportedColumnCount(int headerColumns)
{
    return headerColumns > 2 ? headerColumns - 2 : 0;
}

} // namespace xlsx_rules

namespace {

// A workbook given up before it was closed writes nothing.
struct XlsxWorkbookFree {
    void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};

std::string XlsxCellText(std::wstring text)
{
    // Cut while the text is still wide, as the limit counts characters; cutting the UTF-8 bytes
    // could split one in the middle.
    if (text.size() > xlsx_rules::kCellTextMax)
        text.resize(xlsx_rules::kCellTextMax);
    return platform::WideToUtf8(text);
}

SheetWriteResult XlsxFailed(const std::string& what, lxw_error error)
{
    return {false, what + ": " + lxw_strerror(error)};
}

} // namespace

SheetWriteResult WriteXlsxSheet(const std::wstring& path, const std::wstring& sheetName,
                                const ISheetSource& source, const std::wstring& tempFolder)
{
    const std::string file = platform::WideToUtf8(path);
    std::string temp = platform::WideToUtf8(tempFolder);
    lxw_workbook_options options = {};
    options.tmpdir = temp.empty() ? nullptr : temp.data();
    std::unique_ptr<lxw_workbook, XlsxWorkbookFree> workbook(workbook_new_opt(file.c_str(), &options));
    if (!workbook)
        return {false, "the workbook could not be made"};
    const std::string name = platform::WideToUtf8(xlsx_rules::MakeSheetName(sheetName));
    lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), name.c_str());
    if (sheet == nullptr)
        return {false, "the sheet name was refused"};

    // Read once, so the headings and all rows have the same width.
    const int columns = source.GetColumnCount();
    for (int c = 0; c < columns; ++c) {
        const lxw_error error =
            worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), XlsxCellText(source.GetHeading(c)).c_str(), nullptr);
        if (error != LXW_NO_ERROR)
            return XlsxFailed("heading", error);
    }
    for (int row = 0; row < source.GetRowCount(); ++row) {
        for (int c = 0; c < columns; ++c) {
            // Source row 0 goes to sheet row 1, below the headings.
            const lxw_error error = worksheet_write_string(sheet, static_cast<lxw_row_t>(row) + 1,
                                                           static_cast<lxw_col_t>(c),
                                                           XlsxCellText(source.GetCell(row, c)).c_str(), nullptr);
            if (error != LXW_NO_ERROR)
                return XlsxFailed("row " + std::to_string(row + 1), error);
        }
    }
    // workbook_close frees the workbook even when it fails, so the pointer gives up ownership
    // first; otherwise it would be freed twice.
    const lxw_error closed = workbook_close(workbook.release());
    if (closed != LXW_NO_ERROR)
        return XlsxFailed("writing the file", closed);
    return {true, {}};
}
