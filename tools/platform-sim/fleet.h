#pragma once
// The simulated fleet: a small tree of companies and fleet groups, vehicles
// with one or more devices each ("10001", "10002", ... are the vehicles'
// first devices), users, an alarm shield and map markers, and positions
// moving along simple routes. The description (groups, vehicles, devices,
// users, shield, markers) is fixed at construction and read without a lock;
// positions, listeners and settings are thread-safe. The status poll, the
// subscription pushes and the configuration downloads take their records
// from here.
#include "base/status_records.h"
#include "tools/platform-sim/fleet_changes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sim {

// Group kinds: the two company kinds mark a company group in the tree.
constexpr int kFleetGroupCompany = 0;
constexpr int kFleetGroupSubCompany = 1;
constexpr int kFleetGroupFleet = 2;

struct FleetGroup {
    int id = 0;
    std::string name;
    int parent = 0;                // 0: top level
    int kind = kFleetGroupFleet;
};

// Capability bits of the device relations: what a terminal can do.
constexpr uint32_t kFleetCapVideo = 1u << 0;      // video (and positioning)
constexpr uint32_t kFleetCapText = 1u << 3;       // text messages and text-to-speech
constexpr uint32_t kFleetCapSnapshot = 1u << 5;
constexpr uint32_t kFleetCapMonitor = 1u << 6;    // listening in
constexpr uint32_t kFleetCapFuel = 1u << 7;       // a fuel gauge (bit 0 on a generation-6 server)
constexpr uint32_t kFleetCapTalkback = 1u << 8;
// A simulated terminal streams video and audio from every channel, takes
// snapshots, talks back, takes text messages and reports its fuel. A
// generation-6 client reads only bits 0 (here also the fuel gauge), 3 and 7
// of these; it takes the others for granted.
constexpr uint32_t kFleetDeviceCapabilities = kFleetCapVideo | kFleetCapText | kFleetCapSnapshot |
                                              kFleetCapMonitor | kFleetCapFuel | kFleetCapTalkback;

struct FleetDevice {
    int id = 0;                    // 1, 2, ... over the whole fleet
    std::string deviceId;          // "10001" (a vehicle's first device), "10001-2", ...
    size_t vehicle = 0;            // index into Vehicles()
    bool main = false;             // the vehicle's first device
    int channels = 0;
    std::string sim;               // SIM number
    uint32_t capabilities = kFleetDeviceCapabilities;
};

struct FleetVehicle {
    std::string deviceId;          // its first device: "10001", ...
    std::string name;              // "Vehicle 1", ...
    int group = 1;                 // fleet group 1 + index % 3
    int id = 0;                    // vehicle id: index + 1
    std::string number;            // vehicle number: "V10001", ...
    int channels = 0;              // of its first device
    std::string sim;               // SIM number of its first device
    size_t firstDevice = 0;        // index of its first device in AllDevices()
    int deviceCount = 0;
    bool mobileStyle = false;      // its devices are mobile-style terminals
};

// Device type and protocol of a mobile-style terminal (the kind the
// resource search lists).
constexpr int32_t kFleetMobileDevType = 2;
constexpr int8_t kFleetMobileProtocol = 2;

struct FleetUser {
    int id = 0;
    std::string name;
    int company = 0;               // group id of a company group
};

// The square a vehicle drives around: its south-west corner and side,
// millionths of a degree.
struct FleetRoute {
    int32_t longitude = 0;
    int32_t latitude = 0;
    int32_t span = 0;
};

struct FleetMarker {
    int id = 0;
    std::string name;
    int32_t longitude = 0;         // millionths of a degree
    int32_t latitude = 0;
};

class Fleet {
public:
    // count vehicles with devicesPerVehicle devices each (at least 1): the
    // first device of vehicle i is 10001 + i, its others "<first>-2",
    // "<first>-3", ...
    explicit Fleet(int count = 0, int devicesPerVehicle = 1);
    ~Fleet();
    Fleet(const Fleet&) = delete;
    Fleet& operator=(const Fleet&) = delete;

    // Moves the vehicles every periodMs on a timer thread until Stop().
    bool Start(int periodMs = 1000);
    void Stop();

