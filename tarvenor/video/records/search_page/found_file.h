#pragma once
// A found file as the record pages hold it, and a play request.
//
// SearchFileEntry is the file record followed by the file type and the
// location kind of the search that found it; the result list owns it (one
// heap entry per row). _tagPlaybackRecInfo names the entry to play, the
// channel and the start offset in milliseconds from the file's begin.
#include "base/media_records.h"

#include <cstddef>
#include <cstdint>

struct SearchFileEntry {
    _tagGPSFile file;
    int32_t iSearchFileType;  // 1 picture, 2 recording, 4 log
    int32_t iSearchLocation;  // 1 device, 2 storage server, 3 local, 4 download server
};
static_assert(sizeof(SearchFileEntry) == 336);
static_assert(offsetof(SearchFileEntry, iSearchFileType) == 328);
static_assert(offsetof(SearchFileEntry, iSearchLocation) == 332);

struct _tagPlaybackRecInfo {
    SearchFileEntry* pEntry = nullptr;
    int32_t nChannel = 0;
    int32_t nStartMs = 0;
};

namespace rec_codes {
constexpr int kLocationDevice = 1;
constexpr int kLocationStorage = 2;
constexpr int kLocationLocal = 3;
constexpr int kLocationDownload = 4;
constexpr int kFilePicture = 1;
constexpr int kFileRecording = 2;
constexpr int kFileLog = 4;
constexpr int kClassAll = -1;
constexpr int kClassNormal = 0;
constexpr int kClassAlarm = 1;
constexpr int kAllChannels = 98;
} // namespace rec_codes
