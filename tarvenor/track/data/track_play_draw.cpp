// The track holder's map drawing: the track line drawn ahead of the moving
// marker in batches, red bridges over runs of invalid points, the fixed and
// moving markers of a playback step and the marker shown for a chosen point.
#include "tarvenor/track/data/track_play_data.h"

#include "base/log_writer.h"
#include "components/libmapview/mapview_map.h"
#include "controls/base/language.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_status_panel.h"
#include "libdeskbase/model/common_status_texts.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/helpers/html_status.h"
#include "libdeskbase/model/helpers/text_helpers.h"
#include "libdeskbase/model/texts/gps_record.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/setting_table.h"

namespace track_draw_detail {

// Draws the track on the map in step with playback. FirstTrack creates the map tracks; Step then
// extends the line through DrawUpTo and sets the marker of the current point. The draw cursor
// records how far the points have been pushed, and the next-segment number which bridge track is
// filled next. Both only move forward while drawing, and DeleteMapTracks sets them back together
// with the device filter so that a new line starts from the first point. Without a map track the
// map calls are skipped, but Step still informs the info pane.
constexpr int kTextParkedFor = 39634;
constexpr int kTextParked = 63024;
constexpr int kVehicleTreeLabel = 27;
constexpr int kVehicleName = 1;
constexpr wchar_t kBridgeColour[] = L"FF0000";

long FindVehicle(int vehicleId) { return COMMONMGRVEHI_FindDvsDeviceByID(vehicleId); }

int IconType(int vehicleId)
{
    const long vehicle = FindVehicle(vehicleId);
    return vehicle ? COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ICON_TYPE) : 0;
}

// Both tests are needed: invalid points never go through the drift test and keep nDrift 0.
// FindReferencePoint applies the same rule, so the line runs through the points that mileage is
// measured from.
bool Drawable(const _VehicleTrack_S& point) { return IsValidGPS(point.Gps) && point.nDrift == 0; }

} // namespace track_draw_detail

using namespace track_draw_detail;

long CTrackPlayData::MapHandle() const { return m_mapProvider ? m_mapProvider() : 0; }

long CTrackPlayData::GetGapSegmentTrack(int i) const
{
    return i >= 0 && i < kMaxGapSegments ? m_segments[i] : 0;
}

void CTrackPlayData::FirstTrack()
{
    const long map = MapHandle();
    if (map == 0)
        return;
    // Calling this again is harmless to an existing track: it is kept, and only what is missing
    // gets created.
    if (m_mapTrack == 0) {
        long track = 0;
        if (MAP_TKInsertTrack(map, &track) != 0 || track == 0)
            return;
        m_mapTrack = track;
        // The moving marker has to be inserted before UpdateMarker can address it by its id.
        MAP_TKInsertMarker(m_mapTrack, kMovingMarkerId, IconType(m_vehicleId));
        CLogWriter::Write(CLogWriter::GetInstance(), 3, "CTrackPlayData track %ld created on map %ld", m_mapTrack,
                          map);
    }
    if (Setting(INI_ID_IS_ENABLE_TRACKBACK_INVALID_POINT) != 0) {
        for (long& segment : m_segments) {
            // Slots already filled are kept. A slot whose track could not be created stays 0, and
            // the drawing passes over it.
            if (segment != 0)
                continue;
            long track = 0;
            if (MAP_TKInsertTrack(map, &track) == 0) {
                segment = track;
                MAP_TKSetTrackColor(segment, kBridgeColour);
            }
        }
        m_nextSegment = 0;
    }
}

void CTrackPlayData::DeleteMapTracks()
{
    if (m_mapTrack != 0) {
        MAP_TKDeleteTrack(m_mapTrack);
        m_mapTrack = 0;
    }
    // Every bridge that exists, also when the setting changed since they were made.
    for (long& segment : m_segments) {
        if (segment != 0) {
            MAP_TKDeleteTrack(segment);
            segment = 0;
        }
    }
    m_nextSegment = 0;
    // With the old cursor DrawUpTo would begin the new line in the middle, or draw nothing at all.
    m_drawCursor = 0;
    // The line is drawn again from its first point: so is the choice of device.
    CAutoLock lock(&m_pointsLock);
    m_deviceFilter.Reset();
}

bool CTrackPlayData::IsDrawDevicePoint(int index)
{
    CAutoLock lock(&m_pointsLock);
    // No entries means there is no choice of device to make, as for a generation-6 query, so every
    // point passes.
    if (m_deviceEntries.empty())
        return true;
    if (index < 0 || index >= static_cast<int>(m_deviceEntries.size()))
        return false;
    const DeviceEntry& entry = m_deviceEntries[static_cast<size_t>(index)];
    // The filter carries state from call to call, so points must be examined in ascending order
    // and once per drawn line. DrawUpTo ensures this with its cursor.
    return m_deviceFilter.Examine(entry.devIdno, IsValidGPS(entry.gps) != 0, track_rules::SecondsOfDay(entry.gps));
}

