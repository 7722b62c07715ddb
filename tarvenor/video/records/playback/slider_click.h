#pragma once
// Where a click on the channel of the playback position slider puts the
// thumb: the position under the cursor, corrected for the thumb's width.
#include <optional>

namespace rec_playback {

struct SliderClick {
    int x = 0;            // cursor, from the slider window's left edge
    int channelLeft = 0;  // left edge of the channel
    int channelWidth = 0;
    int thumbWidth = 0;
    int rangeMax = 0;
};

// The new position, truncated toward zero; nothing when the channel has no
// width or the range no maximum (the formula divides by both).
std::optional<int> SliderClickPosition(const SliderClick& click);

} // namespace rec_playback
