#pragma once
// The inspection cycle of the record search: a list of vehicles searched one
// after another with a pause between them, measured on the tick clock.
#include <cstddef>
#include <cstdint>
#include <vector>

class CInspectionCycle {
public:
    void SetVehicles(std::vector<int> vehicleIds);
    const std::vector<int>& Vehicles() const { return m_vehicles; }
    int Index() const { return m_index; }
    bool HasCurrent() const { return m_index >= 0 && m_index < static_cast<int>(m_vehicles.size()); }
    int Current() const { return HasCurrent() ? m_vehicles[static_cast<size_t>(m_index)] : 0; }
    bool IsRunning() const { return m_running; }

    // The operator starts a cycle.
    void Begin() { m_running = true; m_waitStart = 0; }
    // The operator ends it.
    void End() { m_running = false; }
    // A search of the current vehicle started: the wait is over.
    void SearchStarted() { m_waitStart = 0; }
    // A status report of the running search: the next vehicle is up.
    void Advance() { ++m_index; }
    // The search stopped. True when the cycle waits for its next vehicle
    // (the wait starts now); false when it has ended (index back at 0).
    bool SearchStopped();
    // Seconds left of a wait of `waitSeconds`; 0 once over.
    int SecondsLeft(int waitSeconds) const;
    bool IsWaiting() const { return m_running && m_waitStart != 0; }
    void ClearWait() { m_waitStart = 0; }
    void ResetIndex() { m_index = 0; }

private:
    std::vector<int> m_vehicles;
    int m_index = 0;
    bool m_running = false;
    uint32_t m_waitStart = 0;
};
