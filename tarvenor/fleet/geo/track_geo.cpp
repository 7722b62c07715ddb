#include "tarvenor/fleet/geo/track_geo.h"

#include "controls/base/system_time.h"
#include "libdeskbase/model/texts/gps_texts.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double kGeoRadiansPerDegree = kGeoPi / 180.0;
constexpr double kEarthRadiusKm = 6378.137;

double BlockDegrees(int32_t millionths) { return millionths / 1000000.0; }

} // namespace

double GetGpsDistance(double lat1, double lon1, double lat2, double lon2)
{
    const double radLat1 = lat1 * kGeoRadiansPerDegree;
    const double radLat2 = lat2 * kGeoRadiansPerDegree;
    const double halfLat = (radLat1 - radLat2) / 2;
    const double halfLon = (lon1 * kGeoRadiansPerDegree - lon2 * kGeoRadiansPerDegree) / 2;
    const double sinLat = std::sin(halfLat);
    const double sinLon = std::sin(halfLon);
    const double h = sinLat * sinLat + std::cos(radLat1) * std::cos(radLat2) * sinLon * sinLon;
    return 2 * std::asin(std::sqrt(h)) * kEarthRadiusKm * 1000 + 0.5;
}

uint32_t GpsBlockDistance(const _tagGPSVehicleGps& a, const _tagGPSVehicleGps& b)
{
    const double metres = std::fabs(GetGpsDistance(BlockDegrees(a.nLatitude), BlockDegrees(a.nLongitude),
                                                   BlockDegrees(b.nLatitude), BlockDegrees(b.nLongitude)));
    return static_cast<uint32_t>(metres);
}

int32_t TrackPointTime(const _tagGPSTime& time)
{
    if (time.Year() == 0 || time.Month() == 0)
        return 0;
    // The local clock's conversion reads the time zone again on every call
    // (a file check per track point). With daylight saving off, the offset
    // is the zone's standard one, which holds through an hour: the hour's
    // start is converted once per thread and hour, minutes and seconds
    // added as the conversion would normalise them.
    struct HourStart {
        uint32_t key = 0; // year, month, day and hour; 0 for none
        time_t seconds = -1;
    };
    thread_local HourStart cached;
    const uint32_t key = (static_cast<uint32_t>(time.Year()) << 20) | (static_cast<uint32_t>(time.Month()) << 16) |
                         (static_cast<uint32_t>(time.Day()) << 8) | static_cast<uint32_t>(time.Hour());
    if (cached.key != key) {
        SYSTEMTIME start = Vonvert2SystemTime(time);
        start.wMinute = 0;
        start.wSecond = 0;
        cached.key = key;
        cached.seconds = SystemTimeToMkTime(start);
    }
    if (cached.seconds == -1) // out of the clock's range: as the conversion answers
        return static_cast<int32_t>(SystemTimeToMkTime(Vonvert2SystemTime(time)));
    return static_cast<int32_t>(cached.seconds + 60 * static_cast<time_t>(time.Minute()) + time.Second());
}

int CheckPointDrift(const TrackPointList& list, _VehicleTrack_S& point)
{
    int plausible = 1;
    if (list.size() >= 2 && list.back()) {
        const _VehicleTrack_S& last = *list.back();
        const double distance = GpsBlockDistance(last.Gps, point.Gps);
        const int64_t seconds = std::llabs(static_cast<int64_t>(TrackPointTime(last.Gps.GpsTime)) -
                                           TrackPointTime(point.Gps.GpsTime));
        plausible = IsValidDistance(distance, static_cast<long>(seconds));
    }
    point.nDrift = plausible ? 0 : 1;
    return plausible;
}

void CalcPointMileage(const TrackPointList& list, _VehicleTrack_S& point, int& distanceMileage)
{
    point.uiMileage = 0;
    if (list.empty())
        return;
    if (list.size() == 1 && list.front() && list.front()->Gps.uiMileage == 0 && point.Gps.uiMileage == 0)
        distanceMileage = 1;

    const _VehicleTrack_S* reference = nullptr;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (*it && IsValidGPS((*it)->Gps)) {
            reference = *it;
            break;
        }
    }
    if (!reference)
        return;

    if (distanceMileage) {
        point.uiMileage = reference->uiMileage + GpsBlockDistance(reference->Gps, point.Gps);
    } else if (point.Gps.uiMileage >= reference->Gps.uiMileage) {
        point.uiMileage = reference->uiMileage + (point.Gps.uiMileage - reference->Gps.uiMileage);
    } else {
        // The device's counter restarted.
        point.uiMileage = reference->uiMileage + point.Gps.uiMileage;
    }
}
