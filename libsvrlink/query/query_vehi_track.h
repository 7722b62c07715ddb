#pragma once
// The stored positions of one vehicle in a time range: command 22 on a
// server of version 2, else command 1.
#include "base/query_records.h"
#include "base/track_query_records.h"
#include "libsvrlink/query/query_session.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CIVehiTrack : public CIDirQuery {
public:
    ~CIVehiTrack() override { StopQuery(); }

    void SetDevCountCB(void* user, QueryAnyFn fn);

    // 1 when a worker's thread is held, else 0 with the worker started.
    int StartVehiTrack(const char* devIdno, const SYSTEMTIME* begin, const SYSTEMTIME* end, int32_t value1,
                       int32_t value2, int32_t value3);

    int SendRequest(int& error, int& tryAgain) override;
    int OnRecord(const uint8_t* words, const uint8_t* data, uint16_t headLength) override;

    // The command for the server version learned at login.
    static uint16_t Command();

    // A per-device count record as the callback gets it: the entry count cut
    // to the whole 48-byte entries that arrived (none for a negative count
    // or a record without its count), followed by those entries.
    static std::vector<uint8_t> WholeDevCountRecord(const uint8_t* data, size_t length);

private:
    QueryCallback DevCountCB() const;

    mutable CMutexLock m_devCountLock;
    QueryCallback m_devCount;
    _tagVehiTrackQuery m_body{};
};
