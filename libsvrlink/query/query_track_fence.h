#pragma once
// Positions of several vehicles inside map areas: command 24 on a server
// of version 2, else command 18. Every record frame goes to the record
// callback, whatever its kind, zero-padded to a 60-byte passage.
#include "base/query_records.h"
#include "libsvrlink/query/query_session.h"

class CIVehiTrackInFence : public CIDirQuery {
public:
    ~CIVehiTrackInFence() override { StopQuery(); }

    // list: n i32 values. 1 when a worker's thread is held, the list is
    // null or n <= 0 (or too long), else 0 with the worker started.
    int StartVehiTrackInFence(const int32_t* list, int n, const SYSTEMTIME* begin, const SYSTEMTIME* end,
                              int32_t area1, int32_t area2, const char* text1, const char* text2, int32_t area3);

    int SendRequest(int& error, int& tryAgain) override;
    int OnRecord(const uint8_t* words, const uint8_t* data, uint16_t headLength) override;

    // The command for the server version learned at login.
    static uint16_t Command();

private:
    _tagVehiTrackInFenceQuery m_block{};
    std::vector<uint8_t> m_list;
};
