#pragma once
// Where a geocoder's answers come from. The built-in backend reads the region
// data in the program folder's AdministrativeRegion/ (region file of the
// chosen language plus the LatitudeAndLongitude outlines) and answers with
// the region that contains the point; without data every point is unknown.
#include "components/libmapview/mapview_geocoder.h"

#include <functional>
#include <memory>
#include <string>

namespace mapview {

struct GeoAnswer {
    bool found = false;
    std::wstring address; // "unknown" when not found
    std::wstring city;    // "unknown" when not found
};

class IGeocoderBackend {
public:
    virtual ~IGeocoderBackend() = default;
    // Degrees, east and north positive. Called on the geocoder's worker
    // thread, one call at a time per geocoder.
    virtual GeoAnswer Resolve(double longitude, double latitude) = 0;
};

using BackendFactory = std::function<std::unique_ptr<IGeocoderBackend>(int type, int mode)>;

// Geocoders opened from now on take their backend from `factory`; an empty
// factory restores the built-in backend.
MAPVIEW_API void SetGeocoderBackendFactory(BackendFactory factory);

// The built-in backend's region file name (a language name, "english" by
// default) and data folder (default <program folder>/AdministrativeRegion/).
MAPVIEW_API void SetRegionLanguage(const std::string& language);
MAPVIEW_API void SetRegionFolder(const std::string& folder);

// The region data folder in use, ending in '/' (empty without a program
// folder); the map's outlines come from there too.
MAPVIEW_API std::string RegionDataFolder();

// The built-in backend over the current folder and language.
MAPVIEW_API std::unique_ptr<IGeocoderBackend> MakeRegionBackend();

} // namespace mapview
