// The playback track's decisions and its backend on the map component.
#include "tarvenor/fleet/mapobj/playback_track.h"

#include "base/status_records.h"
#include "components/libmapview/mapview_map.h"
#include "controls/base/language.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/geo/gps_convert.h"
#include "libdeskbase/model/helpers/html_status.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "platform/local_clock.h"

#include <cmath>
#include <cstring>

namespace playback_track {

namespace {

// Grows a track line on the playback map from recorded positions. OnGpsMessage decodes the payload
// and hands it to AddGpsPoint, which creates the track if needed, scales and converts the
// position, pushes it as a point and moves the marker there. Drawing and vehicle lookups go
// through IBackend, which MapBackend forwards to the map component and the vehicle model. SetMap
// and SetDevice belong before the first point, because the track is created from their values.
constexpr double kKmPerMile = 1.6093;
constexpr double kKmPerNauticalMile = 1.852;
// SetDevice scans no further than this, so a number that fills its field without a terminator is
// not read past the end.
constexpr size_t kIdnoBytes = 31;

// A coordinate whose millionths fit the record's int (a damaged recording
// may hold anything).
bool UsableDegrees(double value, double limit) { return std::isfinite(value) && std::fabs(value) <= limit; }

class MapBackend : public IBackend {
public:
    int InsertTrack(long map, long* track) override { return MAP_TKInsertTrack(map, track); }
    int InsertMarker(long track, int markerId, int icon) override { return MAP_TKInsertMarker(track, markerId, icon); }
    int SelectMarker(long track, int markerId) override { return MAP_TKSelectMarker(track, markerId); }
    int PushPoint(long track, const std::wstring& longitude, const std::wstring& latitude) override
    {
        return MAP_TKPushPoint(track, longitude.c_str(), latitude.c_str());
    }
    int DrawPoint(long track) override { return MAP_TKDrawPoint(track); }
    int UpdateMarker(long track, int markerId, const MarkerUpdate& m) override
    {
        return MAP_TKUpdateMarker(track, markerId, m.name.c_str(), m.longitude.c_str(), m.latitude.c_str(),
                                  m.direction, 0, L"", m.status.c_str(), 1, m.speed.c_str(), m.time.c_str());
    }
    int DeleteTrack(long track) override { return MAP_TKDeleteTrack(track); }
    std::optional<VehicleLook> FindVehicle(const std::string& deviceIdno) override
    {
        // Handle 0 means no vehicle owns the device; the callers then use their own default icon
        // and name.
        const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(deviceIdno.c_str());
        if (vehicle == 0)
            return std::nullopt;
        return VehicleLook{COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ICON_TYPE),
                           COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME)};
    }
    void ConvertForMap(const std::string& deviceIdno, _tagGPSVehicleGps& gps) override
    {
        CStaticObject<CGpsConvert>::GetInstance()->GPSConvert(deviceIdno.c_str(), &gps);
    }
};

} // namespace

std::unique_ptr<IBackend> MakeMapBackend() { return std::make_unique<MapBackend>(); }

// A unit that is neither mph nor knots is taken as km/h already. For example, 5000 hundredths in
// mph are 50.0 * 1.6093 = 80.465 km/h.
double SpeedKmh(uint16_t hundredths, int32_t unit)
{
    const double value = hundredths / 100.0;
    if (unit == kPlaybackSpeedMph)
        return value * kKmPerMile;
    if (unit == kPlaybackSpeedKnots)
        return value * kKmPerNauticalMile;
    return value;
}

std::wstring TimeText(uint64_t microseconds)
{
    // The division drops the fraction of a second: 1500000 microseconds become second 1, shown as
    // 00:00:01.
    SYSTEMTIME time{};
    if (!platform::UtcSystemTime(static_cast<time_t>(microseconds / 1000000u), time))
        return {};
    return FormatSystemTime(time);
}

} // namespace playback_track

using namespace playback_track;

CPlaybackTrack::CPlaybackTrack(std::unique_ptr<IBackend> backend) : m_backend(std::move(backend)) {}

// Leaves the map alone; a track still drawn is removed by DeleteTrack, not by destruction.
CPlaybackTrack::~CPlaybackTrack() = default;

