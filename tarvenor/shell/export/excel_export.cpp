// The list export to a spreadsheet file.
#include "tarvenor/shell/export/excel_export.h"

#include "controls/base/language.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/lists/list_ctrl.h"
#include "libdeskbase/settings/mgr_config.h"
#include "platform/code_page.h"
#include "platform/local_clock.h"
#include "tarvenor/shell/export/file_helpers.h"
#include "tarvenor/shell/export/xlsx_sheet.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/app.h>
#include <wx/filedlg.h>

#include <cwchar>
#include <filesystem>
#include <mutex>

namespace {

// Saves the contents of a list control as an .xlsx file. ExportListToExcel checks that there is
// something to export, lets AskExcelPath obtain and clear the target, then passes the cells to
// WriteXlsxSheet through CListSheetSource and reports the outcome. The path comes from the
// installed chooser or, when none is set, from the save dialog. The lock guards the chooser, which
// is shared by the whole program.
std::mutex g_excelChooserLock;
ExcelPathChooser g_excelChooser;

std::wstring ExportText(int id)
{
    return CLanguage::GetInstance()->GetString(id);
}

std::optional<std::wstring> AskExcelWithFileDialog(const ExcelPathRequest& request)
{
    wxWindow* parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    wxFileDialog dialog(parent, request.title, wxString(), request.defaultFileName,
                        request.filterDescription + L"|" + request.pattern, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (RunModal(dialog) != IDOK)
        return std::nullopt;
    return dialog.GetPath().ToStdWstring();
}

// The list's cells as the sheet reads them.
class CListSheetSource : public ISheetSource {
public:
    // Keeps a reference to the list, which must outlive this object; cells are read from it on
    // demand. The number of headings sets the column count, so the columns left out of the
    // headings are not offered to the sheet.
    CListSheetSource(const CListCtrl& list, std::vector<std::wstring> headings)
        : m_list(list), m_headings(std::move(headings))
    {
    }
    int GetColumnCount() const override { return static_cast<int>(m_headings.size()); }
    std::wstring GetHeading(int column) const override { return m_headings[static_cast<size_t>(column)]; }
    int GetRowCount() const override { return m_list.GetItemCount(); }
    std::wstring GetCell(int row, int column) const override
    {
        return m_list.GetItemText(row, column).ToStdWstring();
    }

private:
    const CListCtrl& m_list;
    std::vector<std::wstring> m_headings;
};

} // namespace

void SetExcelPathChooser(ExcelPathChooser chooser)
{
    std::lock_guard<std::mutex> guard(g_excelChooserLock);
    g_excelChooser = std::move(chooser);
}

namespace excel_rules {

std::wstring DefaultExportName(const std::wstring& defaultName, const SYSTEMTIME& now)
{
    if (!defaultName.empty())
        return defaultName;
    wchar_t text[32] = {};
    // Zero padding gives each field a fixed width, so the names sort by time: 5 March 2024,
    // 14:07:09 becomes 20240305140709.
    std::swprintf(text, sizeof text / sizeof text[0], L"%04d%02d%02d%02d%02d%02d", now.wYear, now.wMonth, now.wDay,
                  now.wHour, now.wMinute, now.wSecond);
    return text;
}

std::wstring WithExportExtension(const std::wstring& path)
{
    const size_t slash = path.rfind(L'/');
    const size_t dot = path.rfind(L'.');
    // A dot counts only inside the last path component and not as the first character after the
    // slash: "/a.b/list" and "/a/.list" get the extension, "/a/list.csv" stays as it is.
    if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash + 1))
        return path;
    return path + kExportExtension;
}

} // namespace excel_rules

int AskExcelPath(const std::wstring& defaultName, std::wstring& path)
{
    ExcelPathRequest request;
    request.title = ExportText(kTextExportTitle);
    request.filterDescription = ExportText(kTextExportFilter);
    request.pattern = std::wstring(L"*") + kExportExtension;
    request.defaultFileName = excel_rules::DefaultExportName(defaultName, platform::GetLocalTime()) + kExportExtension;

    // The chooser is copied under the lock and called after its release. A chooser may wait for
    // the operator or call SetExcelPathChooser itself, which would deadlock if the mutex were
    // still held.
    ExcelPathChooser chooser;
    {
        std::lock_guard<std::mutex> guard(g_excelChooserLock);
        chooser = g_excelChooser;
    }
    const std::optional<std::wstring> chosen = chooser ? chooser(request) : AskExcelWithFileDialog(request);
    if (!chosen || chosen->empty())
        return 0;
    // The extension comes first, so that the check and deletion below apply to the name that will
    // really be written.
    const std::wstring file = excel_rules::WithExportExtension(*chosen);
    CreateDirectoryRecursive(file, true);
    const std::filesystem::path target(platform::WideToUtf8(file));
    std::error_code error;
    // symlink_status looks at a link itself, so a link to a missing target also counts as present,
    // and remove deletes the link rather than its target. If the status cannot be read, removal is
    // still tried and its failure is reported.
    if (std::filesystem::symlink_status(target, error).type() != std::filesystem::file_type::not_found) {
        if (!std::filesystem::remove(target, error) || error) {
            ShowMsgTipById(kTextCannotReplace, std::wstring(), kMsgTipNotice);
            return 0;
        }
    }
    // Set only on success; every return of 0 leaves the caller's path unchanged.
    path = file;
    return 1;
}

int ExportListToExcel(const std::wstring& defaultName, CListCtrl* list, const std::wstring& tableName)
{
    if (list == nullptr || list->GetItemCount() <= 0)
        return 0;
    // A list without a header control counts as having 0 columns. This is settled before the
    // operator is asked for a file.
    const int columns = xlsx_rules::ExportedColumnCount(list->GetHeaderCtrl() ? list->GetHeaderCtrl()->GetItemCount() : 0);
    if (columns <= 0)
        return 0;
    std::wstring path;
    if (AskExcelPath(defaultName, path) == 0)
        return 0;

    std::vector<std::wstring> headings;
    for (int c = 0; c < columns; ++c) {
        LVColumn column;
        column.mask = LVCF_TEXT;
        // Stopping at the first unreadable column keeps heading indexes equal to list column
        // indexes; skipping one would put later headings over the wrong cells.
        if (!list->GetColumn(c, column))
            break;
        headings.push_back(column.text.ToStdWstring());
    }
    const CListSheetSource source(*list, std::move(headings));
    const SheetWriteResult written =
        WriteXlsxSheet(path, tableName, source, CStaticObject<CMgrConfig>::GetInstance()->GetTempPathW());
    if (!written.ok) {
        ShowMsgTip(ExportText(kTextExportFailed) + path + L"\n" + platform::Utf8ToWide(written.error), std::wstring(),
                   kMsgTipNotice);
        return 0;
    }
    ShowMsgTip(ExportText(kTextExported) + path + L"!", std::wstring(), kMsgTipNotice);
    return 1;
}
