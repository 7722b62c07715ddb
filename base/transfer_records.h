#pragma once
// Wire records of the file transfers: the transfer parameters of file
// uploads to the server and of the requests that hand a stored file to a
// device, the upgrade-file information and the upload result block. Shared
// by the client and the loopback server; integers little-endian.
#include "base/session_records.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// What a device upgrade file is (40 bytes).
struct _tagUpgradeFileInfo {
    char szName[32];      // version text, at most 31 characters
    int32_t iFileType;    // form 1 or 3
    int32_t iFileSize;
};

// Transfer parameters of the device requests (404 bytes): load a parameter
// file (kind 4), take a file (kind 5), upgrade (kind 2).
struct _tagDevTransferParams {
    uint32_t uiKind;
    char szDevIDNO[32];          // at most 31 characters
    int32_t iSvrID;              // server id of the stored file
    char szFileName[260];        // stored file name, at most 259 characters
    _tagUpgradeFileInfo upgrade; // kind 2
    uint8_t ucGap[28];
    int32_t iFileKind;           // kind 5
    char szDevFileName[32];      // kind 5: name on the device, at most 31 characters
};

// Upload of a device upgrade file (kind 1).
struct _tagUploadUpgradeParams {
    uint32_t uiKind;
    uint8_t ucGap[36];
    _tagUpgradeFileInfo info;
    uint8_t ucRest[324];
};

// Upload of a device parameter file (kind 3).
struct _tagUploadParamFileParams {
    uint32_t uiKind;
    uint8_t ucGap[36];
    uint32_t uiFileSize;
    uint8_t ucRest[360];
};

// Upload of a file named by its MD5 digest (kind 6).
struct _tagUploadMd5Params {
    uint32_t uiKind;
    uint8_t ucGap[36];
    char szFileName[128];  // part of the path after its last separator
    uint32_t uiFileSize;
    char szMD5[64];        // lower-case hex
    int32_t iValue;        // the caller's
    uint8_t ucRest[164];
};

// Upload by MD5 with the caller's information block (kind 7); the size and
// digest are written over the block at kUploadInfoSizeOffset and
// kUploadInfoMd5Offset.
struct _tagUploadMd5ExParams {
    uint32_t uiKind;
    uint8_t ucGap[36];
    uint8_t ucInfo[232];
    uint8_t ucRest[132];
};

// Payload of the server's upload result frame (type 18, 268 bytes).
struct _tagUploadResult {
    int32_t iResult;       // 0 stored
    uint8_t ucGap[4];
    char szFileName[256];  // stored file name
    uint32_t uiFileID;
};

#pragma pack(pop)

static_assert(sizeof(_tagUpgradeFileInfo) == 40);
static_assert(offsetof(_tagUpgradeFileInfo, iFileType) == 32);
static_assert(offsetof(_tagUpgradeFileInfo, iFileSize) == 36);

static_assert(sizeof(_tagDevTransferParams) == sizeof(_tagTransferParams));
static_assert(offsetof(_tagDevTransferParams, szDevIDNO) == 4);
static_assert(offsetof(_tagDevTransferParams, iSvrID) == 36);
static_assert(offsetof(_tagDevTransferParams, szFileName) == 40);
static_assert(offsetof(_tagDevTransferParams, upgrade) == 300);
static_assert(offsetof(_tagDevTransferParams, iFileKind) == 368);
static_assert(offsetof(_tagDevTransferParams, szDevFileName) == 372);

static_assert(sizeof(_tagUploadUpgradeParams) == sizeof(_tagTransferParams));
static_assert(offsetof(_tagUploadUpgradeParams, info) == 40);
static_assert(sizeof(_tagUploadParamFileParams) == sizeof(_tagTransferParams));
static_assert(offsetof(_tagUploadParamFileParams, uiFileSize) == 40);
static_assert(sizeof(_tagUploadMd5Params) == sizeof(_tagTransferParams));
static_assert(offsetof(_tagUploadMd5Params, szFileName) == 40);
static_assert(offsetof(_tagUploadMd5Params, uiFileSize) == 168);
static_assert(offsetof(_tagUploadMd5Params, szMD5) == 172);
static_assert(offsetof(_tagUploadMd5Params, iValue) == 236);
static_assert(sizeof(_tagUploadMd5ExParams) == sizeof(_tagTransferParams));
static_assert(offsetof(_tagUploadMd5ExParams, ucInfo) == 40);

static_assert(sizeof(_tagUploadResult) == 268);
static_assert(offsetof(_tagUploadResult, szFileName) == 8);
static_assert(offsetof(_tagUploadResult, uiFileID) == 264);

// Where the size and the digest go inside the kind-7 information block.
constexpr size_t kUploadInfoBytes = 232;
constexpr size_t kUploadInfoSizeOffset = 64;
constexpr size_t kUploadInfoMd5Offset = 68;
constexpr size_t kUploadInfoMd5Bytes = 40;
static_assert(offsetof(_tagUploadMd5ExParams, ucInfo) + kUploadInfoSizeOffset == 104);
static_assert(offsetof(_tagUploadMd5ExParams, ucInfo) + kUploadInfoMd5Offset == 108);

// Kinds in the first word of the transfer parameters.
constexpr uint32_t kTransferKindUpgradeDevice = 2;
constexpr uint32_t kTransferKindSetDevCfg = 4;
constexpr uint32_t kTransferKindDevUploadFile = 5;
constexpr uint32_t kUploadKindUpgradeFile = 1;
constexpr uint32_t kUploadKindParamFile = 3;
constexpr uint32_t kUploadKindMd5 = 6;
constexpr uint32_t kUploadKindMd5Ex = 7;

// The receive-session kind of a parameter-file fetch, and the record kind of
// its data records (the u32 at 12 of a type-16 frame).
constexpr uint32_t kRecvKindDevCfg = 4;
constexpr uint32_t kDevCfgRecordKind = 16;

// Data of one upload record at most.
constexpr uint32_t kUploadBlockBytes = 4096;
