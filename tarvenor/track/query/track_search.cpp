// The track query over the server link library.
#include "tarvenor/track/query/track_search.h"

#include "base/text_helpers.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libsvrlink/svrlink_query.h"

#include <cstring>
#include <vector>

namespace {

bool TrackServerIsV7() { return CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7(); }

} // namespace

// The callbacks hold a plain pointer to this object, so the query has to end before the members
// go.
CTrackSearch::~CTrackSearch() { Close(); }

// The owner is atomic because OnMessage loads it on the query thread. The sink is a plain pointer,
// which is why it must be in place before Start.
void CTrackSearch::SetUser(ITrackQuerySink* sink, wnd::TargetId owner)
{
    m_sink = sink;
    m_owner.store(owner);
}

// Only stores the values; they reach the library at the next Start.
void CTrackSearch::SetParams(const std::wstring& key, const SYSTEMTIME& begin, const SYSTEMTIME& end, int distance,
                             int parkingSeconds, int firstParam)
{
    m_key = key;
    m_begin = begin;
    m_end = end;
    m_distance = distance;
    m_parkingSeconds = parkingSeconds;
    m_firstParam = firstParam;
}

std::string CTrackSearch::KeyBytes(const std::wstring& key, bool generation7)
{
    // 260 bytes: at most 259 and the terminator.
    char buffer[260] = {};
    if (generation7)
        WideToUtf8Cut(key.c_str(), buffer, sizeof(buffer));
    else
        WideToAnsi(key.c_str(), buffer, sizeof(buffer));
    return buffer;
}

// Returns 1 even when the library query cannot be opened; in that case m_running stays false, so
// IsRunning tells the two apart.
int CTrackSearch::Start()
{
    const bool v7 = TrackServerIsV7();
    // Stop keeps the handle, so a later Start reuses it with the callbacks already set. They are
    // registered before the query starts so that no early record is missed.
    if (!m_handle) {
        SVRLINK_QUERYHANDLE handle = nullptr;
        if (SVRLINK_VTOpenVehiTrack(&handle) != 0 || !handle)
            return 1;
        m_handle = handle;
        SVRLINK_VTSetVTrackMsgCB(m_handle, this, &CTrackSearch::OnMessage);
        SVRLINK_VTSetVTrackDataCB(m_handle, this, &CTrackSearch::OnData);
        SVRLINK_VTSetVTrackCountCB(m_handle, this, &CTrackSearch::OnCount);
        if (v7)
            SVRLINK_VTSetVTrackDevCountCB(m_handle, this, &CTrackSearch::OnDevCount);
    }
    // Set before the library call, since callbacks may arrive on the other thread before that call
    // returns. No callback clears it: after a finished or failed message it stays set until Stop
    // or Close.
    m_running = true;
    const std::string key = KeyBytes(m_key, v7);
    SVRLINK_VTStartVehiTrack(m_handle, key.c_str(), &m_begin, &m_end, m_firstParam, m_distance, m_parkingSeconds);
    return 1;
}

int CTrackSearch::Stop()
{
    if (m_handle) {
        SVRLINK_VTStopVehiTrack(m_handle);
        m_running = false;
    }
    return 1;
}

// Clearing the handle makes a second call, such as the destructor's, do nothing, and makes the
// next Start open a new query and register its callbacks again.
void CTrackSearch::Close()
{
    if (!m_handle)
        return;
    SVRLINK_VTCloseVehiTrack(m_handle);
    m_handle = nullptr;
    m_running = false;
}

// Runs on the query thread, so the message is posted and not handled here. The user pointer is the
// object that Start registered.
void CTrackSearch::OnMessage(int kind, int code, void* user)
{
    auto* search = static_cast<CTrackSearch*>(user);
    if (search)
        wnd::Post(search->m_owner.load(), UM_TRACK_QUERY_MSG, static_cast<WPARAM>(kind), code);
}

void CTrackSearch::OnData(const void* record, void* user)
{
    auto* search = static_cast<CTrackSearch*>(user);
    TrackPointRecord point;
    // The library hands whole records only.
    if (search && search->m_sink && DecodeTrackPointRecord(record, kVehiTrackRecordBytes, point))
        search->m_sink->OnTrackData(point);
}

void CTrackSearch::OnCount(const void* record, void* user)
{
    auto* search = static_cast<CTrackSearch*>(user);
    TrackCountRecord count;
    if (search && search->m_sink && DecodeTrackCountRecord(record, kVehiTrackCountBytes, count))
        search->m_sink->OnTrackCount(count);
}

// The callback brings no byte length, so one is rebuilt from the entry count: 3 entries give the
// head plus 144 bytes. A zero or negative count gives the head alone, and the sink then receives
// an empty list.
void CTrackSearch::OnDevCount(const void* record, void* user)
{
    auto* search = static_cast<CTrackSearch*>(user);
    if (!search || !search->m_sink || !record)
        return;
    // The library hands the entry count cut to the entries that arrived.
    int32_t announced = 0;
    std::memcpy(&announced, record, sizeof(announced));
    const size_t length =
        kVehiTrackDevCountHeadBytes + (announced > 0 ? static_cast<size_t>(announced) : 0) * kVehiTrackDevCountEntryBytes;
    std::vector<TrackDevCountEntry> entries;
    if (DecodeTrackDevCountRecord(record, length, entries))
        search->m_sink->OnTrackDevCount(entries);
}
