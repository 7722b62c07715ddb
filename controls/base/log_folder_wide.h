#pragma once
// Wide-path forms of the log folder listing and trimming (base/log_folder.h).
#include <cstdint>
#include <string>
#include <vector>

struct LogFileRecordW {
    std::wstring path; // full path
    uint64_t size = 0;
    uint16_t dosDate = 0;
    uint16_t dosTime = 0;
};

// Same rules as ListLogFiles; folder ends in '/'.
void ListLogFiles(const std::wstring& folder, std::vector<LogFileRecordW>& list, uint64_t& totalSize, bool& slow);

// Same rules as TrimLogFolder.
void TrimLogFolder(const std::wstring& folder, int sizeMb, bool noTimeLimit);
