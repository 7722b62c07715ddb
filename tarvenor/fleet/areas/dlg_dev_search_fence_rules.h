#pragma once
// What the in-area vehicle search decides without a window: the area's shape
// from a marker or a region's outline, the real-time search of the model's
// last positions into list rows, the checks and request of a history search,
// and the row of one passage the server reports.
#include "base/fence_records.h"
#include "libdeskbase/model/mapobj/map_records.h"
#include "platform/win_types.h"
#include "tarvenor/fleet/fences/fence.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Language texts of the search.
enum : int32_t {
    kSearchTextTitle = 69112,
    kSearchTextMarker = 69118,
    kSearchTextRegion = 69120,
    kSearchTextLongitude = 20008,
    kSearchTextLatitude = 20009,
    kSearchTextNoVehicle = 60020,
    kSearchTextEndBeforeBegin = 27029,
    kSearchTextFailed = 27033,
    kSearchTextBusy = 27093,
    kSearchTextStart = 27009,
    kSearchTextStop = 27026,
};

// The area searched: a circle (centre and radius in metres) or a polygon
// (no points: nothing lies inside).
struct SearchAreaShape {
    bool circle = false;
    FencePoint centre;
    double radius = 0;
    std::vector<FencePoint> points;
};

// The circle radius of a marker: high half at offset 648, low half at 638.
int32_t MarkerRadius(const _tagGPSMapMarker& marker);
// A NUL-terminated text inside its field (a full field has none).
std::string MarkerFieldText(const char* field, size_t size);
// Circle markers (kind 10) from the first number of each list; other kinds
// as the polygon of their lists.
SearchAreaShape ShapeFromMarker(const _tagGPSMapMarker& marker);
// A polygon (two points: the rectangle) from comma-separated lists.
SearchAreaShape ShapeFromLists(const std::string& longitudes, const std::string& latitudes);

// A fence from the factory's pools for the shape, given back when done.
class CSearchAreaFence {
public:
    explicit CSearchAreaFence(const SearchAreaShape& shape);
    ~CSearchAreaFence();
    CSearchAreaFence(const CSearchAreaFence&) = delete;
    CSearchAreaFence& operator=(const CSearchAreaFence&) = delete;
    // Degrees as single precision values, the way positions are read.
    bool Contains(float longitude, float latitude) const;

private:
    CFence* m_fence = nullptr;
};

// A real-time row: vehicle id and the texts of columns 0 to 4.
struct RealTimeSearchRow {
    int vehicleId = 0;
    std::array<std::wstring, 5> cells;
};

// Every vehicle of the model (online or offline, device types 1 to 4, fee
// normal or expiring) whose last position is valid and lies in the area,
// in the model's order, rows numbered from 1.
std::vector<RealTimeSearchRow> SearchVehiclesInArea(const SearchAreaShape& shape);

// The history search's input check: 0, or the text to show (no vehicle
// checked, or begin not before end).
int32_t CheckHistoryInput(size_t vehicleCount, const SYSTEMTIME& begin, const SYSTEMTIME& end);

// What the in-fence session is started with for the area.
struct InFenceRequest {
    int mapType = 0;
    int kind = 0;     // 1 circle, 0 polygon
    std::string longitudes;
    std::string latitudes;
    int extra = 0;    // circle radius
};
InFenceRequest RequestForMarker(const _tagGPSMapMarker& marker);
InFenceRequest RequestForRegion(int mapTypeSetting, const std::string& longitudes, const std::string& latitudes);

// A history row: vehicle id and the texts of columns 0 to 6.
struct PassageRow {
    int vehicleId = 0;
    std::array<std::wstring, 7> cells;
};
// The row for a passage, numbered rowNumber; nothing when the model holds no
// vehicle of its id. Without an exit the exit columns stay empty.
std::optional<PassageRow> RowForPassage(const _tagGPSTrackInFence& passage, int rowNumber);

// Window titles.
std::wstring MarkerSearchTitle(const _tagGPSMapMarker& marker);
std::wstring RegionSearchTitle(const std::wstring& regionName);

// Today at 00:00:00 and at 23:59:59.
void DefaultSearchRange(SYSTEMTIME& begin, SYSTEMTIME& end);
