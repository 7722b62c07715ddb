// The event pane's link for the fleet view.
#include "tarvenor/fleet/event_pane/event_pane_real_link.h"

#include "tarvenor/fleet/event_pane/address_request.h"
#include "tarvenor/fleet/event_pane/pane_ids.h"
#include "controls/window/messaging.h"

namespace event_pane {

CEventPaneRealLink::CEventPaneRealLink(CRealVehiData& list, wnd::TargetId pane, std::shared_ptr<PaneDirtyFlags> dirty)
    : m_list(list), m_pane(pane), m_dirty(std::move(dirty))
{
}

void CEventPaneRealLink::AddRealVehicles(const int* vehicleIds, int count)
{
    if (fleet::AddRealRows(m_list, vehicleIds, count) <= 0)
        return;
    m_dirty->vehicles = true;
    // Each vehicle listed goes onto the real-time map, not only those whose
    // rows happen to be in view; the pane puts them there on its own thread.
    for (int i = 0; i < count; ++i)
        wnd::Post(m_pane, UM_ROW_POSITION_REFRESH, static_cast<WPARAM>(vehicleIds[i]), 0);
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
    std::lock_guard<std::mutex> guard(m_passLock);
    if (m_pass.Run(m_list, budgetMs) > 0)
        m_dirty->vehicles = true;
}

} // namespace event_pane
