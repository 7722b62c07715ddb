#pragma once
// The states of the record download queue without a window: rows in list
// order, at most one downloading, the next queued row found top to bottom.
// The queue window asks it what to start, stop or remove and shows the
// answer; the downloads themselves belong to the window.
#include "tarvenor/video/records/queue/download_entry.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace rec_queue {

class CDownloadQueue {
public:
    enum class Added { kDuplicate, kAlreadyDownloaded, kQueued };
    struct AddResult {
        Added kind = Added::kDuplicate;
        size_t row = 0;  // of the new row (not for a duplicate)
    };

    size_t Size() const { return m_rows.size(); }
    const DownloadEntry& At(size_t row) const { return m_rows.at(row); }
    DownloadEntry& At(size_t row) { return m_rows.at(row); }
    std::optional<size_t> FindRow(uint64_t id) const;
    bool HasPath(const std::wstring& localPath) const;

    // Appends the entry unless a row has the same local path; a file already
    // on disk with its full length is added finished, any other queued.
    AddResult Add(DownloadEntry entry, bool alreadyDownloaded);

    // The row that downloads, if any.
    std::optional<size_t> ActiveRow() const;
    bool IsDownloading() const { return m_active != 0; }
    // The first queued row, top to bottom, when nothing downloads.
    std::optional<size_t> NextToStart() const;

    // The window started (or failed to start) the row's download.
    void Started(size_t row);
    void StartFailed(size_t row);
    // The active download ended.
    void ActiveFinished();
    void ActiveFailed();
    // The active download was ended without a change of status (the list
    // closes); the row keeps what it had.
    void ForgetActive() { m_active = 0; }

    // Stop: downloading and queued rows among rows become stopped; true
    // when the active row was among them (the next queued row then starts).
    bool Stop(const std::vector<size_t>& rows);
    // Continue: stopped and failed rows among rows become queued; true when
    // nothing downloads (the next queued row then starts).
    bool Continue(const std::vector<size_t>& rows);
    // Removes the rows (any order); the removed entries, and whether the
    // active row was among them.
    struct Removed {
        std::vector<DownloadEntry> entries;
        bool activeRemoved = false;
    };
    Removed Remove(std::vector<size_t> rows);

private:
    std::vector<DownloadEntry> m_rows;
    uint64_t m_nextId = 1;
    uint64_t m_active = 0;  // id of the downloading row; 0 none
};

// The popup text listing duplicates: text 39782 ":" vehicle "\r", up to three
// names each followed by "\r\n", "...\r\n" after a third when more follow,
// then text 27070.
std::wstring DuplicateNotice(const std::wstring& vehicleText, const std::wstring& vehicleName,
                             const std::vector<std::wstring>& names, const std::wstring& closingText);

} // namespace rec_queue
