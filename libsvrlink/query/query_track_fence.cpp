/*
 * Asks the directory server for positions of several vehicles inside map areas. The start call
 * copies the caller's list and fields into members and starts the worker; SendRequest builds the
 * request from those copies, and OnRecord hands each record body to the data callback. The members
 * are left alone while a worker is held.
 */
#include "libsvrlink/query/query_track_fence.h"

#include "base/fence_records.h"
#include "libsvrlink/login/login_state.h"

uint16_t CIVehiTrackInFence::Command()
{
    return LoginServerKind() == kQueryServerKind808 ? kQueryCmdTrackInFence808 : kQueryCmdTrackInFence;
}

int CIVehiTrackInFence::StartVehiTrackInFence(const int32_t* list, int n, const SYSTEMTIME* begin,
                                              const SYSTEMTIME* end, int32_t area1, int32_t area2,
                                              const char* text1, const char* text2, int32_t area3)
{
    // QueryListValid accepts a null list with count 0, so the null and count tests here are what
    // refuse an empty query.
    if (WorkerHeld() || list == nullptr || n <= 0 || !QueryListValid(list, n))
        return 1;
    const auto* bytes = reinterpret_cast<const uint8_t*>(list);
    m_list.assign(bytes, bytes + static_cast<size_t>(n) * sizeof(int32_t));
    m_block = _tagVehiTrackInFenceQuery{};
    m_block.nCount = n;
    m_block.stBegin = QueryTime(begin);
    m_block.stEnd = QueryTime(end);
    m_block.nArea1 = area1;
    m_block.nArea2 = area2;
    m_block.nArea3 = area3;
    QueryCopyText(m_block.szText1, text1);
    QueryCopyText(m_block.szText2, text2);
    return StartWorker();
}

int CIVehiTrackInFence::SendRequest(int& error, int& tryAgain)
{
    // Read once, so the reply command checked is the request's plus one even if the login state
    // changes in between.
    const uint16_t command = Command();
    return SendQueryRequest(MakeRequest(command, &m_block, sizeof(m_block), m_list), command + 1, error, tryAgain);
}

int CIVehiTrackInFence::OnRecord(const uint8_t*, const uint8_t* data, uint16_t headLength)
{
    const QueryCallback cb = DataCB();
    if (cb.fn == nullptr)
        return 0;
    // Callers read a whole 60-byte passage: a shorter frame is zero-padded.
    const size_t length = headLength > kStreamRecordHeadSize ? headLength - kStreamRecordHeadSize : 0;
    std::vector<uint8_t> padded;
    QueryCall<QueryRecordFn>(cb, static_cast<const void*>(QueryPadBody(data, length, kGpsTrackInFenceSize, padded)));
    return 0;
}
