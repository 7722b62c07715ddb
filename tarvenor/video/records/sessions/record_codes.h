#pragma once
// Codes shared by the record search, download and playback: where a file is
// kept, what kind of file it is, and its class.
#include <cstdint>

namespace records {

// Location kinds of a search (and of a found file).
constexpr int32_t kLocationDevice = 1;
constexpr int32_t kLocationStorageServer = 2;
constexpr int32_t kLocationLocal = 3;
constexpr int32_t kLocationDownloadServer = 4;

// File types.
constexpr int32_t kFileTypePicture = 1;
constexpr int32_t kFileTypeRecording = 2;
constexpr int32_t kFileTypeLog = 4;

// File classes; kClassAll only as a search condition.
constexpr int32_t kClassAll = -1;
constexpr int32_t kClassNormal = 0;
constexpr int32_t kClassAlarm = 1;

// Channel of a found file that stands for every channel of the device.
constexpr int32_t kAllChannels = 98;

// Kinds of a search status message (wParam).
constexpr int kSearchFailed = 1;
constexpr int kSearchFinished = 3;

// Kinds of a whole-file download report (wParam), and the status code of
// kind 1 that means "finished".
constexpr int kDownStatus = 1;
constexpr int kDownFinished = 3;
constexpr int kDownProgress = 4;
constexpr int kDownStatusFinished = 63;

// Playback reports (wParam of the notify message).
constexpr uint32_t UM_PLAYBACK_MSG = 0x401;
constexpr int kPlayEnded = 1025;      // played to the end
constexpr int kPlayStopped = 1026;    // stopped for any other reason
constexpr int kPlayAllReceived = 1027; // every byte of the range arrived

} // namespace records
