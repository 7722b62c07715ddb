#pragma once
// The arithmetic of playback and download positions, apart from the sessions.
#include <cstdint>
#include <optional>

namespace records {

// Range length in seconds: rangeMs / 1000 when set, else end - begin of the file.
int LengthSeconds(int32_t rangeMs, int32_t fileBegin, int32_t fileEnd);
// Slider position to the seek target in ms, in whole seconds; none for a
// negative length or a zero scale.
std::optional<int32_t> SeekMs(int position, int lengthSeconds, int scale);
// Slider position of played ms; none unless 0 < played < length.
std::optional<int> PlayPosition(int32_t playedMs, int lengthSeconds, int scale);
// Received share of the range on the slider's scale, in 64 bits so that
// ranges of many hours do not overflow; none unless 0 < received < length.
std::optional<int> DownloadShare(int32_t receivedMs, int lengthSeconds, int scale);
// The report a playback status gives (1025, 1026, 1027), none for the
// statuses that report nothing.
std::optional<int> PlaybackReport(int status);
// Whole-file progress in percent (0..100) of bytes received of size, in 64
// bits; none for a size of 0 or less.
std::optional<int> WholeFilePercent(int64_t received, int64_t size);

} // namespace records