void CTrackPlayData::DrawUpTo()
{
    const int count = GetPointCount();
    // Nothing is drawn before playback reaches the first plausible point, while the line is still
    // ahead of it, or once all points are done. With the cursor at 200, index 150 draws nothing
    // and index 200 starts the next batch.
    if (m_currentIndex < GetFirstPlausibleIndex() || m_currentIndex < m_drawCursor || m_drawCursor >= count)
        return;
    const int end = track_rules::DrawBatchEnd(m_drawCursor, Setting(INI_ID_TRACK_DRAW_POINT_COUNT), m_currentIndex,
                                              count);
    for (int i = m_drawCursor; i < end; ++i) {
        const _VehicleTrack_S* point = GetPoint(i);
        // The device test stands first so that the filter also sees invalid and drifting points.
        // Behind the other tests it would miss them and could choose differently.
        if (!IsDrawDevicePoint(i) || !point || !Drawable(*point))
            continue;
        if (m_mapTrack != 0)
            MAP_TKPushPoint(m_mapTrack, GetLang(point->Gps).c_str(), GetLat(point->Gps).c_str());
    }
    // Skipped points are passed as well, so the filter does not meet them a second time.
    m_drawCursor = end;
    if (m_mapTrack != 0)
        MAP_TKDrawPoint(m_mapTrack);
    // Bridges wait for the batch that reaches the end. Later calls stop at the cursor test above
    // unless points have been added.
    if (end < count || Setting(INI_ID_IS_ENABLE_TRACKBACK_INVALID_POINT) == 0)
        return;

    // Bridges over the runs of invalid points, now that the whole line is drawn.
    bool open = false;
    // Looks at validity only, not at drift. With point 0 valid, 1 and 2 invalid and 3 valid, point
    // 0 is pushed at 1, nothing happens at 2, and 3 completes and draws the bridge. The limit on
    // the segment number also keeps the array access below in range.
    for (int i = 0; i < count && m_nextSegment < kMaxGapSegments; ++i) {
        const _VehicleTrack_S* point = GetPoint(i);
        const bool valid = point && IsValidGPS(point->Gps);
        const long segment = m_segments[m_nextSegment];
        if (!valid) {
            // For the first point this is null, so a run of invalid points at the start opens no
            // bridge. A run at the end opens one that is never drawn, having no point to lead to.
            const _VehicleTrack_S* previous = GetPoint(i - 1);
            if (!open && previous && IsValidGPS(previous->Gps)) {
                if (segment != 0)
                    MAP_TKPushPoint(segment, GetLang(previous->Gps).c_str(), GetLat(previous->Gps).c_str());
                open = true;
            }
        } else if (open) {
            if (segment != 0) {
                MAP_TKPushPoint(segment, GetLang(point->Gps).c_str(), GetLat(point->Gps).c_str());
                MAP_TKDrawPoint(segment);
            }
            // The slot is used up even if it has no track, so runs and slots stay in step.
            ++m_nextSegment;
            open = false;
        }
    }
}

int CTrackPlayData::PointKind(const _VehicleTrack_S& point) const
{
    const long vehicle = FindVehicle(m_vehicleId);
    const long device = vehicle ? COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_MAIN) : 0;
    // Without a vehicle or main device no alarm can be determined, and the kind comes from the
    // status alone.
    const bool alarm = device != 0 && COMMON_IsAlarmStatus(point.Gps, device) != 0;
    return track_rules::StatusKind(point.Gps, alarm);
}

void CTrackPlayData::Step()
{
    // The line is extended first, so that it is already there when the marker moves.
    DrawUpTo();
    const int index = m_currentIndex;
    const _VehicleTrack_S* point = GetPoint(index);
    if (!point)
        return;
    const bool normal = m_playMode == kPlayModeNormal;
    bool fixed = false;
    int kind = PointKind(*point);
    if (Drawable(*point)) {
        // The first and last plausible indexes are passed in because a point's place in the track
        // can decide its kind, not just its status.
        kind = track_rules::MarkerKind(index, GetFirstPlausibleIndex(), GetLastPlausibleIndex(), kind);
        const bool alarmMarkers = Setting(INI_ID_TRACK_INSERT_ALARM_POINT) != 0;
        if (track_rules::HasFixedMarker(kind, !normal, alarmMarkers)) {
            // An alarm shows the vehicle's own icon, the other fixed kinds the image with their
            // number: a parked point uses image 4.
            const int image = kind == kPointAlarm ? IconType(m_vehicleId) : kind;
            // Fixed markers have the point's index as id and must exist before they are updated.
            if (m_mapTrack != 0)
                MAP_TKInsertMarker(m_mapTrack, index, image);
            UpdateMarker(index, *point, kind);
            // Remembered so that DrawMarker below does not insert a second marker under the same
            // index.
            fixed = true;
        } else if (normal) {
            UpdateMarker(kMovingMarkerId, *point, kind);
        }
    }
    // Fast mode ends here: it sets fixed markers but leaves the moving marker, the info pane and
    // the per-point markers alone.
    if (!normal)
        return;
    if (m_infoPane != wnd::kNoTarget)
        wnd::Post(m_infoPane, kMsgInfoShowPoint, static_cast<WPARAM>(index), 0);
    if (!fixed && m_pointMarkers)
        DrawMarker(*point, kind);
}

