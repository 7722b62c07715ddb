/*
 * Converts the folder to UTF-8, hands the work to the narrow functions and turns the listed paths
 * back into wide text.
 */
#include "controls/base/log_folder_wide.h"

#include "base/log_folder.h"
#include "platform/code_page.h"

void ListLogFiles(const std::wstring& folder, std::vector<LogFileRecordW>& list, uint64_t& totalSize, bool& slow)
{
    std::vector<LogFileRecord> narrow;
    ListLogFiles(platform::WideToUtf8(folder), narrow, totalSize, slow);
    // New records are appended, so entries already in list stay.
    list.reserve(list.size() + narrow.size());
    for (const LogFileRecord& r : narrow)
        list.push_back(LogFileRecordW{platform::Utf8ToWide(r.path), r.size, r.dosDate, r.dosTime});
}

void TrimLogFolder(const std::wstring& folder, int sizeMb, bool noTimeLimit)
{
    TrimLogFolder(platform::WideToUtf8(folder), sizeMb, noTimeLimit);
}
