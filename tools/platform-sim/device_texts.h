#pragma once
// The terminals' side of text messages (2/5, 2/64, 2/68) and serial-port
// data (2/36): every request logged with its device, its text or data bytes
// and the long form's two values, and answered per device as scripted:
// accepted (result 0), refused with a result, or never (the client then
// gives up with 101), after an optional delay. Installs itself as the
// command peer's provider for those commands and takes itself out when it
// goes. Thread-safe.
#include "tools/platform-sim/command_peer.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

struct DeviceTextRecord {
    uint16_t command = 0;    // 5, 64, 68 or 36
    std::string device;
    std::string bytes;       // the text (up to its terminator) or the port data
    uint16_t valueA = 0;     // long form only
    uint16_t valueB = 0;
    int32_t portValue = 0;   // port data only
    int result = 0;          // answered result; -1: not answered
};

struct DeviceTextAnswer {
    enum class Kind { Accept, Refuse, Silent };
    Kind kind = Kind::Accept;
    uint8_t result = 0;      // Refuse
    std::chrono::milliseconds delay{0};
};

class DeviceTexts {
public:
    static constexpr uint16_t kText = 5;
    static constexpr uint16_t kTextEx = 64;
    static constexpr uint16_t kTextMore = 68;
    static constexpr uint16_t kPortData = 36;

    explicit DeviceTexts(CommandPeer& peer);
    ~DeviceTexts();
    DeviceTexts(const DeviceTexts&) = delete;
    DeviceTexts& operator=(const DeviceTexts&) = delete;

    // How a device answers from now on (an empty device: every device
    // without its own answer).
    void SetAnswer(const std::string& device, DeviceTextAnswer answer);
    std::vector<DeviceTextRecord> Log() const;
    // Waits until the log holds count records; false on time-out.
    bool WaitForCount(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

private:
    CommandAnswer Serve(uint16_t command, const std::vector<uint8_t>& payload, int attempt);

    CommandPeer& m_peer;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::map<std::string, DeviceTextAnswer> m_answers;
    std::vector<DeviceTextRecord> m_log;
};

} // namespace sim
