#pragma once
// Offline files and offline tasks: the file-information record handed over
// with an upload, a file as the server lists it, and a device's task header.
// Shared by the client and the loopback server; integers little-endian.
#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

// File kinds of OflFileInfo::nFileKind.
namespace ofl_file_kind {
constexpr int32_t kOffline = 2;
constexpr int32_t kDevConfig = 3;
constexpr int32_t kWifiAreas = 4;
} // namespace ofl_file_kind

#pragma pack(push, 1)

// What an uploaded offline file is (232 bytes).
struct OflFileInfo {
    char szFileName[64];      // not terminated when it fills the field
    int32_t nFileSize;        // set by the library from the file
    char szMd5[40];           // hex digest text, set by the library
    int32_t nFileKind;        // 2 offline file, 3 device configuration, 4 Wi-Fi areas
    uint8_t ucProtocol;
    uint8_t ucFactoryType;
    uint8_t ucDevType;
    uint8_t ucDevTypeEx;
    char szDescription[116];  // "version,second text"
};

// One offline file as the server lists it (256 bytes).
struct OflFileEntry {
    int32_t nFileId;          // 0: none
    OflFileInfo info;
    uint8_t ucUnused[4];
    SYSTEMTIME stStored;
};

// A device's offline task (100 bytes).
struct OflTaskInfo {
    int32_t nTaskId;          // non-zero when the server holds a task
    char szDevIdno[40];
    int32_t nFileKind;
    int32_t nFileId;          // 0: no file chosen
    SYSTEMTIME stTime;        // year 0: not set
    uint8_t ucUnused[32];
};

// What the task query delivers per task: the header and its file.
struct OflTaskRecord {
    OflTaskInfo task;
    OflFileEntry file;
};

#pragma pack(pop)

static_assert(sizeof(OflFileInfo) == 232);
static_assert(offsetof(OflFileInfo, nFileSize) == 64);
static_assert(offsetof(OflFileInfo, szMd5) == 68);
static_assert(offsetof(OflFileInfo, nFileKind) == 108);
static_assert(offsetof(OflFileInfo, ucProtocol) == 112);
static_assert(offsetof(OflFileInfo, ucFactoryType) == 113);
static_assert(offsetof(OflFileInfo, ucDevType) == 114);
static_assert(offsetof(OflFileInfo, ucDevTypeEx) == 115);
static_assert(offsetof(OflFileInfo, szDescription) == 116);

static_assert(sizeof(OflFileEntry) == 256);
static_assert(offsetof(OflFileEntry, info) == 4);
static_assert(offsetof(OflFileEntry, info) + offsetof(OflFileInfo, nFileKind) == 112);
static_assert(offsetof(OflFileEntry, info) + offsetof(OflFileInfo, szDescription) == 120);
static_assert(offsetof(OflFileEntry, ucUnused) == 236);
static_assert(offsetof(OflFileEntry, stStored) == 240);

static_assert(sizeof(OflTaskInfo) == 100);
static_assert(offsetof(OflTaskInfo, szDevIdno) == 4);
static_assert(offsetof(OflTaskInfo, nFileKind) == 44);
static_assert(offsetof(OflTaskInfo, nFileId) == 48);
static_assert(offsetof(OflTaskInfo, stTime) == 52);
static_assert(offsetof(OflTaskInfo, ucUnused) == 68);

static_assert(sizeof(OflTaskRecord) == 356);
static_assert(offsetof(OflTaskRecord, file) == 100);

// Bounds-checked decoders: nothing when fewer bytes arrived than the record
// holds; extra bytes are not part of it.
template <class Record>
std::optional<Record> DecodeOfflineRecord(const void* data, size_t length)
{
    if (data == nullptr || length < sizeof(Record))
        return std::nullopt;
    Record record;
    std::memcpy(&record, data, sizeof(Record));
    return record;
}

// A fixed narrow field as text: up to its first zero, at most its width.
inline std::string OfflineFieldText(const char* field, size_t width)
{
    return std::string(field, strnlen(field, width));
}
