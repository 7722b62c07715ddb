#pragma once
// The real-time map pane as the fleet code sees it (IMapPaneLink): requests
// from workers and library threads reach the pane through its messages, the
// moves of followed vehicles go straight to the map component.
#include "controls/window/target_registry.h"
#include "tarvenor/fleet/panes/map_pane_link.h"

#include <atomic>

namespace mappane {

// A row's map entry handed to the pane by a post: the pane checks the
// entry is still one of its own before it touches it.
struct LinkEntry {
    long entry = 0;
    int vehicleId = 0;
};

} // namespace mappane

class CMapPaneLink : public IMapPaneLink {
public:
    explicit CMapPaneLink(wnd::TargetId pane) : m_pane(pane) {}

    // The pane's map, 0 while there is none.
    void SetMap(long map) { m_map.store(map); }

    long PutRowVehicle(int vehicleId) override;
    void RemoveRowVehicle(long mapEntry) override;
    void SelectRowVehicle(long mapEntry) override;
    void RedrawRowVehicle(long mapEntry, int vehicleId) override;
    void SetVehicleInfo(long mapEntry, double longitude, double latitude, int direction, int image) override;
    void DrawAreaMarker(const _tagSearchAreaInfo& area) override;
    void RemoveAreaMarker(int areaId) override;

private:
    wnd::TargetId m_pane;
    std::atomic<long> m_map{0};
};
