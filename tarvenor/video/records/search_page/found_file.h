#pragma once
// The found-file entry and play request of the record pages, and the codes
// the page uses, under the page's names.
#include "tarvenor/video/records/sessions/record_codes.h"
#include "tarvenor/video/records/sessions/record_entries.h"

#include <cstddef>

static_assert(sizeof(SearchFileEntry) == 336);
static_assert(offsetof(SearchFileEntry, fileType) == 328);
static_assert(offsetof(SearchFileEntry, location) == 332);

namespace rec_codes {
constexpr int kLocationDevice = records::kLocationDevice;
constexpr int kLocationStorage = records::kLocationStorageServer;
constexpr int kLocationLocal = records::kLocationLocal;
constexpr int kLocationDownload = records::kLocationDownloadServer;
constexpr int kFilePicture = records::kFileTypePicture;
constexpr int kFileRecording = records::kFileTypeRecording;
constexpr int kFileLog = records::kFileTypeLog;
constexpr int kClassAll = records::kClassAll;
constexpr int kClassNormal = records::kClassNormal;
constexpr int kClassAlarm = records::kClassAlarm;
constexpr int kAllChannels = records::kAllChannels;
} // namespace rec_codes
