// The in-area vehicle search without a window.
#include "tarvenor/fleet/areas/dlg_dev_search_fence_rules.h"

#include "controls/base/language.h"
#include "controls/base/string_split.h"
#include "controls/base/system_time.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/model/texts/gps_record.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tarvenor/fleet/fences/fence_circle.h"
#include "tarvenor/fleet/fences/fence_factory.h"
#include "tarvenor/fleet/areas/area_points.h"
#include "tarvenor/fleet/realtime_list/model_copies.h"

#include <cstring>
#include <ctime>

namespace {

// Online and offline, device types 1 to 4, fee normal or expiring.
constexpr int kAreaRuleSearchOnlineFilter = 17;
constexpr int kAreaRuleSearchTypeFilter = 4369;
constexpr int kAreaRuleSearchFeeFilter = 17;
constexpr float kAreaRuleMicroDegrees = 1000000.0f;

std::wstring AreaRuleText(int32_t id) { return CLanguage::GetInstance()->GetString(id); }

std::wstring AreaRuleNumber(int value) { return std::to_wstring(value); }

std::wstring AreaRulePosition(int32_t longitude, int32_t latitude) { return GetLang(longitude) + L"," + GetLat(latitude); }

std::wstring AreaRuleWiden(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::string AreaRuleFirstPiece(const std::string& list)
{
    const size_t comma = list.find(',');
    return comma == std::string::npos ? list : list.substr(0, comma);
}

} // namespace

int32_t MarkerRadius(const _tagGPSMapMarker& marker)
{
    return static_cast<int32_t>((static_cast<uint32_t>(marker.usRadiusHigh) << 16) | marker.usRadiusLow);
}

std::string MarkerFieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

SearchAreaShape ShapeFromMarker(const _tagGPSMapMarker& marker)
{
    const std::string longitudes = MarkerFieldText(marker.szJingDu, sizeof(marker.szJingDu));
    const std::string latitudes = MarkerFieldText(marker.szWeiDu, sizeof(marker.szWeiDu));
    if (marker.nType != MAP_MARKER_CIRCLE)
        return ShapeFromLists(longitudes, latitudes);
    SearchAreaShape shape;
    shape.circle = true;
    shape.centre = {ReadCoordinateText(AreaRuleFirstPiece(longitudes)), ReadCoordinateText(AreaRuleFirstPiece(latitudes))};
    shape.radius = MarkerRadius(marker);
    return shape;
}

SearchAreaShape ShapeFromLists(const std::string& longitudes, const std::string& latitudes)
{
    std::vector<std::string> lngs, lats;
    SplitStringA(longitudes, ',', lngs);
    SplitStringA(latitudes, ',', lats);
    SearchAreaShape shape;
    BuildAreaPoints(lngs, lats, shape.points);
    return shape;
}

CSearchAreaFence::CSearchAreaFence(const SearchAreaShape& shape)
{
    if (!shape.circle && shape.points.empty())
        return;
    m_fence = CFenceFactory::GetInstance()->CreateFence(shape.circle ? FENCE_CIRCLE : FENCE_POLYGON);
    if (!m_fence)
        return;
    if (shape.circle)
        static_cast<CFenceCircle*>(m_fence)->SetCircle(shape.centre.lng, shape.centre.lat, shape.radius);
    else
        m_fence->SetPoints(shape.points);
}

CSearchAreaFence::~CSearchAreaFence()
{
    if (m_fence)
        CFenceFactory::GetInstance()->FreeFence(m_fence);
}

bool CSearchAreaFence::Contains(float longitude, float latitude) const
{
    return m_fence && m_fence->ContainsPoint({longitude, latitude}, 0) != 0;
}

std::vector<RealTimeSearchRow> SearchVehiclesInArea(const SearchAreaShape& shape)
{
    std::vector<RealTimeSearchRow> rows;
    const CSearchAreaFence fence(shape);
    long* handles = nullptr;
    int count = 0;
    COMMONMGRVEHI_GetAllDevMap(&handles, count, kAreaRuleSearchOnlineFilter, kAreaRuleSearchTypeFilter, kAreaRuleSearchFeeFilter);
    for (int i = 0; i < count; ++i) {
        const long vehicle = handles[i];
        // A copy taken under the model's lock: the server's thread rewrites
        // the record meanwhile, and one position must not meet the next.
        _GPSVehicleState running{};
        if (!fleet::CopyVehicleRunning(vehicle, running) || !IsValidGPS(running.Gps))
            continue;
        const float longitude = static_cast<float>(running.Gps.nLongitude) / kAreaRuleMicroDegrees;
        const float latitude = static_cast<float>(running.Gps.nLatitude) / kAreaRuleMicroDegrees;
        if (!fence.Contains(longitude, latitude))
            continue;
        RealTimeSearchRow row;
        row.vehicleId = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID);
        row.cells = {AreaRuleNumber(static_cast<int>(rows.size()) + 1), COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME),
                     COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_PLATE_COLOR), FormatGpsTime(running.Gps.GpsTime),
                     AreaRulePosition(running.Gps.nLongitude, running.Gps.nLatitude)};
        rows.push_back(std::move(row));
    }
    if (handles)
        LIBCOMMON_Release(handles);
    return rows;
}

