/*
 * Holds what the concrete queries share: the callback pairs, the worker start, the request layout,
 * the opening exchange with the server and helpers for lists and short records. A query fills its
 * own body, calls StartWorker, and its SendRequest joins MakeRequest with SendQueryRequest. After
 * an accepted reply the socket stays open for the records that follow.
 */
#include "libsvrlink/query/query_session.h"

#include "base/net_head.h"
#include "base/query_records.h"
#include "base/sock.h"

#include <algorithm>

void CIDirQuery::SetDataCB(void* user, QueryAnyFn fn)
{
    // Function and user pointer change together under the lock, so a reader never gets a mixed
    // pair. A worker that fetched the old pair earlier may still call it after this returns.
    CAutoLock lock(&m_cbLock);
    m_data = QueryCallback{fn, user};
}

void CIDirQuery::SetCountCB(void* user, QueryAnyFn fn)
{
    CAutoLock lock(&m_cbLock);
    m_count = QueryCallback{fn, user};
}

QueryCallback CIDirQuery::DataCB() const
{
    // Returning a copy lets the callback run without the lock held, so it may itself set a new
    // callback.
    CAutoLock lock(&m_cbLock);
    return m_data;
}

QueryCallback CIDirQuery::CountCB() const
{
    CAutoLock lock(&m_cbLock);
    return m_count;
}

int CIDirQuery::StartWorker()
{
    CAVParse* parse = Parser();
    if (parse == nullptr)
        parse = &AllocParser(kParseBytes);
    parse->Reset();
    // Cleared before the thread starts, so a new run does not see the end of the previous one.
    m_ended = false;
    // StartQuery reports success as nonzero, while the callers of this method expect 0.
    return StartQuery() != 0 ? 0 : 1;
}

std::vector<uint8_t> CIDirQuery::MakeRequest(uint16_t command, const void* body, size_t bodySize,
                                             const std::vector<uint8_t>& list)
{
    std::vector<uint8_t> request(kNetHeadSize + bodySize + list.size(), 0);
    _tagNetHead head{};
    // The size in the head covers head, body and list together.
    NetHeadInit(head, kNetTypeQuery, command, static_cast<uint32_t>(request.size()), GetSession().c_str(), 0);
    std::memcpy(request.data(), &head, sizeof(head));
    std::memcpy(request.data() + kNetHeadSize, body, bodySize);
    if (!list.empty())
        std::memcpy(request.data() + kNetHeadSize + bodySize, list.data(), list.size());
    return request;
}

int CIDirQuery::SendQueryRequest(const std::vector<uint8_t>& request, uint16_t replyCommand, int& error,
                                 int& tryAgain)
{
    // These values stand for every failure before a matching reply: no connection, a short send, a
    // missing head or a foreign command all leave the retry allowed.
    error = kSessionCodeNoServer;
    tryAgain = 1;
    Socket().Close();
    SOCKET s = INVALID_SOCKET;
    if (SockConnectHost(s, GetServerHost().c_str(), GetServerPort(), kTimeoutMs) != 0)
        return 0;
    Socket().Attach(s); // from here a stop can break it
    const int size = static_cast<int>(request.size());
    _tagNetHead reply{};
    if (SockSendAll(s, request.data(), size, kTimeoutMs) != size ||
        !SessionRecvExact(s, &reply, sizeof(reply), kRecvTimeoutMs) ||
        !NetHeadMatch(reply, kNetTypeQuery, replyCommand)) {
        Socket().Close();
        return 0;
    }
    // A matching head means the server has answered, so a refusal is final and its result code
    // replaces the default error.
    tryAgain = 0;
    if (reply.ucResult != 0) {
        error = reply.ucResult;
        Socket().Close();
        return 0;
    }
    return 1;
}

std::vector<uint8_t> QueryCopyIds(const char* ids, int count)
{
    std::vector<uint8_t> out;
    if (ids == nullptr || count <= 0)
        return out;
    out.assign(static_cast<size_t>(count) * kQueryDevIdBytes, 0);
    for (int i = 0; i < count; ++i) {
        const char* id = ids + static_cast<size_t>(i) * kQueryDevIdBytes;
        // At most 31 characters are copied, so each slot keeps a terminating zero. Bytes behind an
        // early terminator are dropped: a slot holding "A1", a zero and leftovers becomes "A1" and
        // 30 zeros.
        size_t length = 0;
        while (length < kQueryDevIdBytes - 1 && id[length] != '\0')
            ++length;
        std::memcpy(out.data() + static_cast<size_t>(i) * kQueryDevIdBytes, id, length);
    }
    return out;
}

bool QueryListValid(const void* list, int count)
{
    if (count < 0 || count > CIDirQuery::kMaxListEntries)
        return false;
    return count == 0 || list != nullptr;
}

const uint8_t* QueryPadBody(const uint8_t* data, size_t length, size_t size, std::vector<uint8_t>& padded)
{
    // A record that is long enough is passed on uncopied, including any extra bytes. Otherwise the
    // result points into padded, which must outlive its use: 8 bytes for a size of 12 gain 4
    // zeros.
    if (length >= size)
        return data;
    padded.assign(size, 0);
    std::memcpy(padded.data(), data, length);
    return padded.data();
}

int QueryFirstValue(const uint8_t* data, size_t length)
{
    uint32_t value = 0;
    // Copying avoids an unaligned read and accepts short data: no bytes give 0, and on a
    // little-endian machine the two bytes 5 and 1 give 261.
    std::memcpy(&value, data, std::min(length, sizeof(value)));
    return static_cast<int>(value);
}
