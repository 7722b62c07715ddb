// The record download queue's states.
#include "tarvenor/video/records/queue/download_queue.h"

#include <algorithm>

namespace rec_queue {

// A row's number shifts when rows above it are removed, its id does not; m_active therefore holds
// an id that is looked up here.
std::optional<size_t> CDownloadQueue::FindRow(uint64_t id) const
{
    for (size_t row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].id == id)
            return row;
    return std::nullopt;
}

// Rows of every status count, finished and failed ones too, and the comparison is exact, including
// case.
bool CDownloadQueue::HasPath(const std::wstring& localPath) const
{
    return std::any_of(m_rows.begin(), m_rows.end(),
                       [&](const DownloadEntry& row) { return row.localPath == localPath; });
}

CDownloadQueue::AddResult CDownloadQueue::Add(DownloadEntry entry, bool alreadyDownloaded)
{
    // Refused before an id is given out. Ids start at 1, so 0 stays free to mean that nothing
    // downloads.
    if (HasPath(entry.localPath))
        return {Added::kDuplicate, 0};
    entry.id = m_nextId++;
    entry.status = alreadyDownloaded ? Status::kFinished : Status::kQueued;
    m_rows.push_back(std::move(entry));
    return {alreadyDownloaded ? Added::kAlreadyDownloaded : Added::kQueued, m_rows.size() - 1};
}

std::optional<size_t> CDownloadQueue::ActiveRow() const
{
    return m_active ? FindRow(m_active) : std::nullopt;
}

std::optional<size_t> CDownloadQueue::NextToStart() const
{
    if (m_active)
        return std::nullopt;
    // The search starts at the top each time, so a row put back by Continue goes before queued
    // rows below it.
    for (size_t row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].status == Status::kQueued)
            return row;
    return std::nullopt;
}

// Meant for a row from NextToStart, which gives none while another download runs; that keeps at
// most one active.
void CDownloadQueue::Started(size_t row)
{
    m_rows.at(row).status = Status::kDownloading;
    m_active = m_rows[row].id;
}

// Works with or without a Started before it. The failed status takes the row out of NextToStart,
// so the queue moves on rather than picking the same row again.
void CDownloadQueue::StartFailed(size_t row)
{
    m_rows.at(row).status = Status::kFailed;
    if (m_active == m_rows[row].id)
        m_active = 0;
}

void CDownloadQueue::ActiveFinished()
{
    if (const auto row = ActiveRow())
        m_rows[*row].status = Status::kFinished;
    m_active = 0;
}

void CDownloadQueue::ActiveFailed()
{
    if (const auto row = ActiveRow())
        m_rows[*row].status = Status::kFailed;
    m_active = 0;
}

bool CDownloadQueue::Stop(const std::vector<size_t>& rows)
{
    // Only the states change here; on true the caller still has to end the transfer itself.
    bool activeStopped = false;
    for (size_t row : rows) {
        if (row >= m_rows.size())
            continue;
        DownloadEntry& entry = m_rows[row];
        if (entry.status != Status::kDownloading && entry.status != Status::kQueued)
            continue;
        if (entry.id == m_active) {
            activeStopped = true;
            m_active = 0;
        }
        entry.status = Status::kStopped;
    }
    return activeStopped;
}

bool CDownloadQueue::Continue(const std::vector<size_t>& rows)
{
    for (size_t row : rows) {
        if (row >= m_rows.size())
            continue;
        DownloadEntry& entry = m_rows[row];
        if (entry.status == Status::kStopped || entry.status == Status::kFailed)
            entry.status = Status::kQueued;
    }
    // Tells whether the queue is idle, even when no row was changed.
    return !m_active;
}

CDownloadQueue::Removed CDownloadQueue::Remove(std::vector<size_t> rows)
{
    Removed removed;
    // A number given twice would also erase the row that moved into the gap. {2, 0, 2} becomes {0,
    // 2}; row 2 goes first, then row 0.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // From the bottom, so that the rows above keep their numbers.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it >= m_rows.size())
            continue;
        if (m_rows[*it].id == m_active) {
            removed.activeRemoved = true;
            m_active = 0;
        }
        removed.entries.push_back(std::move(m_rows[*it]));
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(*it));
    }
    // Collected from the bottom up, so turned round into list order.
    std::reverse(removed.entries.begin(), removed.entries.end());
    return removed;
}

std::wstring DuplicateNotice(const std::wstring& vehicleText, const std::wstring& vehicleName,
                             const std::vector<std::wstring>& names, const std::wstring& closingText)
{
    std::wstring text = vehicleText + L":" + vehicleName + L"\r";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i == 3) {
            text += L"...\r\n";
            break;
        }
        text += names[i] + L"\r\n";
    }
    return text + closingText;
}

} // namespace rec_queue
