// Bounds-checked decoding of the track query's records.
#include "tarvenor/track/query/track_record_views.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies a text field of 32 bytes, cut to 31 characters and terminated.
void CopyTrackText(char (&to)[32], const char (&from)[32])
{
    // The search covers only the first 31 bytes, so a field with no terminator is cut there. Since
    // the target is zeroed first, its last byte remains a terminator.
    const void* end = std::memchr(from, '\0', sizeof(from) - 1);
    const size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - from) : sizeof(from) - 1;
    std::memset(to, 0, sizeof(to));
    std::memcpy(to, from, length);
}

} // namespace

bool DecodeTrackPointRecord(const void* data, size_t length, TrackPointRecord& out)
{
    // The caller's bytes are copied into a local record instead of being cast, so they need no
    // particular alignment.
    if (!data || length < kVehiTrackRecordBytes)
        return false;
    _tagVehiTrackRecord record;
    std::memcpy(&record, data, sizeof(record));
    CopyTrackText(out.szName, record.szName);
    CopyTrackText(out.szDevIDNO, record.szDevIDNO);
    out.Gps = record.Gps;
    return true;
}

bool DecodeTrackCountRecord(const void* data, size_t length, TrackCountRecord& out)
{
    if (!data || length < sizeof(int32_t))
        return false;
    // Zeroed first because the copy may be partial: a record of 4 bytes fills only the total and
    // leaves the other two words 0.
    _tagVehiTrackCount record{};
    std::memcpy(&record, data, std::min<size_t>(length, sizeof(record)));
    out.nTotal = record.nTotal;
    out.nValue2 = record.nValue2;
    out.nValue3 = record.nValue3;
    return true;
}

bool DecodeTrackDevCountRecord(const void* data, size_t length, std::vector<TrackDevCountEntry>& out)
{
    // Cleared before the checks, so a failed decode leaves no entries of an earlier record behind.
    out.clear();
    if (!data || length < kVehiTrackDevCountHeadBytes)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    int32_t announced = 0;
    std::memcpy(&announced, bytes, sizeof(announced));
    // The division drops an entry that arrived in part: 100 bytes after the head hold two whole
    // 48-byte entries, so an announced 5 is cut to 2.
    const size_t arrived = (length - kVehiTrackDevCountHeadBytes) / kVehiTrackDevCountEntryBytes;
    // The sign is tested before the cast, as a negative count would turn into a huge unsigned one.
    const size_t count = announced > 0 ? std::min(static_cast<size_t>(announced), arrived) : 0;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        _tagVehiTrackDevCount entry;
        std::memcpy(&entry, bytes + kVehiTrackDevCountHeadBytes + i * kVehiTrackDevCountEntryBytes, sizeof(entry));
        TrackDevCountEntry& view = out.emplace_back();
        CopyTrackText(view.szDevIDNO, entry.szDevIDNO);
        view.nFlag = entry.nFlag;
        view.nCount = entry.nCount;
    }
    return true;
}