CPlaybackTrack& CPlaybackTrack::GetInstance()
{
    static CPlaybackTrack track(MakeMapBackend());
    return track;
}

void CPlaybackTrack::SetDevice(int deviceId, const char* idno)
{
    // An existing track is kept, with the icon it was created with. Call DeleteTrack as well when
    // the new device should start its own line.
    m_deviceId = deviceId;
    m_deviceIdno.clear();
    if (idno != nullptr)
        m_deviceIdno.assign(idno, strnlen(idno, kIdnoBytes));
}

void CPlaybackTrack::DeleteTrack()
{
    if (m_track != 0)
        m_backend->DeleteTrack(m_track);
    // Cleared whatever the backend answers, so the next point starts a new track.
    m_track = 0;
}

bool CPlaybackTrack::EnsureTrack()
{
    // An existing track is accepted without a look at m_map, so delete the track before its map
    // goes away or changes.
    if (m_track != 0)
        return true;
    if (m_map == 0)
        return false;
    long track = 0;
    // m_track is set only after success. A failed insert leaves it 0, and the next point tries
    // again.
    if (m_backend->InsertTrack(m_map, &track) != 0 || track == 0)
        return false;
    m_track = track;
    // The icon is chosen once here, while AddGpsPoint looks up the name again for each point.
    const std::optional<VehicleLook> vehicle = m_backend->FindVehicle(m_deviceIdno);
    m_backend->InsertMarker(m_track, kVehicleMarkerId, vehicle ? vehicle->icon : kDefaultIcon);
    m_backend->SelectMarker(m_track, kVehicleMarkerId);
    return true;
}

void CPlaybackTrack::AddGpsPoint(const _tagPlaybackGps* record, uint64_t microseconds)
{
    // EnsureTrack stands first on purpose of order: even a null or invalid record creates the
    // track and its marker.
    if (!EnsureTrack() || record == nullptr || record->nValid == 0)
        return;
    // This must precede the casts below: 180 degrees become 180000000, which fits an int32_t,
    // while NaN or a huge value would make the cast undefined.
    if (!UsableDegrees(record->dLongitude, 180.0) || !UsableDegrees(record->dLatitude, 90.0))
        return;
    _tagGPSVehicleGps gps{};
    // Degrees become whole millionths, cut towards zero: 113.5 gives 113500000.
    gps.nLongitude = static_cast<int32_t>(record->dLongitude * 1000000.0);
    gps.nLatitude = static_cast<int32_t>(record->dLatitude * 1000000.0);
    // The conversion changes gps in place, so it has to run before the coordinate texts are made.
    // Line and marker then share the same converted position.
    m_backend->ConvertForMap(m_deviceIdno, gps);

    MarkerUpdate marker;
    // The value forms: the zeroed record carries no validity bits.
    marker.longitude = GetLang(gps.nLongitude);
    marker.latitude = GetLat(gps.nLatitude);
    m_backend->PushPoint(m_track, marker.longitude, marker.latitude);
    m_backend->DrawPoint(m_track);

    const std::optional<VehicleLook> vehicle = m_backend->FindVehicle(m_deviceIdno);
    marker.name = vehicle ? vehicle->name : L" ";
    marker.time = TimeText(microseconds);
    marker.speed = FomatSpeedToString(static_cast<float>(SpeedKmh(record->usSpeed, record->nSpeedUnit)));
    CLanguage* language = CLanguage::GetInstance();
    // Both calls read texts set just above, so time and speed must be filled in before the status.
    FormatProStatus(marker.status, language->GetString(kTextTime), marker.time);
    FormatProStatus(marker.status, language->GetString(kTextSpeed), marker.speed);
    marker.direction = GetGpsDirection(record->usDirection);
    m_backend->UpdateMarker(m_track, kVehicleMarkerId, marker);
}

LRESULT CPlaybackTrack::OnGpsMessage(WPARAM, LPARAM, wnd::MessagePayload& payload)
{
    // Take hands over ownership, so the point is freed on every return path.
    const std::unique_ptr<GpsPoint> point = payload.Take<GpsPoint>();
    if (!point)
        return 0;
    _tagPlaybackGps record{};
    if (!DecodePlaybackGps(point->record.data(), point->record.size(), record))
        return 0;
    AddGpsPoint(&record, point->microseconds);
    return 0;
}
