#pragma once
// One worksheet of text cells written as an .xlsx workbook: the first row
// holds the headings, every further row one row of the source. Every cell is
// written as text, whatever it looks like (a leading "=" makes no formula).
#include <string>

class ISheetSource {
public:
    virtual int GetColumnCount() const = 0;
    virtual std::wstring GetHeading(int column) const = 0;
    // Asked again after every row: a source may grow or shrink meanwhile.
    virtual int GetRowCount() const = 0;
    virtual std::wstring GetCell(int row, int column) const = 0;

protected:
    ~ISheetSource() = default;
};

namespace xlsx_rules {

// Most characters a sheet name or a cell may hold.
constexpr size_t kSheetNameMax = 31;
constexpr size_t kCellTextMax = 32767;

// The table name as a valid sheet name: spaces become "_", and so do the
// characters a sheet name may not hold ([ ] : * ? / \) and an apostrophe
// at either end; cut to 31 characters; "Sheet1" when nothing is left, and
// the reserved name "History" gets a "_" appended.
std::wstring MakeSheetName(const std::wstring& tableName);

// The exported columns of a list with that many header columns: all but
// the last two (0 when there are not more than two).
int ExportedColumnCount(int headerColumns);

} // namespace xlsx_rules

struct SheetWriteResult {
    bool ok = false;
    std::string error; // what failed, for the message; empty when ok
};

// Writes the workbook at path (replacing a file there). Cell texts longer
// than a cell holds are cut to kCellTextMax characters. tempFolder (may be
// empty: the system's) receives the writer's temporary files.
SheetWriteResult WriteXlsxSheet(const std::wstring& path, const std::wstring& sheetName,
                                const ISheetSource& source, const std::wstring& tempFolder);
