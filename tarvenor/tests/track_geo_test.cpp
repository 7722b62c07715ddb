// The track's geographic rules: distances by the haversine formula, point
// times, the drift test and the mileage step.
#include "tarvenor/fleet/geo/track_geo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace track_geo_test {

_VehicleTrack_S Point(double lat, double lng, uint32_t odometer, uint32_t packedTime, bool valid = true)
{
    _VehicleTrack_S p{};
    p.Gps.nLatitude = static_cast<int32_t>(std::lround(lat * 1000000));
    p.Gps.nLongitude = static_cast<int32_t>(std::lround(lng * 1000000));
    p.Gps.uiMileage = odometer;
    p.Gps.GpsTime = packedTime;
    p.Gps.uiStatus1 = valid ? 1u : 0u;
    return p;
}

constexpr uint32_t At(int second) { return GpsTimePack(2024, 5, 17, 10, 0, second); }

// Distances worked by hand: 6378137 m x radians (pi as the single-precision
// value), plus the half metre that rounds on truncation.
TEST(TrackGeo, DistanceIsHaversineOnTheSphereRoundedToTheMetre)
{
    struct Row {
        double lat1, lon1, lat2, lon2, metres;
    } rows[] = {
        {22.5, 113.9, 22.5, 114.0, 10285.080}, // about 10.3 km along the parallel
        {22.5, 113.9, 22.6, 113.9, 11132.449}, // about 11.1 km along the meridian
        {0.0, 0.0, 0.0, 1.0, 111319.994},
        {22.5, 113.9, 22.5, 113.9, 0.5},
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(GetGpsDistance(r.lat1, r.lon1, r.lat2, r.lon2), r.metres, 0.001);
        EXPECT_NEAR(GetGpsDistance(r.lat2, r.lon2, r.lat1, r.lon1), r.metres, 0.001);
    }
    const auto a = Point(22.5, 113.9, 0, 0);
    const auto b = Point(22.6, 113.9, 0, 0);
    EXPECT_EQ(GpsBlockDistance(a.Gps, b.Gps), 11132u);
}

TEST(TrackGeo, PointTimeNeedsYearAndMonth)
{
    EXPECT_EQ(TrackPointTime(GpsTimePack(2000, 5, 17, 10, 0, 0)), 0); // no year
    EXPECT_EQ(TrackPointTime(GpsTimePack(2024, 0, 17, 10, 0, 0)), 0); // no month
    const int32_t t0 = TrackPointTime(At(0));
    EXPECT_GT(t0, 1700000000);
    EXPECT_EQ(TrackPointTime(At(10)) - t0, 10);
    EXPECT_EQ(TrackPointTime(GpsTimePack(2024, 5, 18, 10, 0, 0)) - t0, 86400);
}

