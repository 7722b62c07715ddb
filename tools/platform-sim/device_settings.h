#pragma once
// The server's side of the per-device settings: vehicle renames and service
// states through the user-transparent channel (config 68: "@RENAMEV6"/
// "@RENAMEV7" applied to the fleet, a name another vehicle has refused;
// "@#,1,<state>,<device>"), the data-flow record per device (6/38 read, 6/40
// set, 6/27 clear, 2/29 correct this month's use), the oil-sensor tables
// (download 56, upload 54) and the GPS report interval (2/15). Install()
// hands the providers to the download server and the command peer; the
// object must outlive them. Thread-safe.
#include "base/device_setting_records.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

class CommandPeer;
class DownloadServer;
class Fleet;

struct ServiceStateRequest {
    int state = 0;
    int deviceId = 0;
};

class DeviceSettings {
public:
    explicit DeviceSettings(Fleet& fleet);
    DeviceSettings(const DeviceSettings&) = delete;
    DeviceSettings& operator=(const DeviceSettings&) = delete;

    void Install(DownloadServer& downloads, CommandPeer& commands);

    // Records as the demo shows them: use and limits for every device, an
    // oil table for every vehicle's first device.
    void AddDemoData();

    void SetFlow(const std::string& device, const _tagNetFlowParam& flow);
    _tagNetFlowParam Flow(const std::string& device) const;   // zeros when none
    void SetOil(const _tagDevOliResistance& record);
    std::map<std::string, _tagDevOliResistance> OilTables() const;
    int GpsInterval(const std::string& device) const;          // -1 when never set

    // The renames asked for (payload texts as received) and the states.
    std::vector<std::string> RenameRequests() const;
    std::vector<ServiceStateRequest> StateRequests() const;
    // Answers every rename with this result, when not 0 (0: apply it).
    void SetRenameRefusal(int32_t result);
    // Waits until the count of handled requests (any kind) reaches count.
    bool WaitForRequests(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
    size_t Requests() const;

private:
    std::vector<uint8_t> Transparent(const std::vector<uint8_t>& payload);
    void Note();

    Fleet& m_fleet;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::map<std::string, _tagNetFlowParam> m_flows;
    std::map<std::string, _tagDevOliResistance> m_oil;
    std::map<std::string, int> m_gpsIntervals;
    std::vector<std::string> m_renames;
    std::vector<ServiceStateRequest> m_states;
    int32_t m_renameRefusal = 0;
    size_t m_requests = 0;
};

} // namespace sim