void CTrackPlayData::UpdateMarker(int markerId, const _VehicleTrack_S& point, int kind)
{
    if (m_mapTrack == 0)
        return;
    const int queryDevices = GetQueryDeviceCount();
    // With several devices a point of another device changes no marker; otherwise the marker would
    // jump between their positions.
    if (queryDevices >= 2 && track_rules::PointDevice(point) != GetMainDevice())
        return;
    const long vehicle = FindVehicle(m_vehicleId);
    const long device = vehicle ? COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_MAIN) : 0;
    const _tagGPSVehicleGps& gps = point.Gps;
    const std::wstring address = GetAddressText(gps, point.GpsRaw);
    // Several devices force distance mileage in the status text, whatever was decided for the
    // track.
    const int distanceOnly = queryDevices >= 2 ? 1 : IsDistanceMileage();
    // The status is made from the raw record, while the marker's position uses the converted one.
    // Mileage is divided by 1000, so 12345 is passed as 12.345.
    std::wstring status = COMMON_GetVehicleRunningStaus(point.GpsRaw, device, 1,
                                                        static_cast<float>(point.uiMileage / 1000.0), distanceOnly,
                                                        address);
    if (kind == kPointParked) {
        CLanguage* language = CLanguage::GetInstance();
        const std::wstring parked = COMMON_AfxFormatStringInt(language->GetString(kTextParkedFor).c_str(),
                                                              gps.nStateDuration);
        COMMON_FormatProStatus(status, language->GetString(kTextParked), parked);
    }
    const std::wstring label = vehicle ? COMMONVEHICLE_GetDevStr(vehicle, kVehicleTreeLabel) : std::wstring();
    // Alarm markers count as fixed only under the same setting that lets Step insert them.
    const bool fixed = kind == kPointParked || kind == kPointStart || kind == kPointEnd ||
                       (kind == kPointAlarm && Setting(INI_ID_TRACK_INSERT_ALARM_POINT) != 0);
    MAP_TKUpdateMarker(m_mapTrack, markerId, label.c_str(), GetLang(gps).c_str(), GetLat(gps).c_str(),
                       GetGpsDirection(GpsHeading(gps)), kind, address.c_str(), status.c_str(), fixed ? 1 : 0,
                       FormatSpeed2String(gps).c_str(), FormatGpsTime(gps.GpsTime).c_str());
    // Fixed markers use the point's index as id, so this selects the marker at the start of the
    // track.
    if (markerId == GetFirstPlausibleIndex())
        MAP_TKSelectMarker(m_mapTrack, markerId);
}

void CTrackPlayData::DrawMarker(const _VehicleTrack_S& point, int kind)
{
    if (m_mapTrack == 0)
        return;
    const long vehicle = FindVehicle(m_vehicleId);
    const std::wstring name = vehicle ? COMMONVEHICLE_GetDevStr(vehicle, kVehicleName) : std::wstring();
    const int index = point.nIndex;
    // Uses the point's index as id, like the fixed markers. Address and status stay empty, so
    // neither text is worked out for each played point.
    MAP_TKInsertMarker(m_mapTrack, index, IconType(m_vehicleId));
    MAP_TKUpdateMarker(m_mapTrack, index, name.c_str(), GetLang(point.Gps).c_str(), GetLat(point.Gps).c_str(),
                       GetGpsDirection(GpsHeading(point.Gps)), kind, L"", L"", 1,
                       FormatSpeed2String(point.Gps).c_str(), FormatGpsTime(point.Gps.GpsTime).c_str());
    CLogWriter::Write(CLogWriter::GetInstance(), 3, "CTrackPlayData point marker %d", index);
}

void CTrackPlayData::ShowPointMarker(int index)
{
    const _VehicleTrack_S* point = GetPoint(index);
    if (!point)
        return;
    if (GetQueryDeviceCount() >= 2) {
        // The nearest point of the main device at or before the index: the
        // marker shows only the main device's points.
        const std::string main = GetMainDevice();
        point = nullptr;
        // If points 7 and 6 belong to another device and 5 to the main one, index 7 shows point 5.
        // If none is found, the marker stays where it is.
        for (int i = index; i >= 0 && !point; --i) {
            const _VehicleTrack_S* candidate = GetPoint(i);
            if (candidate && track_rules::PointDevice(*candidate) == main)
                point = candidate;
        }
        if (!point)
            return;
    }
    // The search does not go on past an invalid or drifting point; the marker then stays
    // unchanged.
    if (!Drawable(*point))
        return;
    // The kind comes from the status alone, so the first or last point is not shown as start or
    // end here.
    UpdateMarker(kMovingMarkerId, *point, PointKind(*point));
    if (m_mapTrack != 0)
        MAP_TKSelectMarker(m_mapTrack, -1);
}
