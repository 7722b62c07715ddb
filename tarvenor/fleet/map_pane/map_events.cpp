// The map pane's reading of map events and menu clicks.
#include "tarvenor/fleet/map_pane/map_events.h"

#include "tarvenor/shell/export/map_object_helpers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace mappane {

namespace {

// Coordinate and colour texts are plain ASCII; anything else becomes '?'.
template <size_t N>
void PutAscii(char (&field)[N], const std::wstring& text, size_t limit)
{
    // Clearing the whole field first keeps the text terminated, because at most N - 1 characters
    // follow. With a limit of 6, "#FF00AA" is stored as "#FF00A" and zeros.
    std::memset(field, 0, N);
    const size_t n = std::min({text.size(), limit, N - 1});
    for (size_t i = 0; i < n; ++i)
        field[i] = text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
}

} // namespace

bool IsShapeEvent(int kind) { return kind == 1 || kind == 2 || kind == 3 || kind == 9 || kind == 10; }

bool ShapeTextsTooLong(int kind, const std::wstring& longitude, const std::wstring& latitude)
{
    // Kind 9 is exempt because MakeLineMarker keeps its lists on the heap, so they need not fit a
    // fixed field.
    if (kind == 9)
        return false;
    // A text of exactly 256 characters still passes; 257 in either one refuses the shape.
    return longitude.size() > kShapeTextLimit || latitude.size() > kShapeTextLimit;
}

void MakeLineMarker(const std::wstring& longitudes, const std::wstring& latitudes, const std::wstring& colour,
                    _tagGPSMapMarkerEx& out)
{
    // The assignment overwrites whatever out held without freeing it, so pass a record that owns
    // no texts.
    out = _tagGPSMapMarkerEx{};
    out.marker.nType = MAP_MARKER_LINE;
    PutAscii(out.marker.szColor, colour, 6);
    SetMapMarkerTexts(longitudes, latitudes, &out);
}

_tagGPSMapMarkerEx MakeSearchArea(const std::wstring& longitudes, const std::wstring& latitudes,
                                  const std::wstring& third, int mapType)
{
    _tagGPSMapMarkerEx area{};
    area.marker.nType = 2;
    area.marker.nMarkerType = 4;
    PutAscii(area.marker.szJingDu, longitudes, 255);
    PutAscii(area.marker.szWeiDu, latitudes, 255);
    PutAscii(area.marker.szColor, third, 9);
    area.marker.usMapType = static_cast<uint16_t>(mapType);
    return area;
}

_tagUserMapConfig MakeSaveViewConfig(const std::wstring& longitude, const std::wstring& latitude,
                                     const std::wstring& zoom)
{
    _tagUserMapConfig config{};
    config.nMapType = 0;
    // Degrees become whole millionths, cut towards zero: "113.5" gives 113500000. A text that does
    // not start with a number gives 0.
    config.nCentreLongitude = static_cast<int32_t>(std::wcstod(longitude.c_str(), nullptr) * 1000000);
    config.nCentreLatitude = static_cast<int32_t>(std::wcstod(latitude.c_str(), nullptr) * 1000000);
    config.nZoom = static_cast<int32_t>(std::wcstol(zoom.c_str(), nullptr, 10));
    return config;
}

std::optional<int> MapTypeOfCommand(int command)
{
    switch (command) {
    case 32962:
        return 0;
    case 32963:
        return 1;
    // The last command breaks the sequence: it stands for map type 3, not 2.
    case 32964:
        return 3;
    default:
        return std::nullopt;
    }
}

MenuClickTarget ClassifyMenuClick(const MenuClickSubject& subject)
{
    if (subject.vehicleFound) {
        // The order decides mixed vehicles: one with properties 55 and 54 both set gets
        // VehicleMenu. A vehicle that was found never falls through to the alarm marker test.
        if (subject.anyVoru || subject.anyVehicleStyle)
            return MenuClickTarget::VehicleMenu;
        if (subject.anyMobileStyle)
            return MenuClickTarget::MobileItem;
        return MenuClickTarget::None;
    }
    return subject.alarmMarker ? MenuClickTarget::AlarmMarker : MenuClickTarget::None;
}

std::optional<int> MenuVideoChannel(const MenuClickSubject& subject, int subItem)
{
    // Video devices win when both flags are set, so sub-item 2 opens channel 2; with vehicle
    // devices alone it opens channel 0.
    if (subject.anyVoru)
        return subItem;
    if (subject.anyVehicleStyle)
        return 0;
    return std::nullopt;
}

// Sub-item 0 takes the place of the first channel, so the others shift by one: sub-item 3 is
// channel 2. BuildMapVehicleMenu names the listen entries with the same shift.
int MenuListenChannel(int subItem) { return subItem == 0 ? 98 : subItem - 1; }

} // namespace mappane
