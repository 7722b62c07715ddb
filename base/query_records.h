#pragma once
// Wire records of the paged and track queries (type 4 over TCP to the
// directory server): the fixed part of every request body, which follows
// the 48-byte command header, and the command numbers and record kinds.
// Variable lists (device ids, type entries, values) follow the fixed part.
// Shared by the client and the loopback server; integers little-endian.
#include "base/net_records.h"
#include "base/status_records.h"
#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Check-post passages (command 34); 96 bytes with the header.
struct _tagCheckPostQuery {
    int32_t nSelector;
    int32_t nZero;
    SYSTEMTIME stBegin;
    SYSTEMTIME stEnd;
    int32_t nPage1;
    int32_t nPage2;
};

// Download tasks (command 26); n device ids of 32 bytes follow.
struct _tagDloadTaskQuery {
    int32_t nDevCount;
    int32_t nSelector;
    char szText[256];        // at most 255 characters
    SYSTEMTIME stBegin;
    SYSTEMTIME stEnd;
    int32_t nPage1;
    int32_t nPage2;
};

// Alarms (commands 3, 30, 32); t type entries, then d device ids of 32
// bytes follow.
struct _tagAlarmQuery {
    int32_t nDevCount;
    int32_t nTypeCount;
    SYSTEMTIME stBegin;
    SYSTEMTIME stEnd;
    int32_t nPage1;
    int32_t nPage2;
};

// A query text with values (command 20); n i32 values follow.
struct _tagCustomQuery {
    char szCode[4];          // at most 3 characters
    int32_t nKind;
    char szQuery[1024];      // at most 1023 characters
    int32_t nCount;
};

// User log entries (command 14); n i32 values follow.
struct _tagUsrLogQuery {
    int32_t nCount;
    int32_t nZero;
    SYSTEMTIME stBegin;
    SYSTEMTIME stEnd;
    int32_t nPage1;
    int32_t nPage2;
};

// Transparent-port data (command 11); n device ids of 32 bytes follow.
struct _tagTransPortQuery {
    int32_t nDevCount;
    int32_t nSelector;
    SYSTEMTIME stBegin;
    SYSTEMTIME stEnd;
    int32_t nPage1;
    int32_t nPage2;
};

// Track of one vehicle (commands 22 and 1).
struct _tagVehiTrackQuery {
    char szDevIDNO[32];      // at most 31 characters
    SYSTEMTIME stBegin;
    SYSTEMTIME stEnd;
    int32_t nValue1;
    int32_t nValue2;
    int32_t nValue3;
};

// Positions inside map areas (commands 24 and 18); n i32 values follow.
struct _tagVehiTrackInFenceQuery {
    int32_t nCount;
    SYSTEMTIME stBegin;
    SYSTEMTIME stEnd;
    int32_t nArea1;
    int32_t nArea2;
    int32_t nArea3;
    char szText1[256];       // at most 255 characters
    char szText2[256];       // at most 255 characters
    uint8_t ucZero[32];
};

#pragma pack(pop)

// Offsets below are checked from the start of the request (header included).
static_assert(sizeof(_tagCheckPostQuery) == 48);
static_assert(kNetHeadSize + offsetof(_tagCheckPostQuery, nSelector) == 48);
static_assert(kNetHeadSize + offsetof(_tagCheckPostQuery, nZero) == 52);
static_assert(kNetHeadSize + offsetof(_tagCheckPostQuery, stBegin) == 56);
static_assert(kNetHeadSize + offsetof(_tagCheckPostQuery, stEnd) == 72);
static_assert(kNetHeadSize + offsetof(_tagCheckPostQuery, nPage1) == 88);
static_assert(kNetHeadSize + offsetof(_tagCheckPostQuery, nPage2) == 92);

