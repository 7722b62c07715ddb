#pragma once
// Wire records of record search and record file download: the server search
// request, the device search and download session parameters, and the found
// file item with its sub-head. The record handed to callers is _tagGPSFile
// (base/media_records.h). Shared by the client and the loopback server;
// integers little-endian.
#include "base/media_records.h"
#include "base/net_records.h"
#include "base/session_records.h"
#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Server search request body (after the 48-byte header, type 4).
struct _tagDirSrchReq {
    char szDevIDNO[32];     // at most 31 characters
    int32_t iChannel;
    int32_t iFileType;
    SYSTEMTIME tmBegin;     // day of week and milliseconds 0
    SYSTEMTIME tmEnd;
    int32_t iExtra;
    int32_t iParam;
    int32_t iCompanyID;
    uint8_t ucZero[4];
};

// Device search session parameters (624 bytes). Kind 2 (one day) uses the
// plain words; kind 7 (a range) lays the words out as the Ex fields.
struct _tagDevSrchBlock {
    int32_t iKind;          // 2 plain, 7 extended
    char szDevIDNO[32];
    int32_t iChannel;
    int32_t iYear;          // begin year
    int32_t iMonth;
    int32_t iDay;
    int32_t iWord52;        // plain: u16 file type, u16 selector; extended: begin second
    int32_t iWord56;        // plain: begin second; extended: end year
    int32_t iWord60;        // plain: end second; extended: end month
    int32_t iEndDay;        // extended only
    int32_t iEndSecond;     // extended only
    uint16_t usFileType;    // extended only
    uint16_t usSelector;    // extended only
    uint8_t ucRest[548];
};

// Download session parameters (624 bytes).
struct _tagDownFileBlock {
    int32_t iKind;          // 3
    char szDevIDNO[32];
    char szFile[240];       // at most 237 characters
    int32_t iBaseOffset;    // record word 244
    uint8_t ucZero280[12];
    int32_t iBegin;         // record word 268
    int32_t iEnd;           // record word 272
    char szDevIDNO2[32];
    int32_t iValue308;      // record word 308
    int32_t iFileLen;       // record word 312
    int32_t iFileType;      // record word 316
    int32_t iLocation;      // record word 320
    int32_t iValue324;      // record word 324
    int32_t iZero352;
    int32_t iResumeOffset;  // size of the local file
    uint8_t ucRest[264];
};

// The 8 bytes before an item or a chunk in a type-16 frame.
struct _tagSrchSubHead {
    uint32_t uiWord0;       // download: offset of the chunk in the remote file
    uint32_t uiItemKind;
};

// One found file as the server sends it (316 bytes).
struct _tagSrchFileItem {
    char szFile[238];       // NUL-terminated
    uint8_t ucValue238;
    uint8_t ucValue239;
    int32_t iValue240;      // server search only
    uint8_t ucYear;         // year - 2000
    uint8_t ucMonth;
    uint8_t ucDay;
    uint8_t ucUnused;
    int32_t iValue248;
    int32_t iValue252;
    int32_t iBegin;         // seconds of the day
    int32_t iEnd;
    char szDevIDNO[32];     // may be empty
    int32_t iValue296;
    int32_t iFileLen;
    int32_t iFileType;
    int32_t iValue308;
    int32_t iValue312;
};

#pragma pack(pop)

static_assert(sizeof(_tagDirSrchReq) == 88);
static_assert(offsetof(_tagDirSrchReq, iChannel) == 32);
static_assert(offsetof(_tagDirSrchReq, iFileType) == 36);
static_assert(offsetof(_tagDirSrchReq, tmBegin) == 40);
static_assert(offsetof(_tagDirSrchReq, tmEnd) == 56);
static_assert(offsetof(_tagDirSrchReq, iExtra) == 72);
static_assert(offsetof(_tagDirSrchReq, iParam) == 76);
static_assert(offsetof(_tagDirSrchReq, iCompanyID) == 80);

