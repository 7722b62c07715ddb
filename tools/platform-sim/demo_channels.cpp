/*
 * Turns command-line text into channel choices and values, collects them in a DemoChannels, and
 * later writes them into a running platform. Parsing touches no server: a malformed option is
 * turned down before anything is stored, so applying can rely on values already in range. Applying
 * then reads a channel's media setup, changes one field and stores it back, while command results
 * go straight to the device controls.
 */
#include "tools/platform-sim/demo_channels.h"

#include "tools/platform-sim/command_peer.h"
#include "tools/platform-sim/device_controls.h"
#include "tools/platform-sim/media_server.h"
#include "tools/platform-sim/platform_sim.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace sim {

namespace {

// The media library's live-stream message codes and the server answers
// behind them.
constexpr int kDemoClientAddressRefused = -2;     // address request answered with 2
// The client's code and the server's refusal byte are different numbers: the option names the
// first, the channel setup takes the second, and SetStreamRefusal maps between them.
constexpr int kDemoClientConnRefused3 = -9;       // connection request answered with 3
constexpr int kDemoClientAddressRefused45 = -17;  // address request answered with 45
constexpr uint8_t kDemoAddressRefusal = 2;
constexpr uint8_t kDemoConnRefusal = 3;
constexpr uint8_t kDemoAddressRefusal45 = 45;

// Accepts a whole decimal number in [low, high] and writes value only on success, so a caller's
// default survives a failure. ParseChannelChoice relies on this for its channel of -1.
bool ParseDemoNumber(const std::string& text, long low, long high, long& value)
{
    // Without this check an empty text would pass as 0, since strtol then leaves end on the
    // terminating zero.
    if (text.empty())
        return false;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // Text left after the digits fails here: "12x" stops with end at the x.
    if (errno != 0 || *end != '\0' || v < low || v > high)
        return false;
    value = v;
    return true;
}

// Reads the whole setup, lets change edit it and writes it back, so a channel can have both the
// 1080p file and a refusal. The callback is a plain function pointer, so its lambdas cannot
// capture and get their number through value.
void SetupDemoChannel(MediaServer& media, const ChannelChoice& where, void (*change)(MediaChannelSetup&, int), int value)
{
    MediaChannelSetup setup = media.ChannelSetup(where.device, where.channel);
    change(setup, value);
    media.SetChannelSetup(where.device, where.channel, setup);
}

} // namespace

// Leaves choice untouched on failure. "dev7:3" gives device dev7 and channel 3, "dev7" gives
// channel -1, and "dev7:" fails because the number is empty.
bool ParseChannelChoice(const std::string& text, ChannelChoice& choice)
{
    if (text == "all") {
        choice = ChannelChoice{};
        return true;
    }
    // With no colon, find returns npos and the substr below takes the whole text as the device.
    const size_t colon = text.find(':');
    const std::string device = text.substr(0, colon);
    // A device id as the fleet names them: no separators or spaces.
    if (device.empty() || device.size() > 31 || device.find_first_of(" \t,=") != std::string::npos)
        return false;
    long channel = -1;
    if (colon != std::string::npos && !ParseDemoNumber(text.substr(colon + 1), 0, 63, channel))
        return false;
    choice.device = device;
    choice.channel = static_cast<int>(channel);
    return true;
}

// Splits at the last equals sign: "dev7:3=-9" becomes dev7, channel 3 and value -9. The result is
// built in a local, so out changes only when both halves parse.
bool ParseChannelValue(const std::string& text, int low, int high, ChannelValue& out)
{
    const size_t equals = text.rfind('=');
    if (equals == std::string::npos)
        return false;
    ChannelValue parsed;
    long value = 0;
    if (!ParseChannelChoice(text.substr(0, equals), parsed.where) ||
        !ParseDemoNumber(text.substr(equals + 1), low, high, value))
        return false;
    parsed.value = static_cast<int>(value);
    out = parsed;
    return true;
}

// Sets one refusal field and leaves the other alone: -2 followed by -9 sets both, while -17 after
// -2 replaces the address refusal.
bool SetStreamRefusal(int messageCode, MediaChannelSetup& setup)
{
    switch (messageCode) {
    case kDemoClientAddressRefused:
        setup.addressRefusal = kDemoAddressRefusal;
        return true;
    case kDemoClientAddressRefused45:
        setup.addressRefusal = kDemoAddressRefusal45;
        return true;
    case kDemoClientConnRefused3:
        setup.connRefusal = kDemoConnRefusal;
        return true;
    default:
        return false;
    }
}

bool ParseDemoChannelOption(const std::string& option, const std::string& value, DemoChannels& channels)
{
    if (option == "--hd-video") {
        ChannelChoice choice;
        if (!ParseChannelChoice(value, choice))
            return false;
        channels.hdVideo.push_back(choice);
        return true;
    }
    ChannelValue parsed;
    if (option == "--refuse-stream") {
        // The probe setup is thrown away; it only tests whether the code has a refusal. -5 lies in
        // the range but is rejected here, which is why ApplyDemoChannels can ignore the return
        // value.
        MediaChannelSetup probe;
        if (!ParseChannelValue(value, -255, 0, parsed) || !SetStreamRefusal(parsed.value, probe))
            return false;
        channels.streamRefusals.push_back(parsed);
        return true;
    }
    if (option == "--ptz-result" || option == "--color-result") {
        if (!ParseChannelValue(value, 0, 255, parsed))
            return false;
        (option == "--ptz-result" ? channels.ptzResults : channels.colorResults).push_back(parsed);
        return true;
    }
    return false;
}

// Takes effect on the platform's live objects, so the platform must already exist. When two
// results name the same kind, device and channel, the later one replaces the earlier.
void ApplyDemoChannels(PlatformSim& platform, const DemoChannels& channels)
{
    MediaServer& media = platform.Media();
    for (const ChannelChoice& where : channels.hdVideo)
        SetupDemoChannel(media, where, [](MediaChannelSetup& setup, int) { setup.videoFile = kVideo1080pFile; }, 0);
    for (const ChannelValue& refusal : channels.streamRefusals)
        SetupDemoChannel(media, refusal.where, [](MediaChannelSetup& setup, int code) { SetStreamRefusal(code, setup); },
                     refusal.value);
    DeviceControls& controls = platform.Commands().Controls();
    for (const ChannelValue& result : channels.ptzResults)
        controls.SetResult(DeviceControls::Kind::Ptz, result.where.device, result.where.channel,
                           static_cast<uint8_t>(result.value));
    for (const ChannelValue& result : channels.colorResults) {
        // One colour option scripts both the set and the get, which are separate kinds in the
        // result table.
        for (DeviceControls::Kind kind : {DeviceControls::Kind::SetColor, DeviceControls::Kind::GetColor})
            controls.SetResult(kind, result.where.device, result.where.channel, static_cast<uint8_t>(result.value));
    }
}

} // namespace sim
