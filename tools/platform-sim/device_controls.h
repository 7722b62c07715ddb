#pragma once
// PTZ (2/9) and picture colour (2/50 set, 2/52 get) commands as the devices
// take them: each one logged decoded (device, channel, command, speed,
// parameter, colours) with the result answered, results scripted per device
// and channel, and the colours last set answered by the get. The command
// peer asks it for datagrams that no script of its own answers (under the
// peer's lock; this class never calls the peer). Thread-safe.
#include "base/function_ref.h"
#include "base/command_records.h"
#include "base/net_records.h"
#include "tools/platform-sim/command_peer.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace sim {

using VideoColors = std::array<int32_t, kMngCmdVideoColorValues>;

struct DeviceControlRecord {
    enum class Kind { Ptz, SetColor, GetColor };
    Kind kind = Kind::Ptz;
    std::string device;
    int32_t channel = 0;
    // PTZ: the command code, speed and parameter (a preset for 21 to 23).
    int32_t command = 0;
    int32_t speed = 0;
    int32_t parameter = 0;
    // Set: the colours sent; get: the colours answered.
    VideoColors colors{};
    int result = 0;        // ucResult answered; -1: no answer was sent
};

// Wildcards of the scripted results.
constexpr int kAnyControlChannel = -1;

class DeviceControls {
public:
    using Kind = DeviceControlRecord::Kind;

    // The result the commands of this kind for the device and channel are
    // answered with (0 success; any other the client reports). An empty
    // device stands for every device, kAnyControlChannel for every channel;
    // the most specific setting wins.
    void SetResult(Kind kind, const std::string& device, int channel, uint8_t result);
    // The colours a channel answers before any was set (default all 0).
    void SetColors(const std::string& device, int channel, const VideoColors& colors);
    VideoColors Colors(const std::string& device, int channel) const;
    // Forgets results, colours and the log.
    void Reset();

    std::vector<DeviceControlRecord> Log() const;
    // Waits until a logged record satisfies the predicate (also one logged
    // before the call); false on time-out.
    bool WaitFor(CFunctionRef<bool(const DeviceControlRecord&)> predicate,
                 std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

    // For the command peer. The scripted answer of such a command: its result and, for a get, the
    // colours stored; nothing for other datagrams.
    std::optional<CommandAnswer> Answer(const _tagNetHead& head, const std::vector<uint8_t>& payload) const;
    // Logs the command with the answer that went out; a set answered with 0
    // stores its colours.
    void Note(const _tagNetHead& head, const std::vector<uint8_t>& payload, const CommandAnswer& sent);

private:
    static std::optional<DeviceControlRecord> Decode(const _tagNetHead& head, const std::vector<uint8_t>& payload);
    uint8_t ResultFor(Kind kind, const std::string& device, int channel) const; // lock held
    VideoColors ColorsFor(const std::string& device, int channel) const;      // lock held

    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::map<std::tuple<Kind, std::string, int>, uint8_t> m_results;
    std::map<std::pair<std::string, int>, VideoColors> m_colors;
    std::vector<DeviceControlRecord> m_log;
};

} // namespace sim
