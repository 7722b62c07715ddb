#pragma once
// Saving a list as a spreadsheet (.xlsx): the operator picks the file, the
// list's columns but the last two become the headings of the first row and
// every row of the list a row of the sheet.
#include "platform/win_types.h"

#include <functional>
#include <optional>
#include <string>

class CListCtrl;

// Language ids of the export.
constexpr int kTextExportTitle = 35051;      // the save dialog's title
constexpr int kTextExported = 35053;         // "<text><path>!" after writing
constexpr int kTextCannotReplace = 35054;    // the chosen file cannot be deleted
constexpr int kTextExportFilter = 35055;     // the file type's description
constexpr int kTextExportFailed = 35056;     // "<text><path>" and the cause

// The extension of the files written.
inline constexpr wchar_t kExportExtension[] = L".xlsx";

// What the save dialog shows.
struct ExcelPathRequest {
    std::wstring title;
    std::wstring filterDescription;
    std::wstring pattern;         // "*.xlsx"
    std::wstring defaultFileName; // name and extension
};
// Asks for a file to write: the chosen path, or nothing when cancelled.
using ExcelPathChooser = std::function<std::optional<std::wstring>(const ExcelPathRequest&)>;
// Replaces the save dialog (automation, tests); empty restores it.
void SetExcelPathChooser(ExcelPathChooser chooser);

namespace excel_rules {
// The default name, or the time as "YYYYMMDDhhmmss" when it is empty.
std::wstring DefaultExportName(const std::wstring& defaultName, const SYSTEMTIME& now);
// A chosen path without an extension gets ".xlsx".
std::wstring WithExportExtension(const std::wstring& path);
} // namespace excel_rules

// Asks for the file (title 35051, filter 35055 "*.xlsx", the default name
// followed by ".xlsx"), creates its folder and deletes a file already there.
// 1 with path set when the file may be written; 0 when cancelled, or when the
// old file cannot be deleted (text 35054 shown).
int AskExcelPath(const std::wstring& defaultName, std::wstring& path);

// Exports the list: nothing at all for a null or empty list or one without a
// column to export; otherwise asks for the file and writes the sheet named
// after tableName (made valid for a sheet name). Shows text 35053 with the
// path when written, text 35056 with the path and the cause when not.
// 1 when the file was written.
int ExportListToExcel(const std::wstring& defaultName, CListCtrl* list, const std::wstring& tableName);
