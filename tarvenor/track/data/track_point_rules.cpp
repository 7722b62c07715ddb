/*
 * Judges track points by plain calculation: whether a position is credible, how far the mileage
 * advances, which marker a point gets and how many points are drawn in one go. The functions in
 * track_rules keep no state; whatever they need, such as the reference point or the plausible
 * indices, comes in as arguments. StatusKind feeds MarkerKind, whose result HasFixedMarker takes.
 * Only DeviceSwitchFilter remembers earlier points, so its points must be given in playing order
 * after a Reset.
 */
#include "tarvenor/track/data/track_point_rules.h"

#include "libdeskbase/model/texts/gps_texts.h"
#include "tarvenor/fleet/geo/track_geo.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace track_rules {

namespace {

constexpr uint32_t kStatus1Parked = 1u << 13;
constexpr double kMicroDegrees = 1000000.0;

} // namespace

std::string PointDevice(const _VehicleTrack_S& point)
{
    // The length is bounded by the field, so a number that fills it without a NUL is not read past
    // its end.
    return std::string(point.szDevIDNO, strnlen(point.szDevIDNO, sizeof point.szDevIDNO));
}

bool IsPlausiblePoint(const _VehicleTrack_S* reference, const _VehicleTrack_S& point)
{
    if (!reference || !IsValidGPS(reference->Gps))
        return true;
    const double distance =
        GetGpsDistance(reference->Gps.nLatitude / kMicroDegrees, reference->Gps.nLongitude / kMicroDegrees,
                       point.Gps.nLatitude / kMicroDegrees, point.Gps.nLongitude / kMicroDegrees);
    // The absolute value lets the reference lie before or after the point in time.
    const int64_t seconds = std::llabs(static_cast<int64_t>(reference->nTime) - point.nTime);
    return IsValidDistance(distance, static_cast<long>(seconds)) != 0;
}

bool UsesDistanceMileage(const _VehicleTrack_S& first, const _VehicleTrack_S& point)
{
    return first.Gps.uiMileage == 0 && point.Gps.uiMileage == 0;
}

uint32_t NextMileage(const _VehicleTrack_S* reference, const _VehicleTrack_S& point, bool distanceMileage)
{
    if (!reference)
        return 0;
    if (distanceMileage) {
        if (point.nDrift != 0)
            return 0;
        return reference->uiMileage + GpsBlockDistance(reference->Gps, point.Gps);
    }
    // With a reference mileage of 500 and an odometer going from 1200 to 1350 the result is 650;
    // if the odometer falls to 900 it stays 500.
    const uint32_t odometer = point.Gps.uiMileage;
    const uint32_t referenceOdometer = reference->Gps.uiMileage;
    if (odometer >= referenceOdometer && referenceOdometer != 0)
        return reference->uiMileage + (odometer - referenceOdometer);
    return reference->uiMileage;
}

int StatusKind(const _tagGPSVehicleGps& gps, bool isAlarm)
{
    // Parked is tested first and so hides an alarm on the same point.
    if (gps.uiStatus1 & kStatus1Parked)
        return 4;
    return isAlarm ? 3 : 0;
}

int MarkerKind(int index, int firstPlausible, int lastPlausible, int statusKind)
{
    if (index == firstPlausible)
        return 5;
    if (index == lastPlausible)
        return 6;
    return statusKind;
}

bool HasFixedMarker(int kind, bool fastPlay, bool alarmMarkers)
{
    if (kind == 5 || kind == 6)
        return true;
    if (fastPlay)
        return false;
    return kind == 4 || (kind == 3 && alarmMarkers);
}

// Cursor 0, batch 50 and current index 80 give the end 81 of 100 points, but 60 if there are only
// 60.
int DrawBatchEnd(int cursor, int batch, int currentIndex, int count)
{
    // The batch's last point is cursor + batch, and at least the current one.
    int last = cursor + batch;
    if (last < currentIndex)
        last = currentIndex;
    return last + 1 < count ? last + 1 : count;
}

int SecondsOfDay(const _tagGPSVehicleGps& gps)
{
    return gps.GpsTime.Hour() * 3600 + gps.GpsTime.Minute() * 60 + gps.GpsTime.Second();
}

} // namespace track_rules

bool DeviceSwitchFilter::Examine(const std::string& devIdno, bool valid, int secondsOfDay)
{
    // The first point after Reset chooses the device and is drawn even when invalid, in which case
    // it also opens the invalid run.
    if (m_examined++ == 0) {
        m_device = devIdno;
        m_runLength = 0;
        if (!valid) {
            m_runStart = secondsOfDay;
            m_runLength = 1;
        }
        return true;
    }
    const bool current = devIdno == m_device;
    if (valid) {
        if (current) {
            m_runLength = 0;
            return true;
        }
        // With a run that began at second 10000, a valid point of another device is still refused
        // at 40000 and takes over at 40001.
        if (m_runLength > 0 && static_cast<uint32_t>(secondsOfDay - m_runStart) > 30000u) {
            m_device = devIdno;
            m_runLength = 0;
            return true;
        }
        return false;
    }
    if (m_runLength == 0)
        m_runStart = secondsOfDay;
    ++m_runLength;
    return current;
}
