// MAP_ConvertGps against reference pairs, round trips and refusals.
#include "components/libmapview/coord_convert.h"
#include "components/libmapview/mapview_convert.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Reference pairs: the published formulas evaluated separately (double
// precision, nine decimals) for places across the offset area. Source
// points are WGS-84; the second-offset column is taken from the GCJ-02 one.
struct ReferencePair {
    const char* place;
    double wgsLng, wgsLat;
    double gcjLng, gcjLat;
    double secondLng, secondLat;
};

const ReferencePair kReferencePairs[] = {
    {"Beijing centre", 116.397428, 39.90923, 116.403671626, 39.910633506, 116.410044102, 39.916972856},
    {"Shenzhen", 113.93428, 22.553338, 113.939148051, 22.550308886, 113.945706101, 22.555965521},
    {"Shanghai", 121.473701, 31.230416, 121.478224057, 31.228473742, 121.484782472, 31.234326581},
    {"Chengdu", 104.065735, 30.659462, 104.068242464, 30.657041179, 104.074736973, 30.663070741},
    {"Urumqi", 87.617733, 43.792818, 87.620582260, 43.794042573, 87.627014578, 43.800164260},
};

constexpr double kReferenceTolerance = 2e-9; // the references carry nine decimals
constexpr double kRoundTripTolerance = 1e-8; // about a millimetre

struct Pair {
    double lng = 0, lat = 0;
};

Pair Convert(int from, double lng, double lat, int to)
{
    Pair out{-1000, -1000};
    EXPECT_EQ(0, MAP_ConvertGps(from, lng, lat, to, &out.lng, &out.lat)) << from << "->" << to;
    return out;
}

TEST(CoordConvert, ForwardMatchesReferencePairs)
{
    for (const ReferencePair& p : kReferencePairs) {
        SCOPED_TRACE(p.place);
        const Pair gcj = Convert(0, p.wgsLng, p.wgsLat, 1);
        EXPECT_NEAR(p.gcjLng, gcj.lng, kReferenceTolerance);
        EXPECT_NEAR(p.gcjLat, gcj.lat, kReferenceTolerance);
        const Pair second = Convert(1, p.gcjLng, p.gcjLat, 2);
        EXPECT_NEAR(p.secondLng, second.lng, kReferenceTolerance);
        EXPECT_NEAR(p.secondLat, second.lat, kReferenceTolerance);
        // Straight from WGS-84 to the second offset goes through GCJ-02.
        const Pair direct = Convert(0, p.wgsLng, p.wgsLat, 2);
        EXPECT_NEAR(p.secondLng, direct.lng, kReferenceTolerance);
        EXPECT_NEAR(p.secondLat, direct.lat, kReferenceTolerance);
        // System 3 names GCJ-02.
        const Pair alias = Convert(0, p.wgsLng, p.wgsLat, 3);
        EXPECT_NEAR(p.gcjLng, alias.lng, kReferenceTolerance);
        EXPECT_NEAR(p.gcjLat, alias.lat, kReferenceTolerance);
    }
}

TEST(CoordConvert, InversesMatchReferencePairs)
{
    for (const ReferencePair& p : kReferencePairs) {
        SCOPED_TRACE(p.place);
        const Pair wgs = Convert(1, p.gcjLng, p.gcjLat, 0);
        EXPECT_NEAR(p.wgsLng, wgs.lng, kReferenceTolerance);
        EXPECT_NEAR(p.wgsLat, wgs.lat, kReferenceTolerance);
        const Pair gcj = Convert(2, p.secondLng, p.secondLat, 1);
        EXPECT_NEAR(p.gcjLng, gcj.lng, kReferenceTolerance);
        EXPECT_NEAR(p.gcjLat, gcj.lat, kReferenceTolerance);
        const Pair back = Convert(2, p.secondLng, p.secondLat, 0);
        EXPECT_NEAR(p.wgsLng, back.lng, kReferenceTolerance);
        EXPECT_NEAR(p.wgsLat, back.lat, kReferenceTolerance);
    }
}

TEST(CoordConvert, RoundTripsOverAGridOfTheOffsetArea)
{
    const int systems[] = {0, 1, 2, 3};
    for (double lng = 73.5; lng < 135.5; lng += 3.1) {
        for (double lat = 3.5; lat < 53.5; lat += 2.3) {
            for (int from : systems) {
                for (int to : systems) {
                    const Pair there = Convert(from, lng, lat, to);
                    const Pair back = Convert(to, there.lng, there.lat, from);
                    ASSERT_NEAR(lng, back.lng, kRoundTripTolerance) << from << "->" << to << " at " << lng << "," << lat;
                    ASSERT_NEAR(lat, back.lat, kRoundTripTolerance) << from << "->" << to << " at " << lng << "," << lat;
                }
            }
        }
    }
}

