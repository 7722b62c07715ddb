#pragma once
// Reading a local track file: the 60-byte head, then whole 232-byte points to
// the end (a truncated last point is ignored). Points are taken from the
// caller's pool and restored exactly as stored.
//
// The older form (752-byte points) is read only when the caller names its
// magic; its points are converted, run through the drift and mileage steps
// and counted into the first and last plausible indexes. The program knows no
// older magic, so it treats such files as unrecognised.
#include "base/obj_pool.h"
#include "base/track_records.h"
#include "tarvenor/fleet/geo/track_point_list.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Where the bytes come from: a file or, for tests and fuzzing, memory.
class ITrackByteSource {
public:
    virtual ~ITrackByteSource() = default;
    // Up to size bytes into buffer; fewer only at the end or on an error.
    virtual size_t Read(void* buffer, size_t size) = 0;
};

class CMemoryTrackSource : public ITrackByteSource {
public:
    explicit CMemoryTrackSource(std::string_view bytes) : m_bytes(bytes) {}
    size_t Read(void* buffer, size_t size) override;

private:
    std::string_view m_bytes;
};

enum class TrackFileForm { Unknown, Current, Old };

// Bounds-checked decoders: nothing unless the bytes hold the whole record.
std::optional<_tagTrackFileHead> DecodeTrackFileHead(const void* bytes, size_t size);
std::optional<_VehicleTrack_S> DecodeTrackPoint(const void* bytes, size_t size);
std::optional<_tagTrackPointOld> DecodeOldTrackPoint(const void* bytes, size_t size);

// Which form a head begins with. oldMagic is the older form's 12-character
// magic, compared with its terminating NUL; empty: the older form is unknown.
TrackFileForm RecogniseTrackHead(const _tagTrackFileHead& head, std::string_view oldMagic = {});
// The head's vehicle name as stored (system code page), at most 40 bytes.
std::string TrackHeadName(const _tagTrackFileHead& head);

// Reads the head; Unknown when the source ends before 60 bytes or the head is
// foreign.
TrackFileForm ReadTrackHead(ITrackByteSource& source, _tagTrackFileHead& head, std::string_view oldMagic = {});

// What a load carries across files of one track.
struct TrackLoadState {
    int distanceMileage = 0;   // mileage from distances instead of odometers
    int firstPlausible = -1;   // index of the first plausible converted point
    int lastPlausible = -1;
};

// Reads a whole track file from source, appending its points to list. 1 after
// a recognised head (even with no point after it), with vehicleId and name
// set from the head; 0 otherwise, with nothing changed.
int ReadTrackFile(ITrackByteSource& source, TrackPointList& list, int& vehicleId, std::string& name,
                  CObjPool<_VehicleTrack_S>& pool, TrackLoadState& state, std::string_view oldMagic = {});

// Converts one older point into a point taken from pool and appends it:
// block and name copied, drift and mileage steps run, plausible indexes kept.
void AppendOldTrackPoint(const _tagTrackPointOld& old, TrackPointList& list, CObjPool<_VehicleTrack_S>& pool,
                         TrackLoadState& state);
