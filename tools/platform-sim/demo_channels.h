#pragma once
// The demo's channel options: which channels stream the 1080p test video,
// which refuse their live streams (as the client's -2, -9 or -17) and which
// PTZ and colour commands fail, parsed from the command line and applied
// to a running platform server.
#include <string>
#include <vector>

namespace sim {

class PlatformSim;
struct MediaChannelSetup;

// "all", "DEVICE" or "DEVICE:CHANNEL" (channels count from 0).
struct ChannelChoice {
    std::string device;   // empty: every device (then channel is -1)
    int channel = -1;     // -1: every channel of the device
};
bool ParseChannelChoice(const std::string& text, ChannelChoice& choice);

// "CHANNELS=VALUE" with VALUE a whole number in [low, high].
struct ChannelValue {
    ChannelChoice where;
    int value = 0;
};
bool ParseChannelValue(const std::string& text, int low, int high, ChannelValue& out);

// Sets the refusals that make the client report this live-stream message
// code (-2, -9 or -17) on setup; false for any other code.
bool SetStreamRefusal(int messageCode, MediaChannelSetup& setup);

struct DemoChannels {
    std::vector<ChannelChoice> hdVideo;            // stream the 1080p test video
    std::vector<ChannelValue> streamRefusals;    // value: the client's message code
    std::vector<ChannelValue> ptzResults;        // value: the result answered
    std::vector<ChannelValue> colorResults;      // set and get
};

// Takes one option with its value; false when the option is not one of
// these ("--hd-video", "--refuse-stream", "--ptz-result", "--color-result")
// or its value is malformed.
bool ParseDemoChannelOption(const std::string& option, const std::string& value, DemoChannels& channels);

// Applies the options in the order given, the 1080p video first; a later
// option for the same channel keeps what an earlier one set.
void ApplyDemoChannels(PlatformSim& platform, const DemoChannels& channels);

} // namespace sim
