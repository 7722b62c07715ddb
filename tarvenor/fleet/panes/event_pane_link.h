#pragma once
// What the fleet view asks of the event pane for its real-time list: the
// add and remove batches, address lookups and the refresh pass of the
// running rows, as one interface the event pane implements, and its
// process-wide slot.
//
// The batches come from the real-time list's worker thread (and a single
// vehicle at once from the caller's thread); the pane applies them to the
// list data (realtime_list/real_list_batches.h does the data half) and only
// posts to its window. Address requests come from whoever formats a cell.
#include <map>
#include <memory>

class IEventPaneLink {
public:
    virtual ~IEventPaneLink() = default;

    // Rows for these vehicles (ids): added with a first refresh, or removed.
    virtual void AddRealVehicles(const int* vehicleIds, int count) = 0;
    virtual void RemoveRealVehicles(const int* vehicleIds, int count) = 0;
    // Resolve the address of the vehicle's current position, unless that
    // position was resolved already.
    virtual void RequestAddress(int vehicleId) = 0;
    // The refresh pass over the subscribed devices (id -> id) and the list's
    // rows, within the budget, resuming where the last pass stopped.
    virtual void RefreshRunningVehicles(const std::map<int, int>& devices, int budgetMs) = 0;
};

std::shared_ptr<IEventPaneLink> GetCurrentEventPane();
void SetCurrentEventPane(std::shared_ptr<IEventPaneLink> pane);
