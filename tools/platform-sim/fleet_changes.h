#pragma once
// What a script changes in the fleet after its start: the online state of
// each device, and vehicles renamed, moved to another group, deleted, given
// another channel count or added. The fleet's fixed description stays as it
// was built; the device lists and the status poll read the fleet through
// these changes. Thread-safe.
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace sim {

class Fleet;
struct FleetVehicle;
struct FleetDevice;

class FleetChanges {
public:
    // Devices are online unless set otherwise.
    void SetOnline(const std::string& deviceId, bool online);
    bool IsOnline(const std::string& deviceId) const;

    // Changes of a vehicle (by vehicle id); false for an id the fleet never
    // had or one deleted already.
    bool RenameVehicle(const Fleet& fleet, int vehicleId, const std::string& name);
    bool MoveVehicle(const Fleet& fleet, int vehicleId, int group);
    bool SetChannels(const Fleet& fleet, int vehicleId, int channels);
    bool DeleteVehicle(const Fleet& fleet, int vehicleId);
    // A vehicle with one device, after the fleet's own; its device id is
    // returned ("20001", "20002", ...).
    std::string AddVehicle(const Fleet& fleet, const std::string& name, int group, int channels);

    // The vehicles and devices as they are now, vehicles in id order, each
    // vehicle's devices together (firstDevice and vehicle indexes refer to
    // the returned lists).
    void Current(const Fleet& fleet, std::vector<FleetVehicle>& vehicles, std::vector<FleetDevice>& devices) const;
    // Whether the device is in the fleet now (deleted vehicles' are not).
    bool HasDevice(const Fleet& fleet, const std::string& deviceId) const;

    // Counts every change of the description (not of online states).
    uint64_t Generation() const;

private:
    struct Edit {
        std::string name;
        int group = -1;     // -1: unchanged
        int channels = -1;  // -1: unchanged
        bool deleted = false;
        bool renamed = false;
    };
    bool Known(const Fleet& fleet, int vehicleId) const; // under m_lock

    mutable std::mutex m_lock;
    std::set<std::string> m_offline;
    std::map<int, Edit> m_edits;
    std::vector<FleetVehicle> m_added;
    uint64_t m_generation = 0;
};

} // namespace sim
