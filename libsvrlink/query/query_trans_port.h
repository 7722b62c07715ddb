#pragma once
// Transparent-port data stored for devices (command 11).
#include "base/query_records.h"
#include "libsvrlink/query/query_session.h"

class CTransPortDataQuery : public CIDirQuery {
public:
    CTransPortDataQuery(int32_t page1, int32_t page2);
    ~CTransPortDataQuery() override { StopQuery(); }

    // ids: n device ids of 32 bytes. 1 when a worker's thread is held or
    // the list is unusable, else 0 with the worker started.
    int StartTransPort(const char* ids, int n, int32_t selector, const SYSTEMTIME* begin, const SYSTEMTIME* end);

    int SendRequest(int& error, int& tryAgain) override;
    int OnRecord(const uint8_t* words, const uint8_t* data, uint16_t headLength) override;

private:
    _tagTransPortQuery m_body{};
    std::vector<uint8_t> m_ids;
};
