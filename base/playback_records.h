#pragma once
// The position record a recording carries beside its video (28 bytes), as
// the record playback window hands it to the playback track. Integers and
// doubles little-endian, packed without gaps.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct _tagPlaybackGps {
    int32_t nValid;      // non-zero: the record holds a position
    int32_t nSpeedUnit;  // kPlaybackSpeedMph, kPlaybackSpeedKnots, anything else km/h
    uint16_t usDirection;
    uint16_t usSpeed;    // hundredths of the unit
    double dLongitude;   // degrees
    double dLatitude;
};

#pragma pack(pop)

static_assert(sizeof(_tagPlaybackGps) == 28);
static_assert(offsetof(_tagPlaybackGps, nSpeedUnit) == 4);
static_assert(offsetof(_tagPlaybackGps, usDirection) == 8);
static_assert(offsetof(_tagPlaybackGps, usSpeed) == 10);
static_assert(offsetof(_tagPlaybackGps, dLongitude) == 12);
static_assert(offsetof(_tagPlaybackGps, dLatitude) == 20);

constexpr size_t kPlaybackGpsSize = sizeof(_tagPlaybackGps);
constexpr int32_t kPlaybackSpeedMph = 2;
constexpr int32_t kPlaybackSpeedKnots = 3;

// One record from the start of `data`. False (out untouched) for a null
// pointer or fewer than 28 bytes; bytes after the record are ignored.
bool DecodePlaybackGps(const void* data, size_t size, _tagPlaybackGps& out);