int32_t CheckHistoryInput(size_t vehicleCount, const SYSTEMTIME& begin, const SYSTEMTIME& end)
{
    if (vehicleCount == 0)
        return kSearchTextNoVehicle;
    if (CompareSystemTime(begin, end) >= 0)
        return kSearchTextEndBeforeBegin;
    return 0;
}

InFenceRequest RequestForMarker(const _tagGPSMapMarker& marker)
{
    InFenceRequest request;
    request.mapType = marker.usMapType;
    request.kind = marker.nType == MAP_MARKER_CIRCLE ? 1 : 0;
    request.longitudes = MarkerFieldText(marker.szJingDu, sizeof(marker.szJingDu));
    request.latitudes = MarkerFieldText(marker.szWeiDu, sizeof(marker.szWeiDu));
    request.extra = MarkerRadius(marker);
    return request;
}

InFenceRequest RequestForRegion(int mapTypeSetting, const std::string& longitudes, const std::string& latitudes)
{
    InFenceRequest request;
    request.mapType = mapTypeSetting;
    request.longitudes = longitudes;
    request.latitudes = latitudes;
    return request;
}

std::optional<PassageRow> RowForPassage(const _tagGPSTrackInFence& passage, int rowNumber)
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(passage.nVehiID);
    if (!vehicle)
        return std::nullopt;
    PassageRow row;
    row.vehicleId = passage.nVehiID;
    row.cells[0] = AreaRuleNumber(rowNumber);
    row.cells[1] = COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME) + L"(" +
                   COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_MAIN_IDNO) + L")";
    row.cells[2] = COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_PLATE_COLOR);
    row.cells[3] = FormatGpsTime(passage.EntryTime);
    row.cells[4] = AreaRulePosition(passage.nEntryLng, passage.nEntryLat);
    if (TrackInFenceHasExit(passage)) {
        row.cells[5] = FormatGpsTime(passage.ExitTime);
        row.cells[6] = AreaRulePosition(passage.nExitLng, passage.nExitLat);
    }
    return row;
}

std::wstring MarkerSearchTitle(const _tagGPSMapMarker& marker)
{
    const std::wstring type = CStaticObject<CVMgrMyMapInfomation>::GetInstance()->GetMarkerType(marker);
    return AreaRuleText(kSearchTextTitle) + L" " + AreaRuleText(kSearchTextMarker) + L"(" + type + L") - " +
           AreaRuleText(kSearchTextLongitude) + L"(" + AreaRuleWiden(MarkerFieldText(marker.szJingDu, sizeof(marker.szJingDu))) +
           L") " + AreaRuleText(kSearchTextLatitude) + L"(" + AreaRuleWiden(MarkerFieldText(marker.szWeiDu, sizeof(marker.szWeiDu))) +
           L")";
}

std::wstring RegionSearchTitle(const std::wstring& regionName)
{
    return AreaRuleText(kSearchTextTitle) + L" " + AreaRuleText(kSearchTextRegion) + L"(" + regionName + L")";
}

void DefaultSearchRange(SYSTEMTIME& begin, SYSTEMTIME& end)
{
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    begin = SYSTEMTIME{};
    begin.wYear = static_cast<uint16_t>(local.tm_year + 1900);
    begin.wMonth = static_cast<uint16_t>(local.tm_mon + 1);
    begin.wDay = static_cast<uint16_t>(local.tm_mday);
    begin.wDayOfWeek = static_cast<uint16_t>(local.tm_wday);
    end = begin;
    end.wHour = 23;
    end.wMinute = 59;
    end.wSecond = 59;
}
