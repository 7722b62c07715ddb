#pragma once
// Which tabs the event pane has, in which order, which one is current and
// which carry the alert colour. Tabs not planned keep index -1. No window here.
#include <array>
#include <cstddef>
#include <vector>

enum class PaneTab { Vehicle, Alarm, Event, Platform, Capture, Marker, Region, CheckPost, Count };

struct PaneTabPlanInputs {
    bool showRealMap = true;  // the layout shows the real-time map
    bool generation7 = false; // the server is of generation 7
    bool markerTab = false;   // the map-object tabs (marker_list::PlanMapObjectTabs)
    bool regionTab = false;
    bool checkPostTab = false; // generation 7 with setting 86 (EVENT_MENU)
};

struct PlannedTab {
    PaneTab tab;
    int textId;  // language text of the title
    int listId;  // control id of the tab's list
};

// The tabs in order; the event tab is the one selected after building.
std::vector<PlannedTab> PlanPaneTabs(const PaneTabPlanInputs& inputs);

class CPaneTabState {
public:
    CPaneTabState() { m_index.fill(-1); }

    // The plan's tabs, every one in the normal colour; nothing current.
    void Rebuild(const std::vector<PlannedTab>& plan);
    // -1 when the tab is absent.
    int IndexOf(PaneTab tab) const { return m_index[static_cast<size_t>(tab)]; }
    bool Has(PaneTab tab) const { return IndexOf(tab) >= 0; }
    int TabCount() const { return static_cast<int>(m_alert.size()); }

    int Current() const { return m_current; }
    bool IsCurrent(PaneTab tab) const { return Has(tab) && m_current == IndexOf(tab); }
    // A new current tab: the alarm, event, platform and capture tabs lose the
    // alert colour when they become current.
    void Select(int index);

    // The alert colour on a tab that is there and not current; true when it
    // took it now.
    bool Alert(PaneTab tab);
    void SetNormal(PaneTab tab);
    bool IsAlert(int index) const;
    bool IsAlert(PaneTab tab) const { return Has(tab) && IsAlert(IndexOf(tab)); }

private:
    std::array<int, static_cast<size_t>(PaneTab::Count)> m_index{};
    std::vector<PaneTab> m_tabs;
    std::vector<bool> m_alert;
    int m_current = -1;
};