static_assert(sizeof(_tagDloadTaskQuery) == 304);
static_assert(kNetHeadSize + offsetof(_tagDloadTaskQuery, nDevCount) == 48);
static_assert(kNetHeadSize + offsetof(_tagDloadTaskQuery, nSelector) == 52);
static_assert(kNetHeadSize + offsetof(_tagDloadTaskQuery, szText) == 56);
static_assert(kNetHeadSize + offsetof(_tagDloadTaskQuery, stBegin) == 312);
static_assert(kNetHeadSize + offsetof(_tagDloadTaskQuery, stEnd) == 328);
static_assert(kNetHeadSize + offsetof(_tagDloadTaskQuery, nPage1) == 344);
static_assert(kNetHeadSize + offsetof(_tagDloadTaskQuery, nPage2) == 348);

static_assert(sizeof(_tagAlarmQuery) == 48);
static_assert(kNetHeadSize + offsetof(_tagAlarmQuery, nDevCount) == 48);
static_assert(kNetHeadSize + offsetof(_tagAlarmQuery, nTypeCount) == 52);
static_assert(kNetHeadSize + offsetof(_tagAlarmQuery, stBegin) == 56);
static_assert(kNetHeadSize + offsetof(_tagAlarmQuery, stEnd) == 72);
static_assert(kNetHeadSize + offsetof(_tagAlarmQuery, nPage1) == 88);
static_assert(kNetHeadSize + offsetof(_tagAlarmQuery, nPage2) == 92);

static_assert(sizeof(_tagCustomQuery) == 1036);
static_assert(kNetHeadSize + offsetof(_tagCustomQuery, szCode) == 48);
static_assert(kNetHeadSize + offsetof(_tagCustomQuery, nKind) == 52);
static_assert(kNetHeadSize + offsetof(_tagCustomQuery, szQuery) == 56);
static_assert(kNetHeadSize + offsetof(_tagCustomQuery, nCount) == 1080);

static_assert(sizeof(_tagUsrLogQuery) == 48);
static_assert(kNetHeadSize + offsetof(_tagUsrLogQuery, nCount) == 48);
static_assert(kNetHeadSize + offsetof(_tagUsrLogQuery, nZero) == 52);
static_assert(kNetHeadSize + offsetof(_tagUsrLogQuery, stBegin) == 56);
static_assert(kNetHeadSize + offsetof(_tagUsrLogQuery, stEnd) == 72);
static_assert(kNetHeadSize + offsetof(_tagUsrLogQuery, nPage1) == 88);
static_assert(kNetHeadSize + offsetof(_tagUsrLogQuery, nPage2) == 92);

static_assert(sizeof(_tagTransPortQuery) == 48);
static_assert(kNetHeadSize + offsetof(_tagTransPortQuery, nDevCount) == 48);
static_assert(kNetHeadSize + offsetof(_tagTransPortQuery, nSelector) == 52);
static_assert(kNetHeadSize + offsetof(_tagTransPortQuery, stBegin) == 56);
static_assert(kNetHeadSize + offsetof(_tagTransPortQuery, stEnd) == 72);
static_assert(kNetHeadSize + offsetof(_tagTransPortQuery, nPage1) == 88);
static_assert(kNetHeadSize + offsetof(_tagTransPortQuery, nPage2) == 92);

static_assert(sizeof(_tagVehiTrackQuery) == 76);
static_assert(kNetHeadSize + offsetof(_tagVehiTrackQuery, szDevIDNO) == 48);
static_assert(kNetHeadSize + offsetof(_tagVehiTrackQuery, stBegin) == 80);
static_assert(kNetHeadSize + offsetof(_tagVehiTrackQuery, stEnd) == 96);
static_assert(kNetHeadSize + offsetof(_tagVehiTrackQuery, nValue1) == 112);
static_assert(kNetHeadSize + offsetof(_tagVehiTrackQuery, nValue2) == 116);
static_assert(kNetHeadSize + offsetof(_tagVehiTrackQuery, nValue3) == 120);

