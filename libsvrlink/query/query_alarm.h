#pragma once
// Alarms of devices by alarm type in a time range. The mode chooses the
// command and the width of the type entries: 0 plain (3, 4 bytes), 1
// extended (30, 8 bytes), 2 more devices (32, 28 bytes).
#include "base/query_records.h"
#include "libsvrlink/query/query_session.h"

using AlarmRecordFn = void (*)(const _tagGPSVehicleAlarm* record, void* user);

class CIDirAlarmQuery : public CIDirQuery {
public:
    enum Mode { kPlain = 0, kEx = 1, kMore = 2 };

    CIDirAlarmQuery(int32_t page1, int32_t page2);
    ~CIDirAlarmQuery() override { StopQuery(); }

    // ids: d device ids of 32 bytes; types: t entries of the mode's width.
    // 1 when a worker's thread is held or a list is unusable, else 0 with
    // the worker started.
    int StartAlarmQuery(Mode mode, const char* ids, int d, const void* types, int t, const SYSTEMTIME* begin,
                        const SYSTEMTIME* end);

    int SendRequest(int& error, int& tryAgain) override;
    int OnRecord(const uint8_t* words, const uint8_t* data, uint16_t headLength) override;

    static uint16_t Command(Mode mode);
    static uint32_t EntryWidth(Mode mode);

private:
    Mode m_mode = kPlain;
    _tagAlarmQuery m_body{};
    std::vector<uint8_t> m_lists; // type entries, then device ids
};
