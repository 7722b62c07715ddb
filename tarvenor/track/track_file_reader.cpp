/*
 * Turns the bytes of a stored track into a vehicle id, a name and a list of points allocated from
 * a pool. ReadTrackFile drives the work: it reads and recognises the head, then pulls whole
 * records until one comes up short. Current points are appended as stored, while old ones pass
 * through AppendOldTrackPoint, which depends on the points already in the list. The list and the
 * load state belong to the caller and carry over between calls, so several files can extend one
 * track.
 */
#include "tarvenor/track/track_file_reader.h"

#include "tarvenor/fleet/geo/track_geo.h"

#include <algorithm>
#include <cstring>

namespace {

// Copying the bytes avoids any demand on their alignment; it suits only record types that may be
// copied bytewise.
template <class Record>
std::optional<Record> DecodeTrackRecord(const void* bytes, size_t size)
{
    if (!bytes || size < sizeof(Record))
        return std::nullopt;
    Record record;
    std::memcpy(&record, bytes, sizeof(Record));
    return record;
}

// Reads exactly sizeof(Record) bytes; nothing on a short read.
template <class Record>
std::optional<Record> ReadTrackRecord(ITrackByteSource& source)
{
    unsigned char buffer[sizeof(Record)];
    size_t got = 0;
    // A read may deliver less than asked, so the loop goes on until the record is full or a read
    // returns 0. A partial last record then fails the size check in DecodeTrackRecord, which ends
    // the caller's loop.
    while (got < sizeof(buffer)) {
        const size_t n = source.Read(buffer + got, sizeof(buffer) - got);
        if (n == 0)
            break;
        got += n;
    }
    return DecodeTrackRecord<Record>(buffer, got);
}

// A 12-character magic needs a field of at least 13 bytes; the size check keeps both the
// comparison and the terminator test inside the field.
bool HeadBeginsWith(const char* field, size_t fieldSize, std::string_view magic)
{
    // The magic counts with its terminating NUL.
    if (magic.size() + 1 > fieldSize)
        return false;
    return std::memcmp(field, magic.data(), magic.size()) == 0 && field[magic.size()] == '\0';
}

} // namespace

// The view is moved past the bytes handed out and does not own them, so the memory behind it must
// outlive the source. At the end it returns 0.
size_t CMemoryTrackSource::Read(void* buffer, size_t size)
{
    const size_t n = std::min(size, m_bytes.size());
    if (n) {
        std::memcpy(buffer, m_bytes.data(), n);
        m_bytes.remove_prefix(n);
    }
    return n;
}

std::optional<_tagTrackFileHead> DecodeTrackFileHead(const void* bytes, size_t size)
{
    return DecodeTrackRecord<_tagTrackFileHead>(bytes, size);
}

std::optional<_VehicleTrack_S> DecodeTrackPoint(const void* bytes, size_t size)
{
    return DecodeTrackRecord<_VehicleTrack_S>(bytes, size);
}

std::optional<_tagTrackPointOld> DecodeOldTrackPoint(const void* bytes, size_t size)
{
    return DecodeTrackRecord<_tagTrackPointOld>(bytes, size);
}

TrackFileForm RecogniseTrackHead(const _tagTrackFileHead& head, std::string_view oldMagic)
{
    if (HeadBeginsWith(head.szMagic, sizeof(head.szMagic), std::string_view(kTrackFileMagic)))
        return TrackFileForm::Current;
    // An empty magic must be excluded, because it would match any head that begins with a NUL.
    if (!oldMagic.empty() && HeadBeginsWith(head.szMagic, sizeof(head.szMagic), oldMagic))
        return TrackFileForm::Old;
    return TrackFileForm::Unknown;
}

// The length is bounded by the field, since a name that fills it has no terminator.
std::string TrackHeadName(const _tagTrackFileHead& head)
{
    return std::string(head.szVehiName, strnlen(head.szVehiName, sizeof(head.szVehiName)));
}

TrackFileForm ReadTrackHead(ITrackByteSource& source, _tagTrackFileHead& head, std::string_view oldMagic)
{
    const auto read = ReadTrackRecord<_tagTrackFileHead>(source);
    if (!read)
        return TrackFileForm::Unknown;
    head = *read;
    return RecogniseTrackHead(head, oldMagic);
}

void AppendOldTrackPoint(const _tagTrackPointOld& old, TrackPointList& list, CObjPool<_VehicleTrack_S>& pool,
                         TrackLoadState& state)
{
    // The slot is reset before use, as only the position block and the name are filled from the
    // old record. The name copy writes no terminator and relies on the zeros left by this reset.
    _VehicleTrack_S* point = pool.Alloc();
    *point = _VehicleTrack_S{};
    point->Gps = old.Gps;
    const size_t nameLength = strnlen(old.szName, sizeof(point->szName) - 1);
    std::memcpy(point->szName, old.szName, nameLength);

    // The drift and mileage steps look at the list before this point joins it, so the append comes
    // last. The list's size is therefore the index the point will get: with 5 points present, it
    // is 5. A point that fails the drift check is still appended, but leaves both indexes alone.
    if (CheckPointDrift(list, *point)) {
        const int index = static_cast<int>(list.size());
        state.lastPlausible = index;
        if (state.firstPlausible < 0)
            state.firstPlausible = index;
    }
    CalcPointMileage(list, *point, state.distanceMileage);
    AddTrackPoint(list, point);
}

int ReadTrackFile(ITrackByteSource& source, TrackPointList& list, int& vehicleId, std::string& name,
                  CObjPool<_VehicleTrack_S>& pool, TrackLoadState& state, std::string_view oldMagic)
{
    // The head goes into a local first, so the caller's id and name stay untouched when it is not
    // recognised.
    _tagTrackFileHead head{};
    const TrackFileForm form = ReadTrackHead(source, head, oldMagic);
    if (form == TrackFileForm::Unknown)
        return 0;
    vehicleId = head.nVehiID;
    name = TrackHeadName(head);

    if (form == TrackFileForm::Current) {
        // These points skip the drift and mileage steps, and the load state does not change.
        while (const auto point = ReadTrackRecord<_VehicleTrack_S>(source)) {
            _VehicleTrack_S* pooled = pool.Alloc();
            *pooled = *point;
            AddTrackPoint(list, pooled);
        }
    } else {
        while (const auto old = ReadTrackRecord<_tagTrackPointOld>(source))
            AppendOldTrackPoint(*old, list, pool, state);
    }
    return 1;
}
