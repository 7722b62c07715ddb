#pragma once
// Check-post passages of a time range (command 34).
#include "base/query_records.h"
#include "libsvrlink/query/query_session.h"

class CDirCheckPostQuery : public CIDirQuery {
public:
    CDirCheckPostQuery(int32_t page1, int32_t page2);
    ~CDirCheckPostQuery() override { StopQuery(); }

    // 1 when a worker's thread is held, else 0 with the worker started.
    int StartCheckPostQuery(int32_t selector, const SYSTEMTIME* begin, const SYSTEMTIME* end);

    int SendRequest(int& error, int& tryAgain) override;
    int OnRecord(const uint8_t* words, const uint8_t* data, uint16_t headLength) override;

private:
    _tagCheckPostQuery m_body{};
};
