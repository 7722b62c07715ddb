#pragma once
// The result of a query text with a list of values (command 20).
#include "base/query_records.h"
#include "libsvrlink/query/query_session.h"

class CIDirCustomQuery : public CIDirQuery {
public:
    static constexpr size_t kMaxQueryChars = sizeof(_tagCustomQuery::szQuery) - 1;

    ~CIDirCustomQuery() override { StopQuery(); }

    // values: n i32. 1 when a worker's thread is held, the list is unusable,
    // or the text is null or longer than 1023 characters (the values are
    // kept then), else 0 with the worker started.
    int StartCustomQuery(const int32_t* values, int n, int32_t kind, const char* text, const char* code);

    int SendRequest(int& error, int& tryAgain) override;
    int OnRecord(const uint8_t* words, const uint8_t* data, uint16_t headLength) override;

private:
    _tagCustomQuery m_body{};
    std::vector<uint8_t> m_values;
};
