#pragma once
// The list-data half of the event pane's real-time list work: applying the
// worker's add and remove batches (a first refresh for each new row) and the
// refresh pass over the rows within a time budget. The event pane calls
// these and adds its window work (loading overlay, repaint); where there is
// no event pane window (the terminal demo, benchmarks) CRealRowsEventLink
// does the same without one.
#include "tarvenor/fleet/panes/event_pane_link.h"

#include <atomic>
#include <map>
#include <mutex>

class CRealVehiData;

namespace fleet {

// Rows for the vehicles the model holds, each refreshed once; the rows added.
int AddRealRows(CRealVehiData& list, const int* vehicleIds, int count);
// The vehicles' rows removed; how many there were.
int RemoveRealRows(CRealVehiData& list, const int* vehicleIds, int count);

// Refreshes the list's rows in vehicle id order until the budget is spent,
// resuming after the row where the last pass stopped.
class CRealRowsPass {
public:
    // The rows refreshed.
    int Run(CRealVehiData& list, int budgetMs);

private:
    int m_resumeAfter = 0; // vehicle id
};

// An event pane link that only keeps the list data.
class CRealRowsEventLink : public IEventPaneLink {
public:
    explicit CRealRowsEventLink(CRealVehiData& list) : m_list(list) {}

    void AddRealVehicles(const int* vehicleIds, int count) override;
    void RemoveRealVehicles(const int* vehicleIds, int count) override;
    void RequestAddress(int vehicleId) override;
    void RefreshRunningVehicles(const std::map<int, int>& devices, int budgetMs) override;

    int AddressRequests() const { return m_addressRequests.load(); }

private:
    CRealVehiData& m_list;
    std::mutex m_passLock;
    CRealRowsPass m_pass;
    std::atomic<int> m_addressRequests{0};
};

} // namespace fleet
