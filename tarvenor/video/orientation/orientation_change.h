#pragma once
// The orientation commands of a cell and of the page's "L R" menu: which
// parts of a channel's choice each writes, and the change written to
// Mirroring.ini.
#include <optional>

class CMirrorConfig;

namespace orientation {

// The parts a command writes as their bits; -1 leaves a part as it is.
struct Change {
    int rotate = -1;
    int flip = -1;
    int ratio = -1;
    bool operator==(const Change&) const = default;
};

// The change of commands 33378 .. 33390; nothing for other commands.
std::optional<Change> ChangeOfCommand(int command);

// Writes the given parts of the channel's choice and answers the channel's
// mirror mode when it differs from the one before; nothing when it stayed.
std::optional<int> ApplyChange(CMirrorConfig& config, int vehicleId, int channel, const Change& change);

} // namespace orientation
