#pragma once
// The channel a cell remembers across runs: file "real_<page id>_<cell
// number>" of the user's Preview folder holding one _tagCellSavedChannel.
#include "base/cell_records.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace cells {

struct SavedChannel {
    int vehicleId = 0;
    int channel = 0;
    int mainStreamFlag = 0;
    bool operator==(const SavedChannel&) const = default;
};

// "real_<pageId>_<cellIndex + 1>".
std::wstring SavedChannelFileName(int pageId, int cellIndex);
// The record of the bytes; nothing when fewer than a record arrived.
std::optional<SavedChannel> DecodeSavedChannel(const uint8_t* data, size_t size);
// Reads the file; nothing when it is missing or short.
std::optional<SavedChannel> ReadSavedChannel(const std::wstring& path);
// Creates or truncates the file and writes the record; false on failure.
bool WriteSavedChannel(const std::wstring& path, const SavedChannel& channel);

} // namespace cells
