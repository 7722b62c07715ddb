#pragma once
// Decisions about single track points, without the track holder: the drift
// test against a reference point, the mileage step, the kind of a point's
// marker, the draw batch and which device's points are drawn when a vehicle
// with several devices reports them interleaved.
#include "base/track_records.h"

#include <cstdint>
#include <string>

namespace track_rules {

// The device number of a point (offset 32, NUL-terminated inside its field).
std::string PointDevice(const _VehicleTrack_S& point);

// Drift test: true when the point is plausible against the reference (no
// reference, or a reference without a valid position, always is): the
// distance over the time between them is below 60 m/s.
bool IsPlausiblePoint(const _VehicleTrack_S* reference, const _VehicleTrack_S& point);

// Whether the track's mileage comes from distances: both the track's first
// point and the point carry odometer 0.
bool UsesDistanceMileage(const _VehicleTrack_S& first, const _VehicleTrack_S& point);

// Mileage of a point in metres from its reference. Without a reference 0.
// From distances: reference mileage + whole metres to the reference, except
// for a drift point, which keeps 0. From the odometer: reference mileage +
// the odometer step when the odometer did not fall and the reference's is not
// 0, else the reference mileage unchanged.
uint32_t NextMileage(const _VehicleTrack_S* reference, const _VehicleTrack_S& point, bool distanceMileage);

// Status kind of a point: 4 parked (status word 1 bit 13), 3 alarm (isAlarm),
// else 0.
int StatusKind(const _tagGPSVehicleGps& gps, bool isAlarm);

// Marker kind of a point: 5 at the first plausible index, else 6 at the last,
// else its status kind.
int MarkerKind(int index, int firstPlausible, int lastPlausible, int statusKind);

// Whether a played point of this kind gets a fixed marker of its own.
bool HasFixedMarker(int kind, bool fastPlay, bool alarmMarkers);

// End (exclusive) of the draw batch that starts at cursor: its last point is
// cursor + batch and at least the current index, so the line reaches past the
// moving marker; at most the point count.
int DrawBatchEnd(int cursor, int batch, int currentIndex, int count);

// Seconds since midnight of a point's packed time.
int SecondsOfDay(const _tagGPSVehicleGps& gps);

} // namespace track_rules

// Keeps the device whose points are drawn when several devices of a vehicle
// deliver points: another device takes over only after the current one has
// delivered invalid points for more than 30000 seconds of the day.
class DeviceSwitchFilter {
public:
    void Reset() { m_examined = 0; }
    // Whether the point is drawn; updates the filter.
    bool Examine(const std::string& devIdno, bool valid, int secondsOfDay);
    int Examined() const { return m_examined; }
    const std::string& CurrentDevice() const { return m_device; }

private:
    int m_examined = 0;
    std::string m_device;
    int m_runStart = 0;
    int m_runLength = 0;
};
