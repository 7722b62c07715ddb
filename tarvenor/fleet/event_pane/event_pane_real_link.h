#pragma once
// The event pane as the fleet view's current event pane: the real-time list's
// batches and refresh passes are applied to the list data on the caller's
// thread (the list worker, the running subscription's refresh), address
// lookups answer to the pane's target, and the pane learns of changes
// through dirty flags its timers read. The link outlives the window when a
// late caller still holds it: it then only keeps the list data.
#include "controls/window/target_registry.h"
#include "tarvenor/fleet/panes/event_pane_link.h"
#include "tarvenor/fleet/push_data/status_refresh_pass.h"
#include "tarvenor/fleet/realtime_list/real_list_batches.h"

#include <atomic>
#include <memory>
#include <mutex>

class CRealVehiData;

namespace event_pane {

// Set by anyone, cleared by the pane's refresh timers.
struct PaneDirtyFlags {
    std::atomic<bool> alarms{false};
    std::atomic<bool> vehicles{false};
    std::atomic<bool> captures{false};
};

class CEventPaneRealLink : public IEventPaneLink {
public:
    CEventPaneRealLink(CRealVehiData& list, wnd::TargetId pane, std::shared_ptr<PaneDirtyFlags> dirty);

    void AddRealVehicles(const int* vehicleIds, int count) override;
    void RemoveRealVehicles(const int* vehicleIds, int count) override;
    void RequestAddress(int vehicleId) override;
    // One slice of the status refresh over the subscribed devices within the
    // budget (status_refresh_pass.h); the device pane's city labels and tree
    // icons follow. Main thread.
    void RefreshRunningVehicles(const std::map<int, int>& devices, int budgetMs) override;

    int AddressRequests() const { return m_addressRequests.load(); }

private:
    CRealVehiData& m_list;
    wnd::TargetId m_pane;
    std::shared_ptr<PaneDirtyFlags> m_dirty;
    std::mutex m_passLock;
    fleet::CStatusRefreshPass m_pass;
    std::atomic<int> m_addressRequests{0};
};

} // namespace event_pane
