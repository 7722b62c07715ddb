/*
 * Lists a log folder and deletes its oldest files until the rest falls below a size limit.
 * TrimLogFolder takes the sorted list and total from ListLogFiles and passes the paths in turn to
 * DeleteLogFileIfUnused, subtracting what goes. Both loops watch the tick clock, and a listing
 * that runs too long sets slow, after which the total is incomplete and no longer ends the
 * deletion. Flocks on the files are what keeps trimming away from those still being written.
 */
#include "base/log_folder.h"

#include "base/tick.h"

#include <algorithm>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t kListingBoundMs = 1000;
constexpr uint32_t kDeletionBoundMs = 3000;
constexpr uint64_t kMegabyte = 1048576;

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Opens without following links and without blocking on special files.
int OpenForInspection(const std::string& path)
{
    return open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

uint64_t MeasureFile(const std::string& path)
{
    FileDescriptor fd(OpenForInspection(path));
    struct stat st {};
    if (fd.Get() < 0 || fstat(fd.Get(), &st) != 0)
        return 0;
    return static_cast<uint64_t>(st.st_size);
}

// Local time as DOS date and time (two-second steps, years 1980..2107).
void ToDosDateTime(time_t when, uint16_t& dosDate, uint16_t& dosTime)
{
    std::tm local{};
    localtime_r(&when, &local);
    const int year = std::clamp(local.tm_year + 1900, 1980, 2107);
    // Larger units sit in higher bits, so plain integer comparison is chronological. 2013-07-30
    // gives 33 << 9 | 7 << 5 | 30 = 17150; the clamp on the year keeps it within its seven bits.
    dosDate = static_cast<uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    // 08:05:09 gives 8 << 11 | 5 << 5 | 4 = 16548, the same as 08:05:08.
    dosTime = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

} // namespace

void ListLogFiles(const std::string& folder, std::vector<LogFileRecord>& list, uint64_t& totalSize,
                  bool& slow)
{
    const uint32_t start = platform::GetTickCount();
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir.get())) {
        LogFileRecord record;
        record.path = folder + entry->d_name;
        struct stat st {};
        // Only regular files: a fifo or device would block or mislead the size.
        if (lstat(record.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (!slow)
            record.size = MeasureFile(record.path);
        ToDosDateTime(st.st_mtime, record.dosDate, record.dosTime);
        totalSize += record.size;
        list.push_back(std::move(record));
        if (!slow && IsTimeElapsed(start, kListingBoundMs))
            slow = true;
    }
    // Stable, so files with equal stamps stay in the order readdir gave them.
    std::stable_sort(list.begin(), list.end(), [](const LogFileRecord& a, const LogFileRecord& b) {
        if (a.dosDate != b.dosDate)
            return a.dosDate < b.dosDate;
        return a.dosTime < b.dosTime;
    });
}

bool DeleteLogFileIfUnused(const std::string& path)
{
    FileDescriptor fd(OpenForInspection(path));
    if (fd.Get() < 0)
        return false;
    // A writer holds a shared lock on its open file; that file is in use.
    if (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    // The name must still lead to the file we locked.
    struct stat held {}, named {};
    if (fstat(fd.Get(), &held) != 0 || lstat(path.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
        held.st_ino != named.st_ino)
        return false;
    // The exclusive lock is released with the descriptor, after the name is gone.
    return unlink(path.c_str()) == 0;
}

void TrimLogFolder(const std::string& folder, int sizeMb, bool noTimeLimit)
{
    // A zero or negative sizeMb gives limit 0, which no total is below, so each file not in use is
    // then a candidate.
    const uint64_t limit = static_cast<uint64_t>(sizeMb > 0 ? sizeMb : 0) * kMegabyte;
    std::vector<LogFileRecord> files;
    uint64_t total = 0;
    bool slow = false;
    ListLogFiles(folder, files, total, slow);
    if (total < limit && !slow)
        return;

    const uint32_t start = platform::GetTickCount();
    for (const LogFileRecord& file : files) {
        if (DeleteLogFileIfUnused(file.path)) {
            total -= file.size;
            // With a limit of 5 MB and files of 3, 1 and 2 MB, deleting the oldest leaves 3 MB and
            // ends the loop.
            if (!slow && total < limit)
                return;
        }
        // Checked after failed deletions too, so a folder full of files in use also ends at the
        // bound.
        if (!noTimeLimit && IsTimeElapsed(start, kDeletionBoundMs))
            return;
    }
}
