#pragma once
// The check-post record: a check-post query as the platform sent it, with
// the operator's answer. Kept by the check-post list only.
#include "base/status_records.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// 1008 bytes: the query's alarm record (query time at 140, query id at 152,
// sender at 164, query text at 428), the operator's answer (narrow, at most
// 255 bytes and a zero) and the answer's packed time, 0 while unanswered.
struct _tagCheckPostRecord {
    _tagGPSVehicleAlarm Alarm;
    char szAnswer[256];
    uint32_t AnswerTime; // packed time
};

// 596 bytes: a check-post query as the JT808 panel takes it, filled from
// the query's alarm record (FromAlarm).
struct _tagCheckPostPanelRecord {
    char szSender[40];    // alarm record at 164
    int32_t nQueryId;     // alarm record at 152
    char szQuery[476];    // alarm record at 428
    uint8_t ucReserved[76];
};

#pragma pack(pop)

static_assert(sizeof(_tagCheckPostRecord) == 1008);
static_assert(offsetof(_tagCheckPostRecord, Alarm) == 0);
static_assert(offsetof(_tagCheckPostRecord, szAnswer) == 748);
static_assert(offsetof(_tagCheckPostRecord, AnswerTime) == 1004);

static_assert(sizeof(_tagCheckPostPanelRecord) == 596);
static_assert(offsetof(_tagCheckPostPanelRecord, nQueryId) == 40);
static_assert(offsetof(_tagCheckPostPanelRecord, szQuery) == 44);
static_assert(offsetof(_tagCheckPostPanelRecord, ucReserved) == 520);
