/*
 * Tracks the position in a vehicle list and times the pause between searches.
 */
#include "tarvenor/video/records/search_page/inspection_cycle.h"

#include "platform/tick_clock.h"

void CInspectionCycle::SetVehicles(std::vector<int> vehicleIds)
{
    m_vehicles = std::move(vehicleIds);
    m_index = 0;
}

bool CInspectionCycle::SearchStopped()
{
    if (!m_running)
        return false;
    if (HasCurrent()) {
        // A tick of 0 means "not waiting"; a wait begun at tick 0 counts from 1.
        m_waitStart = platform::GetTickCount();
        if (m_waitStart == 0)
            m_waitStart = 1;
        return true;
    }
    // Past the last vehicle, the index must be rewound here because Begin leaves it alone.
    m_running = false;
    m_index = 0;
    return false;
}

int CInspectionCycle::SecondsLeft(int waitSeconds) const
{
    if (m_waitStart == 0)
        return 0;
    // Whole seconds round down: 2999 ms into a 5-second wait still leaves 3.
    const uint32_t elapsed = (platform::GetTickCount() - m_waitStart) / 1000;
    return elapsed >= static_cast<uint32_t>(waitSeconds) ? 0 : waitSeconds - static_cast<int>(elapsed);
}
