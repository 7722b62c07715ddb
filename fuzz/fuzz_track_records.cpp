// A track query's records of any bytes and length: each goes through the
// query's record handler as a frame of that length brings it, and what the
// callbacks are handed is decoded and added to a track holder the way the
// track control pane adds it (per-device counts, the device check, a point
// from the pool). Every record body sits in a buffer of exactly its length,
// so a length taken on trust reads past it.
#include "base/net_records.h"
#include "base/query_records.h"
#include "base/track_records.h"
#include "libsvrlink/query/query_vehi_track.h"
#include "tarvenor/track/data/track_play_data.h"
#include "tarvenor/track/file_gps.h"
#include "tarvenor/track/query/track_dev_counts.h"
#include "tarvenor/track/query/track_record_views.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

// The track file is not this target's concern: nothing is saved or loaded
// (the file's own fuzz target reads track files).
int CFileGPS::SaveTrack(int, const std::wstring&, const std::wstring&, const TrackPointList&) { return 0; }
bool CFileGPS::BeginTrack(const std::wstring&, CTrackFileStream&) { return false; }
std::optional<int> CFileGPS::FinishTrack(int, const std::wstring&, const std::wstring&, CTrackFileStream&)
{
    return std::nullopt;
}
int CFileGPS::LoadTrack(const std::wstring&, TrackPointList&, int&, std::string&, CObjPool<_VehicleTrack_S>&, int&, int&,
                        int&)
{
    return 0;
}

namespace {

struct FuzzTrackTarget {
    CTrackPlayData track;
    bool devCounted = false;
    int32_t expected = 0;
};

void FuzzTrackData(const void* record, void* user)
{
    auto* target = static_cast<FuzzTrackTarget*>(user);
    TrackPointRecord point;
    if (!DecodeTrackPointRecord(record, kVehiTrackRecordBytes, point))
        return;
    if (target->devCounted && !target->track.HasDevice(point.szDevIDNO))
        return;
    _VehicleTrack_S* p = target->track.TakePoint();
    if (!p)
        return;
    p->Gps = point.Gps;
    p->GpsRaw = point.Gps;
    std::memcpy(p->szName, point.szName, sizeof(p->szName));
    std::memcpy(p->szDevIDNO, point.szDevIDNO, sizeof(p->szDevIDNO));
    target->track.AddPoint(p);
}

void FuzzTrackCount(const void* record, void* user)
{
    TrackCountRecord count;
    if (DecodeTrackCountRecord(record, kVehiTrackCountBytes, count))
        static_cast<FuzzTrackTarget*>(user)->expected = count.nTotal;
}

void FuzzTrackDevCount(const void* record, void* user)
{
    auto* target = static_cast<FuzzTrackTarget*>(user);
    int32_t n = 0;
    std::memcpy(&n, record, sizeof(n));
    const size_t length = kVehiTrackDevCountHeadBytes + (n > 0 ? static_cast<size_t>(n) : 0) * kVehiTrackDevCountEntryBytes;
    std::vector<TrackDevCountEntry> entries;
    if (!DecodeTrackDevCountRecord(record, length, entries))
        return;
    const TrackDevCountResult result = ApplyTrackDevCounts(entries, target->expected);
    target->track.ClearQueryDevices();
    for (const TrackQueryDevice& d : result.devices)
        target->track.AddQueryDevice(d.devIdno, d.points);
    if (result.setMainDevice)
        target->track.SetMainDevice(result.mainDevice);
    target->expected = result.expectedTotal;
    target->devCounted = true;
}

} // namespace

// Input: records of [kind selector][u16 body length][body], to the end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const uint32_t kinds[4] = {kQueryKindTrack, kQueryKindTrackCount, kQueryKindTrackDevCount, 5};
    FuzzTrackTarget target;
    CIVehiTrack query;
    query.SetDataCB(&target, reinterpret_cast<QueryAnyFn>(&FuzzTrackData));
    query.SetCountCB(&target, reinterpret_cast<QueryAnyFn>(&FuzzTrackCount));
    query.SetDevCountCB(&target, reinterpret_cast<QueryAnyFn>(&FuzzTrackDevCount));
    size_t at = 0;
    while (size - at >= 3) {
        const uint32_t kind = kinds[data[at] & 3];
        uint16_t length = 0;
        std::memcpy(&length, data + at + 1, sizeof(length));
        at += 3;
        const size_t body = std::min<size_t>({length, size - at, 0xFFFFu - kStreamRecordHeadSize});
        std::vector<uint8_t> frame(kStreamRecordHeadSize + body);
        std::memcpy(frame.data() + kStreamFrameHeadSize + sizeof(uint32_t), &kind, sizeof(kind));
        if (body > 0)
            std::memcpy(frame.data() + kStreamRecordHeadSize, data + at, body);
        at += body;
        query.OnRecord(frame.data() + kStreamFrameHeadSize, frame.data() + kStreamRecordHeadSize,
                       static_cast<uint16_t>(frame.size()));
    }
    return 0;
}
