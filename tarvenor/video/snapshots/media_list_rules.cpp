/*
 * Keeps the decisions behind the media file lists apart from any window: column sets, row texts,
 * what a finished request does and which row a report belongs to. The functions depend on their
 * arguments alone. DownloadRows holds the one piece of state, a vector of notice numbers in which
 * the position is the row index.
 */
#include "tarvenor/video/snapshots/media_list_rules.h"

#include <algorithm>
#include <cstdio>

namespace media_list_rules {

std::vector<Column> FileColumns(bool showPlate)
{
    return {{27013, 140, false}, {27014, 70, false},  {27003, 150, false}, {10088, showPlate ? 70 : 0, true},
            {27016, 90, false},  {27020, 90, false},  {27022, 90, false},  {27015, 240, false}};
}

std::vector<Column> LoadColumns(bool showPlate)
{
    return {{27035, 60, false}, {27013, 135, false}, {27003, 140, false}, {10088, showPlate ? 70 : 0, true},
            {27016, 90, false}, {27018, 80, false},  {27076, 80, false},  {27022, 80, false},
            {27020, 90, false}, {27017, 200, false}};
}

std::wstring ProgressText(uint64_t received, uint32_t size)
{
    // The product is taken in floating point, so a large byte count cannot overflow it; 512 of
    // 2048 bytes give 25.00%.
    const double percent = size == 0 ? 0.0 : static_cast<double>(received) * 100.0 / static_cast<double>(size);
    wchar_t text[48];
    std::swprintf(text, 48, L"%0.2f%%", percent);
    return text;
}

std::wstring VehicleText(bool found, const std::wstring& name, const std::wstring& mainIdno,
                         const std::wstring& idno)
{
    return found ? name + L"(" + mainIdno + L")" : idno;
}

Finish FinishOf(int requestKind)
{
    switch (requestKind) {
    case kRequestOpen: return {true, false};
    case kRequestDownload: return {false, true};
    case kRequestDownloadOpen: return {true, true};
    default: return {};
    }
}

int32_t StatusText(int requestKind, int value)
{
    if (value != kStatusFinished)
        return kTextFailed;
    return AddsRow(requestKind) ? kTextDone : 0;
}

int DownloadRows::RowOf(int notice) const
{
    const auto at = std::find(m_notices.begin(), m_notices.end(), notice);
    // The search starts at the top, so the newest row wins if a notice was inserted twice.
    return at == m_notices.end() ? -1 : static_cast<int>(at - m_notices.begin());
}

int DownloadRows::InsertTop(int notice)
{
    // Older rows move down by one, so an index kept from before must be looked up again with
    // RowOf.
    m_notices.insert(m_notices.begin(), notice);
    return 0;
}

int DownloadRows::NoticeAt(int row) const
{
    return row >= 0 && row < Count() ? m_notices[static_cast<size_t>(row)] : -1;
}

} // namespace media_list_rules