// Local time with daylight saving off, in a zone that has it: the standard
// offset (UTC+1) on both sides of the changes and in summer, minutes and
// seconds past 59 carried over. Worked out by hand from UTC.
TEST(TrackGeo, PointTimeIsLocalStandardTimeAcrossDaylightSavingChanges)
{
    struct Row {
        int year, month, day, hour, minute, second;
        int32_t expected;
    } rows[] = {
        {2026, 3, 29, 1, 59, 59, 1774745999},  // before the spring change
        {2026, 3, 29, 2, 30, 0, 1774747800},   // the hour daylight saving skips
        {2026, 3, 29, 3, 0, 5, 1774749605},
        {2026, 7, 1, 12, 34, 56, 1782905696},  // summer, read as standard time
        {2026, 7, 1, 12, 61, 62, 1782907322},  // 13:02:02
        {2026, 7, 1, 12, 34, 57, 1782905697},  // the same hour again
        {2026, 10, 25, 2, 30, 0, 1792891800},  // the hour the autumn change repeats
        {2026, 12, 31, 23, 59, 59, 1798757999},
    };
    const char* before = std::getenv("TZ");
    const std::string saved = before ? before : "";
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // A thread of its own: nothing converted earlier in another zone is reused.
    std::thread([&] {
        for (const Row& r : rows)
            EXPECT_EQ(TrackPointTime(GpsTimePack(r.year, r.month, r.day, r.hour, r.minute, r.second)),
                      r.expected)
                << r.month << "-" << r.day << " " << r.hour << ":" << r.minute << ":" << r.second;
    }).join();
    if (before)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(TrackGeo, DriftIsAJumpFasterThanSixtyMetresASecond)
{
    auto p0 = Point(22.5, 113.9, 0, At(0));
    auto p1 = Point(22.5, 113.9, 0, At(5));
    TrackPointList list{&p0, &p1};

    struct Row {
        double lat;
        int second;
        int plausible;
        const char* what;
    } rows[] = {
        {23.4, 15, 0, "100 km in 10 s"},
        {23.4, 5, 1, "100 km at the same time: no time difference passes"},
        {22.5053, 15, 1, "590 m in 10 s: under 60 m/s"},
        {22.5054, 15, 0, "601 m in 10 s"},
        {22.5, 15, 1, "no distance"},
    };
    for (const Row& r : rows) {
        auto p = Point(r.lat, 113.9, 0, At(r.second));
        p.nDrift = 7;
        EXPECT_EQ(CheckPointDrift(list, p), r.plausible) << r.what;
        EXPECT_EQ(p.nDrift, r.plausible ? 0 : 1) << r.what;
    }
    // With fewer than two points every point is plausible.
    TrackPointList one{&p0};
    auto far = Point(30.0, 113.9, 0, At(1));
    EXPECT_EQ(CheckPointDrift(one, far), 1);
    EXPECT_EQ(far.nDrift, 0);
}

TEST(TrackGeo, MileageFromOdometersOrDistances)
{
    // Odometers: differences accumulate; a counter that restarts adds its value.
    {
        auto p0 = Point(22.5, 113.9, 5000, At(0));
        auto p1 = Point(22.51, 113.9, 5300, At(10));
        auto p2 = Point(22.52, 113.9, 200, At(20));
        TrackPointList list;
        int flag = 0;
        CalcPointMileage(list, p0, flag);
        EXPECT_EQ(p0.uiMileage, 0u);
        list.push_back(&p0);
        CalcPointMileage(list, p1, flag);
        EXPECT_EQ(p1.uiMileage, 300u);
        list.push_back(&p1);
        CalcPointMileage(list, p2, flag);
        EXPECT_EQ(p2.uiMileage, 500u);
        EXPECT_EQ(flag, 0);
    }
    // The first two points without odometer: distances for the whole track,
    // even when a later point carries one.
    {
        auto p0 = Point(22.5, 113.9, 0, At(0));
        auto p1 = Point(22.6, 113.9, 0, At(10));
        auto p2 = Point(22.6, 114.0, 90000, At(20));
        TrackPointList list{&p0};
        int flag = 0;
        CalcPointMileage(list, p1, flag);
        EXPECT_EQ(flag, 1);
        EXPECT_EQ(p1.uiMileage, 11132u);
        list.push_back(&p1);
        CalcPointMileage(list, p2, flag);
        // 0.1 degree of longitude at 22.6 degrees north: 10277.63 m.
        EXPECT_EQ(p2.uiMileage, 11132u + 10277u);
    }
    // The reference is the last point with a valid position; without one the
    // mileage stays 0.
    {
        auto valid = Point(22.5, 113.9, 1000, At(0));
        valid.uiMileage = 40;
        auto invalid = Point(22.5, 113.9, 9000, At(5), false);
        auto zeroLng = Point(22.5, 0.0, 9000, At(6));
        auto next = Point(22.5, 113.9, 1500, At(10));
        TrackPointList list{&valid, &invalid, &zeroLng};
        int flag = 0;
        CalcPointMileage(list, next, flag);
        EXPECT_EQ(next.uiMileage, 540u);
        TrackPointList none{&invalid, &zeroLng};
        next.uiMileage = 99;
        CalcPointMileage(none, next, flag);
        EXPECT_EQ(next.uiMileage, 0u);
    }
}

} // namespace track_geo_test
