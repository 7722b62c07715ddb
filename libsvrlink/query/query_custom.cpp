/*
 * Sends a query text together with a list of 32-bit values and delivers the result records with
 * their length. The values travel behind the fixed body, which holds their count, the kind and
 * both texts. All of it is copied at the start, so the caller's buffers are not needed once
 * StartCustomQuery returns.
 */
#include "libsvrlink/query/query_custom.h"

#include <cstring>

int CIDirCustomQuery::StartCustomQuery(const int32_t* values, int n, int32_t kind, const char* text,
                                       const char* code)
{
    if (WorkerHeld() || !QueryListValid(values, n))
        return 1;
    const auto* bytes = reinterpret_cast<const uint8_t*>(values);
    // The values are kept as raw bytes in the machine's own byte order; 3 values make a 12-byte
    // list.
    m_values.assign(bytes, bytes + static_cast<size_t>(n) * sizeof(int32_t));
    m_body.nCount = n;
    // Looking one character past the limit tells a text of 1023 characters, which fits with its
    // terminator, from a longer one, which is refused rather than cut.
    if (text == nullptr || strnlen(text, kMaxQueryChars + 1) > kMaxQueryChars)
        return 1;
    QueryCopyText(m_body.szCode, code);
    m_body.nKind = kind;
    QueryCopyText(m_body.szQuery, text);
    return StartWorker();
}

int CIDirCustomQuery::SendRequest(int& error, int& tryAgain)
{
    return SendQueryRequest(MakeRequest(kQueryCmdCustom, &m_body, sizeof(m_body), m_values), kQueryCmdCustom + 1,
                            error, tryAgain);
}

int CIDirCustomQuery::OnRecord(const uint8_t* words, const uint8_t* data, uint16_t headLength)
{
    const size_t length = headLength - kStreamRecordHeadSize;
    const uint32_t kind = QueryRecordKind(words);
    if (kind == kQueryKindCustom) {
        const QueryCallback cb = DataCB();
        if (cb.fn != nullptr) {
            // The length handed over counts the 16-byte head too: the copy
            // is that long, so reading it all from the body stays inside.
            std::vector<uint8_t> padded;
            // With headLength 40 the body has 24 bytes, so the callback gets those followed by 16
            // zeros.
            const uint8_t* body = QueryPadBody(data, length, headLength, padded);
            QueryCall<QueryLengthFn>(cb, static_cast<const void*>(body), static_cast<int>(headLength));
        }
    } else if (kind == kQueryKindCustomCount) {
        const QueryCallback cb = CountCB();
        if (cb.fn != nullptr)
            QueryCall<QueryValueFn>(cb, QueryFirstValue(data, length));
    }
    return 0;
}