static_assert(sizeof(_tagDevSrchBlock) == sizeof(_tagSessionParams));
static_assert(offsetof(_tagDevSrchBlock, szDevIDNO) == 4);
static_assert(offsetof(_tagDevSrchBlock, iChannel) == 36);
static_assert(offsetof(_tagDevSrchBlock, iYear) == 40);
static_assert(offsetof(_tagDevSrchBlock, iWord52) == 52);
static_assert(offsetof(_tagDevSrchBlock, iWord56) == 56);
static_assert(offsetof(_tagDevSrchBlock, iEndDay) == 64);
static_assert(offsetof(_tagDevSrchBlock, iEndSecond) == 68);
static_assert(offsetof(_tagDevSrchBlock, usFileType) == 72);
static_assert(offsetof(_tagDevSrchBlock, usSelector) == 74);

static_assert(sizeof(_tagDownFileBlock) == sizeof(_tagSessionParams));
static_assert(offsetof(_tagDownFileBlock, szFile) == 36);
static_assert(offsetof(_tagDownFileBlock, iBaseOffset) == 276);
static_assert(offsetof(_tagDownFileBlock, iBegin) == 292);
static_assert(offsetof(_tagDownFileBlock, iEnd) == 296);
static_assert(offsetof(_tagDownFileBlock, szDevIDNO2) == 300);
static_assert(offsetof(_tagDownFileBlock, iValue308) == 332);
static_assert(offsetof(_tagDownFileBlock, iFileLen) == 336);
static_assert(offsetof(_tagDownFileBlock, iFileType) == 340);
static_assert(offsetof(_tagDownFileBlock, iLocation) == 344);
static_assert(offsetof(_tagDownFileBlock, iValue324) == 348);
static_assert(offsetof(_tagDownFileBlock, iResumeOffset) == 356);

static_assert(sizeof(_tagSrchSubHead) == 8);
static_assert(sizeof(_tagSrchFileItem) == 316);
static_assert(offsetof(_tagSrchFileItem, ucValue238) == 238);
static_assert(offsetof(_tagSrchFileItem, iValue240) == 240);
static_assert(offsetof(_tagSrchFileItem, ucYear) == 244);
static_assert(offsetof(_tagSrchFileItem, iValue248) == 248);
static_assert(offsetof(_tagSrchFileItem, iBegin) == 256);
static_assert(offsetof(_tagSrchFileItem, szDevIDNO) == 264);
static_assert(offsetof(_tagSrchFileItem, iValue296) == 296);
static_assert(offsetof(_tagSrchFileItem, iFileLen) == 300);
static_assert(offsetof(_tagSrchFileItem, iFileType) == 304);
static_assert(offsetof(_tagSrchFileItem, iValue312) == 312);

// Session kinds in the first word of the session parameters.
constexpr int32_t kSrchKindDay = 2;
constexpr int32_t kSrchKindRange = 7;
constexpr int32_t kDownKindFile = 3;

// Item kinds in the sub-head of a type-16 frame.
constexpr uint32_t kSrchItemDevice = 1;   // device search: a found file
constexpr uint32_t kSrchItemServer = 8;   // server search: a found file (also 2)
constexpr uint32_t kSrchItemServerAlt = 2;
constexpr uint32_t kDownItemChunk = 2;    // download: file bytes

// Device search: the request goes to the media server (type 3 command 5).
constexpr uint16_t kDevSrchCmdConnect = kDataCmdRecvConnect;

// Server search commands (type 4), by kind and selector; replies carry + 1.
// -1 when the pair has no command.
constexpr int DirSrchCommand(int kind, int selector)
{
    if (kind == 2)
        return selector == 2 ? 9 : selector == 1 ? 7 : -1;
    if (kind == 4)
        return selector == 2 ? 5 : selector == 1 ? 16 : -1;
    return -1;
}
constexpr int DirSrchReply(int kind, int selector)
{
    if (kind == 2)
        return selector == 2 ? 10 : selector == 1 ? 8 : -1;
    if (kind == 4)
        return selector == 2 ? 6 : selector == 1 ? 17 : -1;
    return -1;
}
