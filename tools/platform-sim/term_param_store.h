#pragma once
// JT/T 808 terminal parameters kept per device, so that the transparent
// configuration commands (2/46 with a 1024-byte list, 2/83 with 2048 bytes)
// of value 0 (read the listed ids) and 1 (write the listed items) act as a
// terminal would: a read answers the ids the device holds, in asked order, as
// a parameter list; a write stores its items and answers an empty list. A
// device first seen holds a small default set. Other values are left to the
// other stores. Thread-safe.
#include "tools/platform-sim/command_peer.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class TermParamStore {
public:
    using Params = std::map<uint32_t, std::vector<uint8_t>>;

    // The answer to a parameter read or write, or nothing for any other datagram.
    std::optional<CommandAnswer> Serve(const _tagNetHead& head, const std::vector<uint8_t>& payload);

    // A device's parameters now (the default set when never touched).
    Params Get(const std::string& device) const;
    std::vector<uint8_t> Param(const std::string& device, uint32_t id) const;
    void Set(const std::string& device, uint32_t id, std::vector<uint8_t> value);
    // Reads and writes served, by device.
    int Reads(const std::string& device) const;
    int Writes(const std::string& device) const;
    // The command (46 or 83) of the device's last read or write, 0 before any.
    int LastCommand(const std::string& device) const;

    static Params DefaultParams();

private:
    Params& DeviceParams(const std::string& device);

    mutable std::mutex m_lock;
    std::map<std::string, Params> m_devices;
    std::map<std::string, int> m_reads;
    std::map<std::string, int> m_writes;
    std::map<std::string, int> m_lastCommand;
};

} // namespace sim
