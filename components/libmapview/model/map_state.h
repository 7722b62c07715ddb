#pragma once
// Everything one map holds apart from its window: its settings, vehicles,
// markers, tracks, callbacks and toolbar states. The vehicles have a lock
// of their own (positions arrive on library threads); markers and tracks
// share `shapesLock`; callbacks, toolbars and selections belong to the main
// thread.
#include "components/libmapview/mapview_map.h"
#include "components/libmapview/model/marker_shape.h"
#include "components/libmapview/model/track_store.h"
#include "components/libmapview/model/vehicle_store.h"

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace mapview {

class MapWindow;

struct MapCallbacks {
    MAP_ClickMenuCB clickMenu = nullptr;
    long clickMenuUser = 0;
    MAP_MarkerCB marker = nullptr;
    long markerUser = 0;
    MAP_RefreshCB refresh = nullptr;
    long refreshUser = 0;
    MAP_MenuRefreshCB menuRefresh = nullptr;
    long menuRefreshUser = 0;
    MAP_StatusCB status = nullptr;
    long statusUser = 0;
    MAP_ClickMapCB clickMap = nullptr;
    long clickMapUser = 0;
    int clickMapMode = 0;
};

struct ToolState {
    bool shown = false;
    int value = 1;
};

// What a popup shows: nothing, a vehicle, a marker or a track marker.
struct PopupTarget {
    enum class Kind { None, Vehicle, Marker, TrackMarker } kind = Kind::None;
    long handle = 0;         // vehicle, marker or track handle
    int trackMarker = 0;
    bool operator==(const PopupTarget&) const = default;
};

// The map types offered by toolbar 8: the numbers of a list such as
// "0,1,3" or "0,2," (empty pieces skipped, anything that is no number
// dropped).
std::vector<int> ParseLayerList(const wchar_t* text);

class MapState {
public:
    MapState(long handle, int mapType) : handle(handle), mapType(mapType) {}

    const long handle;
    const int mapType;
    std::vector<int> layers;
    int globalId = 0;
    int autoAddress = 0;
    std::wstring skin;
    std::atomic<bool> loaded{false};

    VehicleStore vehicles;

    std::mutex shapesLock;
    MarkerStore markers;   // under shapesLock
    TrackStore tracks;     // under shapesLock

    // Main thread only.
    MapCallbacks callbacks;
    std::array<ToolState, MAP_TOOLBAR_LAST + 1> tools{};
    bool overlay = false;
    bool work = false;
    bool grouping = false;
    long selectedVehicle = 0;
    PopupTarget popup;
    // A menu refresh callback is running: menu entries declared now are
    // the refreshed ones.
    long refreshingMenuOf = 0;
    MapWindow* window = nullptr;

    // Set when a vehicle change off the main thread has asked the main
    // thread to redraw and that request has not run yet.
    std::atomic<bool> vehicleRedrawQueued{false};

    bool Grouped() const { return grouping && work; }
};

} // namespace mapview
