#pragma once
// The found-file record of the local recording library's search, as its data
// callback delivers it (696 bytes). Shared by the library, which fills it,
// and the program, which reads it. Integers little-endian; text UTF-16.
#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct _tagRecSearchFile {
    char16_t szDevIDNO[64];  // device number, zero-terminated
    char16_t szPath[260];    // full path of the file, zero-terminated
    SYSTEMTIME tmBegin;      // local time
    SYSTEMTIME tmEnd;
    int32_t iChannel;        // 0-based
    int32_t iFileClass;      // 0 normal, 1 alarm
    int32_t iAlarmType;      // the recording's alarm type, 0 for a manual one
    int32_t iFileLen;        // bytes (files past 2 GiB report INT32_MAX)
};

#pragma pack(pop)

static_assert(sizeof(_tagRecSearchFile) == 696);
static_assert(offsetof(_tagRecSearchFile, szPath) == 128);
static_assert(offsetof(_tagRecSearchFile, tmBegin) == 648);
static_assert(offsetof(_tagRecSearchFile, tmEnd) == 664);
static_assert(offsetof(_tagRecSearchFile, iChannel) == 680);
static_assert(offsetof(_tagRecSearchFile, iFileClass) == 684);
static_assert(offsetof(_tagRecSearchFile, iAlarmType) == 688);
static_assert(offsetof(_tagRecSearchFile, iFileLen) == 692);

constexpr size_t kRecSearchFileSize = sizeof(_tagRecSearchFile);
