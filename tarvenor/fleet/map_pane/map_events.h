#pragma once
// What the map pane makes of the operator's acts on the map, without a
// window: shapes that become markers, the search area, the saved view, the
// map type commands and where a vehicle menu click goes.
#include "libdeskbase/model/mapobj/map_records.h"

#include <optional>
#include <string>

namespace mappane {

// Map event kinds that become a marker (point, rectangle, polygon, line, circle).
bool IsShapeEvent(int kind);
// Coordinate texts longer than this refuse a shape other than a line.
constexpr size_t kShapeTextLimit = 256;
bool ShapeTextsTooLong(int kind, const std::wstring& longitude, const std::wstring& latitude);

// A drawn line as a new marker of kind 4: the lists on the heap (the caller
// frees them with FreeMapMarkerTexts), the first 6 characters of the colour.
void MakeLineMarker(const std::wstring& longitudes, const std::wstring& latitudes, const std::wstring& colour,
                    _tagGPSMapMarkerEx& out);

// The pending search area of a drawn area: kind 2, type 4, the texts cut to
// 255, 255 and 9 characters, and the map type.
_tagGPSMapMarkerEx MakeSearchArea(const std::wstring& longitudes, const std::wstring& latitudes,
                                  const std::wstring& third, int mapType);

// The user map configuration of a saved view: centre texts in degrees and
// the zoom level.
_tagUserMapConfig MakeSaveViewConfig(const std::wstring& longitude, const std::wstring& latitude,
                                     const std::wstring& zoom);

// The map type of commands 32962, 32963 and 32964; none for another command.
std::optional<int> MapTypeOfCommand(int command);

// Where a click of the map's vehicle menu goes.
enum class MenuClickTarget {
    None,
    VehicleMenu,  // a vehicle with video or vehicle devices (int properties 52 or 55)
    MobileItem,   // a mobile terminal's vehicle (int property 54): item 0 only
    AlarmMarker,  // no vehicle, but an alarm marker of that id
};
struct MenuClickSubject {
    bool vehicleFound = false;
    bool anyVoru = false;          // vehicle int property 52
    bool anyVehicleStyle = false;  // vehicle int property 55
    bool anyMobileStyle = false;   // vehicle int property 54
    bool alarmMarker = false;
};
MenuClickTarget ClassifyMenuClick(const MenuClickSubject& subject);

// The channel a video or snapshot entry opens: the sub-item for video
// devices, 0 for vehicle devices, none otherwise.
std::optional<int> MenuVideoChannel(const MenuClickSubject& subject, int subItem);
// The channel of the listen entry: 98 (every channel) for sub-item 0.
int MenuListenChannel(int subItem);

} // namespace mappane
