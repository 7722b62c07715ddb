#pragma once
// Messages of the map pane, its sub-commands of UM_MAP_COMMAND, the records
// those sub-commands take, and what it tells its parent container.
#include "components/libmapview/mapview_map.h"

#include <cstdint>

namespace mappane {

// The three maps, fixed when the pane is made.
enum MapPaneMode {
    kModeTrack = 0,    // the track page's map
    kModeRealtime = 1, // the work area's real-time map
    kModePlayback = 2, // the record playback map
};

// Pane-local messages.
constexpr uint32_t UM_MAP_MENU_CLICK = 0x2400;   // wParam record, lParam item | sub << 16
constexpr uint32_t UM_MAP_CONFIG_SAVED = 0x2404; // wParam: the library message (payload owns it)
constexpr uint32_t UM_MAP_DISPATCH = 0x2407;     // wParam vehicle id
constexpr uint32_t UM_MAP_COMMAND = 0x2408;      // wParam sub-command, lParam its argument
constexpr uint32_t UM_MAP_REFRESH = 0x1653;      // wParam MAP_RefreshWhat
constexpr uint32_t UM_MAP_CLICKED = 0x1654;

// Sent to the parent container.
constexpr uint32_t UM_MAP_ALARM_MARKER_ITEM = 0x2401; // wParam alarm id
constexpr uint32_t UM_MAP_SEARCH_AREA = 0x2405;       // the pane's pending search area is filled
constexpr uint32_t UM_MAP_VEHICLE_ITEM = 0x2406;      // wParam vehicle or alarm id

// Sub-commands of UM_MAP_COMMAND (wParam).
enum MapCommand {
    kCmdSearchVehicle = 1,
    kCmdInsertVehicle = 2,     // lParam int32_t[2]: vehicle id; gets the new record's address
    kCmdInsertNamed = 3,       // lParam MapNamedVehicleArgs
    kCmdUpdateVehicle = 4,     // lParam MapUpdateVehicleArgs
    kCmdDeleteVehicle = 5,     // lParam the record made by 2 or 3
    kCmdEditMarker = 6,        // lParam _tagGPSMapMarkerEx
    kCmdShowVehicle = 7,       // lParam MAP_VehicleRecord {id, handle or 0}
    kCmdSelectVehicle = 8,     // lParam vehicle handle
    kCmdMenuToolbar = 9,       // lParam flag
    kCmdRefreshVehicle = 10,   // lParam a record made by 2 or 3
    kCmdIsLoaded = 11,
    kCmdLocateMarker = 12,     // lParam marker id
    kCmdDrawMarker = 13,       // lParam _tagGPSMapMarkerEx
    kCmdDeleteMarker = 14,     // lParam marker id
    kCmdFullScreenToolbar = 15,
    kCmdShowRegion = 16,       // lParam _tagAdministrativeRegions
    kCmdHideRegion = 17,
    kCmdIsRegionShown = 18,
    kCmdSelectRegion = 19,
    kCmdInsertAlarmMarker = 20, // lParam MapAlarmMarkerArgs; answers the marker's handle, 0 when none
};

// Sub 20: an alarm's marker. Its handle is a small number above 0 that
// sub-commands 4, 5 and 8 take like a vehicle handle.
struct MapAlarmMarkerArgs {
    const wchar_t* name = nullptr;
    int icon = 0;
    int alarmType = 0;
};

// Sub 3: the record's address goes into *record.
struct MapNamedVehicleArgs {
    MAP_VehicleRecord** record = nullptr;
    const wchar_t* name = nullptr;
    int icon = 0;
    int menuKind = 0;
};

// Sub 4.
struct MapUpdateVehicleArgs {
    long vehicle = 0;
    const wchar_t* longitude = nullptr;
    const wchar_t* latitude = nullptr;
    const wchar_t* time = nullptr;
    const wchar_t* popup = nullptr;
};

// Timers of the pane.
enum MapPaneTimer {
    kTimerLoad = 1,            // waits for the map to load
    kTimerCreateTrack = 2,     // mode 0: after the real-time map
    kTimerCreatePlayback = 3,  // mode 2: after the track page's map
    kTimerCreateRealtime = 5,  // mode 1: after the user map configuration
    kTimerRepaint = 6,
};

// Commands of the map type entries.
constexpr int kCmdMapType0 = 32962;
constexpr int kCmdMapType1 = 32963;
constexpr int kCmdMapType3 = 32964;

} // namespace mappane
