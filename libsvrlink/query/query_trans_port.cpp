/*
 * Queries stored transparent-port data by device ids and time range. The constructor fixes the two
 * page values, the start call copies the rest and starts the worker, and the answers come back
 * through OnRecord.
 */
#include "libsvrlink/query/query_trans_port.h"

CTransPortDataQuery::CTransPortDataQuery(int32_t page1, int32_t page2)
{
    m_body.nPage1 = page1;
    m_body.nPage2 = page2;
}

int CTransPortDataQuery::StartTransPort(const char* ids, int n, int32_t selector, const SYSTEMTIME* begin,
                                        const SYSTEMTIME* end)
{
    // The members below feed the request the worker sends, so they are not changed while a worker
    // is held.
    if (WorkerHeld() || !QueryListValid(ids, n))
        return 1;
    m_ids = QueryCopyIds(ids, n);
    m_body.nDevCount = n;
    m_body.nSelector = selector;
    m_body.stBegin = QueryTime(begin);
    m_body.stEnd = QueryTime(end);
    return StartWorker();
}

int CTransPortDataQuery::SendRequest(int& error, int& tryAgain)
{
    return SendQueryRequest(MakeRequest(kQueryCmdTransPort, &m_body, sizeof(m_body), m_ids),
                            kQueryCmdTransPort + 1, error, tryAgain);
}

int CTransPortDataQuery::OnRecord(const uint8_t* words, const uint8_t* data, uint16_t)
{
    const uint32_t kind = QueryRecordKind(words);
    // A kind that is neither data nor count gets an empty callback and is skipped.
    const QueryCallback cb = kind == kQueryKindTransPort        ? DataCB()
                             : kind == kQueryKindTransPortCount ? CountCB()
                                                                : QueryCallback{};
    if (cb.fn != nullptr)
        QueryCall<QueryRecordFn>(cb, static_cast<const void*>(data));
    return 0;
}
