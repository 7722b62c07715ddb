// The track holder's points: filling from the query or a file, the device
// lists, the drift test, mileage, address queueing and the lifecycle.
#include "tarvenor/track/data/track_play_data.h"

#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/geo/addr_parse_mgr.h"
#include "libdeskbase/model/geo/gps_convert.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/svr_ver.h"
#include "platform/code_page.h"
#include "tarvenor/track/file_gps.h"
#include "tarvenor/track/track_file_stream.h"
#include "tarvenor/fleet/geo/track_geo.h"

#include <cstring>

namespace track_play_detail {

// Builds a track point by point: a point is taken from the pool, converted to the map's coordinate
// system, numbered, tested for drift, given its mileage and entered in the lists and the file
// stream. The drift test and the mileage both work from an earlier good point, so points must be
// added in track order. The map types decide the conversion, so changing them affects only points
// added afterwards. Loading a file fills the same list without AddPoint and then works out the
// track-wide values from the points. Clear ends a track by giving its points back to the pool.
constexpr int kPoolGrow = 1024;
constexpr int kPoolKeep = 1024;

} // namespace track_play_detail

using track_rules::PointDevice;

CTrackPlayData::CTrackPlayData()
    : m_pool(track_play_detail::kPoolGrow, track_play_detail::kPoolKeep),
      m_fileWhileQuerying(std::make_unique<CTrackFileStream>())
{
}

CTrackPlayData::~CTrackPlayData() = default;

int CTrackPlayData::Setting(int id) const
{
    // A reader set from outside replaces the client settings completely. Nothing is cached here,
    // so each call asks again.
    if (m_settingReader)
        return m_settingReader(id);
    return CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(id);
}

bool CTrackPlayData::IsGeneration6() const
{
    if (m_isGeneration6)
        return m_isGeneration6();
    return CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV6();
}

// ---- filling

_VehicleTrack_S* CTrackPlayData::TakePoint()
{
    // A pooled object can still hold the values of a point freed earlier. The reset matters most
    // for nDrift: AddPoint leaves it alone for invalid points, which therefore keep 0.
    _VehicleTrack_S* point = m_pool.Alloc();
    *point = _VehicleTrack_S{};
    return point;
}

void CTrackPlayData::AddPoint(_VehicleTrack_S* point)
{
    if (!point)
        return;
    // Settled before the lock is taken, so that asking for the server version does not hold up
    // readers of the list.
    const bool generation6 = IsGeneration6();
    const std::string device = PointDevice(*point);
    // Converted before the point joins the list, so that the main thread
    // never reads a point while it changes; invalid points stay as received.
    const bool valid = IsValidGPS(point->Gps) != 0;
    if (!m_mapSystemsKnown) // filled before the map types were read
        DeriveMapSystems();
    if (valid)
        CStaticObject<CGpsConvert>::GetInstance()->GPSConvertTo(m_mapGpsType, m_mapType, &point->Gps);

    // The point is complete before it joins the lists: the main thread reads
    // the fields of the points it got without the lock.
    CAutoLock lock(&m_pointsLock);
    // Taken before the push, so the index equals the point's position in m_points: the first point
    // gets 0, and GetPoint(nIndex) finds the point again.
    point->nIndex = static_cast<int32_t>(m_points.size());
    point->nTime = TrackPointTime(point->Gps.GpsTime);
    if (valid) {
        const _VehicleTrack_S* reference = FindReferencePoint(point);
        bool plausible = true;
        // The point is not in the list yet, hence size plus one. Without a reference, as for the
        // first valid point, there is nothing to compare with and the point counts as plausible.
        if (m_points.size() + 1 >= 2 && reference)
            plausible = track_rules::IsPlausiblePoint(reference, *point);
        point->nDrift = plausible ? 0 : 1;
        if (plausible) {
            m_lastPlausible = point->nIndex;
            if (m_firstPlausible == -1)
                m_firstPlausible = point->nIndex;
        }
        // Decided once per track, at its first valid point, so that one track does not mix two
        // kinds of mileage. That point is compared with the first of the list, which may be an
        // invalid one, or with itself when the list is empty. Clear opens the decision again.
        if (!m_mileageModeDecided) {
            m_mileageModeDecided = 1;
            const _VehicleTrack_S& first = m_points.empty() ? *point : *m_points.front();
            if (track_rules::UsesDistanceMileage(first, *point))
                m_distanceMileage = 1;
        }
        // A drifting point gets a mileage too, but it never becomes a reference. After A
        // (plausible) and B (drift), point C is tested and measured from A.
        point->uiMileage = track_rules::NextMileage(reference, *point, m_distanceMileage != 0);
    }
    m_points.push_back(point);
    // Comes after the drift flag and mileage are set, so the stream is handed the finished values.
    m_fileWhileQuerying->Append(*point);
    // The device lists hold the same pointers as m_points and own nothing.
    m_deviceLists[device].push_back(point);
    // One entry per point, invalid ones included, so that entry i belongs to point i;
    // IsDrawDevicePoint relies on this. For generation 6 the list stays empty and no point is held
    // back by its device.
    if (!generation6)
        m_deviceEntries.push_back(DeviceEntry{device, point->GpsRaw, point->nTime});
    // Invalid points stay in the track without drift test, mileage or address.
    if (!valid)
        return;
    lock.Unlock();
    QueueAddress(*point);
}