    // ---- the description (fixed for the fleet's life)
    // Parents come before their children.
    const std::vector<FleetGroup>& Groups() const;
    const std::vector<FleetVehicle>& Vehicles() const;
    // Every device id, vehicle by vehicle, each vehicle's first device first.
    const std::vector<std::string>& Devices() const;
    // The devices in the same order, described.
    const std::vector<FleetDevice>& AllDevices() const;
    bool HasDevice(const std::string& deviceId) const;
    // The device, or null when the fleet has none of that id.
    const FleetDevice* FindDevice(const std::string& deviceId) const;
    const FleetGroup* FindGroup(int id) const;
    // Sub-users of the logged-in user.
    const std::vector<FleetUser>& Users() const;
    // Alarm types the user has shielded.
    const std::vector<uint32_t>& AlarmShield() const;
    const std::vector<FleetMarker>& Markers() const;
    // The route of the vehicle of that index (fixed for the fleet's life).
    FleetRoute RouteOf(size_t vehicle) const;

    // The demo's mobile-style terminals: every fourth vehicle from the fourth
    // on; the others stay vehicle terminals. Call before clients ask; returns
    // how many were made so.
    int MakeDemoMobileVehicles();
    // The demo's terminal without audio: the third vehicle's devices stream
    // video and take text messages, but take no snapshots, cannot be
    // listened to and cannot talk back. Call before clients ask; false when
    // the fleet has fewer than three vehicles.
    bool MakeDemoVideoOnlyVehicle();

    // Web server named in the application information (empty address and
    // port 0 until set).
    void SetWebServer(const std::string& address, int port);
    std::string WebAddress() const;
    int WebPort() const;

    // Advances every vehicle one step along its route (the timer calls this).
    void Step();
    // Steps taken so far.
    uint32_t Steps() const;

    // The current 104-byte running state of a device (the position of its
    // vehicle); a record carrying only the id (no position) for an unknown
    // device.
    _GPSVehicleState RunningRecord(const std::string& deviceId) const;
    // The 552-byte extended state (data kind 1, alarm state zero).
    _tagVehiStateExData StateExRecord(const std::string& deviceId) const;
    // A 748-byte alarm record of the device's current position.
    _tagGPSVehicleAlarm AlarmRecord(const std::string& deviceId, int16_t alarmType = 2,
                                    int16_t subType = 0) const;

    // Alarm source: RaiseAlarm builds an alarm record and passes it to every
    // listener (on the caller's thread). With alarmEveryMs > 0 the timer raises
    // one alarm for the next vehicle's first device in turn at that interval:
    // of type 2, or with mixed kinds of the kinds of MixedPushKinds() in turn
    // (push_kinds.h; the subscription server pushes each as its kind's record).
    using AlarmListener = std::function<void(const _tagGPSVehicleAlarm&)>;
    int AddAlarmListener(AlarmListener listener);   // returns an id
    void RemoveAlarmListener(int id);
    void RaiseAlarm(const std::string& deviceId, int16_t alarmType = 2, int16_t subType = 0);
    void SetAlarmEvery(int alarmEveryMs);
    void SetAlarmKindsMixed(bool mixed);
    // The type of the alarms raised every alarmEveryMs (default 2) when the kinds are not mixed.
    void SetAlarmType(int16_t alarmType);

    // Online states and vehicle changes made after the start (the device
    // lists and the status poll follow them).
    FleetChanges& Changes();
    const FleetChanges& Changes() const;
    // A vehicle with one device joins (FleetChanges::AddVehicle) and drives
    // a route of its own like the others: its running state and alarms
    // carry its position. Returns its device id.
    std::string AddVehicle(const std::string& name, int group, int channels);

    // Moves a device's vehicle to a position (millionths of a degree); its
    // route starts again from there.
    void SetPosition(const std::string& deviceId, int32_t longitude, int32_t latitude);
    // From now on the device's vehicle reports itself parked with its
    // ignition (ACC) off and nothing else to tell: no alarms, no inputs.
    void ParkWithAccOff(const std::string& deviceId);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sim
