/*
 * Queries the stored track of one vehicle. The start call fills the request body and starts the
 * worker, SendRequest sends it with an empty list, and OnRecord sends positions, the total count
 * and per-device counts to three separate callbacks. The per-device callback has its own lock
 * here; the other two come from the base class.
 */
#include "libsvrlink/query/query_vehi_track.h"

#include "base/debug_print.h"
#include "libsvrlink/login/login_state.h"
#include "platform/debug_output.h"

#include <algorithm>
#include <vector>

void CIVehiTrack::SetDevCountCB(void* user, QueryAnyFn fn)
{
    // fn and user are stored and read as one pair under the lock, so a record cannot reach a new
    // function with the old user value.
    CAutoLock lock(&m_devCountLock);
    m_devCount = QueryCallback{fn, user};
}

QueryCallback CIVehiTrack::DevCountCB() const
{
    CAutoLock lock(&m_devCountLock);
    return m_devCount;
}

uint16_t CIVehiTrack::Command()
{
    return LoginServerKind() == kQueryServerKind808 ? kQueryCmdTrack808 : kQueryCmdTrack;
}

int CIVehiTrack::StartVehiTrack(const char* devIdno, const SYSTEMTIME* begin, const SYSTEMTIME* end, int32_t value1,
                                int32_t value2, int32_t value3)
{
    if (WorkerHeld())
        return 1;
    QueryCopyText(m_body.szDevIDNO, devIdno);
    m_body.stBegin = QueryTime(begin);
    m_body.stEnd = QueryTime(end);
    m_body.nValue1 = value1;
    m_body.nValue2 = value2;
    m_body.nValue3 = value3;
    return StartWorker();
}

int CIVehiTrack::SendRequest(int& error, int& tryAgain)
{
    const uint16_t command = Command();
    return SendQueryRequest(MakeRequest(command, &m_body, sizeof(m_body), {}), command + 1, error, tryAgain);
}

int CIVehiTrack::OnRecord(const uint8_t* words, const uint8_t* data, uint16_t headLength)
{
    const size_t length = headLength - kStreamRecordHeadSize;
    const uint32_t kind = QueryRecordKind(words);
    if (kind == kQueryKindTrack) {
        // A line per position only while detail traces are on: a long track
        // would otherwise write a line for each of its points.
        if (platform::DebugDetailOn()) {
            int32_t mileage = 0;
            // A record too short to hold the field is traced as 0.
            if (length >= kTrackRecordMileageOffset + sizeof(mileage))
                std::memcpy(&mileage, data + kTrackRecordMileageOffset, sizeof(mileage));
            DebugPrint("CIVehiTrack::DoDownPack llicheng:%d", mileage);
        }
        // The caller reads a whole position: a short one is dropped.
        const QueryCallback cb = DataCB();
        if (cb.fn != nullptr && length >= kVehiTrackRecordBytes)
            QueryCall<QueryRecordFn>(cb, static_cast<const void*>(data));
    } else if (kind == kQueryKindTrackCount) {
        const QueryCallback cb = CountCB();
        if (cb.fn != nullptr) {
            // Unlike a position, a short count record is still delivered, zero-filled up to the
            // size the caller reads. padded holds that copy until the call returns.
            std::vector<uint8_t> padded;
            QueryCall<QueryRecordFn>(cb, static_cast<const void*>(QueryPadBody(data, length, kVehiTrackCountBytes, padded)));
        }
    } else if (kind == kQueryKindTrackDevCount) {
        const QueryCallback cb = DevCountCB();
        if (cb.fn != nullptr) {
            // This vector owns the bytes the callback reads, so the pointer it gets is valid only
            // during the call.
            const std::vector<uint8_t> whole = WholeDevCountRecord(data, length);
            QueryCall<QueryRecordFn>(cb, static_cast<const void*>(whole.data()));
        }
    }
    return 0;
}

std::vector<uint8_t> CIVehiTrack::WholeDevCountRecord(const uint8_t* data, size_t length)
{
    // Stays 0 when the record is too short for its count, which leads to a result without entries.
    int32_t announced = 0;
    if (length >= sizeof(announced))
        std::memcpy(&announced, data, sizeof(announced));
    // Whole entries only: with 100 bytes after the head and 48 per entry, 100 / 48 gives 2 and the
    // last 4 bytes are dropped.
    const size_t arrived = length >= kVehiTrackDevCountHeadBytes
                               ? (length - kVehiTrackDevCountHeadBytes) / kVehiTrackDevCountEntryBytes
                               : 0;
    // The smaller count wins: 5 announced with 2 arrived gives 2, so the callback is not told of
    // entries it did not get. The result cannot exceed announced, so the cast back fits.
    const int32_t count =
        announced > 0 ? static_cast<int32_t>(std::min(static_cast<size_t>(announced), arrived)) : 0;
    const size_t bytes = kVehiTrackDevCountHeadBytes + static_cast<size_t>(count) * kVehiTrackDevCountEntryBytes;
    // Zero-filled at first, so any head bytes after the count stay 0.
    std::vector<uint8_t> whole(bytes);
    std::memcpy(whole.data(), &count, sizeof(count));
    if (count > 0)
        std::memcpy(whole.data() + kVehiTrackDevCountHeadBytes, data + kVehiTrackDevCountHeadBytes,
                    bytes - kVehiTrackDevCountHeadBytes);
    return whole;
}