static_assert(sizeof(_tagVehiTrackInFenceQuery) == 592);
static_assert(kNetHeadSize + offsetof(_tagVehiTrackInFenceQuery, nCount) == 48);
static_assert(kNetHeadSize + offsetof(_tagVehiTrackInFenceQuery, stBegin) == 52);
static_assert(kNetHeadSize + offsetof(_tagVehiTrackInFenceQuery, stEnd) == 68);
static_assert(kNetHeadSize + offsetof(_tagVehiTrackInFenceQuery, nArea1) == 84);
static_assert(kNetHeadSize + offsetof(_tagVehiTrackInFenceQuery, nArea2) == 88);
static_assert(kNetHeadSize + offsetof(_tagVehiTrackInFenceQuery, nArea3) == 92);
static_assert(kNetHeadSize + offsetof(_tagVehiTrackInFenceQuery, szText1) == 96);
static_assert(kNetHeadSize + offsetof(_tagVehiTrackInFenceQuery, szText2) == 352);
static_assert(kNetHeadSize + offsetof(_tagVehiTrackInFenceQuery, ucZero) == 608);

// The request type of every query; the reply carries command + 1.
constexpr uint8_t kNetTypeQuery = 4;

constexpr uint16_t kQueryCmdAlarm = 3;
constexpr uint16_t kQueryCmdTransPort = 11;
constexpr uint16_t kQueryCmdUsrLog = 14;
constexpr uint16_t kQueryCmdCustom = 20;
constexpr uint16_t kQueryCmdDloadTask = 26;
constexpr uint16_t kQueryCmdAlarmEx = 30;
constexpr uint16_t kQueryCmdAlarmMore = 32;
constexpr uint16_t kQueryCmdCheckPost = 34;
// Track commands by server version: version 2, any other version.
constexpr uint16_t kQueryCmdTrack808 = 22;
constexpr uint16_t kQueryCmdTrack = 1;
constexpr uint16_t kQueryCmdTrackInFence808 = 24;
constexpr uint16_t kQueryCmdTrackInFence = 18;

// The server version whose track commands differ.
constexpr uint32_t kQueryServerKind808 = 2;

// Widths of the alarm query's type entries by mode (0 plain, 1 extended, 2 more).
constexpr uint32_t kAlarmTypeEntryPlain = 4;
constexpr uint32_t kAlarmTypeEntryEx = 8;
constexpr uint32_t kAlarmTypeEntryMore = 28;

// Width of a device id in the request lists.
constexpr uint32_t kQueryDevIdBytes = 32;

// Record kinds: the second word of a record frame's head (the first is not
// used by the queries).
constexpr uint32_t kQueryKindAlarm = 4;
constexpr uint32_t kQueryKindUsrLog = 5;
constexpr uint32_t kQueryKindTrack = 6;
constexpr uint32_t kQueryKindTransPort = 18;
constexpr uint32_t kQueryKindTrackCount = 19;
constexpr uint32_t kQueryKindAlarmCount = 20;
constexpr uint32_t kQueryKindUsrLogCount = 21;
constexpr uint32_t kQueryKindTransPortCount = 22;
constexpr uint32_t kQueryKindCustomCount = 24;
constexpr uint32_t kQueryKindCustom = 25;
constexpr uint32_t kQueryKindDloadTaskCount = 26;
constexpr uint32_t kQueryKindDloadTask = 27;
constexpr uint32_t kQueryKindTrackDevCount = 28;
constexpr uint32_t kQueryKindCheckPostCount = 29;
constexpr uint32_t kQueryKindCheckPost = 30;

// Record bodies whose size the callers rely on.
constexpr uint32_t kDloadTaskRecordBytes = 688;
constexpr uint32_t kAlarmRecordBytes = sizeof(_tagGPSVehicleAlarm);
constexpr uint32_t kCheckPostCountBytes = 12;     // three i32
constexpr uint32_t kAlarmQueryCountBytes = 12;    // three i32, the total first
// The i32 of a track record that holds its mileage.
constexpr uint32_t kTrackRecordMileageOffset = 80;
