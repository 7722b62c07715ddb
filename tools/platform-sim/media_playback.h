#pragma once
// The recordings the media server plays back: the test video looped to a
// length, each picture as one Annex-B frame, the test audio interleaved by
// stamp, and the type-16 frames that carry them.
#include "tools/platform-sim/media_source.h"

#include <cstdint>
#include <vector>

namespace sim {

struct PlaybackFrame {
    uint32_t tag = 0;      // key video, other video or audio
    uint64_t stamp = 0;    // microseconds since 1970-01-01
    std::vector<uint8_t> data;
};

// Microseconds of the day (year - 2000, month, day) at begin seconds, UTC.
uint64_t PlaybackBaseStamp(uint8_t year, uint8_t month, uint8_t day, int32_t begin);
// Frames in stamp order, the first a key picture at base; with positionsEveryMs
// above 0 also a position frame that often (PlaybackPositionText).
std::vector<PlaybackFrame> MakePlaybackRecording(const VideoTrack& video, const AudioTrack* audio, uint64_t base,
                                                 int durationMs, int positionsEveryMs = 0);
// The user data of the index-th position frame: flags (bit 0 set), "A", a
// signed value 5, a value 300, latitude 22 deg 32 min + index x 0.0001 deg
// north, longitude 113 deg 56 min east, direction 9000 (90.00 degrees).
std::vector<uint8_t> PlaybackPositionText(uint32_t index);
// The index of the last key picture at or before stamp (0 when none).
size_t PlaybackKeyAtOrBefore(const std::vector<PlaybackFrame>& frames, uint64_t stamp);
// A type-16 frame: the 24-byte head (tag, length word, stamp) and the data.
std::vector<uint8_t> MakePlaybackDataFrame(uint32_t tag, uint64_t stamp, const std::vector<uint8_t>& data,
                                           uint32_t lengthWord);
// The file information block (tag 2) of a recording starting at first.
std::vector<uint8_t> MakePlaybackInfo(uint64_t first, uint32_t word52);

} // namespace sim