TEST(CoordConvert, OffsetsHaveThePlausibleSize)
{
    // Inside the area the national offset moves points by tens to hundreds
    // of metres; the second offset adds roughly another kilometre.
    for (const ReferencePair& p : kReferencePairs) {
        const double gcjShift = std::hypot(p.gcjLng - p.wgsLng, p.gcjLat - p.wgsLat);
        EXPECT_GT(gcjShift, 1e-4) << p.place;
        EXPECT_LT(gcjShift, 1e-2) << p.place;
        const double secondShift = std::hypot(p.secondLng - p.gcjLng, p.secondLat - p.gcjLat);
        EXPECT_GT(secondShift, 5e-3) << p.place;
        EXPECT_LT(secondShift, 2e-2) << p.place;
    }
}

TEST(CoordConvert, NationalOffsetStopsAtTheAreaBorder)
{
    struct Outside {
        double lng, lat;
    };
    const Outside outside[] = {{2.3522, 48.8566}, {-74.006, 40.7128}, {151.2093, -33.8688}, {72.0, 30.0},
                               {137.9, 30.0},     {110.0, 0.8},       {110.0, 55.9}};
    for (const Outside& o : outside) {
        const Pair gcj = Convert(0, o.lng, o.lat, 1);
        EXPECT_EQ(o.lng, gcj.lng);
        EXPECT_EQ(o.lat, gcj.lat);
        const Pair wgs = Convert(1, o.lng, o.lat, 0);
        EXPECT_EQ(o.lng, wgs.lng);
        EXPECT_EQ(o.lat, wgs.lat);
    }
    // Just inside, the offset applies.
    const Pair inside = Convert(0, 72.1, 30.0, 1);
    EXPECT_NE(72.1, inside.lng);
}

// Points along the four borders of the offset area, at several distances
// inside and outside. The offset carries points near the east and north
// borders out of the area, so the inverse must judge the WGS-84 point, not
// the GCJ-02 one: every point of the area comes back where it started. An
// outside point whose GCJ-02 value an inside point also reaches cannot be
// told from it; its inverse must still map forward to the same value.
TEST(CoordConvert, RoundTripsAlongTheAreaBorder)
{
    constexpr double kWest = 72.004, kEast = 137.8347, kSouth = 0.8293, kNorth = 55.8271;
    const double distances[] = {1e-7, 1e-4, 2e-3, 8e-3, 3e-2};
    struct Sample {
        double lng, lat;
        bool inside;
    };
    std::vector<Sample> samples;
    for (double d : distances) {
        for (double t = 0.02; t < 1.0; t += 0.049) {
            const double lat = kSouth + t * (kNorth - kSouth);
            const double lng = kWest + t * (kEast - kWest);
            samples.push_back({kWest + d, lat, true});
            samples.push_back({kWest - d, lat, false});
            samples.push_back({kEast - d, lat, true});
            samples.push_back({kEast + d, lat, false});
            samples.push_back({lng, kSouth + d, true});
            samples.push_back({lng, kSouth - d, false});
            samples.push_back({lng, kNorth - d, true});
            samples.push_back({lng, kNorth + d, false});
        }
    }
    samples.push_back({137.834, 35.0, true}); // came back 5e-3 degrees off
    for (const Sample& s : samples) {
        for (int to : {1, 2}) {
            SCOPED_TRACE(testing::Message() << s.lng << "," << s.lat << " to " << to);
            const Pair there = Convert(0, s.lng, s.lat, to);
            const Pair back = Convert(to, there.lng, there.lat, 0);
            if (s.inside) {
                ASSERT_NEAR(s.lng, back.lng, kRoundTripTolerance);
                ASSERT_NEAR(s.lat, back.lat, kRoundTripTolerance);
            }
            const Pair again = Convert(0, back.lng, back.lat, to);
            ASSERT_NEAR(there.lng, again.lng, kRoundTripTolerance);
            ASSERT_NEAR(there.lat, again.lat, kRoundTripTolerance);
        }
    }
}

TEST(CoordConvert, SameSystemIsIdentity)
{
    for (int s : {0, 1, 2, 3}) {
        const Pair p = Convert(s, 113.93428, 22.553338, s);
        EXPECT_EQ(113.93428, p.lng);
        EXPECT_EQ(22.553338, p.lat);
    }
    const Pair p = Convert(1, 113.93428, 22.553338, 3);
    EXPECT_EQ(113.93428, p.lng);
}

TEST(CoordConvert, RefusalsLeaveTheOutputsUntouched)
{
    struct Case {
        int from;
        double lng, lat;
        int to;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {-1, 113.9, 22.5, 1}, {0, 113.9, 22.5, 4},  {4, 113.9, 22.5, 0},  {0, 180.5, 22.5, 1},
        {0, 113.9, -90.5, 1}, {0, nan, 22.5, 1},    {0, 113.9, INFINITY, 1},
    };
    for (const Case& c : cases) {
        double lng = 7;
        double lat = 8;
        EXPECT_NE(0, MAP_ConvertGps(c.from, c.lng, c.lat, c.to, &lng, &lat)) << c.from << "->" << c.to;
        EXPECT_EQ(7, lng);
        EXPECT_EQ(8, lat);
    }
    double one = 0;
    EXPECT_NE(0, MAP_ConvertGps(0, 113.9, 22.5, 1, nullptr, &one));
    EXPECT_NE(0, MAP_ConvertGps(0, 113.9, 22.5, 1, &one, nullptr));
}

} // namespace
