#pragma once
// Floods of generation-7 alarms for load tests and the demo: every alarm id
// has a start record and, a few alarms later, its end record, from the
// devices of the plan in turn, with the start and end types of the plan in
// turn, at a scripted rate. The records go out through the subscription
// server to the alarm links that follow their devices.
#include "base/status_records.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sim {

class Fleet;
class SubsServer;

struct AlarmFloodPlan {
    std::vector<std::string> devices;                    // the alarms' devices, in turn
    std::vector<std::pair<int16_t, int16_t>> types{{11, 61}}; // (start type, end type), in turn
    uint64_t alarms = 0;                                 // alarm ids in all; 0: until stopped
    int alarmsPerSecond = 1000;                          // alarm ids begun per second
    uint64_t endAfter = 1;                               // an end follows this many later starts
};

// Reads "start:end,start:end,..." (e.g. "11:61,2:52"); false for anything else.
bool ParseAlarmFloodTypes(const std::string& text, std::vector<std::pair<int16_t, int16_t>>& types);

// The records of a flood in push order: the start of alarm n, then the end of
// alarm n - endAfter; after the last start the ends still due. Positions and
// times come from the fleet when one is given (else the time of now).
class AlarmFloodSequence {
public:
    explicit AlarmFloodSequence(AlarmFloodPlan plan, const Fleet* fleet = nullptr);

    // The next record; false when the plan is done (or has no device or type).
    bool Next(_tagGPSVehicleAlarm& record);
    // Alarm ids begun so far.
    uint64_t Started() const { return m_started; }
    const AlarmFloodPlan& Plan() const { return m_plan; }
    // The id text of alarm n of flood number flood.
    static std::string AlarmId(uint32_t flood, uint64_t n);

private:
    _tagGPSVehicleAlarm Make(uint64_t n, bool end) const;

    AlarmFloodPlan m_plan;
    const Fleet* m_fleet;
    uint32_t m_flood;
    uint64_t m_started = 0;
    uint64_t m_ended = 0;
    bool m_endNext = false;
};

// Pushes a flood on a thread of its own.
class AlarmFlood {
public:
    AlarmFlood(Fleet& fleet, SubsServer& subs);
    ~AlarmFlood();
    AlarmFlood(const AlarmFlood&) = delete;
    AlarmFlood& operator=(const AlarmFlood&) = delete;

    // Starts a flood (a running one stops first); false for a plan without devices or types.
    bool Start(AlarmFloodPlan plan);
    void Stop();
    // Waits until the plan's alarms are all pushed; false on time-out.
    bool WaitDone(std::chrono::milliseconds timeout);
    // Records pushed, and of them those that reached at least one link.
    uint64_t Pushed() const { return m_pushed.load(); }
    uint64_t Reached() const { return m_reached.load(); }

private:
    struct Impl;
    Fleet& m_fleet;
    SubsServer& m_subs;
    std::atomic<uint64_t> m_pushed{0};
    std::atomic<uint64_t> m_reached{0};
    std::unique_ptr<Impl> m_impl;
};

} // namespace sim
