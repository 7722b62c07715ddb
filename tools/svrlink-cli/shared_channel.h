#pragma once
// One live channel opened through the program's shared streams with two
// consumers, the second joining once the first sees frames: one media
// session carries both. Needs the device model loaded and the media library
// logged in (the server link library does both).
#include <csignal>
#include <optional>
#include <string>
#include <vector>

namespace cli {

struct SharedConsumerResult {
    int frames = 0;
    int keyFrames = 0;
    int headBytes = 0;         // the stream head it started from
    std::optional<int> messageAtAttach; // the stream's last message, given during its attach
};

struct SharedChannelResult {
    int mediaSessions = 0; // streams in the table while both consumers were attached
    bool opened = false;   // a media session was opened for the channel
    SharedConsumerResult consumers[2];
};

// Sub stream of the vehicle's channel for seconds after the second consumer joined.
SharedChannelResult RunSharedChannel(int vehicleId, int channel, int seconds, const volatile std::sig_atomic_t& stop);

// The lines the CLI prints for a result.
std::vector<std::string> SharedChannelLines(int vehicleId, int channel, const SharedChannelResult& result);

} // namespace cli
