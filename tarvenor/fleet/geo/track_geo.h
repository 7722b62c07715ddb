#pragma once
// Geographic rules shared by the track code and the circle fence: the
// distance between two positions, the time of a track point, and the drift
// and mileage steps applied to a point before it joins its track.
#include "base/status_records.h"
#include "tarvenor/fleet/geo/track_point_list.h"

#include <cstdint>

// Degrees to radians use pi as the single-precision value, as stored tracks
// and fences were computed with it.
inline constexpr double kGeoPi = 3.1415927410125732;

// Haversine distance in metres on a sphere of radius 6378.137 km, plus 0.5, so
// that truncating the absolute value rounds to the nearest metre.
double GetGpsDistance(double lat1, double lon1, double lat2, double lon2);

// Whole metres between the positions of two blocks (millionths of a degree).
uint32_t GpsBlockDistance(const _tagGPSVehicleGps& a, const _tagGPSVehicleGps& b);

// Seconds since 1970 of a packed time read as local time with daylight saving
// off; 0 when the time has no year or no month.
int32_t TrackPointTime(const _tagGPSTime& time);

// Drift test of a point against the last point of the list: sets the point's
// drift flag and returns 1 when the point is plausible, else 0. With fewer
// than two points in the list every point is plausible.
int CheckPointDrift(const TrackPointList& list, _VehicleTrack_S& point);

// Mileage of a point from the last point of the list with a valid position.
// distanceMileage (kept by the caller for the whole track) switches from
// odometer differences to distances when the first two points carry no
// odometer.
void CalcPointMileage(const TrackPointList& list, _VehicleTrack_S& point, int& distanceMileage);
