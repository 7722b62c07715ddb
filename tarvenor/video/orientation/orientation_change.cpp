// Orientation commands and the change they write.
#include "tarvenor/video/orientation/orientation_change.h"

#include "tarvenor/video/orientation/mirror_config.h"
#include "tarvenor/video/orientation/mirror_mode.h"

namespace orientation {

// Maps a menu command number to a partial change, which ApplyChange then writes through
// CMirrorConfig. Each known command sets one part and leaves the other two at -1; 0 there clears
// the part, so 33381 removes the rotation and keeps flip and stretch.
std::optional<Change> ChangeOfCommand(int command)
{
    switch (command) {
    case 33381: return Change{0, -1, -1};
    case 33378: return Change{kMirrorRotate90, -1, -1};
    case 33379: return Change{kMirrorRotate180, -1, -1};
    case 33380: return Change{kMirrorRotate270, -1, -1};
    case 33384: return Change{-1, 0, -1};
    case 33382: return Change{-1, kMirrorFlipLeftRight, -1};
    case 33383: return Change{-1, kMirrorFlipUpsideDown, -1};
    case 33388: return Change{-1, -1, kMirrorStretch};
    case 33390: return Change{-1, -1, 0};
    default: return std::nullopt;
    }
}

std::optional<int> ApplyChange(CMirrorConfig& config, int vehicleId, int channel, const Change& change)
{
    // The mode is read before and after the writes, so the answer reflects what takes effect. With
    // setting 208 off both reads give 0, and nothing is returned although the choice was written.
    const int before = config.GetMirrorMode(vehicleId, channel);
    if (change.rotate >= 0)
        config.WriteRotate(vehicleId, channel, change.rotate);
    if (change.flip >= 0)
        config.WriteFlip(vehicleId, channel, change.flip);
    if (change.ratio >= 0)
        config.WriteRatio(vehicleId, channel, change.ratio);
    const int after = config.GetMirrorMode(vehicleId, channel);
    if (after == before)
        return std::nullopt;
    return after;
}

} // namespace orientation
