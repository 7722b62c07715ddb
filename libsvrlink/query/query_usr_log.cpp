/*
 * Queries user log entries for a list of values and a time range. The start call copies its
 * arguments into members before the worker starts, SendRequest sends them as body plus list, and
 * OnRecord sorts the answers by kind.
 */
#include "libsvrlink/query/query_usr_log.h"

CIDirUsrLog::CIDirUsrLog(int32_t page1, int32_t page2)
{
    m_body.nPage1 = page1;
    m_body.nPage2 = page2;
}

int CIDirUsrLog::StartUsrLogQuery(const int32_t* values, int n, const SYSTEMTIME* begin, const SYSTEMTIME* end)
{
    // Count 0 with a null list passes and gives a request without list bytes.
    if (WorkerHeld() || !QueryListValid(values, n))
        return 1;
    const auto* bytes = reinterpret_cast<const uint8_t*>(values);
    m_values.assign(bytes, bytes + static_cast<size_t>(n) * sizeof(int32_t));
    m_body.nCount = n;
    m_body.stBegin = QueryTime(begin);
    m_body.stEnd = QueryTime(end);
    return StartWorker();
}

int CIDirUsrLog::SendRequest(int& error, int& tryAgain)
{
    return SendQueryRequest(MakeRequest(kQueryCmdUsrLog, &m_body, sizeof(m_body), m_values), kQueryCmdUsrLog + 1,
                            error, tryAgain);
}

int CIDirUsrLog::OnRecord(const uint8_t* words, const uint8_t* data, uint16_t)
{
    const uint32_t kind = QueryRecordKind(words);
    const QueryCallback cb = kind == kQueryKindUsrLog ? DataCB() : kind == kQueryKindUsrLogCount ? CountCB()
                                                                                                : QueryCallback{};
    // Records are delivered only to a callback registered with a non-null user value.
    if (cb.fn != nullptr && cb.user != nullptr)
        QueryCall<QueryRecordFn>(cb, static_cast<const void*>(data));
    return 0;
}
