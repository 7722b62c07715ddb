#pragma once
// The terminals' side of SMS (2/3, 2/62) and device control (2/7): every
// SMS logged with its device, phone and text bytes as they arrived (up to
// the terminator or the field's 140 bytes), every control logged with its
// device, value and whether it carried the operator's password; a control
// without the password of the operator's login is refused with
// kWrongPassword. Installs itself as the command peer's provider for those
// commands and takes itself out when it goes. Thread-safe.
#include "tools/platform-sim/command_peer.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

struct DeviceSmsRecord {
    uint16_t command = 0;   // 3, 62 or 7
    std::string device;
    std::string phone;      // SMS
    std::string text;       // SMS text bytes; the control's text
    int32_t value = 0;
    bool passwordRight = false; // control only
    int result = 0;
};

class DeviceSms {
public:
    static constexpr uint16_t kSms = 3;
    static constexpr uint16_t kSmsEx = 62;
    static constexpr uint16_t kControl = 7;
    static constexpr uint8_t kWrongPassword = 2;

    // operatorDigest: the MD5 hex text of the logged-in operator's password.
    DeviceSms(CommandPeer& peer, std::function<std::string()> operatorDigest);
    ~DeviceSms();
    DeviceSms(const DeviceSms&) = delete;
    DeviceSms& operator=(const DeviceSms&) = delete;

    std::vector<DeviceSmsRecord> Log() const;
    bool WaitForCount(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

private:
    CommandAnswer Serve(uint16_t command, const std::vector<uint8_t>& payload, int attempt);

    CommandPeer& m_peer;
    std::function<std::string()> m_operatorDigest;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::vector<DeviceSmsRecord> m_log;
};

} // namespace sim