void CTrackPlayData::QueueAddress(const _VehicleTrack_S& point)
{
    CGpsConvert* convert = CStaticObject<CGpsConvert>::GetInstance();
    CGPSAddreeParseManager* geocoder = CStaticObject<CGPSAddreeParseManager>::GetInstance();
    // Chooses the position to look up. The converted one serves when map and geocoder share a
    // system and one of the listed types applies. Otherwise a geocoder of type 3 or 9 gets a
    // position converted afresh from the raw one, and for other types nothing is queued.
    if (m_sameMapSystem &&
        (m_mapType == 3 || m_mapType == 9 || m_geocoderMapType == 9)) {
        geocoder->AddGPSAddressParse(nullptr, nullptr, 0, point.Gps.nLongitude, point.Gps.nLatitude);
    } else if (m_geocoderMapType == 3 || m_geocoderMapType == 9) {
        // A copy, because the conversion changes its argument and the point's raw position must
        // stay as received.
        _tagGPSVehicleGps position = point.GpsRaw;
        convert->GPSConvertEx(0, &position);
        geocoder->AddGPSAddressParse(nullptr, nullptr, 0, position.nLongitude, position.nLatitude);
    }
}

const _VehicleTrack_S* CTrackPlayData::FindReferencePoint(const _VehicleTrack_S* point) const
{
    const TrackPointList* list = &m_points;
    // With two or more devices the main device's list is searched even for a point of another
    // device. While the main device has delivered nothing there is no reference.
    if (m_queryDevices.size() >= 2) {
        const auto it = m_deviceLists.find(m_mainDevice);
        if (it == m_deviceLists.end())
            return nullptr;
        list = &it->second;
    }
    // Searches from the newest point back. AddPoint calls this before the push; the skip keeps a
    // point already in the list from being its own reference.
    auto it = list->rbegin();
    if (it != list->rend() && *it == point)
        ++it;
    for (; it != list->rend(); ++it) {
        if (IsValidGPS((*it)->Gps) && (*it)->nDrift == 0)
            return *it;
    }
    return nullptr;
}

// ---- query devices

void CTrackPlayData::ClearQueryDevices()
{
    CAutoLock lock(&m_pointsLock);
    m_queryDevices.clear();
}

void CTrackPlayData::AddQueryDevice(const std::string& devIdno, int points)
{
    CAutoLock lock(&m_pointsLock);
    // A repeated device only gets its new count. A second entry would raise the number of devices,
    // and two or more switch the reference search and the markers to the main device.
    for (QueryDevice& device : m_queryDevices) {
        if (device.devIdno == devIdno) {
            device.points = points;
            return;
        }
    }
    m_queryDevices.push_back(QueryDevice{devIdno, points});
}

void CTrackPlayData::SetMainDevice(const std::string& devIdno)
{
    CAutoLock lock(&m_pointsLock);
    m_mainDevice = devIdno;
}

std::string CTrackPlayData::GetMainDevice() const
{
    CAutoLock lock(&m_pointsLock);
    return m_mainDevice;
}

std::vector<CTrackPlayData::QueryDevice> CTrackPlayData::GetQueryDevices() const
{
    CAutoLock lock(&m_pointsLock);
    return m_queryDevices;
}

int CTrackPlayData::GetQueryDeviceCount() const
{
    CAutoLock lock(&m_pointsLock);
    return static_cast<int>(m_queryDevices.size());
}

bool CTrackPlayData::HasDevice(const std::string& devIdno) const
{
    CAutoLock lock(&m_pointsLock);
    for (const QueryDevice& device : m_queryDevices) {
        if (device.devIdno == devIdno)
            return true;
    }
    return false;
}

// ---- reading

int CTrackPlayData::GetPointCount()
{
    CAutoLock lock(&m_pointsLock);
    return static_cast<int>(m_points.size());
}

_VehicleTrack_S* CTrackPlayData::GetPoint(int index)
{
    CAutoLock lock(&m_pointsLock);
    if (index < 0 || index >= static_cast<int>(m_points.size()))
        return nullptr;
    return m_points[static_cast<size_t>(index)];
}

TrackPointList CTrackPlayData::GetPoints()
{
    CAutoLock lock(&m_pointsLock);
    return m_points;
}

int CTrackPlayData::GetDeviceListCount()
{
    CAutoLock lock(&m_pointsLock);
    return static_cast<int>(m_deviceLists.size());
}

// ---- query setup and playback state

void CTrackPlayData::SetVehicle(int vehicleId)
{
    m_vehicleId = vehicleId;
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    // An unknown vehicle gives a device count of 0, but its id stays stored.
    m_vehicleDevCount = vehicle ? COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_DEV_COUNT) : 0;
}

void CTrackPlayData::SetTimeRange(const SYSTEMTIME& begin, const SYSTEMTIME& end)
{
    m_begin = begin;
    m_end = end;
}

