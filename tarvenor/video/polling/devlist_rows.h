#pragma once
// The rows and ticks of the polling window's vehicle picker, shared between
// the window (main thread) and the polling worker: the list's vehicle ids in
// row order under one lock, the ticked vehicle ids under another. Also the
// picker's plain decisions: list order, group texts and check states.
#include "tarvenor/video/polling/polling_rules.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CDevlistRows : public polling::IPollingRows {
public:
    void SetRows(std::vector<int> vehicleIds);
    int GetCount() const override;
    int GetVehicleId(int row) const override;
    bool IsChecked(int row) const override;
    // -1 when the vehicle is not listed.
    int RowOf(int vehicleId) const;

    bool IsTicked(int vehicleId) const;
    void SetTicked(int vehicleId, bool ticked);
    void SetTicked(const std::vector<int>& vehicleIds, bool ticked);
    // The row's vehicle ticked or not; false for a row out of range.
    bool ToggleRow(int row);
    int TickedAmong(const std::vector<int>& vehicleIds) const;
    std::set<int> Ticked() const;

private:
    mutable std::mutex m_listLock;
    std::vector<int> m_listIds;
    std::map<int, int> m_rowOfId;
    mutable std::mutex m_selectionLock;
    std::set<int> m_selected;
};

namespace devlist_rules {

// Online vehicles first, then offline ones, each in the order given.
std::vector<int> OnlineFirst(const std::vector<std::pair<int, bool>>& vehiclesOnline);
// "%s(%d/%d)": group name, ticked vehicles, all vehicles under it.
std::wstring GroupText(const std::wstring& name, int ticked, int all);
// 3 all ticked (also with no vehicle), 1 none, 2 some.
int GroupCheckState(int ticked, int all);

} // namespace devlist_rules
