/*
 * Requests check-post passages for a selector and a time range, both stored in one fixed body
 * before the worker starts. SendRequest sends that body with no list behind it, and OnRecord
 * passes passages to the data callback and totals to the count callback.
 */
#include "libsvrlink/query/query_check_post.h"

CDirCheckPostQuery::CDirCheckPostQuery(int32_t page1, int32_t page2)
{
    m_body.nPage1 = page1;
    m_body.nPage2 = page2;
}

int CDirCheckPostQuery::StartCheckPostQuery(int32_t selector, const SYSTEMTIME* begin, const SYSTEMTIME* end)
{
    // The body must not change under a worker that may still send it.
    if (WorkerHeld())
        return 1;
    m_body.nSelector = selector;
    m_body.stBegin = QueryTime(begin);
    m_body.stEnd = QueryTime(end);
    return StartWorker();
}

int CDirCheckPostQuery::SendRequest(int& error, int& tryAgain)
{
    return SendQueryRequest(MakeRequest(kQueryCmdCheckPost, &m_body, sizeof(m_body), {}), kQueryCmdCheckPost + 1,
                            error, tryAgain);
}

int CDirCheckPostQuery::OnRecord(const uint8_t* words, const uint8_t* data, uint16_t headLength)
{
    const size_t length = headLength - kStreamRecordHeadSize;
    const uint32_t kind = QueryRecordKind(words);
    if (kind == kQueryKindCheckPost) {
        const QueryCallback cb = DataCB();
        if (cb.fn != nullptr && cb.user != nullptr)
            QueryCall<QueryRecordFn>(cb, static_cast<const void*>(data));
    } else if (kind == kQueryKindCheckPostCount) {
        const QueryCallback cb = CountCB();
        // Totals are delivered with a null user pointer as well, while passages need both the
        // function and the user pointer.
        if (cb.fn != nullptr) {
            std::vector<uint8_t> padded; // the caller reads three i32
            QueryCall<QueryRecordFn>(cb, static_cast<const void*>(QueryPadBody(data, length, kCheckPostCountBytes, padded)));
        }
    }
    return 0;
}