void CTrackPlayData::ReadMapTypes()
{
    m_mapType = Setting(INI_ID_MAP_MAPTYPE);
    m_geocoderMapType = Setting(INI_ID_MAPINI_GEOCODER_MAP_TYPE);
    DeriveMapSystems();
}

void CTrackPlayData::SetMapTypes(int mapType, int geocoderMapType)
{
    m_mapType = mapType;
    m_geocoderMapType = geocoderMapType;
    DeriveMapSystems();
}

void CTrackPlayData::DeriveMapSystems()
{
    CGpsConvert* convert = CStaticObject<CGpsConvert>::GetInstance();
    // Both results depend on m_mapType, so each method that sets the types ends here; otherwise
    // points would be converted for the former map.
    m_mapGpsType = convert->MapType2MapGPSType(m_mapType);
    m_sameMapSystem = convert->CompareMapType(m_mapType, m_geocoderMapType) != 0;
    m_mapSystemsKnown = true;
}

void CTrackPlayData::SetCurrentIndex(int index)
{
    // The limit is the count, not the last index: with 10 points, 12 becomes 10, where GetPoint
    // gives null and Step draws no marker. When stopped or paused the index is stored unchanged.
    if (m_playState == kPlayPlaying) {
        const int count = GetPointCount();
        if (index > count)
            index = count;
    }
    m_currentIndex = index;
}

// ---- lifecycle

void CTrackPlayData::Clear()
{
    m_fileWhileQuerying->Cancel();
    CAutoLock lock(&m_pointsLock);
    // Each point is freed once, through m_points. The device lists share the pointers and are just
    // emptied.
    for (_VehicleTrack_S* point : m_points)
        m_pool.Free(point);
    m_points.clear();
    m_deviceLists.clear();
    m_deviceEntries.clear();
    m_gaps.clear();
    m_deviceFilter.Reset();
    m_distanceMileage = 0;
    m_mileageModeDecided = 0;
    m_firstPlausible = -1;
    m_lastPlausible = -1;
    // Query devices, vehicle, file name and playback position are kept, and so are the map tracks,
    // which DeleteMapTracks removes.
    m_drawCursor = 0;
}

void CTrackPlayData::BeginFileWhileQuerying()
{
    CStaticObject<CFileGPS>::GetInstance()->BeginTrack(m_fileName, *m_fileWhileQuerying);
}

void CTrackPlayData::DropFileBeingWritten() { m_fileWhileQuerying->Cancel(); }

int CTrackPlayData::SaveToFile()
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(m_vehicleId);
    const std::wstring name = vehicle ? COMMONVEHICLE_GetDevStr(vehicle, 1) : std::wstring();
    CFileGPS* files = CStaticObject<CFileGPS>::GetInstance();
    // A result from the streamed file is final, whatever its value. Only without one is the whole
    // list written, from a copy, so the lock is not held during the writing.
    if (const std::optional<int> streamed = files->FinishTrack(m_vehicleId, name, m_fileName, *m_fileWhileQuerying))
        return *streamed;
    const TrackPointList points = GetPoints();
    return files->SaveTrack(m_vehicleId, name, m_fileName, points);
}

int CTrackPlayData::LoadFromFile(const std::wstring& fileName, std::wstring& name)
{
    std::string narrow;
    int result = 0;
    {
        // The load writes straight into m_points, so the lock covers all of it. It is given m_pool
        // because Clear returns the points there. Device lists and entries are not filled.
        CAutoLock lock(&m_pointsLock);
        result = CStaticObject<CFileGPS>::GetInstance()->LoadTrack(fileName, m_points, m_vehicleId, narrow, m_pool,
                                                                   m_distanceMileage, m_firstPlausible,
                                                                   m_lastPlausible);
        if (result)
            RestoreLoadedDecisions();
    }
    name = platform::AnsiToWide(narrow);
    return result;
}

void CTrackPlayData::RestoreLoadedDecisions()
{
    // Points of the current file form come back as stored, without the
    // track's plausible indexes and mileage mode: take them from the points,
    // so that a saved track shows its start, end and total mileage.
    if (m_firstPlausible != -1 || m_points.empty())
        return;
    // Runs to the end because the last good point is needed too. With point 0 invalid, 1 good, 2
    // drifting and 3 good, the indexes become 1 and 3.
    for (size_t i = 0; i < m_points.size(); ++i) {
        const _VehicleTrack_S* point = m_points[i];
        if (!IsValidGPS(point->Gps) || point->nDrift != 0)
            continue;
        const int index = static_cast<int>(i);
        if (m_firstPlausible == -1) {
            m_firstPlausible = index;
            // Only ever switches the mode on, so a value set by the load is not taken back.
            if (!m_mileageModeDecided && track_rules::UsesDistanceMileage(*m_points.front(), *point))
                m_distanceMileage = 1;
            m_mileageModeDecided = 1;
        }
        m_lastPlausible = index;
    }
}

CTrackPlayData& GetTrackPlayData()
{
    // Created on the first call and kept until the program ends.
    static CTrackPlayData data;
    return data;
}
