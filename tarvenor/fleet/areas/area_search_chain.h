#pragma once
// The multi-area vehicle search as a chain of in-fence queries: the areas of
// the search in order (start, end, then the shown pass-through areas), each
// searched only over the vehicles the area before it yielded. The panel
// runs one step at a time through the in-fence session and feeds the
// passages back; the vehicles left after the last area become the area
// store's results. Main thread only.
#include "platform/win_types.h"
#include "tarvenor/fleet/areas/dlg_dev_search_fence_rules.h"

#include <cstdint>
#include <set>
#include <vector>

class CFenceSearchAreas;

// Texts the chain's start answers with.
constexpr int32_t kChainTextNoArea = 40410;
constexpr int32_t kChainTextNoStartOrEnd = 69127;

// One query of the chain: the area, the vehicles, the time window and what
// the session is started with.
struct AreaSearchStep {
    int areaId = 0;
    std::vector<int32_t> vehicles;
    SYSTEMTIME begin{};
    SYSTEMTIME end{};
    InFenceRequest request;
};

class CAreaSearchChain {
public:
    enum class StartResult { Started, NoVehicle, Refused, AreaMissing };
    enum class StepResult { Next, Done, Emptied };

    explicit CAreaSearchChain(CFenceSearchAreas& areas) : m_areas(areas) {}

    // Resets the store's results, then plans the search over the vehicles.
    // Refused: refusalText holds 40410 (no area) or 69127 (neither a start
    // nor an end area). Started: first holds the first query.
    StartResult Start(std::vector<int32_t> vehicles, AreaSearchStep& first, int32_t& refusalText);
    // A passage of the running step.
    void AddPassage(int vehicleId);
    // The running step finished: its vehicles are carried on. Next: next
    // holds the following query. Emptied: the area yielded no vehicle (or
    // the next area is gone) and the chain ends without results. Done: the store's result rows are built.
    StepResult FinishStep(AreaSearchStep& next);
    // The chain ends (stop or failure); the store keeps no results.
    void Abort();

    bool IsActive() const { return m_active; }
    size_t GetStepIndex() const { return m_index; }
    const SYSTEMTIME& GetBegin() const { return m_begin; }
    const SYSTEMTIME& GetEnd() const { return m_end; }

private:
    bool MakeStep(size_t index, std::vector<int32_t> vehicles, AreaSearchStep& step) const;

    CFenceSearchAreas& m_areas;
    bool m_active = false;
    std::vector<int> m_ids;
    size_t m_index = 0;
    SYSTEMTIME m_begin{};
    SYSTEMTIME m_end{};
    std::set<int> m_matches;
};
