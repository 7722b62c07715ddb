#pragma once
// Listing and size trimming of the log folder shared by every module's writer.
#include <cstdint>
#include <string>
#include <vector>

struct LogFileRecord {
    std::string path;  // full path
    uint64_t size = 0; // 0 when not measured (slow listing) or unreadable
    uint16_t dosDate = 0;
    uint16_t dosTime = 0;
};

// Lists the regular files of folder (which ends in '/'), oldest first by their
// local last-write time at two-second resolution, and adds their sizes to
// totalSize. Once 1000 ms of ticks have passed since the listing began, slow is
// set and the remaining files are listed with size 0; when slow is already set
// on entry no file is measured.
void ListLogFiles(const std::string& folder, std::vector<LogFileRecord>& list, uint64_t& totalSize,
                  bool& slow);

// Deletes oldest files until the folder holds less than sizeMb megabytes.
// Deletion stops after 3000 ms of ticks unless noTimeLimit is set. Files that a
// writer holds open are skipped and their sizes still count.
void TrimLogFolder(const std::string& folder, int sizeMb, bool noTimeLimit);

// Deletes the file unless some open descriptor holds a flock on it (every
// writer keeps a shared one on its current file). True when it was deleted.
bool DeleteLogFileIfUnused(const std::string& path);
