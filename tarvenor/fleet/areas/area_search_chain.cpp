// The multi-area vehicle search's chain of in-fence queries.
#include "tarvenor/fleet/areas/area_search_chain.h"

#include "controls/base/system_time.h"
#include "tarvenor/fleet/areas/fence_search_areas.h"

namespace {

bool ChainIsTimedArea(int type) { return type == SEARCH_AREA_START || type == SEARCH_AREA_END; }

} // namespace

CAreaSearchChain::StartResult CAreaSearchChain::Start(std::vector<int32_t> vehicles, AreaSearchStep& first,
                                                      int32_t& refusalText)
{
    // A chain still running is dropped first, and the old results go even when this start is then
    // refused.
    Abort();
    m_areas.Reset();
    if (vehicles.empty())
        return StartResult::NoVehicle;
    // 0 means the plan is usable; -1 selects the no-area text, any other value the one for a
    // missing start or end.
    const int planned = m_areas.BuildSearch(m_ids, m_begin, m_end);
    if (planned != 0) {
        refusalText = planned == -1 ? kChainTextNoArea : kChainTextNoStartOrEnd;
        return StartResult::Refused;
    }
    m_index = 0;
    m_matches.clear();
    if (!MakeStep(0, std::move(vehicles), first))
        return StartResult::AreaMissing;
    // Set only once the first step exists, so a start that fails leaves the chain inactive.
    m_active = true;
    return StartResult::Started;
}

void CAreaSearchChain::AddPassage(int vehicleId)
{
    // Passages outside a running chain are dropped. The set holds a vehicle once, however often it
    // passes.
    if (m_active)
        m_matches.insert(vehicleId);
}

CAreaSearchChain::StepResult CAreaSearchChain::FinishStep(AreaSearchStep& next)
{
    // The matches become the next query's vehicles: if 5 and 9 of 3, 5 and 9 pass this area, the
    // next one is searched for 5 and 9. Clearing the set lets that step collect its own passages.
    std::vector<int32_t> carried(m_matches.begin(), m_matches.end());
    m_matches.clear();
    ++m_index;
    if (carried.empty()) {
        m_active = false;
        return StepResult::Emptied;
    }
    if (m_index < m_ids.size()) {
        if (MakeStep(m_index, carried, next))
            return StepResult::Next;
        m_active = false; // the area was removed meanwhile
        return StepResult::Emptied;
    }
    m_active = false;
    // Reached only when the last area yielded vehicles, so a chain that empties earlier merges
    // nothing.
    m_areas.MergeFound(std::set<int>(carried.begin(), carried.end()));
    m_areas.BuildFoundList();
    return StepResult::Done;
}

void CAreaSearchChain::Abort()
{
    m_active = false;
    m_matches.clear();
}

bool CAreaSearchChain::MakeStep(size_t index, std::vector<int32_t> vehicles, AreaSearchStep& step) const
{
    if (index >= m_ids.size())
        return false;
    const _tagSearchAreaInfo* area = m_areas.FindArea(m_ids[index]);
    if (!area)
        return false;
    step = AreaSearchStep{};
    step.areaId = m_ids[index];
    step.vehicles = std::move(vehicles);
    step.begin = m_begin;
    step.end = m_end;
    // A start or end area replaces the search's window with its reference time minus and plus the
    // span: 12:00 with 600 seconds gives 11:50 to 12:10. Other areas keep the full window.
    if (ChainIsTimedArea(area->nAreaType)) {
        AddSecondsToSystemTime(step.begin, area->stRefTime, -static_cast<int64_t>(area->nSpanSeconds));
        AddSecondsToSystemTime(step.end, area->stRefTime, area->nSpanSeconds);
    }
    step.request.mapType = area->marker.usMapType;
    step.request.kind = 0;
    step.request.longitudes = MarkerFieldText(area->marker.szJingDu, sizeof(area->marker.szJingDu));
    step.request.latitudes = MarkerFieldText(area->marker.szWeiDu, sizeof(area->marker.szWeiDu));
    step.request.extra = 0;
    return true;
}
