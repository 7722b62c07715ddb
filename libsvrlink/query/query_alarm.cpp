/*
 * Asks for the alarms of listed devices and alarm types, and turns the answer into callbacks.
 * StartAlarmQuery fills the body and the packed lists before the worker starts; SendRequest then
 * derives both the request and the reply command from the saved mode. OnRecord sorts what comes
 * back into alarms and counts by the record kind.
 */
#include "libsvrlink/query/query_alarm.h"

CIDirAlarmQuery::CIDirAlarmQuery(int32_t page1, int32_t page2)
{
    m_body.nPage1 = page1;
    m_body.nPage2 = page2;
}

uint16_t CIDirAlarmQuery::Command(Mode mode)
{
    switch (mode) {
    case kEx:
        return kQueryCmdAlarmEx;
    case kMore:
        return kQueryCmdAlarmMore;
    default:
        return kQueryCmdAlarm;
    }
}

uint32_t CIDirAlarmQuery::EntryWidth(Mode mode)
{
    switch (mode) {
    case kEx:
        return kAlarmTypeEntryEx;
    case kMore:
        return kAlarmTypeEntryMore;
    default:
        return kAlarmTypeEntryPlain;
    }
}

int CIDirAlarmQuery::StartAlarmQuery(Mode mode, const char* ids, int d, const void* types, int t,
                                     const SYSTEMTIME* begin, const SYSTEMTIME* end)
{
    // SendRequest reads the fields written below, so a held worker or an unusable list is refused
    // before the first of them changes.
    if (WorkerHeld() || !QueryListValid(ids, d) || !QueryListValid(types, t))
        return 1;
    m_mode = mode;
    // The types come first and their width depends on the mode, so the ids have no fixed offset:
    // in mode kMore, 2 types and 3 devices take 2 * 28 = 56 and 3 * 32 = 96 bytes, and the ids
    // begin at byte 56.
    const size_t typeBytes = static_cast<size_t>(t) * EntryWidth(mode);
    const size_t idBytes = static_cast<size_t>(d) * kQueryDevIdBytes;
    m_lists.assign(typeBytes + idBytes, 0);
    // A list with count 0 may be a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (typeBytes > 0)
        std::memcpy(m_lists.data(), types, typeBytes);
    if (idBytes > 0)
        std::memcpy(m_lists.data() + typeBytes, ids, idBytes);
    m_body.nDevCount = d;
    m_body.nTypeCount = t;
    m_body.stBegin = QueryTime(begin);
    m_body.stEnd = QueryTime(end);
    return StartWorker();
}

int CIDirAlarmQuery::SendRequest(int& error, int& tryAgain)
{
    const uint16_t command = Command(m_mode);
    // The answer's command is one above the request's, so the modes expect 4, 31 and 33.
    return SendQueryRequest(MakeRequest(command, &m_body, sizeof(m_body), m_lists), command + 1, error, tryAgain);
}

int CIDirAlarmQuery::OnRecord(const uint8_t* words, const uint8_t* data, uint16_t headLength)
{
    // headLength counts the record head too and must be at least its size, as a smaller value
    // would become a huge unsigned length.
    const size_t length = headLength - kStreamRecordHeadSize;
    const uint32_t kind = QueryRecordKind(words);
    if (kind == kQueryKindAlarm) {
        const QueryCallback cb = DataCB();
        if (cb.fn != nullptr && cb.user != nullptr) {
            // The caller reads a whole alarm record; longer records keep it first.
            std::vector<uint8_t> padded;
            const uint8_t* body = QueryPadBody(data, length, kAlarmRecordBytes, padded);
            // A padded copy dies at the end of this block, so the callback has to copy what it
            // wants to keep.
            QueryCall<AlarmRecordFn>(cb, reinterpret_cast<const _tagGPSVehicleAlarm*>(body));
        }
    } else if (kind == kQueryKindAlarmCount) {
        const QueryCallback cb = CountCB();
        if (cb.fn != nullptr && cb.user != nullptr) {
            std::vector<uint8_t> padded; // the caller reads three i32
            QueryCall<QueryRecordFn>(cb, static_cast<const void*>(QueryPadBody(data, length, kAlarmQueryCountBytes, padded)));
        }
    }
    return 0;
}
