#pragma once
// User log entries in a time range (command 14).
#include "base/query_records.h"
#include "libsvrlink/query/query_session.h"

class CIDirUsrLog : public CIDirQuery {
public:
    CIDirUsrLog(int32_t page1 = 0, int32_t page2 = 0);
    ~CIDirUsrLog() override { StopQuery(); }

    // values: n i32. 1 when a worker's thread is held or the list is
    // unusable, else 0 with the worker started.
    int StartUsrLogQuery(const int32_t* values, int n, const SYSTEMTIME* begin, const SYSTEMTIME* end);

    int SendRequest(int& error, int& tryAgain) override;
    int OnRecord(const uint8_t* words, const uint8_t* data, uint16_t headLength) override;

private:
    _tagUsrLogQuery m_body{};
    std::vector<uint8_t> m_values;
};
