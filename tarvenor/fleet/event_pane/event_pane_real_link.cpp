// The event pane's link for the fleet view.
#include "tarvenor/fleet/event_pane/event_pane_real_link.h"

#include "tarvenor/fleet/event_pane/address_request.h"

namespace event_pane {

// Carries list changes, address lookups and status refreshes from the fleet view to the real-time
// list. It holds the list, a target id and shared flags instead of the window, and raises the
// vehicles flag only when a call reports a count above zero.
CEventPaneRealLink::CEventPaneRealLink(CRealVehiData& list, wnd::TargetId pane, std::shared_ptr<PaneDirtyFlags> dirty)
    : m_list(list), m_pane(pane), m_dirty(std::move(dirty))
{
}

void CEventPaneRealLink::AddRealVehicles(const int* vehicleIds, int count)
{
    if (fleet::AddRealRows(m_list, vehicleIds, count) > 0)
        m_dirty->vehicles = true;
}

void CEventPaneRealLink::RemoveRealVehicles(const int* vehicleIds, int count)
{
    if (fleet::RemoveRealRows(m_list, vehicleIds, count) > 0)
        m_dirty->vehicles = true;
}

void CEventPaneRealLink::RequestAddress(int vehicleId)
{
    if (RequestVehicleAddress(vehicleId, m_pane))
        m_addressRequests.fetch_add(1);
}

void CEventPaneRealLink::RefreshRunningVehicles(const std::map<int, int>& /*devices*/, int budgetMs)
{
    // m_pass is kept from call to call, so one caller at a time may run it.
    std::lock_guard<std::mutex> guard(m_passLock);
    if (m_pass.Run(m_list, budgetMs) > 0)
        m_dirty->vehicles = true;
}

} // namespace event_pane
