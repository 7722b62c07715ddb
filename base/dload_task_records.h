#pragma once
// The download task record: one recording span a terminal is to hand over
// when it reaches a Wi-Fi access point. The add window builds it, the add
// command sends it (6/82, u32 n then n records), the server keeps it and the
// download task query (4/26) returns it. Shared by the client and the
// loopback server; integers little-endian.
#include "base/download_records.h"
#include "base/query_records.h"
#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct DloadTaskRecord {
    int32_t nTaskId;          // -1 until the server has stored the task
    char szDevIDNO[64];       // the vehicle's IDNO, zero-padded
    int32_t nChannel;         // 99 all channels, else the 0-based channel
    int32_t nRecordType;      // 1 to 5
    SYSTEMTIME stBegin;       // day of week and milliseconds 0
    SYSTEMTIME stEnd;
    int32_t nState;           // 0 when added; the server's -1, 0, 1 or 2
    char szLabel[256];        // UTF-8, zero-padded
    char szRemark[256];       // UTF-8, zero-padded
    int32_t nAlarmTypes;      // bit set, recording types 4 and 5 only
    uint8_t ucReserve[60];
};

#pragma pack(pop)

static_assert(sizeof(DloadTaskRecord) == 688);
static_assert(sizeof(DloadTaskRecord) == kDownDloadTaskSize);
static_assert(sizeof(DloadTaskRecord) == kDloadTaskRecordBytes);
static_assert(offsetof(DloadTaskRecord, nTaskId) == 0);
static_assert(offsetof(DloadTaskRecord, szDevIDNO) == 4);
static_assert(offsetof(DloadTaskRecord, nChannel) == 68);
static_assert(offsetof(DloadTaskRecord, nRecordType) == 72);
static_assert(offsetof(DloadTaskRecord, stBegin) == 76);
static_assert(offsetof(DloadTaskRecord, stEnd) == 92);
static_assert(offsetof(DloadTaskRecord, nState) == 108);
static_assert(offsetof(DloadTaskRecord, szLabel) == 112);
static_assert(offsetof(DloadTaskRecord, szRemark) == 368);
static_assert(offsetof(DloadTaskRecord, nAlarmTypes) == 624);
static_assert(offsetof(DloadTaskRecord, ucReserve) == 628);

// The channel field's value for all channels.
constexpr int32_t kDloadTaskAllChannels = 99;
// A task the server has not stored yet.
constexpr int32_t kDloadTaskUnstored = -1;
