#pragma once
// The recordings the library wrote, as its management window lists them:
// found by their names under the library's folder (<device>/<date>/), told
// apart by vehicle and channel, with their span, size and whether a
// recording handle still writes them; and deleting one of them.
#include "platform/win_types.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace recstore {

struct RecordingFile {
    std::string path;   // full path, UTF-8
    std::string device; // the device folder
    std::string plate;  // the vehicle's name from the file name; may be empty
    int channel = 0;    // 0-based
    SYSTEMTIME start{};
    SYSTEMTIME end{};
    bool alarm = false;
    long long size = 0;    // bytes
    bool writing = false;  // an open handle writes it now
};

// The vehicle a file is listed under: its plate, else its device.
std::string VehicleOf(const RecordingFile& file);

// Every recording under root, by vehicle, channel and start time. writing
// holds the paths open handles write.
std::vector<RecordingFile> ListRecordings(const std::string& root, const std::set<std::string>& writing);

// "0 B", "512 B", "1.5 KB", "12.0 MB", "2.00 GB".
std::string SizeText(long long bytes);
// "2025-03-14 08:05:09".
std::string TimeText(const SYSTEMTIME& time);

enum class DeleteOutcome { kDeleted, kNotARecording, kBeingWritten, kGone, kFailed };
struct DeleteResult {
    DeleteOutcome outcome = DeleteOutcome::kFailed;
    int error = 0; // errno of a failed removal
};
// Deletes one recording: only a recording's file inside root's device and
// day folders that no handle writes. Its day folder, and then its device
// folder, go too when it leaves them empty; nothing else is touched.
DeleteResult DeleteRecording(const std::string& root, const std::string& path, const std::set<std::string>& writing);

} // namespace recstore
