// The event pane's tab plan and tab colours.
#include "tarvenor/fleet/event_pane/pane_tabs.h"

#include "tarvenor/fleet/event_pane/pane_ids.h"

// The order of the pushes is the order of the tabs, and CPaneTabState::Rebuild takes each position
// as the tab's index.
std::vector<PlannedTab> PlanPaneTabs(const PaneTabPlanInputs& inputs)
{
    std::vector<PlannedTab> plan;
    if (inputs.showRealMap)
        plan.push_back({PaneTab::Vehicle, event_pane::kTextVehicleTab, event_pane::IDC_LIST_VEHICLES});
    plan.push_back({PaneTab::Alarm, event_pane::kTextAlarmTab, event_pane::IDC_LIST_ALARMS});
    plan.push_back({PaneTab::Event, event_pane::kTextEventTab, event_pane::IDC_LIST_EVENTS});
    if (inputs.generation7)
        plan.push_back({PaneTab::Platform, event_pane::kTextPlatformTab, event_pane::IDC_LIST_PLATFORM});
    plan.push_back({PaneTab::Capture, event_pane::kTextCaptureTab, event_pane::IDC_LIST_CAPTURES});
    if (inputs.markerTab) {
        plan.push_back({PaneTab::Marker, event_pane::kTextMarkerTab, event_pane::IDC_LIST_MARKERS});
        // The region tab depends on the marker tab: regionTab without markerTab adds nothing.
        if (inputs.regionTab)
            plan.push_back({PaneTab::Region, event_pane::kTextRegionTab, event_pane::IDC_LIST_REGIONS});
    }
    if (inputs.checkPostTab)
        plan.push_back({PaneTab::CheckPost, event_pane::kTextCheckPostTab, event_pane::IDC_LIST_CHECK_POSTS});
    return plan;
}

// Keeps three views in step: m_index leads from a tab to its position, while m_tabs and m_alert
// are indexed by position. A plan of Alarm, Event, Capture gives Capture index 2 and leaves
// Vehicle at -1.
void CPaneTabState::Rebuild(const std::vector<PlannedTab>& plan)
{
    m_index.fill(-1);
    m_tabs.clear();
    m_alert.clear();
    for (const PlannedTab& planned : plan) {
        m_index[static_cast<size_t>(planned.tab)] = static_cast<int>(m_tabs.size());
        m_tabs.push_back(planned.tab);
        m_alert.push_back(false);
    }
    // An old index could now mean another tab, so a caller has to Select again after rebuilding.
    m_current = -1;
}

void CPaneTabState::Select(int index)
{
    if (index < 0 || index >= TabCount())
        return;
    m_current = index;
    // The tabs not listed here keep their alert when selected, until SetNormal or Rebuild clears
    // it.
    switch (m_tabs[static_cast<size_t>(index)]) {
    case PaneTab::Alarm:
    case PaneTab::Event:
    case PaneTab::Platform:
    case PaneTab::Capture:
        m_alert[static_cast<size_t>(index)] = false;
        break;
    default:
        break;
    }
}

bool CPaneTabState::Alert(PaneTab tab)
{
    const int index = IndexOf(tab);
    // True reports a real change only, so a repeated alert on the same tab returns false.
    if (index < 0 || index == m_current || m_alert[static_cast<size_t>(index)])
        return false;
    m_alert[static_cast<size_t>(index)] = true;
    return true;
}

void CPaneTabState::SetNormal(PaneTab tab)
{
    if (const int index = IndexOf(tab); index >= 0)
        m_alert[static_cast<size_t>(index)] = false;
}

bool CPaneTabState::IsAlert(int index) const
{
    return index >= 0 && index < TabCount() && m_alert[static_cast<size_t>(index)];
}
