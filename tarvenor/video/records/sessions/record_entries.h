#pragma once
// A found file as the record pages hold it, and a play request.
#include "base/media_records.h"

#include <cstdint>

// A found file plus what the search page adds: the file type and the location
// kind of the search that found it.
struct SearchFileEntry {
    _tagGPSFile file{};
    int32_t fileType = 0;
    int32_t location = 0;
};

// A play request: the entry to play, its channel (0-based) and the start in
// milliseconds from the file's begin time.
struct _tagPlaybackRecInfo {
    SearchFileEntry* entry = nullptr;
    int32_t channel = 0;
    int32_t start = 0;
};
