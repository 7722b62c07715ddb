#pragma once
// The periodic status refresh over the running subscription's devices: each
// vehicle whose running state was pushed since the last look (its
// running-updated mark) has its mark cleared, its real-time row refreshed,
// and joins the set whose tree icons must change when its map image changed
// or its tree item shows another image than its state gives. A slice
// stops when its time budget runs out; the next one resumes at the first
// device it did not reach.
#include <cstddef>
#include <functional>
#include <map>
#include <set>

class CRealVehiData;

namespace fleet {

struct StatusPassResult {
    std::set<int> deviceIds;    // every device id handed in
    std::set<int> iconVehicles; // vehicle ids whose tree icon must change
    int refreshed = 0;          // rows refreshed
    bool rowsChanged = false;   // a row's map image changed
};

class CStatusRefreshPass {
public:
    // devices: the subscription's set (device id keys); treeIconStale tells
    // whether a vehicle's tree item shows another image than its state
    // gives (false when there is no tree or no item).
    StatusPassResult Run(CRealVehiData& list, const std::map<int, int>& devices, int budgetMs,
                         const std::function<bool(int vehicleId)>& treeIconStale);

    size_t GetResumeIndex() const { return m_resume; }

private:
    size_t m_resume = 0;
};

} // namespace fleet
