// The decisions about single track points: drift test, mileage step, marker
// kinds, the draw batch and the filter that keeps one device's points drawn.
#include "tarvenor/track/data/track_point_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace track_point_rules_test {

using namespace track_rules;

// A valid point at 22.5 + north degrees, 113.9, at seconds after 10:00:00.
_VehicleTrack_S Point(double north, int seconds, uint32_t odometer, uint32_t mileage = 0)
{
    _VehicleTrack_S p{};
    p.Gps.nLatitude = static_cast<int32_t>(std::lround((22.5 + north) * 1000000));
    p.Gps.nLongitude = 113900000;
    p.Gps.uiStatus1 = 1;
    p.Gps.uiMileage = odometer;
    p.nTime = 1715940000 + seconds;
    p.uiMileage = mileage;
    return p;
}

TEST(TrackPointRules, DriftIsAJumpOfSixtyMetresPerSecondOrMore)
{
    const _VehicleTrack_S reference = Point(0, 0, 0);
    struct Case {
        double north;
        int seconds;
        bool plausible;
    } cases[] = {
        {0.001, 10, true},   // 111 m in 10 s
        {0.005, 10, true},   // 557 m: 55.7 m/s
        {0.0054, 10, false}, // 601 m: 60.1 m/s
        {0.01, 10, false},   // 1113 m
        {0.01, 0, true},     // no time between them: not judged
        {0.01, -30, true},   // time running backwards counts by its size: 37 m/s
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPlausiblePoint(&reference, Point(c.north, c.seconds, 0)), c.plausible) << c.north << " " << c.seconds;
    EXPECT_TRUE(IsPlausiblePoint(nullptr, Point(1, 1, 0)));
    _VehicleTrack_S invalid = reference;
    invalid.Gps.uiStatus1 = 0;
    EXPECT_TRUE(IsPlausiblePoint(&invalid, Point(1, 1, 0))) << "a reference without a position judges nothing";
}

TEST(TrackPointRules, MileageFromDistancesOrFromTheOdometer)
{
    const _VehicleTrack_S reference = Point(0, 0, 5000, 700);
    struct Case {
        const char* name;
        uint32_t odometer;
        bool distance;
        int drift;
        uint32_t expected;
    } cases[] = {
        {"distance: 111 m further", 0, true, 0, 811},
        {"distance: a drift point takes no step", 0, true, 1, 0},
        {"odometer: the step is added", 5400, false, 0, 1100},
        {"odometer: equal adds nothing", 5000, false, 0, 700},
        {"odometer: falling carries the mileage", 4000, false, 0, 700},
    };
    for (const Case& c : cases) {
        _VehicleTrack_S point = Point(0.001, 10, c.odometer);
        point.nDrift = c.drift;
        EXPECT_EQ(NextMileage(&reference, point, c.distance), c.expected) << c.name;
    }
    _VehicleTrack_S zeroOdometer = Point(0, 0, 0, 300);
    EXPECT_EQ(NextMileage(&zeroOdometer, Point(0.001, 10, 9000), false), 300u)
        << "a reference without odometer carries its mileage";
    EXPECT_EQ(NextMileage(nullptr, Point(0.001, 10, 9000), true), 0u);

    EXPECT_TRUE(UsesDistanceMileage(Point(0, 0, 0), Point(0, 0, 0)));
    EXPECT_FALSE(UsesDistanceMileage(Point(0, 0, 0), Point(0, 0, 1)));
    EXPECT_FALSE(UsesDistanceMileage(Point(0, 0, 1), Point(0, 0, 0)));
}

TEST(TrackPointRules, MarkerKindsAndWhichGetAFixedMarker)
{
    _tagGPSVehicleGps parked{};
    parked.uiStatus1 = 1 | (1u << 13);
    _tagGPSVehicleGps moving{};
    moving.uiStatus1 = 1;
    EXPECT_EQ(StatusKind(parked, true), 4) << "parked wins over an alarm";
    EXPECT_EQ(StatusKind(moving, true), 3);
    EXPECT_EQ(StatusKind(moving, false), 0);

    EXPECT_EQ(MarkerKind(2, 2, 9, 4), 5);
    EXPECT_EQ(MarkerKind(9, 2, 9, 3), 6);
    EXPECT_EQ(MarkerKind(5, 5, 5, 0), 5) << "a single plausible point is the start";
    EXPECT_EQ(MarkerKind(4, 2, 9, 3), 3);

    struct Case {
        int kind;
        bool fast;
        bool alarms;
        bool fixed;
    } cases[] = {
        {5, true, false, true},  {6, true, false, true},  {5, false, false, true}, {4, false, false, true},
        {4, true, false, false}, {3, false, true, true},  {3, false, false, false}, {3, true, true, false},
        {0, false, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasFixedMarker(c.kind, c.fast, c.alarms), c.fixed) << c.kind << c.fast << c.alarms;
}

TEST(TrackPointRules, DrawBatchReachesTheCurrentIndexAndStopsAtTheEnd)
{
    struct Case {
        int cursor, batch, current, count, end;
    } cases[] = {
        {0, 1, 0, 100, 2},       // one point ahead of the marker
        {2, 1, 2, 100, 4},
        {0, 1000, 0, 100, 100},  // cut at the end
        {0, 10, 50, 100, 51},    // at least up to the marker
        {90, 10000, 95, 100, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawBatchEnd(c.cursor, c.batch, c.current, c.count), c.end) << c.cursor << "+" << c.batch;
}

TEST(TrackPointRules, DeviceSwitchKeepsOneDeviceUntilItsInvalidRunLastsLong)
{
    struct Step {
        const char* device;
        bool valid;
        int secondsOfDay;
        bool drawn;
    };
    const std::vector<Step> steps = {
        {"A", true, 36000, true},   // the first point chooses A
        {"B", true, 36010, false},  // B while A is fine
        {"A", false, 36020, true},  // A's invalid run begins
        {"B", true, 36030, false},  // too soon after the run began
        {"B", false, 36040, false}, // B invalid: not drawn, the run goes on
        {"B", true, 66021, true},   // more than 30000 s into A's run: B takes over
        {"A", true, 66030, false},  // now A is the other device
        {"B", true, 66040, true},
    };
    DeviceSwitchFilter filter;
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(filter.Examine(steps[i].device, steps[i].valid, steps[i].secondsOfDay), steps[i].drawn) << i;
    EXPECT_EQ(filter.CurrentDevice(), "B");

    filter.Reset();
    EXPECT_TRUE(filter.Examine("C", false, 100)) << "after a reset the first point chooses again";
    EXPECT_EQ(filter.CurrentDevice(), "C");
    EXPECT_FALSE(filter.Examine("A", true, 30100)) << "exactly 30000 s is not more";
    EXPECT_TRUE(filter.Examine("A", true, 30101));
}

} // namespace track_point_rules_test
