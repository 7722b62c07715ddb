#pragma once
// The simulated fleet: vehicles with device ids ("10001", "10002", ...), a
// group each, and positions moving along simple routes. The status poll and
// the subscription pushes take their records from here. Thread-safe.
#include "base/status_records.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sim {

struct FleetVehicle {
    std::string deviceId;   // "10001", ...
    std::string name;       // "Vehicle 1", ...
    int group = 1;          // 1 + index % 3
};

class Fleet {
public:
    // count vehicles, devices "10001" upwards, devicesPerVehicle each (at
    // least 1).
    explicit Fleet(int count = 0, int devicesPerVehicle = 1);
    ~Fleet();
    Fleet(const Fleet&) = delete;
    Fleet& operator=(const Fleet&) = delete;

    // Moves the vehicles every periodMs on a timer thread until Stop().
    bool Start(int periodMs = 1000);
    void Stop();

    std::vector<FleetVehicle> Vehicles() const;
    std::vector<std::string> Devices() const;
    bool HasDevice(const std::string& deviceId) const;

    // Advances every vehicle one step along its route (the timer calls this).
    void Step();
    // Steps taken so far.
    uint32_t Steps() const;

    // The current 104-byte running state; a record carrying only the id (no
    // position) for an unknown device.
    _GPSVehicleState RunningRecord(const std::string& deviceId) const;
    // The 552-byte extended state (data kind 1, alarm state zero).
    _tagVehiStateExData StateExRecord(const std::string& deviceId) const;
    // A 748-byte alarm record of the device's current position.
    _tagGPSVehicleAlarm AlarmRecord(const std::string& deviceId, int16_t alarmType = 2,
                                    int16_t subType = 0) const;

    // Alarm source: RaiseAlarm builds an alarm record and passes it to every
    // listener (on the caller's thread). With alarmEveryMs > 0 the timer raises
    // one alarm for the next vehicle in turn at that interval.
    using AlarmListener = std::function<void(const _tagGPSVehicleAlarm&)>;
    int AddAlarmListener(AlarmListener listener);   // returns an id
    void RemoveAlarmListener(int id);
    void RaiseAlarm(const std::string& deviceId, int16_t alarmType = 2, int16_t subType = 0);
    void SetAlarmEvery(int alarmEveryMs);

    // Moves a device to a position (millionths of a degree); its route starts
    // again from there.
    void SetPosition(const std::string& deviceId, int32_t longitude, int32_t latitude);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sim
