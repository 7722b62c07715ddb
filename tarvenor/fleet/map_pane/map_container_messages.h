#pragma once
// Messages the map container takes (from the resource search and from the
// map pane, its child) and the map pane command it sends.
#include <cstdint>

namespace mapcontainer {

enum MapContainerMessage : uint32_t {
    UM_RES_SEARCH_CLOSED = 0x1401, // the resource search is no longer active
    UM_MAP_RES_SEARCH = 0x2401,    // wParam alarm marker handle: resources around it
    UM_MAP_AREA_SEARCH = 0x2405,   // the pane's current marker: vehicles in the area
    UM_MAP_SEND_CMD = 0x2406,      // wParam alarm marker handle: text command nearby
};

// Map pane command (0x2408) sub-command: entry 6 of the map toolbar := lParam.
constexpr int kMapCommandToolbarEntry = 9;
// The map role of the work area's real-time map.
constexpr int kRealTimeMapRole = 1;
// Control id of the tab control.
constexpr int kTabControlId = 1001;

} // namespace mapcontainer
