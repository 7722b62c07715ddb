#pragma once
// What the map pane decides without a window: when and how its map is made,
// which toolbars it shows, where a vehicle is put and which popup texts it
// hands on.
#include "base/status_records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mappane {

struct TimerPlan {
    uint32_t id = 0;
    uint32_t ms = 0;
};

// The creation timer of a mode, none when the layout does not show its map.
std::optional<TimerPlan> CreationTimer(int mode, bool showRealMap, bool showTrackMap, bool showPlaybackMap);

// "blue" for UI style 2, else "default".
std::wstring MapSkinName(int uiStyle);
// The map types offered: "0,1,3" without a map-type list, else each value
// followed by a comma.
std::wstring MapLayerList(const std::vector<std::wstring>& values);

struct ToolbarInput {
    int mode = 0;
    int layoutType = 0;
    bool lostAndFound = false;  // setting 163
    bool markerEnabled = false; // the server enables map markers
    bool markerPrivilege = false; // privilege 611
};
// {toolbar, show} in the order they are set; none for the playback map.
std::vector<std::pair<int, int>> ToolbarSteps(const ToolbarInput& input);

// The position texts a vehicle is shown at: its position when valid or last
// valid, else its raw position unless that is 0, 0.
std::optional<std::pair<std::wstring, std::wstring>> DisplayPosition(const _tagGPSVehicleGps& gps);

struct PopupTexts {
    std::wstring speed;
    std::wstring time;
};
// Map type 0 shows both texts; the others only what settings 100 and 101 allow.
PopupTexts VehiclePopupTexts(int mapType, bool showSpeed, bool showTime, const std::wstring& speed,
                             const std::wstring& time);

// The first entry of a comma-separated list ("" for an empty list).
std::wstring FirstListEntry(const std::string& list);

} // namespace mappane
