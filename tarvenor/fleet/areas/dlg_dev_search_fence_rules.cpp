// The in-area vehicle search without a window.
#include "tarvenor/fleet/areas/dlg_dev_search_fence_rules.h"

#include "controls/base/language.h"
#include "controls/base/string_split.h"
#include "controls/base/system_time.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/managers/vehicle_mgr.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/model/texts/gps_record.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/model/vehicle/vehicle_base.h"
#include "tarvenor/fleet/fences/fence_circle.h"
#include "tarvenor/fleet/fences/fence_factory.h"
#include "tarvenor/fleet/areas/area_point_test.h"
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

// A row number's digits (rows count from 1), without a formatting call.
std::wstring AreaRuleRowNumber(size_t value)
{
    // Twenty-four characters are enough for any 64-bit size_t, which has at most 20 digits. The
    // digits come out lowest first, so they are stored from the end of the buffer towards its
    // front.
    wchar_t text[24];
    wchar_t* const end = text + sizeof text / sizeof text[0];
    wchar_t* p = end;
    // The body runs before the test, so a value of 0 still yields the single digit "0".
    do {
        *--p = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value != 0);
    return std::wstring(p, end);
}

// GetLang's digits ("%lf" of value / 1e6), written backwards ending at end.
wchar_t* AreaRuleDegrees(wchar_t* end, int32_t value)
{
    // Widening to 64 bits comes before the sign change, because the smallest int32_t has no
    // positive counterpart in 32 bits.
    const int64_t signedValue = value;
    uint64_t magnitude = static_cast<uint64_t>(signedValue < 0 ? -signedValue : signedValue);
    wchar_t* p = end;
    // Six fixed digits keep the leading zeros of the fraction. For 113264531 the loop stores 1, 3,
    // 5, 4, 6, 2 right to left and leaves 113 for the whole part, giving "113.264531".
    for (int digit = 0; digit < 6; ++digit, magnitude /= 10)
        *--p = static_cast<wchar_t>(L'0' + magnitude % 10);
    *--p = L'.';
    do {
        *--p = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    // The sign is tested on the original value because the magnitude has lost it. A value of
    // -500000 therefore becomes "-0.500000", although its whole part is zero.
    if (signedValue < 0)
        *--p = L'-';
    return p;
}

// "longitude,latitude" as GetLang and GetLat write them, in one string.
std::wstring AreaRulePosition(int32_t longitude, int32_t latitude)
{
    // One number takes at most 12 characters ("-2147.483648"), so both and the comma need 25 and
    // fit.
    wchar_t text[48];
    wchar_t* const end = text + sizeof text / sizeof text[0];
    // The text grows from right to left, so latitude, which stands last, is written first. Each
    // returned pointer is the first character written so far and serves as the end of the next
    // piece.
    wchar_t* start = AreaRuleDegrees(end, latitude);
    *--start = L',';
    start = AreaRuleDegrees(start, longitude);
    return std::wstring(start, end);
}

// Two digits of a time field (every field is below 100).
wchar_t* AreaRuleTwoDigits(wchar_t* at, int value)
{
    *at++ = static_cast<wchar_t>(L'0' + value / 10 % 10);
    *at++ = static_cast<wchar_t>(L'0' + value % 10);
    // The position after the pair is returned so that the calls in AreaRuleTime can be chained.
    return at;
}

// FormatGpsTime's text ("YYYY-MM-DD hh:mm:ss", empty without year or month)
// written from the fields: a search fills thousands of rows at once.
std::wstring AreaRuleTime(const _tagGPSTime& time)
{
    if (time.Year() == 0 || time.Month() == 0)
        return {};
    // The buffer is filled exactly: 14 digits and 5 separators. There is no room for a terminator,
    // so the string must be built from the two pointers. Adding a field means enlarging the array.
    wchar_t text[19];
    // The century is fixed, since the record's year is written as two digits: 24 gives "2024".
    wchar_t* at = AreaRuleTwoDigits(text, 20);
    at = AreaRuleTwoDigits(at, time.Year());
    *at++ = L'-';
    at = AreaRuleTwoDigits(at, time.Month());
    *at++ = L'-';
    at = AreaRuleTwoDigits(at, time.Day());
    *at++ = L' ';
    at = AreaRuleTwoDigits(at, time.Hour());
    *at++ = L':';
    at = AreaRuleTwoDigits(at, time.Minute());
    *at++ = L':';
    at = AreaRuleTwoDigits(at, time.Second());
    return std::wstring(text, at);
}

// A vehicle the search found, with the position it was found at.
struct AreaRuleFound {
    // Borrowed from the model, and to be used only inside the WithVehicles call that listed it.
    CVehicleBase* vehicle;
    _tagGPSTime time;
    int32_t longitude;
    int32_t latitude;
};

// Each byte becomes one wide character with no decoding, which suits ASCII such as coordinate
// lists but not names in a multibyte encoding.
std::wstring AreaRuleWiden(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::string AreaRuleFirstPiece(const std::string& list)
{
    const size_t comma = list.find(',');
    return comma == std::string::npos ? list : list.substr(0, comma);
}

} // namespace

int32_t MarkerRadius(const _tagGPSMapMarker& marker)
{
    // The high half is made unsigned before the shift so that a set top bit is not shifted into
    // the sign of an int. High 1 and low 34464 give 65536 + 34464 = 100000.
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
    // A circle carries no points, so the flag has to be tested along with them. An empty polygon
    // leaves m_fence null, which Contains answers with false.
    if (!shape.circle && shape.points.empty())
        return;
    m_fence = CFenceFactory::GetInstance()->CreateFence(shape.circle ? FENCE_CIRCLE : FENCE_POLYGON);
    if (!m_fence)
        return;
    // The downcast relies on the same flag having chosen FENCE_CIRCLE in the CreateFence call
    // above; both choices must change together.
    if (shape.circle)
        static_cast<CFenceCircle*>(m_fence)->SetCircle(shape.centre.lng, shape.centre.lat, shape.radius);
    else
        m_fence->SetPoints(shape.points);
}

CSearchAreaFence::~CSearchAreaFence()
{
    // The factory owns the storage, so the fence is handed back and not deleted. With copying
    // disabled, each object returns its fence once.
    if (m_fence)
        CFenceFactory::GetInstance()->FreeFence(m_fence);
}

bool CSearchAreaFence::Contains(float longitude, float latitude) const
{
    return m_fence && m_fence->ContainsPoint({longitude, latitude}, 0) != 0;
}

std::vector<RealTimeSearchRow> SearchVehiclesInArea(const SearchAreaShape& shape)
{
    const CAreaPointTest area(shape);
    std::vector<RealTimeSearchRow> rows;
    // The list is taken and read under one shared hold of the model's lock:
    // no update deletes a listed vehicle before the rows are filled.
    fleet::WithVehicles([&] {
        const std::vector<CVehicleBase*> vehicles = deskbase::VehicleManager().GetAllDevMap(
            0, kAreaRuleSearchOnlineFilter, kAreaRuleSearchTypeFilter, kAreaRuleSearchFeeFilter);
        // Hits are gathered first and turned into texts afterwards, so names and plates are read
        // only for vehicles that lie in the area.
        std::vector<AreaRuleFound> found;
        found.reserve(vehicles.size());
        _GPSVehicleState running{};
        for (CVehicleBase* vehicle : vehicles) {
            // A copy under the vehicle's lock: the server's thread rewrites
            // the record meanwhile, and one position must not meet the next.
            vehicle->CopyVehiRunning(running);
            if (!IsValidGPS(running.Gps))
                continue;
            // A float near 113 degrees moves in steps of about 0.0000076, so the area test works
            // on slightly rounded values. The row's text is made from the stored integers and
            // keeps all six decimals.
            const float longitude = static_cast<float>(running.Gps.nLongitude) / kAreaRuleMicroDegrees;
            const float latitude = static_cast<float>(running.Gps.nLatitude) / kAreaRuleMicroDegrees;
            if (area.Contains(longitude, latitude))
                found.push_back({vehicle, running.Gps.GpsTime, running.Gps.nLongitude, running.Gps.nLatitude});
        }
        // Sized once before filling, so the row references taken in the loop stay valid.
        rows.resize(found.size());
        for (size_t i = 0; i < found.size(); ++i) {
            const AreaRuleFound& f = found[i];
            RealTimeSearchRow& row = rows[i];
            row.vehicleId = f.vehicle->GetDevInt(VEHI_INT_ID);
            row.cells = {AreaRuleRowNumber(i + 1), f.vehicle->GetDevStr(VEHI_STR_NAME),
                         f.vehicle->GetDevStr(VEHI_STR_PLATE_COLOR), AreaRuleTime(f.time),
                         AreaRulePosition(f.longitude, f.latitude)};
        }
    });
    // The rows hold ids and texts but no vehicle pointers, so the caller may keep them after the
    // model's lock is released.
    return rows;
}

int32_t CheckHistoryInput(size_t vehicleCount, const SYSTEMTIME& begin, const SYSTEMTIME& end)
{
    // This check comes first, so its text is shown when the range is wrong as well.
    if (vehicleCount == 0)
        return kSearchTextNoVehicle;
    // Equal times are refused too: a search needs a span longer than zero.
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
    // The kind and extra members keep their defaults of 0, so a region is always requested as a
    // polygon without a radius.
    InFenceRequest request;
    request.mapType = mapTypeSetting;
    request.longitudes = longitudes;
    request.latitudes = latitudes;
    return request;
}

std::optional<PassageRow> RowForPassage(const _tagGPSTrackInFence& passage, int rowNumber)
{
    // A zero handle means the id is unknown, and no row is made. The caller supplies rowNumber, so
    // it should advance it only when a row comes back if the numbering is to have no gaps.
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
    // Both coordinate lists are shown whole, so the title of a polygon marker contains the numbers
    // of all its points.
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
    // Clearing the structure sets the hour, minute, second and millisecond to 0, which makes begin
    // midnight.
    begin = SYSTEMTIME{};
    // The C library counts years from 1900 and months from 0: tm_year 124 and tm_mon 5 become 2024
    // and 6.
    begin.wYear = static_cast<uint16_t>(local.tm_year + 1900);
    begin.wMonth = static_cast<uint16_t>(local.tm_mon + 1);
    begin.wDay = static_cast<uint16_t>(local.tm_mday);
    begin.wDayOfWeek = static_cast<uint16_t>(local.tm_wday);
    // Copying begin gives both ends the same date from a single clock reading, even when the call
    // falls around midnight. The milliseconds of end stay 0.
    end = begin;
    end.wHour = 23;
    end.wMinute = 59;
    end.wSecond = 59;
}
