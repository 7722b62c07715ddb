/*
 * Asks for the download tasks of listed devices, narrowed by a selector, a text and a time range.
 * The ids are copied into clean fixed-width slots and sent behind the body, whose count tells how
 * many follow. OnRecord hands over task records padded to full size, and the total as a plain
 * number.
 */
#include "libsvrlink/query/query_dload_task.h"

CDirDloadTaskQuery::CDirDloadTaskQuery(int32_t page1, int32_t page2)
{
    m_body.nPage1 = page1;
    m_body.nPage2 = page2;
}

int CDirDloadTaskQuery::StartDloadTaskQuery(const char* ids, int n, int32_t selector, const char* text,
                                            const SYSTEMTIME* begin, const SYSTEMTIME* end)
{
    // A count of 0 passes even with null ids; the request then carries no list.
    if (WorkerHeld() || !QueryListValid(ids, n))
        return 1;
    m_ids = QueryCopyIds(ids, n);
    m_body.nDevCount = n;
    m_body.nSelector = selector;
    QueryCopyText(m_body.szText, text);
    m_body.stBegin = QueryTime(begin);
    m_body.stEnd = QueryTime(end);
    return StartWorker();
}

int CDirDloadTaskQuery::SendRequest(int& error, int& tryAgain)
{
    return SendQueryRequest(MakeRequest(kQueryCmdDloadTask, &m_body, sizeof(m_body), m_ids), kQueryCmdDloadTask + 1,
                            error, tryAgain);
}

int CDirDloadTaskQuery::OnRecord(const uint8_t* words, const uint8_t* data, uint16_t headLength)
{
    const size_t length = headLength - kStreamRecordHeadSize;
    const uint32_t kind = QueryRecordKind(words);
    if (kind == kQueryKindDloadTask) {
        const QueryCallback cb = DataCB();
        if (cb.fn != nullptr && cb.user != nullptr) {
            std::vector<uint8_t> padded; // the caller reads a whole task record
            // A shorter record is filled up with zeros, so fields it lacks read as 0 instead of
            // memory behind the record.
            QueryCall<QueryRecordFn>(cb, static_cast<const void*>(QueryPadBody(data, length, kDloadTaskRecordBytes, padded)));
        }
    } else if (kind == kQueryKindDloadTaskCount) {
        const QueryCallback cb = CountCB();
        // The total goes to the callback by value, so nothing has to outlive the call.
        if (cb.fn != nullptr && cb.user != nullptr)
            QueryCall<QueryValueFn>(cb, QueryFirstValue(data, length));
    }
    return 0;
}
