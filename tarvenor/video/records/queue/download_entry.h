#pragma once
// One row of the record download queue: the found file, where it goes, how
// it is fetched and how far it got.
#include "base/media_records.h"

#include <cstdint>
#include <string>

namespace rec_queue {

enum class Status : int { kFinished = 0, kDownloading = 1, kQueued = 2, kStopped = 3, kFailed = 4 };

enum class Method : int {
    kSegment = 1,    // a time range through a remote playback object
    kWholeFile = 2,  // the whole file through the media library's download
};

// File types of a search.
enum : int32_t { kFileTypePicture = 1, kFileTypeRecording = 2, kFileTypeLog = 4 };

struct DownloadEntry {
    // The found file: the record and the search's file type and location kind.
    _tagGPSFile file{};
    int32_t searchFileType = kFileTypeRecording;
    int32_t searchLocation = 0;
    // A download of one chosen channel (its name shows in the channel column).
    bool perChannel = false;

    std::wstring localPath;
    Status status = Status::kQueued;
    bool playAfter = false;  // played (posted to the page) once downloaded
    int32_t segmentBegin = 0;  // seconds of the day (segment downloads)
    int32_t segmentEnd = 0;
    Method method = Method::kWholeFile;

    uint64_t id = 0;  // given by the queue
};

// Language text of a status.
int StatusTextId(Status status);

} // namespace rec_queue
